/*
 * Lays out and drives input tiles that put a picture, a gain control and switches over a
 * ProcessingProperties model. A derived constructor names its gain property and range through
 * BindGain; a step then goes through StepGain, which writes the clamped value to the model, and
 * the model's changed signal brings it back to the readout through RefreshGain. The tiles keep no
 * gain of their own, so two on one property show the same value. The hosted device's tile runs the
 * same loop with its own clamp, and also follows the product, page source, pad and offset
 * properties.
 */
#include "ui/console/channels/SourceBlockTdBase.h"

#include "common/Chain.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/InstToggle.h"
#include "ui/console/channels/SourceBlockDigital.h"
#include "ui/console/channels/SourceBlockUSB2.h"
#include "ui/console/kit/buttons/OnOffButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <algorithm>

namespace {

constexpr const char* tdMicrophoneSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 19 28"><g fill="none" stroke="#000000" stroke-width="1.5"><rect x="5" y="1" width="9" height="15" rx="4.5"/><path d="M2 12 A7.5 7.5 0 0 0 17 12 M9.5 20 V25 M5 27 H14"/></g></svg>)";
constexpr juce::uint32 pink = 0xFFD43580;
constexpr juce::uint32 cyan = 0xFF00CBF8;
constexpr int switchWidth = 131, switchHeight = 39;
constexpr int pictureHeight = 75;
constexpr int tdPageUsb2 = 6;

// Takes ownership and hands it back. A null drawable passes through unchanged, and paint later
// skips it.
std::unique_ptr<juce::Drawable> recoloured(std::unique_ptr<juce::Drawable> d, juce::uint32 from, juce::uint32 to)
{
    if (d != nullptr)
        d->replaceColour(juce::Colour(from), juce::Colour(to));
    return d;
}

// A 131 x 39 switch centred in [x, x + width) on the row's centre line.
juce::Rectangle<int> switchIn(juce::Rectangle<int> row, int x, int width)
{
    // The switch may be taller than its row and then overhangs it evenly: in a row 31 high it
    // starts (39 - 31) / 2 = 4 pixels above the row. In a width of 200 it is inset by (200 - 131)
    // / 2 = 34.
    return { x + (width - switchWidth) / 2, row.getY() - (switchHeight - row.getHeight()) / 2, switchWidth,
             switchHeight };
}

} // namespace

SourceBlockTdBase::SourceBlockTdBase(ProcessingProperties& m) : model(m)
{
    addAndMakeVisible(*gainSetup);
}

SourceBlockTdBase::~SourceBlockTdBase() = default;

// Call this from the derived constructor's body: the RefreshGain at the end is virtual, and during
// SourceBlockTdBase's own constructor it would reach the empty base version. The property is kept
// by address, so it must outlive the tile.
void SourceBlockTdBase::BindGain(Property_Base<int>& gain, int minimum, int maximum)
{
    gainProperty = &gain;
    gainMinimum = minimum;
    gainMaximum = maximum;
    ConnectGainButtons();
    links.emplace_back(gain.changed.connect([this](int) { RefreshGain(); }));
    RefreshGain();
}

void SourceBlockTdBase::StepGain(int delta)
{
    if (gainProperty == nullptr)
        return;
    // The sum is made in long long so that a large delta can't overflow int before the clamp. A
    // value already outside the range is pulled in by the next step: with the microphone gain at
    // 60, a step of -1 on the headset tile (0 to 40) gives 59 and stores 40.
    const long long next = static_cast<long long>(gainProperty->get()) + delta;
    gainProperty->set(static_cast<int>(std::clamp<long long>(next, gainMinimum, gainMaximum)));
}

void SourceBlockTdBase::paint(juce::Graphics& g)
{
    if (picture != nullptr && pictureBox.getWidth() >= 1 && pictureBox.getHeight() >= 1)
        picture->drawWithin(g, pictureBox.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SourceBlockTdBase::resized()
{
    SourceBlockBase::resized();
    // Kept uncut because SourceBlockTdWifi places its status row from the full area after calling
    // this method.
    fullTopArea = topArea;
    auto top = topArea;
    const int t = static_cast<int>(top.getHeight() * 0.1);
    top.removeFromTop(t);
    top.removeFromBottom(t);
    top.removeFromTop(std::min(static_cast<int>(top.getHeight() * 0.2), top.getHeight()));
    // The height stays 75 whatever the tile's size. A top area 200 high loses 20 at each end, then
    // 32 of the remaining 160, and the box starts (128 - 75) / 2 = 26 below that, 78 from the top.
    // In a shorter space the offset turns negative and the box sticks out at both ends.
    pictureBox = { top.getX(), top.getY() + (top.getHeight() - pictureHeight) / 2, top.getWidth(), pictureHeight };
}

SourceBlockTdMic::SourceBlockTdMic(ProcessingProperties& m, sigslot::signal_st<juce::Colour>& colour)
    : SourceBlockTdBase(m),
      phantomPower(std::make_unique<MicConfigToggle>(colour, "P48")),
      instrument(std::make_unique<InstToggle>(m.microphoneType))
{
    picture = recoloured(createDrawableFromSvg(tdMicrophoneSvg), 0xFF000000, pink);
    phantomPower->toggle->setDescription("Phantom Power");
    phantomPower->SetColour(juce::Colour(pink));
    // Ties the model's power property to the switch's state; the connections go into links, which
    // decides how long they last.
    chain(model.power, phantomPower->state, &links);
    addAndMakeVisible(*phantomPower);
    addAndMakeVisible(*instrument);
    BindGain(model.microphoneGain, 0, 76);
}

// phantomPower belongs to this class and links to the base, so without the explicit clear the
// switch would be destroyed while the chain to its state still existed.
SourceBlockTdMic::~SourceBlockTdMic()
{
    links.clear(); // the chain ends before the switch
}

void SourceBlockTdMic::RefreshGain()
{
    ShowGain(model.microphoneGain.get());
}

void SourceBlockTdMic::ChangeGain(int delta)
{
    StepGain(delta);
}

void SourceBlockTdMic::resized()
{
    SourceBlockTdBase::resized();
    const int W = bottomRow.getWidth();
    // The second half takes the odd pixel: a row of 301 splits into 150 and 151.
    const int half = std::min(W, static_cast<int>(W * 0.5));
    phantomPower->setBounds(switchIn(bottomRow, bottomRow.getX(), half));
    instrument->setBounds(switchIn(bottomRow, bottomRow.getX() + half, W - half));
    gainSetup->setBounds(middleArea);
}

// Shares microphoneType with the microphone tile through its InstToggle, but edits instrumentGain,
// so the two inputs keep separate gains.
SourceBlockTdInst::SourceBlockTdInst(ProcessingProperties& m)
    : SourceBlockTdBase(m), instrument(std::make_unique<InstToggle>(m.microphoneType))
{
    picture = recoloured(instrumentJackPicture(), 0xFFFFFFFF, cyan);
    addAndMakeVisible(*instrument);
    BindGain(model.instrumentGain, 0, 76);
}

SourceBlockTdInst::~SourceBlockTdInst() = default;

void SourceBlockTdInst::RefreshGain()
{
    ShowGain(model.instrumentGain.get());
}

void SourceBlockTdInst::ChangeGain(int delta)
{
    StepGain(delta);
}

void SourceBlockTdInst::resized()
{
    SourceBlockTdBase::resized();
    const int W = bottomRow.getWidth();
    const int half = std::min(W, static_cast<int>(W * 0.5));
    // The left half stays empty, which puts this switch exactly where the microphone tile has it.
    instrument->setBounds(switchIn(bottomRow, bottomRow.getX() + half, W - half));
    gainSetup->setBounds(middleArea);
}

SourceBlockTdHeadset::SourceBlockTdHeadset(ProcessingProperties& m) : SourceBlockTdBase(m)
{
    picture = recoloured(headsetPicture(), 0xFF000000, 0xFFFFFFFF);
    // Same property as the microphone tile, with a narrower range that applies to steps made here;
    // binding alone does not clamp the stored value.
    BindGain(model.microphoneGain, 0, 40);
}

void SourceBlockTdHeadset::RefreshGain()
{
    ShowGain(model.microphoneGain.get());
}

void SourceBlockTdHeadset::ChangeGain(int delta)
{
    StepGain(delta);
}

void SourceBlockTdHeadset::resized()
{
    SourceBlockTdBase::resized();
    gainSetup->setBounds(middleArea);
}

SourceBlockTdUSB2::SourceBlockTdUSB2(ProcessingProperties& hosted, sigslot::signal_st<juce::Colour>& colour,
                                     Property_Base<bool>& pad, Property_Base<bool>& offset, Property_Base<int>& source,
                                     Property_Base<int>& product)
    : hostedModel(hosted),
      padAvailable(pad),
      hostedOffset(offset),
      pageSource(source),
      padSwitch(std::make_unique<MicConfigToggle>(colour, "Pad"))
{
    padSwitch->toggle->setDescription("Pad");
    chain(hostedModel.pad, padSwitch->state, &links);
    addChildComponent(*padSwitch);
    nameLabel.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    nameLabel.setEditable(false, false, false);
    nameLabel.setOpaque(false);
    nameLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    nameLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(nameLabel);
    ConnectGainButtons();
    addAndMakeVisible(*gainSetup);
    // The signals report later changes only, so the three calls at the end of the constructor
    // bring in the values that already hold.
    links.emplace_back(padAvailable.changed.connect([this](bool) { UpdateControls(); }));
    links.emplace_back(pageSource.changed.connect([this](int) { UpdateControls(); }));
    links.emplace_back(hostedOffset.changed.connect([this](bool) { UpdateControls(); }));
    links.emplace_back(product.changed.connect([this](int id) { OnHostedDeviceChanged(id); }));
    links.emplace_back(hostedModel.digitalGain.changed.connect([this](int) { RefreshGain(); }));
    OnHostedDeviceChanged(product.get());
    RefreshGain();
    UpdateControls();
}

SourceBlockTdUSB2::~SourceBlockTdUSB2()
{
    links.clear(); // the chain ends before the switch
}

void SourceBlockTdUSB2::UpdateControls()
{
    // Both conditions count, so a change of either the page source or the offset flag has to come
    // back here.
    gainSetup->offsetReadout.set(pageSource.get() == tdPageUsb2 && hostedOffset.get());
    padSwitch->setVisible(padAvailable.get());
}

void SourceBlockTdUSB2::OnHostedDeviceChanged(int productId)
{
    picture.reset();
    // Only the low 16 bits identify the product here: 0x12340056 is looked up as 0x0056.
    const int id = productId & 0xFFFF;
    // An empty name means there is nothing to show: the old picture is already gone, no new one is
    // loaded and the label is cleared with it.
    const auto name = SourceBlockUSB2::hostedName(id);
    if (name.isNotEmpty())
        picture = createDrawableFromSvg(getProductPictureSvg(id));
    nameLabel.setText(name, juce::dontSendNotification);
    UpdateControls();
    repaint();
}

void SourceBlockTdUSB2::RefreshGain()
{
    ShowGain(hostedModel.digitalGain.get());
}

void SourceBlockTdUSB2::ChangeGain(int delta)
{
    // This class does not derive from SourceBlockTdBase, so it repeats the widened sum and clamp:
    // 39 + 5 is stored as 40. The readout follows through the digitalGain link.
    const long long next = static_cast<long long>(hostedModel.digitalGain.get()) + delta;
    hostedModel.digitalGain.set(static_cast<int>(std::clamp<long long>(next, 0, 40)));
}

void SourceBlockTdUSB2::paint(juce::Graphics& g)
{
    if (picture != nullptr && pictureArea.getWidth() >= 1 && pictureArea.getHeight() >= 1)
        picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SourceBlockTdUSB2::resized()
{
    SourceBlockBase::resized();
    const int w = getWidth();
    padSwitch->setBounds((w - switchWidth) / 2, bottomRow.getY() - (switchHeight - bottomRow.getHeight()) / 2,
                         switchWidth, switchHeight);
    gainSetup->setBounds(middleArea);
    auto column = topArea;
    // Centres a column about 128 wide: a width of 200 gives d = 36 and 128 left, while 201 leaves
    // 129. Below 128, d is negative and the column grows past the top area on both sides.
    const int d = (column.getWidth() - 128) / 2;
    column = { column.getX() + d, column.getY(), column.getWidth() - 2 * d, column.getHeight() };
    column.removeFromTop(std::min(column.getHeight(), 7));
    nameLabel.setBounds(column.removeFromBottom(std::min(column.getHeight(), 36)));
    column.removeFromTop(std::min(column.getHeight(), 7));
    // The picture gets what the margins and the name leave: of a height of 150, 150 - 7 - 36 - 7 =
    // 100. The min calls keep a very low tile from cutting more than there is, and paint skips an
    // empty area.
    pictureArea = column;
}
