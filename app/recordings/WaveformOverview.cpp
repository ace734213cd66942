/*
 * Draws a whole recording scaled to the width of a strip and turns mouse presses and drags on it
 * into seek times and a selected range. OnFilesChanged feeds the thumbnail, and UpdateScale fits
 * thumbnail and markers to the duration, so it has to run again when the width, the files or the
 * rate change. The play line, the range and the window of the main view are painted over both
 * children from the current property values. Seeking only emits a signal; the listener moves the
 * player.
 */
#include "app/recordings/WaveformOverview.h"

#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "library/OrvaneContents.h"

#include <algorithm>

juce::String mapToCompanionFile(const juce::String& path)
{
    // Each occurrence is replaced, in folder names too: /REC/REC01.WAV becomes /PEA/PEA01.EGG.
    const auto companion = path.replace("REC", "PEA").replace(".UGG", ".EGG").replace(".WAV", ".EGG");
    // juce::File expects an absolute path, so anything else is returned before one is built.
    if (companion.isEmpty() || !juce::File::isAbsolutePath(companion))
        return path;
    const juce::File file(companion);
    if (file.existsAsFile() && file.getFileExtension().equalsIgnoreCase(".EGG"))
        return companion;
    return path;
}

WaveformPanel::Overview::Overview(FilePlayer& p, OrvaneContents& c, juce::AudioFormatManager& formats,
                                  Property_Base<unsigned long long>& nextMarker,
                                  Property_Base<unsigned long long>& previousMarker,
                                  Property_Base<MarkerSearch>& markerSearch, Property_Base<unsigned long long>& s,
                                  Property_Base<unsigned long long>& e, Clock& clock)
    : player(p),
      contents(c),
      start(s),
      end(e),
      thumbnail(formats, makeWaveformCurve(), clock),
      markers(p, c, nextMarker, previousMarker, markerSearch, true)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Neither child takes clicks, so a press on them reaches this component's own mouseDown and
    // mouseDrag.
    thumbnail.setInterceptsMouseClicks(false, false);
    markers.setInterceptsMouseClicks(false, false);
    thumbnail.mirrored.set(true);
    thumbnail.binWidth.set(6);
    thumbnail.sampleRate.set(player.positionRate.get());
    addAndMakeVisible(thumbnail);
    addAndMakeVisible(markers);

    connections.emplace_back(player.positionRate.changed.connect([this](double r) {
        thumbnail.sampleRate.set(r);
        UpdateScale();
    }));
    connections.emplace_back(player.files.changed.connect([this](const juce::StringArray& f) { OnFilesChanged(f); }));
    connections.emplace_back(player.progress.changed.connect([this](float) { repaint(); }));
    connections.emplace_back(start.changed.connect([this](unsigned long long) { repaint(); }));
    connections.emplace_back(end.changed.connect([this](unsigned long long) { repaint(); }));
    connections.emplace_back(showTrim.changed.connect([this](bool) { repaint(); }));
    // The connections report later changes only; files already open in the player are picked up
    // here.
    OnFilesChanged(player.files.get());
    lookAndFeelChanged();
}

WaveformPanel::Overview::~Overview()
{
    connections.clear();
}

float WaveformPanel::Overview::Duration() const
{
    const double rate = player.positionRate.get();
    // Written as a negated comparison so that a rate that is not a number gives 0 as well.
    if (!player.IsOpen() || !(rate > 0.0))
        return 0.0f;
    return static_cast<float>(static_cast<double>(player.GetTotalLength()) / rate);
}

float WaveformPanel::Overview::PlayX() const
{
    const auto tb = thumbnail.getBounds().toFloat();
    return tb.getX() + tb.getWidth() * std::clamp(player.progress.get(), 0.0f, 1.0f);
}

void WaveformPanel::Overview::lookAndFeelChanged()
{
    thumbnail.backgroundColour.set(juce::Colour(0xff000000));
    thumbnail.waveformColour.set(juce::Colour(waveformColour));
}

void WaveformPanel::Overview::resized()
{
    // The 3 px above the thumbnail leave room for the top of the window frame, which
    // paintOverChildren draws from y 0.
    const int top = std::min(getHeight(), 3);
    const juce::Rectangle<int> area(2, top, std::max(getWidth() - 4, 0), std::max(getHeight() - top, 0));
    thumbnail.setBounds(area);
    markers.setBounds(area);
    UpdateScale();
}

void WaveformPanel::Overview::UpdateScale()
{
    const double ms = static_cast<double>(Duration()) * 1000.0;
    // A 60 s recording on a strip 600 px wide gives 0.01 px/ms.
    thumbnail.pixelsPerMs.set(ms > 0.0 ? thumbnail.getWidth() / ms : 0.0);
    markers.pixelsPerMs.set(ms > 0.0 ? markers.getWidth() / ms : 0.0);
}

void WaveformPanel::Overview::OnFilesChanged(const juce::StringArray& files)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Emptying the list first makes the comparison below see a difference even when the same paths
    // are loaded again, so the thumbnail is given them anew.
    if (!thumbnail.files.get().isEmpty())
        thumbnail.files.set({});
    UpdateScale();
    const bool loaded = !files.isEmpty() && files[0].isNotEmpty();
    juce::StringArray mapped;
    for (const auto& path : files)
        mapped.add(mapToCompanionFile(path));
    if (mapped != thumbnail.files.get())
        thumbnail.files.set(mapped);
    thumbnail.setVisible(loaded);
    repaint();
}

// The window is centred on the play line and cut off at the thumbnail's edges. With 10 s shown of
// 60 s on 600 px it reaches 50 px to each side; at the very start only the right half is left.
juce::Rectangle<float> WaveformPanel::Overview::GetVisibleWindow() const
{
    const float d = Duration();
    if (!(d > 0.0f))
        return {};
    const auto tb = thumbnail.getBounds().toFloat();
    const float xp = PlayX();
    const float half = tb.getWidth() * (visibleSpan.get() / d) * 0.5f;
    const float left = std::max(xp - half, tb.getX());
    const float right = std::min(xp + half, tb.getRight());
    if (!(right > left))
        return {};
    return { left, 0.0f, right - left, static_cast<float>(getHeight()) };
}

// Drawn after the children because the thumbnail and markers would cover anything done in paint.
void WaveformPanel::Overview::paintOverChildren(juce::Graphics& g)
{
    const auto tb = thumbnail.getBounds().toFloat();
    const float xp = PlayX();
    g.setColour(juce::Colour(playLineColour));
    g.fillRect(juce::Rectangle<float>(xp - 1.0f, tb.getY(), 2.0f, tb.getHeight()));

    const auto length = static_cast<double>(player.GetTotalLength());
    if (showTrim.get() && length > 0.0)
    {
        const auto s = static_cast<double>(start.get()), e = static_cast<double>(end.get());
        g.setColour(juce::Colour(rangeColour).withAlpha(static_cast<juce::uint8>(0x80)));
        // Sample positions become fractions of the width: 480000 to 960000 of 2880000 samples on
        // 600 px starts 100 px in and is 100 px wide. The check for a length above 0 guards the
        // divisions.
        g.fillRect(juce::Rectangle<float>(static_cast<float>(tb.getX() + tb.getWidth() * s / length), tb.getY(),
                                          static_cast<float>((e - s) * tb.getWidth() / length), tb.getHeight()));
    }

    const auto window = GetVisibleWindow();
    if (!window.isEmpty())
    {
        g.setColour(juce::Colour(windowLineColour));
        g.fillRect(window.withHeight(1.0f));
        g.setColour(juce::Colour(windowColour));
        g.fillRect(window.withTrimmedTop(1.0f).withHeight(static_cast<float>(getHeight())));
    }
}

void WaveformPanel::Overview::mouseDown(const juce::MouseEvent& e)
{
    const int w = getWidth();
    // JUCE gives the press and the drag distance in whole pixels.
    const float t = w > 0 ? static_cast<float>(e.getMouseDownX()) / static_cast<float>(w) * Duration() : 0.0f;
    if (e.mods.isRightButtonDown())
    {
        // The right button starts an empty range at the press; mouseDrag measures from this anchor
        // and widens the range to one side of it.
        anchor = static_cast<unsigned long long>(static_cast<double>(t) * player.positionRate.get());
        start.set(anchor);
        end.set(anchor);
    }
    seek(t);
}

void WaveformPanel::Overview::mouseDrag(const juce::MouseEvent& e)
{
    const int w = getWidth();
    // This sum is the pointer's current x, which may lie outside the strip during a drag, hence
    // the clamp.
    const int x = e.getDistanceFromDragStartX() + e.getMouseDownX();
    const float f = w > 0 ? std::clamp(static_cast<float>(x) / static_cast<float>(w), 0.0f, 1.0f) : 0.0f;
    const float t = f * Duration();
    if (!e.mods.isRightButtonDown())
    {
        seek(t);
        return;
    }
    const double rate = player.positionRate.get();
    const auto v = static_cast<unsigned long long>(std::max(0.0, static_cast<double>(t) * rate));
    // The anchor stays one end of the range while the pointer crosses it. From 1000, a drag to
    // 1500 gives 1000 to 1500; going back to 800 gives 800 to 1000, and on to 1200 gives 1000 to
    // 1200.
    if (v < anchor)
    {
        start.set(v);
        if (anchor < end.get())
            end.set(anchor);
        seek(t);
    }
    else if (v > anchor)
    {
        end.set(v);
        if (start.get() < anchor)
        {
            start.set(anchor);
            // Dragging left sent the play position along with the range's start, so crossing back
            // over the anchor returns it there.
            if (rate > 0.0)
                seek(static_cast<float>(static_cast<double>(anchor) / rate));
        }
    }
}
