/*
 * Shows one of four stacked sub-pages, picked from active and mode, and keeps it in step with the
 * console that target names. When the target changes, a sub-page drops its old connections,
 * connects to the new console's mixerSettings properties and copies their present values into its
 * widgets. A click on a setting travels the other way: it looks the console up with consoleOf and
 * writes the property, whose change signal then updates the widgets. Two kinds of switch put a
 * modal question in between, so their write happens in a later callback that looks the console up
 * again. Destructors close an open alert first, then cut connections and looks.
 */
#include "ui/lumara/audio/LumaraOutputsPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/audio/AudioArtwork.h"
#include "ui/lumara/audio/LumaraOutputsSubPanels.h"
#include "ui/lumara/kit/FollowTargetWhile.h"

#include <algorithm>

namespace {

using UID = BaseSessionInfo::UID;
using juce::Colour;

std::unique_ptr<juce::Drawable> alertIcon()
{
    return createDrawableFromSvg(audio_artwork::alertSvg);
}

// The console's audio settings, or nothing without a device record: the
// shared default model is never written.
LumaraInfo* consoleOf(Session& session, UID uid)
{
    // Both tests come before GetLumaraInfo, so callers that mean to write get null rather than a
    // model that belongs to no device. Callers that just read call GetLumaraInfo directly.
    if (uid.isNone() || session.FindDevice(uid) == nullptr)
        return nullptr;
    return &GetLumaraInfo(session, uid);
}

// A question with Cancel (0, Escape) and Continue (1, Return), drawn by the
// page's look; yes runs on Continue while the page lives. Returns the alert.
juce::Component* askToContinue(juce::Component& page, const juce::String& message, std::function<void()> yes)
{
    // The answer arrives after this function has returned, and yes holds a raw pointer to the
    // page. The SafePointer turns null when the page is deleted, so the test on it has to come
    // before yes runs.
    juce::Component::SafePointer<juce::Component> alive(&page);
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::NoIcon)
                                     .withTitle({})
                                     .withMessage(juce::translate(message))
                                     .withButton(juce::translate("Cancel"))
                                     .withButton(juce::translate("Continue"))
                                     .withAssociatedComponent(&page),
                                 [alive, yes = std::move(yes)](int result) {
                                     if (alive != nullptr && result == 1)
                                         yes();
                                 });
    // showAsync hands back no window, so the alert is picked up as the component that is modal
    // right after the call. Callers keep it in a SafePointer, which empties by itself once the
    // alert is answered and deleted.
    return juce::Component::getCurrentlyModalComponent();
}

// An alert still open when its page goes: it names the page as its
// associated component, so it goes first (answered as cancelled).
void closeAlert(juce::Component::SafePointer<juce::Component>& alert)
{
    // Null when no question was asked or it has been answered already, so destructors can call
    // this unconditionally.
    if (alert != nullptr)
        delete alert.getComponent();
}

// A row of choice buttons in its frame: 0xFF414141 around a dark gradient.
void paintButtonFrame(juce::Graphics& g, juce::Rectangle<int> row)
{
    // The frame reaches 23 pixels past the row at the sides and 21 above and below. A row at (239,
    // 160) sized 522 by 51 gets an outer box at (216, 139) sized 568 by 93.
    const auto outer =
        juce::Rectangle<int>(row.getX() - 23, row.getY() - 21, row.getWidth() + 46, row.getHeight() + 42).toFloat();
    g.setColour(Colour(0xff414141));
    g.fillRoundedRectangle(outer, 8.0f);
    // Filling a second box 2 pixels further in leaves the first one visible as a thin rim.
    const auto inner = outer.reduced(2.0f);
    g.setGradientFill(
        juce::ColourGradient::vertical(Colour(0xff2d2d2d), inner.getY(), Colour(0xff232323), inner.getBottom()));
    g.fillRoundedRectangle(inner, 8.0f);
}

// Cuts a fixed design rectangle to the component, so nothing is placed outside a page smaller than
// the design. On a page 500 wide, a 527 wide box centred at x = -13 becomes 0 to 500; with no
// overlap the result is empty.
juce::Rectangle<int> within(const juce::Component& c, int x, int y, int w, int h)
{
    return juce::Rectangle<int>(x, y, w, h).getIntersection(c.getLocalBounds());
}

// TextButton has no font size of its own, so the size travels as a property for the look to read.
// Text is set to white for both states; a button that needs another colour must set it after this
// call, as the multitrack Off button does.
void styleTypeButton(juce::TextButton& b, double fontSize)
{
    b.getProperties().set("fontSizeKey", fontSize);
    b.setColour(juce::TextButton::buttonColourId, juce::Colours::black);
    b.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    b.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
}

// A juce::var has no unsigned 32-bit form, so the ARGB value is stored as an int with the same
// bits: 0xff07a6ff is kept as -16275713. A reader has to cast it back to unsigned before making a
// Colour.
void setGradient(juce::TextButton& b, const char* top, const char* bottom, juce::uint32 a, juce::uint32 z)
{
    b.getProperties().set(top, int(a));
    b.getProperties().set(bottom, int(z));
}

} // namespace

// --- the page ---

LumaraOutputsPanel::LumaraOutputsPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target)
    : headphonesPanel(std::make_unique<HeadphonesPanel>(session, target)),
      monitorPanel(std::make_unique<MonitorPanel>(session, target)),
      multitrackPanel(std::make_unique<MultitrackPanel>(session, target)),
      hdmiOutputPanel(std::make_unique<HDMIOutputPanel>(session, target))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // addChildComponent leaves the sub-pages hidden; which one appears is left to ShowSubPage.
    addChildComponent(*headphonesPanel);
    addChildComponent(*monitorPanel);
    addChildComponent(*multitrackPanel);
    addChildComponent(*hdmiOutputPanel);
    // The sub-page is chosen before the page itself changes visibility, so the page never appears
    // with the wrong one. A mode change while inactive shows nothing, since ShowSubPage also needs
    // active; the mode is picked up at the next activation.
    activeConnection = active.changed.connect([this](bool a) {
        ShowSubPage(a, mode.get());
        setVisible(a);
    });
    modeConnection = mode.changed.connect([this](Mode m) { ShowSubPage(active.get(), m); });
    ShowSubPage(active.get(), mode.get());
    setVisible(false);
}

LumaraOutputsPanel::~LumaraOutputsPanel()
{
    // Both slots call ShowSubPage, which dereferences all four panels, so the connections must be
    // gone before the first panel is reset.
    activeConnection.disconnect();
    modeConnection.disconnect();
    hdmiOutputPanel.reset();
    multitrackPanel.reset();
    monitorPanel.reset();
    headphonesPanel.reset();
}

// At most one sub-page is on: with pageActive true and shown at Monitor only the monitor panel is
// visible, and with pageActive false none is.
void LumaraOutputsPanel::ShowSubPage(bool pageActive, Mode shown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto is = [&](Mode m) { return pageActive && shown == m; };
    headphonesPanel->setVisible(is(Mode::Headphones));
    monitorPanel->setVisible(is(Mode::Monitor));
    multitrackPanel->setVisible(is(Mode::Multitrack));
    // This panel is switched through its own property rather than setVisible, because its handler
    // also starts and stops following the target. A bare setVisible would show it without binding
    // it to a console.
    hdmiOutputPanel->visible.set(is(Mode::HDMIOutput));
}

void LumaraOutputsPanel::resized()
{
    for (auto* c : getChildren())
        c->setBounds(getLocalBounds());
}

// --- headphones ---

namespace {

// The size is that of the picture in pixels, and x is the left edge shared by the 130 wide caption
// and the two tiles below it. The table is indexed by the numeric value of the headphone type, so
// its order must match the enum.
struct HeadphoneColumn
{
    const char* caption;
    const char* svg;
    int drawnWidth, drawnHeight;
    int x;
};

// By type: cocoon, high, low sensitivity.
constexpr HeadphoneColumn headphoneColumns[] = {
    { "KELM\nCocoon", audio_artwork::cocoonSvg, 53, 66, 157 },
    { "High\nSensitivity", audio_artwork::highSensitivitySvg, 30, 44, 311 },
    { "Low\nSensitivity", audio_artwork::lowSensitivitySvg, 44, 43, 465 },
};
// Top edge of the tile row for output 0 and output 1; tiles are 88 high, so the first row ends at
// 172.
constexpr int headphoneRowY[] = { 84, 191 };

} // namespace

LumaraOutputsPanel::HeadphonesPanel::Button::Button(Type type) : juce::Button({})
{
    // The clamp keeps a type value outside 0 to 2 from indexing past the table.
    const auto& column = headphoneColumns[std::clamp(int(type), 0, 2)];
    icon = createDrawableFromSvg(column.svg);
    // Only the two sensitivity pictures are recoloured, and only where they use exactly this
    // translucent black; the cocoon picture keeps its own colours.
    if (icon != nullptr && type != Type::cocoon)
        icon->replaceColour(Colour(0xcc000000), Colour(0xff414141));
    iconWidth = column.drawnWidth;
    iconHeight = column.drawnHeight;
    // The toggle state is set by ShowType alone. If a click flipped it, a switch that was then
    // cancelled would leave the wrong tile lit.
    setClickingTogglesState(false);
}

// A selected tile is filled white; otherwise a black box inset by 2 pixels leaves a grey frame.
// Hover and press are not drawn.
void LumaraOutputsPanel::HeadphonesPanel::Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat();
    int inset = 0;
    if (getToggleState())
    {
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(area, 4.68f);
    }
    else
    {
        g.setColour(Colour(0xff414141));
        g.fillRoundedRectangle(area, 4.68f);
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(2.0f, 2.0f, float(std::max(0, getWidth() - 4)), float(std::max(0, getHeight() - 4)),
                               4.68f);
        inset = 2;
    }
    // The picture is centred in what the frame leaves, and stays put when the state changes. For
    // the 53 by 66 picture in a 130 by 88 tile, unselected gives x = 2 + (126 - 53) / 2 = 38 and y
    // = 2 + (84 - 66) / 2 = 11; selected gives 38 and 11 too.
    const int innerW = std::max(0, getWidth() - 2 * inset), innerH = std::max(0, getHeight() - 2 * inset);
    if (icon != nullptr)
        icon->drawWithin(g,
                         juce::Rectangle<int>(inset + (innerW - iconWidth) / 2, inset + (innerH - iconHeight) / 2,
                                              iconWidth, iconHeight)
                             .toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
}

LumaraOutputsPanel::HeadphonesPanel::HeadphonesPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), alertLookAndFeel(alertIcon(), { 54, 47 })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Index i stands for output i / 3 and type i % 3, the layout that getButton and buttonClicked
    // rely on. Button 4 is output 1 with type 1.
    for (int i = 0; i < 6; ++i)
    {
        buttons[size_t(i)] = std::make_unique<Button>(Type(i % 3));
        buttons[size_t(i)]->addListener(this);
        addAndMakeVisible(*buttons[size_t(i)]);
    }
    // Set on the panel so that the alert, which names it as its associated component, is drawn
    // with this look.
    setLookAndFeel(&alertLookAndFeel);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

LumaraOutputsPanel::HeadphonesPanel::~HeadphonesPanel()
{
    // The alert goes while the panel's look still exists, and the look is detached before the
    // member holding it is destroyed.
    closeAlert(openAlert);
    setLookAndFeel(nullptr);
    targetConnection.disconnect();
    for (auto& c : typeConnections)
        c.disconnect();
}

void LumaraOutputsPanel::HeadphonesPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Disconnecting comes before the test for none, so the previous console can no longer move the
    // tiles once the target has left it.
    for (auto& c : typeConnections)
        c.disconnect();
    if (uid.isNone())
        return;
    auto& audio = GetLumaraInfo(session, uid).mixerSettings;
    typeConnections[0] = audio.phones1type.changed.connect([this](Type t) { ShowType(0, t); });
    typeConnections[1] = audio.phones2type.changed.connect([this](Type t) { ShowType(1, t); });
    // The signals report later changes only, so the present types are pushed in by hand.
    ShowType(0, audio.phones1type.get());
    ShowType(1, audio.phones2type.get());
}

void LumaraOutputsPanel::HeadphonesPanel::ShowType(int output, Type t)
{
    // Lights the one tile whose column equals the type and clears the other two; a value outside 0
    // to 2 lights none. Sending no notification matters, as a notified change would come back
    // through buttonClicked and write to the console.
    for (int type = 0; type < 3; ++type)
        getButton(output, type).setToggleState(int(t) == type, juce::dontSendNotification);
}

void LumaraOutputsPanel::HeadphonesPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < 6; ++i)
        if (b == buttons[size_t(i)].get())
            SwitchWithWarning(i / 3, Type(i % 3));
}

// Writes the type at once unless the output is leaving high sensitivity. Low to high is immediate,
// and so is cocoon to low; high to cocoon or high to low waits for Continue, and on Cancel nothing
// is written, so the tiles stay as they were.
void LumaraOutputsPanel::HeadphonesPanel::SwitchWithWarning(int output, Type n)
{
    auto* info = consoleOf(session, target.get());
    if (info == nullptr)
        return;
    auto& p = output == 0 ? info->mixerSettings.phones1type : info->mixerSettings.phones2type;
    if (n == Type::highSensitivity || p.get() != Type::highSensitivity)
    {
        p.set(n);
        return;
    }
    // Leaving high sensitivity raises the level in the listener's ears.
    question = juce::translate("This will increase the headphone output. Please turn down your headphones first.");
    // The callback captures the output number and the type, not the info pointer or the property
    // reference: the device may be gone by the time the answer comes, and then nothing is written.
    openAlert = askToContinue(*this, question, [this, output, n] {
        if (auto* again = consoleOf(session, target.get()))
            (output == 0 ? again->mixerSettings.phones1type : again->mixerSettings.phones2type).set(n);
    });
}

void LumaraOutputsPanel::HeadphonesPanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.38f));
    for (const auto& column : headphoneColumns)
    {
        juce::AttributedString text;
        text.setJustification(juce::Justification::horizontallyCentred);
        // The maker's name stays as it is.
        const juce::String caption(column.caption);
        // Comparing addresses singles out the first column, whose caption skips translation.
        text.append(&column == &headphoneColumns[0] ? caption : juce::translate(caption), g.getCurrentFont(),
                    juce::Colours::white);
        juce::TextLayout layout;
        // Laying the text out at 130 wraps and centres it over the column's tiles.
        layout.createLayout(text, 130.0f);
        layout.draw(g, within(*this, column.x, 29, 130, 52).toFloat());
    }
    g.setColour(Colour(0xffb7b7b7));
    g.setFont(getAppFont(1, 1.0f).withPointHeight(46.8f));
    // Numbers the rows 1 and 2 for outputs 0 and 1, to the left of the pictures and level with
    // their tiles.
    for (int row = 0; row < 2; ++row)
        g.drawText(juce::String(row + 1), within(*this, 42, headphoneRowY[row], 126, 88), juce::Justification::centred,
                   true);
}

void LumaraOutputsPanel::HeadphonesPanel::resized()
{
    for (int output = 0; output < 2; ++output)
        for (int type = 0; type < 3; ++type)
            getButton(output, type).setBounds(within(*this, headphoneColumns[type].x, headphoneRowY[output], 130, 88));
}

// --- monitor ---

LumaraOutputsPanel::MonitorPanel::MonitorPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      fixedLevelToggle(nullptr, 0, s.clock()),
      titleLabel({}, "Fixed Output Level"),
      descriptionLabel({}, "When enabled, monitor output level will be set to line-level and cannot be adjusted")
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    fixedLevelToggle.addListener(this);
    addAndMakeVisible(fixedLevelToggle);
    // The labels are built with their English text, which serves here as the translation key
    // before being replaced by the result.
    for (auto* label : { &titleLabel, &descriptionLabel })
        label->setText(juce::translate(label->getText()), juce::dontSendNotification);
    titleLabel.setFont(getAppFont(1, 18.0f));
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);
    descriptionLabel.setFont(getAppFont(0, 16.0f));
    descriptionLabel.setJustificationType(juce::Justification::centred);
    descriptionLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(descriptionLabel);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

LumaraOutputsPanel::MonitorPanel::~MonitorPanel()
{
    targetConnection.disconnect();
    levelConnection.disconnect();
}

// Moves the toggle from one console's fixed_level to another's. The old connection is cut first,
// so a late change on the previous console cannot overwrite what is shown for the new one.
void LumaraOutputsPanel::MonitorPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    levelConnection.disconnect();
    if (uid.isNone())
        return;
    auto& level = GetLumaraInfo(session, uid).mixerSettings.fixed_level;
    levelConnection = level.changed.connect(
        [this](bool v) { fixedLevelToggle.setToggleState(v, juce::dontSendNotification); });
    // Copies the value as it stands, without a notification that would be taken for a click and
    // flip the setting.
    fixedLevelToggle.setToggleState(level.get(), juce::dontSendNotification);
}

void LumaraOutputsPanel::MonitorPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b != &fixedLevelToggle)
        return;
    // The new value is the opposite of what the console holds, not of what the toggle shows, so
    // the result does not depend on the widget's state during the click. Without a device record
    // the click has no effect.
    if (auto* info = consoleOf(session, target.get()))
        info->mixerSettings.fixed_level.set(!info->mixerSettings.fixed_level.get());
}

void LumaraOutputsPanel::MonitorPanel::resized()
{
    const int w = getWidth();
    fixedLevelToggle.setBounds(within(*this, (w - 61) / 2, 62, 61, 61));
    titleLabel.setBounds(within(*this, 0, 138, w, 29));
    descriptionLabel.setBounds(within(*this, (w - 527) / 2, 173, 527, 45));
}

// --- HDMI output ---

LumaraOutputsPanel::HDMIOutputPanel::HDMIOutputPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), titleLabel({}, "HDMI Output")
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    titleLabel.setText(juce::translate(titleLabel.getText()), juce::dontSendNotification);
    titleLabel.setFont(getAppFont(0, 17.0f));
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);
    // Both buttons share one style and one listener; the blue gradient is given for the on state
    // only.
    for (auto* b : { &offButton, &liveMixButton })
    {
        b->setButtonText(juce::translate(b->getButtonText()));
        styleTypeButton(*b, 20.66);
        setGradient(*b, "gradientTopOnKey", "gradientBottomOnKey", 0xff07a6ff, 0xff005e93);
        b->setLookAndFeel(&buttonLookAndFeel);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    visibleConnection = visible.changed.connect([this](bool v) { OnVisibleChanged(v); });
    setVisible(false);
}

LumaraOutputsPanel::HDMIOutputPanel::~HDMIOutputPanel()
{
    visibleConnection.disconnect();
    targetConnection.disconnect();
    hdmiConnection.disconnect();
    // The look is declared after the buttons and so is destroyed before them; they have to let go
    // of it here.
    offButton.setLookAndFeel(nullptr);
    liveMixButton.setLookAndFeel(nullptr);
}

// Ties the target connection to visibility, so that OnTargetChanged is driven by the target while
// the panel is shown. The following is arranged before setVisible.
void LumaraOutputsPanel::HDMIOutputPanel::OnVisibleChanged(bool v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    followTargetWhile(v, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    setVisible(v);
}

void LumaraOutputsPanel::HDMIOutputPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    hdmiConnection.disconnect();
    if (uid.isNone())
        return;
    auto& enabled = GetLumaraInfo(session, uid).mixerSettings.hdmi_out_enabled;
    // One function serves both the signal and the first fill. Exactly one button is lit: true
    // lights LIVE MIX, false lights Off.
    const auto show = [this](bool e) {
        offButton.setToggleState(!e, juce::dontSendNotification);
        liveMixButton.setToggleState(e, juce::dontSendNotification);
    };
    hdmiConnection = enabled.changed.connect(show);
    show(enabled.get());
}

void LumaraOutputsPanel::HDMIOutputPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Just two buttons are listened to, so any sender other than LIVE MIX means off. The value
    // comes from which button was pressed, so pressing the lit one writes the same value again.
    if (auto* info = consoleOf(session, target.get()))
        info->mixerSettings.hdmi_out_enabled.set(b == &liveMixButton);
}

void LumaraOutputsPanel::HDMIOutputPanel::paint(juce::Graphics& g)
{
    // The frame is worked out from the buttons' current bounds, so it follows whatever resized
    // gave them.
    paintButtonFrame(g, offButton.getBounds().getUnion(liveMixButton.getBounds()));
}

void LumaraOutputsPanel::HDMIOutputPanel::resized()
{
    // 522 is two buttons of 254 and a gap of 14, which also gives the 268 offset of the second. On
    // a page 800 wide, x0 is 139 and LIVE MIX starts at 407.
    const int w = getWidth(), x0 = (w - 522) / 2;
    titleLabel.setBounds(within(*this, 21, 63, w - 42, 26));
    offButton.setBounds(within(*this, x0, 160, 254, 51));
    liveMixButton.setBounds(within(*this, x0 + 268, 160, 254, 51));
}

// --- multitrack ---

LumaraOutputsPanel::MultitrackPanel::MultitrackPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      warningIcon(createDrawableFromSvg(audio_artwork::warningTriangleSvg)),
      recBypass(nullptr, 0, s.clock()),
      usbBypass(nullptr, 0, s.clock()),
      bypassLabel({}, "Bypass Processing"),
      alertLookAndFeel(alertIcon(), { 54, 47 })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // These two choose which destination is viewed and have gradients for both states; the three
    // type buttons below are styled one by one.
    for (auto* b : { &recordingButton, &usbButton })
    {
        b->getProperties().set("fontSizeKey", 18.0);
        setGradient(*b, "gradientTopOnKey", "gradientBottomOnKey", 0xffdddddd, 0xffffffff);
        setGradient(*b, "gradientTopOffKey", "gradientBottomOffKey", 0xff424242, 0xff2d2d2d);
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    }
    styleTypeButton(offButton, 20.66);
    setGradient(offButton, "gradientTopOnKey", "gradientBottomOnKey", 0xffdddddd, 0xffffffff);
    // Has to follow styleTypeButton, which sets white text: on this button's light gradient white
    // would be unreadable.
    offButton.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    styleTypeButton(preFaderButton, 20.66);
    setGradient(preFaderButton, "gradientTopOnKey", "gradientBottomOnKey", 0xff07a6ff, 0xff005e93);
    styleTypeButton(postFaderButton, 20.66);
    // Post-fader gets a plain red on colour instead of a gradient.
    postFaderButton.setColour(juce::TextButton::buttonOnColourId, Colour(0xffff2c2c));
    for (auto* b : { &recordingButton, &usbButton, &offButton, &preFaderButton, &postFaderButton })
    {
        b->setButtonText(juce::translate(b->getButtonText()));
        b->setLookAndFeel(&buttonLookAndFeel);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    // Added hidden: UpdateButtons shows a bypass toggle only when its destination is viewed and
    // set to pre-fader.
    for (auto* toggle : { &recBypass, &usbBypass })
    {
        toggle->addListener(this);
        addChildComponent(*toggle);
    }
    bypassLabel.setText(juce::translate(bypassLabel.getText()), juce::dontSendNotification);
    bypassLabel.setFont(getAppFont(1, 17.0f));
    bypassLabel.setJustificationType(juce::Justification::centredLeft);
    bypassLabel.setBorderSize({});
    // Label clicks are passed to mouseDown, so the text works as part of the toggle beside it.
    bypassLabel.addMouseListener(this, false);
    addChildComponent(bypassLabel);
    setLookAndFeel(&alertLookAndFeel);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    modeConnection = mode.changed.connect([this](Mode m) { OnModeChanged(m); });
    // The mode starts at Recording without a change signal, so OnModeChanged has not run and the
    // button is lit by hand.
    recordingButton.setToggleState(true, juce::dontSendNotification);
    UpdateButtons();
}

LumaraOutputsPanel::MultitrackPanel::~MultitrackPanel()
{
    closeAlert(openAlert);
    targetConnection.disconnect();
    modeConnection.disconnect();
    for (auto& c : consoleConnections)
        c.disconnect();
    bypassLabel.removeMouseListener(this);
    setLookAndFeel(nullptr);
    for (auto* b : { &recordingButton, &usbButton, &offButton, &preFaderButton, &postFaderButton })
        b->setLookAndFeel(nullptr);
}

// Any value other than the two fader types falls to the Off button.
juce::TextButton& LumaraOutputsPanel::MultitrackPanel::getTypeButton(Type t)
{
    return t == Type::preFader ? preFaderButton : t == Type::postFader ? postFaderButton : offButton;
}

void LumaraOutputsPanel::MultitrackPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& c : consoleConnections)
        c.disconnect();
    // Remembered for UpdateEnabling, which is also run by the record and live signals of this
    // console.
    bound = uid;
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    auto& audio = info.mixerSettings;
    // The signal's value is ignored: UpdateButtons reads the property for the destination in view,
    // so a change to the other one leaves the shown type alone.
    consoleConnections[0] = audio.rec_multi.changed.connect([this](Type) { UpdateButtons(); });
    consoleConnections[1] = audio.usb_multi.changed.connect([this](Type) { UpdateButtons(); });
    consoleConnections[2] = audio.rec_bypass_proc.changed.connect(
        [this](bool v) { recBypass.setToggleState(v, juce::dontSendNotification); });
    consoleConnections[3] = audio.usb_bypass_proc.changed.connect(
        [this](bool v) { usbBypass.setToggleState(v, juce::dontSendNotification); });
    consoleConnections[4] = info.record.changed.connect([this](bool) { UpdateEnabling(); });
    consoleConnections[5] = info.live.changed.connect([this](bool) { UpdateEnabling(); });
    recBypass.setToggleState(audio.rec_bypass_proc.get(), juce::dontSendNotification);
    usbBypass.setToggleState(audio.usb_bypass_proc.get(), juce::dontSendNotification);
    UpdateButtons();
    UpdateEnabling();
}

// Derives everything that depends on mode and type together. With Recording in view and rec_multi
// at preFader, Pre-fader is lit, recBypass and its label appear and usbBypass stays hidden.
// Without a target the widgets are left as they are.
void LumaraOutputsPanel::MultitrackPanel::UpdateButtons()
{
    if (target.get().isNone())
        return;
    auto& audio = GetLumaraInfo(session, target.get()).mixerSettings;
    const auto type = (mode.get() == Mode::Recording ? audio.rec_multi : audio.usb_multi).get();
    offButton.setToggleState(type == Type::off, juce::dontSendNotification);
    preFaderButton.setToggleState(type == Type::preFader, juce::dontSendNotification);
    postFaderButton.setToggleState(type == Type::postFader, juce::dontSendNotification);
    recBypass.setVisible(type == Type::preFader && mode.get() == Mode::Recording);
    usbBypass.setVisible(type == Type::preFader && mode.get() == Mode::Usb);
    bypassLabel.setVisible(type == Type::preFader);
    // Kept so that paint and getCaption describe the same type as the lit button.
    shownType = type;
    repaint();
}

// Locks the type buttons and bypass controls while the console is recording or live. The Recording
// and USB buttons are not in the list, so both destinations can still be looked at. It must not be
// called before bound names a console, which OnTargetChanged sees to.
void LumaraOutputsPanel::MultitrackPanel::UpdateEnabling()
{
    const auto& info = GetLumaraInfo(session, bound);
    const bool enabled = !info.record.get() && !info.live.get();
    for (juce::Component* c : std::initializer_list<juce::Component*> { &offButton, &preFaderButton, &postFaderButton,
                                                                        &recBypass, &usbBypass, &bypassLabel })
        c->setEnabled(enabled);
    recBypass.setAlpha(enabled ? 1.0f : 0.5f);
    usbBypass.setAlpha(enabled ? 1.0f : 0.5f);
}

void LumaraOutputsPanel::MultitrackPanel::OnModeChanged(Mode m)
{
    recordingButton.setToggleState(m == Mode::Recording, juce::dontSendNotification);
    usbButton.setToggleState(m == Mode::Usb, juce::dontSendNotification);
    // UpdateButtons returns early without a target, before its own repaint, yet the disabled
    // caption depends on the mode; this call keeps it current in that case.
    repaint();
    UpdateButtons();
}

void LumaraOutputsPanel::MultitrackPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The first two change only this panel's view; the remaining branches write to the console.
    if (b == &recordingButton)
        mode.set(Mode::Recording);
    else if (b == &usbButton)
        mode.set(Mode::Usb);
    else if (b == &recBypass || b == &usbBypass)
    {
        if (auto* info = consoleOf(session, target.get()))
        {
            auto& p = b == &recBypass ? info->mixerSettings.rec_bypass_proc : info->mixerSettings.usb_bypass_proc;
            // Flips the stored value rather than copying the toggle's, which lets mouseDown reuse
            // this path when the toggle itself was never pressed.
            p.set(!p.get());
        }
    }
    else if (b == &offButton)
        SetType(Type::off);
    else if (b == &preFaderButton)
        SetType(Type::preFader);
    else if (b == &postFaderButton)
        SetType(Type::postFader);
}

// Sets the type of the destination in view. Recording writes at once. For USB, off to pre-fader
// and pre-fader to off ask first, while pre-fader to post-fader goes straight through because the
// multitrack stays on.
void LumaraOutputsPanel::MultitrackPanel::SetType(Type n)
{
    auto* info = consoleOf(session, target.get());
    if (info == nullptr)
        return;
    // Picks the property from a LumaraInfo passed in, so the same choice works on the fresh lookup
    // made after the answer.
    const auto destination = [this](LumaraInfo & i) -> auto&
    {
        return mode.get() == Mode::Recording ? i.mixerSettings.rec_multi : i.mixerSettings.usb_multi;
    };
    // Turning the USB multitrack on or off re-enumerates the USB audio device.
    if (mode.get() == Mode::Usb && (n == Type::off || info->mixerSettings.usb_multi.get() == Type::off))
    {
        question = juce::translate("USB 1 will be interrupted.");
        openAlert = askToContinue(*this, question, [this, n, destination] {
            if (auto* again = consoleOf(session, target.get()))
                destination(*again).set(n);
        });
        return;
    }
    destination(*info).set(n);
}

void LumaraOutputsPanel::MultitrackPanel::mouseDown(const juce::MouseEvent& e)
{
    // The panel receives its own mouse presses here as well, hence the check on the sender. The
    // enabled test is needed because buttonClicked makes none: without it the label would change
    // the setting while recording or live.
    if (e.eventComponent == &bypassLabel && bypassLabel.isEnabled())
        buttonClicked(mode.get() == Mode::Recording ? &recBypass : &usbBypass);
}

// Follows shownType; the mode matters only for the disabled text, which names the destination.
juce::String LumaraOutputsPanel::MultitrackPanel::getCaption() const
{
    switch (shownType)
    {
        case Type::preFader: return juce::translate("Processing and fader positions will be excluded from multitrack");
        case Type::postFader:
            return juce::translate("All processing and fader positions will be included in multitrack");
        default:
            return juce::translate(mode.get() == Mode::Recording ? "Multitrack for recordings is disabled"
                                                                 : "Multitrack for USB is disabled");
    }
}

void LumaraOutputsPanel::MultitrackPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    paintButtonFrame(g,
                     offButton.getBounds().getUnion(preFaderButton.getBounds()).getUnion(postFaderButton.getBounds()));
    // Grey marks the disabled caption, white the two active types.
    const bool known = shownType == Type::preFader || shownType == Type::postFader;
    g.setColour(known ? juce::Colours::white : Colour(0xff5f5f5f));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText(getCaption(), within(*this, 0, 286, w, 22), juce::Justification::centred, true);
    // The warning belongs to post-fader alone. It takes up the area where the bypass row sits, and
    // that row shows only for pre-fader, so the two never meet.
    if (shownType != Type::postFader)
        return;
    if (warningIcon != nullptr)
        warningIcon->drawWithin(g, within(*this, (w - 57) / 2, 350, 57, 51).toFloat(),
                                juce::RectanglePlacement::centred, 1.0f);
    juce::AttributedString warning;
    warning.setJustification(juce::Justification::centred);
    warning.setWordWrap(juce::AttributedString::byWord);
    const Colour yellow(0xfff4c10d);
    warning.append(juce::translate("Warning! "), getAppFont(1, 1.0f).withPointHeight(18.0f), yellow);
    warning.append(juce::translate("Fader positions will determine recording level."),
                   getAppFont(0, 1.0f).withPointHeight(18.0f), yellow);
    warning.draw(g, within(*this, 0, 425, w, 31).toFloat());
}

void LumaraOutputsPanel::MultitrackPanel::resized()
{
    // 528 is three buttons of 170 with two gaps of 9, giving the steps 179 and 358. On a page 800
    // wide they start at 136, 315 and 494.
    const int w = getWidth(), x0 = (w - 528) / 2;
    recordingButton.setBounds(within(*this, 26, 64, 292, 51));
    // 318 is the button's 292 plus a margin of 26, mirroring the Recording button at the left
    // edge.
    usbButton.setBounds(within(*this, w - 318, 64, 292, 51));
    offButton.setBounds(within(*this, x0, 158, 170, 51));
    preFaderButton.setBounds(within(*this, x0 + 179, 158, 170, 51));
    postFaderButton.setBounds(within(*this, x0 + 358, 158, 170, 51));
    // Both toggles take the same place, as UpdateButtons shows at most one of them.
    recBypass.setBounds(within(*this, 218, 329, 26, 26));
    usbBypass.setBounds(within(*this, 218, 329, 26, 26));
    bypassLabel.setBounds(within(*this, 254, 329, 157, 26));
}
