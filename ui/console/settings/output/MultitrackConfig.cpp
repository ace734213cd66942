/*
 * Switches between three panels through one observable value, destination. A tab click sets it,
 * its changed signal runs ShowDestination, and that recolours the tabs and makes the matching
 * panel visible. The firmware version, followed as a synced property, decides whether the third
 * tab is offered and can move destination back to recording. The tab row has a different geometry
 * for two and three tabs, so a version change also runs the layout again.
 */
#include "ui/console/settings/output/MultitrackConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/settings/output/RecorderPanel.h"
#include "ui/console/settings/output/USBPanelBase.h"
#include "update/manifest/VersionTriple.h"

#include <string>

namespace {

// Per kind: the tab's title and the word its selection is announced with.
struct Destination
{
    const char* title;
    const char* announced;
};

// Indexed by MultiModeType, so the rows must keep the enum's order. The announced words end in a
// blank because SetSelected appends "selected" directly, giving for example "USB Output selected".
constexpr Destination destinations[] = {
    { "Recording", "Recording " },
    { "USB 1 Output", "USB Output " },
    { "USB 1 Input", "USB Input " },
};

// Gives null for a kind outside the table, and callers must test for it: 2 yields the last row, 3
// and -1 yield null.
const Destination* destinationOf(int kind)
{
    return kind >= 0 && kind < int(std::size(destinations)) ? &destinations[kind] : nullptr;
}

// Firmware before 1.4.0 has no expanded USB 1 inputs; a console that names
// no version yet is taken to have them.
bool offersUsbInput(const juce::String& version)
{
    if (version.isEmpty())
        return true;
    return parseVersionTriple(version.toStdString()) >= VersionTriple { 1, 4, 0 };
}

} // namespace

// Leaves the two face colours unset. SetSelected has to run before the first paint to give the tab
// its face, which the page's constructor ensures through ShowDestination.
MultitrackConfig::DestinationButton::DestinationButton(int k) : juce::Button({}), kind(k)
{
    title.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    title.setOpaque(false);
    title.setEditable(false);
    // The label covers the whole button, so without this it would take the clicks meant for the
    // button below it.
    title.setInterceptsMouseClicks(false, false);
    title.setAccessible(false);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    setOpaque(false);
    if (const auto* d = destinationOf(kind))
        title.setText(d->title, juce::dontSendNotification);
    setDescription(title.getText());
}

void MultitrackConfig::DestinationButton::resized()
{
    title.setBounds(getLocalBounds());
}

void MultitrackConfig::DestinationButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setGradientFill(juce::ColourGradient::vertical(upperColour, 0.0f, lowerColour, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.5f);
}

void MultitrackConfig::DestinationButton::SetSelected(bool selected)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (selected)
    {
        title.setColour(juce::Label::textColourId, GetUIColour(65));
        upperColour = GetUIColour(113);
        lowerColour = consoleBrightenedBy(GetUIColour(113), 0.4);
        const auto* d = destinationOf(kind);
        // The tab keeps no record of its earlier state, so any call with true while it is showing
        // is announced, a repeated one included.
        if (d != nullptr && isShowing())
            widgetAnnouncer().announce(std::string(d->announced) + "selected",
                                       AccessibilityAnnouncer::Priority::medium);
    }
    else
    {
        title.setColour(juce::Label::textColourId, GetUIColour(64));
        upperColour = consoleDarkenedBy(GetUIColour(119), 0.3);
        lowerColour = consoleDarkenedBy(GetUIColour(119), 0.8);
    }
    repaint();
}

// Tabs and panels exist before the body runs, which matters because OnChanged calls resized, and
// that places them all. The changed signal is connected after this first version check, and the
// closing ShowDestination call sets the initial colours and visibility by hand.
MultitrackConfig::MultitrackConfig(MxSyncTypes::Output& output,
                                   sigslot::signal_st<std::function<void()>>& confirmRequest,
                                   Property_Base<bool>& controlsAccessible,
                                   Property_Base<std::pair<BaseSessionInfo::UID, bool>>& reconnectMarker,
                                   Property_Base<BaseSessionInfo::UID>& currentDevice,
                                   sigslot::signal_st<juce::String>& warningText, SyncMultiClient& client)
    : recordingTab(std::make_unique<DestinationButton>(recording)),
      usbOutputTab(std::make_unique<DestinationButton>(usbOutput)),
      usbInputTab(std::make_unique<DestinationButton>(usbInput)),
      recorderPanel(std::make_unique<RecorderPanel>(output)),
      usbOutPanel(std::make_unique<USBOutPanel>(output, confirmRequest, reconnectMarker, currentDevice, warningText)),
      usbInPanel(
          std::make_unique<USBInPanel>(output, confirmRequest, reconnectMarker, currentDevice, warningText, client)),
      firmwareVersion(client, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemFirmwareVersion,
                      juce::String())
{
    setOpaque(false);
    recordingTab->onClick = [this] { destination.set(recording); };
    usbOutputTab->onClick = [this] { destination.set(usbOutput); };
    usbInputTab->onClick = [this] { destination.set(usbInput); };
    addAndMakeVisible(*recordingTab);
    addAndMakeVisible(*usbOutputTab);
    addChildComponent(*usbInputTab);
    firmwareVersion.RemoveListener(this);
    firmwareVersion.AddListener(this);
    // Settles whether the hidden third tab is offered. destination still holds recording here, so
    // the fallback in OnChanged cannot trigger yet.
    OnChanged(firmwareVersion);
    addChildComponent(*recorderPanel);
    addChildComponent(*usbOutPanel);
    addChildComponent(*usbInPanel);
    // Both connections are the last members declared and so the first destroyed. They are cut
    // before the tabs and panels their handlers reach through this.
    destinationLink = destination.changed.connect([this](MultiModeType d) { ShowDestination(d); });
    accessibleLink = controlsAccessible.changed.connect([this](bool on) { setAccessible(on); });
    setAccessible(controlsAccessible.get());
    ShowDestination(destination.get());
}

MultitrackConfig::~MultitrackConfig()
{
    firmwareVersion.RemoveListener(this);
}

// At most one panel is visible afterwards; a value outside the enum would deselect all tabs and
// hide all panels. To change the page, set destination instead of calling this, or the stored
// value and the view drift apart.
void MultitrackConfig::ShowDestination(MultiModeType d)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    recordingTab->SetSelected(d == recording);
    usbOutputTab->SetSelected(d == usbOutput);
    usbInputTab->SetSelected(d == usbInput);
    recorderPanel->setVisible(d == recording);
    usbOutPanel->setVisible(d == usbOutput);
    usbInPanel->setVisible(d == usbInput);
}

void MultitrackConfig::OnChanged(SyncPropertyBase<juce::String>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &firmwareVersion)
        return;
    // Reads the member's current value, so the same path serves the constructor and later changes.
    const bool offered = offersUsbInput(firmwareVersion.Get());
    usbInputTab->setVisible(offered);
    // The input panel's choices do not exist on this firmware: leave it.
    if (!offered && destination.get() == usbInput)
        destination.set(recording);
    // Showing or hiding the tab does not change the page's own size, so the layout has to be
    // requested explicitly. It also gives the input panel its bounds when the tab appears.
    resized();
}

void MultitrackConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 31);
    const int row = juce::jmax(0, juce::jmin(h - top, 50));
    // The row never reaches past the page, so a narrow page shrinks the last tabs.
    const int q = juce::jmax(0, (w - 570) / 2);
    // With w = 700, q is 65 and the row is 570 wide. Two tabs fill it exactly (278 + 14 + 278),
    // three use 568 (3 x 180 + 2 x 14). At w = 500 the third tab is cut to 112, because
    // removeFromLeft takes no more than remains.
    juce::Rectangle<int> tabs(q, top, juce::jmax(0, w - 2 * q), row);
    const juce::Rectangle<int> content(0, top + row, w, juce::jmax(0, h - top - row));
    const bool three = usbInputTab->isVisible();
    const int tabW = three ? 180 : 278;
    recordingTab->setBounds(tabs.removeFromLeft(tabW));
    tabs.removeFromLeft(14);
    usbOutputTab->setBounds(tabs.removeFromLeft(tabW));
    recorderPanel->setBounds(content);
    usbOutPanel->setBounds(content);
    if (three)
    {
        // Without the third tab the input panel keeps its old bounds, which does not matter while
        // it is hidden.
        tabs.removeFromLeft(14);
        usbInputTab->setBounds(tabs.removeFromLeft(tabW));
        usbInPanel->setBounds(content);
    }
}

void MultitrackConfig::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The box is 610 wide against the tab row's 570, so it reaches 20 pixels past the tabs on both
    // sides. It spans y 10 to 105 and therefore runs 24 pixels into the content area that starts
    // at 81, showing through where the panel there draws nothing.
    const int q = juce::jmax(0, (w - 610) / 2);
    const int boxTop = juce::jmin(h, 10);
    const auto box =
        juce::Rectangle<int>(q, boxTop, juce::jmax(0, w - 2 * q), juce::jmax(0, juce::jmin(h - boxTop, 95))).toFloat();
    g.setColour(GetUIColour(121));
    g.fillRoundedRectangle(box, 8.0f);
    // The outer fill stays visible as a 2-pixel rim. A page too small for an inner face stops
    // here, before a gradient is built over no height.
    const auto inner = box.reduced(2.0f);
    if (inner.isEmpty())
        return;
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(112), inner.getY(),
                                                     consoleDarkenedBy(GetUIColour(112), 0.4), inner.getBottom()));
    g.fillRoundedRectangle(inner, 8.0f);
}
