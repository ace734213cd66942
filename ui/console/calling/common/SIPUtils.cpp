#include "ui/console/calling/common/SIPUtils.h"

#include "sync/records/CallingRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/hosting/SIPHostControl.h"

namespace SIPUtils {

namespace {
constexpr int utilsChannelCount = 9;
const juce::String consolePrefix("kelm:");
} // namespace

SlotState deriveSlotState(const juce::String& stateText, bool assigned)
{
    using State = MxSyncTypes::SIPCallSlot::CallStateType;
    switch (parseSipSlotCallState(stateText))
    {
        case State::Active:
        case State::Expiring: return SlotState::Connected;
        case State::Connecting: return SlotState::Connecting;
        case State::Idle: break;
    }
    if (!assigned)
        return SlotState::NotAssigned;
    switch (parseSipSlotCallReason(stateText))
    {
        case 1: return SlotState::CheckAddress;
        case 2: return SlotState::HostOffline;
        case 3: return SlotState::HostRejected;
        default: return SlotState::Ready;
    }
}

bool sourceOnAnyChannel(SyncMultiClient& client, int source)
{
    if (source < firstCallingSource || source >= firstCallingSource + callingSlotCount)
        return false;
    // One property walked over the channels, as the input setup's query does.
    SyncProperty<InputSourceType> played(client, 0, std::vector<juce::Identifier> { SyncIds::CHANNEL },
                                         SyncIds::channelInputSource, InputSourceType { -1 });
    for (int i = 0; i < utilsChannelCount; ++i)
    {
        if (int(played.Get()) == source)
            return true;
        if (i + 1 < utilsChannelCount)
            played.Retarget(i + 1, played.getPath(), played.getPropertyName());
    }
    return false;
}

bool isFailure(SlotState state)
{
    return state == SlotState::CheckAddress || state == SlotState::HostRejected || state == SlotState::HostOffline;
}

juce::String failureText(SlotState state)
{
    switch (state)
    {
        case SlotState::CheckAddress: return "Call failed: Check Address";
        case SlotState::HostRejected: return "Call failed: Host rejected";
        case SlotState::HostOffline: return "Call failed: Host offline?";
        default: return {};
    }
}

juce::String shownCallAddress(const juce::String& address)
{
    return shownDeviceText(address.replace(consolePrefix, ""));
}

juce::String connectedCaption(const juce::String& address, bool isHost)
{
    return !isHost && address.startsWith(consolePrefix) ? "is Hosting" : "is Connected";
}

int MakeConnectingText(juce::AttributedString& text, const juce::String& address, int step)
{
    text.clear();
    const auto white = GetUIColour(64);
    text.append(address, getAppFont(1, 1.0f).withPointHeight(22.0f), white);
    text.append("\n");
    const auto regular = getAppFont(0, 1.0f).withPointHeight(18.0f);
    text.append("Connecting", regular, white);
    for (int k = 1; k <= 3; ++k)
        text.append(".", regular, step >= k ? white : GetUIColour(70));
    return (step + 1) % 4;
}

bool HasNetworkConnection(Mx2NetworkData& network)
{
    return consoleHasNetworkConnection(network);
}

juce::Colour pressedShade(juce::Colour c)
{
    constexpr float f = 5.0f / 7.0f;
    return juce::Colour(juce::uint8(c.getRed() * f), juce::uint8(c.getGreen() * f), juce::uint8(c.getBlue() * f),
                        c.getAlpha());
}

std::unique_ptr<juce::Drawable> makeParloLogo()
{
    // A speech bubble with three sound bars, and the service's name beside it.
    juce::Path mark;
    mark.addRoundedRectangle(4.0f, 10.0f, 62.0f, 48.0f, 12.0f);
    mark.startNewSubPath(16.0f, 56.0f);
    mark.lineTo(10.0f, 74.0f);
    mark.lineTo(32.0f, 57.0f);
    mark.closeSubPath();
    juce::Path bars;
    bars.addRoundedRectangle(20.0f, 28.0f, 7.0f, 14.0f, 3.0f);
    bars.addRoundedRectangle(31.5f, 20.0f, 7.0f, 30.0f, 3.0f);
    bars.addRoundedRectangle(43.0f, 25.0f, 7.0f, 20.0f, 3.0f);
    juce::Path name;
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(getAppFont(1, 1.0f).withPointHeight(40.0f), "Parlo", 76.0f, 14.0f, 121.0f, 48.0f,
                         juce::Justification::centredLeft, 1);
    glyphs.createPath(name);
    auto group = std::make_unique<juce::DrawableComposite>();
    for (auto* part : { &mark, &name })
    {
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath(*part);
        d->setFill(juce::Colours::white);
        group->addAndMakeVisible(d.release());
    }
    auto cut = std::make_unique<juce::DrawablePath>();
    cut->setPath(bars);
    cut->setFill(juce::Colours::black);
    group->addAndMakeVisible(cut.release());
    group->setContentArea({ 0.0f, 0.0f, 197.0f, 81.0f });
    return group;
}

} // namespace SIPUtils
