/*
 * Shows a channel's setup and processing pages, with the selected channel as the one switch for
 * opening and closing. Closing controls set that channel to -1, and the popup's listener turns the
 * change into a hide. Inside, TidelConfigComp owns the flags for the confirmation, the processor
 * selection and advanced mode, which its pages share by reference. A change of the first two runs
 * Update(), which chooses the visible children; a change of the third is copied into the channel's
 * processing bundle.
 */
#include "app/popups/TidelConfigPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

namespace {

constexpr float tidelFaceCorner = 8.0f, tidelPanelCorner = 4.6f;
constexpr int tidelLeftInset = 40, tidelRightInset = 37, tidelOverlayBottomGap = 24, tidelHeader = 80,
              tidelColumnWidth = 344;

// The warning triangle in a square box.
juce::Path warningIcon(juce::Rectangle<float> box)
{
    juce::Path p;
    p.addTriangle(box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
    return p;
}

void styleButton(juce::TextButton& b, juce::Colour face)
{
    b.setColour(juce::TextButton::buttonColourId, face);
    b.setColour(juce::TextButton::textColourOffId, GetUIColour(64));
    b.setColour(juce::TextButton::textColourOnId, GetUIColour(64));
    b.setDescription(b.getButtonText());
}

} // namespace

LeaveAdvancedTdOverlay::LeaveAdvancedTdOverlay(sigslot::signal<>& reset, Property_Base<bool>& confirmationShown,
                                               Property_Base<bool>& advanced)
{
    styleButton(cancelButton, GetUIColour(133));
    styleButton(clearButton, GetUIColour(118));
    cancelButton.onClick = [&confirmationShown] { confirmationShown.set(false); };
    // The reset goes out while advanced mode is still on. Clearing the flag last then reaches
    // OnAdvancedChanged(), which writes it to the selected channel's bundle.
    clearButton.onClick = [&reset, &confirmationShown, &advanced] {
        reset();
        confirmationShown.set(false);
        advanced.set(false);
    };
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(clearButton);
}

void LeaveAdvancedTdOverlay::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), tidelFaceCorner);
    // At the full band height of 150 the icon is 67.5 wide and centred 75 below the top; a lower
    // overlay shrinks it in proportion.
    const float band = float(bandHeight()), side = band * 0.45f;
    g.setColour(GetUIColour(118));
    g.fillPath(warningIcon(juce::Rectangle<float>(side, side).withCentre({ getWidth() / 2.0f, band / 2.0f })));
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 18.0f));
    // The text fills the space between the band and the buttons, so it depends on the position
    // resized() gave cancelButton.
    g.drawText(juce::translate("Disabling Advanced will reset all parameters."),
               juce::Rectangle<int>(0, bandHeight(), getWidth(), cancelButton.getY() - bandHeight()),
               juce::Justification::centred, true);
}

void LeaveAdvancedTdOverlay::resized()
{
    const int h = std::min(buttonHeight, getHeight());
    // In an overlay 923 by 596 the group is 430 wide, so Cancel starts at x 246, Clear at 467, and
    // both at y 507.
    const int group = 2 * buttonWidth + buttonGap;
    const int x = (getWidth() - group) / 2, y = getHeight() - bottomMargin - h;
    cancelButton.setBounds(x, y, buttonWidth, h);
    clearButton.setBounds(x + buttonWidth + buttonGap, y, buttonWidth, h);
}

TidelConfigComp::TidelConfigComp(SyncMultiClient& client, Property_Base<int>& channel, OrvanePropertyEngine& engine,
                                 MxSyncTypes::Radio& radio, MxSyncTypes::FxPresets& presets,
                                 Property_Base<UID>& currentDevice)
    : selectedChannel(channel), bundleA(engine.channelProcessing), bundleB(engine.usb2HostedProcessing)
{
    setOpaque(false);
    closeButton.setDescription("Close Channel Configuration");
    backButton.setDescription("Back to Channel Configuration");
    // The USB 2 tile's offset readout and pad switch follow the engine's flags for them.
    sourceSetup = std::make_unique<SourceSetupTd>(client, selectedChannel, bundleA, bundleB, engine.hostedOffset,
                                                  colourSignal, radio, engine.usb2HostedProductId, engine.padAvailable,
                                                  engine.session.clock());
    processingTab = std::make_unique<SourceProcessingTd>(
        client, bundleA, bundleB, presets, resetSignal, currentDevice, selectedChannel, confirmationShown, advanced,
        engine.usb2HostedProductId, processorSelection, engine.session.clock());
    confirmation = std::make_unique<LeaveAdvancedTdOverlay>(resetSignal, confirmationShown, advanced);
    processorPage = std::make_unique<ZarnexProcessingTd>(client, selectedChannel, processorSelection, bundleA, bundleB,
                                                         engine.usb2HostedFlagA, engine.gui);
    // All are added hidden, and the Update() call at the end of the constructor shows the right
    // ones.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &closeButton, &backButton, sourceSetup.get(), processingTab.get(),
                                                   confirmation.get(), processorPage.get() })
        addChildComponent(c);

    // Does not hide anything itself: TidelConfigPopup hears the change of channel and closes.
    closeButton.onClick = [this] { selectedChannel.set(-1); };
    backButton.onClick = [this] {
        if (processorSelection.get() != ChannelProcessorType::None)
            processorSelection.set(ChannelProcessorType::None);
    };
    connections.emplace_back(confirmationShown.changed.connect([this](bool) { Update(); }));
    connections.emplace_back(processorSelection.changed.connect([this](ChannelProcessorType) { Update(); }));
    connections.emplace_back(advanced.changed.connect([this](bool on) { OnAdvancedChanged(on); }));
    // The listener hears later changes only, so the starting value is written to the bundle by
    // hand.
    OnAdvancedChanged(advanced.get());
    Update();
}

// Members are destroyed in reverse order, so the connections go first and no flag change can call
// Update() on pages already gone.
TidelConfigComp::~TidelConfigComp() = default;

void TidelConfigComp::OnAdvancedChanged(bool on)
{
    const int channel = selectedChannel.get();
    if (channel >= 0 && channel <= 3)
        bundleA.channel.dsp.advanced.set(on);
    else if (channel == 6)
        bundleB.channel.dsp.advanced.set(on);
}

void TidelConfigComp::Update()
{
    // The confirmation wins over everything else: with a processor selected as well, the overlay
    // shows alone, and the processor page returns once it is cancelled.
    const bool confirming = confirmationShown.get();
    const bool processor = processorSelection.get() != ChannelProcessorType::None;
    confirmation->setVisible(confirming);
    closeButton.setVisible(!confirming && !processor);
    sourceSetup->setVisible(!confirming && !processor);
    processingTab->setVisible(!confirming && !processor);
    backButton.setVisible(!confirming && processor);
    processorPage->setVisible(!confirming && processor);
    // paint() draws the two panels according to the processor selection, so the background has to
    // follow the change too.
    repaint();
}

void TidelConfigComp::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = w / 100, header = std::min(h, tidelHeader);
    const int top = (header - buttonHeight) / 2;
    closeButton.setBounds(w - m - buttonWidth, top, buttonWidth, buttonHeight);
    backButton.setBounds(m, top, buttonWidth, buttonHeight);
    const int left = std::min(w, tidelLeftInset);
    // At 1000 by 700 the overlay area is x 40, y 80, 923 by 596. The setup column then spans x 40
    // to 384 and the tab column 619 to 963. The clamps to zero keep a very small window from
    // giving negative sizes.
    overlayArea = { left, header, std::max(0, w - left - tidelRightInset),
                    std::max(0, h - header - tidelOverlayBottomGap) };
    const int column = std::min(overlayArea.getWidth(), tidelColumnWidth);
    setupArea = overlayArea.withWidth(column);
    tabArea = overlayArea.withTrimmedLeft(overlayArea.getWidth() - column);
    confirmation->setBounds(overlayArea);
    sourceSetup->setBounds(setupArea);
    processingTab->setBounds(tabArea);
    processorPage->setBounds(ZarnexProcessingUI::placedIn(getLocalBounds()));
}

void TidelConfigComp::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(137), 0.0f, GetUIColour(138), bounds.getBottom()));
    g.fillRoundedRectangle(bounds, tidelFaceCorner);
    if (processorSelection.get() == ChannelProcessorType::None)
    {
        g.setColour(GetUIColour(91));
        g.fillRoundedRectangle(setupArea.toFloat(), tidelPanelCorner);
        g.fillRoundedRectangle(tabArea.toFloat(), tidelPanelCorner);
    }
}

bool TidelConfigPopup::isConfiguredChannel(int channel)
{
    // The cast spares a test for negatives: -1 becomes the largest unsigned value and fails both
    // comparisons. Channel 3 is refused here, although OnAdvancedChanged() has a bundle for it.
    const auto n = unsigned(channel);
    return n <= 2 || n == 6;
}

TidelConfigPopup::TidelConfigPopup(SyncMultiClient& client, Property_Base<int>& selectedChannel,
                                   OrvanePropertyEngine& propertyEngine, MxSyncTypes::Radio& radio,
                                   MxSyncTypes::FxPresets& presets, Property_Base<BaseSessionInfo::UID>& currentDevice,
                                   Property_Base<bool>& interactionEnabled)
    : RequestedPopup("Tidel Channel Configuration", &interactionEnabled, PopupLooks::channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Runs at the first show, so the captured objects must live at least as long as the popup can
    // be shown.
    content.madeBy(
        [&client, &selectedChannel, &propertyEngine, &radio, &presets, &currentDevice] {
            return std::make_unique<TidelConfigComp>(client, selectedChannel, propertyEngine, radio, presets,
                                                     currentDevice);
        },
        [this](TidelConfigComp& c) { setContent(&c); });
    // Goes through the channel, not the show signal; hiding directly would leave a channel
    // selected with its popup closed.
    onEscape = [&selectedChannel] { selectedChannel.set(-1); };
    // Moving from channel 0 to 1 sends show(true) again, while moving to 4 or -1 hides the popup.
    connections.emplace_back(selectedChannel.changed.connect([this](int n) { show(isConfiguredChannel(n)); }));
    // The hosted device no longer supported: no channel stays open.
    connections.emplace_back(propertyEngine.usb2HostedSupported.changed.connect([&selectedChannel](bool supported) {
        if (!supported)
            selectedChannel.set(-1);
    }));
}

TidelConfigPopup::~TidelConfigPopup()
{
    // Detached here because content, a member, is destroyed before the base class that displays
    // it.
    setContent(nullptr);
}
