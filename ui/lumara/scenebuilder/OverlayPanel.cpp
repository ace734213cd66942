/*
 * Edits one scene overlay in the inspector and draws its adjust frame over the preview.
 * OverlayPanel and OverlayDisplay share one OverlaySceneWithIndex: widgets write to its
 * properties, and the properties' change signals bring the new state back to the widgets. The
 * panel listens to the target while it is shown, and OnTargetChanged links the overlay's source
 * and fade before Update picks the visible rows and resized stacks them. ADJUST flips the shared
 * editing flag, which the display answers by linking its TransformEditor to the overlay's
 * transform. RESET writes a fresh transform and then fires transformReset, so the editor returns
 * to cropping.
 */
#include "ui/lumara/scenebuilder/OverlayPanel.h"

#include "common/Chain.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/TransformEditor.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/OverlaySourceSelector.h"
#include "ui/lumara/scenebuilder/PreviewDisplays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr juce::uint32 overlayGrey = 0xff6c6c6c, overlayLightGrey = 0xffb7b7b7, overlayCyan = 0xff1fd6ef;

// Two stacked frames, drawn black and recoloured white.
constexpr const char* overlayLayersIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="19" viewBox="0 0 26 19">)svg"
    R"svg(<path fill="#000000" d="M6 0H26V13H6ZM8 2V11H24V2ZM0 6H4V17H20V19H0ZM2 8V17H2Z"/></svg>)svg";

// A stopwatch, drawn cyan and recoloured to the spinner's dark grey.
constexpr const char* overlayStopwatchIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="14" viewBox="0 0 11 14">)svg"
    R"svg(<path fill="#1FD6EF" fill-rule="evenodd" d="M4 0H7V1.5H4ZM5.5 2.5A5.5 5.5 0 1 0 5.5 13.5A5.5 5.5 0 1 0 5.5 2.5Z)svg"
    R"svg(M5.5 4A4 4 0 1 1 5.5 12A4 4 0 1 1 5.5 4ZM5 5H6V8.5H5Z"/></svg>)svg";

// A length taken from what is left, never below 0.
int takeFrom(int& left, int wanted)
{
    // With 15 left and 29 wanted this gives 15 and leaves 0. A further request then gives 0, so
    // rows that don't fit collapse to no height instead of running past the bottom.
    const int n = std::max(0, std::min(wanted, left));
    left -= n;
    return n;
}

// Backslashes become slashes first, so both path styles work: "a\b.png" and "a/b.png" give
// "b.png". A name with no separator comes back whole, and a path ending in a separator gives an
// empty name.
juce::String fileNameOf(const juce::String& path)
{
    return path.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
}

// A key box value from the console: not a number reads 0.
float keyBoxValue(float v)
{
    // NaN and the infinities are caught here because Reset multiplies these values into the crop,
    // the placement and the corner radius, where one bad number would spread through the whole
    // transform.
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// ---- Select source button ---------------------------------------------------

OverlayPanel::SelectSourceButton::SelectSourceButton() : juce::Button("SELECT INPUT") {}

// Hover and press are ignored, so the look is the same in both states. The colour comes through
// findColour, which lets a look-and-feel or a parent override it.
void OverlayPanel::SelectSourceButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(findColour(juce::TextButton::textColourOnId));
    // The half pixel offset and the size less 1 put the centre of the 1 pixel stroke on pixel
    // centres, keeping the outline sharp and inside the bounds. The max calls cover a button not
    // yet laid out, whose size is 0.
    g.drawRoundedRectangle(0.5f, 0.5f, float(std::max(w - 1, 0)), float(std::max(h - 1, 0)), 3.0f, 1.0f);
    g.setFont(GetLumaraFont(16.0f));
    const int left = std::min(w, 11);
    g.drawText("SELECT INPUT", juce::Rectangle<int>(left, 0, w - left, h), juce::Justification::centred, true);
    juce::Path chevron;
    // The arrow is placed from the right edge: 14 pixels wide, its tip 20 pixels in, and 5 pixels
    // high around the middle.
    chevron.startNewSubPath(float(w - 27), float(h / 2 - 2));
    chevron.lineTo(float(w - 20), float(h / 2 + 3));
    chevron.lineTo(float(w - 13), float(h / 2 - 2));
    g.strokePath(chevron, juce::PathStrokeType(2.0f));
}

// ---- Drop target --------------------------------------------------------------

OverlayPanel::DropTarget::DropTarget(OverlayDropSignal& signal, Property_Base<int>& index)
    : padDropped(signal), overlayIndex(index)
{
}

// Accepts a string that starts with the prefix and ends with an image extension, whatever its
// case. A drag from elsewhere in the program may carry another kind of value, so the type is
// tested before the text is read.
bool OverlayPanel::DropTarget::isInterestedInDragSource(const SourceDetails& details)
{
    if (!details.description.isString())
        return false;
    const auto text = details.description.toString();
    if (!text.startsWith(prefix))
        return false;
    for (const auto& extension : GetImageExtensions())
        if (text.endsWithIgnoreCase(extension))
            return true;
    return false;
}

void OverlayPanel::DropTarget::itemDragEnter(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    // The name without its prefix doubles as the hover flag: paint shows the prompt while it is
    // empty and the file name otherwise.
    hoverName = details.description.toString().replace(prefix, "");
    repaint();
}

void OverlayPanel::DropTarget::itemDragExit(const SourceDetails&)
{
    hoverName = {};
    repaint();
}

// The overlay index is read at the moment of the drop, so the signal names the overlay selected
// then and not the one selected when the drag began.
void OverlayPanel::DropTarget::itemDropped(const SourceDetails& details)
{
    if (isInterestedInDragSource(details))
        padDropped(std::make_pair(overlayIndex.get(), details.description.toString().replace(prefix, "")));
    // JUCE need not call itemDragExit after a drop, so the hover state has to be cleared here too,
    // or the file name would stay on display.
    hoverName = {};
    repaint();
}

void OverlayPanel::DropTarget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    juce::String text = "DRAG AND DROP FROM\n MEDIA LIBRARY";
    if (hoverName.isNotEmpty())
    {
        text = shownDeviceText(hoverName);
        g.setColour(juce::Colour(overlayGrey));
        g.fillRoundedRectangle(bounds.toFloat(), 3.0f);
    }
    g.setColour(juce::Colour(overlayLightGrey));
    g.setFont(GetLumaraFont(16.0f));
    // A minimum scale of 1 keeps the letters at full width. Text too long for the two lines is
    // shortened and not squeezed.
    g.drawFittedText(text, bounds, juce::Justification::centred, 2, 1.0f);
    juce::Path outline;
    outline.addRoundedRectangle(0.5f, 0.5f, std::max(getWidth() - 1.0f, 0.0f), std::max(getHeight() - 1.0f, 0.0f),
                                3.0f);
    juce::Path dashed;
    const float dashes[] = { 2.0f, 2.0f };
    // createDashedStroke turns the outline into a path of separate filled dashes, 2 pixels on and
    // 2 off. That is why the result is filled below and not stroked again.
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, outline, dashes, 2);
    g.fillPath(dashed);
}

// ---- Transition spinner -------------------------------------------------------

OverlayPanel::TransitionSpinner::TransitionSpinner(Property_Base<int>& fadeMs)
    : IntSpinner(fadeMs, "TT", 0, 10000), icon(createDrawableFromSvg(overlayStopwatchIconSvg))
{
    // The result of parsing the SVG is tested wherever it is used, so a failed parse costs the
    // icon and nothing else.
    if (icon != nullptr)
        icon->replaceColour(juce::Colour(overlayCyan), juce::Colour(0xff363636));
    // The caption is made transparent and the stopwatch is painted at the left in
    // paintOverChildren. The label itself remains a child component.
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::transparentBlack);
    pixelsPerStep = 8;
    maxInputLength = 3;
    allowedCharacters = "0123456789.";
    // A virtual call made in the base class constructor cannot reach this override, so the text in
    // seconds is set once the derived object exists.
    UpdateText();
}

// Hiding the value label leaves its bounds in place, and paintOverChildren still reads them to
// draw the outline of a disabled spinner.
void OverlayPanel::TransitionSpinner::enablementChanged()
{
    nameLabel.setVisible(isEnabled());
    valueLabel.setVisible(isEnabled());
}

void OverlayPanel::TransitionSpinner::paintOverChildren(juce::Graphics& g)
{
    const int w = getWidth();
    // A spinner narrower than the 15 pixel icon moves it left by half the shortfall to keep it
    // centred. A width of 11 gives x = -2.
    const int x = w >= 15 ? 0 : -((15 - w) / 2);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>(x, (getHeight() - 18) / 2, 15, 18).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
    const auto b = valueLabel.getBounds();
    g.setColour(juce::Colour(0xff363636));
    g.drawRoundedRectangle(float(b.getX()) + 0.5f, float(b.getY()) + 0.5f, float(std::max(b.getWidth() - 1, 0)),
                           float(std::max(b.getHeight() - 1, 0)), 3.0f, 1.0f);
}

void OverlayPanel::TransitionSpinner::Step(int steps)
{
    // The 100LL makes the product 64 bits wide, so a large step count cannot overflow before
    // addSteps receives it. Three steps ask for a change of 300 ms.
    SetValue(spinner_detail::addSteps(property.get(), 100LL * steps));
}

void OverlayPanel::TransitionSpinner::UpdateText()
{
    // One decimal is shown, so 1500 ms reads "1.5". The rounding touches the text and not the
    // stored time, and no label listener is told.
    valueLabel.setText(juce::String(double(property.get()) / 1000.0, 1), juce::dontSendNotification);
}

// Takes the typed seconds back to milliseconds when the editor closes: "2.5" becomes 2500. Text
// that holds no number reads 0.
void OverlayPanel::TransitionSpinner::editorHidden(juce::Label*, juce::TextEditor&)
{
    const double seconds = valueLabel.getText().getDoubleValue();
    SetValue(spinner_detail::toIntSaturated(float(seconds * 1000.0)));
    // Rewrites the typed text in the standard form, for example "2" as "2.0", even where the
    // stored value did not change.
    UpdateText();
    repaint();
}

// ---- Overlay panel ------------------------------------------------------------

OverlayPanel::OverlayPanel(Session& s, Property_Base<BaseSessionInfo::UID>& inspector, OverlaySceneWithIndex& overlay,
                           Property_Base<ToggleGroup>& toggleGroup, OverlayDropSignal& padDropped)
    : session(s), inspectorTarget(inspector), overlaySceneWithIndex(overlay)
{
    selectSourceButton = std::make_unique<SelectSourceButton>();
    sourceSelector = std::make_unique<OverlaySourceSelector>(session, inspectorTarget);
    orLabel.setText("OR", juce::dontSendNotification);
    orLabel.setFont(GetLumaraFont(16.0f));
    orLabel.setColour(juce::Label::textColourId, juce::Colour(overlayGrey));
    orLabel.setJustificationType(juce::Justification::centred);
    dropTarget = std::make_unique<DropTarget>(padDropped, overlaySceneWithIndex.index);
    sourceLabel.setFont(GetLumaraFont(16.0f));
    sourceLabel.setJustificationType(juce::Justification::centred);
    // Long source names are cut off instead of being squeezed to fit.
    sourceLabel.setMinimumHorizontalScale(1.0f);
    for (auto* label : { &sizeLabel, &transitionLabel })
    {
        label->setBorderSize(juce::BorderSize<int>(0));
        label->setColour(juce::Label::textColourId, juce::Colour(overlayGrey));
        label->setFont(GetLumaraFont(16.0f));
        label->setJustificationType(juce::Justification::centredLeft);
    }
    sizeLabel.setText("SIZE AND POSITION", juce::dontSendNotification);
    transitionLabel.setText("TRANSITION", juce::dontSendNotification);
    sizeSeparator = std::make_unique<FillComponent>(juce::Colour(overlayGrey), FillComponent::rectangle, 3.0f);
    transitionSeparator = std::make_unique<FillComponent>(juce::Colour(overlayGrey), FillComponent::rectangle, 3.0f);
    for (auto* b : { &adjustButton, &resetButton })
    {
        b->setComponentID("outlinedStyle");
        b->getProperties().set("fontSizeKey", 16.0);
        b->getProperties().set("cornerSizeKey", 3.0);
        b->setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        b->setColour(juce::TextButton::textColourOffId, juce::Colour(overlayGrey));
        b->setColour(juce::TextButton::textColourOnId, juce::Colour(overlayCyan));
    }
    // The item IDs are a contract with OnFadeEnabledChanged and comboBoxChanged: 1 is a fade and 2
    // a cut. JUCE keeps ID 0 for no selection.
    transitionTypeBox.addItem("FADE", 1);
    transitionTypeBox.addItem("CUT", 2);
    transitionTypeBox.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff2c2c2c));
    transitionTypeBox.getProperties().set("fontSizeKey", 16.0);
    transitionTypeBox.addListener(this);
    transitionSpinner = std::make_unique<TransitionSpinner>(overlaySceneWithIndex.overlay.fade_ms);
    sourceIcon = createDrawableFromSvg(overlayLayersIconSvg);
    if (sourceIcon != nullptr)
        sourceIcon->replaceColour(juce::Colours::black, juce::Colours::white);

    selectSourceButton->onClick = [this] {
        // The index is copied at the click and before ShowAt, so the selector opens with the
        // overlay that is selected now.
        sourceSelector->targetIndex = overlaySceneWithIndex.index.get();
        sourceSelector->ShowAt(selectSourceButton.get());
    };
    // The button does not toggle itself. It flips the shared flag, whose signal sets the toggle
    // state in OnAdjustChanged, so the button also follows changes made elsewhere.
    adjustButton.onClick = [this] { overlaySceneWithIndex.editing.set(!overlaySceneWithIndex.editing.get()); };
    resetButton.onClick = [this] { Reset(); };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             selectSourceButton.get(), &orLabel, dropTarget.get(), &sourceLabel, &sizeLabel, sizeSeparator.get(),
             &adjustButton, &resetButton, &transitionLabel, transitionSeparator.get(), &transitionTypeBox,
             transitionSpinner.get() })
        content.addAndMakeVisible(c);
    // The widgets sit in one container so that two kinds of visibility stay apart: the toggle
    // group hides the container, while Update shows or hides single rows inside it.
    addChildComponent(content);
    content.setVisible(toggleGroup.get() == ToggleGroup::Overlay);
    setVisible(false);

    overlayIndexConnection = overlaySceneWithIndex.index.changed.connect([this](int) { Update(); });
    adjustConnection = overlaySceneWithIndex.editing.changed.connect([this](bool on) { OnAdjustChanged(on); });
    groupConnection = toggleGroup.changed.connect([this](ToggleGroup g) { OnToggleGroupChanged(g); });
    shownConnection = shown.changed.connect([this](bool now) { OnShownChanged(now); });
    OnAdjustChanged(overlaySceneWithIndex.editing.get());
    Update();
}

OverlayPanel::~OverlayPanel()
{
    transitionTypeBox.removeListener(this);
}

// Showing links to the target and replays its current value. Hiding runs the same path with a
// default UID, which drops the old overlay links. Visibility changes last, so the panel appears
// with its content already up to date.
void OverlayPanel::OnShownChanged(bool now)
{
    targetConnection.disconnect();
    if (now)
    {
        targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        OnTargetChanged(target.get());
    }
    else
        OnTargetChanged(BaseSessionInfo::UID());
    setVisible(now);
}

void OverlayPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    // Both links are dropped before new ones are made, so going from one console to the next never
    // leaves two handlers on the overlay.
    sourceConnection.disconnect();
    fadeConnection.disconnect();
    if (uid.unit() != -1)
    {
        auto& overlay = overlaySceneWithIndex.overlay;
        sourceConnection = overlay.source.changed.connect([this](const MultiLayerSource&) { Update(); });
        fadeConnection = overlay.fade_enable.changed.connect([this](bool fade) { OnFadeEnabledChanged(fade); });
        // A new link reports later changes, so the present fade setting is applied by hand.
        OnFadeEnabledChanged(overlay.fade_enable.get());
    }
    Update();
}

void OverlayPanel::OnFadeEnabledChanged(bool fade)
{
    // Sending no notification stops this update from returning through comboBoxChanged and writing
    // the value back to the overlay.
    transitionTypeBox.setSelectedId(fade ? 1 : 2, juce::dontSendNotification);
    transitionSpinner->setEnabled(fade);
}

void OverlayPanel::OnToggleGroupChanged(ToggleGroup group)
{
    content.setVisible(group == ToggleGroup::Overlay);
    // The source icon is painted by the panel itself and not by the container, so it needs a
    // repaint of its own when the container is hidden or shown.
    repaint();
}

void OverlayPanel::OnAdjustChanged(bool on)
{
    adjustButton.setToggleState(on, juce::dontSendNotification);
}

void OverlayPanel::comboBoxChanged(juce::ComboBox*)
{
    // The new value goes out through fade_enable, and its signal then enables or disables the
    // spinner. Any selection other than ID 1 counts as a cut.
    overlaySceneWithIndex.overlay.fade_enable.set(transitionTypeBox.getSelectedId() == 1);
}

void OverlayPanel::Update()
{
    // Starts as true so that a hidden panel, a missing target or an index of -1 shows the source
    // chooser rows.
    bool empty = true;
    if (shown.get() && !target.get().isNone() && overlaySceneWithIndex.index.get() != -1)
    {
        const auto& source = overlaySceneWithIndex.overlay.source.get();
        juce::String text;
        if (source.kind == 1)
        {
            // For this kind the text holds an input number counted from 1, so "3" reads
            // videoSources[2]. Text that is no number reads 0, fails the range test and leaves the
            // name empty.
            const int n = source.text.getIntValue();
            auto& model = GetLumaraInfo(session, inspectorTarget.get());
            if (n >= 1 && n <= int(model.videoSources.size()))
                text = model.videoSources[std::size_t(n - 1)].name.get();
        }
        else if (source.kind == 3)
            text = fileNameOf(source.text);
        sourceLabel.setText(shownDeviceText(text), juce::dontSendNotification);
        empty = IsSourceEmpty(source.kind, source.text);
    }
    // These two groups swap places: either the chooser or the named source with its size controls.
    // The transition row belongs to neither and stays visible in both.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { selectSourceButton.get(), &orLabel, dropTarget.get() })
        c->setVisible(empty);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &sourceLabel, &sizeLabel, sizeSeparator.get(),
                                                                        &adjustButton, &resetButton })
        c->setVisible(!empty);
    contentHeight.set(220);
    repaint();
    // Changing a child's visibility does not lay out its parent, so the layout is run by hand. It
    // must follow the visibility changes above, since resized reads those flags.
    resized();
}

void OverlayPanel::resized()
{
    const int w = getWidth();
    content.setBounds(getLocalBounds());
    int y = 9, left = std::max(getHeight() - 18, 0);
    // Cuts the next full-width strip from the top and moves y past it. A call whose result is
    // ignored, such as row(7), is a vertical gap. At a height of 220 there are 202 pixels to
    // share, and the layout with a source uses 161 of them.
    const auto row = [&](int wanted) {
        const int n = takeFrom(left, wanted);
        const juce::Rectangle<int> r(0, y, w, n);
        y += n;
        return r;
    };
    if (selectSourceButton->isVisible())
        selectSourceButton->setBounds(row(29));
    if (orLabel.isVisible())
        orLabel.setBounds(row(40));
    if (dropTarget->isVisible())
        dropTarget->setBounds(row(125));
    if (sourceLabel.isVisible())
        sourceLabel.setBounds(row(27).withTrimmedLeft(26));
    // The separator and both buttons change visibility together with this label, so one test
    // covers the block.
    if (sizeLabel.isVisible())
    {
        row(7);
        sizeLabel.setBounds(row(20));
        sizeSeparator->setBounds(row(1));
        row(7);
        auto buttons = row(27);
        // Two equal halves around a gap of 5: a width of 205 gives 100 pixels to each button.
        adjustButton.setBounds(buttons.removeFromLeft((w - 5) / 2));
        buttons.removeFromLeft(5);
        resetButton.setBounds(buttons);
    }
    row(11);
    transitionLabel.setBounds(row(20));
    transitionSeparator->setBounds(row(1));
    row(11);
    auto transition = row(29);
    transitionTypeBox.setBounds(transition.removeFromLeft(127));
    transition.removeFromLeft(20);
    transitionSpinner->setBounds(transition);
}

void OverlayPanel::paint(juce::Graphics& g)
{
    if (!content.isVisible() || !sourceLabel.isVisible() || sourceIcon == nullptr)
        return;
    // The label's bounds are relative to the container. They serve as panel coordinates because
    // resized puts the container at the panel's origin with the same size.
    const auto label = sourceLabel.getBounds();
    const int y = label.getY() + (label.getHeight() - 10) / 2 - 2;
    sourceIcon->drawWithin(g, juce::Rectangle<int>(5, y, 21, 14).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

// Works on a copy of the transform and stores it with one set at the end, so listeners see one
// complete change and not a half-updated crop and placement.
void OverlayPanel::Reset()
{
    auto& overlay = overlaySceneWithIndex.overlay;
    auto t = overlay.transform.get();
    const auto& source = overlay.source.get();
    constexpr int canvasWidth = 1920, canvasHeight = 1080;
    float factor = 0.0f;
    if (source.kind == 3)
    {
        // An image is shown whole, at its own size, in the middle of the canvas. A frame of 800 x
        // 600 lands at x = 560, y = 240, and a frame larger than the canvas gets a negative
        // position.
        t.crop = t.frame.toFloat();
        t.placement = { (canvasWidth - t.frame.getWidth()) / 2, (canvasHeight - t.frame.getHeight()) / 2,
                        t.frame.getWidth(), t.frame.getHeight() };
    }
    else if (source.kind == 1 && source.id >= 0 && source.id < int(LumaraInfo::videoSourceCount))
    {
        // The input is found by source.id, which counts from 0, unlike the number in source.text
        // that Update reads.
        const auto& input = GetLumaraInfo(session, inspectorTarget.get()).videoSources[std::size_t(source.id)];
        const auto mode = input.key_mode.get();
        const bool chroma = mode == LumaraInfo::KeyModeType::chroma;
        // An input in any other key mode keeps its crop and placement, but its corners still
        // become 0 because factor stays 0.
        if (chroma || mode == LumaraInfo::KeyModeType::luma)
        {
            const float x = keyBoxValue(chroma ? input.chroma_box_edge_x.get() : input.luma_box_edge_x.get());
            const float y = keyBoxValue(chroma ? input.chroma_box_edge_y.get() : input.luma_box_edge_y.get());
            const float bw = keyBoxValue(chroma ? input.chroma_box_edge_width.get() : input.luma_box_edge_width.get());
            const float bh = keyBoxValue(chroma ? input.chroma_box_edge_height.get()
                                                : input.luma_box_edge_height.get());
            factor = keyBoxValue(chroma ? input.chroma_box_edge_corner_radius.get()
                                        : input.luma_box_edge_corner_radius.get());
            // The box is stored as fractions of the canvas, so x = 0.25 becomes 480 pixels.
            t.crop = { x * canvasWidth, y * canvasHeight, bw * canvasWidth, bh * canvasHeight };
            const auto edge = [](float v) { return spinner_detail::toIntSaturated(std::round(v)); };
            const int left = edge(t.crop.getX()), top = edge(t.crop.getY());
            // Rounds the edges and takes the size from their difference, so the placement follows
            // the box's real borders. A left edge of 100.4 and a width of 50.2 give 100 and 151, a
            // width of 51, where rounding the width alone would give 50.
            t.placement = { left, top, edge(t.crop.getRight()) - left, edge(t.crop.getBottom()) - top };
        }
    }
    // The factor scales the largest radius that fits, half the shorter side. A placement of 800 x
    // 600 with a factor of 0.5 gives 150.
    t.corners = float(std::min(t.placement.getWidth(), t.placement.getHeight())) * 0.5f * factor;
    overlay.transform.set(t);
    // Sent after the transform is stored, so a listener that reads the overlay already finds the
    // new values.
    overlaySceneWithIndex.transformReset();
}

// ---- Overlay display ----------------------------------------------------------

OverlayDisplay::OverlayDisplay(OverlaySceneWithIndex& overlay, Clock& clock) : overlaySceneWithIndex(overlay)
{
    transformEditor = std::make_unique<TransformEditor>(TransformEditSourceType::Overlay, clock);
    addChildComponent(*transformEditor);
    // The display lets clicks on itself pass through but still lets its child, the editor, receive
    // them.
    setInterceptsMouseClicks(false, true);
    const auto canvas = kFullFrame();
    setSize(canvas.getWidth(), canvas.getHeight());
    constructorLinks.push_back(shown.changed.connect([this](bool) { Update(); }));
    constructorLinks.push_back(overlaySceneWithIndex.index.changed.connect([this](int) { Update(); }));
    constructorLinks.push_back(overlaySceneWithIndex.editing.changed.connect([this](bool) {
        Update();
        // The yellow frame depends on the editing flag alone, so it has to be redrawn here even
        // where Update changes nothing in the editor.
        repaint();
        transformEditor->cropType.set(TransformEditCropType::Crop);
    }));
    constructorLinks.push_back(overlaySceneWithIndex.transformReset.connect(
        [this] { transformEditor->cropType.set(TransformEditCropType::Crop); }));
    constructorLinks.push_back(transformEditor->snapGuides.changed.connect([this](const juce::Path&) { repaint(); }));
}

OverlayDisplay::~OverlayDisplay()
{
    // Signals are cut before the members go, so no handler can reach an editor that is being
    // destroyed.
    connections.clear();
    constructorLinks.clear();
}

void OverlayDisplay::Update()
{
    // Clearing first keeps repeated calls from stacking up links, and it also detaches the editor
    // when adjusting ends.
    connections.clear();
    const bool adjusting = shown.get() && overlaySceneWithIndex.index.get() != -1
                           && overlaySceneWithIndex.editing.get();
    if (adjusting)
    {
        auto& overlay = overlaySceneWithIndex.overlay;
        chainCopy(overlay.transform, transformEditor->transform, connections);
        // Passes the editor's held state on to the overlay, so transform_hold is true while a drag
        // is in progress.
        connections.push_back(
            transformEditor->isEditing.changed.connect([&overlay](bool held) { overlay.transform_hold.set(held); }));
    }
    transformEditor->isShown.set(adjusting);
}

void OverlayDisplay::paintOverChildren(juce::Graphics& g)
{
    if (overlaySceneWithIndex.editing.get())
    {
        // Leaves a margin of 5 percent on each side. A canvas of 1920 x 1080 gives 96 and 54, so
        // the frame measures 1728 x 972.
        const int mx = int(0.05f * float(getWidth())), my = int(0.05f * float(getHeight()));
        const juce::Rectangle<int> area(mx, my, std::max(getWidth() - 2 * mx, 0), std::max(getHeight() - 2 * my, 0));
        g.setColour(juce::Colour(0xffffdf37));
        g.drawRect(area.toFloat(), 6.0f);
        const float left = float(area.getX()), top = float(area.getY());
        const float right = float(area.getRight()), bottom = float(area.getBottom());
        const float midX = float(area.getCentreX()), midY = float(area.getCentreY());
        // Each edge gets a 50 pixel tick across its middle, 22 pixels outside the frame and 28
        // inside.
        g.drawLine(left - 22, midY, left + 28, midY, 6.0f);
        g.drawLine(right - 28, midY, right + 22, midY, 6.0f);
        g.drawLine(midX, top - 22, midX, top + 28, 6.0f);
        g.drawLine(midX, bottom - 28, midX, bottom + 22, 6.0f);
    }
    const auto& guides = transformEditor->snapGuides.get();
    if (!guides.isEmpty())
    {
        g.setColour(juce::Colour(0xffff0000));
        // The guides are filled, so the path must enclose areas. A bare line would leave no mark.
        g.fillPath(guides);
    }
}
