/*
 * Draws the border controls and ties each of them to a property of the scene. The controls do not
 * call one another: a picked swatch writes the colour property, and that property's changed signal
 * repaints the colour button and moves the ring in the picker. BordersPanel owns the picker for
 * its whole life but only lends it to a call-out box, so opening, reopening and destruction each
 * have to detach it from its current holder. The toggle and the enabled state follow the scene
 * only between a shown signal of true and the next one of false.
 */
#include "ui/lumara/editors/CompositionPanel.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/kit/TextToggle.h"

#include <algorithm>

namespace {

// The SVG glyphs below spell this shade as #6C6C6C, and ThicknessSpinner::paint repeats it at half
// alpha, so a new shade has to be changed in all of these places.
const juce::Colour grey { 0xff6c6c6c };
const juce::Colour pickerGrey { 0xff383838 };
const juce::Colour ringCyan { 0xff1fd6ef };

const char* const thicknessSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="13" viewBox="0 0 12 13">
<rect x="0" y="0" width="1" height="13" fill="#6C6C6C"/><rect x="3" y="0" width="2" height="13" fill="#6C6C6C"/>
<rect x="8" y="0" width="3" height="13" fill="#6C6C6C"/></svg>)svg";

const char* const cornerSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="11" viewBox="0 0 12 11">
<path d="M1 11V7a6 6 0 0 1 6-6h5" fill="none" stroke="#6C6C6C" stroke-width="2"/></svg>)svg";

const char* const colourRingSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19">
<g fill="none" stroke="#6C6C6C" stroke-width="2.5">
<path d="M9.5 1.5a8 8 0 0 1 5.2 1.9"/><path d="M16.1 4.3a8 8 0 0 1 1.9 5.2"/>
<path d="M17.5 9.5a8 8 0 0 1-1.9 5.2"/><path d="M14.7 16.1a8 8 0 0 1-5.2 1.9"/>
<path d="M9.5 17.5a8 8 0 0 1-5.2-1.9"/><path d="M2.9 14.7a8 8 0 0 1-1.4-5.2"/>
<path d="M1.5 9.5a8 8 0 0 1 1.9-5.2"/><path d="M4.3 2.9a8 8 0 0 1 5.2-1.4"/></g></svg>)svg";

// Scales the icon to fit the box with its proportions kept, so the 12 x 13 thickness glyph shrinks
// to the 11 pixels of height it is given. A null icon draws nothing.
void drawIconIn(juce::Drawable* icon, juce::Graphics& g, float x, float y, float w, float h, float opacity)
{
    if (icon != nullptr)
        icon->drawWithin(g, { x, y, w, h }, juce::RectanglePlacement::centred, opacity);
}

// The zero border replaces the label's default inset, so the text starts flush with the left edge,
// in line with the separator.
void setUpLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setBorderSize(juce::BorderSize<int>(0));
    label.setFont(GetLumaraFont(16.0f));
    label.setJustificationType(juce::Justification::centredLeft);
}

// Null when no call-out is among the parents, so callers also use it to test whether the picker is
// on show.
juce::CallOutBox* enclosingCallOut(juce::Component& c)
{
    return c.findParentComponentOfClass<juce::CallOutBox>();
}

} // namespace

// Thickness

ThicknessSpinner::ThicknessSpinner(Property_Base<int>& borderSize)
    : IntSpinner(borderSize, "   ", 1, 100), icon(createDrawableFromSvg(thicknessSvg))
{
}

ThicknessSpinner::~ThicknessSpinner() = default;

void ThicknessSpinner::paint(juce::Graphics& g)
{
    const bool enabled = isEnabled();
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(enabled ? grey : juce::Colour(0x806c6c6cu));
    // The half-pixel inset puts the one-pixel stroke on whole pixels, which keeps it sharp. The
    // max calls stop a control without size from giving a negative width or height.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 3.0f, 1.0f);
    drawIconIn(icon.get(), g, 5.0f, (h - 11.0f) / 2.0f, 12.0f, 11.0f, enabled ? 1.0f : 0.5f);
}

// Corners

CompositionPanel::CornersSpinner::CornersSpinner(Property_Base<float>& cornerRadius)
    : FloatSpinner(cornerRadius, "    ", 1.0f), icon(createDrawableFromSvg(cornerSvg))
{
    // A base class constructor cannot reach this override, so the percentage is first written
    // here.
    UpdateText();
}

CompositionPanel::CornersSpinner::~CornersSpinner() = default;

void CompositionPanel::CornersSpinner::paint(juce::Graphics& g)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(grey);
    // The frame is two fills, grey and then black one pixel further in, which leaves a one-pixel
    // rim and an opaque background.
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), 3.0f);
    drawIconIn(icon.get(), g, 5.0f, (h - 13.0f) / 2.0f, 13.0f, 13.0f, 1.0f);
}

void CompositionPanel::CornersSpinner::UpdateText()
{
    // The nearest whole percentage: truncating v x 100 in single precision
    // shows some typed figures one lower (0.53f x 100 is 52.99...).
    const float v = property.get() * 100.0f;
    // The finite test comes first because clamp lets NaN through; NaN and infinities show 0. The
    // clamp keeps the product within what roundToInt can convert. A stored 0.53f shows 53.
    const int shown = std::isfinite(v) ? juce::roundToInt(std::clamp(v, -1.0e6f, 1.0e6f)) : 0;
    valueLabel.setText(juce::String(shown), juce::dontSendNotification);
}

void CompositionPanel::CornersSpinner::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Leading digits only (none gives 0); the field takes at most four.
    const int typed = valueLabel.getText().trimStart().initialSectionContainingOnly("0123456789").getIntValue();
    // Text of "12.5" stops at the point and stores 0.12; "-5" starts with no digit and stores 0.
    // Nothing is capped here: "250" passes 2.5 on to SetValue. UpdateText then reads the property
    // back, so the label shows what SetValue left there.
    SetValue(float(typed) / 100.0f);
    UpdateText();
    repaint();
}

// Colour button

ColourButton::ColourButton(Property_Base<juce::Colour>& c)
    : juce::Button({}), colour(c), icon(createDrawableFromSvg(colourRingSvg))
{
    colourLink = colour.changed.connect([this](juce::Colour) { repaint(); });
}

ColourButton::~ColourButton() = default;

void ColourButton::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(grey);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 3.0f, 1.0f);
    drawIconIn(icon.get(), g, 3.0f, float((getHeight() - 19) / 2), 19.0f, 19.0f, 1.0f);
    // The patch starts at 3 + 19 + 6 = 28 and ends at 55, inside the 60 pixels that
    // BordersPanel::resized gives the button at most. The disabled look is not drawn here; it
    // comes from the alpha set in OnBordersEnabledChanged.
    g.setColour(colour.get());
    g.fillRoundedRectangle(3.0f + 19.0f + 6.0f, (h - 17.0f) / 2.0f, 27.0f, 17.0f, 2.0f);
}

// Swatch

SwatchButton::SwatchButton(juce::Colour c) : juce::Button({}), colour(c)
{
    selectedLink = selected.changed.connect([this](bool) { repaint(); });
}

SwatchButton::~SwatchButton() = default;

void SwatchButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    auto area = getLocalBounds().toFloat();
    if (selected.get())
    {
        g.setColour(ringCyan);
        g.fillEllipse(area);
        // The cyan disc stays visible only as a two-pixel ring around the smaller one: a 28-pixel
        // swatch keeps a 24-pixel centre.
        area = { 2.0f, 2.0f, std::max(area.getWidth() - 4.0f, 0.0f), std::max(area.getHeight() - 4.0f, 0.0f) };
    }
    auto fill = colour;
    if (highlighted)
    {
        // Scales each channel by about 5/7 and drops the fraction, so 255 becomes 182 and 141
        // becomes 100. Alpha is kept, and black looks the same under the mouse.
        const auto dim = [](juce::uint8 v) { return juce::uint8(float(v) * 0.71428573f); };
        fill = juce::Colour(dim(colour.getRed()), dim(colour.getGreen()), dim(colour.getBlue()), colour.getAlpha());
    }
    g.setColour(fill);
    g.fillEllipse(area);
}

// Picker

const juce::Colour CompositionPanel::ColourPicker::palette[20] = {
    juce::Colour(0xff92e8e8u), juce::Colour(0xff80e5b1u), juce::Colour(0xffffe6a2u), juce::Colour(0xffffc67bu),
    juce::Colour(0xfff1a099u), juce::Colour(0xff25d2d1u), juce::Colour(0xff01cc63u), juce::Colour(0xffffcd45u),
    juce::Colour(0xffff8d00u), juce::Colour(0xffe44234u), juce::Colour(0xff167e7du), juce::Colour(0xff007a3bu),
    juce::Colour(0xffd69a00u), juce::Colour(0xffb54800u), juce::Colour(0xff88271fu), juce::Colour(0xffffffffu),
    juce::Colour(0xffcdcdcdu), juce::Colour(0xff9c9c9cu), juce::Colour(0xff2c2c2cu), juce::Colour(0xff000000u),
};

CompositionPanel::ColourPicker::ColourPicker(Property_Base<juce::Colour>& c)
    : pickerLookAndFeel(std::make_unique<LumaraLookAndFeel>()), colour(c)
{
    for (const auto swatchColour : palette)
    {
        auto swatch = std::make_unique<SwatchButton>(swatchColour);
        // The colour is captured by value because the loop variable is gone by the time of a
        // click. The property is set before the box is told to close, and outside a call-out the
        // click only sets the colour.
        swatch->onClick = [this, swatchColour] {
            colour.set(swatchColour);
            if (auto* box = enclosingCallOut(*this))
                box->exitModalState(0);
        };
        addAndMakeVisible(*swatch);
        swatches.push_back(std::move(swatch));
    }
    // Has to follow the loop: setting the size runs resized, which can only place swatches that
    // already exist, and the size does not change again here.
    setSize(244, 206);
    setLookAndFeel(pickerLookAndFeel.get());
    colourLink = colour.changed.connect([this](juce::Colour v) { OnColourChanged(v); });
}

CompositionPanel::ColourPicker::~ColourPicker()
{
    // The look is a member and is destroyed before the Component base, so it must be detached
    // first.
    setLookAndFeel(nullptr);
}

// Compares with the property, not the argument. The match is exact, alpha included, so a colour
// outside the palette leaves no swatch ringed.
void CompositionPanel::ColourPicker::OnColourChanged(juce::Colour)
{
    for (auto& s : swatches)
        s->selected.set(s->colour == colour.get());
}

void CompositionPanel::ColourPicker::paint(juce::Graphics& g)
{
    g.setColour(pickerGrey);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void CompositionPanel::ColourPicker::resized()
{
    // At 244 x 206 this leaves 216 x 166. Five columns of 28 leave gaps of (216 - 140) / 4 = 19,
    // and four rows leave (166 - 112) / 3 = 18, so the last swatch ends at 230, 186, exactly on
    // the margins. The row count rounds down, so the palette size should stay a multiple of five.
    const auto area = getLocalBounds().reduced(14, 20);
    const int rows = int(swatches.size()) / 5;
    const int columnGap = (area.getWidth() - 5 * 28) / 4;
    const int rowGap = rows > 1 ? (area.getHeight() - rows * 28) / (rows - 1) : 0;
    for (std::size_t i = 0; i < swatches.size(); ++i)
    {
        const int row = int(i) / 5, column = int(i) % 5;
        swatches[i]->setBounds(area.getX() + column * (28 + columnGap), area.getY() + row * (28 + rowGap), 28, 28);
    }
}

// Borders

CompositionPanel::BordersPanel::BordersPanel(LumaraSceneRecords::Scene& s, Property_Base<bool>& shown) : scene(s)
{
    setUpLabel(titleLabel, "BORDERS");
    titleLabel.setColour(juce::Label::textColourId, grey);
    separator = std::make_unique<FillComponent>(grey, 0, 3.0f);
    enableToggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
    enableToggle->text.set("APPLY BORDERS");
    setUpLabel(colourLabel, "COLOUR");
    colourButton = std::make_unique<ColourButton>(scene.border_colour);
    // The picker shares the button's property, so a choice needs no handler in this panel. It is
    // left out of the child list below because only launchPicker gives it a parent.
    colourPicker = std::make_unique<ColourPicker>(scene.border_colour);
    setUpLabel(thicknessLabel, "THICKNESS");
    thicknessSpinner = std::make_unique<ThicknessSpinner>(scene.border_size);
    setUpLabel(cornersLabel, "CORNERS");
    cornersSpinner = std::make_unique<CornersSpinner>(scene.corner_radius);

    for (juce::Component* c :
         { static_cast<juce::Component*>(&titleLabel), static_cast<juce::Component*>(separator.get()),
           static_cast<juce::Component*>(enableToggle.get()), static_cast<juce::Component*>(&colourLabel),
           static_cast<juce::Component*>(colourButton.get()), static_cast<juce::Component*>(&thicknessLabel),
           static_cast<juce::Component*>(thicknessSpinner.get()), static_cast<juce::Component*>(&cornersLabel),
           static_cast<juce::Component*>(cornersSpinner.get()) })
        addAndMakeVisible(c);

    // Every start and end of a thickness drag reaches the scene, changed or not.
    scene.border_colour_hold.set(thicknessSpinner->dragging.get());
    lifeLinks.push_back(
        thicknessSpinner->dragging.changed.connect([this](bool d) { scene.border_colour_hold.setAlways(d); }));
    // These links last as long as the panel, unlike those made in OnShownChanged. The current
    // value of shown is not applied here; the toggle is linked at the next change to true.
    lifeLinks.push_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    lifeLinks.push_back(cornersShown.changed.connect([this](bool v) { OnCornersShownChanged(v); }));
    colourButton->onClick = [this] { launchPicker(); };
}

CompositionPanel::BordersPanel::~BordersPanel()
{
    // An open call-out holds the picker and draws with its look: take both back.
    if (auto* box = enclosingCallOut(*colourPicker))
    {
        // dismiss only posts a message, so the box outlives this destructor and must not keep a
        // look that the picker is about to destroy.
        box->setLookAndFeel(nullptr);
        if (auto* holder = colourPicker->getParentComponent())
            holder->removeChildComponent(colourPicker.get());
        box->dismiss();
    }
    toggleLinks.clear();
    enableLink.disconnect();
    lifeLinks.clear();
}

void CompositionPanel::BordersPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old links go first in either case, so a repeated true cannot connect twice.
    enableLink.disconnect();
    toggleLinks.clear();
    if (!isShown)
        return;
    chainCopy(scene.border_enable, enableToggle->state, toggleLinks);
    enableLink = scene.border_enable.changed.connect([this](bool e) { OnBordersEnabledChanged(e); });
    // The signal reports later changes only, so the present value is applied by hand. While
    // hidden, the controls keep their last enabled state.
    OnBordersEnabledChanged(scene.border_enable.get());
}

// The corners row is not touched, so it stays usable while borders are off. The colour button
// needs the alpha because its painting ignores the enabled state, whereas the thickness spinner
// dims itself.
void CompositionPanel::BordersPanel::OnBordersEnabledChanged(bool enabled)
{
    colourLabel.setEnabled(enabled);
    colourButton->setEnabled(enabled);
    thicknessLabel.setEnabled(enabled);
    thicknessSpinner->setEnabled(enabled);
    colourButton->setAlpha(enabled ? 1.0f : 0.5f);
}

// contentHeight reads the label's visible flag, so this also switches it between 149 and 115.
// Corners is the last row, so no other row has to move.
void CompositionPanel::BordersPanel::OnCornersShownChanged(bool isShown)
{
    cornersLabel.setVisible(isShown);
    cornersSpinner->setVisible(isShown);
}

void CompositionPanel::BordersPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Cuts a row off at the panel's bottom edge and gives 0 once it starts below it. The rows
    // start at 54, 88 and 122: a height of 115 ends with the thickness row (88 + 27) and flattens
    // the corners row, while 149 fits all three.
    const auto row = [h](int top, int height) { return std::max(0, std::min(height, h - top)); };
    titleLabel.setBounds(0, 0, w, row(0, 19));
    separator->setBounds(0, 19, w, row(19, 1));
    enableToggle->setBounds(0, 27, w, row(27, 20));
    // The label has first claim on 90 pixels; the control gets the rest, from 0 up to 60. A width
    // of 120 leaves it 30.
    const int controlWidth = std::max(0, std::min(w - 90, 60));
    const std::pair<juce::Component*, juce::Component*> rows[] = {
        { &colourLabel, colourButton.get() },
        { &thicknessLabel, thicknessSpinner.get() },
        { &cornersLabel, cornersSpinner.get() },
    };
    int top = 54;
    for (const auto& [label, control] : rows)
    {
        label->setBounds(0, top, std::min(w, 90), row(top, 27));
        control->setBounds(w - controlWidth, top, controlWidth, row(top, 27));
        top += 34;
    }
}

void CompositionPanel::BordersPanel::launchPicker()
{
    if (auto* box = enclosingCallOut(*colourPicker))
        box->exitModalState(0);
    // The box just told to close is deleted later together with its container, so the picker is
    // taken out before it moves to a new one.
    if (auto* holder = colourPicker->getParentComponent())
        holder->removeChildComponent(colourPicker.get());
    // The call-out owns and deletes its content. A throwaway container goes in its place, and as a
    // parent does not delete its children, the picker survives for the next opening.
    auto container = std::make_unique<juce::Component>();
    container->setSize(colourPicker->getWidth(), colourPicker->getHeight());
    colourPicker->setVisible(true);
    colourPicker->setTopLeftPosition(0, 0);
    container->addAndMakeVisible(*colourPicker);
    // With no parent the box goes on the desktop, so the button's area is given in screen
    // coordinates. The call returns at once, and the box is styled afterwards.
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(container), colourButton->getScreenBounds(), nullptr);
    box.setLookAndFeel(colourPicker->pickerLookAndFeel.get());
    box.setComponentID("noBgStyle");
    box.setAlwaysOnTop(true);
    box.setArrowSize(0.0f);
    // A click outside closes the box and still reaches what lies under it, except on the colour
    // button's area, where it only closes the box and does not reopen it.
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}
