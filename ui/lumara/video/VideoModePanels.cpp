// The video page's switching and recording sub-pages.
#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/LookAndFeelWithGradients.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoArtwork.h"

namespace {

using SwitchingPage = LumaraVideoPanel::SwitchingPanel;
using RecordingPage = LumaraVideoPanel::RecordingPanel;
using SwitchMode = LumaraEnums::SwitchingModeType;
using RecordQuality = LumaraEnums::PgmRecordQuality;

constexpr juce::uint32 videoNoteGrey = 0xff5f5f5f;

// Texts are set without notification, so styling a label calls no listener.
void styleLabel(juce::Label& label, const juce::String& text, int weight, float points,
                juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(weight, 1.0f).withPointHeight(points));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType(justification);
}

// The nominal rectangle limited to the page, never negative.
juce::Rectangle<int> videoWithin(juce::Rectangle<int> r, int w, int h)
{
    // On a page 400 wide, a toggle at x = 364 and 61 wide is cut to 36; one wholly outside the
    // page becomes empty.
    return r.getIntersection({ 0, 0, std::max(w, 0), std::max(h, 0) });
}

} // namespace

// --- switching -----------------------------------------------------------------

SwitchingPage::SwitchingPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      instantToggle(nullptr, 0, s.clock()),
      instantIcon(createDrawableFromSvg(video_artwork::instantMode)),
      studioToggle(nullptr, 0, s.clock()),
      studioIcon(createDrawableFromSvg(video_artwork::studioMode))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    styleLabel(title, TRANS("Switching Mode"), 0, 17.0f, juce::Justification::centred);
    styleLabel(instantLabel, TRANS("Instant"), 1, 18.0f, juce::Justification::centred);
    styleLabel(studioLabel, TRANS("Studio"), 1, 18.0f, juce::Justification::centred);
    for (auto* toggle : { &instantToggle, &studioToggle })
    {
        // A click must not flip the toggle by itself: buttonClicked sets the console's mode, and
        // the toggle follows through OnSwitchingModeChanged.
        toggle->setClickingTogglesState(false);
        toggle->onColour = juce::Colour(0xff1fef81);
        toggle->borderWidth = 5;
        toggle->addListener(this);
    }
    // The list's type is spelled out because pointers to different component classes give no
    // common type to deduce.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &title, &instantToggle, &instantLabel, &studioToggle, &studioLabel })
        addAndMakeVisible(c);
    // Only the target is followed from here on; the link to a console's mode is made in
    // OnTargetChanged.
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

SwitchingPage::~SwitchingPanel()
{
    // The target's link goes first, so that no change of target can make a new mode link after the
    // old one is dropped.
    targetConnection.disconnect();
    modeConnection.disconnect();
}

// Follows the new console's mode in place of the former one's. With no target the link is gone and
// the toggles stay as last shown.
void SwitchingPage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    modeConnection.disconnect();
    if (uid.isNone())
        return;
    auto& mode = GetLumaraInfo(session, uid).switchingMode;
    modeConnection = mode.changed.connect([this](SwitchMode m) { OnSwitchingModeChanged(m); });
    // The link reports changes, so the mode already set is shown by hand.
    OnSwitchingModeChanged(mode.get());
}

// Both studio values light the one Studio toggle. The states are set without notification, as they
// come from the console and are not a user's choice.
void SwitchingPage::OnSwitchingModeChanged(SwitchMode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    instantToggle.setToggleState(m == SwitchMode::instant, juce::dontSendNotification);
    studioToggle.setToggleState(m == SwitchMode::studioLeft || m == SwitchMode::studioRight,
                                juce::dontSendNotification);
}

// Writes the chosen mode to the targeted console and leaves the toggles alone; they change when
// the mode reports its new value. The Studio toggle selects studioLeft.
void SwitchingPage::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& mode = GetLumaraInfo(session, target.get()).switchingMode;
    if (b == &instantToggle)
        mode.set(SwitchMode::instant);
    else if (b == &studioToggle)
        mode.set(SwitchMode::studioLeft);
}

// Positions are fixed, not scaled with the page; whatever does not fit is cut off at its edges.
void SwitchingPage::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(videoWithin({ 0, 65, w, 26 }, w, h));
    instantToggle.setBounds(videoWithin({ 209, 133, 61, 61 }, w, h));
    studioToggle.setBounds(videoWithin({ 364, 133, 61, 61 }, w, h));
    instantLabel.setBounds(videoWithin({ 209 + 61 / 2 - w / 2, 209, w, 29 }, w, h));
    studioLabel.setBounds(videoWithin({ 364 + 61 / 2 - w / 2, 209, w, 29 }, w, h));
}

// Draws the two explanations under the toggles. They are painted text, not child components, so
// they take no mouse input.
void SwitchingPage::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto boldFont = getAppFont(1, 1.0f).withPointHeight(16.0f);
    const auto noteFont = getAppFont(0, 1.0f).withPointHeight(15.0f);
    // Built at each paint because it holds plain pointers to the icons, which the page keeps
    // owning.
    const struct
    {
        const juce::Drawable* icon;
        juce::Rectangle<float> iconBox;
        int top;
        const char* heading;
        const char* note;
    } rows[] = {
        { instantIcon.get(),
          { 49, 282, 24, 32 },
          275,
          "Instant Mode",
          "You can instantly switch between video sources with a single tap or click.This mode prioritises speed, "
          "allowing you to capture spontaneous actions without missing a beat." },
        { studioIcon.get(),
          { 43, 420, 35, 30 },
          412,
          "Studio Mode",
          "Provides you precise control over transitions, ensuring perfectly timed switches. Preview video sources "
          "before going live, make informed decisions, eliminating the risk of unintended content broadcast." },
    };
    for (const auto& r : rows)
    {
        // An icon that could not be made is left out, and its heading and note are still drawn.
        if (r.icon != nullptr)
            r.icon->drawWithin(g, r.iconBox, juce::RectanglePlacement::centred, 1.0f);
        g.setColour(juce::Colours::white);
        g.setFont(boldFont);
        g.drawFittedText(TRANS(r.heading), videoWithin({ 103, r.top, w - 103, 46 }, w, h),
                         juce::Justification::centredLeft, 1, 1.0f);
        g.setColour(juce::Colour(videoNoteGrey));
        g.setFont(noteFont);
        // The y given here is the first line's baseline. For Instant the heading box covers 275 to
        // 321 and the baseline is at 341; for Studio it is at 478. Lines wrap at 506 px.
        g.drawMultiLineText(TRANS(r.note), 103, r.top + 46 + 10 + 10, 506, juce::Justification::left, 0.0f);
    }
}

// --- recording -----------------------------------------------------------------

RecordingPage::RecordingPanel(Session& s, Property_Base<UID>& t)
    : session(s), target(t), buttonLookAndFeel(std::make_unique<LookAndFeelWithGradients>())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    styleLabel(title, TRANS("Recording Mode"), 0, 17.0f, juce::Justification::centred);
    styleLabel(isoLabel, TRANS("ISO"), 1, 18.0f, juce::Justification::centredLeft);
    // Without the label's default border the text starts exactly at the label's left edge, in line
    // with the notes painted at x = 103 on the switching page.
    isoLabel.setBorderSize({});
    // The switch must not flip on a click, because buttonClicked may refuse to turn ISO on; it
    // shows what OnVideoInRecChanged reports.
    isoSwitch.setClickingTogglesState(false);
    isoSwitch.setComponentID(StyleKeys::iosStyle);
    isoSwitch.addListener(this);
    styleLabel(qualityLabel, TRANS("Program Quality"), 0, 17.0f, juce::Justification::centred);
    normalButton.setButtonText(TRANS("Normal"));
    highButton.setButtonText(TRANS("High"));
    for (auto* b : { &normalButton, &highButton })
    {
        b->setLookAndFeel(buttonLookAndFeel.get());
        auto& p = b->getProperties();
        p.set(StyleKeys::fontSizeKey, 16.0);
        // Colours are stored as int because a juce::var has no unsigned 32-bit type. 0xff07a6ff
        // becomes a negative number with the same bits, so whoever reads it has to convert it back
        // to unsigned.
        p.set(StyleKeys::gradientTopOnKey, int(0xff07a6ffu));
        p.set(StyleKeys::gradientBottomOnKey, int(0xff005e93u));
        b->setColour(juce::TextButton::buttonColourId, juce::Colours::black);
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        b->addListener(this);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &isoLabel, &isoSwitch, &qualityLabel,
                                                                        &normalButton, &highButton })
        addAndMakeVisible(c);
    // The console's three links are not made here but in OnTargetChanged.
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

RecordingPage::~RecordingPanel()
{
    // JUCE expects no component to be using a look-and-feel when it is destroyed, so the buttons
    // let go of theirs before the members are torn down.
    normalButton.setLookAndFeel(nullptr);
    highButton.setLookAndFeel(nullptr);
    targetConnection.disconnect();
    videoInRecConnection.disconnect();
    recordConnection.disconnect();
    qualityConnection.disconnect();
    // The alert was shown over this page, so it is closed before the page goes.
    alert.close();
}

// Replaces the three links to the former console with links to the new one, then runs each handler
// once with the present value. With no target the controls keep their last state.
void RecordingPage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    videoInRecConnection.disconnect();
    recordConnection.disconnect();
    qualityConnection.disconnect();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    videoInRecConnection = info.videoInRec.changed.connect([this](bool v) { OnVideoInRecChanged(v); });
    recordConnection = info.record.changed.connect([this](bool r) { OnRecordChanged(r); });
    qualityConnection = info.mixerSettings.pgm_record_mode.changed.connect(
        [this](RecordQuality q) { OnPgmRecordModeChanged(q); });
    OnVideoInRecChanged(info.videoInRec.get());
    OnRecordChanged(info.record.get());
    OnPgmRecordModeChanged(info.mixerSettings.pgm_record_mode.get());
}

void RecordingPage::OnVideoInRecChanged(bool v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    isoSwitch.setToggleState(v, juce::dontSendNotification);
}

// Locks ISO and the quality while recording. Disabled buttons send no clicks, and buttonClicked
// relies on that, having no check for recording itself.
void RecordingPage::OnRecordChanged(bool r)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &isoLabel, &isoSwitch, &normalButton, &highButton })
        c->setEnabled(!r);
    // The switch is dimmed by its own alpha, in addition to being disabled.
    isoSwitch.setAlpha(r ? 0.5f : 1.0f);
}

// Lights the matching button and keeps the value for paint, which chooses the explanation by it;
// the repaint is needed because that text is not a child component.
void RecordingPage::OnPgmRecordModeChanged(RecordQuality q)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    normalButton.setToggleState(q == RecordQuality::normal, juce::dontSendNotification);
    highButton.setToggleState(q == RecordQuality::high, juce::dontSendNotification);
    shownQuality = int(q);
    repaint();
}

void RecordingPage::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& info = GetLumaraInfo(session, target.get());
    if (b == &isoSwitch)
    {
        const bool on = info.videoInRec.get();
        // Turning ISO off is always allowed. Turning it on needs a frame rate strictly below the
        // limit or the developer update mode; otherwise the property stays untouched, so the
        // switch does not move, and the alert explains why.
        if (on || info.frameRate.get() < isoFrameRateLimit
            || info.deviceSettings.updateMode.get() == LumaraEnums::LmrUpdateMode::developer)
            info.videoInRec.set(!on);
        else
            alert.show(*this, TRANS("ISO not available above 30FPS"), TRANS("Dismiss"));
    }
    else if (b == &normalButton)
        info.mixerSettings.pgm_record_mode.set(RecordQuality::normal);
    else if (b == &highButton)
        info.mixerSettings.pgm_record_mode.set(RecordQuality::high);
}

void RecordingPage::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(videoWithin({ 0, 65, w, 26 }, w, h));
    // The label ends where the switch begins, as 103 + (w - 170 - 46) = w - 113. At w = 645 they
    // meet at 532.
    const int rowW = std::max(w - 170, 0);
    isoLabel.setBounds(videoWithin({ 103, 117, std::max(rowW - 46, 0), 26 }, w, h));
    isoSwitch.setBounds(videoWithin({ w - 113, 117, 46, 26 }, w, h));
    qualityLabel.setBounds(videoWithin({ 0, 241, w, 26 }, w, h));
    // Two buttons of 204 with 17 between them make 425, centred. At w = 645 they start at 110 and
    // 331.
    const int x0 = (w - 425) / 2;
    normalButton.setBounds(videoWithin({ x0, 311, 204, 51 }, w, h));
    highButton.setBounds(videoWithin({ x0 + 221, 311, 204, 51 }, w, h));
}

void RecordingPage::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(videoNoteGrey));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    g.drawMultiLineText(TRANS("When enabled, all individual video sources and the program\n output will be recorded "
                              "separately as isolated tracks."),
                        103, 170, 468, juce::Justification::centred, 0.0f);
    // A quality other than normal gets the second text, so a further quality value would need a
    // case of its own here.
    g.drawMultiLineText(
        shownQuality == int(RecordQuality::normal)
            ? TRANS("Optimised for direct upload to platforms like YouTube.\nReduced recordings file sizes for quick "
                    "and easy sharing.")
            : TRANS("Higher bit-rate and larger file sizes to match ISO recording\nquality. Ideal for editing and "
                    "advanced post-production\nworkflows."),
        103, 402, 468, juce::Justification::centred, 0.0f);

    // Finds the area both buttons cover, leaving out one that the page's edge cut to nothing. With
    // neither left no box is drawn.
    juce::Rectangle<int> r;
    for (auto* b : { &normalButton, &highButton })
        if (!b->getBounds().isEmpty())
            r = r.isEmpty() ? b->getBounds() : r.getUnion(b->getBounds());
    if (r.isEmpty())
        return;
    // Margins of 15 at the sides and 14 above and below. At w = 645 the buttons cover 110, 311,
    // 425 x 51 and the box is 95, 297, 455 x 79. JUCE paints children after their parent, so the
    // buttons lie on top.
    const juce::Rectangle<float> outer(float(r.getX() - 15), float(r.getY() - 14), float(r.getWidth() + 30),
                                       float(r.getHeight() + 28));
    g.setColour(juce::Colour(0xff414141));
    g.fillRoundedRectangle(outer, 8.0f);
    // The gradient covers all but a 2-px rim of the grey, which remains as the border.
    const auto inner = outer.reduced(2.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff2d2d2d), inner.getY(), juce::Colour(0xff232323),
                                                     inner.getBottom()));
    g.fillRoundedRectangle(inner, 8.0f);
}
