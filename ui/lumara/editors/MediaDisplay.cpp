/*
 * Puts one of two child displays over the preview, or neither, depending on the scene's index, its
 * file path and whether the layer is shown. Changes of index and path lead to Update(), which sets
 * the shown property of both children; a child's own handler passes that on to its envelope strip
 * and its visibility. The index link lasts as long as the object, while the path link exists only
 * while shown is true.
 */
#include "ui/lumara/editors/MediaDisplay.h"

#include "lumara/model/LumaraTables.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>

namespace {

constexpr const char* mediaAudioGlyph =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="27" viewBox="0 0 28 27"><path fill="#000000" d="M10 2L26 0V19A4 4 0 1 1 22 15.5V5L12 6.3V23A4 4 0 1 1 8 19.5V2.3Z"/></svg>)svg";

} // namespace

MediaDisplay::AudioDisplay::AudioDisplay(MediaSceneWithIndex& scene) : envelope(scene)
{
    icon = createDrawableFromSvg(mediaAudioGlyph);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colour(iconColour));
    addAndMakeVisible(envelope);
    shownLink = shown.changed.connect([this](bool s) {
        envelope.shown.set(s);
        setVisible(s);
    });
}

MediaDisplay::AudioDisplay::~AudioDisplay() = default;

juce::Rectangle<float> MediaDisplay::AudioDisplay::getIconArea() const
{
    return { static_cast<float>((getWidth() - 114) / 2), static_cast<float>((getHeight() - 104) / 2), 114.0f, 104.0f };
}

void MediaDisplay::AudioDisplay::paint(juce::Graphics& g)
{
    if (icon != nullptr)
        icon->drawWithin(g, getIconArea(), juce::RectanglePlacement::centred, 1.0f);
}

void MediaDisplay::AudioDisplay::resized()
{
    envelope.setBounds(envelopeBounds(getWidth(), getHeight()));
}

MediaDisplay::VideoDisplay::VideoDisplay(MediaSceneWithIndex& scene) : envelope(scene)
{
    // Clicks beside the strip fall through to whatever lies beneath, while the strip itself still
    // receives them.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(envelope);
    shownLink = shown.changed.connect([this](bool s) {
        envelope.shown.set(s);
        setVisible(s);
    });
}

MediaDisplay::VideoDisplay::~VideoDisplay() = default;

void MediaDisplay::VideoDisplay::resized()
{
    envelope.setBounds(envelopeBounds(getWidth(), getHeight()));
}

juce::Rectangle<int> MediaDisplay::envelopeBounds(int w, int h)
{
    // The lowest 54 pixels stay free; 39 in from each side; the track's
    // 10 rows with room for the handles above and below.
    const int h1 = h - std::min(h, 54);
    // For 800 by 450, h1 is 396, side 39, wr 722 and strip 10, giving { 31, 369, 738, 44 }. The
    // track then runs from x 39 to 761 and y 386 to 396, and the lower handles reach into the free
    // 54 pixels. The min and max calls keep sizes from going negative in a tiny display.
    const int side = std::min(w, 39);
    const int wr = std::max(w - side - std::min(w - side, 39), 0);
    const int strip = std::min(h1, 10);
    return { std::max(side - 8, 0), std::max(h1 - strip - 17, 0), wr + 16, strip + 34 };
}

MediaDisplay::MediaDisplay(MediaSceneWithIndex& scene) : mediaSceneWithIndex(scene)
{
    audioDisplay = std::make_unique<AudioDisplay>(scene);
    videoDisplay = std::make_unique<VideoDisplay>(scene);
    addChildComponent(*audioDisplay);
    addChildComponent(*videoDisplay);
    indexLink = scene.index.changed.connect([this](int) { Update(); });
    shownLink = shown.changed.connect([this](bool s) { OnShownChanged(s); });
    Update();
}

MediaDisplay::~MediaDisplay()
{
    indexLink.disconnect();
    filePathLink.disconnect();
    shownLink.disconnect();
}

void MediaDisplay::OnShownChanged(bool isShown)
{
    // The old path link goes first and both children are turned off, so hiding can return at once
    // with nothing left bound.
    filePathLink.disconnect();
    audioDisplay->shown.set(false);
    videoDisplay->shown.set(false);
    if (!isShown)
        return;
    filePathLink = mediaSceneWithIndex.mediaScene.file_path.changed.connect([this](const juce::String&) { Update(); });
    Update();
}

void MediaDisplay::Update()
{
    const auto& path = mediaSceneWithIndex.mediaScene.file_path.get();
    // An index of -1 means there is no scene to show, so both children go off whatever the path
    // holds.
    const bool active = mediaSceneWithIndex.index.get() != -1 && shown.get();
    const bool audio = active && IsAudioFile(path);
    audioDisplay->shown.set(audio);
    // The clip's in and out points over its picture.
    videoDisplay->shown.set(active && !audio && path.endsWithIgnoreCase(".mp4"));
}

void MediaDisplay::resized()
{
    audioDisplay->setBounds(getLocalBounds());
    videoDisplay->setBounds(getLocalBounds());
}
