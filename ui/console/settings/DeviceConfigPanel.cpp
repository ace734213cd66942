/*
 * Holds the settings pages of a console and keeps at most one of them visible. A tab click sets
 * selectedTab, OnTabChanged turns that into the tab's first page in selectedPage, and ShowPage
 * then shows that page; the page list writes selectedPage directly. Pages reach the two dialogs
 * through the panel's own signals, and while a dialog is shown the controls behind it are taken
 * out of accessibility through controlsAccessible. The headphones and network pages depend on the
 * console model, so RebuildModelPages makes and drops them as currentDevice changes.
 */
#include "ui/console/settings/DeviceConfigPanel.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "records/FirmwareVersion.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/images/SettingsDrawing.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/processing/master/MasterProcessors.h"

#include <array>

namespace {

// One row a tab: its first page, icon sizes (picture, drawn) and texts.
struct TabRow
{
    // Has to be a page that ConfigTypeSelectPanel lists under the same tab, or picking the tab
    // would mark no row there.
    ConfigButtonType firstPage;
    int iconWidth, iconHeight;
    // The picture is scaled into this box when painted: the System icon is made at 29 by 30 and
    // drawn within 29 by 29.
    int drawnWidth, drawnHeight;
    const char* text;
    // Read out by accessibility in place of the label, which is hidden from it.
    const char* description;
};

// Indexed by the ConfigTabs value, so the rows must stay in the order output, display, system.
constexpr std::array<TabRow, 3> tabRows { {
    { ConfigPages::headphones, 38, 23, 38, 23, "Output", "Outputs" },
    { ConfigPages::brightness, 36, 25, 36, 24, "Display", "Display" },
    { ConfigPages::midi, 29, 30, 29, 29, "System", "System" },
} };

// Null for a value outside 0 to 2; a tab button then stays without icon and text, and firstPageOf
// returns -1.
const TabRow* tabRowOf(ConfigTabType tab)
{
    return tab >= 0 && tab < int(tabRows.size()) ? &tabRows[size_t(tab)] : nullptr;
}

} // namespace

DeviceConfigPanel::ConfigPageTab::ConfigPageTab(ConfigTabType type, Property_Base<ConfigTabType>& tab)
    : juce::Button({}), selectedTab(tab), tabType(type)
{
    setOpaque(false);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
    label.setOpaque(false);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setJustificationType(juce::Justification::centred);
    // Lets clicks on the text fall through to the button.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    addAndMakeVisible(label);
    if (const auto* row = tabRowOf(type))
    {
        icon = makeSettingsIcon(float(row->iconWidth), float(row->iconHeight), int(type));
        iconBounds = { row->drawnWidth, row->drawnHeight };
        label.setText(TRANS(row->text), juce::dontSendNotification);
        setDescription(TRANS(row->description));
    }
    tabLink = selectedTab.changed.connect([this](ConfigTabType t) { OnTabChanged(t); });
    // Also sets the two gradient colours for the first time, before any painting.
    OnTabChanged(selectedTab.get());
}

DeviceConfigPanel::ConfigPageTab::~ConfigPageTab() = default;

// Writes the property and nothing else; the three tabs restyle themselves when it reports the
// change.
void DeviceConfigPanel::ConfigPageTab::clicked()
{
    selectedTab.set(tabType);
}

// The background colours are kept for paintButton, while the icon's opacity is worked out there
// from selectedTab.
void DeviceConfigPanel::ConfigPageTab::OnTabChanged(ConfigTabType tab)
{
    const bool selected = tab == tabType;
    label.setAlpha(selected ? 1.0f : 0.5f);
    upperColour = GetUIColour(selected ? 171 : 173);
    lowerColour = GetUIColour(selected ? 172 : 174);
    repaint();
}

// The label takes the bottom 40 pixels and the icon sits 10 below the centre of the rest. In a tab
// 83 high the Output icon, 23 high, gets y = 21 - 11 + 10 = 20 and so ends at 43, just where the
// label starts.
void DeviceConfigPanel::ConfigPageTab::resized()
{
    const int labelHeight = juce::jmin(getHeight(), 40);
    label.setBounds(0, getHeight() - labelHeight, getWidth(), labelHeight);
    iconBounds.setPosition(getWidth() / 2 - iconBounds.getWidth() / 2,
                           (getHeight() - labelHeight) / 2 - iconBounds.getHeight() / 2 + 10);
}

void DeviceConfigPanel::ConfigPageTab::paintButton(juce::Graphics& g, bool, bool)
{
    g.setGradientFill(juce::ColourGradient::vertical(upperColour, 0.0f, lowerColour, float(getHeight())));
    g.fillAll();
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred,
                         selectedTab.get() == tabType ? 1.0f : 0.5f);
}

// confirmRequest, warningText and openProcessor, handed to pages here, are the panel's own
// signals. Their slots are connected near the end of the body, so a signal sent while a page is
// being built is not handled. The headphones and network pages are left to RebuildModelPages.
DeviceConfigPanel::DeviceConfigPanel(Property_Base<ConfigTabType>& tab, Property_Base<ConfigButtonType>& button,
                                     MxSyncTypes::Brightness& brightness, SyncMultiClient& client,
                                     Mx2NetworkData& network, MxSyncTypes::Output& out,
                                     MxSyncTypes::MasterChannel<false>& masterChannel,
                                     MxSyncTypes::MiscSystem& miscSystem, Property_Base<bool>& interactionEnabled,
                                     Property_Base<UID>& device, HidDevices& hid,
                                     Property_Base<std::pair<UID, bool>>& reselectRequest,
                                     Property_Base<MixType>& mixType, sigslot::signal<bool>& resetTreeRequest,
                                     Property_Base<unsigned char>& licencesRequest)
    : outputTab(std::make_unique<ConfigPageTab>(ConfigTabs::output, tab)),
      displayTab(std::make_unique<ConfigPageTab>(ConfigTabs::display, tab)),
      systemTab(std::make_unique<ConfigPageTab>(ConfigTabs::system, tab)),
      networkData(network),
      output(out),
      controlsAccessible(interactionEnabled),
      selectedTab(tab),
      selectedPage(button),
      hidDevices(hid),
      pageList(std::make_unique<ConfigTypeSelectPanel>(client, button, tab)),
      monitorPage(std::make_unique<MonitorConfig>(out)),
      routingPage(std::make_unique<RoutingConfig>(client, device, hid, mixType)),
      listenPage(std::make_unique<ListenConfig>(out)),
      multitrackPage(std::make_unique<MultitrackConfig>(out, confirmRequest, interactionEnabled, reselectRequest,
                                                        device, warningText, client)),
      masterProcessingPage(std::make_unique<MasterProcessingConfig>(openProcessor, interactionEnabled)),
      brightnessPage(std::make_unique<BrightnessConfig>(brightness)),
      meteringPage(std::make_unique<MeteringConfig>(client)),
      hapticsPage(std::make_unique<HapticsConfig>(client)),
      recButtonPage(std::make_unique<RecButtonConfig>(miscSystem)),
      midiPage(std::make_unique<MidiConfig>(client, device, hid)),
      infoPage(std::make_unique<DeviceInfo>(client, resetTreeRequest, licencesRequest, interactionEnabled)),
      callingPage(std::make_unique<SIPAdvanced>(client)),
      masterProcessorDialog(std::make_unique<MasterProcPopup>(masterChannel)),
      confirmDialog(std::make_unique<MxDialogPopup>(IconSmall, interactionEnabled)),
      currentDevice(device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);
    for (auto* c :
         std::initializer_list<juce::Component*> { outputTab.get(), displayTab.get(), systemTab.get(), pageList.get() })
        addAndMakeVisible(c);
    // Added hidden; ShowPage is what makes one visible. They come after the page list, so they lie
    // above it where the two overlap.
    for (auto* page : std::initializer_list<juce::Component*> {
             monitorPage.get(), routingPage.get(), listenPage.get(), multitrackPage.get(), masterProcessingPage.get(),
             brightnessPage.get(), meteringPage.get(), hapticsPage.get(), recButtonPage.get(), midiPage.get(),
             infoPage.get(), callingPage.get() })
        addChildComponent(page);

    // Connected before the first page is set below, so that change already goes through ShowPage.
    links.push_back(panelShown.changed.connect([this](bool) { ShowPage(selectedPage.get()); }));
    links.push_back(selectedTab.changed.connect([this](ConfigTabType t) { OnTabChanged(t); }));
    links.push_back(selectedPage.changed.connect([this](ConfigButtonType p) { ShowPage(p); }));

    masterProcessorDialog->setName("MasterProcessors");
    addChildComponent(*masterProcessorDialog);

    // The fixed parts of the dialog are filled in once here. Its main text comes later through
    // OnWarningText and the action of its first button through OnConfirmRequest.
    auto& content = confirmDialog->getContent();
    content.icon = warningSign(GetUIColour(118));
    content.resized();
    content.numButtons = 2;
    // Plain fields such as numButtons do not lay anything out when assigned, so the layout is run
    // by hand.
    content.resized();
    content.SetSubText(TRANS("Apply this setting now?"));
    content.button1->label.setText(TRANS("Apply"), juce::dontSendNotification);
    content.button1->setDescription(TRANS("Apply"));
    content.button1->resized();
    content.button2->label.setText(TRANS("Cancel"), juce::dontSendNotification);
    content.button2->setDescription(TRANS("Cancel"));
    content.button2->resized();
    content.button1->colour = GetUIColour(118);
    // Added after the pages and the processor dialog, which puts it on top of them.
    addChildComponent(*confirmDialog);

    // Opening starts on the first page of the selected tab, whatever page the host's value held;
    // an unknown tab leaves that value alone. ShowPage is called as well, so visibility is set
    // even if the value did not change.
    if (const int first = firstPageOf(selectedTab.get()); first >= 0)
        selectedPage.set(ConfigButtonType(first));
    ShowPage(selectedPage.get());

    links.push_back(openProcessor.connect([this](MasterProcType t) { OnOpenProcessor(t); }));
    links.push_back(confirmRequest.connect([this](std::function<void()> a) { OnConfirmRequest(std::move(a)); }));
    links.push_back(confirmDialog->shown.connect([this](bool s) { OnDialogShown(s); }));
    links.push_back(masterProcessorDialog->shown.connect([this](bool s) { OnDialogShown(s); }));
    links.push_back(controlsAccessible.changed.connect([this](bool f) { SetControlsAccessible(f); }));
    links.push_back(currentDevice.changed.connect([this](UID d) { RebuildModelPages(d); }));
    links.push_back(warningText.connect([this](juce::String t) { OnWarningText(std::move(t)); }));

    // Comes last because it needs the pages and dialogs in place: it inserts the model's pages
    // beneath them and shows the selected page again, which matters when that is headphones, still
    // null until now.
    RebuildModelPages(currentDevice.get());
}

DeviceConfigPanel::~DeviceConfigPanel()
{
    // No slot of the panel runs while it goes; an open dialog still gives the
    // host its accessibility back.
    links.clear();
    if (confirmDialog->isVisible())
        confirmDialog->shown(false);
    if (masterProcessorDialog->isVisible())
    {
        // The links are gone, so OnDialogShown does not answer this signal; the flag is therefore
        // set directly on the next line.
        masterProcessorDialog->shown(false);
        controlsAccessible.set(true);
    }
    if (headphonesPage != nullptr)
        headphonesPage->HideDialogs();
}

// Returns an int so that -1 can stand for an unknown tab: display gives 7, brightness, and tab 3
// gives -1. Callers must test for it before converting.
int DeviceConfigPanel::firstPageOf(ConfigTabType tab)
{
    const auto* row = tabRowOf(tab);
    return row != nullptr ? int(row->firstPage) : -1;
}

// Runs on each report of selectedTab, even one that repeats the same tab. A notify on that
// property therefore sends the user back to the first page.
void DeviceConfigPanel::OnTabChanged(ConfigTabType tab)
{
    if (const int first = firstPageOf(tab); first >= 0)
        selectedPage.set(ConfigButtonType(first));
}

// Null means nothing to show: for pages without a component here (recording, date and time,
// language, 8), for headphones and network while no known model is set, and for calling while the
// firmware does not support it.
juce::Component* DeviceConfigPanel::pageFor(ConfigButtonType page) const
{
    switch (int(page))
    {
        case ConfigPages::headphones: return headphonesPage.get();
        case ConfigPages::monitor: return monitorPage.get();
        case ConfigPages::routing: return routingPage.get();
        case ConfigPages::listen: return listenPage.get();
        case ConfigPages::multitrack: return multitrackPage.get();
        case ConfigPages::processing: return masterProcessingPage.get();
        case ConfigPages::brightness: return brightnessPage.get();
        case ConfigPages::metering: return meteringPage.get();
        case ConfigPages::haptics: return hapticsPage.get();
        case ConfigPages::recButton: return recButtonPage.get();
        case ConfigPages::midi: return midiPage.get();
        case ConfigPages::information: return infoPage.get();
        case ConfigPages::network: return networkPage.get();
        case ConfigPages::calling: return callingSupported ? callingPage.get() : nullptr;
        default: return nullptr;
    }
}

// Can be called repeatedly with the same page, as the constructor and RebuildModelPages do when
// something other than the page has changed.
void DeviceConfigPanel::ShowPage(ConfigButtonType page)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The colour popup may stay open only while the headphones page is selected and the panel is
    // shown.
    if (headphonesPage != nullptr && !(page == ConfigPages::headphones && panelShown.get()))
        headphonesPage->closeColourPopup();
    auto* shownPage = pageFor(page);
    // Hides each page that is not the chosen one, so a new page must be added here too or it would
    // stay visible over the next. With a null shownPage they are all hidden.
    for (auto* p : std::initializer_list<juce::Component*> {
             headphonesPage.get(), monitorPage.get(), routingPage.get(), listenPage.get(), multitrackPage.get(),
             masterProcessingPage.get(), brightnessPage.get(), meteringPage.get(), hapticsPage.get(),
             recButtonPage.get(), midiPage.get(), infoPage.get(), networkPage.get(), callingPage.get() })
        if (p != nullptr)
            p->setVisible(p == shownPage);
    // Must follow the loop, because it reads the visibility just set. isVisible tells the page's
    // own flag and not whether the panel shows, hence the second condition.
    routingPage->pageActive.set(routingPage->isVisible() && panelShown.get());
}

// Sizes the dialog at each opening, since resized() lays out just the confirm dialog. The
// processor is selected before the dialog is shown, so it opens on the right one.
void DeviceConfigPanel::OnOpenProcessor(MasterProcType type)
{
    masterProcessorDialog->setBounds(getLocalBounds());
    masterProcessorDialog->selected.set(type);
    masterProcessorDialog->shown(true);
}

// The action has to be in place before the dialog appears, because its Apply button is the one
// that gets it.
void DeviceConfigPanel::OnConfirmRequest(std::function<void()> action)
{
    confirmDialog->getContent().SetButton1Function(std::move(action));
    confirmDialog->shown(true);
}

// Replaces the text without opening the dialog, which is left to OnConfirmRequest. The field is
// set directly, so the dialog is told of the change and laid out by hand.
void DeviceConfigPanel::OnWarningText(juce::String text)
{
    confirmDialog->getContent().text = std::move(text);
    confirmDialog->textChanged();
    confirmDialog->getContent().resized();
}

// Serves both dialogs. Setting the property also reaches SetControlsAccessible through its link,
// and the pages that were given the same property.
void DeviceConfigPanel::OnDialogShown(bool isShown)
{
    controlsAccessible.set(!isShown);
}

// The multitrack, processing, information and headphones pages receive the flag itself when built.
// The calling page does not, so it is switched here with the tabs and the list.
void DeviceConfigPanel::SetControlsAccessible(bool flag)
{
    for (auto* c : std::initializer_list<juce::Component*> { outputTab.get(), displayTab.get(), systemTab.get(),
                                                             pageList.get(), callingPage.get() })
        c->setAccessible(flag);
}

// Works in three steps: find the model of the device, swap the model's pages if it changed, then
// take the firmware version and place new pages. A device that is not found, or whose product is
// neither known model, counts as none and loses both pages.
void DeviceConfigPanel::RebuildModelPages(UID device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto info = hidDevices.GetDeviceInfo(device.unit());
    PageModel next = PageModel::none;
    if (info.has_value())
    {
        const auto m = consoleModelOf(info->productId);
        next = m == ConsoleModel::flagship  ? PageModel::flagship
               : m == ConsoleModel::compact ? PageModel::compact
                                            : PageModel::none;
    }

    // Pages are rebuilt only when the model changes; another console of the
    // same model (or the same one again) keeps them, open dialogs included.
    if (next != model)
    {
        model = next;
        if (headphonesPage != nullptr)
        {
            // Its dialog's hide gives the controls back to accessibility.
            headphonesPage->HideDialogs();
            removeChildComponent(headphonesPage.get());
            headphonesPage.reset();
        }
        if (networkPage != nullptr)
        {
            removeChildComponent(networkPage.get());
            networkPage.reset();
        }
        const auto foot = [](const char* name) {
            // The joined sentence is what gets translated, so each model's full sentence needs its
            // own entry in a translation.
            return TRANS(juce::String("Network can be configured from your ") + name);
        };
        if (model == PageModel::flagship)
        {
            headphonesPage = std::make_unique<HeadphonesConfigMXS>(output, controlsAccessible, 4);
            networkPage = std::make_unique<NetworkInfoMXS>(networkData);
            networkPage->footLabel.setText(foot("Mixara Studio"), juce::dontSendNotification);
        }
        else if (model == PageModel::compact)
        {
            headphonesPage = std::make_unique<HeadphonesConfigCompact>(output, controlsAccessible, 2);
            networkPage = std::make_unique<NetworkInfoCompact>(networkData);
            networkPage->footLabel.setText(foot("Mixara Compact"), juce::dontSendNotification);
        }
    }

    // Without device information there is no version to read and no new page to place; ShowPage
    // still has to run, as the selected page may just have been removed.
    if (!info.has_value())
    {
        ShowPage(selectedPage.get());
        return;
    }
    // Uses the same 1.6.0 limit as callingListedFor, which reads the version from the sync tree
    // instead. Change both together, or the list could offer an entry whose page is not shown. Set
    // before ShowPage, since pageFor reads it.
    callingSupported = FirmwareVersion::fromBytes(info->versionMajor, info->versionMinor, info->versionPatch)
                       >= FirmwareVersion { 1, 6, 0 };
    // Below the dialogs, which must cover every page.
    if (headphonesPage != nullptr && headphonesPage->getParentComponent() != this)
        addChildComponent(*headphonesPage, getIndexOfChildComponent(monitorPage.get()));
    // Inserting at another page's index puts the new page directly beneath that one, and so under
    // the dialogs. The parent test skips a page that was kept because the model is the same.
    if (networkPage != nullptr && networkPage->getParentComponent() != this)
        addChildComponent(*networkPage, getIndexOfChildComponent(callingPage.get()));
    ShowPage(selectedPage.get());
    // A newly built page has no bounds yet, and the panel's own size has not changed, so the
    // layout is run by hand.
    resized();
}

// The last tab takes what the division leaves: at a width of 1000 the tabs are 333, 333 and 334
// wide. At 1000 by 600 the pages start at x = 249, y = 83 and measure 751 by 517.
void DeviceConfigPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    confirmDialog->setBounds(0, 0, w, h);
    const int tabHeight = juce::jmin(h, 83);
    const int third = w / 3;
    const int outputWidth = juce::jmin(w, third);
    const int displayWidth = juce::jmin(w - outputWidth, third);
    outputTab->setBounds(0, 0, outputWidth, tabHeight);
    displayTab->setBounds(outputWidth, 0, displayWidth, tabHeight);
    systemTab->setBounds(outputWidth + displayWidth, 0, w - outputWidth - displayWidth, tabHeight);
    const int listWidth = juce::jmin(w, 249);
    const int areaHeight = h - tabHeight;
    pageList->setBounds(0, tabHeight, listWidth, areaHeight);
    // Starts 27 pixels further left than the other pages, over the list, and ends 9 short of the
    // right edge: at a width of 1000 it runs from 222 to 991.
    routingPage->setBounds(listWidth - 27, tabHeight, w - listWidth + 18, juce::jmax(areaHeight, 0));
    for (auto* p : std::initializer_list<juce::Component*> {
             headphonesPage.get(), monitorPage.get(), listenPage.get(), multitrackPage.get(),
             masterProcessingPage.get(), brightnessPage.get(), meteringPage.get(), hapticsPage.get(),
             recButtonPage.get(), midiPage.get(), infoPage.get(), networkPage.get(), callingPage.get() })
        if (p != nullptr)
            p->setBounds(listWidth, tabHeight, w - listWidth, areaHeight);
}

// Fills the whole area, as setOpaque(true) in the constructor promises JUCE; otherwise old pixels
// could show through.
void DeviceConfigPanel::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(132), 0.0f, GetUIColour(0), float(getHeight())));
    g.fillAll();
}
