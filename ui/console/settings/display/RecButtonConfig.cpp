/*
 * Lets the user choose what a single press of the record button does, with one choice in each half
 * of the page. The round button and the panel below the picture both write the choice's mode to
 * the shared property, and OnChanged turns the new value into the lit button and the text colours.
 * The layout computed in resized is what paint uses for the panels, pictures and descriptions;
 * titles and buttons are child components. The property belongs to the caller and must outlive the
 * page.
 */
#include "ui/console/settings/display/RecButtonConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/images/SettingsDrawing.h"

namespace {

// One choice on the page; its mode is both what a click writes and what OnChanged compares
// against.
struct Choice
{
    RecButtonMode mode;
    const char* title;
    const char* description;
    juce::uint32 ring;
};

// The index ties together a choice's button, overlay, picture and texts, and decides its side: the
// first goes left, the second right.
constexpr std::array<Choice, 2> choices { {
    { RecButtonModes::PressToStop, "Press to Stop",
      "A single press will stop the recording. Pressing and holding will pause the recording.", 0xFF42FF00 },
    { RecButtonModes::PressToPause, "Press to Pause",
      "A single press will pause the recording. Pressing and holding will stop the recording.", 0xFFFFC700 },
} };

// 129 x 129, of our own: the REC button with its coloured ring.
std::unique_ptr<juce::Drawable> makeRecPicture(juce::Colour ring)
{
    auto picture = std::make_unique<juce::DrawableComposite>();
    auto add = [&picture](juce::Path p, juce::Colour fill) {
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath(std::move(p));
        d->setFill(fill);
        // The composite deletes its children when destroyed, so release hands the drawable over
        // and does not leak it.
        picture->addAndMakeVisible(d.release());
    };
    juce::Path outer, face, dot;
    outer.addEllipse(0.0f, 0.0f, 129.0f, 129.0f);
    face.addEllipse(10.0f, 10.0f, 109.0f, 109.0f);
    dot.addEllipse(44.0f, 44.0f, 41.0f, 41.0f);
    // Children paint in the order they are added, so the ring must come first. The 109-px face
    // then covers all but 10 px of it, and the 41-px dot goes on top.
    add(outer, ring);
    add(face, juce::Colour(0xFF2D2D2D));
    add(dot, juce::Colour(0xFFDD1919));
    // Makes the content area span the children, so that drawing into a rectangle scales the full
    // 129-px picture.
    picture->resetContentAreaAndBoundingBoxToFitChildren();
    return picture;
}

// Widens the result by a pixel when the spare width is odd, so both margins match: 251 in a span
// of 400 starts at 74, becomes 252 wide and leaves 74. In a span that is too narrow it sticks out
// equally on both sides.
juce::Rectangle<int> centredIn(juce::Rectangle<int> span, int width, int y, int height)
{
    const int s = span.getWidth();
    return { span.getX() + (s - width) / 2, y, width + (s - width) % 2, height };
}

} // namespace

// A second click target over the panel. It is hidden from screen readers because the round button
// offers the same action and carries the description, so the choice isn't presented twice.
RecButtonConfig::OverlayButton::OverlayButton() : juce::Button({})
{
    setOpaque(false);
    setAccessible(false);
}

RecButtonConfig::RecButtonConfig(MxSyncTypes::MiscSystem& misc) : miscSystem(misc)
{
    setOpaque(false);
    miscSystem.systemRecButtonSetting.AddListener(this);
    for (size_t k = 0; k < choices.size(); ++k)
    {
        buttons[k] = std::make_unique<DeviceConfigButton>();
        overlays[k] = std::make_unique<OverlayButton>();
        pictures[k] = makeRecPicture(juce::Colour(choices[k].ring));
        auto& t = titles[k];
        t.setText(TRANS(choices[k].title), juce::dontSendNotification);
        t.setFont(getAppFont(1, 1.0f).withPointHeight(18.0f));
        t.setJustificationType(juce::Justification::centred);
        t.setEditable(false);
        t.setInterceptsMouseClicks(false, false);
        t.setAccessible(false);
        descriptions[k] = TRANS(choices[k].description);
        buttons[k]->setDescription(t.getText() + " " + descriptions[k]);
        buttons[k]->onColour = juce::Colour(0xFF07FF4D);
        // Copied so that both handlers below capture the value; the overlay and the round button
        // must go on writing the same mode.
        const auto mode = choices[k].mode;
        buttons[k]->onClick = [this, mode] { miscSystem.systemRecButtonSetting.Set(mode); };
        overlays[k]->onClick = [this, mode] { miscSystem.systemRecButtonSetting.Set(mode); };
    }
    // Later children lie on top: the overlay covers its title, and the round button stays above
    // its overlay, so it gets the clicks where the two overlap.
    for (size_t k = 0; k < choices.size(); ++k)
    {
        addAndMakeVisible(titles[k]);
        addAndMakeVisible(*overlays[k]);
        addAndMakeVisible(*buttons[k]);
    }
    // Sets the lit button and the text colours from the present value.
    OnChanged(miscSystem.systemRecButtonSetting);
}

RecButtonConfig::~RecButtonConfig()
{
    miscSystem.systemRecButtonSetting.RemoveListener(this);
}

void RecButtonConfig::OnChanged(SyncPropertyBase<RecButtonMode>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &miscSystem.systemRecButtonSetting)
        return;
    const auto v = miscSystem.systemRecButtonSetting.Get();
    for (size_t k = 0; k < choices.size(); ++k)
    {
        // A value that matches neither mode leaves both choices unlit.
        const bool selected = v == choices[k].mode;
        buttons[k]->isOn = selected;
        buttons[k]->repaint();
        const auto colour = GetUIColour(selected ? 64 : 70);
        titles[k].setColour(juce::Label::textColourId, colour);
        descriptionColours[k] = colour;
    }
    repaint();
}

void RecButtonConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    const std::array<juce::Rectangle<int>, 2> halves { juce::Rectangle<int>(0, 0, w / 2, h),
                                                       juce::Rectangle<int>(w / 2, 0, w - w / 2, h) };
    const int top = juce::jmin(h, 65);
    // Keeps 40 px free at the bottom, but never ends above the top, so the heights derived from it
    // can't be negative.
    const int bottom = juce::jmax(top, h - 40);
    const int rest = bottom - top;
    // The panel is served first, up to 211 px, and the picture gets what remains. At height 600
    // the space is 65 to 560: the panel starts at 349 and leaves 284 px above it.
    const int panelHeight = juce::jmin(rest, 211);
    const int pictureZone = rest - panelHeight;
    for (size_t k = 0; k < halves.size(); ++k)
    {
        panelAreas[k] = centredIn(halves[k], 251, bottom - panelHeight, panelHeight);
        overlays[k]->setBounds(panelAreas[k]);
        auto inside = panelAreas[k];
        // The panel is divided from the top: 22 px of padding, 28 for the title and the rest for
        // the description, 161 px at full height. Limiting each cut to what is left lets a low
        // panel run out without going negative.
        inside.removeFromTop(juce::jmin(inside.getHeight(), 22));
        titles[k].setBounds(inside.removeFromTop(juce::jmin(inside.getHeight(), 28)));
        descriptionAreas[k] = inside;
        pictureAreas[k] = centredIn(halves[k], 129, 65, juce::jmin(pictureZone, 129));
        const int spaceTop = pictureAreas[k].getBottom();
        const int space = juce::jmax(0, panelAreas[k].getY() - spaceTop);
        // Centres the button between picture and panel: at height 600 the space is 194 to 349, so
        // it starts at 240. At height 500 just 55 px are free, so it starts at 191 and overlaps
        // both a little.
        buttons[k]->setBounds(centredIn(halves[k], 62, spaceTop + (space - 62) / 2, 62));
    }
}

void RecButtonConfig::paint(juce::Graphics& g)
{
    for (size_t k = 0; k < panelAreas.size(); ++k)
    {
        const auto panel = panelAreas[k].toFloat();
        g.setColour(GetUIColour(121));
        g.fillRoundedRectangle(panel, 8.0f);
        g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(112), panel.getY(),
                                                         consoleDarkened(GetUIColour(112)), panel.getBottom()));
        // Inset by 2 px over the plain fill, which leaves that colour visible as a border.
        g.fillRoundedRectangle(panel.reduced(2.0f), 8.0f);
        // A picture area lower than 129 px shrinks the picture in proportion instead of squashing
        // it.
        pictures[k]->drawWithin(g, pictureAreas[k].toFloat(), juce::RectanglePlacement::centred, 1.0f);
        g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
        g.setColour(descriptionColours[k]);
        g.drawFittedText(descriptions[k], descriptionAreas[k], juce::Justification::centred, 4);
    }
}
