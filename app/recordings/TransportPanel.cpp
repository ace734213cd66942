/*
 * Draws the playback controls under a recording and turns their clicks into calls on the player.
 * State travels one way: a click asks the player or a shared property for something, and the
 * change signals wired in the constructor then update icons, visibility and descriptions. The
 * marker targets are read from shared properties, while the cues and dropouts of the selected
 * recording are kept in cueInfo. Relative jumps pass through MoveToFraction, and a marker jump in
 * dropout mode also writes a selection around the marker into the contents. The constructor must
 * run on the message thread.
 */
#include "app/recordings/TransportPanel.h"

#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "library/OrvaneContents.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/WidgetAnnouncer.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* cueFlag = "#3DB54A";
constexpr const char* dropoutFlag = "#E04646";

// The viewBox equals the pixel size, so coordinates in the body are pixels of the icon. The body
// goes in unescaped and must already be valid SVG.
std::string svg(int w, int h, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h)
           + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" + body + "</svg>";
}

// 25 x 25: a circular arrow round a flag, pointing forward or back.
std::unique_ptr<juce::Drawable> markerJumpIcon(bool forward, const char* flag)
{
    const std::string arrow = forward ? "<path d=\"M12.5 3A9.5 9.5 0 1 0 22 12.5\" fill=\"none\" stroke=\"#FFFFFF\" "
                                        "stroke-width=\"2\"/><path d=\"M12 0L17 3L12 6Z\" fill=\"#FFFFFF\"/>"
                                      : "<path d=\"M12.5 3A9.5 9.5 0 1 1 3 12.5\" fill=\"none\" stroke=\"#FFFFFF\" "
                                        "stroke-width=\"2\"/><path d=\"M13 0L8 3L13 6Z\" fill=\"#FFFFFF\"/>";
    return createDrawableFromSvg(svg(25, 25,
                                     arrow
                                         + "<rect x=\"10\" y=\"8\" width=\"1.5\" height=\"10\" fill=\"#FFFFFF\"/>"
                                           "<path d=\"M11.5 8H17L15 10.5L17 13H11.5Z\" fill=\""
                                         + flag + "\"/>"));
}

// 37 x 25: a flag on its pole.
std::unique_ptr<juce::Drawable> markerSearchIcon(const char* flag)
{
    return createDrawableFromSvg(svg(37, 25,
                                     "<rect x=\"12\" y=\"3\" width=\"2\" height=\"19\" fill=\"#FFFFFF\"/>"
                                     "<path d=\"M14 3H26L23 7.5L26 12H14Z\" fill=\""
                                         + std::string(flag) + "\"/>"));
}

// A circular arrow to the left (back) or the right (forward) round the
// seconds it jumps.
std::unique_ptr<juce::Drawable> relativeJumpIcon(bool forward)
{
    if (forward)
        return createDrawableFromSvg(
            svg(41, 45,
                "<path d=\"M20.5 8A16 16 0 1 1 4.5 24\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"3\"/>"
                "<path d=\"M19 1L28 8L19 15Z\" fill=\"#FFFFFF\"/>"
                "<text x=\"20.5\" y=\"30\" font-size=\"12\" text-anchor=\"middle\" fill=\"#FFFFFF\">30</text>"));
    return createDrawableFromSvg(
        svg(42, 36,
            "<path d=\"M21 5A13 13 0 1 0 34 18\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"3\"/>"
            "<path d=\"M22 0L14 5L22 10Z\" fill=\"#FFFFFF\"/>"
            "<text x=\"21\" y=\"22\" font-size=\"10\" text-anchor=\"middle\" fill=\"#FFFFFF\">15</text>"));
}

// White made into c on a copy.
std::unique_ptr<juce::Drawable> recoloured(const juce::Drawable& icon, juce::uint32 c)
{
    // The caller's icon stays white, so further tints can be made from the same one.
    auto copy = icon.createCopy();
    copy->replaceColour(juce::Colours::white, juce::Colour(c));
    return copy;
}

void setMarkerImages(juce::DrawableButton& button, const std::unique_ptr<juce::Drawable>& icon)
{
    // Without an icon the button keeps the images it had, unlike setNormalImage, which blanks it.
    if (icon == nullptr)
        return;
    // Only the white arrow and pole take the tint; the flag keeps its own colour. The disabled
    // tint is the normal one at alpha 0x80, about half opacity.
    const auto normal = recoloured(*icon, 0xfff9f9f9);
    const auto down = recoloured(*icon, 0xffcfcfcf);
    const auto disabled = recoloured(*icon, 0x80f9f9f9);
    // The first four images are for the toggle state off, the last four for on, each as normal,
    // over, down and disabled. The button copies them, so these locals may go at the end of the
    // function.
    button.setImages(normal.get(), normal.get(), down.get(), disabled.get(), normal.get(), normal.get(), down.get(),
                     disabled.get());
}

void setNormalImage(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> icon)
{
    // DrawableButton requires a normal image, so an empty composite stands in and the button draws
    // blank.
    if (icon == nullptr)
        icon = std::make_unique<juce::DrawableComposite>(); // no icon
    button.setImages(icon.get());
}

} // namespace

void TransportPanel::PlayPauseButton::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(0xffffffff));
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(juce::Colour(0xff000000));
    if (getToggleState())
    {
        // At 45 by 45 the inset leaves 25 by 25. A bar is then 25 / 3.5 = 7.14 wide and the gap
        // half of that, 3.57. Bar, gap and bar take 2.5 bar widths, 17.86, which is exactly the
        // width left after trimming 3.57 from each side.
        const float bw = std::max(w - 20.0f, 0.0f), bh = std::max(h - 20.0f, 0.0f);
        const float t = bw / 3.5f, u = t / 2.0f, v = t / 4.0f;
        const juce::Rectangle<float> bars(10.0f + u, 10.0f + v, bw - 2.0f * u, bh - 2.0f * v);
        g.fillRect(bars.withWidth(t));
        g.fillRect(bars.withX(bars.getX() + t + u).withWidth(t));
        return;
    }
    juce::Path triangle;
    // The left edge sits at 16 rather than 10, which moves the triangle towards the optical centre
    // of the disc. The tip never goes left of that edge, so a narrow button gives a flat triangle,
    // not a mirrored one.
    triangle.addTriangle(16.0f, 10.0f, 16.0f, h - 10.0f, std::max(w - 10.0f, 16.0f), h / 2.0f);
    g.fillPath(triangle);
}

TransportPanel::TransportPanel(FilePlayer& p, OrvaneContents& c, Property_Base<BaseSessionInfo::UID>& currentDevice,
                               Property_Base<unsigned long long>& next, Property_Base<unsigned long long>& previous,
                               Property_Base<MarkerSearch>& search)
    : player(p), contents(c), nextMarker(next), previousMarker(previous), markerSearch(search)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An opaque component must fill its whole area itself; paint does so with black.
    setOpaque(true);
    playPauseButton.setDescription("Play recording");
    playPauseButton.addListener(this);
    // Added hidden: OnPlayerFilesChanged shows this button and the two marker buttons once a file
    // is loaded.
    addChildComponent(playPauseButton);

    setMarkerImages(nextMarkerButton, markerJumpIcon(true, cueFlag));
    setMarkerImages(previousMarkerButton, markerJumpIcon(false, cueFlag));
    nextMarkerButton.setDescription("Jump to next marker");
    previousMarkerButton.setDescription("Jump to previous marker");
    for (auto* b : { &nextMarkerButton, &previousMarkerButton })
    {
        b->addListener(this);
        addChildComponent(*b);
    }

    setNormalImage(markerSearchButton, markerSearchIcon(cueFlag));
    markerSearchButton.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colour(0xff292929));
    markerSearchButton.setDescription("Marker Search");
    markerSearchButton.addListener(this);
    addChildComponent(markerSearchButton);

    setNormalImage(backButton, relativeJumpIcon(false));
    // The two relative jumps use onClick, so buttonClicked has no branch for them.
    backButton.onClick = [this] { JumpBack(); };
    backButton.setDescription("Jump back 15 seconds");
    addAndMakeVisible(backButton);
    setNormalImage(forwardButton, relativeJumpIcon(true));
    forwardButton.onClick = [this] { JumpForward(); };
    forwardButton.setDescription("Jump forwards 30 seconds");
    addAndMakeVisible(forwardButton);

    noOutputLabel.setText(juce::translate(noOutputText), juce::dontSendNotification);
    noOutputLabel.setFont(getAppFont(0, 13.0f));
    noOutputLabel.setColour(juce::Label::textColourId, juce::Colour(noOutputColour));
    noOutputLabel.setJustificationType(juce::Justification::centredLeft);
    // The notice lets clicks through to the panel.
    noOutputLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(noOutputLabel);
    // A new sample rate may mean that an output has appeared; the notice goes only if the player
    // confirms it.
    connections.emplace_back(player.sampleRate.changed.connect([this](double) {
        if (player.HasOutput())
            noOutputLabel.setVisible(false);
    }));

    connections.emplace_back(contents.selectedIndex.changed.connect([this](int) { OnSelectedIndexChanged(); }));
    connections.emplace_back(
        player.files.changed.connect([this](const juce::StringArray& f) { OnPlayerFilesChanged(f); }));
    connections.emplace_back(player.playing.changed.connect([this](bool v) { OnPlayingChanged(v); }));
    connections.emplace_back(nextMarker.changed.connect([this](unsigned long long) { UpdateMarkerButtons(); }));
    connections.emplace_back(previousMarker.changed.connect([this](unsigned long long) { UpdateMarkerButtons(); }));
    connections.emplace_back(markerSearch.changed.connect([this](MarkerSearch m) { OnMarkerSearchChanged(m); }));
    connections.emplace_back(
        currentDevice.changed.connect([this](BaseSessionInfo::UID uid) { OnCurrentDeviceChanged(uid); }));
    // Run once by hand, so the panel starts from the present selection and files instead of
    // waiting for a change.
    OnSelectedIndexChanged();
    OnPlayerFilesChanged(player.files.get());
}

TransportPanel::~TransportPanel()
{
    // The slots capture this, so they are dropped before the members they use are destroyed.
    connections.clear();
}

void TransportPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void TransportPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds();
    // A cell cut by the panel's edge keeps the button's size, centred in what is left.
    const auto place = [&](juce::Component& c, int x, int size, int height) {
        // With x = -10 and size 32 the visible part is 0 to 22, its centre 11, so the button lands
        // at -5 with its full width.
        const auto cell = juce::Rectangle<int>(x, (h - height) / 2, size, height).getIntersection(bounds);
        if (cell.getWidth() < size)
            c.setBounds(juce::Rectangle<int>(size, height).withCentre(cell.getCentre()));
        else
            c.setBounds(cell);
    };
    // The row is laid outwards from the centred play button with gaps of 15. In a panel 800 wide,
    // play is at 377, forward at 437, next marker at 485, back at 329, previous marker at 290 and
    // marker search at 243.
    const int px = (w - 45) / 2;
    playPauseButton.setBounds(px, (h - 45) / 2, 45, 45);
    const int forwardX = px + 45 + 15;
    place(forwardButton, forwardX, 33, 36);
    place(nextMarkerButton, forwardX + 33 + 15, 24, 24);
    const int backX = px - 15 - 33;
    place(backButton, backX, 33, 36);
    const int previousX = backX - 15 - 24;
    place(previousMarkerButton, previousX, 24, 24);
    place(markerSearchButton, previousX - 15 - 32, 32, 32);
    const int noticeX = forwardX + 33 + 15 + 24 + 15;
    // The notice takes what is left up to a margin of 10, here 524 to 790; the lower limit of 0
    // avoids a negative width in a narrow panel.
    noOutputLabel.setBounds(noticeX, 0, std::max(0, w - 10 - noticeX), h);
}

void TransportPanel::OnSelectedIndexChanged()
{
    // Kept for the later marker updates and for the dropout lookup in SelectAroundMarker.
    cueInfo = contents.GetRecording(contents.selectedIndex.get()).cueInfo;
    UpdateMarkerButtons();
}

void TransportPanel::UpdateMarkerButtons()
{
    const bool cues = !cueInfo.cues.empty();
    nextMarkerButton.setEnabled(nextMarker.get() != none && cues);
    previousMarkerButton.setEnabled(previousMarker.get() != none && cues);
}

void TransportPanel::OnPlayerFilesChanged(const juce::StringArray& files)
{
    // A list whose first entry is an empty string counts as no file.
    const bool shown = !files.isEmpty() && files[0].isNotEmpty();
    for (auto* b :
         std::initializer_list<juce::Component*> { &playPauseButton, &nextMarkerButton, &previousMarkerButton })
        b->setVisible(shown);
    // The notice answered a click on the former file, so it does not carry over to the new one.
    noOutputLabel.setVisible(false);
    repaint();
}

void TransportPanel::OnPlayingChanged(bool playing)
{
    if (isShowing())
        widgetAnnouncer().announce(playing ? "Recording playing" : "Recording Paused",
                                   AccessibilityAnnouncer::Priority::medium);
    // A click notification here would reach buttonClicked, which would pause the playback that has
    // just begun.
    playPauseButton.setToggleState(playing, juce::dontSendNotification);
    playPauseButton.setDescription(playing ? "Pause recording" : "Play recording");
}

void TransportPanel::OnMarkerSearchChanged(MarkerSearch mode)
{
    // A mode that is neither Cues nor Dropouts gives no flag, and all three buttons go blank.
    const char* flag = mode == MarkerSearch::Cues ? cueFlag : mode == MarkerSearch::Dropouts ? dropoutFlag : nullptr;
    setNormalImage(markerSearchButton, flag != nullptr ? markerSearchIcon(flag) : nullptr);
    setNormalImage(nextMarkerButton, flag != nullptr ? markerJumpIcon(true, flag) : nullptr);
    setNormalImage(previousMarkerButton, flag != nullptr ? markerJumpIcon(false, flag) : nullptr);
}

void TransportPanel::OnCurrentDeviceChanged(BaseSessionInfo::UID uid)
{
    const auto kind = uid.kind();
    const bool dropouts = std::find(std::begin(dropoutKinds), std::end(dropoutKinds), kind) != std::end(dropoutKinds);
    markerSearchButton.setVisible(dropouts);
    // With the search button hidden the user could not leave dropout mode, so the mode falls back
    // to cues.
    if (!dropouts)
        markerSearch.set(MarkerSearch::Cues);
}

void TransportPanel::buttonClicked(juce::Button* button)
{
    if (button == &playPauseButton)
    {
        // Playing is tested before the output, so a pause gets through even when no output is
        // present.
        if (player.playing.get())
            player.Pause();
        else if (!player.HasOutput())
        {
            noOutputLabel.setVisible(true);
            if (isShowing())
                widgetAnnouncer().announce(noOutputLabel.getText().toStdString(),
                                           AccessibilityAnnouncer::Priority::medium);
        }
        else
            player.Play();
    }
    else if (button == &nextMarkerButton || button == &previousMarkerButton)
    {
        const auto target = (button == &nextMarkerButton ? nextMarker : previousMarker).get();
        if (target == none)
            return; // the button is disabled then; a stray click goes nowhere
        player.SetPosition(target);
        if (markerSearch.get() == MarkerSearch::Dropouts)
            SelectAroundMarker(target);
    }
    else if (button == &markerSearchButton)
    {
        // Steps between the enum values 0 and 1.
        markerSearch.set(MarkerSearch((static_cast<int>(markerSearch.get()) + 1) % 2));
    }
}

void TransportPanel::MoveToFraction(float fraction)
{
    const auto length = player.GetTotalLength();
    // A fraction has no meaning without an open file of some length. The fraction itself is not
    // limited here: callers pass 0 to 1, since converting a negative float to an unsigned integer
    // is undefined.
    if (!player.IsOpen() || length == 0)
        return;
    player.SetPosition(static_cast<std::uint64_t>(fraction * static_cast<float>(length)));
}

// The length counts samples at the player's position rate (the output's
// while there is one), so the jumps take that rate: the file's own would
// jump too far or too short in a file of another rate than the output.
void TransportPanel::JumpBack()
{
    const auto rate = static_cast<float>(player.positionRate.get());
    const auto length = static_cast<float>(player.GetTotalLength());
    // Guards the division below.
    if (!(length > 0.0f))
        return;
    // At 48000 Hz, 100 seconds are 4,800,000 samples and 15 seconds are 0.15 of them, so progress
    // 0.5 becomes 0.35. Within the first 15 seconds the jump stops at the start.
    MoveToFraction(std::max(0.0f, player.progress.get() - rate * 15.0f / length));
}

void TransportPanel::JumpForward()
{
    const auto rate = static_cast<float>(player.positionRate.get());
    const auto length = static_cast<float>(player.GetTotalLength());
    if (!(length > 0.0f))
        return;
    // In the same 100 seconds the jump is 0.3, so 0.5 becomes 0.8, while 0.9 stops at 1, the end.
    MoveToFraction(std::min(1.0f, player.progress.get() + rate * 30.0f / length));
}

void TransportPanel::SelectAroundMarker(unsigned long long position)
{
    const unsigned long long length = player.GetTotalLength();
    // A marker on either edge of the recording leaves the selection as it was.
    if (position == 0 || position == length || length == 0)
        return;
    // Ten seconds in samples, 480,000 at 48000 Hz.
    const auto pad = static_cast<unsigned long long>(std::max(0.0, player.positionRate.get() * 10.0));
    // Unsigned subtraction would wrap round for a marker closer to the start than the pad.
    const unsigned long long start = position > pad ? position - pad : 0;
    unsigned long long end = std::min(position + pad, length);
    // When a dropout starts exactly at the marker, the pad counts from the dropout's end. A marker
    // at 960,000 with a dropout up to 1,008,000 selects 480,000 to 1,488,000; without a match the
    // end would be 1,440,000. The first match wins.
    for (const auto& range : cueInfo.dropouts)
        if (static_cast<unsigned long long>(std::max(0.0, range.start)) == position)
        {
            end = std::min(static_cast<unsigned long long>(std::max(0.0, range.end)) + pad, length);
            break;
        }
    // The selection never spans exactly 0 to the full length. With 720,000 samples and a marker at
    // 240,000, both pads reach the edges and the end becomes 719,999.
    if (start == 0 && end == length)
        end = length - 1;
    contents.selectionStart.set(start);
    contents.selectionEnd.set(end);
}
