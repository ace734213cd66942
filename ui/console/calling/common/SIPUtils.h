// The state of a calling slot as every calling page shows it, derived from
// the console's state text and whether a channel plays the slot's source,
// and the texts the pages build from a slot. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SyncMultiClient;
struct Mx2NetworkData;

namespace SIPUtils {

enum class SlotState : int
{
    NotAssigned = 0, // the slot's source is on no channel
    Ready = 1,
    Connecting = 2,
    Connected = 3, // active or expiring
    CheckAddress = 4,
    HostRejected = 5,
    HostOffline = 6
};

// The first calling source (slot k is source firstCallingSource + k).
inline constexpr int firstCallingSource = 16;
inline constexpr int callingSlotCount = 3;
inline constexpr int failureShownMs = 2000;
inline constexpr int connectingStepMs = 250;

// The slot state of a state text, given whether the slot's source is on a
// channel (only idle slots look at it).
SlotState deriveSlotState(const juce::String& stateText, bool assigned);
// Whether a channel 0 to 8 plays calling source s; false for anything but
// the calling sources, without reading the tree.
bool sourceOnAnyChannel(SyncMultiClient& client, int source);
// The three failure states' line ("Call failed: ..."), empty for the others.
juce::String failureText(SlotState state);
bool isFailure(SlotState state);

// The peer's address as shown: without "kelm:", one plain line.
juce::String shownCallAddress(const juce::String& address);
// "is Hosting" for another console's code while we are not the host, else
// "is Connected".
juce::String connectedCaption(const juce::String& address, bool isHost);
// Rebuilds text as the connecting frame of step (0 to 3 lit dots) and
// returns the next step.
int MakeConnectingText(juce::AttributedString& text, const juce::String& address, int step);
// Whether the console has an address on any of its wired, wireless and
// cellular links.
bool HasNetworkConnection(Mx2NetworkData& network);
// The calling pages' pressed shade: red, green and blue by 5/7, alpha kept.
juce::Colour pressedShade(juce::Colour c);
// The calling service's logo, white on nothing (197 x 81).
std::unique_ptr<juce::Drawable> makeParloLogo();

} // namespace SIPUtils
