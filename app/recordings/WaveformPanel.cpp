/*
 * Shows a recording scrolling under a fixed play head and lets the user scrub, zoom and select in
 * it. While shown, a timer reads the player's position and UpdatePositionLabels passes it to the
 * layers and the two labels; scrubbing, the wheel, the strip and selection scrolling go through
 * SeekToSeconds, which does the same at once. Zoom is a factor on a base span chosen by duration,
 * and ApplyZoom turns it into one scale for the layers. Hiding the panel drops the connections to
 * player and contents that OnShownChanged made, and showing it reads their state afresh.
 */
#include "app/recordings/WaveformPanel.h"

#include "app/recordings/TransportPanel.h"
#include "app/recordings/WaveformOverview.h"
#include "app/recordings/WaveformSelection.h"
#include "app/recordings/WaveformTimeline.h"
#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "library/OrvaneContents.h"
#include "library/WaveformThumbnail.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>
#include <cmath>

namespace {

// 20 x 20: a clock face with two hands.
constexpr const char* clockSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M10 0A10 10 0 1 1 10 20A10 10 0 1 1 10 0ZM10 2A8 8 0 1 0 10 18A8 8 0 1 0 10 2Z" fill="#565656"/>)"
    R"(<path d="M9 4H11V9.4L14.6 11.5L13.6 13.2L9 10.6Z" fill="#565656"/></svg>)";

// 28 x 23: a magnifying glass with a plus (zoom in) or a minus inside.
std::unique_ptr<juce::Drawable> zoomIcon(bool in)
{
    // The shapes have to stay pure black, because the recolouring below looks for exactly that
    // colour.
    juce::String svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="23" viewBox="0 0 28 23">)"
        R"(<path d="M11 1A8.5 8.5 0 1 1 11 18A8.5 8.5 0 1 1 11 1ZM11 3A6.5 6.5 0 1 0 11 16A6.5 6.5 0 1 0 11 3Z" )"
        R"(fill="#000000"/><path d="M16.5 15.5L18 14L24 20L22.5 21.5Z" fill="#000000"/>)"
        R"(<rect x="7.5" y="8.5" width="7" height="2" fill="#000000"/>)";
    if (in)
        svg << R"(<rect x="10" y="6" width="2" height="7" fill="#000000"/>)";
    svg << "</svg>";
    auto icon = createDrawableFromSvg(svg.toStdString());
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    return icon;
}

} // namespace

void WaveformPanel::PlayHead::resized()
{
    // The gradient runs from transparent at the top to full colour at the bottom, so it depends on
    // the height and is rebuilt with it.
    gradient = juce::ColourGradient(juce::Colour(0x000085ff), 0.0f, 0.0f, juce::Colour(colour), 0.0f,
                                    static_cast<float>(getHeight()), false);
}

void WaveformPanel::PlayHead::paint(juce::Graphics& g)
{
    g.setGradientFill(gradient);
    // In the 17 px wide layer the line covers x 7 and 8, which puts its middle on the centreX that
    // resized hands to the other layers.
    g.fillRect((getWidth() - 2) / 2, 0, 2, getHeight());
}

WaveformPanel::WaveformPanel(FilePlayer& p, juce::AudioFormatManager& formats,
                             Property_Base<BaseSessionInfo::UID>& currentDevice,
                             Property_Base<unsigned long long>& nextMarker,
                             Property_Base<unsigned long long>& previousMarker,
                             Property_Base<MarkerSearch>& markerSearch, OrvaneContents& c, Clock& clock)
    : player(p), contents(c), timer(clock, [this] { timerCallback(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    playHead = std::make_unique<PlayHead>();
    thumbnail = std::make_unique<WaveformThumbnail>(formats, makeWaveformCurve(), clock);
    ruler = std::make_unique<Timeline>(recordingStart);
    markers = std::make_unique<Markers>(player, contents, nextMarker, previousMarker, markerSearch, false);
    selection = std::make_unique<Selection>(player, contents.selectionStart, contents.selectionEnd);
    overview = std::make_unique<Overview>(player, contents, formats, nextMarker, previousMarker, markerSearch,
                                          contents.selectionStart, contents.selectionEnd, clock);
    clockIcon = createDrawableFromSvg(clockSvg);
    // An empty drawable stands in when the SVG can't be read, since the icon is added as a child
    // and laid out without further checks.
    if (clockIcon == nullptr)
        clockIcon = std::make_unique<juce::DrawableComposite>();
    transport = std::make_unique<TransportPanel>(player, contents, currentDevice, nextMarker, previousMarker,
                                                 markerSearch);
    zoomInButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock);
    zoomOutButton = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock);

    setOpaque(true);
    notAvailableLabel.setInterceptsMouseClicks(false, false);
    notAvailableLabel.setFont(getAppFont(0, 1.0f).withHeight(14.0f));
    notAvailableLabel.setJustificationType(juce::Justification::centred);
    positionLabel.setOpaque(true);
    positionLabel.setFont(getAppFont(1, 1.0f).withHeight(52.0f));
    positionLabel.setJustificationType(juce::Justification::centredTop);
    clockLabel.setOpaque(true);
    clockLabel.setFont(getAppFont(1, 1.0f).withHeight(18.0f));
    clockLabel.setJustificationType(juce::Justification::centredTop);

    thumbnail->mirrored.set(true);
    thumbnail->binWidth.set(11);
    thumbnail->backgroundColour.set(juce::Colour(0xff000000));
    thumbnail->waveformColour.set(juce::Colour(waveformColour));
    thumbnail->sampleRate.set(player.positionRate.get());
    connections.emplace_back(player.positionRate.changed.connect([this](double r) { thumbnail->sampleRate.set(r); }));

    // The panel listens to its layers so that a drag beginning on one of them scrubs as it would
    // on the panel itself.
    for (juce::Component* layer : std::initializer_list<juce::Component*> { thumbnail.get(), ruler.get(), markers.get(),
                                                                            playHead.get(), selection.get() })
    {
        layer->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        layer->addMouseListener(this, false);
    }
    zoomInButton->addListener(this);
    zoomOutButton->addListener(this);
    zoomInButton->setDescription("Zoom in");
    zoomOutButton->setDescription("Zoom out");

    // Later children lie on top: the selection covers the play head, and the label for an
    // unavailable file covers the wave.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             overview.get(), thumbnail.get(), ruler.get(), markers.get(), playHead.get(), selection.get(),
             &positionLabel, &clockLabel, clockIcon.get(), transport.get(), zoomInButton.get(), zoomOutButton.get(),
             &notAvailableLabel })
        addAndMakeVisible(child);

    connections.emplace_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    // Called by hand for the first colours, and only now because it uses the zoom buttons and
    // labels set up above.
    lookAndFeelChanged();
    setVisible(false);
}

WaveformPanel::~WaveformPanel()
{
    // The timer and the slots call into this object, so they are stopped before its members are
    // destroyed.
    timer.stop();
    shownConnections.clear();
    connections.clear();
}

// The time shown at zoom 1, by duration: 20 s gives 10, 60 s gives 50, 600 s gives 100, and from
// 1080 s on it is 300. Each limit belongs to the longer span.
double WaveformPanel::BaseSpanSeconds(double d)
{
    if (!(d >= 30.0))
        return 10.0; // also when there is no duration
    if (d < 80.0)
        return 50.0;
    if (d < 1080.0)
        return 100.0;
    return 300.0;
}

float WaveformPanel::Duration() const
{
    const double rate = player.positionRate.get();
    if (!player.IsOpen() || !(rate > 0.0))
        return 0.0f;
    return static_cast<float>(static_cast<double>(player.GetTotalLength()) / rate);
}

// Reads the position itself, not the progress fraction. Without a usable rate the result is 0.
double WaveformPanel::CurrentSeconds() const
{
    const double rate = player.positionRate.get();
    return rate > 0.0 ? static_cast<double>(player.position.load()) / rate : 0.0;
}

bool WaveformPanel::HasFiles() const
{
    // A list whose first path is empty counts as nothing loaded, as it does in OnFilesChanged.
    const auto& files = player.files.get();
    return !files.isEmpty() && files[0].isNotEmpty();
}

void WaveformPanel::OnShownChanged(bool value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cleared in both directions, so showing the panel twice doesn't connect a slot twice.
    shownConnections.clear();
    if (value)
    {
        shownConnections.emplace_back(zoom.changed.connect([this](double x) { ApplyZoom(x); }));
        shownConnections.emplace_back(
            player.files.changed.connect([this](const juce::StringArray& f) { OnFilesChanged(f); }));
        shownConnections.emplace_back(
            contents.selectedIndex.changed.connect([this](int) { OnSelectedIndexChanged(); }));
        shownConnections.emplace_back(
            contents.selectionStart.changed.connect([this](unsigned long long) { OnSelectionChanged(); }));
        shownConnections.emplace_back(
            contents.selectionEnd.changed.connect([this](unsigned long long) { OnSelectionChanged(); }));
        shownConnections.emplace_back(overview->seek.connect([this](float t) { SeekToSeconds(t); }));
        // The owner shows the panel from the selection's own change, which
        // the connection just made would miss.
        OnSelectedIndexChanged();
        // The order matters: the recording's start time is already set when OnFilesChanged fills
        // the clock label, and the zoom connection exists when it sets the zoom, so the scales are
        // applied.
        OnSelectionChanged();
        OnFilesChanged(player.files.get());
        timer.start(timerMs);
    }
    else
    {
        timer.stop();
    }
    // Last, so that the panel appears with its content already up to date.
    setVisible(value);
}

// Space is taken from the outside in. At a height of 600 the transport gets the lowest 65 px, the
// strip the top 25 and the ruler 40 above the transport, which leaves 470 px for the markers. The
// minimums and maximums keep sizes from going negative in a small panel.
void WaveformPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int t = std::min(h, 65);
    transport->setBounds(0, h - t, w, t);
    int r = h - t;
    const int s = std::min(r, 25);
    r -= s;
    overview->setBounds(5, 5, std::max(w - 10, 0), std::max(s - 10, 0));
    // The zoom buttons, both labels and the clock icon have fixed positions that don't follow the
    // panel's size.
    zoomInButton->setBounds(852, 214, 27, 22);
    zoomOutButton->setBounds(821, 214, 27, 22);
    const int l = std::min(r, 40);
    r -= l;
    ruler->setBounds(0, s + r, w, l);
    markers->setBounds(0, s, w, r);
    playHead->setBounds(w / 2 - 8, s, 17, r);
    // The wave starts 17 px below the markers' top, which keeps it clear of the 10 px high flags.
    const juce::Rectangle<int> wave(0, s + 17, w, std::max(r - 17, 0));
    thumbnail->setBounds(wave);
    selection->setBounds(wave);
    notAvailableLabel.setBounds(wave);
    positionLabel.setBounds(0, 425, w, 52);
    clockLabel.setBounds(0, 490, w, 25);
    clockIcon->setBounds(218, 490, 20, 20);
    // The scrolling layers start at x 0 with the panel's width, so one centre is right for each of
    // them.
    const int centre = playHead->getX() + playHead->getWidth() / 2;
    ruler->centreX.set(centre);
    thumbnail->centreX.set(centre);
    markers->centreX.set(centre);
    selection->centreX.set(centre);
    // The scales depend on the widths just set.
    ApplyZoom(zoom.get());
}

// A 60 s recording has a base span of 50 s. At x 0.5 the panel shows 25 s, which on 1000 px is
// 0.04 px/ms with a tick every 2.5 s.
void WaveformPanel::ApplyZoom(double x)
{
    const double span = BaseSpanSeconds(Duration()) * x;
    const double spanMs = span * 1000.0;
    const auto scale = [spanMs](const juce::Component& c) { return spanMs > 0.0 ? c.getWidth() / spanMs : 0.0; };
    overview->visibleSpan.set(static_cast<float>(span));
    ruler->pixelsPerMs.set(scale(*ruler));
    ruler->tickSeconds.set(span / 10.0);
    thumbnail->pixelsPerMs.set(scale(*thumbnail));
    markers->pixelsPerMs.set(scale(*markers));
    selection->pixelsPerMs.set(scale(*selection));
    // Exact comparison works here because std::clamp returns the limit itself once it is reached.
    zoomInButton->setEnabled(zoomMin != x);
    zoomOutButton->setEnabled(x != zoomMax);
    repaint();
}

void WaveformPanel::buttonClicked(juce::Button* button)
{
    // With no room between the limits there is nothing to zoom, and std::clamp requires them in
    // order.
    if (!(zoomMin < zoomMax))
        return;
    // Halving the factor halves the time shown, which is zooming in.
    const double factor = button == zoomInButton.get() ? 0.5 : button == zoomOutButton.get() ? 2.0 : 1.0;
    zoom.set(std::clamp(zoom.get() * factor, zoomMin, zoomMax));
}

void WaveformPanel::OnFilesChanged(const juce::StringArray& files)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // As in the strip, the list is emptied so that loading the same paths again still counts as a
    // change.
    if (!thumbnail->files.get().isEmpty())
        thumbnail->files.set({});
    UpdatePositionLabels();
    const bool loaded = !files.isEmpty() && files[0].isNotEmpty();
    bool missing = false;
    juce::StringArray mapped;
    for (const auto& path : files)
    {
        const auto drawn = mapToCompanionFile(path);
        mapped.add(drawn);
        // The check is on the file that will be drawn, companion or original. One that is absent
        // or empty is enough to replace the wave with the label.
        if (drawn.isEmpty() || !juce::File::isAbsolutePath(drawn) || !juce::File(drawn).existsAsFile()
            || juce::File(drawn).getSize() == 0)
            missing = true;
    }
    if (mapped != thumbnail->files.get())
        thumbnail->files.set(mapped);

    notAvailableLabel.setVisible(loaded && missing);
    const bool ok = loaded && !missing;
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { playHead.get(), thumbnail.get(), selection.get(), overview.get(),
                                                   zoomInButton.get(), zoomOutButton.get() })
        c->setVisible(ok);
    ruler->setVisible(loaded);
    setMouseCursor(loaded ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    // Without a recording the zoom and its limits keep their last values.
    if (!loaded)
        return;

    const double d = Duration();
    const double b = BaseSpanSeconds(d);
    // The limits are factors that show 1 s at the closest and the whole recording, or 7200 s if
    // shorter, at the widest. For 60 s they are 0.02 and 1.2.
    zoomMin = 1.0 / b;
    zoomMax = std::min(d, 7200.0) / b;
    // Set even if the factor is unchanged, because the same factor means another span for another
    // duration. An 8 s recording opens at 0.8, showing its full length; one of 1 s or less stays
    // at the lower limit.
    zoom.setAlways(zoomMax > zoomMin ? std::clamp(1.0, zoomMin, zoomMax) : zoomMin);
}

void WaveformPanel::OnSelectedIndexChanged()
{
    const auto record = contents.GetRecording(contents.selectedIndex.get());
    recordingStart.set(juce::Time(record.creationTime));
    thumbnail->waveformColour.set(juce::Colour(record.isFloat32 ? floatWaveformColour : waveformColour));
}

void WaveformPanel::OnSelectionChanged()
{
    const auto start = contents.selectionStart.get(), end = contents.selectionEnd.get();
    // An empty range and one covering the whole recording both count as no selection.
    const bool partial = start != end && !(start == 0 && end == player.GetTotalLength());
    selection->hasSelection.set(partial);
    overview->showTrim.set(partial);
}

void WaveformPanel::UpdatePositionLabels()
{
    const auto pos = player.position.load();
    const double rate = player.positionRate.get();
    const auto posMs = rate > 0.0 ? static_cast<unsigned long long>(static_cast<double>(pos) * 1000.0 / rate) : 0ull;
    ruler->positionMs.set(posMs);
    selection->positionMs.set(posMs);
    // This also renews the jump targets, so the marker buttons follow playback.
    markers->position.set(pos);
    thumbnail->position.set(pos);
    const float d = Duration();
    const float elapsed = d * player.progress.get();
    positionLabel.setText(FormatDuration(elapsed, true, d >= 3600.0f), juce::dontSendNotification);
    // Start times are cut to whole seconds, 1234567 ms to 1234000, so the clock changes second
    // together with the elapsed time.
    const auto startMs = recordingStart.get().toMilliseconds() / 1000 * 1000;
    const juce::Time at(startMs + static_cast<juce::int64>(elapsed * 1000.0f));
    clockLabel.setText(at.toString(false, true, true, false), juce::dontSendNotification);
}

void WaveformPanel::SeekToSeconds(float t)
{
    const auto length = player.GetTotalLength();
    const float d = Duration();
    if (!HasFiles() || length == 0 || !(d > 0.0f))
        return;
    // A time that is not finite counts as 0, and one outside the recording goes to the nearer end.
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, d);
    // Scaling by the fraction of the duration makes t equal to d land exactly on the length, where
    // a rounded time multiplied by the rate might overshoot.
    player.SetPosition(static_cast<std::uint64_t>(static_cast<double>(t) / d * static_cast<double>(length)));
    UpdatePositionLabels();
}

void WaveformPanel::mouseDown(const juce::MouseEvent&)
{
    isScrubbing = false;
    wasPlaying = false;
    // A drag is measured from this time, not from the previous event, so rounding doesn't add up.
    dragStartSeconds = static_cast<float>(CurrentSeconds());
}

void WaveformPanel::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const double k = thumbnail->pixelsPerMs.get();
    // Movement of up to 4 px is still a click and neither pauses nor seeks.
    if (std::abs(dx) <= 4 || !HasFiles() || !(k > 0.0))
        return;
    if (!isScrubbing)
    {
        // Read before Pause, which would otherwise hide whether mouseUp has to resume. This
        // happens once in a drag.
        wasPlaying = player.playing.get();
        player.Pause();
        isScrubbing = true;
    }
    // The wave follows the pointer, so dragging right goes back in time: 100 px at 0.04 px/ms is
    // 2.5 s earlier.
    SeekToSeconds(static_cast<float>(dragStartSeconds - dx / (k * 1000.0)));
}

void WaveformPanel::mouseUp(const juce::MouseEvent&)
{
    isScrubbing = false;
    // Playback resumes only if this drag interrupted it and nothing has started it since.
    if (wasPlaying && !player.playing.get())
        player.Play();
    wasPlaying = false;
}

void WaveformPanel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A layer passes its wheel on to its parent, and tells its listeners
    // too: take it once.
    if (e.eventComponent != this)
        return;
    const double k = thumbnail->pixelsPerMs.get();
    if (!(k > 0.0))
        return;
    const float d = std::abs(wheel.deltaY) > std::abs(wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    // The stronger axis counts, and a full delta of 1 moves 30 px: at 0.04 px/ms, 0.75 s earlier.
    SeekToSeconds(static_cast<float>(CurrentSeconds() + d * -30.0 / (k * 1000.0)));
}

void WaveformPanel::timerCallback()
{
    AutoScrollSelection();
    UpdatePositionLabels();
}

// Moves one edge of the selection a step for each timer tick while the selection layer asks for
// it, and takes the play position along.
void WaveformPanel::AutoScrollSelection()
{
    auto mode = selection->autoScrollMode.get();
    if (mode == AutoScrollMode::None)
        return;
    const auto length = static_cast<long long>(player.GetTotalLength());
    auto& start = contents.selectionStart;
    auto& end = contents.selectionEnd;
    // When the moving edge has met the other with the right button still down, the other edge
    // takes over: an end going backward hands on to the start, a start going forward to the end.
    // At 0 and at the recording's end there is no swap.
    if (juce::ModifierKeys::currentModifiers.isRightButtonDown() && start.get() != 0 && start.get() == end.get()
        && static_cast<long long>(start.get()) != length)
    {
        switch (mode)
        {
            case AutoScrollMode::StartBackward: mode = AutoScrollMode::EndBackward; break;
            case AutoScrollMode::EndBackward: mode = AutoScrollMode::StartBackward; break;
            case AutoScrollMode::StartForward: mode = AutoScrollMode::EndForward; break;
            case AutoScrollMode::EndForward: mode = AutoScrollMode::StartForward; break;
            case AutoScrollMode::None: break;
        }
        selection->autoScrollMode.set(mode);
    }
    const double k = selection->pixelsPerMs.get();
    const double rate = player.positionRate.get();
    if (!(k > 0.0) || !(rate > 0.0))
        return;
    // The speed times 15 is a distance in pixels. A speed of 2 at 0.04 px/ms is 750 ms, or 36000
    // samples at 48000 Hz.
    const auto stepMs = static_cast<long long>((selection->autoScrollSpeed.get() * 15) / k);
    auto step = static_cast<long long>(static_cast<double>(stepMs) * rate / 1000.0);
    if (mode == AutoScrollMode::StartBackward || mode == AutoScrollMode::EndBackward)
        step = -step;
    const bool startMode = mode == AutoScrollMode::StartBackward || mode == AutoScrollMode::StartForward;
    auto& moved = startMode ? start : end;
    const auto old = static_cast<long long>(moved.get());
    // Signed arithmetic lets a backward step go below 0 before it is limited. An edge stops at the
    // other one, so start does not pass end.
    long long value = startMode ? std::min(old + step, static_cast<long long>(end.get()))
                                : std::max(old + step, static_cast<long long>(start.get()));
    value = std::min(value, length);
    if (value < 0)
        value = 0;
    moved.set(static_cast<unsigned long long>(value));
    // The position moves by what the edge really moved after limiting, which keeps the edge at the
    // same distance from the play head on screen.
    SeekToSeconds(static_cast<float>(CurrentSeconds() + static_cast<double>(value - old) / rate));
}

void WaveformPanel::lookAndFeelChanged()
{
    // Only the first call finds this grey; after that the icon is already white.
    if (clockIcon != nullptr)
        clockIcon->replaceColour(juce::Colour(0xff565656), juce::Colours::white);
    for (auto* label : { &positionLabel, &clockLabel })
    {
        label->setColour(juce::Label::textColourId, juce::Colour(0xfff3f3f3));
        // The labels are declared opaque, so their background colour has to have full alpha.
        label->setColour(juce::Label::backgroundColourId, juce::Colour(0xff000000));
        label->setColour(juce::Label::outlineColourId, juce::Colour(0xff000000));
    }
    for (const bool in : { true, false })
    {
        auto& button = in ? *zoomInButton : *zoomOutButton;
        if (const auto icon = zoomIcon(in))
            button.setImages(icon.get());
        button.setColours(juce::Colour(0xff545454), juce::Colour(0xff464646), juce::Colour(0xff595959),
                          juce::Colour(0xff000000));
    }
}

void WaveformPanel::paint(juce::Graphics& g)
{
    // setOpaque(true) obliges the panel to cover its whole area.
    g.fillAll(juce::Colour(0xff000000));
}
