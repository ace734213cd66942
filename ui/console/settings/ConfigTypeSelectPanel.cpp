/*
 * Builds a button for each listed page from a fixed table and shows the selected tab's share of
 * them. The buttons live in four owning lists as long as the panel does; OnTabChanged detaches the
 * current rows from content and stacks the new tab's. A click writes selectedPage, and each button
 * restyles itself when that property changes. Two values synced from the console also act here:
 * the firmware version adds or removes the calling row by notifying selectedTab again, and the
 * hosting flag sets whether that row takes clicks.
 */
#include "ui/console/settings/ConfigTypeSelectPanel.h"

#include "sync/records/CallingRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "update/manifest/VersionTriple.h"

#include <array>

namespace {

// One row a page: its text, its icon's drawn size and the tab that lists it.
struct PageRow
{
    const char* text;
    int iconWidth, iconHeight;
    int tab; // -1: not listed
};

// Indexed by page number, so the order must match ConfigPages: page 12, midi, reads the row
// "MIDI". The empty row 8 keeps the later ones in step. A row missing at the end would still
// compile, with a null text and tab 0.
constexpr std::array<PageRow, ConfigPages::count> pageRows { {
    { "Headphones", 23, 22, 0 },
    { "Monitor", 14, 22, 0 },
    { "Routing", 25, 20, 0 },
    { "Recording", 21, 21, -1 },
    { "Listen", 24, 24, 0 },
    { "Multitrack", 24, 25, 0 },
    { "Processing", 24, 24, 0 },
    { "Brightness", 29, 29, 1 },
    { "", 0, 0, -1 },
    { "Metering", 24, 23, 1 },
    { "Haptics", 26, 18, 1 },
    { "REC Button", 24, 24, 1 },
    { "MIDI", 24, 9, 2 },
    { "Date & Time", 21, 23, -1 },
    { "Language", 21, 21, -1 },
    { "Information", 23, 23, 2 },
    { "Network", 23, 23, 2 },
    { "Parlo", 23, 29, 2 },
} };

// Checks the range before indexing; callers get null for -1 or 18 and must test for it.
const PageRow* rowOf(ConfigButtonType type)
{
    return type >= 0 && type < ConfigPages::count ? &pageRows[size_t(type)] : nullptr;
}

// The listed entries in the list's order; the calling entry is the last.
constexpr std::array<ConfigButtonType, 14> listedPages {
    ConfigPages::headphones, ConfigPages::monitor,    ConfigPages::routing,    ConfigPages::listen,
    ConfigPages::multitrack, ConfigPages::processing, ConfigPages::brightness, ConfigPages::metering,
    ConfigPages::haptics,    ConfigPages::recButton,  ConfigPages::midi,       ConfigPages::information,
    ConfigPages::network,    ConfigPages::calling
};

// Longer than any version the console writes; a longer text is not parsed.
constexpr int longestVersionText = 32;

} // namespace

juce::String GetConfigButtonText(ConfigButtonType type)
{
    const auto* row = rowOf(type);
    return row != nullptr ? juce::String(row->text) : juce::String();
}

juce::Rectangle<int> configButtonIconSize(ConfigButtonType type)
{
    const auto* row = rowOf(type);
    return row != nullptr ? juce::Rectangle<int>(row->iconWidth, row->iconHeight) : juce::Rectangle<int>();
}

int configButtonTab(ConfigButtonType type)
{
    const auto* row = rowOf(type);
    return row != nullptr ? row->tab : -1;
}

// With width 24 and number 6, step is 4 and 6 % 5 is 1, so the mark runs from x = 6 to 10. Numbers
// 5 apart share a position. At the largest remainder, 4, the mark ends at 5.5 steps, inside the 6
// that make up the width.
std::unique_ptr<juce::Drawable> makeSettingsIcon(float width, float height, int number)
{
    // An outline with a mark whose position follows the number, so icons differ.
    juce::Path p;
    // Inset by 1 pixel, more than half of the 1.5 stroke, so the line stays inside the requested
    // size; jmax stops a tiny size from going negative.
    p.addRoundedRectangle(1.0f, 1.0f, juce::jmax(0.0f, width - 2.0f), juce::jmax(0.0f, height - 2.0f),
                          juce::jmin(width, height) * 0.2f);
    const float step = width / 6.0f;
    const float x = step * float(number % 5) + step * 0.5f;
    p.addRectangle(x, height * 0.3f, step, height * 0.4f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    // A DrawablePath is filled with black by default; the transparent fill leaves just the stroke.
    d->setFill(juce::Colours::transparentBlack);
    d->setStrokeFill(GetUIColour(64));
    d->setStrokeType(juce::PathStrokeType(1.5f));
    return d;
}

// The length and character checks come first, so parseVersionTriple gets a short text without
// control characters. An empty text, the default given to firmwareVersion, counts as not listed.
bool callingListedFor(const juce::String& text)
{
    if (text.isEmpty() || text.length() > longestVersionText)
        return false;
    for (auto c : text)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
    return parseVersionTriple(text.toStdString()) >= VersionTriple { 1, 6, 0 };
}

ConfigTypeSelectPanel::ConfigSelectButton::ConfigSelectButton(ConfigButtonType type,
                                                              Property_Base<ConfigButtonType>& page)
    : juce::Button({}), buttonType(type), selectedPage(page)
{
    setOpaque(false);
    if (const auto* row = rowOf(type); row != nullptr && row->iconWidth > 0)
    {
        icon = makeSettingsIcon(float(row->iconWidth), float(row->iconHeight), int(type));
        iconBounds = { row->iconWidth, row->iconHeight };
    }
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    // Without this a click on the text would stop at the label and not reach the button.
    label.setInterceptsMouseClicks(false, false);
    label.setText(TRANS(GetConfigButtonText(type)), juce::dontSendNotification);
    // Kept out of the accessibility tree, because the button itself carries the same text as its
    // description.
    label.setAccessible(false);
    addAndMakeVisible(label);
    setDescription(label.getText());
    pageLink = selectedPage.changed.connect([this](ConfigButtonType p) { OnPageChanged(p); });
    // Styles the button for the page already selected; the connection covers later changes.
    OnPageChanged(selectedPage.get());
}

ConfigTypeSelectPanel::ConfigSelectButton::~ConfigSelectButton() = default;

void ConfigTypeSelectPanel::ConfigSelectButton::clicked()
{
    if (selectable)
        selectedPage.set(buttonType);
}

// Restyles the text at once, while the icon follows in paintButton, which reads selectedPage
// itself. Unselected text gets alpha 0x80, about half, to match the icon's 0.5. The 18-point
// height replaces the size of 1.0 given to getAppFont.
void ConfigTypeSelectPanel::ConfigSelectButton::OnPageChanged(ConfigButtonType page)
{
    const bool selected = page == buttonType;
    label.setFont(getAppFont(selected ? 1 : 0, 1.0f).withPointHeight(18.0f));
    label.setColour(juce::Label::textColourId,
                    selected ? GetUIColour(64) : GetUIColour(64).withAlpha(juce::uint8(0x80)));
    repaint();
}

// The icon is centred in a 62-pixel column. In a row of 249 by 66 the 23 by 22 headphones icon
// lands at x = 31 - 11 = 20 and y = 33 - 11 = 22, and the label gets the remaining 187 pixels.
void ConfigTypeSelectPanel::ConfigSelectButton::resized()
{
    const int column = juce::jmin(getWidth(), 62);
    iconBounds.setPosition(column / 2 - iconBounds.getWidth() / 2, getHeight() / 2 - iconBounds.getHeight() / 2);
    label.setBounds(column, 0, getWidth() - column, getHeight());
}

void ConfigTypeSelectPanel::ConfigSelectButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred,
                         selectedPage.get() == buttonType ? 1.0f : 0.5f);
}

ConfigTypeSelectPanel::ConfigTypeSelectPanel(SyncMultiClient& client, Property_Base<ConfigButtonType>& page,
                                             Property_Base<ConfigTabType>& tab)
    : selectedPage(page),
      selectedTab(tab),
      firmwareVersion(client, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemFirmwareVersion,
                      juce::String())
{
    for (auto type : listedPages)
    {
        auto* entry = new ConfigSelectButton(type, selectedPage);
        // Tested first, because the calling page has tab 2 in the table and would otherwise join
        // the system entries. In its own list it can be placed or left out.
        if (type == ConfigPages::calling)
            callingEntries.add(entry);
        else if (configButtonTab(type) == 0)
            outputEntries.add(entry);
        else if (configButtonTab(type) == 1)
            displayEntries.add(entry);
        else
            systemEntries.add(entry);
    }
    callingState = std::make_unique<MxSyncTypes::SIPCalling>(client);

    setOpaque(false);
    addAndMakeVisible(viewport);
    addAndMakeVisible(content);

    // Each value is subscribed to and then read once by hand. The casts choose between the two
    // listener bases and the two OnChanged overloads. If the version already allows calling, this
    // notifies selectedTab before tabLink exists; the OnTabChanged call at the end then places the
    // rows.
    firmwareVersion.AddListener(static_cast<SyncPropertyBase<juce::String>::Listener*>(this));
    OnChanged(static_cast<SyncPropertyBase<juce::String>&>(firmwareVersion));
    callingState->sipCallHostingToggleEnabled.AddListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
    OnChanged(static_cast<SyncPropertyBase<bool>&>(callingState->sipCallHostingToggleEnabled));

    // The false keeps the viewport from deleting content, which is a member.
    viewport.setViewedComponent(&content, false);
    // With no bars, no scrolling without them and no dragging, the rows have to fit: the six
    // output rows take 6 * 66 = 396 pixels, 447 with the band above.
    viewport.setScrollBarsShown(false, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);

    tabLink = selectedTab.changed.connect([this](ConfigTabType t) { OnTabChanged(t); });
    OnTabChanged(selectedTab.get());
}

// Listeners come off while firmwareVersion and callingState still exist. Then the buttons, owned
// by the lists, leave content, and the viewport lets go of content.
ConfigTypeSelectPanel::~ConfigTypeSelectPanel()
{
    tabLink.disconnect();
    firmwareVersion.RemoveListener(static_cast<SyncPropertyBase<juce::String>::Listener*>(this));
    callingState->sipCallHostingToggleEnabled.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
    callingState.reset();
    content.removeAllChildren();
    viewport.setViewedComponent(nullptr, false);
}

// Removing the children does not delete them, since the lists own them. For the system tab the
// rows start at 0, 66 and 132, and the calling row at 198, which makes y 264. A tab outside 0 to 2
// leaves the list empty.
void ConfigTypeSelectPanel::OnTabChanged(ConfigTabType tab)
{
    content.removeAllChildren();
    int y = 0;
    auto place = [this, &y](juce::OwnedArray<ConfigSelectButton>& entries) {
        for (auto* e : entries)
        {
            e->setBounds(viewport.getX(), y, viewport.getWidth(), rowHeight);
            content.addAndMakeVisible(e);
            y += rowHeight;
        }
    };
    if (tab == ConfigTabs::output)
        place(outputEntries);
    else if (tab == ConfigTabs::display)
        place(displayEntries);
    else if (tab == ConfigTabs::system)
    {
        place(systemEntries);
        if (callingListed)
            place(callingEntries);
    }
    content.setBounds(0, 0, viewport.getWidth(), juce::jmax(viewport.getHeight(), y));
    // Called directly, because a tab change leaves the panel's own size as it was, so JUCE would
    // not call it.
    resized();
}

void ConfigTypeSelectPanel::resized()
{
    const int top = juce::jmin(getHeight(), topBand);
    viewport.setBounds(0, top, getWidth(), getHeight() - top);
    // The rows follow the width too: placed before the list had its size
    // (or across a resize) they would otherwise keep the old one.
    int y = 0;
    for (auto* e : placedEntries())
    {
        e->setBounds(viewport.getX(), e->getY(), viewport.getWidth(), rowHeight);
        y = juce::jmax(y, e->getBottom());
    }
    content.setBounds(0, 0, viewport.getWidth(), juce::jmax(viewport.getHeight(), y));
}

// Children come back in the order they were added, which is the order OnTabChanged stacked them.
// The lists still own the returned entries.
juce::Array<ConfigTypeSelectPanel::ConfigSelectButton*> ConfigTypeSelectPanel::placedEntries() const
{
    juce::Array<ConfigSelectButton*> placed;
    for (auto* c : content.getChildren())
        if (auto* e = dynamic_cast<ConfigSelectButton*>(c))
            placed.add(e);
    return placed;
}

// Searches the lists and not content, so it also finds entries of other tabs and the calling entry
// while it is unlisted. A page without an entry, such as recording, gives null.
ConfigTypeSelectPanel::ConfigSelectButton* ConfigTypeSelectPanel::entryFor(ConfigButtonType type) const
{
    for (auto* list : { &outputEntries, &displayEntries, &systemEntries, &callingEntries })
        for (auto* e : *list)
            if (e->buttonType == type)
                return e;
    return nullptr;
}

void ConfigTypeSelectPanel::OnChanged(SyncPropertyBase<juce::String>& property)
{
    if (&property != &firmwareVersion)
        return;
    const bool listed = callingListedFor(firmwareVersion.Get());
    // Only a change of the listing re-selects the tab's first page: every
    // full sync reports the version again, and a resync must not throw the
    // user off the page they are on.
    if (listed == callingListed)
        return;
    // Stored before the notify, because OnTabChanged reads it while the signal runs.
    callingListed = listed;
    selectedTab.notify();
}

void ConfigTypeSelectPanel::OnChanged(SyncPropertyBase<bool>& property)
{
    // The null test covers a report that comes before callingState is built or after the
    // destructor has reset it.
    if (callingState == nullptr || &property != &callingState->sipCallHostingToggleEnabled)
        return;
    for (auto* e : callingEntries)
        e->selectable = callingState->sipCallHostingToggleEnabled.Get();
}
