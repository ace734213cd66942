// The console's input sources: the numbering of the sources, the record of
// one source's INPUTSOURCE node with its thirteen sends (MIX nodes), and the
// value of a send's level.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/tree/SyncColour.h"
#include "sync/tree/SyncProperty.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <variant>

// The sources by number. Named constants rather than enumerators, so that
// names like None and Bluetooth stay out of the global namespace.
namespace InputSources {
inline constexpr InputSourceType None { -1 };
inline constexpr InputSourceType Combo1 { 0 };
inline constexpr InputSourceType Combo2 { 1 };
inline constexpr InputSourceType Combo3 { 2 };
inline constexpr InputSourceType Combo4 { 3 };
inline constexpr InputSourceType Stereo12 { 4 };
inline constexpr InputSourceType Stereo23 { 5 };
inline constexpr InputSourceType Stereo34 { 6 };
inline constexpr InputSourceType Usb1Main { 7 };
inline constexpr InputSourceType Usb1Comms { 8 };
inline constexpr InputSourceType Usb2Main { 9 };
inline constexpr InputSourceType Bluetooth { 10 };
inline constexpr InputSourceType SoundPads { 11 };
inline constexpr InputSourceType MxGame { 12 };
inline constexpr InputSourceType MxMusic { 13 };
inline constexpr InputSourceType MxVirtualA { 14 };
inline constexpr InputSourceType MxVirtualB { 15 };
inline constexpr InputSourceType Parlo1 { 16 };
inline constexpr InputSourceType Parlo2 { 17 };
inline constexpr InputSourceType Parlo3 { 18 };

// Sources 0 to 18 have an INPUTSOURCE node; each owns 13 MIX nodes.
inline constexpr int count = 19;
inline constexpr int mixesPerSource = 13;

inline constexpr bool isSource(int s) { return s >= 0 && s < count; }
inline constexpr bool isCallingSource(int s) { return s >= Parlo1 && s <= Parlo3; }
// The index a record uses for a source number: the number itself, or no
// node at all for a number that is no source.
int nodeIndex(int source);

// The text the pages show for a source; empty for None and unknown numbers.
juce::String displayText(InputSourceType source);
} // namespace InputSources

// What the engine publishes as the input mode while it has no source record.
inline constexpr InputModeType noInputMode { 4 };

namespace MxSyncTypes {

// One MIX node: a source's send to one of the console's output mixes.
struct Mix
{
    // A send level and the anchor it is shown against; each part holds one
    // kind of value, which decides how its piece of the tree text is read.
    struct LevelWithAnchorT
    {
        using Part = std::variant<bool, float, double, juce::String, long long>;

        Part level { -1.0f };
        Part anchor { -1.0f };

        // The parts' texts joined by "|", level first.
        juce::String toTreeText() const;
        // Each piece is read by the kind its part holds (float by default);
        // a missing piece counts as empty text, pieces after the second are
        // ignored, and a text without "|" gives the default (-1, -1).
        static LevelWithAnchorT fromTreeText(const juce::String& text);

        // Same kinds and equal contents; a NaN equals a NaN, so a link
        // carrying one comes to rest.
        bool operator==(const LevelWithAnchorT& o) const;

        // The level as a float (0 for a part that holds no number).
        float levelAsFloat() const;
    };

    // Index source × 13 + mix; a source or mix out of range binds no node.
    Mix(SyncMultiClient& client, int source, int mix);
    Mix(const Mix&) = delete;
    Mix& operator=(const Mix&) = delete;

    static int nodeIndex(int source, int mix);

    SyncProperty<LevelWithAnchorT> mixLevelWithAnchor;
    SyncProperty<bool> mixLink;
    SyncSignal<bool> mixLinkRequest;
    SyncSignal<bool> mixUnlinkRequest;
    SyncProperty<bool> mixMute;
    SyncProperty<bool> mixDisabled;
};

// One INPUTSOURCE node and the source's thirteen sends. A record for a
// number that is no source (-1: a channel without a source) binds no node
// and writes nothing.
struct InputSource
{
    InputSource(SyncMultiClient& client, int source);
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    const int source;
    SyncProperty<juce::Colour> inputColour;
    SyncProperty<int> inputDigitalGain;
    SyncProperty<int> inputInstrumentGain;
    SyncProperty<int> inputMicrophoneGain;
    SyncProperty<int> inputPower;
    SyncProperty<bool> inputPhaseFlip;
    SyncProperty<InputModeType> inputType;
    SyncProperty<InputComboType> inputMicrophoneType;
    SyncProperty<juce::String> inputWirelessSN;
    SyncProperty<int> inputSipCallSlot;
    std::array<std::optional<Mix>, InputSources::mixesPerSource> mixes;
};

} // namespace MxSyncTypes
