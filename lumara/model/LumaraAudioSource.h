// The video console's audio sources: what every mixer input has
// (AudioInputSource<N>, N mix sends), its channel processing, and the
// console's 33 sources with their wireless and USB-hosting members.
//
// Records are moved, never copied; a copy goes through Assign. Every
// constructor connects the source's own mix-link reactions, so a moved or
// freshly assigned source keeps its linked sends in step like one built in
// place. Reset, ResetBlockDefaults, Assign and SetAudioSourceName are message
// thread only, like the rest of the model.
#pragma once

#include "common/Property.h"
#include "common/ThreadChecks.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ProcessingRecords.h"
#include "records/WirelessTypes.h"
#include "records/ZarnexParams.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

// A source's send into one output mix.
struct AudioMixSend
{
    Property_Base<float> level { 0.0f };
    Property_Base<bool> mute { false };
    Property_Base<bool> disabled { false }; // the mix's own mute, taken into `mute` when unlinked
    Property_Base<bool> link { true };      // follows the stream mix (mix 0)

    AudioMixSend() = default;
    AudioMixSend(AudioMixSend&&) = default;
    AudioMixSend(const AudioMixSend&) = delete;
    AudioMixSend& operator=(const AudioMixSend&) = delete;
    AudioMixSend& operator=(AudioMixSend&&) = delete;

    void Assign(const AudioMixSend& other);
};

// The processing the console applies to one input: the simple amounts in
// `dsp` (its macroGroup is the record's archive version, `processing` the
// on switch) and the advanced chain of seven blocks. Values outside a
// parameter's range are stored unchanged.
struct AudioChannelProcessing
{
    using Dsp = DepthSparklePunchInfo;
    using Eq = EQInfo;
    using Hpf = HPFInfo;
    using NoiseGate = NoiseGateInfo;
    using Compressor = LevelonInfo;
    using Deesser = DeesserInfo;
    using Exciter = ExciterInfo;
    using Panning = PanningInfo;

    DepthSparklePunchInfo dsp;
    EQInfo eq;
    HPFInfo hpf; // option1 and option2 are not used here
    NoiseGateInfo noiseGate;
    LevelonInfo compressor;
    DeesserInfo deesser;
    ExciterInfo exciter;
    PanningInfo panning;

    // One row of the parameter descriptions, which the panels offer as the
    // ranges and from which the defaults come.
    struct ParameterDescription
    {
        float minimum;
        float maximum;
        float defaultValue;
    };

    // The described parameters, in the order of the descriptions.
    enum class Parameter : int
    {
        compressorThreshold,
        compressorRatio,
        compressorAttack,
        compressorRelease,
        compressorGain,
        eqLowShelf,
        eqLowGain,
        eqLowQ,
        eqMidBell,
        eqMidGain,
        eqMidQ,
        eqHighBell,
        eqHighGain,
        eqHighQ,
        hpfFrequency,
        hpfSlope,
        noiseGateThreshold,
        noiseGateAttack,
        noiseGateRelease,
        deesserThreshold,
        deesserRatio,
        deesserAttack,
        deesserRelease,
        deesserGain,
        deesserFrequency,
        exciterAGTune,
        exciterAGMix,
        exciterDWDrive,
        exciterDWTune,
        panningPan,
        panningPanL,
        panningPanR,
    };
    static constexpr std::size_t parameterCount = 32;

    static const std::array<ParameterDescription, parameterCount>& ParameterDescriptions();
    // A number outside the enumerators gives a description of zeros.
    static const ParameterDescription& Describe(Parameter p);

    // Every switch off, the described defaults, gate hold 50, range 9 and
    // hysteresis 0.2.
    AudioChannelProcessing();
    AudioChannelProcessing(AudioChannelProcessing&&) = default;
    AudioChannelProcessing(const AudioChannelProcessing&) = delete;
    AudioChannelProcessing& operator=(const AudioChannelProcessing&) = delete;
    AudioChannelProcessing& operator=(AudioChannelProcessing&&) = delete;

    // The advanced chain to its reset values: equaliser with its bands, gate,
    // compressor, de-esser and exciter on, high-pass and panning off, gate
    // range 91. Leaves `dsp` and the gate's hold and hysteresis alone; only
    // real changes notify.
    void ResetBlockDefaults();

    // Every member through set, the dsp version as a plain value.
    void Assign(const AudioChannelProcessing& other);
};

// What every audio input has, whatever its slot; N mix sends, mix 0 being
// the stream mix that linked sends follow.
template <std::size_t N>
class AudioInputSource
{
public:
    static_assert(N >= 1, "the stream mix is mix 0");

    using MixSend = AudioMixSend;
    using ChannelProcessing = AudioChannelProcessing;
    static constexpr std::size_t mixCount = N;

    int version = 2; // archive version, not a property
    Property_Base<bool> enabled { false };
    Property_Base<int> position { -1 }; // -1: no strip in the mixer
    Property_Base<std::string> name;
    Property_Base<int> level { 0 };
    Property_Base<bool> listen { false };
    Property_Base<InputComboType> type { InputComboType(-1) }; // -1: no preset
    Property_Base<bool> p48 { false };
    Property_Base<unsigned int> sceneMuteMs { 0 };
    Property_Base<bool> sceneMute { false };
    std::array<MixSend, N> mixes;
    ChannelProcessing channelProcessing;

    AudioInputSource() { connectMixLinks(); }

    // Values move; the new source connects its own reactions, and no
    // observer of the old one follows it.
    AudioInputSource(AudioInputSource&& o)
        : version(o.version),
          enabled(std::move(o.enabled)),
          position(std::move(o.position)),
          name(std::move(o.name)),
          level(std::move(o.level)),
          listen(std::move(o.listen)),
          type(std::move(o.type)),
          p48(std::move(o.p48)),
          sceneMuteMs(std::move(o.sceneMuteMs)),
          sceneMute(std::move(o.sceneMute)),
          mixes(std::move(o.mixes)),
          channelProcessing(std::move(o.channelProcessing))
    {
        connectMixLinks();
    }

    AudioInputSource(const AudioInputSource&) = delete;
    AudioInputSource& operator=(const AudioInputSource&) = delete;
    AudioInputSource& operator=(AudioInputSource&&) = delete;

    virtual ~AudioInputSource() = default;

    // The input's own settings and every mix send to their defaults, then the
    // processing chain's reset values; the version and the scene-mute pair
    // stay.
    virtual void Reset()
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        enabled.set(false);
        position.set(-1);
        name.set({});
        level.set(0);
        listen.set(false);
        type.set(InputComboType(-1));
        p48.set(false);
        for (auto& mix : mixes)
        {
            mix.level.set(0.0f);
            mix.mute.set(false);
            mix.disabled.set(false);
            mix.link.set(true);
        }
        channelProcessing.ResetBlockDefaults();
    }

    // Every value of other, in member order, through set.
    void Assign(const AudioInputSource& other)
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        version = other.version;
        enabled.set(other.enabled.get());
        position.set(other.position.get());
        name.set(other.name.get());
        level.set(other.level.get());
        listen.set(other.listen.get());
        type.set(other.type.get());
        p48.set(other.p48.get());
        sceneMuteMs.set(other.sceneMuteMs.get());
        sceneMute.set(other.sceneMute.get());
        for (std::size_t i = 0; i < N; ++i)
            mixes[i].Assign(other.mixes[i]);
        channelProcessing.Assign(other.channelProcessing);
    }

private:
    // The slots name this source, not a handle: they go with its members.
    void connectMixLinks()
    {
        // Before the stream mix stores its mute, so the linked sends have
        // taken it by the time the stream mix's own observers hear of it.
        mixes[0].mute.changing.connect([this](bool muted) {
            for (std::size_t i = 1; i < N; ++i)
                if (mixes[i].link.get())
                    mixes[i].mute.set(muted);
        });
        for (std::size_t i = 0; i < N; ++i)
            mixes[i].link.changed.connect([this, i](bool linked) {
                auto& mix = mixes[i];
                if (linked)
                {
                    mix.level.set(mixes[0].level.get());
                    mix.mute.set(mixes[0].mute.get());
                }
                else
                    mix.mute.set(mix.disabled.get());
            });
    }
};

extern template class AudioInputSource<14>;

// The audio sources of the video console, held by its model.
struct LumaraAudioRecords
{
    static constexpr int audioSourceCount = 33;
    static constexpr std::size_t audioMixCount = 14;

    struct AudioSource : AudioInputSource<audioMixCount>
    {
        // The state of a paired wireless transmitter (slots 3 and 4).
        struct Wireless
        {
            Property_Base<WirelessDeviceTypes::PairingState> state { WirelessDeviceTypes::PairingState(0) };
            Property_Base<WirelessMicrophoneType> type { WirelessMicrophoneType(7) };
            Property_Base<bool> connected { false };
            Property_Base<int> signalQuality { 0 };
            Property_Base<int> batteryLevel { 0 };
            Property_Base<bool> charging { false };
            Property_Base<bool> record { false };
            Property_Base<bool> remoteMute { false };
            Property_Base<WirelessDeviceTypes::LevelmateMode> levelmate { WirelessDeviceTypes::LevelmateMode(2) };
            Property_Base<bool> pad { false };

            Wireless() = default;
            Wireless(Wireless&&) = default;
            Wireless(const Wireless&) = delete;
            Wireless& operator=(const Wireless&) = delete;
            Wireless& operator=(Wireless&&) = delete;

            void Reset();
            void Assign(const Wireless& other);
        };

        Property_Base<int> index { 0 }; // the slot, 0 to 32; the owner numbers its sources
        // Commands the bridge sends and raises; the source itself does not
        // observe them.
        sigslot::signal_st<> link;
        sigslot::signal_st<> unlink;
        sigslot::signal_st<> reset;
        Wireless wireless;
        // The device on a USB host port (slots 23 to 28).
        Property_Base<unsigned short> usbPid { 0 };
        Property_Base<bool> usbUpdateRequired { false };
        Property_Base<HighPassFiltrable> usbHpf { HighPassFiltrable(0) };
        Property_Base<bool> usbHfBoost { false };
        Property_Base<bool> usbPad { false };
        Property_Base<std::string> txrfid; // the paired transmitter, kept for the wireless slots

        AudioSource() = default;
        // The command signals start without slots.
        AudioSource(AudioSource&& o);
        AudioSource(const AudioSource&) = delete;
        AudioSource& operator=(const AudioSource&) = delete;
        AudioSource& operator=(AudioSource&&) = delete;

        // The base's reset, then the wireless and USB members and txrfid;
        // `index` stays.
        void Reset() override;

        // Every value of other in member order: the base's, then index, the
        // wireless part, the USB members and txrfid.
        void Assign(const AudioSource& other);
    };

    // The name a source of this slot shows when its name is set empty; the
    // empty text outside 0 to 32.
    static const std::string& DefaultAudioSourceName(int slot);

    // Sets the slot's name to text, or to its default name when text is
    // empty. A slot outside the array changes nothing.
    static void SetAudioSourceName(std::array<AudioSource, audioSourceCount>& sources, int slot,
                                   const std::string& text);
};
