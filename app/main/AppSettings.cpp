/*
 * Shows the settings page and ties its controls to the application's settings and the output
 * device watcher. A control writes to a property or raises a request signal, and the page redraws
 * itself from the property's change signal, so a change made elsewhere shows up as well. The
 * output list is rebuilt from the watcher, with a parallel list of real names behind the shown
 * texts. Firmware update and factory reset are merely asked for here; whoever listens to those
 * signals carries them out. Layout is computed by hand, giving each piece at most the space that
 * is left.
 */
#include "app/main/AppSettings.h"

#include "app/ApplicationSettings.h"
#include "app/ProgramInfo.h"
#include "app/sidebar/DeviceTexts.h"
#include "common/ThreadChecks.h"
#include "engine/OutputDeviceWatcher.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <cmath>

namespace {

// Icons of our own at their sizes, drawn in console UI colour 0 (black) for
// the page to draw in colour 1 (white).
constexpr const char* updateIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="73" height="73">
<path d="M36.5 8v42M20 34l16.5 16.5L53 34" fill="none" stroke="#000000" stroke-width="7"/>
<path d="M10 56v9h53v-9" fill="none" stroke="#000000" stroke-width="7"/></svg>)";
constexpr const char* resetIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="14">
<path d="M6 3a5 5 0 1 1-5 5" fill="none" stroke="#000000" stroke-width="1.6"/>
<path d="M6 0v6L2.5 3z" fill="#000000"/></svg>)";
// Already white, since this one goes to its button without passing through giveIcon.
constexpr const char* folderIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="20">
<path d="M1 4h6l2 2h9v12H1z" fill="none" stroke="#ffffff" stroke-width="1.6"/></svg>)";
constexpr const char* clearIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12">
<path d="M1.5 1.5l9 9M10.5 1.5l-9 9" fill="none" stroke="#000000" stroke-width="2"/></svg>)";

juce::Colour uiColour(unsigned int n)
{
    return GetUIColour(n);
}

// Red, green and blue times 5/7, truncated, alpha kept.
juce::Colour darkened(juce::Colour c)
{
    constexpr float factor = 0.71428573f;
    // The cast drops the fraction: a channel of 255 becomes 182, one of 100 becomes 71.
    return juce::Colour(juce::uint8(float(c.getRed()) * factor), juce::uint8(float(c.getGreen()) * factor),
                        juce::uint8(float(c.getBlue()) * factor), c.getAlpha());
}

// The icon in colour 1 in both states.
void giveIcon(juce::DrawableButton& button, const char* svg)
{
    auto icon = createDrawableFromSvg(svg);
    // Without a drawable the button is left as it was, still clickable but with no picture.
    if (icon == nullptr)
        return;
    icon->replaceColour(uiColour(0), uiColour(1));
    // States given as null fall back on the normal image, and the fifth argument is the normal
    // image when toggled on. The button copies what it gets, so the local icon may go.
    button.setImages(icon.get(), nullptr, nullptr, nullptr, icon.get());
}

} // namespace

// The titles are translated once, here, so the translations have to be installed before the page
// is made.
AppSettings::AppSettings(ApplicationSettings& s, OutputDeviceWatcher& w, sigslot::signal_st<>& restartSignal,
                         sigslot::signal<>& firmware, sigslot::signal<>& reset)
    : settings(s),
      watcher(w),
      restart(restartSignal),
      firmwareUpdateRequest(firmware),
      factoryResetRequest(reset),
      panel(uiColour(14), FillComponent::rectangle, 3.0f),
      firmwareTitle({}, juce::translate("Available Firmware")),
      firmwareButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle)),
      resetTitle({}, juce::translate("FACTORY_RESET")),
      resetButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle)),
      outputTitle({}, juce::translate("MONITOR_OUT")),
      folderTitle({}, juce::translate("Local Recordings:")),
      clearButton(std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle)),
      versionTitle({}, juce::translate("App Version:")),
      versionText({}, kProgramVersion),
      optionalUpdatesSwitch(std::make_unique<juce::ToggleButton>()),
      switchTitle({}, juce::translate("Optional Firmware Updates"))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The page starts hidden; its owner shows it.
    setVisible(false);

    for (auto* title : { &firmwareTitle, &resetTitle, &outputTitle, &folderTitle, &versionTitle, &switchTitle })
    {
        title->setFont(getAppFont(1, 14.0f));
        title->setJustificationType(juce::Justification::right);
        title->setColour(juce::Label::textColourId, uiColour(64));
        title->setAccessible(false);
    }
    optionalUpdatesSwitch->setAccessible(false);
    for (auto* value : { &folderText, &versionText })
    {
        value->setFont(getAppFont(0, 14.0f));
        value->setColour(juce::Label::textColourId, uiColour(64));
    }
    versionText.setJustificationType(juce::Justification::left);
    // Replaces the text colour the loop above gave this label. The alphas are about 80 percent for
    // the text and 90 percent for the background.
    folderText.setColour(juce::Label::textColourId, uiColour(1).withAlpha(juce::uint8(0xcc)));
    folderText.setColour(juce::Label::backgroundColourId, uiColour(0).withAlpha(juce::uint8(0xe6)));

    const auto face = darkened(uiColour(14));
    for (auto* button : { firmwareButton.get(), resetButton.get() })
    {
        button->setColours(face, face, face, uiColour(14));
        button->edgeIndentProportion.set(0.28f);
    }
    clearButton->setColours(juce::Colour(0xffa32929), juce::Colour(0xffa32929), uiColour(14), uiColour(14));
    clearButton->edgeIndentProportion.set(0.3f);
    giveIcon(*firmwareButton, updateIconSvg);
    giveIcon(*resetButton, resetIconSvg);
    giveIcon(*clearButton, clearIconSvg);
    if (auto folderIcon = createDrawableFromSvg(folderIconSvg))
        folderButton.setImages(folderIcon.get());
    firmwareButton->setDescription(juce::translate("Available Firmware"));
    resetButton->setDescription(juce::translate("Factory Reset"));

    outputList.setDescription(juce::translate("Monitor Output"));
    outputList.setColour(juce::ComboBox::backgroundColourId, uiColour(29));
    outputList.setColour(juce::ComboBox::buttonColourId, uiColour(43));
    outputList.setColour(juce::ComboBox::arrowColourId, uiColour(29));
    outputList.setColour(juce::ComboBox::outlineColourId, uiColour(2));
    outputList.setJustificationType(juce::Justification::left);

    // A label has no click callback for this use, so the page listens to its mouse events;
    // mouseDown then opens the folder dialog.
    folderText.addMouseListener(this, true);
    for (juce::Button* button : std::initializer_list<juce::Button*> {
             firmwareButton.get(), resetButton.get(), clearButton.get(), &folderButton, optionalUpdatesSwitch.get() })
        button->addListener(this);
    outputList.addListener(this);

    // Later children lie above earlier ones, so the panel comes first as the background of the
    // rest.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &panel, &firmwareTitle, firmwareButton.get(), &resetTitle, resetButton.get(), &outputTitle, &outputList,
             &folderTitle, &folderText, &folderButton, clearButton.get(), &versionTitle, &versionText,
             optionalUpdatesSwitch.get(), &switchTitle })
        addAndMakeVisible(c);

    // The folder field is updated from here alone after start-up. The dialog and the Clear button
    // just set the property.
    connections[0] = settings.localContentsPath.changed.connect(
        [this](const juce::String& path) { OnLocalContentsPathChanged(path); });
    connections[1] = watcher.currentOutputDevice.changed.connect(
        [this](const juce::String& name) { RefreshOutputList(name); });
    // An open menu still offers the old devices, so it is closed once the list behind it has been
    // rebuilt.
    connections[2] = watcher.devicesChanged.connect([this] {
        RefreshOutputList(watcher.currentOutputDevice.get());
        dismissOutputMenu();
    });
    // The setting is the negative of the switch. Setting the state without notification keeps this
    // from coming back through buttonClicked as a user's click.
    connections[3] = settings.dontCheckManifest.changed.connect(
        [this](bool dontCheck) { optionalUpdatesSwitch->setToggleState(!dontCheck, juce::dontSendNotification); });

    // The connections report later changes, so the present values are put in by hand.
    OnLocalContentsPathChanged(settings.localContentsPath.get());
    RefreshOutputList(watcher.currentOutputDevice.get());
    optionalUpdatesSwitch->setToggleState(!settings.dontCheckManifest.get(), juce::dontSendNotification);
}

AppSettings::~AppSettings()
{
    // The page registered itself with these children as a plain listener, so it takes itself off
    // each one while they still exist.
    folderText.removeMouseListener(this);
    outputList.removeListener(this);
    for (juce::Button* button : std::initializer_list<juce::Button*> {
             firmwareButton.get(), resetButton.get(), clearButton.get(), &folderButton, optionalUpdatesSwitch.get() })
        button->removeListener(this);
}

void AppSettings::OnLocalContentsPathChanged(const juce::String& path)
{
    // With no folder set there is nothing to clear, so the button goes.
    clearButton->setVisible(path.isNotEmpty());
    // Only shown: the folder is never opened or listed here.
    folderText.setText(shownDeviceText(path), juce::dontSendNotification);
}

// The name is taken by value, so it stays the same even if the property it came from changes
// during the rebuild.
void AppSettings::RefreshOutputList(juce::String current)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    outputList.clear(juce::dontSendNotification);
    // Kept in step with the box: item id n belongs to outputNames[n - 1]. Ids start at 1 because
    // JUCE uses 0 for no selection.
    outputNames = getOutputDeviceNames(watcher);
    for (size_t i = 0; i < outputNames.size(); ++i)
        outputList.addItem(shownDeviceText(outputNames[i]), int(i) + 1);
    // Compares real names, not shown texts. The notification arrives later through
    // comboBoxChanged, so selecting the current device here also writes it to the settings. A name
    // missing from the list selects nothing and leaves the setting alone.
    for (size_t i = 0; i < outputNames.size(); ++i)
        if (outputNames[i] == current)
            outputList.setSelectedId(int(i) + 1, juce::sendNotificationAsync);
    // Without a device the box says so, as Play does, where it stood empty.
    const bool none = outputNames.empty();
    outputList.setTextWhenNothingSelected(none ? juce::translate(noOutputText) : juce::String());
    outputList.setEnabled(!none);
}

void AppSettings::dismissOutputMenu()
{
    // The dismissal below closes every active JUCE popup menu in the program, so it must not run
    // unless this box's own menu is open.
    if (!outputList.isPopupActive())
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    outputList.repaint();
}

void AppSettings::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &outputList)
        return;
    // The name behind the item: the shown text is made plain for the eye.
    const int id = outputList.getSelectedId();
    // Id 0, no selection, and ids beyond the list are ignored. Id 2 stores outputNames[1].
    if (id >= 1 && size_t(id) <= outputNames.size())
        settings.outputDevice.set(outputNames[size_t(id) - 1]);
}

void AppSettings::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // For the switch, JUCE has already flipped the toggle state when this runs, so it reads the
    // new state: switched on stores dontCheckManifest as false.
    if (button == firmwareButton.get())
        firmwareUpdateRequest();
    else if (button == resetButton.get())
        factoryResetRequest();
    else if (button == &folderButton)
        chooseFolder();
    else if (button == clearButton.get())
        settings.localContentsPath.set({});
    else if (button == optionalUpdatesSwitch.get())
        settings.dontCheckManifest.set(!optionalUpdatesSwitch->getToggleState());
}

void AppSettings::chooseFolder()
{
    // The answer may come after the page is gone; the safe pointer is null by then and the choice
    // is dropped.
    juce::Component::SafePointer<AppSettings> page(this);
    folderChooser().chooseFolder(juce::translate(folderQuestion),
                                 juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
                                 [page](const juce::File& folder) {
                                     // An empty File means no folder was chosen and keeps the
                                     // present path. Emptying the path is left to the Clear
                                     // button.
                                     if (page != nullptr && folder != juce::File())
                                         page->settings.localContentsPath.set(folder.getFullPathName());
                                 });
}

void AppSettings::mouseDown(const juce::MouseEvent& e)
{
    // The listener is registered for the label's children too, and the page's own clicks also
    // arrive here, so the source is checked.
    if (e.eventComponent == &folderText)
        chooseFolder();
}

void AppSettings::visibilityChanged()
{
    // The menu is not part of the page and would stay open after the page has gone.
    if (!isVisible())
        dismissOutputMenu();
}

void AppSettings::paint(juce::Graphics& g)
{
    g.fillAll(uiColour(32));
    g.setColour(uiColour(6));
    const auto font = getAppFont(1, 28.0f);
    g.setFont(font);
    const auto text = juce::translate("Settings");
    // Rounded up, because a box even a fraction too narrow would make drawText shorten the title
    // with an ellipsis.
    const int width = int(std::ceil(font.getStringWidthFloat(text)));
    g.drawText(text, titleX, titleY, width, int(font.getHeight()), juce::Justification::left, true);
}

void AppSettings::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = std::min(h, headerHeight);
    // From here on r is the height still free below y, so y + r stays equal to h. Each step takes
    // the smaller of its wish and r, which keeps heights from going negative on a short page.
    int r = h - top;
    const int g0 = std::min(r, 20);
    r -= g0;
    int y = top + g0;

    const int labelWidth = std::min(w, titleWidth);
    int rest = w - labelWidth;
    const int c = std::min(rest, 13);
    const int x0 = labelWidth + c;
    rest -= c;
    // Holds back up to 192 at the right, where the folder row puts its two buttons. A rest of 600
    // gives controls 408 wide; 192 or less gives 0.
    const int controlWidth = rest - std::min(rest, 192);

    // Equals x0 while a whole button fits. In a narrower slot the button keeps its size and is
    // centred on the slot, overhanging both sides.
    const int squareX = x0 - (squareButton - std::min(rest, squareButton)) / 2;
    // The order has to match the case numbers below, which place the control belonging to each
    // title.
    juce::Label* titles[] = { &firmwareTitle, &resetTitle, &outputTitle, &folderTitle, &versionTitle, &switchTitle };
    int lowerEdge = y, leftBelow = r;
    for (int k = 0; k < 6; ++k)
    {
        const int rh = std::min(r, rowHeight);
        titles[k]->setBounds(0, y, labelWidth, rh);
        // A row cut short by the page's end keeps its controls at full size, centred on what is
        // left of it.
        const int squareY = y + (rh - squareButton) / 2;
        const int lineY = y + (rh - lineHeight) / 2;
        switch (k)
        {
            case 0: firmwareButton->setBounds(squareX, squareY, squareButton, squareButton); break;
            case 1: resetButton->setBounds(squareX, squareY, squareButton, squareButton); break;
            case 2: outputList.setBounds(x0, lineY, controlWidth, lineHeight); break;
            case 3:
            {
                // Reads the width that case 2 set earlier in this same pass, so the output row has
                // to come before the folder row.
                const int u = outputList.getWidth();
                const int v = std::min(rest, u);
                folderText.setBounds(x0 + (v - u) / 2, lineY, u, lineHeight);
                // The space after the field is shared out in turn: gap, folder button, gap, Clear
                // button. With rest 600 and a field of 408, the folder button starts at x0 + 421,
                // provided it fits in the 179 left.
                const int a = std::min(rest - v, 13);
                const int big = std::min(rest - v - a, squareButton);
                folderButton.setBounds(x0 + v + a - (squareButton - big) / 2, squareY, squareButton, squareButton);
                const int b = std::min(rest - v - a - big, 13);
                const int last = std::min(rest - v - a - big - b, squareButton);
                clearButton->setBounds(x0 + v + a + big + b - (squareButton - last) / 2, squareY, squareButton,
                                       squareButton);
                break;
            }
            case 4: versionText.setBounds(x0, lineY, controlWidth, lineHeight); break;
            default: optionalUpdatesSwitch->setBounds(x0, lineY, controlWidth, lineHeight); break;
        }
        lowerEdge = y + rh;
        r -= rh;
        // Taken before the gap is subtracted, so that after the last row the panel's lower margin
        // is measured from the row itself and not from below an unused gap.
        leftBelow = r;
        const int gap = std::min(r, rowGap);
        r -= gap;
        y += rh + gap;
    }
    // The panel ends up to 20 below the last row, as far as the page lets it.
    panel.setBounds(0, headerHeight, w, lowerEdge + std::min(leftBelow, 20) - headerHeight);
}
