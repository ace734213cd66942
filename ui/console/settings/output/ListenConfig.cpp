/*
 * Lets the user choose between listening before and after the fader, shown as two buttons under a
 * picture. A click just writes outputPrefader; OnChanged then reads it back, sets both buttons,
 * rebuilds the picture and repaints. The constructor calls the same handler once, so the first
 * display and later tree changes share one path. The buttons are child components, while the
 * picture and the green indicator are drawn by paint in areas that resized works out.
 */
#include "ui/console/settings/output/ListenConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/images/SettingsDrawing.h"

namespace {

// The illustrations, 267 x 255, of our own: a channel strip with a fader and
// the listen tap before (pre) or after (post) it.
std::unique_ptr<juce::Drawable> makeListenPicture(bool pre)
{
    auto picture = std::make_unique<juce::DrawableComposite>();
    auto add = [&picture](juce::Path p, juce::Colour fill) {
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath(std::move(p));
        d->setFill(fill);
        // The composite takes ownership and paints its children in the order added, so the frame
        // has to come first.
        picture->addAndMakeVisible(d.release());
    };
    juce::Path frame;
    frame.addRoundedRectangle(0.0f, 0.0f, 267.0f, 255.0f, 12.0f);
    add(frame, juce::Colour(0xFF1A1A1A));
    juce::Path track;
    track.addRectangle(130.0f, 30.0f, 7.0f, 195.0f);
    add(track, juce::Colour(0xFF5F5F5F));
    juce::Path knob;
    knob.addRoundedRectangle(110.0f, 120.0f, 47.0f, 22.0f, 4.0f);
    add(knob, juce::Colour(0xFFD0D0D0));
    juce::Path tap;
    // The knob spans 120 to 142, so the pre tap at 200 branches off below it and the post tap at
    // 60 above it.
    const float y = pre ? 200.0f : 60.0f;
    tap.addRectangle(137.0f, y - 2.0f, 80.0f, 4.0f);
    tap.addEllipse(210.0f, y - 12.0f, 24.0f, 24.0f);
    add(tap, juce::Colour(0xFF00ED6D));
    // Fits the composite's bounds to the shapes, which drawWithin uses when it scales the picture
    // into pictureArea.
    picture->resetContentAreaAndBoundingBoxToFitChildren();
    return picture;
}

// The indicator's icon, 27 x 28 at 80 % opacity: a headphone.
std::unique_ptr<juce::Drawable> makeIndicatorIcon()
{
    juce::Path p;
    p.addCentredArc(13.5f, 15.0f, 11.0f, 11.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                    juce::MathConstants<float>::halfPi, true);
    juce::Path stroked;
    // Turns the open arc into an outline 3 wide, so one fill paints the band and both cups
    // together.
    juce::PathStrokeType(3.0f).createStrokedPath(stroked, p);
    stroked.addRoundedRectangle(1.0f, 15.0f, 7.0f, 12.0f, 2.0f);
    stroked.addRoundedRectangle(19.0f, 15.0f, 7.0f, 12.0f, 2.0f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(stroked);
    d->setFill(juce::Colours::white.withAlpha(0.8f));
    return d;
}

struct ButtonText
{
    const char* title;
    const char* description;
};

// Shown as they stand: not looked up in the translation table.
const ButtonText* textOf(int kind)
{
    // Static, so the pointer returned stays valid after the call. Kinds other than 1 and 2 get
    // null, and the button then has no text.
    static const ButtonText pre { "Pre-fader Listen", "When solo is engaged, the host\nwill hear the channel at unity\n"
                                                      "regardless of the fader level." };
    static const ButtonText post { "After-fader Listen",
                                   "When solo is engaged, the host\n will hear the channel at the\nfader level." };
    return kind == 1 ? &pre : kind == 2 ? &post : nullptr;
}

} // namespace

ListenConfig::PrePostButton::PrePostButton(int k) : juce::Button({}), kind(k)
{
    setOpaque(false);
    title.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    title.setOpaque(false);
    title.setEditable(false);
    // Lets clicks on the title pass through to the button beneath it.
    title.setInterceptsMouseClicks(false, false);
    // The button's own description already contains the title, so a screen reader would otherwise
    // meet it twice.
    title.setAccessible(false);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    if (const auto* text = textOf(kind))
    {
        title.setText(text->title, juce::dontSendNotification);
        description = text->description;
    }
    setDescription(title.getText() + ". " + description);
}

void ListenConfig::PrePostButton::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(0, juce::jmin(h, 16), w, juce::jmax(0, juce::jmin(h - 16, 38)));
    // Starts at 69, below the title's 16 + 38 and a gap of 15. A button 206 high leaves 137,
    // capped to 100; one 100 high leaves 31.
    descriptionArea = { 0, 16 + 38 + 15, w, juce::jmax(0, juce::jmin(h - 69, 100)) };
}

void ListenConfig::PrePostButton::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(GetUIColour(121));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);
    g.setGradientFill(
        juce::ColourGradient::vertical(GetUIColour(112), 2.0f, consoleDarkened(GetUIColour(112)), h - 2.0f));
    g.fillRoundedRectangle(2.0f, 2.0f, juce::jmax(0.0f, w - 4.0f), juce::jmax(0.0f, h - 4.0f), 8.0f);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.setColour(descriptionColour);
    g.drawFittedText(description, descriptionArea, juce::Justification::centred, 3);
}

void ListenConfig::PrePostButton::SetSelected(bool selected)
{
    // The unselected button keeps the same colour at about half opacity, for its title and
    // description alike.
    const auto colour = selected ? GetUIColour(64) : GetUIColour(64).withAlpha(juce::uint8(0x80));
    title.setColour(juce::Label::textColourId, colour);
    descriptionColour = colour;
    repaint();
    // Speaks just for the button that becomes selected, so one change gives one announcement, and
    // none while the page is off screen.
    if (selected && isShowing())
        widgetAnnouncer().announce(kind == 1 ? "pre fader selected" : "post fader selected",
                                   AccessibilityAnnouncer::Priority::medium);
}

ListenConfig::ListenConfig(MxSyncTypes::Output& o)
    : output(o),
      indicatorIcon(makeIndicatorIcon()),
      preButton(std::make_unique<PrePostButton>(1)),
      postButton(std::make_unique<PrePostButton>(2))
{
    setOpaque(false);
    // Removing first keeps the page registered once.
    output.outputPrefader.RemoveListener(this);
    output.outputPrefader.AddListener(this);
    preButton->onClick = [this] { output.outputPrefader.Set(true); };
    postButton->onClick = [this] { output.outputPrefader.Set(false); };
    addAndMakeVisible(*preButton);
    addAndMakeVisible(*postButton);
    // Comes last because the handler uses both buttons, which must exist with their texts by now.
    OnChanged(output.outputPrefader);
}

ListenConfig::~ListenConfig()
{
    output.outputPrefader.RemoveListener(this);
}

void ListenConfig::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Compares node and property name rather than the object's address, so another property object
    // for the same value is accepted as well.
    if (p.getNode() != output.outputPrefader.getNode()
        || p.getPropertyName() != output.outputPrefader.getPropertyName())
        return;
    const bool pre = output.outputPrefader.Get();
    preButton->SetSelected(pre);
    postButton->SetSelected(!pre);
    picture = makeListenPicture(pre);
    pictureKind = pre ? 1 : 2;
    repaint();
}

void ListenConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 39);
    // The odd pixel goes into the width: at 600 wide, q is 166 and r is 1, so the picture area is
    // 268 wide with 166 on either side.
    const int q = (w - 267) / 2, r = (w - 267) % 2;
    pictureArea = { q, top, juce::jmax(0, 267 + r), juce::jmax(0, juce::jmin(h - top, 255)) };
    const int rowY = top + pictureArea.getHeight();
    const int rest = h - rowY;
    const int inner = juce::jmax(w - 52, 0);
    const int preW = juce::jmin(inner, 252);
    // The first button takes its width before the second: at 400 wide, inner is 348, so they get
    // 252 and 96.
    const int postW = juce::jmin(inner - preW, 252);
    const int buttonH = juce::jmax(0, juce::jmin(rest, 206));
    preButton->setBounds(26, rowY, preW, buttonH);
    postButton->setBounds(26 + inner - postW, rowY, postW, buttonH);
    const int gap = inner - preW - postW;
    // Centres the indicator between the buttons: at 640 wide the gap is 84, so it starts 20 after
    // the first button and is 44 wide.
    const int gq = (gap - 44) / 2, gr = (gap - 44) % 2;
    const int indicatorTop = juce::jmin(rest, 27);
    indicatorArea = { 26 + preW + gq, rowY + indicatorTop, juce::jmax(0, 44 + gr),
                      juce::jmax(0, juce::jmin(rest - indicatorTop, 44)) };
}

void ListenConfig::paint(juce::Graphics& g)
{
    const auto area = indicatorArea.toFloat();
    g.setColour(juce::Colour(0xFF00ED6D));
    g.fillRoundedRectangle(area, 8.0f);
    const auto white = GetUIColour(1);
    // A radial glow, strongest at the centre and gone at the bottom edge's distance.
    g.setGradientFill(juce::ColourGradient(white.withAlpha(juce::uint8(0x30)), area.getCentre(),
                                           white.withAlpha(juce::uint8(0)), { area.getCentreX(), area.getBottom() },
                                           true));
    g.fillRoundedRectangle(area, 8.0f);
    juce::ColourGradient sheen(juce::Colour(0x3DD3D3D3), 0.0f, area.getY(), juce::Colour(0x2BF0F0F0), 0.0f,
                               area.getBottom(), false);
    sheen.addColour(0.33, white);
    sheen.addColour(0.66, white);
    // Scales the stops already added, so it has to follow both addColour calls.
    sheen.multiplyOpacity(0.06f);
    g.setGradientFill(sheen);
    g.fillRoundedRectangle(area, 8.0f);
    g.setColour(GetUIColour(0).withAlpha(juce::uint8(0x0D)));
    g.strokePath(
        [&area] {
            juce::Path p;
            p.addRoundedRectangle(area, 8.0f);
            // The stroke is centred on the outline, so half of its 8 pixels falls inside the shape
            // and half outside.
            return p;
        }(),
        juce::PathStrokeType(8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // At 44 wide the inset is 9, leaving 26 for the icon. Below 26 it turns negative, and the jmax
    // in the call brings it back to 0.
    const float inset = (area.getWidth() - 26.0f) / 2.0f;
    if (indicatorIcon != nullptr && area.getWidth() > 0.0f)
        indicatorIcon->drawWithin(g, area.reduced(juce::jmax(0.0f, inset)), juce::RectanglePlacement::centred, 1.0f);
    if (picture != nullptr)
        picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
