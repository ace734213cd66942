/*
 * Lets the user pick one of three haptic modes, with the mode's number serving as the index of its
 * button, text and colour. A click writes the mode to the property; OnChanged then lights the
 * matching button and recolours the texts. Positions are worked out in resized and read by paint,
 * which draws the pictures and texts itself while the buttons are child components.
 */
#include "ui/console/settings/display/HapticsConfig.h"

#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

namespace {

// The position is the mode's number as well as the column, so reordering these would make the
// buttons write other modes. The line breaks give three lines, which paint allows for.
constexpr std::array<const char*, 3> choiceTexts { "No\nHaptic\nFeedback", "Haptic\nFeedback\nOn Hold",
                                                   "Haptic\nFeedback\nAlways On" };

// Pictures of our own at the stated sizes: white outlines.
std::unique_ptr<juce::Drawable> outline(juce::Path p)
{
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(std::move(p));
    d->setFill(juce::Colours::transparentBlack);
    d->setStrokeFill(juce::Colours::white);
    d->setStrokeType(juce::PathStrokeType(2.0f));
    return d;
}

std::unique_ptr<juce::Drawable> makeHand()
{
    juce::Path p;
    p.addRoundedRectangle(24.0f, 1.0f, 14.0f, 60.0f, 7.0f);
    p.addRoundedRectangle(8.0f, 50.0f, 54.0f, 52.0f, 14.0f);
    return outline(p);
}

std::unique_ptr<juce::Drawable> makeVibration()
{
    juce::Path p;
    // Three arcs around one centre, with radii 8, 14 and 20, each reaching 0.9 radians to either
    // side of straight up.
    for (int i = 0; i < 3; ++i)
        p.addCentredArc(20.0f, 31.0f, 8.0f + float(i) * 6.0f, 8.0f + float(i) * 6.0f, 0.0f, -0.9f, 0.9f, true);
    return outline(p);
}

std::unique_ptr<juce::Drawable> makeClock()
{
    juce::Path p;
    p.addEllipse(1.0f, 1.0f, 30.0f, 30.0f);
    p.startNewSubPath(16.0f, 16.0f);
    p.lineTo(16.0f, 6.0f);
    p.startNewSubPath(16.0f, 16.0f);
    p.lineTo(23.0f, 16.0f);
    return outline(p);
}

void drawCentred(juce::Graphics& g, juce::Drawable& d, juce::Point<int> centre, int w, int h)
{
    // The picture is scaled to fit the w by h box and keeps its proportions.
    d.drawWithin(g, juce::Rectangle<int>(w, h).withCentre(centre).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

} // namespace

HapticsConfig::HapticsConfig(SyncMultiClient& client)
    : haptic(client, -1, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemHapticSetting, HapticMode(0))
{
    setOpaque(false);
    haptic.AddListener(this);
    handIcon = makeHand();
    vibrationIcon = makeVibration();
    clockIcon = makeClock();
    for (size_t k = 0; k < buttons.size(); ++k)
    {
        texts[k] = TRANS(choiceTexts[k]);
        buttons[k] = std::make_unique<DeviceConfigButton>();
        // k is captured by value, so each button keeps its own mode after the loop ends.
        buttons[k]->onClick = [this, k] { haptic.Set(HapticMode(int(k))); };
        buttons[k]->setDescription(texts[k]);
        addAndMakeVisible(*buttons[k]);
    }
    // Sets the lit button and the text colours from the present value; until then the colours are
    // transparent and the texts would not show.
    OnChanged(haptic);
}

HapticsConfig::~HapticsConfig()
{
    // Must come before the buttons go, since OnChanged uses them without a null check.
    haptic.RemoveListener(this);
    for (auto& b : buttons)
        b.reset();
}

void HapticsConfig::OnChanged(SyncPropertyBase<HapticMode>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A value outside 0 to 2 matches no button, so all three are shown off; the range check below
    // keeps it from being used as an index.
    const int v = int(haptic.Get());
    for (size_t k = 0; k < buttons.size(); ++k)
    {
        const bool selected = v == int(k);
        buttons[k]->isOn = selected;
        buttons[k]->repaint();
        textColours[k] = GetUIColour(selected ? 64 : 70);
    }
    if (isShowing())
    {
        const auto lead = v >= 0 && v < int(buttons.size()) ? buttons[size_t(v)]->getDescription() : juce::String();
        widgetAnnouncer().announce((lead + TRANS(" selected")).toStdString(), AccessibilityAnnouncer::Priority::medium);
    }
    repaint();
}

void HapticsConfig::resized()
{
    // Columns are centred on the quarters of the width: at 800 they stand at 200, 400 and 600.
    const int q = getWidth() / 4;
    // paint relies on this order: hands at 0 to 2, vibration marks at 3 and 4, the clock at 5. The
    // marks are offset from the hands of the second and third columns, so they must move together.
    iconCentres = { juce::Point<int>(q, 139), { 2 * q, 139 },     { 3 * q, 139 },
                    { 2 * q - 12, 94 },       { 3 * q - 12, 94 }, { 2 * q + 30, 102 } };
    for (size_t k = 0; k < buttons.size(); ++k)
        buttons[k]->setBounds(juce::Rectangle<int>(62, 62).withCentre({ int(k + 1) * q + 2, 250 }));
    // Read from a placed button, so the loop above must run first. The buttons span 219 to 281,
    // which puts the texts at 301.
    const int textTop = buttons[0]->getBottom() + 20;
    for (size_t k = 0; k < textAreas.size(); ++k)
        textAreas[k] = { int(k + 1) * q - 55, textTop, 120, 100 };
}

void HapticsConfig::paint(juce::Graphics& g)
{
    for (size_t k = 0; k < 3; ++k)
        drawCentred(g, *handIcon, iconCentres[k], 69, 102);
    // Drawn after the hands, so the marks lie over them where they meet.
    drawCentred(g, *vibrationIcon, iconCentres[3], 40, 32);
    drawCentred(g, *vibrationIcon, iconCentres[4], 40, 32);
    drawCentred(g, *clockIcon, iconCentres[5], 32, 32);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    for (size_t k = 0; k < texts.size(); ++k)
    {
        g.setColour(textColours[k]);
        g.drawFittedText(texts[k], textAreas[k], juce::Justification::centred, 3);
    }
}
