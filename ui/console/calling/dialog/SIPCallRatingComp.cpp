/*
 * Star clicks and drawing are joined only through the rating property: buttonClicked stores the
 * number of the star, the property's changed signal runs OnRatingChanged, and that gives all five
 * stars fresh images. Dismiss takes a separate path, emitting false on the signal the owner passed
 * in and leaving the rating as it was. The layout hangs from the top edge except for Dismiss,
 * which is placed from the bottom.
 */
#include "ui/console/calling/dialog/SIPCallRatingComp.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SIPUtils.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <algorithm>

namespace {

// A white five-pointed star of our own, 76 x 74 units.
std::unique_ptr<juce::Drawable> makeStar()
{
    juce::Path star;
    star.addStar({ 38.0f, 39.0f }, 5, 15.0f, 37.0f, 0.0f);
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(star);
    // White is the key OnRatingChanged searches for when it greys a star, so another fill here
    // would leave unlit stars looking lit.
    drawable->setFill(juce::FillType(juce::Colours::white));
    auto composite = std::make_unique<juce::DrawableComposite>();
    composite->setBoundingBox(juce::Rectangle<float>(0.0f, 0.0f, 76.0f, 74.0f));
    // The composite deletes its children when it is destroyed, so ownership passes to it with
    // release().
    composite->addAndMakeVisible(drawable.release());
    return composite;
}

void setUpLabel(juce::Label& label, const juce::String& text, float height)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(height));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false);
}

} // namespace

SIPCallRatingComp::SIPCallRatingComp(SyncMultiClient& client, sigslot::signal<bool>& show) : showRequest(show)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(client);
    logo = SIPUtils::makeParloLogo();
    setUpLabel(callEnded, juce::translate("Call Ended"), 21.0f);
    setUpLabel(rateLabel, juce::translate("Rate your Call Experience"), 13.0f);
    addAndMakeVisible(callEnded);
    addAndMakeVisible(rateLabel);
    const auto grey = GetUIColour(129);
    for (auto& star : stars)
    {
        star = std::make_unique<ColouredDrawableButton>(0);
        star->setColours(grey, grey, grey, grey);
        star->addListener(this);
        addAndMakeVisible(*star);
    }
    dismissButton = std::make_unique<BasicMxButton>(juce::translate("Dismiss").toRawUTF8(), false, GetUIColour(64),
                                                    GetUIColour(112), GetUIColour(112), 13.0f);
    dismissButton->setColour(juce::TextButton::textColourOffId, GetUIColour(64));
    dismissButton->addListener(this);
    addAndMakeVisible(*dismissButton);
    setOpaque(false);
    ratingConnection = rating.changed.connect([this](int r) { OnRatingChanged(r); });
    // Connecting draws nothing by itself; this call gives the stars their first images, all unlit.
    OnRatingChanged(0);
}

SIPCallRatingComp::~SIPCallRatingComp()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ratingConnection.disconnect();
    for (auto& star : stars)
        star->removeListener(this);
    dismissButton->removeListener(this);
}

void SIPCallRatingComp::OnRatingChanged(int r)
{
    for (int i = 1; i <= int(stars.size()); ++i)
    {
        auto image = makeStar();
        // With r = 3, stars 1 to 3 stay white and 4 and 5 turn grey; r = 0 greys all five.
        if (r < i)
            image->replaceColour(juce::Colours::white, juce::Colour(unlitStarColour));
        stars[size_t(i - 1)]->setImages(image.get());
    }
}

void SIPCallRatingComp::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button == dismissButton.get())
    {
        showRequest(false);
        return;
    }
    // A lower star than before lowers the rating, but no click brings it back to 0.
    for (int i = 1; i <= int(stars.size()); ++i)
        if (button == stars[size_t(i - 1)].get())
            rating.set(i);
}

void SIPCallRatingComp::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(GetUIColour(129));
    g.fillRoundedRectangle(bounds, 8.0f);
    // The band scales with the card: a height of 420 gives 100, the header height that resized()
    // uses for the logo.
    const int header = std::min(getHeight(), int(getHeight() * 0.239));
    const auto band = bounds.withHeight(float(header));
    g.setColour(GetUIColour(112));
    g.fillRoundedRectangle(band, 8.0f);
    // Only the band's top corners are round.
    g.fillRect(band.withTop(std::max(band.getY(), band.getBottom() - 8.0f)));
    if (logo != nullptr)
        logo->drawWithin(g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SIPCallRatingComp::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds();
    const int header = std::min(h, 100);
    logoArea = { 24, (header - 46) / 2, 119, 46 };
    // removeFromTop takes no more than is left, so on a short card the lower rows shrink to
    // nothing instead of getting negative heights.
    area.removeFromTop(header);
    area.removeFromTop(11);
    callEnded.setBounds(area.removeFromTop(58));
    area.removeFromTop(16);
    rateLabel.setBounds(area.removeFromTop(58));
    const auto band = area.removeFromTop(58);
    // Star 3 sits in the middle and its neighbours are 64 apart: at w = 462 the left edges run 80,
    // 144, 208, 272, 336.
    for (int i = 1; i <= int(stars.size()); ++i)
        stars[size_t(i - 1)]->setBounds((w - 46) / 2 + (i - 3) * 64, band.getY() + (band.getHeight() - 42) / 2, 46,
                                        std::min(42, band.getHeight()));
    // Dismiss keeps 31 free below it: at h = 420 its top is 331 and its height 58. The outer
    // limits keep its size from going negative on a tiny card.
    const int rowTop = std::max(h - 31 - 58, 0);
    dismissButton->setBounds(w / 2 + 6, rowTop, std::max(std::min(w - w / 2 - 6, 231), 0),
                             std::max(std::min(58, h - 31 - rowTop), 0));
}
