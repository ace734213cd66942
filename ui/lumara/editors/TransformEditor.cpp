/*
 * Builds the on-canvas transform editor: a frame positioner, eight scaling handles and a floating
 * bar of numeric fields and mode buttons. These parts don't call one another for values; they
 * share properties for the transform, modes, snapping and active handle, and react to their
 * changed signals. The positioner is a child of the 1920 by 1080 canvas, while the handles and bar
 * are moved into a host component further up the tree while the editor is shown. Whenever the
 * positioner moves or resizes, the handles and bar are placed again through screen coordinates.
 * paint adds lines from the frame to the canvas edges while a handle is active.
 */
#include "ui/lumara/editors/TransformEditor.h"

#include "common/Chain.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <cmath>

namespace {

const juce::Colour barCyan { 0xff1fd6ef };
const juce::Colour barGrey { 0xff6c6c6c };
const juce::Colour barLightGrey { 0xffb7b7b7 };
const juce::Colour barDarkGrey { 0xff383838 };

const char* const roundedCornerSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="11" viewBox="0 0 12 11">
<path d="M1 11V7a6 6 0 0 1 6-6h5" fill="none" stroke="#6C6C6C" stroke-width="2"/></svg>)svg";

const char* const moveOffSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="5" fill="none" stroke="#B7B7B7" stroke-width="1"/>
<path fill="#B7B7B7" d="M8 0l2.5 3h-5zM8 16l-2.5-3h5zM0 8l3-2.5v5zM16 8l-3 2.5v-5z"/>
<circle cx="8" cy="8" r="1.5" fill="#B7B7B7"/></svg>)svg";

const char* const moveOnSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="31" viewBox="0 0 31 31">
<circle cx="15.5" cy="15.5" r="15.5" fill="#1FD6EF"/>
<path fill="#375266" d="M15.5 3l4 5h-8zM15.5 28l-4-5h8zM3 15.5l5-4v8zM28 15.5l-5 4v-8z"/>
<circle cx="15.5" cy="15.5" r="3" fill="none" stroke="#375266" stroke-width="1.5"/></svg>)svg";

const char* const cropSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14" viewBox="0 0 14 14">
<path d="M3 0v11h11M0 3h11v11" fill="none" stroke="#6C6C6C" stroke-width="1.5"/></svg>)svg";

const char* const stretchSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="13" viewBox="0 0 14 13">
<path d="M0 0.75h14M0 12.25h14M1.5 6.5h11" fill="none" stroke="#6C6C6C" stroke-width="1.5"/>
<path fill="#6C6C6C" d="M0 6.5l3-2.5v5zM14 6.5l-3 2.5v-5z"/></svg>)svg";

void paintBarField(juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour(barLightGrey);
    g.fillRoundedRectangle(bounds.toFloat(), 3.0f);
    g.setColour(barDarkGrey);
    // Inset from a fixed 1, 1, so this too expects bounds that start at 0, 0.
    g.fillRoundedRectangle(juce::Rectangle<float>(1.0f, 1.0f, (float) juce::jmax(bounds.getWidth() - 2, 0),
                                                  (float) juce::jmax(bounds.getHeight() - 2, 0)),
                           3.0f);
}

void setGlyphImages(juce::DrawableButton& button, const char* svg)
{
    // Two separate drawables, because replaceColour alters the one it is called on. The
    // recolouring works by exact match, so the glyph's SVG must be drawn in barGrey.
    auto off = createDrawableFromSvg(svg);
    auto on = createDrawableFromSvg(svg);
    if (off == nullptr || on == nullptr)
        return;
    on->replaceColour(barGrey, barCyan);
    // The first four images cover the normal, over, down and disabled states, the fifth the
    // toggled-on state. DrawableButton keeps its own copies, so both locals may be destroyed on
    // return.
    button.setImages(off.get(), off.get(), off.get(), off.get(), on.get());
    button.setEdgeIndent(5);
}

// JUCE justification flags, one per handle: top left, top right, top centre, bottom centre, left
// centre, right centre, bottom left, bottom right. The centres in componentMovedOrResized and the
// cursor indices in the TransformEditor constructor rely on this order.
constexpr int kHandleOrder[8] = { 9, 10, 12, 20, 33, 34, 17, 18 };

} // namespace

// Edits the corners value inside the transform, with cornerRadius as a mirror that the base class
// can bind to. Input is written to the transform, whose signal updates the mirror, and the
// mirror's signal refreshes the text. The blank caption keeps a draggable area under the icon.
TransformFloatingEditor::CornersSpinner::CornersSpinner(TransformProperty& t, Property_Base<float>& radius)
    : FloatSpinner(radius, "    ", 540.0f),
      transform(t),
      cornerRadius(radius),
      icon(createDrawableFromSvg(roundedCornerSvg))
{
    transformLink = transform.changed.connect(
        [this](const LumaraValues::TransformInfo& v) { cornerRadius.set(v.corners); });
    cornerRadius.set(transform.get().corners);
    // The FloatSpinner constructor has already written two-decimal text, because virtual calls
    // made there cannot reach this class. This puts the whole-number form in place whether or not
    // the set above signalled a change.
    UpdateText();
}

TransformFloatingEditor::CornersSpinner::~CornersSpinner() = default;

void TransformFloatingEditor::CornersSpinner::paint(juce::Graphics& g)
{
    FloatSpinner::paint(g);
    if (icon == nullptr)
        return;
    const int w = getWidth();
    // From 19 pixels of width upward the icon sits at x = 9. In a narrower field it is centred on
    // the space right of 9: a width of 15 gives 9 - (10 - 6) / 2 = 7.
    const float x = (float) juce::jmin(w, 9) - (float) (10 - juce::jmin(w - juce::jmin(w, 9), 10)) / 2.0f;
    icon->drawWithin(g, { x, (float) (getHeight() - 10) / 2.0f, 10.0f, 10.0f }, juce::RectanglePlacement::centred,
                     1.0f);
}

void TransformFloatingEditor::CornersSpinner::SetValue(float v)
{
    if (!std::isfinite(v))
        v = 0.0f;
    v = juce::jlimit(minimum, maximum, v);
    // Copies the current transform and changes one field, so placement and crop survive.
    // cornerRadius is not set here; the transform's signal does that.
    auto t = transform.get();
    t.corners = v;
    transform.set(t);
}

void TransformFloatingEditor::CornersSpinner::Step(int steps)
{
    // Half a unit per step, while the text drops the fraction: three steps up from 10 store 11.5
    // and show 11.
    SetValue((float) steps * 0.5f + cornerRadius.get());
}

void TransformFloatingEditor::CornersSpinner::UpdateText()
{
    valueLabel.setText(juce::String(spinner_detail::toIntSaturated(cornerRadius.get())), juce::dontSendNotification);
}

TransformFloatingEditor::Button::Button()
    : juce::Button({}), offImage(createDrawableFromSvg(moveOffSvg)), onImage(createDrawableFromSvg(moveOnSvg))
{
}

TransformFloatingEditor::Button::~Button() = default;

void TransformFloatingEditor::Button::paintButton(juce::Graphics& g, bool, bool)
{
    paintBarField(g, getLocalBounds());
    // Either image may be null if its SVG failed to load; the field background is then drawn
    // alone.
    if (auto* image = getToggleState() ? onImage.get() : offImage.get())
        image->drawWithin(g,
                          juce::Rectangle<float>(5.0f, 5.0f, (float) juce::jmax(getWidth() - 10, 0),
                                                 (float) juce::jmax(getHeight() - 10, 0)),
                          juce::RectanglePlacement::centred, 1.0f);
}

TransformFloatingEditor::CropModeSelector::CropModeSelector(Property_Base<TransformEditCropType>& type) : cropType(type)
{
    setGlyphImages(cropButton, cropSvg);
    setGlyphImages(stretchButton, stretchSvg);
    // A click changes the property and nothing else. The highlight follows from the changed
    // signal, so a mode set from elsewhere shows up in the same way.
    cropButton.onClick = [this] { cropType.set(TransformEditCropType::Crop); };
    stretchButton.onClick = [this] { cropType.set(TransformEditCropType::Stretch); };
    addAndMakeVisible(cropButton);
    addAndMakeVisible(stretchButton);
    cropTypeLink = cropType.changed.connect([this](TransformEditCropType t) { OnCropTypeChanged(t); });
    // The signal reports later changes, so the starting mode has to be applied by hand.
    OnCropTypeChanged(cropType.get());
}

void TransformFloatingEditor::CropModeSelector::paint(juce::Graphics& g)
{
    paintBarField(g, getLocalBounds());
}

void TransformFloatingEditor::CropModeSelector::resized()
{
    auto r = getLocalBounds();
    cropButton.setBounds(r.removeFromLeft(getWidth() / 2));
    // Takes what is left, so an odd width gives this button the extra pixel: 55 splits into 27 and
    // 28.
    stretchButton.setBounds(r);
}

void TransformFloatingEditor::CropModeSelector::OnCropTypeChanged(TransformEditCropType type)
{
    cropButton.setToggleState(type == TransformEditCropType::Crop, juce::dontSendNotification);
    stretchButton.setToggleState(type == TransformEditCropType::Stretch, juce::dontSendNotification);
}

TransformFloatingEditor::TransformFloatingEditor(TransformProperty& transform,
                                                 Property_Base<TransformEditModeType>& editMode,
                                                 Property_Base<TransformEditCropType>& cropType,
                                                 Property_Base<bool>& isEditing, TransformEditSourceType sourceType)
    : cropModeSelector(cropType),
      xySpinner(std::make_unique<XYSpinner>(transform)),
      whSpinner(std::make_unique<WHSpinner>(transform)),
      cornersSpinner(std::make_unique<CornersSpinner>(transform, cornerRadius))
{
    // For a Key source these two controls are never added and so stay invisible, which is what
    // resized checks before giving them room.
    if (sourceType != TransformEditSourceType::Key)
    {
        // editMode is captured by reference and must outlive the bar.
        moveButton.onClick = [&editMode] {
            editMode.set(editMode.get() == TransformEditModeType::Move ? TransformEditModeType::Pan
                                                                       : TransformEditModeType::Move);
        };
        addAndMakeVisible(moveButton);
        addAndMakeVisible(cropModeSelector);
    }
    chain(isEditing, xySpinner->dragging, &links);
    chain(isEditing, whSpinner->dragging, &links);
    if (sourceType == TransformEditSourceType::Overlay)
        chain(isEditing, cornersSpinner->dragging, &links);
    addAndMakeVisible(*xySpinner);
    addAndMakeVisible(*whSpinner);
    addAndMakeVisible(*cornersSpinner);
    links.push_back(editMode.changed.connect([this](TransformEditModeType m) { OnEditModeChanged(m); }));
    OnEditModeChanged(editMode.get());
    // Comes last, because it triggers resized, which needs the visibility settled. The widths
    // leave 75 for the corners field in both cases: 448 less 28, 54, 120, 155 and four gaps of 4,
    // or 358 less 120, 155 and two gaps.
    setSize(sourceType == TransformEditSourceType::Key ? 358 : 448, 26);
}

TransformFloatingEditor::~TransformFloatingEditor() = default;

void TransformFloatingEditor::OnEditModeChanged(TransformEditModeType mode)
{
    // The button is lit in Pan mode, although its click handler toggles between both modes.
    moveButton.setToggleState(mode == TransformEditModeType::Pan, juce::dontSendNotification);
    moveButton.repaint();
}

void TransformFloatingEditor::resized()
{
    auto r = getLocalBounds();
    const auto take = [&r](juce::Component& c, int width) {
        // Width and gap are both capped at what remains, so a bar that is too narrow squeezes the
        // last controls to nothing instead of giving them negative sizes.
        c.setBounds(r.removeFromLeft(juce::jmin(r.getWidth(), width)));
        r.removeFromLeft(juce::jmin(r.getWidth(), 4));
    };
    if (moveButton.isVisible())
        take(moveButton, 28);
    if (cropModeSelector.isVisible())
        take(cropModeSelector, 54);
    take(*xySpinner, 120);
    take(*whSpinner, 155);
    cornersSpinner->setBounds(r);
}

TransformEditor::TransformEditor(TransformEditSourceType sourceType, Clock& clock)
{
    // Created before the scalers, which take a reference to it.
    positioner = std::make_unique<TransformPositioner>(transform, isEditing, editMode, cropType, snapRectangles,
                                                       snapGuides, snapSuppressed, activeHandle, sourceType, clock);
    for (std::size_t i = 0; i < scalers.size(); ++i)
    {
        scalers[i] = std::make_unique<TransformScaler>(transform, isEditing, snapRectangles, snapGuides, snapSuppressed,
                                                       cropType, activeHandle, *positioner,
                                                       juce::Justification(kHandleOrder[i]));
        scalers[i]->setVisible(false);
    }
    floatingEditor = std::make_unique<TransformFloatingEditor>(transform, editMode, cropType, isEditing, sourceType);
    floatingEditor->setVisible(false);

    positioner->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    scalers[0]->setMouseCursor(juce::MouseCursor::TopLeftCornerResizeCursor);
    scalers[1]->setMouseCursor(juce::MouseCursor::TopRightCornerResizeCursor);
    scalers[6]->setMouseCursor(juce::MouseCursor::BottomLeftCornerResizeCursor);
    scalers[7]->setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
    // These are the handles at the middle of the four sides. They let the mouse through, so a
    // press there reaches whatever lies beneath them.
    for (std::size_t i : { 2u, 3u, 4u, 5u })
        scalers[i]->setInterceptsMouseClicks(false, false);

    positioner->addComponentListener(this);
    // The positioner is the one part added here; handles and bar get a parent in OnShownChanged.
    addAndMakeVisible(*positioner);
    setSize(1920, 1080);
    setVisible(false);

    links.push_back(isShown.changed.connect([this](bool v) { OnShownChanged(v); }));
    // paint reads the active handle and the positioner's bounds, so a change in the drag state or
    // handle needs a redraw.
    links.push_back(positioner->isDragging.changed.connect([this](bool) { repaint(); }));
    links.push_back(activeHandle.changed.connect([this](juce::Justification) { repaint(); }));
}

TransformEditor::~TransformEditor()
{
    // Callbacks are cut off first, so nothing that happens during teardown can reach parts that
    // are already gone. The handles and bar then leave their host, and the positioner is destroyed
    // after the scalers that refer to it.
    positioner->removeComponentListener(this);
    links.clear();
    for (auto* c : handlesAndBar())
        if (auto* parent = c->getParentComponent())
            parent->removeChildComponent(c);
    floatingEditor.reset();
    for (auto it = scalers.rbegin(); it != scalers.rend(); ++it)
        it->reset();
    positioner.reset();
}

std::array<juce::Component*, 9> TransformEditor::handlesAndBar() const
{
    std::array<juce::Component*, 9> pieces {};
    for (std::size_t i = 0; i < scalers.size(); ++i)
        pieces[i] = scalers[i].get();
    pieces[8] = floatingEditor.get();
    return pieces;
}

juce::Component* TransformEditor::handlesHost() const
{
    // The class searched for need not itself derive from Component, hence the cast across. With no
    // such ancestor the result is null, which the callers handle.
    return dynamic_cast<juce::Component*>(findParentComponentOfClass<TransformHandlesHost>());
}

void TransformEditor::OnShownChanged(bool shown)
{
    // Hiding leaves the host null, so the loop below just detaches the pieces. Showing detaches
    // them and adds them again, which also brings them back to the front.
    auto* host = shown ? handlesHost() : nullptr;
    // In member order, on top of the host's other children.
    for (auto* c : handlesAndBar())
    {
        if (auto* parent = c->getParentComponent())
            parent->removeChildComponent(c);
        if (host != nullptr)
            host->addChildComponent(*c);
    }
    for (auto& s : scalers)
        s->setVisible(shown);
    floatingEditor->setVisible(shown);
    setVisible(shown);
    if (shown)
        componentMovedOrResized(*positioner, true, true);
}

void TransformEditor::componentMovedOrResized(juce::Component& c, bool, bool)
{
    if (&c != positioner.get())
        return;
    const auto s = positioner->getScreenBounds();
    // The frame proper lies 2 pixels inside the positioner on each side: screen bounds of 100,
    // 100, 204 by 104 give a = b = 102, w = 200 and h = 100.
    const int a = s.getX() + 2, b = s.getY() + 2;
    const int w = juce::jmax(s.getWidth() - 4, 0), h = juce::jmax(s.getHeight() - 4, 0);
    // Without a host the screen point itself.
    auto* host = handlesHost();
    // The host may be offset or scaled differently from the canvas, so points are worked out on
    // screen and converted one by one.
    const auto local = [host](juce::Point<int> screen) {
        return host != nullptr ? host->getLocalPoint(nullptr, screen) : screen;
    };
    // In the scalers' order.
    const juce::Point<int> centres[8] = { { a, b },         { a + w, b },
                                          { a + w / 2, b }, { a + w / 2, b + h },
                                          { a, b + h / 2 }, { a + w, b + h / 2 },
                                          { a, b + h },     { a + w, b + h } };
    for (std::size_t i = 0; i < scalers.size(); ++i)
    {
        scalers[i]->setCentrePosition(local(centres[i]));
    }

    const auto editorOnScreen = getScreenBounds();
    const int fw = floatingEditor->getWidth(), fh = floatingEditor->getHeight();
    int cx = a + w / 2;
    // Keeps the bar within the editor's sides. The right limit is applied second and wins if the
    // bar is wider than the editor. Subtracting fw / 2 from fw accounts for the odd pixel.
    cx = juce::jmax(cx, editorOnScreen.getX() + fw / 2);
    cx = juce::jmin(cx, editorOnScreen.getRight() - (fw - fw / 2));
    // Ten pixels below the frame: with b = 102, h = 100 and fh = 26 the centre is 152 + 63 + 10 =
    // 225, so the bar's top is at 212 and the frame's bottom at 202. If that passes the editor's
    // bottom, the bar goes ten pixels above the frame, centred at 79.
    int cy = b + h / 2 + (h + fh) / 2 + 10;
    if (cy + (fh - fh / 2) > editorOnScreen.getBottom())
        cy = b + h / 2 - (h + fh) / 2 - 10;
    floatingEditor->setCentrePosition(local({ cx, cy }));
    repaint();
}

void TransformEditor::paint(juce::Graphics& g)
{
    const int flags = activeHandle.get().getFlags();
    if (flags == 0)
        return;
    const auto p = positioner->getBounds().toFloat();
    const float cx = p.getX() + (float) (positioner->getWidth() / 2),
                cy = p.getY() + (float) (positioner->getHeight() / 2);
    juce::Path lines;
    g.setColour(barCyan);
    g.setFont(GetLumaraFont(30.0f));
    // Writes a line's length, cut to whole units, in a 150-unit box placed relative to the line's
    // midpoint.
    const auto label = [&](juce::Line<float> line, juce::Point<int> offset, juce::Justification justification) {
        const auto mid = line.getPointAlongLineProportionally(0.5f);
        const juce::Rectangle<int> box((int) mid.x + offset.x, (int) mid.y + offset.y, 150, 150);
        g.drawText(juce::String((int) line.getLength()) + "px", box, justification, true);
    };
    // The vertical and horizontal tests are independent, so a corner handle draws two lines: flag
    // 9 is 8 + 1, top and left.
    if ((flags & 8) != 0 || (flags & 16) != 0)
    {
        const juce::Line<float> v = (flags & 8) != 0 ? juce::Line<float>(cx, 0.0f, cx, p.getY())
                                                     : juce::Line<float>(cx, (float) getHeight(), cx, p.getBottom());
        lines.addLineSegment(v, 1.5f);
        // Shorter lines are drawn without a number. The -75 centres the box on the midpoint's
        // height, and the 5 keeps the text just right of the line.
        if (v.getLength() >= 50.0f)
            label(v, { 5, -75 }, juce::Justification::centredLeft);
    }
    if ((flags & 1) != 0 || (flags & 2) != 0)
    {
        const juce::Line<float> hl = (flags & 1) != 0 ? juce::Line<float>(0.0f, cy, p.getX(), cy)
                                                      : juce::Line<float>((float) getWidth(), cy, p.getRight(), cy);
        lines.addLineSegment(hl, 1.5f);
        // The box is centred across the midpoint, and -95 instead of -75 lifts the text 20 units
        // above the line.
        if (hl.getLength() >= 90.0f)
            label(hl, { -75, -95 }, juce::Justification::centred);
    }
    // addLineSegment adds each line as a thin outline 1.5 wide, so the path is filled, not
    // stroked. The cyan set earlier still applies.
    g.fillPath(lines);
}
