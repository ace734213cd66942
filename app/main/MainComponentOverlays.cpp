// MainComponent's nested overlays: the no-devices overlay and the syncing
// overlay.
#include "app/main/MainComponent.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

namespace {

// A plug at the end of its cable, drawn in black; the overlay recolours it.
constexpr std::string_view noDevicesSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="202" height="201" viewBox="0 0 202 201">
<path fill="none" stroke="#000000" stroke-width="8" stroke-linecap="round" d="M101 197 V150 C101 132 60 140 40 120 C24 104 30 80 50 70"/>
<rect x="66" y="76" width="70" height="74" rx="10" fill="#000000"/>
<rect x="78" y="28" width="12" height="48" rx="3" fill="#000000"/>
<rect x="112" y="28" width="12" height="48" rx="3" fill="#000000"/>
<circle cx="101" cy="113" r="12" fill="none" stroke="#000000" stroke-width="6"/>
<path fill="none" stroke="#000000" stroke-width="6" stroke-linecap="round" d="M150 20 L182 52 M182 20 L150 52"/>
</svg>)svg";

// Two arrows chasing each other round: synchronising.
constexpr std::string_view syncingSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="51" viewBox="0 0 58 51">
<path fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" d="M10 25 A19 19 0 0 1 44 13"/>
<path fill="#ffffff" d="M48 4 L50 20 L35 16 Z"/>
<path fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" d="M48 26 A19 19 0 0 1 14 38"/>
<path fill="#ffffff" d="M10 47 L8 31 L23 35 Z"/>
</svg>)svg";

// One arrow turning back: retry; drawn in black, shown white.
constexpr std::string_view retrySvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="14" viewBox="0 0 12 14">
<path fill="none" stroke="#000000" stroke-width="1.6" d="M10 8 A4.2 4.2 0 1 1 6 3.8"/>
<path fill="#000000" d="M5 0.8 L9 3.8 L5 6.8 Z"/>
</svg>)svg";

std::unique_ptr<juce::Drawable> recoloured(std::string_view svg, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(juce::Colour(0xff000000), to);
    return d;
}

} // namespace

MainComponent::NoDevicesOverlay::NoDevicesOverlay() : picture(recoloured(noDevicesSvg, juce::Colour(pictureColour)))
{
    setOpaque(true);
}

MainComponent::NoDevicesOverlay::~NoDevicesOverlay() = default;

void MainComponent::NoDevicesOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(juce::Colour(backgroundColour));
    if (picture != nullptr)
        picture->drawWithin(
            g, juce::Rectangle<int>((w - pictureWidth) / 2, pictureY, pictureWidth, pictureHeight).toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 14.0f));
    g.drawText(TRANS("NO_DEVICE_CONNECTED"), juce::Rectangle<int>(0, textY, w, textHeight),
               juce::Justification::centred, true);
}

MainComponent::SyncingOverlay::SyncingOverlay()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    retryButton.onClick = [this] {
        if (failureText.get().isNotEmpty())
            retryRequest();
    };
    addAndMakeVisible(retryButton);
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    messageLabel.setFont(getAppFont(0, 20.0f));
    addAndMakeVisible(messageLabel);
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool b) { OnShownChanged(b); });
    failureConnection = failureText.changed.connect([this](const juce::String& t) { OnFailureTextChanged(t); });
    OnFailureTextChanged(failureText.get());
}

MainComponent::SyncingOverlay::~SyncingOverlay() = default;

void MainComponent::SyncingOverlay::OnShownChanged(bool b)
{
    // A shown overlay always starts synchronising.
    failureText.set({});
    setVisible(b);
}

void MainComponent::SyncingOverlay::OnFailureTextChanged(const juce::String& text)
{
    image = text.isNotEmpty() ? recoloured(retrySvg, juce::Colours::white) : createDrawableFromSvg(syncingSvg);
    retryButton.setImages(image.get());
    messageLabel.setText(text, juce::dontSendNotification);
    messageLabel.setVisible(text.isNotEmpty());
    repaint();
}

juce::Rectangle<int> MainComponent::SyncingOverlay::titleBounds() const
{
    const int h = getHeight();
    const int top = std::min(h, 200);
    return { 0, top, getWidth(), std::min(h - top, 50) };
}

void MainComponent::SyncingOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(veilColour));
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 40.0f));
    g.drawText(TRANS(failureText.get().isEmpty() ? "SYNCHRONIZING DEVICE" : "SYNC FAILURE. RETRY?"), titleBounds(),
               juce::Justification::centred, true);
}

void MainComponent::SyncingOverlay::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(225);
    area.removeFromTop(30);
    messageLabel.setBounds(area.removeFromTop(20));
    area.removeFromTop(20);
    const auto band = area.removeFromTop(80);
    retryButton.setBounds(juce::Rectangle<int>(80, 80).withCentre(band.getCentre()));
}
