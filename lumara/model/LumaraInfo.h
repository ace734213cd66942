// The model of one video console: every value it reports or takes, each an
// observable property with a fixed default. Each console has two, the device
// object's and the session record's, linked by chain().
//
// The model lives on the message thread and locks nothing; its one locking
// signal is deviceSettings.sendPipLayoutElement. It is moved (when the
// session's record list grows), never copied: a move takes the values, texts
// included, and carries no connection of the source.
#pragma once

#include "common/Property.h"
#include "common/ThreadChecks.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "lumara/model/LumaraValues.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The model's own members, in three runs around the output and show-status
// blocks, so that the whole model is built, moved and destroyed in the order
// of its members. Each move takes values only: plain signals start empty.
namespace lumara_model {

template <typename T>
using Prop = Property_Base<sigslot::detail::null_mutex, T>;
template <typename... A>
using Signal = sigslot::signal_base<sigslot::detail::null_mutex, A...>;

struct HeadMembers
{
    int version = 11; // archive version of the whole model
    LumaraSystemRecords::DeviceSettings deviceSettings;
    LumaraSystemRecords::MixerSettingsInfo mixerSettings;

    HeadMembers() = default;
    HeadMembers(HeadMembers&& other);
};

struct SceneMembers
{
    static constexpr std::size_t sceneCount = 7;
    static constexpr std::size_t mediaSceneCount = 7;
    static constexpr std::size_t overlayCount = 7;
    static constexpr std::size_t videoSourceCount = 6;
    static constexpr int buttonCount = 112;

    std::array<LumaraSceneRecords::Scene, sceneCount> scenes;
    LumaraSceneRecords::Scene editScene; // outside the array; its bridge is scene 999
    Prop<bool> unsavedScene { false };
    Signal<int> createSceneA;
    Signal<int> createSceneB;
    Signal<int> clearScene;
    Signal<std::pair<int, int>> moveScene;
    std::array<LumaraSceneRecords::MediaScene, mediaSceneCount> mediaScenes;
    Signal<std::pair<int, juce::String>> mediaSceneFileRequest;
    Signal<int> mediaSceneRequest;
    Signal<std::pair<int, int>> moveMediaFile;
    std::array<LumaraSceneRecords::OverlayScene, overlayCount> overlays;
    Signal<std::pair<int, MultiLayerSource>> overlaySourceRequest;
    Signal<int> overlayRequest;
    Signal<std::pair<int, int>> moveOverlayFile;
    std::array<LumaraSceneRecords::VideoSource, videoSourceCount> videoSources;
    std::array<LumaraAudioRecords::AudioSource, LumaraAudioRecords::audioSourceCount> audioSources;
    LumaraSystemRecords::StatusPairs buttonLights;
    Prop<LumaraEnums::eButtonMode> uiButtonMode { LumaraEnums::eButtonMode {} };
    Prop<juce::String> menuSelected;
    // Pulsed true then false to end the console's own scene or keying setup.
    Prop<bool> cancelSceneSetup { false };
    Prop<bool> cancelKeyingSetup { false };
    std::array<LumaraSystemRecords::ButtonState, std::size_t(buttonCount)> buttons;

    SceneMembers() = default;
    SceneMembers(SceneMembers&& other);
};

struct TailMembers
{
    static constexpr std::size_t diskCount = 2;
    static constexpr std::size_t ndiSourceCount = 4;

    LumaraSystemRecords::LogsInfo logs;
    Prop<LumaraEnums::LockType> targetLock { LumaraEnums::LockType {} };
    std::array<LumaraSystemRecords::DiskInfo, diskCount> disks;
    LumaraSystemRecords::NetworkInfo network;
    LumaraSystemRecords::BluetoothInfo bluetooth;
    LumaraSystemRecords::AutoSwitchingInfo autoSwitching;
    LumaraSystemRecords::StreamsInfo streams;
    Prop<std::unordered_map<juce::String, juce::var>> valueMap;
    LumaraSystemRecords::LogoInfo logo;
    Signal<> factoryReset;
    std::array<LumaraSceneRecords::NDISource, ndiSourceCount> ndiSources;
    Prop<std::map<juce::String, std::vector<juce::String>>> ndiStreams;
    LumaraSystemRecords::NDISenderInfo ndiSender;
    LumaraSystemRecords::NDIReceiverInfo ndiReceiver;
    LumaraSystemRecords::NDIGeneralInfo ndiGeneral;
    int developerVersion = 2; // archive version of the "Developer" block
    Signal<juce::String> loadShow;

    TailMembers() = default;
    TailMembers(TailMembers&& other);
};

} // namespace lumara_model

class LumaraInfo : public LumaraEnums,
                   public LumaraValues,
                   public LumaraSystemRecords,
                   public LumaraSceneRecords,
                   public LumaraAudioRecords,
                   public lumara_model::HeadMembers,
                   public LumaraSystemRecords::OutputMembers,
                   public lumara_model::SceneMembers,
                   public LumaraSystemRecords::ShowStatusMembers,
                   public lumara_model::TailMembers
{
public:
    using lumara_model::SceneMembers::buttonCount;
    using LumaraAudioRecords::audioSourceCount;
    // The record of the camera controls, not the enumerations' holder.
    using LumaraSceneRecords::NDIPtzInfo;

    // Every member at its default, then the video inputs and audio sources
    // numbered by their slots.
    LumaraInfo();
    // Values and texts are taken (the source keeps empty texts); no slot of
    // the source follows.
    LumaraInfo(LumaraInfo&& other);
    LumaraInfo(const LumaraInfo&) = delete;
    LumaraInfo& operator=(const LumaraInfo&) = delete;
    // For the session's fallback record: every value moves over without a
    // signal; the target keeps its slots and connections.
    LumaraInfo& operator=(LumaraInfo&& other);
    // Out of line, so that a file that destroys a model does not compile the
    // destructors of its thousands of members.
    ~LumaraInfo();

    // The slot's name, or its default name when text is empty; a slot
    // outside 0 to 32 changes nothing. Message thread only.
    void SetAudioSourceName(int slot, const std::string& text);

    // Whether every property and plain value equals a fresh model's; signals
    // and their slots are not compared. Message thread only.
    bool HasDefaultValues() const;

    // Every property back to a fresh model's value through set, so only the
    // ones that differ notify; version slots and plain values too. Slots stay
    // connected. Message thread only.
    void ResetToDefaults();
};

namespace lumara_model {

// Keeps a model that is handed out for misses at its defaults.
//
// A write through such a model would otherwise reach every later miss (a page
// of a console that has just left writes, the next page shows it). Comparing
// the whole model on each miss would read some 6,000 values per lookup, so
// each of its properties carries one watch, made once, that marks the model
// when it takes a value other than a fresh model's; a miss then costs a flag
// test and a few plain-value checks, and only a marked model is reset. The
// watch must outlive every write to the model. Message thread only.
class DefaultsWatch
{
public:
    explicit DefaultsWatch(LumaraInfo& model);
    DefaultsWatch(const DefaultsWatch&) = delete;
    DefaultsWatch& operator=(const DefaultsWatch&) = delete;

    // The model, put back to its defaults when anything was written since
    // the last call. An observer that calls this while the reset runs gets
    // the model as it stands; the reset is not entered twice.
    LumaraInfo& defaults();

private:
    LumaraInfo& model;
    bool written = false;
    bool resetting = false;
};

// The model that a lookup of a UID without a record gets: one object for the
// program's life, at its defaults whenever a lookup hands it out.
LumaraInfo& defaultModelForMiss();

} // namespace lumara_model

// The session-side model of the console with this UID: the first record of
// [first, last) whose info.uid equals uid gives its info.lumara; no such
// record (also an empty range) gives the one shared default model, at its
// defaults. A hit allocates nothing. Message thread only.
template <typename Iterator, typename Uid>
LumaraInfo& GetLumaraInfo(Iterator first, Iterator last, const Uid& uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (; first != last; ++first)
        if (first->info.uid == uid)
            return first->info.lumara;
    return lumara_model::defaultModelForMiss();
}

// Links the session-side model to the device-side one (LumaraModelChain.cpp):
// the session side takes every linked value of the device side, then a change
// on either side reaches the other (towards the device through setAlways, so
// its bridges send every edit), and the pages' requests on the session side
// are raised again on the device side. The buttons of the session side start
// from fresh entries. The edited scene, the layouts, the show list and the
// console's own notes stay each side's own. Both models must outlive the
// links: unchain(device, session), with the same two in the same order, runs
// before either goes. Message thread only.
void chain(LumaraInfo& device, LumaraInfo& session);
// Removes exactly the links and forwards chain(device, session) made, however
// often, and no slot of anyone else; with the models swapped it removes no
// link. The session side's buttons go back to fresh entries first, and their
// device-side twins with them. Message thread only.
void unchain(LumaraInfo& device, LumaraInfo& session);

// Calls onChange after every stored change of any property of the model (its
// post-change signals), until the returned connections end: a whole-model
// observer for checks that a load changed nothing. Message thread only.
std::vector<sigslot::scoped_connection> watchEveryPropertyChange(LumaraInfo& model, std::function<void()> onChange);
// The slots connected to each property of the model (both signals), in one
// fixed order: equal lists before a view binds and after it unbinds show it
// left nothing behind. Message thread only.
std::vector<std::size_t> everyPropertySlotCount(LumaraInfo& model);
