/*
 * Runs a settings tab that moves between an introduction, a page of steps and the settings
 * themselves, with mode deciding which child widgets show and what paint draws. The selected tile
 * index and the current device together pick the model item being edited. Clicks write to that
 * item, and its change signals call the Update methods, which read the model again and refresh the
 * widgets, so the model stays the single source of state. Audio links live in one 64-bit mask per
 * item, where a set bit becomes a tile in the link strip and a free one can be picked from the add
 * menu. Handlers that touch this state expect the message thread.
 */
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>
#include <array>

namespace {

using Priority = LumaraEnums::AutoSwitchingPriority;
// The position in this array is the tile index used throughout: it selects the button in
// itemButtons, the entry in autoSwitching.items and the fallback text in the title. Reordering the
// labels would therefore change which item a label stands for, not just how the tiles look.
constexpr std::array<const char*, 13> tileLabels { "A", "B", "C", "D", "E", "F", "G", "1", "2", "3", "4", "5", "6" };
// Layout of links_mask: bits 0 to 32 are audio sources, and bits 48 to 63 are console codes 0 to
// 15. The loops here look at no bit from 33 to 47. Source 5 is bit 5, console code 2 is bit 50.
constexpr int sourceCount = 33, consoleBitBase = 48;
// Console codes 4 to 6 (the paired combos) are never offered nor shown.
constexpr bool isOfferedConsoleCode(int c)
{
    // Lets through 0 to 3 and 7 to 15. If a mask already has bit 53 set, which is code 5,
    // UpdateLinks draws no tile for it and the bit stays set, because adding and removing touch
    // one bit at a time.
    return c < 4 || c > 6;
}

// The black backdrop rectangle is turned transparent in the constructor, so other parts of this
// drawing must not use pure black or they would vanish as well.
constexpr const char* symbolSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="70" viewBox="0 0 70 70">
<rect width="70" height="70" fill="#000000"/>
<rect x="6" y="18" width="40" height="30" rx="4" fill="none" stroke="#ffffff" stroke-width="4"/>
<path d="M46 28l16-9v28l-16-9z" fill="#ffffff"/>
<path d="M18 58a20 20 0 0 0 30 0" fill="none" stroke="#308fff" stroke-width="4" stroke-linecap="round"/>
<path d="M44 52l5 6-7 2z" fill="#308fff"/></svg>)";
// The first page's three strips: a microphone, a line and a camera angle.
constexpr const char* strip1Svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="425" height="35" viewBox="0 0 425 35">
<circle cx="17" cy="17" r="10" fill="#ffffff"/><path d="M32 17h340" stroke="#6c6c6c" stroke-width="3"/>
<rect x="380" y="5" width="40" height="25" rx="3" fill="#1fef81"/></svg>)";
constexpr const char* strip2Svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="426" height="35" viewBox="0 0 426 35">
<circle cx="17" cy="17" r="10" fill="#ffffff"/><path d="M32 17h340" stroke="#6c6c6c" stroke-width="3" stroke-dasharray="12 6"/>
<rect x="381" y="5" width="40" height="25" rx="3" fill="#ffdf37"/></svg>)";
constexpr const char* strip3Svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="479" height="35" viewBox="0 0 479 35">
<circle cx="17" cy="10" r="7" fill="#ffffff"/><circle cx="17" cy="26" r="7" fill="#ffffff"/>
<path d="M32 17h390" stroke="#6c6c6c" stroke-width="3" stroke-dasharray="4 6"/>
<rect x="434" y="5" width="40" height="25" rx="3" fill="#ff2c2c"/></svg>)";
constexpr const char* autoButtonSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="92" height="112" viewBox="0 0 92 112">
<rect x="4" y="4" width="84" height="104" rx="10" fill="#2d2d2d" stroke="#6c6c6c" stroke-width="3"/>
<rect x="18" y="30" width="56" height="40" rx="6" fill="#0075ff"/>
<text x="46" y="56" font-size="16" text-anchor="middle" fill="#ffffff">AUTO</text></svg>)";

// Joins the runs into one white text in a single size. Wrapping follows words, and a run holding
// just a newline forces a break, so callers control where a heading ends.
juce::AttributedString bodyText(std::initializer_list<const char*> runs, float points)
{
    juce::AttributedString s;
    s.setJustification(juce::Justification::topLeft);
    s.setWordWrap(juce::AttributedString::byWord);
    s.setReadingDirection(juce::AttributedString::natural);
    s.setLineSpacing(0.0f);
    for (const char* run : runs)
        s.append(juce::String::fromUTF8(run), GetLumaraFont(points), juce::Colours::white);
    return s;
}

// Every place nominal would take, cut to what the tab has.
juce::Rectangle<int> clampTo(juce::Rectangle<int> area, juce::Rectangle<int> nominal)
{
    // An area 800 wide cuts a nominal box at x 780 with width 40 down to width 20. A box that
    // starts at x 900 has no overlap and becomes a zero-size rectangle at x 800, so a component
    // never gets bounds outside the tab or a negative size.
    const auto r = nominal.getIntersection(area);
    return r.isEmpty() ? juce::Rectangle<int>(std::clamp(nominal.getX(), area.getX(), area.getRight()),
                                              std::clamp(nominal.getY(), area.getY(), area.getBottom()), 0, 0)
                       : r;
}

} // namespace

// Creates the widgets of the three modes once and adds them hidden. Later mode changes just switch
// visibility, so nothing but the link tiles is rebuilt while the tab lives.
LumaraAutoSwitching::LumaraAutoSwitching(Session& s, Property_Base<UID>& device, Property_Base<bool>& dontShow)
    : session(s),
      currentDevice(device),
      dontShowAgain(dontShow),
      symbol(createDrawableFromSvg(symbolSvg)),
      strip1(createDrawableFromSvg(strip1Svg)),
      strip2(createDrawableFromSvg(strip2Svg)),
      strip3(createDrawableFromSvg(strip3Svg)),
      autoButtonPicture(createDrawableFromSvg(autoButtonSvg)),
      minHoldToggle(std::make_unique<MinHoldToggle>()),
      placeholderButton(std::make_unique<Button>(juce::String())),
      priorityRule(std::make_unique<FillComponent>(juce::Colour(0xff434343), FillComponent::roundedRectangle, 3.0f)),
      selectPriorityLabel({}, "Select Priority"),
      audioLinksLabel({}, "Audio Links"),
      highToggle(std::make_unique<ToggleWithHold>(nullptr, 0, s.clock())),
      highLabel({}, "High"),
      mediumToggle(std::make_unique<ToggleWithHold>(nullptr, 0, s.clock())),
      mediumLabel({}, "Medium"),
      lowToggle(std::make_unique<ToggleWithHold>(nullptr, 0, s.clock())),
      lowLabel({}, "Low"),
      linksRule(std::make_unique<FillComponent>(juce::Colour(0xff434343), FillComponent::roundedRectangle, 3.0f)),
      addLinkButton(std::make_unique<AddLinkButton>()),
      lookAndFeel(std::make_unique<LumaraLookAndFeel>())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Clears the backdrop so the gradient from paint shows through. The drawable can be null when
    // the SVG gives no result, which is why the drawing code tests it too.
    if (symbol != nullptr)
        symbol->replaceColour(juce::Colours::black, juce::Colours::transparentBlack);

    for (auto* b : { &skipButton, &nextButton, &backButton, &getStartedButton })
    {
        const auto colour = juce::Colour(b == &getStartedButton ? 0xff308fff : 0xff424242);
        b->setLookAndFeel(lookAndFeel.get());
        b->getProperties().set("fontSizeKey", 18.0);
        b->setColour(juce::TextButton::buttonColourId, colour);
        b->setColour(juce::TextButton::buttonOnColourId, colour);
        addChildComponent(*b);
    }
    doNotShowToggle.setLookAndFeel(lookAndFeel.get());
    addChildComponent(doNotShowToggle);
    // Skipping leads straight to the settings and leaves the stored preference alone.
    skipButton.onClick = [this] { mode.set(Mode::settings); };
    nextButton.onClick = [this] { mode.set(Mode::steps); };
    backButton.onClick = [this] { mode.set(Mode::intro); };
    // The tick box is saved at this point and not when it is clicked, so going back or leaving the
    // page without this button drops the change.
    getStartedButton.onClick = [this] {
        dontShowAgain.set(doNotShowToggle.getToggleState());
        mode.set(Mode::settings);
    };

    addChildComponent(*minHoldToggle);
    for (const char* label : tileLabels)
    {
        itemButtons.push_back(std::make_unique<Button>(label));
        itemButtons.back()->addListener(this);
        addChildComponent(*itemButtons.back());
    }
    // Disabled because it stands for no item: buttonClicked has no branch for it, and it merely
    // closes the row of input tiles.
    placeholderButton->setEnabled(false);
    addChildComponent(*placeholderButton);

    titleButton.setLookAndFeel(lookAndFeel.get());
    titleButton.getProperties().set("fontSizeKey", 20.0);
    titleButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xffd9d9d9));
    titleButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffd9d9d9));
    titleButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xff000000));
    titleButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xff000000));
    // A button is used here for its look alone; mouse clicks pass through it, and its text comes
    // from UpdateTitle.
    titleButton.setInterceptsMouseClicks(false, false);
    addChildComponent(titleButton);

    onOffLabel.setFont(GetLumaraFont(20.0f));
    onOffLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    onOffLabel.setJustificationType(juce::Justification::centred);
    addChildComponent(onOffLabel);
    onOffToggle.setComponentID("iosStyle");
    onOffToggle.addListener(this);
    addChildComponent(onOffToggle);

    addChildComponent(*priorityRule);
    addChildComponent(*linksRule);
    for (auto* l : { &selectPriorityLabel, &audioLinksLabel })
    {
        l->setFont(getAppFont(1, 20.0f));
        l->setColour(juce::Label::textColourId, juce::Colours::white);
        l->setJustificationType(juce::Justification::centredLeft);
        addChildComponent(*l);
    }
    for (int i = 0; i < 3; ++i)
    {
        auto& t = getPriorityToggle(i);
        t.onColour = juce::Colour(0xff1fef81);
        t.addListener(this);
        addChildComponent(t);
        auto& l = getPriorityLabel(i);
        l.setFont(getAppFont(0, 20.0f));
        l.setColour(juce::Label::textColourId, juce::Colours::white);
        l.setJustificationType(juce::Justification::centred);
        // Lets a click on the word act like a click on its toggle; mouseDown does the matching.
        // The false argument leaves out events from nested children.
        l.addMouseListener(this, false);
        addChildComponent(l);
    }

    // The false argument leaves ownership of linkContent with this class. With true the viewport
    // would delete a member object.
    linkViewport.setViewedComponent(&linkContent, false);
    linkViewport.setScrollBarsShown(false, true, false, false);
    linkViewport.setScrollBarThickness(4);
    linkViewport.setScrollBarPosition(true, false); // horizontal bar on top
    linkViewport.getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff6c6c6c));
    addChildComponent(linkViewport);
    addLinkButton->addListener(this);
    addChildComponent(*addLinkButton);

    // Hidden before the signals are connected, so the tab stays out of sight until shown reports
    // true.
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool v) { OnShownChanged(v); });
    modeConnection = mode.changed.connect([this](Mode m) { OnModeChanged(m); });
    selectedConnection = selectedItem.changed.connect([this](int i) { OnSelectedItemChanged(i); });
    targetConnection = currentDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });

    // From here the widgets are brought in line with the current mode and item by hand, as the
    // handlers connected above run on later changes.
    OnModeChanged(mode.get());
    UpdateTitle();
    UpdateEnabled();
    UpdatePriority();
    UpdateLinks();
    for (int i = 0; i < itemCount; ++i)
        itemButtons[size_t(i)]->selected.set(i == selectedItem.get());
}

// Takes things down in order of dependence: signals first, so no handler can reach a partly
// destroyed tab, then the link tiles, then the look and feel.
LumaraAutoSwitching::~LumaraAutoSwitching()
{
    for (auto* list :
         { &minHoldConnections, &enabledConnections, &priorityConnections, &linkConnections, &nameConnections })
        list->clear();
    for (auto* c : { &shownConnection, &modeConnection, &selectedConnection, &targetConnection })
        c->disconnect();
    // Detaches the tiles from their parent before the vector deletes them.
    linkContent.removeAllChildren();
    linkItems.clear();
    // JUCE requires that a LookAndFeel is no longer in use by a component when it is destroyed,
    // and these widgets were given the one owned here.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &skipButton, &nextButton, &backButton, &getStartedButton, &doNotShowToggle, &titleButton })
        c->setLookAndFeel(nullptr);
}

// Index 0 is high, 1 is medium, and any other value falls through to low. getPriorityLabel uses
// the same order, which mouseDown relies on to pair a label with its toggle.
ToggleWithHold& LumaraAutoSwitching::getPriorityToggle(int i)
{
    return i == 0 ? *highToggle : i == 1 ? *mediumToggle : *lowToggle;
}

juce::Label& LumaraAutoSwitching::getPriorityLabel(int i)
{
    return i == 0 ? highLabel : i == 1 ? mediumLabel : lowLabel;
}

void LumaraAutoSwitching::OnShownChanged(bool v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (v)
    {
        // The mode is chosen before setVisible, so the tab appears on the right page. Each showing
        // starts afresh: the settings if the preference is set, otherwise the introduction.
        const bool skip = dontShowAgain.get();
        mode.set(skip ? Mode::settings : Mode::intro);
        // Resets a tick left over from an earlier visit that was never saved.
        doNotShowToggle.setToggleState(skip, juce::dontSendNotification);
    }
    setVisible(v);
}

bool LumaraAutoSwitching::IsTileOffered(int i) const
{
    // Scene tiles come first and are compared directly with the scene count; input tiles are
    // counted from sceneTiles. If sceneTiles is 7 and the layout has 4 video inputs, tiles 7 to 10
    // are offered and 11 and 12 are not.
    return i < sceneTiles ? i < layout.sceneCount : i - sceneTiles < layout.videoInputCount;
}

// Kept apart from OnModeChanged because a tile's visibility depends on the device layout as well
// as the mode, so OnTargetChanged has to call it too.
void LumaraAutoSwitching::ShowTiles()
{
    const bool settings = mode.get() == Mode::settings;
    for (int i = 0; i < itemCount; ++i)
        itemButtons[size_t(i)]->setVisible(settings && IsTileOffered(i));
}

void LumaraAutoSwitching::OnModeChanged(Mode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    skipButton.setVisible(m == Mode::intro);
    nextButton.setVisible(m == Mode::intro);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &backButton, &doNotShowToggle, &getStartedButton })
        c->setVisible(m == Mode::steps);
    const bool settings = m == Mode::settings;
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             minHoldToggle.get(), placeholderButton.get(), &titleButton, &onOffLabel, &onOffToggle, priorityRule.get(),
             &selectPriorityLabel, &audioLinksLabel, highToggle.get(), &highLabel, mediumToggle.get(), &mediumLabel,
             lowToggle.get(), &lowLabel, linksRule.get(), &linkViewport, &linkContent, addLinkButton.get() })
        c->setVisible(settings);
    ShowTiles();
    // Both calls are needed: the child positions may be stale, and the painted background differs
    // between the three modes.
    resized();
    repaint();
}

void LumaraAutoSwitching::OnSelectedItemChanged(int i)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    UpdateTitle();
    UpdateEnabled();
    UpdatePriority();
    UpdateLinks();
    for (int k = 0; k < itemCount; ++k)
        itemButtons[size_t(k)]->selected.set(k == i);
}

// Moves the subscriptions from the old device to the new one, then pulls in the new device's
// values. The old connections are dropped first, otherwise changes on the previous device would
// keep refreshing this tab.
void LumaraAutoSwitching::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto* list :
         { &minHoldConnections, &enabledConnections, &priorityConnections, &linkConnections, &nameConnections })
        list->clear();
    if (uid.isNone())
        return; // keeps what it shows, follows nothing
    auto& info = GetLumaraInfo(session, uid);
    auto& as = info.autoSwitching;
    chainCopy(as.min_hold, minHoldToggle->value, minHoldConnections);
    // Follows the whole list and not just the selected item, since each tile shows its own on
    // state. The handlers ignore the value they receive and read the selected item again, so
    // selecting another item needs no new connections.
    for (auto& item : as.items)
    {
        enabledConnections.emplace_back(item.enabled.changed.connect([this](bool) { UpdateEnabled(); }));
        priorityConnections.emplace_back(item.priority.changed.connect([this](Priority) { UpdatePriority(); }));
        linkConnections.emplace_back(item.links_mask.changed.connect([this](std::uint64_t) { UpdateLinks(); }));
    }
    // Link tiles show a source's name and whether it is enabled, and they take both when built, so
    // either change rebuilds the strip.
    for (auto& source : info.audioSources)
    {
        nameConnections.emplace_back(source.enabled.changed.connect([this](bool) { UpdateLinks(); }));
        nameConnections.emplace_back(source.name.changed.connect([this](const std::string&) { UpdateLinks(); }));
    }
    for (auto& scene : info.scenes)
        nameConnections.emplace_back(scene.name.changed.connect([this](const juce::String&) { UpdateTitle(); }));
    for (auto& input : info.videoSources)
        nameConnections.emplace_back(input.name.changed.connect([this](const juce::String&) { UpdateTitle(); }));
    // Read once: a model reported later waits for the next console.
    layout = GetLumaraModelLayout(session.GetDevice(uid).lumaraModel.get());
    // The connections above report later changes, so the current values are fetched once here. The
    // layout must be set before this, because the tile widths and ShowTiles depend on its counts.
    UpdateTitle();
    UpdateEnabled();
    UpdatePriority();
    UpdateLinks();
    ShowTiles();
    resized();
}

void LumaraAutoSwitching::UpdateTitle()
{
    juce::String text;
    const auto uid = currentDevice.get();
    const int i = selectedItem.get();
    // Without a device or a valid index the text stays empty and the title is blanked.
    if (!uid.isNone() && i >= 0 && i < itemCount)
    {
        auto& info = GetLumaraInfo(session, uid);
        const bool scene = i < sceneTiles;
        const juce::String name = scene ? info.scenes[size_t(i)].name.get()
                                        : info.videoSources[size_t(i - sceneTiles)].name.get();
        // Tile 2 without a name reads "Scene C" if it is a scene; an input labelled 1 reads "Input
        // 1". A real name goes through shownDeviceText first.
        text = name.isEmpty() ? juce::String(scene ? "Scene " : "Input ") + tileLabels[size_t(i)]
                              : shownDeviceText(name);
    }
    if (text != titleButton.getButtonText())
    {
        titleButton.setButtonText(text);
        titleButton.repaint();
    }
    // The title's width is computed from its text in LayoutSettings, so a new name has to trigger
    // a layout.
    resized();
}

void LumaraAutoSwitching::UpdateEnabled()
{
    const auto uid = currentDevice.get();
    const int selected = selectedItem.get();
    if (uid.isNone() || selected < 0 || selected >= itemCount)
        return;
    auto& items = GetLumaraInfo(session, uid).autoSwitching.items;
    // dontSendNotification matters here and below: a notification would arrive in buttonClicked,
    // which would treat this refresh as a click and change the selection or flip the model.
    for (int i = 0; i < itemCount; ++i)
        itemButtons[size_t(i)]->setToggleState(items[size_t(i)].enabled.get(), juce::dontSendNotification);
    const bool e = items[size_t(selected)].enabled.get();
    onOffLabel.setText(e ? "ON" : "OFF", juce::dontSendNotification);
    onOffToggle.setToggleState(e, juce::dontSendNotification);
    // Disabling the labels also stops them from taking clicks, because mouseDown checks isEnabled.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &selectPriorityLabel, &audioLinksLabel, highToggle.get(), mediumToggle.get(), lowToggle.get(), &highLabel,
             &mediumLabel, &lowLabel })
        c->setEnabled(e);
    for (int p = 0; p < 3; ++p)
        getPriorityToggle(p).setAlpha(e ? 1.0f : 128.0f / 255.0f);
    // Link tiles copy the item's on state when they are made, so switching the item means building
    // them again.
    UpdateLinks();
}

// Makes the three toggles act as one choice. They have no radio group; each is compared with the
// single priority in the model, so at most one is lit.
void LumaraAutoSwitching::UpdatePriority()
{
    const auto uid = currentDevice.get();
    const int selected = selectedItem.get();
    if (uid.isNone() || selected < 0 || selected >= itemCount)
        return;
    const auto p = GetLumaraInfo(session, uid).autoSwitching.items[size_t(selected)].priority.get();
    highToggle->setToggleState(p == Priority::high, juce::dontSendNotification);
    mediumToggle->setToggleState(p == Priority::medium, juce::dontSendNotification);
    lowToggle->setToggleState(p == Priority::low, juce::dontSendNotification);
}

void LumaraAutoSwitching::SetPriority(Priority p)
{
    const int selected = selectedItem.get();
    if (selected >= 0 && selected < itemCount)
        GetLumaraInfo(session, currentDevice.get()).autoSwitching.items[size_t(selected)].priority.set(p);
}

void LumaraAutoSwitching::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int selected = selectedItem.get();
    if (b == &onOffToggle)
    {
        if (selected >= 0 && selected < itemCount)
        {
            // Flips the value in the model instead of reading the button's own state. The switch
            // then follows through UpdateEnabled once the change is reported.
            auto& enabled = GetLumaraInfo(session, currentDevice.get()).autoSwitching.items[size_t(selected)].enabled;
            enabled.set(!enabled.get());
        }
        return;
    }
    if (b == highToggle.get())
        return SetPriority(Priority::high);
    if (b == mediumToggle.get())
        return SetPriority(Priority::medium);
    if (b == lowToggle.get())
        return SetPriority(Priority::low);
    if (b == addLinkButton.get())
        return OpenLinkMenu();
    // Clicking a tile selects it for editing and does not turn the item on or off. Its highlight
    // is set by OnSelectedItemChanged.
    for (int i = 0; i < itemCount; ++i)
        if (b == itemButtons[size_t(i)].get())
            selectedItem.set(i);
}

void LumaraAutoSwitching::mouseDown(const juce::MouseEvent& e)
{
    // Comparing eventComponent tells the labels apart and also ignores clicks on the tab's own
    // background, which arrive at this same method.
    for (int i = 0; i < 3; ++i)
        if (e.eventComponent == &getPriorityLabel(i) && getPriorityLabel(i).isEnabled())
            buttonClicked(&getPriorityToggle(i));
}

// --- links ---------------------------------------------------------------------

void LumaraAutoSwitching::UpdateLinks()
{
    // Rebuilds the strip from nothing, which keeps it correct whatever changed. Tiles leave the
    // parent before they are destroyed, and with no device or selection the strip simply ends up
    // empty.
    linkContent.removeAllChildren();
    while (!linkItems.empty())
        linkItems.pop_back();
    const auto uid = currentDevice.get();
    const int selected = selectedItem.get();
    if (!uid.isNone() && selected >= 0 && selected < itemCount)
    {
        auto& info = GetLumaraInfo(session, uid);
        const auto& item = info.autoSwitching.items[size_t(selected)];
        const std::uint64_t mask = item.links_mask.get();
        const bool on = item.enabled.get();
        // The bit travels with the tile, so its remove request clears the same bit it was built
        // from, wherever the tile sits in the strip.
        const auto add = [&](std::unique_ptr<LinkItem> tile, bool sourceOn, int bit) {
            tile->sourceEnabled.set(sourceOn);
            tile->removeRequested.connect([this, bit] { RemoveLink(bit); });
            tile->setEnabled(on);
            tile->setVisible(true);
            linkContent.addAndMakeVisible(*tile);
            linkItems.push_back(std::move(tile));
        };
        // Tiles follow bit order, sources before consoles. A mask with bits 0, 2 and 48 gives
        // source 0, source 2 and then console code 0. A linked source that is disabled still gets
        // a tile, with its sourceEnabled flag false.
        for (int s = 0; s < sourceCount; ++s)
            if ((mask >> s) & 1u)
            {
                const auto& source = info.audioSources[size_t(s)];
                add(std::make_unique<LinkItem>(shownDeviceText(juce::String::fromUTF8(source.name.get().c_str()))),
                    source.enabled.get(), s);
            }
        // Console inputs have no enabled flag in this code, so their tiles are built with the
        // source marked as on.
        for (int c = 0; c < 16; ++c)
            if (isOfferedConsoleCode(c) && ((mask >> (consoleBitBase + c)) & 1u))
                add(std::make_unique<LinkItemMXS>(GetMXSInputName(c)), true, consoleBitBase + c);
    }
    // New tiles have no bounds yet, and the viewport width and add button position depend on how
    // many there are.
    resized();
}

void LumaraAutoSwitching::RemoveLink(int bit)
{
    // The tile goes with the mask's change: let its click return first.
    juce::Component::SafePointer<LumaraAutoSwitching> self(this);
    // The tab may be gone by the time this runs, hence the pointer check. Device and selection are
    // read inside the callback, so the bit is cleared on the item selected at that moment.
    juce::MessageManager::callAsync([self, bit] {
        if (self == nullptr)
            return;
        const int selected = self->selectedItem.get();
        if (selected < 0 || selected >= itemCount)
            return;
        auto& mask =
            GetLumaraInfo(self->session, self->currentDevice.get()).autoSwitching.items[size_t(selected)].links_mask;
        // The one is widened to 64 bits before shifting, since console bits reach 63 and a shift
        // that far on an int is undefined. The other links are left as they are.
        mask.set(mask.get() & ~(std::uint64_t(1) << bit));
    });
}

// Item ids are the mask bit plus one, because JUCE reports 0 when a menu is dismissed. Console ids
// must follow the same rule, so code 0 on bit 48 needs id 49 for OnLinkChosen to find it.
juce::PopupMenu LumaraAutoSwitching::makeLinkMenu()
{
    juce::PopupMenu menu, console;
    const int selected = selectedItem.get();
    if (selected < 0 || selected >= itemCount)
        return menu;
    auto& info = GetLumaraInfo(session, currentDevice.get());
    const std::uint64_t mask = info.autoSwitching.items[size_t(selected)].links_mask.get();
    for (int s = 0; s < sourceCount; ++s)
    {
        const auto& source = info.audioSources[size_t(s)];
        // Disabled sources are left out of the menu, while sources already linked are listed but
        // greyed out, so a link cannot be picked twice.
        if (source.enabled.get())
            menu.addItem(s + 1, shownDeviceText(juce::String::fromUTF8(source.name.get().c_str())),
                         ((mask >> s) & 1u) == 0, false);
    }
    for (int c = 0; c < 16; ++c)
        if (isOfferedConsoleCode(c))
            console.addItem(c + consoleIdBase, GetMXSInputName(c), ((mask >> (consoleBitBase + c)) & 1u) == 0, false);
    menu.addSubMenu("Mixara Studio", console);
    return menu;
}

void LumaraAutoSwitching::OpenLinkMenu()
{
    // The menu returns at once and answers later, when the tab may already have been deleted; the
    // safe pointer turns that case into nothing.
    juce::Component::SafePointer<LumaraAutoSwitching> self(this);
    makeLinkMenu().showMenuAsync(juce::PopupMenu::Options()
                                     .withTargetComponent(addLinkButton.get())
                                     .withItemThatMustBeVisible(0)
                                     .withMinimumWidth(200),
                                 [self](int result) {
                                     if (self != nullptr)
                                         self->OnLinkChosen(result);
                                 });
}

void LumaraAutoSwitching::OnLinkChosen(int result)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int selected = selectedItem.get();
    // Rejects 0, the dismissed menu, and ids above 64, which would shift past the top of the mask.
    // Id 1 sets bit 0 and id 64 sets bit 63.
    if (result <= 0 || result > 64 || selected < 0 || selected >= itemCount)
        return;
    // The device and item as they are now, not when the menu opened.
    auto& mask = GetLumaraInfo(session, currentDevice.get()).autoSwitching.items[size_t(selected)].links_mask;
    // Setting a bit that is already set leaves the mask unchanged. The new tile is not made here
    // but by UpdateLinks, when the mask reports its change.
    mask.set(mask.get() | (std::uint64_t(1) << (result - 1)));
}

// --- drawing and layout ----------------------------------------------------------

void LumaraAutoSwitching::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff212121), 0.0f, 0.0f, juce::Colour(0xff000000), 0.0f, float(h), false));
    g.fillAll();
    // Onboarding text and pictures are painted directly, while its buttons are child components,
    // so their fixed coordinates must be kept in step with resized.
    if (mode.get() != Mode::settings)
    {
        PaintOnboarding(g);
        return;
    }
    if (symbol != nullptr)
        symbol->drawWithin(g, { 152.0f, 33.0f, 58.0f, 51.0f }, juce::RectanglePlacement::centred, 1.0f);
    g.setFont(GetLumaraFont(28.0f));
    g.setColour(juce::Colours::white);
    g.drawText("Auto Switching", juce::Rectangle<int>(230, 41, std::max(w - 230, 0), 44),
               juce::Justification::centredLeft, true);
}

// Draws the two pages before the settings, mostly at fixed coordinates. The left labels start at x
// 124 and the right ones end at 699 + 67 = 766, the same edges as the buttons placed in resized.
void LumaraAutoSwitching::PaintOnboarding(juce::Graphics& g)
{
    const int w = getWidth();
    const auto draw = [&](juce::Drawable* d, juce::Rectangle<float> r) {
        if (d != nullptr)
            d->drawWithin(g, r, juce::RectanglePlacement::centred, 1.0f);
    };
    const auto label = [&](const char* text, juce::Rectangle<int> r, juce::uint32 colour) {
        g.setColour(juce::Colour(colour));
        g.drawText(text, r, juce::Justification::centred, true);
    };
    g.setFont(GetLumaraFont(28.0f));
    g.setColour(juce::Colours::white);
    g.drawText("Auto Switching", juce::Rectangle<int>(321, 41, std::max(w - 321, 0), 44),
               juce::Justification::centredLeft, true);
    if (mode.get() == Mode::intro)
    {
        auto text = bodyText({ "Link microphones to all camera angles that they appear in. Set ", "\n",
                               "priorities to influence how frequently camera angles are used. " },
                             20.0f);
        text.setJustification(juce::Justification::centredLeft);
        // Centred on the width, unlike the labels below. At a width of 890 it starts at (890 -
        // 642) / 2 = 124 and lines up with them.
        text.draw(g, juce::Rectangle<int>((w - 642) / 2, 103, 642, 62).toFloat());
        draw(symbol.get(), juce::Rectangle<int>((w - 68) / 2, 212, 68, 61).toFloat());
        g.setFont(GetLumaraFont(20.0f));
        label("HOST", { 124, 312, 67, 35 }, 0xffffffff);
        label("HIGH", { 699, 312, 67, 35 }, 0xff6c6c6c);
        label("GUEST", { 124, 377, 67, 35 }, 0xffffffff);
        label("MED", { 699, 377, 67, 35 }, 0xff6c6c6c);
        label("HOST", { 124, 440, 67, 20 }, 0xffffffff);
        label("+", { 124, 460, 67, 20 }, 0xffffffff);
        label("GUEST", { 124, 483, 67, 14 }, 0xffffffff);
        label("LOW", { 699, 440, 67, 57 }, 0xff6c6c6c);
        draw(strip1.get(), { 222.0f, 312.0f, 425.0f, 35.0f });
        draw(strip2.get(), { 222.0f, 377.0f, 425.0f, 35.0f });
        draw(strip3.get(), { 206.0f, 451.0f, 478.0f, 35.0f });
        return;
    }
    // Keep this a plain aggregate. Brace initialisation then lets the arrays behind runs live as
    // long as steps; a constructor that copied the list would leave it pointing at dead
    // temporaries.
    struct Step
    {
        const char* number;
        int y;
        std::initializer_list<const char*> runs;
    };
    const Step steps[] = {
        { "1",
          115,
          { "SETUP YOUR SWITCHING PREFERENCES", "\n", "Turn on desired inputs / scenes, set priorities and link audio ",
            "\n", "channels. " } },
        { "2",
          265,
          { "ACTIVATE AUTO-SWITCHING", "\n", "Press and hold the AUTO button on the device. The button will ", "\n",
            "remain blue while auto-switching is active." } },
        { "3",
          415,
          { "DEACTIVATE AUTO-SWITCHING", "\n", "Pressing any input or scene buttons on the device will deactivate ",
            "\n", "auto-switching and return the device to manual operation." } },
    };
    for (const auto& step : steps)
    {
        g.setFont(GetLumaraFont(17.0f));
        g.setColour(juce::Colours::white);
        g.drawText(step.number, juce::Rectangle<int>(68, step.y, 54, 90), juce::Justification::topLeft, true);
        // The step at y 265 shares its row with the button picture. Its text runs from 122 for w -
        // 278, ending at w - 156, exactly where the picture begins. Changing that y means changing
        // this test and the picture's position too.
        const int textWidth = step.y == 265 ? w - 278 : w - 122;
        bodyText(step.runs, 17.0f).draw(g, juce::Rectangle<int>(122, step.y, std::max(textWidth, 0), 90).toFloat());
    }
    draw(autoButtonPicture.get(), juce::Rectangle<int>(w - 156, 265, 91, 90).toFloat());
    g.setColour(juce::Colour(0xffb7b7b7));
    g.fillRect(68, 234, 637, 2);
    g.fillRect(68, 384, 637, 2);
}

void LumaraAutoSwitching::resized()
{
    // Skip and back share one place, as do next and get started. That works because OnModeChanged
    // never shows both of a pair at once.
    skipButton.setBounds(124, 549, 134, 40);
    nextButton.setBounds(632, 549, 134, 40);
    backButton.setBounds(124, 549, 134, 40);
    doNotShowToggle.setBounds(360, 560, 170, 22);
    getStartedButton.setBounds(632, 549, 134, 40);
    LayoutSettings();
}

// Positions the settings widgets from the current size, the offered tiles, the title text and the
// number of link tiles, so a change to any of these has to end in resized. It also runs in the
// other modes, where the widgets are hidden.
void LumaraAutoSwitching::LayoutSettings()
{
    const auto area = getLocalBounds();
    const int W = getWidth(), m = std::max(W - 152, 0);
    const auto place = [&](juce::Component& c, juce::Rectangle<int> r) { c.setBounds(clampTo(area, r)); };

    place(*minHoldToggle, { W - 317, 45, 161, 35 });

    // Tiles: two rows from x 152, hidden tiles take no room.
    int n = 0;
    for (int i = 0; i < itemCount; ++i)
        n += IsTileOffered(i) ? 1 : 0;
    // Half the offered tiles, rounded up, sets one width for both rows. With W 890 and 8 tiles, m
    // is 738, k is 4 and t is (738 - 16 - 153) / 4 = 142. With no tiles k is 0, and the test
    // avoids a division by zero.
    const int k = (n + 1) / 2;
    const int t = k > 0 ? std::max((m - 4 * k - 153) / k, 0) : 0;
    const auto row = [&](int first, int last, int y, Button* tail) {
        int x = 152;
        const auto put = [&](Button& b) {
            // Width and gap are both limited to what is left up to W, so x stops at the right edge
            // and later tiles shrink to nothing instead of running out of the tab.
            const int width = std::max(std::min(t, W - x), 0);
            place(b, { x, y, width, 75 });
            x += width;
            x += std::max(std::min(4, W - x), 0);
        };
        for (int i = first; i < last; ++i)
            if (IsTileOffered(i))
                put(*itemButtons[size_t(i)]);
        if (tail != nullptr)
            put(*tail);
    };
    row(0, sceneTiles, 138, nullptr);
    row(sceneTiles, itemCount, 222, placeholderButton.get());

    place(onOffToggle, { W - 203, 342, 46, 26 });
    place(onOffLabel, { W - 273, 339, 70, 33 });
    const auto font = lookAndFeel->getTextButtonFont(titleButton, 33);
    // Text narrower than 128 gets a fixed 138; wider text gets its width plus 10, with the text
    // part capped at 390. So 200 gives 210 and 500 gives 400. The last limit, W - 273 - 152, keeps
    // the title from reaching the ON/OFF label.
    const int b = juce::roundToInt(std::ceil(font.getStringWidthFloat(titleButton.getButtonText())));
    const int tw = std::min(b < 128 ? 138 : std::min(b, 390) + 10, std::max(W - 273 - 152, 0));
    place(titleButton, { 152, 339, tw, 33 });

    place(*priorityRule, { 152, 389, std::min(m, 590), 1 });
    place(selectPriorityLabel, { 152, 409, 138, 33 });
    place(*highToggle, { 332, 412, 26, 26 });
    place(highLabel, { 362, 409, 69, 33 });
    place(*mediumToggle, { 488, 412, 26, 26 });
    place(mediumLabel, { 531, 409, 73, 33 });
    place(*lowToggle, { 644, 412, 26, 26 });
    place(lowLabel, { 670, 409, 69, 33 });
    place(*linksRule, { 152, 461, std::min(m, 590), 1 });
    place(audioLinksLabel, { 152, 479, m, 33 });

    // The link strip.
    const int y0 = 524, H = getHeight();
    // Below a height of 524 there is no room, and the strip collapses to zero height instead of
    // going negative.
    const int room = std::max(H - y0, 0);
    const int L = std::min(88, room);
    const int count = int(linkItems.size());
    for (int i = 0; i < count; ++i)
        linkItems[size_t(i)]->setBounds(146 * i, 0, 142, L);
    // Tiles are 142 wide and spaced 146 apart, and the last one needs no gap: three tiles take 434
    // and four take 580. That is the viewport's maximum, so with enough width a fifth tile is what
    // makes the strip scroll.
    const int c = count > 0 ? 146 * count - 4 : 0;
    linkContent.setBounds(0, 0, c, L);
    const int v = std::min({ c, m, 580 });
    // The extra 4 pixels match the thickness of the scroll bar, which sits above the tiles.
    linkViewport.setBounds(152, y0, v, std::min(L + 4, room));
    const int bx = 152 + v;
    const int d = count > 0 ? std::max(std::min(10, W - bx), 0) : 0;
    // With more than four tiles the scroll bar pushes them down by 4, and the add button moves
    // down with them to stay level.
    const int e = count > 4 ? 4 : 0;
    const int x = bx + d;
    // The button follows the strip. With W 890 and two links the strip is 288 wide, so x is 152 +
    // 288 + 10 = 450; without links it sits at 152. Its size is cut at the right and bottom edges
    // and never goes below zero.
    addLinkButton->setBounds(x, y0 + e, std::max(std::min(38, W - x), 0), std::max(std::min(45, H - y0 - e), 0));
}
