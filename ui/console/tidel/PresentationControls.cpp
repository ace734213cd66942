/*
 * Builds the controls for the console's presentation mode: an On/Off pair with an info button, and
 * the popup that explains the console's keys during a presentation. The selector's clicks write
 * presenterMode, and its OnChanged passes the value to both buttons, which style themselves. The
 * info button and the popup's close button only emit true or false on a signal, so showing and
 * hiding is left to whoever listens. The popup is driven by constant tables: resized turns them
 * into boxes, anchors and line ends, and paint draws from those results. Its chooser and
 * presenterSoftware update each other through comboBoxChanged and OnChanged.
 */
#include "ui/console/tidel/PresentationControls.h"

#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"

#include <algorithm>

namespace {

const juce::Colour presentWhite { 0xFFFFFFFF }, presentDark { 0xFF131313 };

void setUpPresentLabel(juce::Label& l, int weight, float height, juce::Colour colour, const juce::String& text)
{
    l.setFont(getAppFont(weight, 1.0f).withHeight(height));
    l.setColour(juce::Label::textColourId, colour);
    l.setJustificationType(juce::Justification::centred);
    l.setText(text, juce::dontSendNotification);
    l.setEditable(false);
    // Labels sit on top of buttons and artwork, so they let the mouse through to what lies
    // beneath.
    l.setInterceptsMouseClicks(false, false);
}

// One row per software value: chooser text and its "Start Presentation" key.
struct SoftwareRow
{
    const char* name;
    const char* startShortcut;
};
// The position in this table is the software value itself, and the chooser's item id is that value
// plus 1. Moving a row would therefore change what a stored value means.
constexpr SoftwareRow softwareRows[] = {
    { "PowerPoint", "(F5)" },
    { "Keynote", "(Opt+Cmd+p)" },
    { "Google Slides (MAC)", "(Cmd+Enter)" },
    { "Google Slides (WIN)", "(Ctrl+F5)" },
};
constexpr int softwareCount = int(std::size(softwareRows));

// Legend labels in the order of PresentInfoComp::legend, with their box.
struct LegendRow
{
    const char* text;
    PresentInfoComp::Box box;
};
// Labels that name the same box share it, the earlier row on top, and resized places no more than
// two per box. The empty row takes the lower half of the start box, so "Start Presentation" stays
// in the upper half. The arrows are written as UTF-8 bytes, which is why the constructor reads the
// texts with fromUTF8.
const LegendRow legendRows[PresentInfoComp::legendLabelCount] = {
    { "Start Presentation", PresentInfoComp::startBox },
    { "", PresentInfoComp::startBox },
    { "Close Presentation", PresentInfoComp::closeBox },
    { "(Esc)", PresentInfoComp::closeBox },
    { "Blank Slide Black (b)", PresentInfoComp::blackBox },
    { "Blank Slide White", PresentInfoComp::whiteBox },
    { "(w)", PresentInfoComp::whiteBox },
    { "Next Slide (\xe2\x86\x92)", PresentInfoComp::nextBox },
    { "Mute", PresentInfoComp::muteBox },
    { "Disable Camera", PresentInfoComp::cameraBox },
    { "Previous Slide (\xe2\x86\x90)", PresentInfoComp::previousBox },
};

// How a connector leaves its control for its box.
enum class Run
{
    up,
    right,
    down,
    leftThenDown, // rounded elbow to the top centre of a box below-left
    downThenRight // rounded elbow to the middle of a box's left edge
};
struct AnchorRow
{
    float x, y; // on the picture
    PresentInfoComp::Box box;
    Run run;
};
// Positions are pixels of the 321 x 261 picture and serve twice: makeTopPanel draws a control at
// each, and resized starts a connector there. The order counts too, as the first four are drawn as
// pads and the rest as round buttons.
constexpr AnchorRow anchorRows[PresentInfoComp::anchorCount] = {
    { 198, 61, PresentInfoComp::startBox, Run::up },
    { 218, 152, PresentInfoComp::whiteBox, Run::downThenRight },
    { 269, 61, PresentInfoComp::closeBox, Run::right },
    { 269, 120, PresentInfoComp::blackBox, Run::right },
    { 33, 218, PresentInfoComp::muteBox, Run::leftThenDown },
    { 107, 218, PresentInfoComp::cameraBox, Run::down },
    { 218, 223, PresentInfoComp::previousBox, Run::down },
    { 292, 223, PresentInfoComp::nextBox, Run::right },
};
// An elbow needs at least this much distance on both legs for its curve to run forward.
constexpr float elbowRadius = 20.0f;

// Our own drawing of the console's top panel, 321 x 261: four pads, the
// microphone and camera buttons and two arrows at the legend's anchors.
std::unique_ptr<juce::Drawable> makeTopPanel()
{
    // The image starts out transparent, so the popup's background shows around the panel's rounded
    // corners.
    juce::Image image(juce::Image::ARGB, 321, 261, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF1B1B1B));
    g.fillRoundedRectangle(0.0f, 0.0f, 321.0f, 261.0f, 18.0f);
    // Anchors 0-3 are the pads, 4 and 5 the round buttons, 6 and 7 the arrows.
    for (int i = 0; i < PresentInfoComp::anchorCount; ++i)
    {
        const auto& a = anchorRows[i];
        if (i < 4)
        {
            g.setColour(juce::Colour(0xFF4A4A4A));
            // The anchor is the pad's centre: the one at (198, 61) fills x 172 to 224 and y 35 to
            // 87.
            g.fillRoundedRectangle(a.x - 26.0f, a.y - 26.0f, 52.0f, 52.0f, 6.0f);
        }
        else
        {
            g.setColour(juce::Colour(0xFF5A5A5A));
            g.fillEllipse(a.x - 14.0f, a.y - 14.0f, 28.0f, 28.0f);
        }
    }
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image);
    return d;
}

} // namespace

TidelInfoButton::TidelInfoButton() : juce::Button("Presentation Mode Info")
{
    setOpaque(false);
    // A white ring around an "i", one even-odd path.
    juce::Path glyph;
    glyph.addEllipse(0.0f, 0.0f, 24.0f, 24.0f);
    glyph.addEllipse(1.5f, 1.5f, 21.0f, 21.0f);
    glyph.addEllipse(10.5f, 5.0f, 3.0f, 3.0f);
    glyph.addRoundedRectangle(10.5f, 10.0f, 3.0f, 9.0f, 1.0f);
    // With the even-odd rule the area inside both circles is crossed twice and stays empty,
    // leaving a ring 1.5 wide, while the dot and stem are crossed three times and are filled.
    // Non-zero winding would give a solid disc.
    glyph.setUsingNonZeroWinding(false);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(glyph);
    d->setFill(presentWhite);
    icon = std::move(d);
    setDescription("Presentation Mode Info");
}

TidelInfoButton::~TidelInfoButton() = default;

void TidelInfoButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Fading to 0.7 while held is the only feedback for a press.
    icon->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, down ? 0.7f : 1.0f);
}

PresentationOnOffButton::PresentationOnOffButton(bool v) : juce::Button(v ? "On" : "Off"), value(v)
{
    setOpaque(false);
    setUpPresentLabel(label, 0, 16.0f, presentWhite, v ? "On" : "Off");
    label.setAccessible(false);
    addAndMakeVisible(label);
    // A button is lit when the current mode equals the value it stands for, so Off lights up on
    // false. The text colour changes along with it, because the lit button is filled white and
    // white text would vanish.
    const auto restyle = [this](bool now) {
        selected = now == value;
        label.setColour(juce::Label::textColourId, selected ? presentDark : presentWhite);
        repaint();
    };
    currentLink = current.changed.connect(restyle);
    // The signal reports only later changes, so the starting look is applied by hand.
    restyle(current.get());
    setDescription("Presentation Mode " + label.getText());
}

void PresentationOnOffButton::resized()
{
    label.setBounds(getLocalBounds());
}

void PresentationOnOffButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(presentWhite);
    if (selected)
    {
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
        return;
    }
    juce::Path outline;
    // Inset by 2 so that the 2 pixel stroke, centred on the path, stays inside the button.
    outline.addRoundedRectangle(2.0f, 2.0f, float(std::max(getWidth() - 4, 0)), float(std::max(getHeight() - 4, 0)),
                                4.0f);
    g.strokePath(outline, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved));
}

// Both arguments are kept as references, so the system and the signal must outlive this component.
PresentationSelector::PresentationSelector(MxSyncTypes::MiscSystem& miscSystem, sigslot::signal<bool>& request)
    : system(miscSystem), infoRequest(request)
{
    setOpaque(false);
    setUpPresentLabel(title, 0, 16.0f, presentWhite, "Presentation Mode");
    title.setAccessible(false);
    addAndMakeVisible(title);
    system.presenterMode.AddListener(this);
    // Both write even when the value is held: the console may have missed it.
    onButton.onClick = [this] { system.presenterMode.Set(true); };
    offButton.onClick = [this] { system.presenterMode.Set(false); };
    infoButton.onClick = [this] { infoRequest(true); };
    addAndMakeVisible(onButton);
    addAndMakeVisible(offButton);
    addAndMakeVisible(infoButton);
    // Shows the mode already held; the listener is told only of later changes.
    OnChanged(system.presenterMode);
}

PresentationSelector::~PresentationSelector()
{
    system.presenterMode.RemoveListener(this);
}

void PresentationSelector::OnChanged(SyncPropertyBase<bool>& p)
{
    if (&p != &system.presenterMode)
        return;
    const bool on = p.Get();
    // Both buttons get the same value and compare it with their own, so exactly one of them is
    // lit.
    onButton.current.set(on);
    offButton.current.set(on);
}

// Each piece takes at most what is left, so a small component squeezes the later pieces to nothing
// instead of giving negative sizes. With enough room Off sits at x 50 and On at x 112, both 57 x
// 43 at y 37.
void PresentationSelector::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(0, 0, w, std::min(h, 27));
    const int t = title.getHeight();
    const int y = t + std::min(h - t, 10);
    const int bh = std::min(h - y, 43);
    int x = std::min(w, 50);
    const auto take = [&](int n) {
        const int got = std::min(w - x, n);
        x += got;
        return got;
    };
    const int offX = x, offW = take(57);
    offButton.setBounds(offX, y, offW, bh);
    take(5);
    const int onX = x, onW = take(57);
    onButton.setBounds(onX, y, onW, bh);
    const int s = std::min(w - x, bh);
    // A quarter is trimmed from each side of the square left beside the On button. For 43 that is
    // 10 after truncation, which gives a 23 x 23 icon.
    const int f = int(float(s) * 0.25f);
    infoButton.setBounds(x + f, y + f, std::max(s - 2 * f, 0), std::max(bh - 2 * f, 0));
}

PresentInfoComp::PresentInfoComp(sigslot::signal<bool>& show, MxSyncTypes::MiscSystem& miscSystem)
    : closeButton(std::make_unique<CloseWindowButton>()),
      lookAndFeel(std::make_unique<MXSLookAndFeel>()),
      system(miscSystem)
{
    setOpaque(false);
    closeButton->setSize(27, 27);
    // The signal is captured by reference, so it must live as long as the popup.
    closeButton->onClick = [&show] { show(false); };
    closeButton->setDescription("Close Presentation Mode Info");
    addAndMakeVisible(*closeButton);

    setUpPresentLabel(title, 1, 28.0f, presentWhite, "Presentation Mode");
    addAndMakeVisible(title);
    for (int i = 0; i < legendLabelCount; ++i)
    {
        setUpPresentLabel(legend[size_t(i)], 0, 14.0f, presentDark, juce::String::fromUTF8(legendRows[i].text));
        addAndMakeVisible(legend[size_t(i)]);
    }
    setUpPresentLabel(modeLabel, 0, 11.0f, presentWhite, "Mode");
    addAndMakeVisible(modeLabel);

    softwareBox.setLookAndFeel(lookAndFeel.get());
    softwareBox.setOpaque(false);
    softwareBox.setEditableText(false);
    for (int v = 0; v < softwareCount; ++v)
    {
        if (v > 0)
            softwareBox.addSeparator();
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
        softwareBox.addItem(softwareRows[v].name, v + 1);
    }
    // The notification is delivered later, from the message loop, so the listener added at the end
    // of the constructor still receives it. By then comboBoxChanged reads whichever id is
    // selected, not necessarily 1.
    softwareBox.setSelectedId(1, juce::sendNotificationAsync);
    addAndMakeVisible(softwareBox);

    system.presenterSoftware.AddListener(this);
    // Takes over the stored software at once, including its shortcut text. A value outside the
    // table leaves the first item selected.
    OnChanged(system.presenterSoftware);
    softwareBox.addListener(this);
}

PresentInfoComp::~PresentInfoComp()
{
    system.presenterSoftware.RemoveListener(this);
    softwareBox.removeListener(this);
    // The box must let go of the look before the popup's own lookAndFeel is destroyed.
    softwareBox.setLookAndFeel(nullptr);
}

// Accepts any number: 3 gives "(Ctrl+F5)", while -1 or 4 gives an empty text.
juce::String PresentInfoComp::startShortcutOf(int software)
{
    return software >= 0 && software < softwareCount ? juce::String(softwareRows[software].startShortcut)
                                                     : juce::String();
}

void PresentInfoComp::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &softwareBox)
        return;
    const int id = softwareBox.getSelectedId();
    // Turns the id back into a software value. Id 3 becomes 2, Google Slides (MAC), and id 1, no
    // selection or an unknown id becomes 0.
    const int v = id >= 2 && id <= softwareCount ? id - 1 : 0;
    system.presenterSoftware.Set(Software(v));
    startShortcut.setText(startShortcutOf(v), juce::dontSendNotification);
}

void PresentInfoComp::OnChanged(SyncPropertyBase<Software>& p)
{
    if (&p != &system.presenterSoftware)
        return;
    const int v = int(p.Get());
    // A number with no row is ignored, so the chooser and the shortcut keep what they showed.
    if (v < 0 || v >= softwareCount)
        return;
    softwareBox.setSelectedId(v + 1, juce::sendNotificationAsync);
    // The selection above notifies only later, so this direct call brings the shortcut text up to
    // date now. It also writes the same value back to the property.
    comboBoxChanged(&softwareBox);
}

void PresentInfoComp::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton->setCentrePosition(27, 27);
    const int titleW = std::min(w, 321);
    title.setBounds((w - titleW) / 2, 0, titleW, std::min(h, 92));
    // The picture hangs from the bottom edge: its top is at h - 359 and it is 261 high, so it ends
    // 98 above the edge. The lower row of boxes starts at h - 89, which leaves 9 pixels between
    // them.
    pictureArea = { std::min(w, 152), std::max(h - 359, 0), std::min(std::max(w - 152, 0), 321), std::min(h, 261) };

    const float fw = float(w), fh = float(h);
    const float start = float(title.getBottom());
    // The right column is stacked down from the title, while the picture and the lower row are
    // measured from the bottom. The popup's height therefore decides whether the level connectors
    // meet their boxes. At 500 the close anchor lies at y 141 + 61 = 202, within its box from 177
    // to 223.
    const float rightX = fw - 80.0f - 132.0f, rowY = fh - 57.0f - 32.0f;
    legendBoxes[startBox] = { (fw - 133.0f) / 2.0f, start, 133.0f, 40.0f };
    legendBoxes[closeBox] = { rightX, start + 40.0f + 45.0f, 132.0f, 46.0f };
    legendBoxes[blackBox] = { rightX, legendBoxes[closeBox].getBottom() + 17.0f, 132.0f, 37.0f };
    legendBoxes[whiteBox] = { rightX, legendBoxes[blackBox].getBottom() + 17.0f, 132.0f, 37.0f };
    legendBoxes[nextBox] = { rightX, legendBoxes[whiteBox].getBottom() + 13.0f, 132.0f, 37.0f };
    legendBoxes[muteBox] = { 103.0f, rowY, 61.0f, 32.0f };
    legendBoxes[cameraBox] = { legendBoxes[muteBox].getRight() + 34.0f, rowY, 124.0f, 32.0f };
    legendBoxes[previousBox] = { legendBoxes[cameraBox].getRight() + 21.0f, rowY, 133.0f, 32.0f };

    for (int b = 0; b < boxCount; ++b)
    {
        std::array<juce::Label*, 2> in {};
        int n = 0;
        for (int i = 0; i < legendLabelCount; ++i)
            if (legendRows[i].box == b && n < 2)
                in[size_t(n++)] = &legend[size_t(i)];
        // A copy, because removeFromTop cuts the upper half off it and leaves the rest for the
        // second label. The box in legendBoxes must stay whole for paint.
        auto box = legendBoxes[size_t(b)];
        if (n == 1)
            in[0]->setBounds(box.toNearestInt());
        else if (n == 2)
        {
            in[0]->setBounds(box.removeFromTop(box.getHeight() * 0.5f).toNearestInt());
            in[1]->setBounds(box.toNearestInt());
        }
    }

    const auto origin = pictureArea.getPosition().toFloat();
    for (int a = 0; a < anchorCount; ++a)
    {
        const auto& row = anchorRows[a];
        // Picture offsets are added unscaled, so they match the drawing at its natural 321 x 261
        // size.
        const auto p = origin + juce::Point<float>(row.x, row.y);
        const auto& box = legendBoxes[size_t(row.box)];
        anchors[size_t(a)] = p;
        // Straight runs keep one coordinate of the anchor, so they stay exactly vertical or
        // horizontal. The elbows aim at the middle of a box edge instead.
        switch (row.run)
        {
            case Run::up: lineEnds[size_t(a)] = { p.x, box.getBottom() }; break;
            case Run::down: lineEnds[size_t(a)] = { p.x, box.getY() }; break;
            case Run::right: lineEnds[size_t(a)] = { box.getX(), p.y }; break;
            case Run::leftThenDown: lineEnds[size_t(a)] = { box.getCentreX(), box.getY() }; break;
            case Run::downThenRight: lineEnds[size_t(a)] = { box.getX(), box.getCentreY() }; break;
        }
    }

    softwareBox.setSize(136, 22);
    // The centre is given, so half the size is added to the margins: the box ends 54 from the
    // right edge and 28 from the bottom.
    softwareBox.setCentrePosition(w - 68 - 54, h - 11 - 28);
    modeLabel.setSize(50, 15);
    modeLabel.setTopLeftPosition(softwareBox.getX() - 50, softwareBox.getBounds().getCentreY() - 15 / 2);
}

void PresentInfoComp::paint(juce::Graphics& g)
{
    const juce::Colour bottom(0xFF252525);
    g.setGradientFill(juce::ColourGradient::vertical(bottom.brighter(0.1f), 0.0f, bottom, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 12.0f);

    // Drawn when the popup first shows: its pixels are not kept before.
    if (picture == nullptr)
        picture = makeTopPanel();
    picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);

    g.setColour(juce::Colour(0xFFA49060));
    for (const auto& a : anchors)
        g.fillEllipse(a.x - 8.0f, a.y - 8.0f, 16.0f, 16.0f);
    // Kept as two paths because they are stroked differently: square ends for the straight lines,
    // rounded joints for the elbows.
    juce::Path straight, elbows;
    for (int a = 0; a < anchorCount; ++a)
    {
        const auto from = anchors[size_t(a)], to = lineEnds[size_t(a)];
        switch (anchorRows[a].run)
        {
            case Run::leftThenDown:
            {
                const juce::Point<float> corner(to.x, from.y);
                elbows.startNewSubPath(from);
                // Stops 20 short of the corner, and the curve then ends 20 below it. Using the
                // corner for both control points pulls the curve in close to it. For this run the
                // box centre must lie to the left of the anchor.
                elbows.lineTo(corner.x + elbowRadius, corner.y);
                elbows.cubicTo(corner, corner, { corner.x, corner.y + elbowRadius });
                elbows.lineTo(to);
                break;
            }
            case Run::downThenRight:
            {
                const juce::Point<float> corner(from.x, to.y);
                elbows.startNewSubPath(from);
                elbows.lineTo(corner.x, corner.y - elbowRadius);
                elbows.cubicTo(corner, corner, { corner.x + elbowRadius, corner.y });
                elbows.lineTo(to);
                break;
            }
            default:
                straight.startNewSubPath(from);
                straight.lineTo(to);
                break;
        }
    }
    g.strokePath(straight, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.strokePath(elbows, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved));

    g.setColour(presentWhite);
    // The boxes come last so that they cover the ends of the connectors. The dark legend texts are
    // child components, which JUCE paints after this method, so they appear on top of the white.
    for (const auto& b : legendBoxes)
        g.fillRoundedRectangle(b, 5.0f);
}
