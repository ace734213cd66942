/*
 * Shows one video output as a captioned tile with a source box below it. Its owner feeds it
 * through properties: the camera count, camera names and preview state rebuild the box's list,
 * while the output type only moves the selection. A user's pick goes back into the output type,
 * and selections made by the code are silent so that the two do not echo. When faded, the row is
 * drawn from a cached image that leaves out the areas emptyAreas reports, so that method has to
 * agree with paint.
 */
#include "ui/lumara/video/VideoOutputItem.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/video/PopupLookAndFeel.h"
#include "ui/lumara/video/RoundedFill.h"
#include "ui/lumara/video/VideoArtwork.h"

namespace {

constexpr juce::uint32 tileGrey = 0xff414141, iconGrey = 0xffb7b7b7;

// The fixed choices before the cameras: value, text; the box's id is the
// value plus one.
constexpr struct
{
    LumaraEnums::VideoOutputType value;
    const char* text;
} fixedChoices[] = {
    { LumaraEnums::VideoOutputType::off, "Off" },
    { LumaraEnums::VideoOutputType::program, "Program" },
    { LumaraEnums::VideoOutputType::preview, "Preview" },
    { LumaraEnums::VideoOutputType::multi, "Multi-view" },
};
// Cameras take consecutive ids from here, which relies on their enum values following camera1
// without gaps.
constexpr int firstCameraId = int(LumaraEnums::VideoOutputType::camera1) + 1;
constexpr int previewId = int(LumaraEnums::VideoOutputType::preview) + 1;
// Shared by paint, which draws the arrow here, and emptyAreas, which keeps the place free.
const juce::Rectangle<float> arrowArea { 120.0f, 30.0f, 13.0f, 22.0f };

} // namespace

VideoOutputItem::VideoOutputItem(const juce::String& n, std::unique_ptr<juce::Drawable> i, int h, bool off)
    : name(n),
      icon(std::move(i)),
      outputArrow(createDrawableFromSvg(video_artwork::outputArrow)),
      popupLookAndFeel(std::make_unique<PopupLookAndFeel>()),
      iconHeight(h),
      offerOff(off),
      captionFont(getAppFont(0, 1.0f).withPointHeight(15.0f))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (icon != nullptr)
    {
        // Artwork drawn in either black or white ends up in the same grey.
        icon->replaceColour(juce::Colours::black, juce::Colour(iconGrey));
        icon->replaceColour(juce::Colours::white, juce::Colour(iconGrey));
    }
    if (outputArrow != nullptr)
        outputArrow->replaceColour(juce::Colours::white, juce::Colour(iconGrey));

    comboBox.setJustificationType(juce::Justification::centred);
    comboBox.setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
    comboBox.setColour(juce::ComboBox::outlineColourId, juce::Colour(tileGrey));
    comboBox.setLookAndFeel(popupLookAndFeel.get());
    comboBox.addListener(this);
    addAndMakeVisible(comboBox);

    ownConnections.emplace_back(outputType.changed.connect([this](OutputType t) { OnOutputTypeChanged(t); }));
    ownConnections.emplace_back(previewUnavailable.changed.connect([this](bool) { UpdateChoices(); }));
    ownConnections.emplace_back(cameraCount.changed.connect([this](int) { UpdateChoices(); }));
    for (auto& camera : cameraNames)
        ownConnections.emplace_back(camera.changed.connect([this](const juce::String&) { UpdateChoices(); }));
    UpdateChoices();
}

VideoOutputItem::~VideoOutputItem()
{
    // The box must let go of the look-and-feel, which this object owns, before the members are
    // destroyed.
    comboBox.setLookAndFeel(nullptr);
    comboBox.removeListener(this);
}

void VideoOutputItem::UpdateChoices()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cleared silently, as a notification would reach comboBoxChanged while the list is half
    // built.
    comboBox.clear(juce::dontSendNotification);
    for (const auto& c : fixedChoices)
        if (offerOff || c.value != LumaraEnums::VideoOutputType::off)
            comboBox.addItem(TRANS(c.text), int(c.value) + 1);
    // Limited to the name slots, so a larger count cannot index past cameraNames.
    const int cameras = juce::jlimit(0, maxCameras, cameraCount.get());
    for (int n = 1; n <= cameras; ++n)
    {
        const auto& named = cameraNames[size_t(n - 1)].get();
        comboBox.addItem(named.isEmpty() ? juce::String::formatted("Camera %d", n) : shownDeviceText(named),
                         firstCameraId + n - 1);
    }
    // Clearing lost the selection, so it is restored from outputType. A value with no item in the
    // list leaves the property unchanged.
    comboBox.setSelectedId(int(outputType.get()) + 1, juce::dontSendNotification);
    // Done after each rebuild because the new item starts enabled. Preview stays listed but cannot
    // be picked.
    comboBox.setItemEnabled(previewId, !previewUnavailable.get());
}

void VideoOutputItem::OnOutputTypeChanged(OutputType t)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    comboBox.setSelectedId(int(t) + 1, juce::dontSendNotification);
}

void VideoOutputItem::comboBoxChanged(juce::ComboBox*)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int id = comboBox.getSelectedId();
    // Id 0 means that nothing is selected, which is no output type.
    if (id > 0)
        outputType.set(OutputType(id - 1));
}

// As JUCE's buffered image of a component, but drawn past the row's empty
// areas, which are most of it.
class VideoOutputItem::FadedImage final : public juce::CachedComponentImage
{
public:
    explicit FadedImage(VideoOutputItem& o) : owner(o) {}

    // Brings the stale parts of the image up to date, then draws it at the owner's alpha. The
    // image is in physical pixels, while the valid list is in the component's own coordinates.
    void paint(juce::Graphics& g) override
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        const auto imageBounds = (bounds.toFloat() * scale).getSmallestIntegerContainer();
        if (image.isNull() || image.getBounds() != imageBounds.withZeroOrigin())
        {
            image = juce::Image(juce::Image::ARGB, std::max(1, imageBounds.getWidth()),
                                std::max(1, imageBounds.getHeight()), true);
            // A new image holds nothing yet, so all of it has to be painted.
            valid.clear();
        }
        if (!valid.containsRectangle(bounds))
        {
            juce::Graphics ig(image);
            auto& context = ig.getInternalContext();
            context.addTransform(juce::AffineTransform::scale(scale));
            // Parts still valid are kept out of the clip. The rest is wiped to transparent first,
            // or see-through edges would build up over their old pixels.
            for (const auto& r : valid)
                context.excludeClipRectangle(r);
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
            // True leaves the owner's alpha out of the image. It is applied when the image is
            // drawn; used twice, 0.5 would become 0.25.
            owner.paintEntireComponent(ig, true);
        }
        valid = bounds;

        juce::Graphics::ScopedSaveState kept(g);
        for (const auto& r : owner.emptyAreas())
            g.excludeClipRegion(r);
        g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
        // The image size is rounded up: 165 at a scale of 1.25 is 206.25, so 207 pixels, and
        // drawing shrinks it by 165 / 207 to fit exactly.
        g.drawImageTransformed(image,
                               juce::AffineTransform::scale(float(bounds.getWidth()) / float(image.getWidth()),
                                                            float(bounds.getHeight()) / float(image.getHeight())),
                               false);
    }
    bool invalidateAll() override
    {
        valid.clear();
        return true;
    }
    // Returning true lets the repaint go on to the parent; false would stop it here.
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        valid.subtract(area);
        return true;
    }
    // The valid list may stay, since the next paint finds no image and clears it.
    void releaseResources() override { image = {}; }

private:
    VideoOutputItem& owner;
    juce::Image image;
    juce::RectangleList<int> valid;
};

void VideoOutputItem::setFaded(bool faded)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setAlpha(faded ? 0.5f : 1.0f);
    // The component owns the cached image. It is replaced only when the state changes, so repeated
    // calls keep the pixels already drawn.
    if (faded != (getCachedComponentImage() != nullptr))
        setCachedComponentImage(faded ? new FadedImage(*this) : nullptr);
}

// Lists where paint draws nothing. Anything newly drawn inside these areas would vanish while the
// row is faded, so both must change together.
juce::RectangleList<int> VideoOutputItem::emptyAreas() const
{
    const int w = getWidth(), h = getHeight();
    const int boxH = std::min(h, tileHeight);
    // Inside the 3-px outline, short of its rounded inner corners at the top
    // (those at the bottom lie in the caption strip).
    const int inside = boxH - captionHeight;
    juce::RectangleList<int> empty({ 7, 3, w - 14, 4 });
    empty.add(juce::Rectangle<int>(3, 7, w - 6, inside - 7));
    // What the icon and the arrow may touch, a pixel wider all round.
    empty.subtract(iconArea(w, boxH).getSmallestIntegerContainer().expanded(1));
    empty.subtract(arrowArea.getSmallestIntegerContainer().expanded(1));
    // The gap between the tile and the source box.
    empty.add(juce::Rectangle<int>(0, boxH, w, std::min(h - boxH, boxGap)));
    empty.clipTo(getLocalBounds());
    return empty;
}

void VideoOutputItem::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int boxH = std::min(h, tileHeight);
    g.setColour(juce::Colour(tileGrey));
    drawOutline(g, w, boxH);

    const int capH = std::min(h, captionHeight);
    const juce::Rectangle<float> caption(0.0f, float(boxH - capH), float(w), float(capH));
    juce::Path strip;
    strip.addRoundedRectangle(caption.getX(), caption.getY(), caption.getWidth(), caption.getHeight(), 5.0f, 5.0f,
                              false, false, true, true);
    rounded_fill::fill(g, strip, { caption.toNearestInt(), 5, 0, false, true });

    g.setColour(juce::Colours::white);
    g.setFont(captionFont);
    g.drawFittedText(name, caption.toNearestInt(), juce::Justification::centred, 1, 1.0f);

    if (outputArrow != nullptr)
        outputArrow->drawWithin(g, arrowArea, juce::RectanglePlacement::centred, 1.0f);
    if (icon != nullptr)
        icon->drawWithin(g, iconArea(w, boxH), juce::RectanglePlacement::centred, 1.0f);
}

juce::Rectangle<float> VideoOutputItem::iconArea(int w, int boxH) const
{
    // The 80-px box sits left of centre to make room for the arrow: at w = 165 it spans 38 to 118,
    // and the arrow starts at 120.
    return juce::Rectangle<int>((w - 88) / 2, (boxH - captionHeight - iconHeight) / 2, 80, iconHeight).toFloat();
}

// The tile's 3-px outline, a rounded rectangle stroked along 1.5 px in,
// kept while the size and the pixel scale stay.
void VideoOutputItem::drawOutline(juce::Graphics& g, int w, int boxH)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The scale counts as well as the size, because the stroke's curves are made as fine as the
    // scale needs.
    if (outlineSize != juce::Point<int>(w, boxH) || outlineScale != scale)
    {
        juce::Path rounded;
        rounded.addRoundedRectangle(1.5f, 1.5f, float(std::max(w - 3, 0)), float(std::max(boxH - 3, 0)), 5.0f);
        outline.clear();
        juce::PathStrokeType(3.0f).createStrokedPath(outline, rounded, {}, scale);
        outlineSize = { w, boxH };
        outlineScale = scale;
    }
    // The corners reach the radius and half the stroke in, rounded up.
    rounded_fill::fill(g, outline, { { 0, 0, w, boxH }, 7, 3 });
}

// The tile and the gap come first and the box gets the rest; in a row too short for them it is
// empty.
void VideoOutputItem::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(std::min(area.getHeight(), tileHeight));
    area.removeFromTop(std::min(area.getHeight(), boxGap));
    comboBox.setBounds(area);
}
