/*
 * Switches one tile between two looks according to the product id on the port: an unknown id shows
 * the wrapped digital tile, a listed one shows a painted panel with picture and name. The id
 * arrives through a signal, is looked up in the table and ends in UpdateVisibility, which applies
 * the stored state and flags to the child components. Gain follows a similar path, with the hosted
 * flag choosing which of two models is shown. The constructor connects the signals and then
 * applies the current values by hand, and the destructor cuts the connections first.
 */
#include "ui/console/channels/SourceBlockUSB2.h"

#include "common/Chain.h"
#include "engine/KnownUsbDevices.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <algorithm>
#include <array>

namespace {

struct Hosted
{
    // OnHostedDeviceChanged compares this with an id already masked to 16 bits, so a value above
    // 65535 would not match there.
    int productId;
    const char* name;
};

// The devices the console hosts on its second port; pictures from the
// product table.
constexpr std::array<Hosted, 15> hostedDevices { {
    { 21, "Quillon Mini" },
    { 26, "Sable Egret" },
    { 28, "Sable 2" },
    { 42, "Airlet II" },
    { 51, "Orca Alpha" },
    { 53, "Quillon+" },
    { 62, "Orca Beta" },
    { 70, "Minnow" },
    { 74, "Bramble USB" },
    { 84, "Linnet 5th Gen" },
    { 88, "Vesper" },
    { 97, "Airlet" },
    { 106, "Pipit" },
    { 112, "KELMLink II" },
    { 125, "Pipit CAMERA" },
} };

// The inner tile is built for this source, and the setup page shows the USB 2 tile for the same
// number through setupUsb2Source, so the two constants must stay equal.
constexpr int usb2Source = 9;
constexpr int panelWidth = 128;

} // namespace

// The empty result doubles as the test for an unknown device in OnHostedDeviceChanged, so a table
// row needs a name that is not empty.
juce::String SourceBlockUSB2::hostedName(int productId)
{
    for (const auto& h : hostedDevices)
        if (h.productId == productId)
            return h.name;
    return {};
}

SourceBlockUSB2::SourceBlockUSB2(SyncMultiClient& c, ProcessingProperties& source, ProcessingProperties& hosted,
                                 Property_Base<bool>& usb2, Property_Base<bool>& gain, Property_Base<bool>& offset,
                                 Property_Base<juce::Colour>& colour, MxSyncTypes::Radio& r,
                                 Property_Base<int>& hostedProduct, sigslot::signal_st<juce::Colour>& colourSignal,
                                 Mx2NetworkData& network, const juce::String& name, ConsoleNavigation navigation,
                                 Property_Base<bool>& pad)
    : SourceBlockMxBase(c, source, hosted, usb2, gain, offset, colour, r),
      inner(std::make_unique<SourceBlockDigital>(c, source, hosted, usb2, gain, offset, colour, r,
                                                 InputSourceType { usb2Source }, network, name, navigation)),
      padAvailable(pad),
      padSwitch(std::make_unique<MicConfigToggle>(colourSignal, "Pad"))
{
    addChildComponent(*inner);
    // The second argument includes nested children, so a touch on a control within the inner tile
    // reaches this tile's mouse handlers too.
    inner->addMouseListener(this, true);
    nameLabel.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    nameLabel.setEditable(false, false, false);
    nameLabel.setOpaque(false);
    addChildComponent(nameLabel);
    padSwitch->toggle->setDescription("Pad");
    chain(hostedModel.pad, padSwitch->state, &links);
    addChildComponent(*padSwitch);
    links.emplace_back(colourSignal.connect([this](juce::Colour col) { SetPanelColour(col); }));
    links.emplace_back(hostedProduct.changed.connect([this](int id) { OnHostedDeviceChanged(id); }));
    // The connection above reports later changes, so the id already present is applied here. It
    // has to follow the creation of padSwitch and gainSetup, because UpdateVisibility dereferences
    // both.
    OnHostedDeviceChanged(hostedProduct.get());
    ConnectGainButtons();
    addAndMakeVisible(*gainSetup);
    links.emplace_back(padAvailable.changed.connect([this](bool) { UpdateVisibility(); }));
    // The hosted flags decide both the readout's offset and whose gain shows.
    links.emplace_back(hostedGain.changed.connect([this](bool) {
        UpdateVisibility();
        RefreshGain();
    }));
    links.emplace_back(hostedOffset.changed.connect([this](bool) { UpdateVisibility(); }));
    links.emplace_back(sourceModel.digitalGain.changed.connect([this](int) { RefreshGain(); }));
    links.emplace_back(hostedModel.digitalGain.changed.connect([this](int) { RefreshGain(); }));
    RefreshGain();
}

SourceBlockUSB2::~SourceBlockUSB2()
{
    // The connected lambdas capture this, so they go before the teardown of anything they use.
    links.clear();
    inner->removeMouseListener(this);
}

// Stores the colour for the next paint. Until the first emission panelColour is JUCE's default
// transparent black.
void SourceBlockUSB2::SetPanelColour(juce::Colour c)
{
    panelColour = c;
    repaint();
}

void SourceBlockUSB2::OnHostedDeviceChanged(int productId)
{
    knownDevice = true;
    // Dropped before the lookup, so an unknown device does not keep the picture of the one before
    // it. For example 65562 is masked to 26 and finds its row, while -1 becomes 65535 and finds
    // none.
    picture.reset();
    // The low 16 bits, as the engine reads the console's value.
    const int id = productId & 0xFFFF;
    const auto name = hostedName(id);
    if (name.isNotEmpty())
    {
        picture = createDrawableFromSvg(getProductPictureSvg(id));
        nameLabel.setText(name, juce::dontSendNotification);
    }
    else
    {
        knownDevice = false;
        nameLabel.setText({}, juce::dontSendNotification);
    }
    UpdateVisibility();
}

void SourceBlockUSB2::UpdateVisibility()
{
    inner->setVisible(!knownDevice);
    nameLabel.setVisible(knownDevice);
    // The offset is shown only when the hosted side supplies the gain and its own offset flag is
    // set.
    gainSetup->offsetReadout.set(hostedGain.get() && hostedOffset.get());
    padSwitch->setVisible(padAvailable.get());
    repaint();
}

void SourceBlockUSB2::RefreshGain()
{
    ShowGain(hostedGain.get() ? hostedModel.digitalGain.get() : sourceModel.digitalGain.get());
}

void SourceBlockUSB2::ChangeGain(int delta)
{
    const bool hostedSide = usb2Selected.get() && hostedGain.get();
    auto& gain = hostedSide ? hostedModel.digitalGain : sourceModel.digitalGain;
    // Summed in 64 bits so that a large delta cannot overflow before the clamp. A hosted gain of
    // 38 plus 5 gives 43 and is stored as 40; a source gain of -22 minus 5 gives -27 and is stored
    // as -24.
    const long long next = static_cast<long long>(gain.get()) + delta;
    gain.set(static_cast<int>(hostedSide ? std::clamp<long long>(next, 0, 40) : std::clamp<long long>(next, -24, 0)));
}

void SourceBlockUSB2::paint(juce::Graphics& g)
{
    // With an unknown device the inner tile fills the whole area, so no panel is drawn behind it.
    if (!knownDevice)
        return;
    g.setColour(panelColour);
    g.fillRoundedRectangle(panelArea.toFloat(), 5.0f);
    if (picture != nullptr && pictureArea.getWidth() > 0 && pictureArea.getHeight() > 0)
        picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SourceBlockUSB2::resized()
{
    const int w = getWidth();
    inner->setBounds(getLocalBounds());
    // The row areas read below are not set in this method, so the base layout runs before they are
    // used.
    SourceBlockBase::resized();
    padSwitch->setBounds((w - 131) / 2, bottomRow.getCentreY() - 39 / 2, 131, 39);
    gainSetup->setBounds(middleArea);
    const int margin = (w - panelWidth) / 2;
    auto top = topArea;
    top.removeFromTop(std::min(7, top.getHeight()));
    // An odd leftover pixel widens the panel and keeps both margins equal: at a width of 145 the
    // margin is 8 and the panel 129, and 8 + 129 + 8 is 145.
    panelArea = { margin, top.getY(), panelWidth + (w - panelWidth) % 2, top.getHeight() };
    auto panel = panelArea;
    // The name takes the bottom 36 pixels and the picture what remains below a gap of 7: a panel
    // 143 high leaves 100 for the picture.
    nameLabel.setBounds(panel.removeFromBottom(std::min(panel.getHeight(), 36)));
    panel.removeFromTop(std::min(7, panel.getHeight()));
    pictureArea = panel;
}
