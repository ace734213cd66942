/*
 * Runs one row of the layer list, from its look to its mouse and drop handling, and draws the plus
 * button. State lives in properties: their change handlers set the toggle states, the child
 * buttons and the published row height, while clicks and drags write properties or raise signals
 * for the owner to act on. The row listens to its children's mouse events, so its mouse handlers
 * first sort events by the component they came from. A layout of -1 is the mode in which the drag
 * handle and the source and delete buttons can show.
 */
#include "ui/lumara/editors/CompositionPanel.h"

#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <cmath>

namespace {

const juce::Colour rowGrey { 0xffb7b7b7 };
const juce::Colour rowCyan { 0xff1fd6ef };
const juce::Colour rowDarkGrey { 0xff6c6c6c };
const juce::Colour presetBlue { 0xff375266 };
const juce::Colour deleteRed { 0xfffb4c41 };

// Marks a drag description as media. acceptedMediaPath insists on it and itemDragEnter strips it,
// so mediaDropped passes on the path without it.
const juce::String mediaPrefix { "LMRMEDIA#" };

const char* const handleSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="10" viewBox="0 0 9 10">
<path d="M0 1h9M0 5h9M0 9h9" stroke="#000000" stroke-width="1.5"/></svg>)svg";

const char* const sourceSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="16" viewBox="0 0 14 16">
<path d="M1 4.5h11M9 1.5l3 3-3 3M13 11.5H2M5 8.5l-3 3 3 3" fill="none" stroke="#FFFFFF" stroke-width="1.5"/></svg>)svg";

const char* const binSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="15" viewBox="0 0 14 15">
<path d="M0 3h14M5 3V1h4v2M2 3l1 11h8l1-11M5.5 6v5M8.5 6v5" fill="none" stroke="#000000" stroke-width="1.4"/></svg>)svg";

// The colour in from has to be the exact one written in the SVG, black for the handle and bin and
// white for the source arrows; with another colour the drawing keeps its own. Gives null when no
// drawable could be made.
std::unique_ptr<juce::Drawable> recoloured(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d)
        d->replaceColour(from, to);
    return d;
}

// The prefix must match in case, the extension need not: "LMRMEDIA#/clips/a.PNG" passes, while
// "/clips/a.png" and "LMRMEDIA#/clips/a.gif" are turned down.
bool acceptedMediaPath(const juce::String& description)
{
    if (!description.startsWith(mediaPrefix))
        return false;
    for (const char* extension : { ".png", ".jpg", ".jpeg", ".mp4" })
        if (description.endsWithIgnoreCase(extension))
            return true;
    return false;
}

} // namespace

CompositionPanel::LayerButton::LayerButton(juce::String t, juce::Colour tc, Property_Base<bool>& allowChanges,
                                           Property_Base<int>& l, juce::ComponentDragger& d,
                                           juce::ComponentBoundsConstrainer& c, unsigned long count, int index)
    : juce::TextButton(juce::String()),
      title(std::move(t)),
      titleColour(tc),
      layerCount(count),
      layerIndex(index),
      layout(l),
      dragger(d),
      constrainer(c)
{
    setComponentID("outlinedStyle");
    // The row's own click fires on the press, not the release, so a row is selected as soon as it
    // is touched.
    setTriggeredOnMouseDown(true);
    setColour(juce::TextButton::textColourOffId, rowGrey);
    setColour(juce::TextButton::textColourOnId, titleColour);
    setColour(juce::TextButton::buttonColourId, juce::Colours::black);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::black);
    getProperties().set("fontSizeKey", 14.0);
    getProperties().set("cornerSizeKey", 3.0);

    {
        // DrawableButton copies the images it is given, so these locals may go at the end of the
        // block. The fifth image is the one for the toggled-on state, which OnSelectedChanged
        // switches.
        const auto normal = recoloured(handleSvg, juce::Colours::black, rowGrey);
        const auto on = recoloured(handleSvg, juce::Colours::black, rowCyan);
        dragHandle.setImages(normal.get(), normal.get(), normal.get(), normal.get(), on.get());
        dragHandle.setMouseCursor(juce::MouseCursor::TopEdgeResizeCursor);
        addAndMakeVisible(dragHandle);
    }
    {
        const auto normal = createDrawableFromSvg(sourceSvg);
        const auto on = recoloured(sourceSvg, juce::Colours::white, rowCyan);
        sourceButton.setImages(normal.get(), normal.get(), normal.get(), normal.get(), on.get());
        sourceButton.onClick = [this] { sourceMenuRequested(); };
        addAndMakeVisible(sourceButton);
    }
    {
        const auto normal = recoloured(binSvg, juce::Colours::black, deleteRed);
        deleteButton.setImages(normal.get());
        deleteButton.onClick = [this] { deleteRequested(); };
        addAndMakeVisible(deleteButton);
    }
    // Button j stands for preset j - 1: the dot at 0 writes -1 and the button "3" writes 2. A
    // click only writes the property; the lit button follows from OnPtzPresetChanged. The buttons
    // start hidden until UpdatePresetRow shows them.
    for (int j = 0; j < 9; ++j)
    {
        const juce::String text = j == 0 ? juce::String(juce::CharPointer_UTF8("\xe2\x97\x8f")) : juce::String(j);
        auto b = std::make_unique<juce::TextButton>(text);
        b->setButtonText(text);
        b->getProperties().set("fontSizeKey", j == 0 ? 8.0 : 12.0);
        if (j == 0)
            b->getProperties().set("symbolsKey", true);
        b->getProperties().set("cornerSizeKey", double(2.14f));
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour(juce::TextButton::textColourOnId, presetBlue);
        b->setColour(juce::TextButton::buttonColourId, presetBlue);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colours::white);
        b->onClick = [this, j] { ptzPreset.set(j - 1); };
        addChildComponent(*b);
        presetButtons.push_back(std::move(b));
    }
    // The children's presses, drags and hovers reach the row's handlers too
    // (a listener on the row itself would hear its own events twice).
    for (juce::Component* child : getChildren())
        child->addMouseListener(this, false);

    // The constructor connects nothing to layout: the handlers read it when they run, so a layout
    // change alone does not refresh the row through these links.
    links.push_back(ptzAvailable.changed.connect([this](bool) { UpdatePresetRow(); }));
    links.push_back(ptzPreset.changed.connect([this](int p) { OnPtzPresetChanged(p); }));
    links.push_back(selected.changed.connect([this](bool s) { OnSelectedChanged(s); }));
    links.push_back(sourceName.changed.connect([this](const juce::String& s) { OnSourceNameChanged(s); }));
    // This signal belongs to a property the caller passed in, not to the row, so its link is kept
    // apart from the others.
    allowChangesLink = allowChanges.changed.connect([this](bool a) { OnAllowChangesChanged(a); });

    // The links report changes only, so the starting values are applied by hand here. The preset
    // buttons must exist by now, as these calls set their visibility and toggle state.
    setButtonText(sourceName.get());
    ShowDragHandle(layout.get() == -1 && layerCount >= 2);
    OnSelectedChanged(selected.get());
    UpdateButtonsVisibility();
    OnPtzPresetChanged(ptzPreset.get());
}

CompositionPanel::LayerButton::~LayerButton()
{
    // The callbacks and listener entries hold a bare pointer to the row, so they are taken off
    // before its members go.
    for (juce::Component* child : getChildren())
        child->removeMouseListener(this);
    allowChangesLink.disconnect();
    links.clear();
}

void CompositionPanel::LayerButton::ShowDragHandle(bool show)
{
    dragHandle.setVisible(show);
}

void CompositionPanel::LayerButton::UpdateButtonsVisibility()
{
    // Passing true counts the children as part of the row. Without it, moving onto the source or
    // delete button would count as leaving and hide the button under the pointer.
    const bool show = layout.get() == -1 && isMouseOverOrDragging(true);
    sourceButton.setVisible(show);
    deleteButton.setVisible(show);
}

void CompositionPanel::LayerButton::OnSelectedChanged(bool s)
{
    // Sent without notification, so that showing a selection does not count as a click and select
    // again.
    setToggleState(s, juce::dontSendNotification);
    // The handle and source button turn cyan only in layout -1; in other layouts a selected row
    // leaves them in their normal colour.
    const bool a = s && layout.get() == -1;
    dragHandle.setToggleState(a, juce::dontSendNotification);
    sourceButton.setToggleState(a, juce::dontSendNotification);
    UpdatePresetRow();
}

// Needs both selection and an available PTZ source, so it runs when either changes. The row does
// not resize itself: it publishes 49 with the presets or 24 without.
void CompositionPanel::LayerButton::UpdatePresetRow()
{
    const bool show = selected.get() && ptzAvailable.get();
    for (auto& b : presetButtons)
        b->setVisible(show);
    rowHeight.set(show ? 49 : 24);
}

void CompositionPanel::LayerButton::OnPtzPresetChanged(int p)
{
    // The inverse of the click mapping: p = 2 lights index 3, the button "3", and p = -1 lights
    // the dot. A value outside -1 to 7 lights none.
    for (int j = 0; j < int(presetButtons.size()); ++j)
        presetButtons[std::size_t(j)]->setToggleState(j == p + 1, juce::dontSendNotification);
}

void CompositionPanel::LayerButton::OnSourceNameChanged(const juce::String& text)
{
    // Compares with the text on show, which during a media drag is the dragged path rather than
    // the source name.
    if (text == getButtonText())
        return;
    setButtonText(text);
    repaint();
}

void CompositionPanel::LayerButton::OnAllowChangesChanged(bool a)
{
    dragHandle.setEnabled(a);
    dragHandle.setAlpha(a ? 1.0f : 0.5f);
    sourceButton.setEnabled(a);
    deleteButton.setEnabled(a);
}

// Also runs when the pointer moves between the row and a child, so mouseEntered can fire several
// times during one visit to the row.
void CompositionPanel::LayerButton::mouseEnter(const juce::MouseEvent&)
{
    UpdateButtonsVisibility();
    mouseEntered();
}

void CompositionPanel::LayerButton::mouseExit(const juce::MouseEvent&)
{
    UpdateButtonsVisibility();
    mouseExited();
}

void CompositionPanel::LayerButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == &dragHandle)
    {
        // The handle still receives presses while disabled, so the drag is refused here.
        if (!dragHandle.isEnabled())
            return;
        // Remembered so that mouseDrag moves the row only for a drag that began with an accepted
        // press on the handle.
        dragFromHandle = true;
        toFront(true);
        dragging.set(true);
        dragger.startDraggingComponent(this, e);
        return;
    }
    if (e.eventComponent == this)
    {
        // The override has to pass the row's own events on, or the base button would never click.
        juce::TextButton::mouseDown(e);
        return;
    }
    // The source and delete buttons select the row on the press, as the row
    // itself does; their own click follows on the release.
    if ((e.eventComponent == &sourceButton || e.eventComponent == &deleteButton) && isEnabled() && onClick)
        onClick();
}

void CompositionPanel::LayerButton::mouseDrag(const juce::MouseEvent& e)
{
    if (dragFromHandle && e.eventComponent == &dragHandle)
        dragger.dragComponent(this, e, &constrainer);
    else if (e.eventComponent == this)
        juce::TextButton::mouseDrag(e);
}

void CompositionPanel::LayerButton::mouseUp(const juce::MouseEvent& e)
{
    // Must be tested before dragging is cleared below, so that a release on the row during a
    // handle drag is not handled as a button release.
    if (e.eventComponent == this && !dragging.get())
        juce::TextButton::mouseUp(e);
    // Releases on the source, delete and preset buttons leave the drag state alone.
    if (e.eventComponent != this && e.eventComponent != &dragHandle)
        return;
    dragFromHandle = false;
    dragging.set(false);
}

// The top 24 pixels hold the handle at the left and the two square buttons at the right; the
// presets go below. At 260 by 49 the delete button starts at 236 and the source button at 212. The
// clamps keep sizes from going negative in a tiny row.
void CompositionPanel::LayerButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int rowH = std::min(h, 24);
    const int handleW = std::min(w, 20);
    dragHandle.setBounds(0, 0, handleW, rowH);
    const int rest = w - handleW;
    const int d1 = std::max(0, std::min(rest, rowH));
    deleteButton.setBounds(w - d1, 0, d1, rowH);
    const int d2 = std::max(0, std::min(rest - d1, rowH));
    sourceButton.setBounds(w - d1 - d2, 0, d2, rowH);
    const int n = int(presetButtons.size());
    const int bw = std::max(0, std::min(w - 7, 20)), bh = std::max(0, std::min(h - rowH, 18));
    // Equal gaps before, between and after the presets: at width 260 with nine buttons, (260 -
    // 180) / 10 = 8, so they start at 8, 36, 64 and so on.
    const float gap = float(w - 20 * n) / float(n + 1);
    for (int k = 0; k < n; ++k)
        presetButtons[std::size_t(k)]->setBounds(juce::roundToInt(gap + float(k) * (20.0f + gap)), rowH, bw, bh);
}

void CompositionPanel::LayerButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    getLookAndFeel().drawButtonBackground(
        g, *this, findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId), highlighted,
        down);
    const auto font = GetLumaraFont(16.0f);
    g.setFont(font);
    const int w = getWidth();
    const int rowH = std::min(getHeight(), 24);
    int x = 0, width = w;
    if (title.isNotEmpty())
    {
        g.setColour(on ? titleColour : rowGrey);
        g.drawText(title, juce::Rectangle<int>(8, 0, std::max(0, w - 16), rowH), juce::Justification::centredLeft,
                   true);
        // Room taken by the title plus 8 pixels, at most the row less its margins. In a row 200
        // wide a title of 30.2 gives 31 + 8 = 39, so the text area starts at 47 and is 145 wide,
        // ending 8 short of the edge.
        const int used = std::min(w - 16, int(std::ceil(font.getStringWidthFloat(title))) + 8);
        x = used + 8;
        width = (w - 16) - used;
    }
    auto justification = juce::Justification::centred;
    if (layout.get() == -1)
    {
        // The same inset on both sides clears the handle and buttons and keeps the text centred in
        // its area. It applies even while the buttons are hidden, so hovering does not shift the
        // text.
        x += 47;
        width = std::max(0, width - 94);
    }
    else if (int(std::ceil(font.getStringWidthFloat(getButtonText()))) > width)
        justification = juce::Justification::centredLeft;
    auto colour = findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    if (!isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    // One line, cut with an ellipsis rather than squeezed.
    g.drawText(getButtonText(), juce::Rectangle<int>(x, 0, std::max(0, width), rowH), justification, true);
}

bool CompositionPanel::LayerButton::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.isString() && acceptedMediaPath(details.description.toString());
}

void CompositionPanel::LayerButton::SetDropColours(bool hovering)
{
    setColour(juce::TextButton::textColourOffId, rowGrey);
    setColour(juce::TextButton::buttonColourId, hovering ? rowDarkGrey : juce::Colours::black);
    setColour(juce::TextButton::buttonOnColourId, hovering ? rowDarkGrey : juce::Colours::black);
}

void CompositionPanel::LayerButton::itemDragEnter(const SourceDetails& details)
{
    SetDropColours(true);
    // Only the label changes while hovering; sourceName keeps the real name, from which
    // itemDragExit restores it.
    dragText = details.description.toString().replace(mediaPrefix, {});
    setButtonText(dragText);
    repaint();
}

void CompositionPanel::LayerButton::itemDragExit(const SourceDetails&)
{
    SetDropColours(false);
    dragText = {};
    setButtonText(sourceName.get());
    repaint();
}

void CompositionPanel::LayerButton::itemDropped(const SourceDetails&)
{
    SetDropColours(false);
    // Copied first, because dragText is cleared before the signal goes out.
    const auto path = dragText;
    dragText = {};
    mediaDropped(path);
    repaint();
}

CompositionPanel::AddLayerButton::AddLayerButton(const juce::String& name) : juce::Button(name) {}

void CompositionPanel::AddLayerButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    // The black shape, one pixel smaller on each side, leaves a thin white outline. While
    // highlighted it is skipped, so the button is solid white and the plus turns black.
    if (!highlighted)
    {
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(1.0f, 1.0f, std::max(0.0f, w - 2.0f), std::max(0.0f, h - 2.0f), 3.0f);
    }
    g.setColour(highlighted ? juce::Colours::black : juce::Colours::white);
    g.setFont(GetLumaraFont(18.0f));
    g.drawText("+", juce::Rectangle<int>(1, 1, std::max(0, getWidth() - 2), std::max(0, getHeight() - 2)),
               juce::Justification::centred, true);
}
