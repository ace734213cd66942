/*
 * Builds the master processors page and the overlay that holds it. Tabs and arrows both write one
 * selection property, and its change signal makes the page show the matching controls and display,
 * while the on-flags of the master record dim or enable those views through OnChanged. The page
 * works out its rectangles in resized and paints the frame, plate and display background beneath
 * its child components. The popup owns the visibility signal and the selection that the page
 * refers to, so the page has to be destroyed before them.
 */
#include "ui/console/processing/master/MasterProcessors.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <string_view>

namespace {

// A wordmark of our own: five glyphs, 136 x 16.
constexpr std::string_view wordmarkSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="136" height="16" viewBox="0 0 136 16"><g fill="#C2D500">
<path d="M0 0h6l5 10 5-10h6v16h-5V7l-5 9h-2L5 7v9H0z"/>
<path d="M30 0h20v4H35v2h13v4H35v2h15v4H30z"/>
<path d="M58 0h5v12h13v4H58z"/>
<path d="M84 0h20v4H89v8h10V9h-5V6h10v10H84z"/>
<path d="M112 0h6l10 9V0h5v16h-6l-10-9v9h-5z"/></g></svg>)svg";

// The factor is 5/7. Brightening shrinks the distance to 255 and darkening shrinks the value
// itself, so a channel of 100 becomes 144 or 71. Neither way can leave the range of a byte, and
// alpha is kept.
juce::Colour scaled(juce::Colour c, bool brighten)
{
    const auto part = [brighten](juce::uint8 v) {
        return static_cast<juce::uint8>(brighten ? 255.0f - static_cast<float>(255 - v) * 0.7142857f
                                                 : static_cast<float>(v) * 0.7142857f);
    };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), c.getAlpha());
}

void addBar(juce::Path& p, float x, float y0, float y1)
{
    p.addRectangle(x - 8.0f, y0, 16.0f, std::max(y1 - y0, 0.0f));
}

// The circle has the same 16 pixel width as the bar, which gives the post a round end at circleY.
void addPost(juce::Path& p, float x, float y0, float y1, float circleY)
{
    addBar(p, x, y0, y1);
    p.addEllipse(x - 8.0f, circleY - 8.0f, 16.0f, 16.0f);
}

void fillWithStops(juce::Graphics& g, const juce::Path& p, bool vertical,
                   std::initializer_list<std::pair<double, juce::uint32>> stops)
{
    const auto b = p.getBounds();
    juce::ColourGradient gradient;
    // The gradient spans the path's own bounds, so stops are fractions of the shape and not of the
    // page. It starts without colours, so the lists passed in must supply both ends, 0.0 and 1.0.
    gradient.point1 = b.getTopLeft();
    gradient.point2 = vertical ? b.getBottomLeft() : b.getTopRight();
    gradient.isRadial = false;
    for (auto [at, colour] : stops)
        gradient.addColour(at, juce::Colour(colour));
    g.setGradientFill(gradient);
    g.fillPath(p);
}

} // namespace

void ProcessorFrame::layout(int topBar, int height)
{
    // The helpers below append to the paths, so a repeated layout would pile up old shapes without
    // this clear.
    for (auto& p : paths)
        p.clear();
    const float c = static_cast<float>(topBar);
    const float h = static_cast<float>(height);
    // The bars have a fixed length of 314: under a top bar of 86 they run from 86 to 400, whatever
    // the page height is.
    addBar(paths[0], 277.0f, c, c + 314.0f);
    addBar(paths[1], 386.0f, c, c + 314.0f);
    addPost(paths[2], 483.0f, c, c + 8.0f, c + 8.0f);
    addPost(paths[3], 671.0f, c, c + 8.0f, c + 8.0f);
    // Both lower posts share one path and therefore one fill. This works because they have the
    // same vertical extent, 382 to 398 on a page 422 high.
    addPost(paths[4], 483.0f, h - 32.0f, h - 24.0f, h - 32.0f);
    addPost(paths[4], 671.0f, h - 32.0f, h - 24.0f, h - 32.0f);
}

void ProcessorFrame::paint(juce::Graphics& g) const
{
    for (int i : { 0, 1 })
        fillWithStops(g, paths[static_cast<std::size_t>(i)], false,
                      { { 0.0, 0xffd4d7d6 }, { 0.66, 0xffd9dcdc }, { 1.0, 0xffb8bbba } });
    for (int i : { 2, 3 })
        fillWithStops(g, paths[static_cast<std::size_t>(i)], true,
                      { { 0.0, 0xffd4d7d6 },
                        { 0.33, 0xffcfd2d1 },
                        { 0.42, 0xffcdd0cf },
                        { 0.8, 0xff8f9291 },
                        { 1.0, 0xff8f9291 } });
    fillWithStops(
        g, paths[4], true,
        { { 0.0, 0xff8f9291 }, { 0.5, 0xffcdd0cf }, { 0.6, 0xffcfd2d1 }, { 0.8, 0xffd4d7d6 }, { 1.0, 0xffd4d7d6 } });
}

MasterProcessors::ProcTypeButton::ProcTypeButton(MasterProcType t) : juce::Button({}), type(t)
{
    caption.setText(t == MasterProcType::Levelon ? "Master Levelon" : "Output Delay", juce::dontSendNotification);
    caption.setFont(getAppFont(0, 18.0f));
    caption.setJustificationType(juce::Justification::centred);
    caption.setOpaque(false);
    caption.setEditable(false);
    // The button carries the same text as its description, so the label is kept out of the
    // accessibility tree to avoid a second entry.
    caption.setAccessible(false);
    // The label covers the whole button and would swallow its clicks if it took part in mouse
    // handling.
    caption.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(caption);
    setDescription(caption.getText());
    setOpaque(false);
    SetSelected(false);
}

void MasterProcessors::ProcTypeButton::resized()
{
    caption.setBounds(getLocalBounds());
}

void MasterProcessors::ProcTypeButton::SetSelected(bool on)
{
    // A selected tab runs from its base colour to a lighter one at the bottom, an unselected tab
    // to a darker one. Hovering and pressing do not alter the look, since paintButton ignores
    // both.
    upper = GetUIColour(on ? 113 : 112);
    lower = scaled(upper, on);
    caption.setColour(juce::Label::textColourId, GetUIColour(on ? 65 : 64));
    repaint();
}

void MasterProcessors::ProcTypeButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setGradientFill(juce::ColourGradient(upper, 0.0f, 0.0f, lower, 0.0f, static_cast<float>(getHeight()), false));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
}

// The child views are given the record parameter because the master member is declared after them
// and is not yet bound when they are constructed. The click handlers keep references to shown and
// selected, so both must outlive the page.
MasterProcessors::MasterProcessors(ShownSignal& shown, Property_Base<MasterProcType>& selected,
                                   MxSyncTypes::MasterChannel<false>& record)
    : power(selected, record),
      selector(selected),
      levelonControls(record),
      levelonVisuals(record),
      delayControls(record),
      delayVisuals(record),
      master(record),
      wordmark(createDrawableFromSvg(wordmarkSvg))
{
    master.masterLevelonOn.AddListener(this);
    master.masterDelayOn.AddListener(this);
    back.setSize(34, 34);
    back.setDescription("Back");
    back.onClick = [&shown] { shown(false); };
    for (auto* tab : { &levelonTab, &delayTab })
        tab->onClick = [&selected, t = tab->type] { selected.set(t); };
    for (juce::Component* c : { static_cast<juce::Component*>(&back), static_cast<juce::Component*>(&levelonTab),
                                static_cast<juce::Component*>(&delayTab), static_cast<juce::Component*>(&power),
                                static_cast<juce::Component*>(&selector) })
        addAndMakeVisible(*c);
    // These four start hidden; the OnProcTypeChanged call at the end of the constructor reveals
    // the pair that belongs to the current selection.
    for (juce::Component* c :
         { static_cast<juce::Component*>(&levelonControls), static_cast<juce::Component*>(&levelonVisuals),
           static_cast<juce::Component*>(&delayControls), static_cast<juce::Component*>(&delayVisuals) })
        addChildComponent(*c);
    // Both flags shown from the start, not only from their first change.
    ApplyLevelonOn(master.masterLevelonOn.Get());
    ApplyDelayOn(master.masterDelayOn.Get());
    selectionLink = selected.changed.connect([this](MasterProcType t) { OnProcTypeChanged(t); });
    OnProcTypeChanged(selected.get());
}

MasterProcessors::~MasterProcessors()
{
    selectionLink.disconnect();
    master.masterLevelonOn.RemoveListener(this);
    master.masterDelayOn.RemoveListener(this);
}

// Both pairs of views occupy the same rectangles, so visibility alone decides which is seen. A
// value that is neither processor hides both pairs and leaves both tabs unselected.
void MasterProcessors::OnProcTypeChanged(MasterProcType t)
{
    const bool levelon = t == MasterProcType::Levelon;
    const bool delay = t == MasterProcType::OutputDelay;
    levelonTab.SetSelected(levelon);
    levelonControls.setVisible(levelon);
    levelonVisuals.setVisible(levelon);
    delayTab.SetSelected(delay);
    delayControls.setVisible(delay);
    delayVisuals.setVisible(delay);
    resized();
    repaint();
}

void MasterProcessors::OnChanged(SyncPropertyBase<bool>& property)
{
    // One listener serves both flags, so the address of the property tells which one changed.
    if (&property == &master.masterLevelonOn)
        ApplyLevelonOn(master.masterLevelonOn.Get());
    else if (&property == &master.masterDelayOn)
        ApplyDelayOn(master.masterDelayOn.Get());
}

// Dims the children one by one, which leaves the panel's own alpha alone. The views are updated
// even while hidden, so they are already right when their tab is chosen.
void MasterProcessors::ApplyLevelonOn(bool on)
{
    levelonControls.setEnabled(on);
    const float alpha = on ? 1.0f : 0.5f;
    for (auto* child : levelonControls.getChildren())
        if (child->getAlpha() != alpha)
            child->setAlpha(alpha);
    levelonControls.repaint();
    levelonVisuals.active = on;
    levelonVisuals.deactivated.setVisible(!on);
    // Called although the size is unchanged, because it also recomputes the curve; active is set
    // beforehand so that the new state is in place.
    levelonVisuals.resized();
    levelonVisuals.repaint();
}

void MasterProcessors::ApplyDelayOn(bool on)
{
    delayControls.setEnabled(on);
    const float alpha = on ? 1.0f : 0.5f;
    for (juce::Component* c :
         { static_cast<juce::Component*>(&delayControls.knob), static_cast<juce::Component*>(&delayControls.caption),
           static_cast<juce::Component*>(&delayControls.decrease),
           static_cast<juce::Component*>(&delayControls.increase) })
        if (c->getAlpha() != alpha)
            c->setAlpha(alpha);
    delayControls.repaint();
    // The number with its unit and the OFF label exclude each other, so the three are switched
    // together.
    delayVisuals.value.setVisible(on);
    delayVisuals.unit.setVisible(on);
    delayVisuals.off.setVisible(!on);
    delayVisuals.UpdateDescription();
}

void MasterProcessors::resized()
{
    const int w = std::max(getWidth(), 0);
    const int h = std::max(getHeight(), 0);
    // Grants the wanted size n but no more than what is left, and never a negative size, so a
    // small page shrinks its parts instead of producing inverted rectangles.
    const auto upTo = [](int n, int left) { return std::max(std::min(n, left), 0); };
    const int c = upTo(86, h);
    back.setCentrePosition(28, 28);
    // For a bar of 86 this gives 16, and the tabs get the remaining 54 rather than 53, keeping
    // equal space above and below.
    const int ty = std::max((c - 53) / 2, 0);
    const int th = std::max(c - 2 * ty, 0);
    const int lx = upTo(87, w);
    const int lw = upTo(299, w - lx);
    levelonTab.setBounds(lx, ty, lw, th);
    const int dx = lx + lw + upTo(10, w - lx - lw);
    delayTab.setBounds(dx, ty, upTo(299, w - dx), th);

    // Leaves 32 free at the bottom. At 760 by 422 g is 304, which splits into a band of 8 from y
    // 86 and a body of 296 from 94 to 390.
    const int g = (h - c) - upTo(32, h - c);
    band = { 0, c, w, upTo(8, g) };
    const int b = std::max(g - 8, 0);
    body = { 0, c + 8, w, b };
    const int d = upTo(displayColumn, w);
    plate = { d / 2 - 79, c + 8, 158, 33 };
    // The display sits 15 above the end of the body: with b at 296 it is 237 high and runs from
    // 138 to 375. Its inset of 21 on both sides makes it 235 wide in the 277 column.
    const int f = upTo(237, b - 15);
    const int inset = std::max((d - 234) / 2, 0);
    display = { inset, c + 8 + std::max(b - 15, 0) - f, std::max(d - 2 * inset, 0), f };
    levelonVisuals.setBounds(display);
    delayVisuals.setBounds(display);
    power.setBounds(d, c + 8, upTo(powerColumn, w - d), b);
    const int x0 = d + powerColumn + upTo(11, w - d - powerColumn);
    const int r = std::max(w - x0, 0);
    // One pixel is added when the spare width is odd, so the strip centres exactly. At a page
    // width of 760 r is 363, the strip is 339 wide and 12 remain on either side.
    const int sw = std::min(338 + ((r - 338) % 2 != 0 ? 1 : 0), r);
    selector.setBounds(x0 + (r - sw) / 2, c + 8 + 15, sw, upTo(44, b - 15));
    const juce::Rectangle<int> controls(x0, c + 8 + 15 + 44, r, std::max(b - 15 - 44, 0));
    levelonControls.setBounds(controls);
    delayControls.setBounds(controls);
    frame.layout(c, h);
}

void MasterProcessors::paint(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff2d2d2d), 0.0f, 0.0f, juce::Colour(0xff424242), 0.0f, h, false));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    g.setColour(juce::Colour(0xffd4d7d6));
    g.fillRect(body);
    const auto bandF = band.toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff5f5f5), 0.0f, bandF.getY(), juce::Colour(0xffd4d7d6), 0.0f,
                                           bandF.getBottom(), false));
    g.fillRect(band);
    // Drawn after body and band because the bars and posts lie across them; the two bars cover the
    // edges of the power column at 277 and 386.
    frame.paint(g);
    g.setColour(juce::Colour(0xff262813));
    g.fillRoundedRectangle(plate.toFloat(), 13.0f);
    // The reduced plate is 136 by 15, so the 136 by 16 wordmark is scaled down slightly, keeping
    // its proportions.
    wordmark->drawWithin(g, plate.toFloat().reduced(11.0f, 9.0f), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(display.toFloat(), 7.0f);
}

MasterProcPopup::MasterProcPopup(MxSyncTypes::MasterChannel<false>& master)
{
    setName("MasterProcessors");
    setOpaque(false);
    page = std::make_unique<MasterProcessors>(shown, selected, master);
    addAndMakeVisible(*page);
    shownLink = shown.connect([this](bool on) { setVisible(on); });
}

MasterProcPopup::~MasterProcPopup()
{
    shownLink.disconnect();
    // The page's destructor still disconnects from the selection, a member of this popup, so it is
    // run while that member exists.
    page.reset();
}

void MasterProcPopup::paint(juce::Graphics& g)
{
    // The cast selects the overload that takes 0 to 255; 0xa8 is 168, roughly two thirds opaque.
    g.fillAll(GetUIColour(0).withAlpha(static_cast<juce::uint8>(0xa8)));
}

void MasterProcPopup::resized()
{
    // The page keeps its fixed size, so a smaller overlay crops it evenly: a width of 700 puts it
    // at x -30.
    page->setBounds((getWidth() - 760) / 2, (getHeight() - 422) / 2, 760, 422);
}
