/*
 * Links the controls of two panels to one camera's properties, for moving and focusing it and for
 * its exposure and white balance. Each panel starts hidden; a change of `shown` clears its links,
 * makes new ones when showing, copies in the present state and then sets the visibility. A move
 * lasts as long as the mouse is held: pressing sets a flag on the source and releasing clears them
 * all. SAVE is a mode that the next preset click uses up and a loss of focus cancels. The second
 * panel also publishes the height its visible rows need.
 */
#include "ui/lumara/scenebuilder/CameraPanels.h"

#include "common/Chain.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/TextToggle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr juce::uint32 cameraGrey = 0xff6c6c6c, padBlue = 0xff375266, padPressed = 0xff273a48;

constexpr const char* zoomOutIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="3" viewBox="0 0 10 3">)svg"
    R"svg(<path fill="#000000" d="M0 0H10V3H0Z"/></svg>)svg";
constexpr const char* zoomInIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11">)svg"
    R"svg(<path fill="#000000" d="M3.5 0H6.5V4H10V7H6.5V11H3.5V7H0V4H3.5Z"/></svg>)svg";

std::unique_ptr<FillComponent> cameraRule()
{
    return std::make_unique<FillComponent>(juce::Colour(cameraGrey), FillComponent::rectangle, 3.0f);
}

std::unique_ptr<ParameterSlider> cameraSlider(const juce::String& caption)
{
    return std::make_unique<ParameterSlider>(caption, 100, false, 0.0f, 1.0f);
}

std::unique_ptr<TextToggle> cameraSwitch(const juce::String& caption)
{
    auto toggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
    toggle->text.set(caption);
    return toggle;
}

void styleHeading(juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText(text, juce::dontSendNotification);
    label.setBorderSize(juce::BorderSize<int>(0));
    label.setFont(GetLumaraFont(16.0f));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centredLeft);
}

// Rows taken from the top of a panel, each at most what is left.
struct RowCutter
{
    int width, y = 0, left;
    // A take whose result is dropped makes a gap. With 30 left, a request for 41 returns 30; after
    // that, rows have no height and y stays at the bottom.
    juce::Rectangle<int> take(int wanted)
    {
        const int n = std::max(0, std::min(wanted, left));
        const juce::Rectangle<int> r(0, y, width, n);
        y += n;
        left -= n;
        return r;
    }
};

} // namespace

// Clears both zoom flags and each direction without asking which one was set, so it can be called
// when nothing is moving.
void StopCameraMoves(LumaraInfo::NDISource& source)
{
    auto& ptz = source.ptz;
    ptz.zoom_out.set(false);
    ptz.zoom_in.set(false);
    for (auto& d : ptz.directions)
        d.set(false);
}

// ---- PTZ --------------------------------------------------------------------

PTZPanel::PTZPanel(LumaraInfo::NDISource& source) : ndiSource(source)
{
    enableToggle = cameraSwitch("ENABLE PTZ");
    autoFocusToggle = cameraSwitch("AUTO FOCUS");
    addAndMakeVisible(*enableToggle);
    for (int i = 0; i < 8; ++i)
    {
        auto& b = presetButtons[std::size_t(i)];
        b.setButtonText(juce::String(i + 1));
        b.setColour(juce::TextButton::buttonColourId, juce::Colour(padBlue));
        // The on colour equals the off colour, so only the text shows a preset's toggled state,
        // which here means that SAVE is waiting for a choice.
        b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(padBlue));
        b.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b.setColour(juce::TextButton::textColourOnId, juce::Colour(0xff1fd6ef));
        b.getProperties().set("fontSizeKey", 14.0);
        b.getProperties().set("cornerSizeKey", 2.78);
        // SAVE keeps the focus while a preset is picked.
        b.setWantsKeyboardFocus(false);
        b.setMouseClickGrabsKeyboardFocus(false);
        b.addListener(this);
        addAndMakeVisible(b);
    }
    saveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(padBlue));
    saveButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(padBlue));
    saveButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    saveButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffff393c));
    saveButton.getProperties().set("fontSizeKey", 11.14);
    saveButton.getProperties().set("cornerSizeKey", 2.78);
    // A click flips the toggle state, which is the save mode itself: on while waiting for a
    // preset. The button must accept keyboard focus because losing it is how the mode is
    // cancelled.
    saveButton.setClickingTogglesState(true);
    saveButton.setWantsKeyboardFocus(true);
    saveButton.addListener(this);
    addAndMakeVisible(saveButton);
    styleHeading(controlsLabel, "CONTROLS", juce::Colour(cameraGrey));
    styleHeading(zoomLabel, "ZOOM", juce::Colours::white);
    controlsSeparator = cameraRule();
    focusSeparator = cameraRule();
    zoomSeparator = cameraRule();
    panTiltSpeedSlider = cameraSlider("PAN/TILT SPEED");
    focusSlider = cameraSlider("FOCUS");
    zoomSpeedSlider = cameraSlider("ZOOM SPEED");
    const auto zoomButton = [this](const char* svg) {
        auto b = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle);
        if (auto icon = createDrawableFromSvg(svg))
        {
            icon->replaceColour(juce::Colours::black, juce::Colours::white);
            b->setImages(icon.get());
        }
        b->edgeIndentProportion.set(0.25f);
        b->setColours(juce::Colour(padBlue), juce::Colour(padPressed), juce::Colour(0x00000000),
                      juce::Colour(0x00000000));
        // The panel hears the button's mouse presses itself, since a zoom must last from press to
        // release and a click comes only at the end.
        b->addMouseListener(this, false);
        return b;
    };
    zoomOutButton = zoomButton(zoomOutIconSvg);
    zoomInButton = zoomButton(zoomInIconSvg);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &controlsLabel, controlsSeparator.get(), panTiltSpeedSlider.get(), zoomSeparator.get(), &zoomLabel,
             zoomOutButton.get(), zoomInButton.get(), zoomSpeedSlider.get(), focusSeparator.get(),
             autoFocusToggle.get(), focusSlider.get() })
        addAndMakeVisible(c);
    disabledCover = std::make_unique<FillComponent>(juce::Colour(0x80000000), FillComponent::roundedRectangle, 3.0f);
    // Added last so that it lies in front of the other children, and left hidden until
    // OnShownChanged decides.
    addChildComponent(*disabledCover);
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool now) { OnShownChanged(now); });
}

PTZPanel::~PTZPanel()
{
    zoomOutButton->removeMouseListener(this);
    zoomInButton->removeMouseListener(this);
    for (auto& b : presetButtons)
        b.removeListener(this);
    saveButton.removeListener(this);
}

void PTZPanel::ReleaseAll()
{
    StopCameraMoves(ndiSource);
}

void PTZPanel::OnShownChanged(bool now)
{
    // A move begun here ends on the camera still linked, before the links go.
    ReleaseAll();
    // Cleared on showing as well as hiding, so a repeated show can't leave two handlers on one
    // property.
    connections.clear();
    disabledCover->setVisible(false);
    if (now)
    {
        auto& ptz = ndiSource.ptz;
        for (auto& d : ptz.directions)
            connections.push_back(d.changed.connect([this](bool) { repaint(); }));
        chainCopy(ndiSource.ptz_enabled, enableToggle->state, connections);
        chainCopy(ptz.auto_focus, autoFocusToggle->state, connections);
        chainCopy(ptz.focus, focusSlider->value, connections);
        chainCopy(ptz.zoom_speed, zoomSpeedSlider->value, connections);
        chainCopy(ptz.pan_tilt_speed, panTiltSpeedSlider->value, connections);
        connections.push_back(ndiSource.ptz_enabled.changed.connect([this](bool on) { OnPtzEnabledChanged(on); }));
        connections.push_back(ptz.auto_focus.changed.connect([this](bool on) { OnAutoFocusChanged(on); }));
        connections.push_back(ptz.last_known_preset.changed.connect([this](int i) { OnLastKnownPresetChanged(i); }));
        // The handlers hear only of later changes, so the cover, the focus slider and the preset
        // mark are set from the present values here.
        disabledCover->setVisible(!ndiSource.ptz_enabled.get());
        focusSlider->setEnabled(!ptz.auto_focus.get());
        lastKnownPreset = ptz.last_known_preset.get();
        repaint();
    }
    setVisible(now);
}

void PTZPanel::OnPtzEnabledChanged(bool on)
{
    disabledCover->setVisible(!on);
}

void PTZPanel::OnAutoFocusChanged(bool on)
{
    focusSlider->setEnabled(!on);
}

void PTZPanel::OnLastKnownPresetChanged(int i)
{
    lastKnownPreset = i;
    repaint();
}

void PTZPanel::resized()
{
    const int w = getWidth();
    RowCutter rows { w, 0, getHeight() };
    rows.take(12);
    enableToggle->setBounds(rows.take(18));
    rows.take(18);
    // Starts below the enable switch, 48 pixels down, so that PTZ can be switched on again while
    // the rest is covered.
    disabledCover->setBounds(0, rows.y, w, rows.left);

    // The pad keeps its full size. When the space is 40 too small, it moves up by 20 and runs over
    // by 20 at the bottom, which centres it on what is left.
    const int shortage = std::max(0, padSize - rows.left);
    padBounds = { (w - padSize) / 2, rows.y - shortage / 2, padSize, padSize };
    rows.take(padSize);
    const float x = float(padBounds.getX()), y = float(padBounds.getY());
    const float cx = x + 76.5f, cy = y + 76.5f, outer = 76.5f, inner = 76.5f * 0.625f;
    const float pi = juce::MathConstants<float>::pi;
    for (int k = 0; k < 8; ++k)
    {
        // Segment k is centred on k times 45 degrees clockwise from the top: k = 0 runs from -18
        // to 18, k = 2 from 72 to 108. The outer arc is 2.25 degrees longer at each end, making
        // the gaps about 6 pixels wide outside and 7.5 inside; without it the outer gap would be
        // about 12.
        const float a = -pi / 10.0f + float(k) * pi / 4.0f;
        auto& p = directionSegments[std::size_t(k)];
        p.clear();
        p.addCentredArc(cx, cy, outer, outer, 0.0f, a - pi / 80.0f, a + pi / 5.0f + pi / 80.0f, true);
        // Runs backwards and joins on to the outer arc, so the outline closes as a ring section
        // without crossing itself.
        p.addCentredArc(cx, cy, inner, inner, 0.0f, a + pi / 5.0f, a, false);
        p.closeSubPath();
    }
    arrowPath.clear();
    arrowPath.addTriangle(x + 72.5f, y + 19.34f, x + 80.5f, y + 19.34f, x + 76.5f, y + 12.34f);

    rows.take(25);
    auto presets = rows.take(48);
    saveButton.setBounds(presets.removeFromRight(58).withHeight(std::min(48, presets.getHeight())));
    for (int i = 0; i < 8; ++i)
    {
        const int column = i % 4;
        const int top = presets.getY() + (i < 4 ? 0 : 25);
        presetButtons[std::size_t(i)].setBounds(column * 39, top, 37, 23);
    }

    rows.take(12);
    controlsLabel.setBounds(rows.take(19));
    controlsSeparator->setBounds(rows.take(1));
    rows.take(12);
    panTiltSpeedSlider->setBounds(rows.take(41));
    rows.take(12);
    zoomSeparator->setBounds(rows.take(1));
    rows.take(12);
    auto zoomRow = rows.take(27);
    // The label spans the whole row and the buttons lie over its right end; they were added after
    // it, so they are in front. At a width of 200, zoom out starts at 142 and zoom in at 173.
    zoomLabel.setBounds(zoomRow);
    zoomInButton->setBounds(zoomRow.getRight() - 27, zoomRow.getY(), 27, 27);
    zoomOutButton->setBounds(zoomRow.getRight() - 27 - 4 - 27, zoomRow.getY(), 27, 27);
    rows.take(7);
    zoomSpeedSlider->setBounds(rows.take(41));
    rows.take(12);
    focusSeparator->setBounds(rows.take(1));
    rows.take(12);
    autoFocusToggle->setBounds(rows.take(18));
    rows.take(7);
    focusSlider->setBounds(rows.take(41));
    repaint();
}

void PTZPanel::paint(juce::Graphics& g)
{
    const float pi = juce::MathConstants<float>::pi;
    const auto pivot = padBounds.getPosition().toFloat() + juce::Point<float>(76.0f, 76.0f);
    for (int k = 0; k < 8; ++k)
    {
        // The colour comes from the camera's flag and not from the mouse, so a segment also
        // darkens when something else sets its direction; the links from OnShownChanged trigger
        // the repaint.
        const bool pressed = ndiSource.ptz.directions[std::size_t(k)].get();
        g.setColour(juce::Colour(pressed ? padPressed : padBlue));
        g.fillPath(directionSegments[std::size_t(k)]);
        g.setColour(juce::Colour(0xffd9d9d9));
        g.fillPath(arrowPath, juce::AffineTransform::rotation(float(k) * pi / 4.0f, pivot.x, pivot.y));
    }
}

// Drawn after the children, as the buttons would hide an outline made in paint. A value outside 0
// to 7 matches no button and draws nothing.
void PTZPanel::paintOverChildren(juce::Graphics& g)
{
    if (lastKnownPreset < 0 || lastKnownPreset > 7)
        return;
    g.setColour(juce::Colours::white);
    g.drawRoundedRectangle(presetButtons[std::size_t(lastKnownPreset)].getBounds().toFloat(), 2.78f, 2.0f);
}

// Gets presses on the panel and, through the mouse listener, on the zoom buttons. Either takes the
// focus from SAVE, and focusOfChildComponentChanged then ends a waiting save.
void PTZPanel::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent != &saveButton)
        saveButton.giveAwayKeyboardFocus();
    auto& ptz = ndiSource.ptz;
    if (e.eventComponent == zoomOutButton.get())
        ptz.zoom_out.set(true);
    else if (e.eventComponent == zoomInButton.get())
        ptz.zoom_in.set(true);
    else if (e.eventComponent == this)
    {
        // Only in this branch are the coordinates the panel's own. A press in a gap or in the
        // middle hits no segment and starts nothing; the break allows one direction a press.
        const auto at = e.position.roundToInt().toFloat();
        for (int k = 0; k < 8; ++k)
            if (directionSegments[std::size_t(k)].contains(at))
            {
                ptz.directions[std::size_t(k)].set(true);
                break;
            }
    }
}

// JUCE sends the release to the component that took the press, wherever the pointer is by then, so
// dragging off the pad still clears the flags.
void PTZPanel::mouseUp(const juce::MouseEvent&)
{
    ReleaseAll();
}

// Called for hovering and pressing as well, so it works from the toggle state and can repeat with
// the same result. The presets mirror that state to colour their numbers.
void PTZPanel::buttonStateChanged(juce::Button* b)
{
    if (b != &saveButton)
        return;
    const bool on = saveButton.getToggleState();
    saveButton.setButtonText(on ? "CANCEL" : "SAVE");
    for (auto& preset : presetButtons)
        preset.setToggleState(on, juce::dontSendNotification);
    // Taking the focus makes its later loss a signal to cancel. The isShowing test is there
    // because a component off screen can't take focus.
    if (on && !saveButton.hasKeyboardFocus(true) && saveButton.isShowing())
        saveButton.grabKeyboardFocus();
}

// When SAVE no longer has the focus, the mode ends. The synchronous notification runs
// buttonStateChanged at once, which restores the caption and the presets.
void PTZPanel::focusOfChildComponentChanged(FocusChangeType)
{
    if (!saveButton.hasKeyboardFocus(true) && saveButton.getToggleState())
        saveButton.setToggleState(false, juce::sendNotificationSync);
}

void PTZPanel::buttonClicked(juce::Button* b)
{
    // Read before the reset below, which would lose it. With SAVE on, the button marked 3 calls
    // save_preset(2); otherwise it calls load_preset(2).
    const bool saving = saveButton.getToggleState();
    // Without this return, the click that switches SAVE on would reach the reset and switch it off
    // again.
    if (b == &saveButton)
        return;
    saveButton.setToggleState(false, juce::sendNotificationSync);
    for (int i = 0; i < 8; ++i)
        if (b == &presetButtons[std::size_t(i)])
        {
            if (saving)
                ndiSource.ptz.save_preset(i);
            else
                ndiSource.ptz.load_preset(i);
        }
}

// ---- Camera -----------------------------------------------------------------

CameraPanel::CameraPanel(LumaraInfo::NDISource& source) : ndiSource(source)
{
    styleHeading(exposureLabel, "EXPOSURE", juce::Colour(cameraGrey));
    styleHeading(whiteBalanceLabel, "WHITE BALANCE", juce::Colour(cameraGrey));
    styleHeading(modeLabel, "MODE", juce::Colours::white);
    exposureSeparator = cameraRule();
    whiteBalanceSeparator = cameraRule();
    autoExposureToggle = cameraSwitch("AUTO EXPOSURE");
    irisSlider = cameraSlider("IRIS");
    gainSlider = cameraSlider("GAIN");
    shutterSpeedSlider = cameraSlider("SHUTTER SPEED");
    redSlider = cameraSlider("RED");
    blueSlider = cameraSlider("BLUE");
    // Ids start at 1 because a ComboBox uses 0 for no selection. The handlers convert with mode
    // plus 1 and id minus 1, so the items must stay in the enumeration's order.
    int id = 1;
    for (const char* item : { "AUTO", "INDOOR", "OUTDOOR", "ONE SHOT", "MANUAL" })
        whiteBalanceModeBox.addItem(item, id++);
    whiteBalanceModeBox.setComponentID("outlinedStyle");
    whiteBalanceModeBox.getProperties().set("fontSizeKey", 16.0);
    whiteBalanceModeBox.setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
    whiteBalanceModeBox.addListener(this);
    oneShotButton.setComponentID("outlinedStyle");
    oneShotButton.getProperties().set("fontSizeKey", 16.0);
    oneShotButton.getProperties().set("cornerSizeKey", 3.0);
    oneShotButton.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    oneShotButton.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    oneShotButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    oneShotButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    oneShotButton.addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &exposureLabel, exposureSeparator.get(), autoExposureToggle.get(), irisSlider.get(), gainSlider.get(),
             shutterSpeedSlider.get(), whiteBalanceSeparator.get(), &whiteBalanceLabel, &modeLabel,
             &whiteBalanceModeBox, redSlider.get(), blueSlider.get(), &oneShotButton })
        addAndMakeVisible(c);
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool now) { OnShownChanged(now); });
}

CameraPanel::~CameraPanel()
{
    whiteBalanceModeBox.removeListener(this);
    oneShotButton.removeListener(this);
}

void CameraPanel::OnShownChanged(bool now)
{
    connections.clear();
    if (now)
    {
        auto& ptz = ndiSource.ptz;
        chainCopy(ptz.exposure_auto, autoExposureToggle->state, connections);
        chainCopy(ptz.exposure_iris, irisSlider->value, connections);
        chainCopy(ptz.exposure_gain, gainSlider->value, connections);
        chainCopy(ptz.exposure_shutter_speed, shutterSpeedSlider->value, connections);
        chainCopy(ptz.wb_blue, blueSlider->value, connections);
        chainCopy(ptz.wb_red, redSlider->value, connections);
        connections.push_back(ptz.exposure_auto.changed.connect([this](bool on) { OnAutoExposureChanged(on); }));
        connections.push_back(ptz.wb_mode.changed.connect(
            [this](LumaraInfo::NDIPtzInfo::WBModeType mode) { OnWhiteBalanceModeChanged(mode); }));
        // Calling the handlers by hand shows the right rows and sets contentHeight before the
        // panel becomes visible.
        OnAutoExposureChanged(ptz.exposure_auto.get());
        OnWhiteBalanceModeChanged(ptz.wb_mode.get());
    }
    setVisible(now);
}

void CameraPanel::OnAutoExposureChanged(bool on)
{
    for (auto* s : { irisSlider.get(), gainSlider.get(), shutterSpeedSlider.get() })
        s->setVisible(!on);
    UpdateContentHeight();
    // Called directly because JUCE calls resized by itself only when the size changes, and rows
    // can come or go without that.
    resized();
}

void CameraPanel::OnWhiteBalanceModeChanged(LumaraInfo::NDIPtzInfo::WBModeType mode)
{
    using Mode = LumaraInfo::NDIPtzInfo::WBModeType;
    // The box reports later through comboBoxChanged, which sets the property to the mode picked
    // here, so the round trip ends there.
    whiteBalanceModeBox.setSelectedId(int(mode) + 1, juce::sendNotificationAsync);
    redSlider->setVisible(mode == Mode::manual);
    blueSlider->setVisible(mode == Mode::manual);
    oneShotButton.setVisible(mode == Mode::oneShot);
    UpdateContentHeight();
    resized();
}

void CameraPanel::comboBoxChanged(juce::ComboBox*)
{
    const int id = whiteBalanceModeBox.getSelectedId();
    // No selection gives id 0 and is ignored; id 4, ONE SHOT, becomes mode value 3.
    if (id >= 1 && id <= 5)
        ndiSource.ptz.wb_mode.set(LumaraInfo::NDIPtzInfo::WBModeType(id - 1));
}

void CameraPanel::buttonClicked(juce::Button* b)
{
    if (b == &oneShotButton)
        ndiSource.ptz.wb_one_shot();
}

void CameraPanel::UpdateContentHeight()
{
    // These sums repeat the rows in resized and must change with them: 70 is 12 + 27 + 1 + 12 +
    // 18, a slider is 7 + 41, 79 is 12 + 27 + 1 + 12 + 27, and the button is 12 + 27. Automatic
    // exposure with AUTO white balance gives 70 + 79 + 12 = 161; with all five sliders showing it
    // is 401.
    int h = 70;
    // isVisible gives the slider's own flag, so the height comes out right even while the panel
    // itself is hidden.
    for (auto* s : { irisSlider.get(), gainSlider.get(), shutterSpeedSlider.get() })
        h += s->isVisible() ? 48 : 0;
    h += 79;
    for (auto* s : { redSlider.get(), blueSlider.get() })
        h += s->isVisible() ? 48 : 0;
    h += oneShotButton.isVisible() ? 39 : 0;
    contentHeight.set(h + 12);
}

void CameraPanel::resized()
{
    const int w = getWidth();
    RowCutter rows { w, 0, getHeight() };
    rows.take(12);
    exposureLabel.setBounds(rows.take(27));
    exposureSeparator->setBounds(rows.take(1));
    rows.take(12);
    autoExposureToggle->setBounds(rows.take(18));
    // Hidden sliders take neither gap nor row, so what follows moves up.
    for (auto* s : { irisSlider.get(), gainSlider.get(), shutterSpeedSlider.get() })
        if (s->isVisible())
        {
            rows.take(7);
            s->setBounds(rows.take(41));
        }
    rows.take(12);
    whiteBalanceLabel.setBounds(rows.take(27));
    whiteBalanceSeparator->setBounds(rows.take(1));
    rows.take(12);
    auto modeRow = rows.take(27);
    modeLabel.setBounds(modeRow.removeFromLeft(w / 3));
    whiteBalanceModeBox.setBounds(modeRow);
    for (auto* s : { redSlider.get(), blueSlider.get() })
        if (s->isVisible())
        {
            rows.take(7);
            s->setBounds(rows.take(41));
        }
    if (oneShotButton.isVisible())
    {
        rows.take(12);
        oneShotButton.setBounds(rows.take(27));
    }
}
