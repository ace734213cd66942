// The device objects of the USB microphones and the small interface, their
// Zarnex processing objects and the Depth/Sparkle/Punch worker, and the
// builders that put them together.
//
// Stand-ins: the objects hold their properties and the builders make the
// links between each processing group and its ZarnexFx, but no object polls
// or writes its unit yet (no high-resolution timer, no macro thread). The
// unit protocols replace the bodies, not the members.
#pragma once

#include "engine/CommsTargeteable.h"
#include "records/UsbMicrophoneTypes.h"
#include "records/ZarnexParams.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The processing protocol object of one input.
class ZarnexFx
{
public:
    enum FxEnable : int
    {
        fxDisabled = 0,
        fxEnabled = 1,
    };

    ZarnexFx(HidDevices& devices, int channel) : hidDevices(devices), channel(channel) {}

    Property_Base<bool> enabled { false }; // the processing is on
    AllAudioFxParams params;

    HidDevices& hidDevices;
    const int channel;
};

// The macro worker: its three values and two switches.
class DepthSparklePunch : public DepthSparklePunchInfo
{
public:
    explicit DepthSparklePunch(HidDevices& devices) : hidDevices(devices) {}
    HidDevices& hidDevices;
};

// The parameter group of one input, mirrored to its ZarnexFx.
struct UsbInputProcessing
{
    AllAudioFxParams fx;
    std::unique_ptr<ZarnexFx> zarnex;
};

class KarstMini : public CommsTargeteable, public KarstMiniTypes
{
public:
    KarstMini(HidDevices& devices, bool fxEnable, int keepAlive);

    Property_Base<ChannelModeType> channelMode {};
    std::array<Property_Base<HighPassFiltrable>, 2> highPass {};
    std::array<UsbInputProcessing, 2> inputs;
    std::array<InputControlInfo, 2> inputControl;
    int keepAlive;
};

class Sable2 : public CommsTargeteable
{
public:
    Sable2(HidDevices& devices, bool fxEnable, int keepAlive);

    std::array<Property_Base<bool>, 3> switches {};
    Property_Base<HighPassFiltrable> highPass {};
    InputControlInfo inputControl;
    UsbInputProcessing input;
};

class OrcaSeries : public CommsTargeteable
{
public:
    OrcaSeries(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive);

    std::array<Property_Base<bool>, 2> switches {};
    InputControlInfo inputControl;
    UsbInputProcessing input;
    Property_Base<HighPassFiltrable> highPass {};
    Property_Base<bool> postUpdate { false }; // set after an update from an old firmware
};

class OrcaSeriesWithInputMute : public OrcaSeries
{
public:
    using OrcaSeries::OrcaSeries;
};

class OrcaAlpha : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
};

class OrcaBeta : public OrcaSeriesWithInputMute
{
public:
    using OrcaSeriesWithInputMute::OrcaSeriesWithInputMute;
};

class OrcaGamma : public OrcaSeries
{
public:
    using OrcaSeries::OrcaSeries;
    Property_Base<bool> gammaFlag { false };
};

class QuillonPlus : public CommsTargeteable
{
public:
    QuillonPlus(HidDevices& devices, bool fxEnable, int keepAlive, bool);

    std::array<Property_Base<bool>, 2> switches {};
    Property_Base<HighPassFiltrable> highPass {};
    InputControlInfo inputControl;
    UsbInputProcessing input;
    // Answered with the microphone command that stores its settings.
    sigslot::signal_st<> processingRequest;
};

// What the stand-ins of the microphones with a processing reset would have
// sent to the unit, one entry per write, in order.
struct UnitWriteLog
{
    std::vector<std::string> entries;
    std::vector<sigslot::scoped_connection> links;
};

class BrambleUsb : public CommsTargeteable
{
public:
    BrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive);

    Property_Base<HighPassFiltrable> highPass {};
    std::array<Property_Base<bool>, 3> switches {};
    Property_Base<unsigned char> level { 0 };
    UsbInputProcessing input;
    InputControlInfo inputControl;
    std::unique_ptr<DepthSparklePunch> dsp;
    UnitWriteLog sent;
};

class LinnetFifthGen : public CommsTargeteable
{
public:
    LinnetFifthGen(HidDevices& devices, bool fxEnable);

    Property_Base<HighPassFiltrable> highPass {};
    Property_Base<bool> linnetSwitch { false };
    UsbInputProcessing input;
    std::unique_ptr<DepthSparklePunch> dsp;
    UnitWriteLog sent;
};

std::unique_ptr<KarstMini> makeKarstMini(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<Sable2> makeSable2(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaAlpha> makeOrcaAlpha(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaGamma> makeOrcaGamma(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<OrcaBeta> makeOrcaBeta(HidDevices& devices, bool fxEnable, int keepAlive);
std::unique_ptr<QuillonPlus> makeQuillonPlus(HidDevices& devices, bool fxEnable, int keepAlive, bool extra);
std::unique_ptr<BrambleUsb> makeBrambleUsb(HidDevices& devices, ZarnexFx::FxEnable fxEnable, int keepAlive);
std::unique_ptr<LinnetFifthGen> makeLinnetFifthGen(HidDevices& devices, bool fxEnable);
