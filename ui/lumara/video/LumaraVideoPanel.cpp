/*
 * Implements the video page's frame, the alerts its sub-pages show, and the frame-rate sub-page.
 * The page owns the four sub-pages and the look their alerts are drawn with, and turns each change
 * of mode into visibility. On the frame-rate page, a click is checked against ISO recording,
 * confirmed in an alert, checked again when the answer arrives, and only then written to the
 * console's frameRate. The buttons are recoloured by that property's signal, not by the click.
 * Alerts answer asynchronously, so whatever they act on is looked up afresh, and they must be
 * closed before the look is destroyed.
 */
#include "ui/lumara/video/LumaraVideoPanel.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoArtwork.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include <cmath>

// --- alerts --------------------------------------------------------------------

VideoPageAlert::~VideoPageAlert()
{
    close();
}

void VideoPageAlert::show(juce::Component& page, const juce::String& message, const juce::String& button1,
                          const juce::String& button2, std::function<void(int)> answered)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The page's look and feel owns one icon, which one alert at a time shows.
    close();
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::NoIcon)
                       .withTitle({})
                       .withMessage(message)
                       .withButton(button1)
                       .withAssociatedComponent(&page);
    if (button2.isNotEmpty())
        options = options.withButton(button2);
    // The answer may arrive after the page is deleted. The weak pointer is then null, so answered,
    // which may capture the page, is not called.
    juce::Component::SafePointer<juce::Component> alive(&page);
    juce::AlertWindow::showAsync(options, juce::ModalCallbackFunction::create([alive, answered](int result) {
                                     if (alive != nullptr && answered)
                                         answered(result);
                                 }));
    // On the message thread the window is already modal when showAsync returns, so it is the
    // current modal component. A weak pointer suffices, since the window is deleted by the modal
    // manager once answered.
    open = juce::Component::getCurrentlyModalComponent();
}

void VideoPageAlert::close()
{
    // Deleted at once, not dismissed: a dismissed window lives on until the
    // modal manager's next turn, drawn by the page's look and feel, which may
    // be gone by then. A deleted modal window still answers 0, which the
    // callback drops once the page is gone.
    if (auto* window = open.getComponent())
        delete window;
    open = nullptr;
}

// --- the page ------------------------------------------------------------------

LumaraVideoPanel::LumaraVideoPanel(Session& session, Property_Base<UID>& target)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    outputsPanel = std::make_unique<OutputsPanel>(session, target);
    frameRatePanel = std::make_unique<FrameRatePanel>(session, target);
    switchingPanel = std::make_unique<SwitchingPanel>(session, target);
    recordingPanel = std::make_unique<RecordingPanel>(session, target);
    alertLookAndFeel = std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(video_artwork::alertIcon),
                                                                std::pair { 54, 47 });
    // Child components without a look of their own inherit this one, and so do the alerts through
    // their associated component.
    setLookAndFeel(alertLookAndFeel.get());
    for (juce::Component* c : std::initializer_list<juce::Component*> { outputsPanel.get(), frameRatePanel.get(),
                                                                        switchingPanel.get(), recordingPanel.get() })
    {
        c->setVisible(false);
        addChildComponent(c);
    }
    modeConnection = mode.changed.connect([this](Mode m) { OnModeChanged(m); });
    // The signal reports changes only, so the initial mode is applied by hand.
    OnModeChanged(mode.get());
}

// The order matters. The members are declared with alertLookAndFeel after the sub-pages, so
// default destruction would delete the look first, while an alert might still use it. The mode
// connection goes before the sub-pages, because OnModeChanged dereferences them.
LumaraVideoPanel::~LumaraVideoPanel()
{
    setLookAndFeel(nullptr);
    modeConnection.disconnect();
    // The sub-pages close their open alerts before the look that draws them goes.
    recordingPanel.reset();
    switchingPanel.reset();
    frameRatePanel.reset();
    outputsPanel.reset();
    alertLookAndFeel.reset();
}

void LumaraVideoPanel::OnModeChanged(Mode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    outputsPanel->setVisible(m == Mode::Outputs);
    frameRatePanel->setVisible(m == Mode::FrameRate);
    switchingPanel->setVisible(m == Mode::Switching);
    recordingPanel->setVisible(m == Mode::Recording);
}

void LumaraVideoPanel::resized()
{
    // Hidden sub-pages are sized too, so a change of mode needs no new layout.
    for (juce::Component* c : std::initializer_list<juce::Component*> { outputsPanel.get(), frameRatePanel.get(),
                                                                        switchingPanel.get(), recordingPanel.get() })
        c->setBounds(getLocalBounds());
}

// --- frame rate ----------------------------------------------------------------

namespace {

const char* const isoRefusal = "Not available with ISO recording.";

juce::String rateText(float fps)
{
    // Whole rates print without decimals: 30 gives "30fps", 29.97 gives "29.97fps".
    if (std::floor(fps) == fps)
        return juce::String::formatted("%dfps", int(fps));
    return juce::String::formatted("%.2ffps", double(fps));
}

} // namespace

using FrameRatePage = LumaraVideoPanel::FrameRatePanel;

// Makes one button for each entry of the frame-rate table. The id is stored twice: as a property,
// by which OnFrameRateChanged finds the current button, and in the click handler.
FrameRatePage::FrameRatePanel(Session& s, Property_Base<UID>& t)
    : session(s), target(t), warningIcon(createDrawableFromSvg(video_artwork::warningTriangle))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    title.setText(TRANS("Frame Rate"), juce::dontSendNotification);
    title.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    for (const auto& [id, fps] : GetFrameRates())
    {
        auto button = std::make_unique<juce::TextButton>(rateText(fps));
        button->getProperties().set(keyIdName, id);
        button->getProperties().set(StyleKeys::fontSizeKey, 17.0);
        button->onClick = [this, rateId = id] { OnRateButtonClicked(rateId); };
        addAndMakeVisible(*button);
        rateButtons.push_back(std::move(button));
    }
    // Gives the buttons their colours before any console is bound; otherwise they would keep the
    // look's defaults until the first change of target.
    OnFrameRateChanged(0);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

FrameRatePage::~FrameRatePanel()
{
    targetConnection.disconnect();
    alert.close();
}

void FrameRatePage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Dropped before the test for none, so that a former console can no longer recolour or enable
    // the buttons.
    frameRateConnection.disconnect();
    recordConnection.disconnect();
    liveConnection.disconnect();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    frameRateConnection = info.frameRate.changed.connect([this](int r) { OnFrameRateChanged(r); });
    recordConnection = info.record.changed.connect([this](bool) { UpdateEnabling(); });
    liveConnection = info.live.changed.connect([this](bool) { UpdateEnabling(); });
    // Fetches the present state, since the connections above report only later changes.
    OnFrameRateChanged(info.frameRate.get());
    UpdateEnabling();
}

void FrameRatePage::OnFrameRateChanged(int rate)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& b : rateButtons)
    {
        const bool current = int(b->getProperties().getWithDefault(keyIdName, 0)) == rate;
        // The current rate is black on white, the others faint white on dark grey. Both the on and
        // off colours are set, so the toggle state makes no difference to the look.
        const auto body = juce::Colour(current ? 0xffffffff : 0xff333333);
        const auto text = juce::Colour(current ? 0xff000000 : 0x4cffffff);
        b->setColour(juce::TextButton::buttonColourId, body);
        b->setColour(juce::TextButton::buttonOnColourId, body);
        b->setColour(juce::TextButton::textColourOffId, text);
        b->setColour(juce::TextButton::textColourOnId, text);
    }
}

// Locks the buttons while the console records or is live. It also keeps recordingNow up to date
// for an alert that is already open.
void FrameRatePage::UpdateEnabling()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& info = GetLumaraInfo(session, target.get());
    const bool busy = info.record.get() || info.live.get();
    for (auto& b : rateButtons)
        b->setEnabled(!busy);
    recordingNow = info.record.get();
}

// A rate passes if ISO recording is off, if its id is below the limit, or if the update mode is
// developer. With ISO recording on, id 30 passes and id 31 needs developer mode.
bool FrameRatePage::Allowed(const LumaraInfo& info, int id)
{
    return !info.videoInRec.get() || id < isoFrameRateLimit
           || info.deviceSettings.updateMode.get() == LumaraEnums::LmrUpdateMode::developer;
}

void FrameRatePage::OnRateButtonClicked(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& info = GetLumaraInfo(session, target.get());
    // Choosing the current rate would interrupt everything for nothing, so it asks no question.
    if (id == info.frameRate.get())
        return;
    if (!Allowed(info, id))
    {
        alert.show(*this, TRANS(isoRefusal), TRANS("Dismiss"));
        return;
    }
    alert.show(*this, TRANS("All functions will be interrupted\n while the frame rate is changed."), TRANS("Cancel"),
               TRANS("Continue"), [this, id](int answer) {
                   // Only 1 goes on. The 0 of a window deleted by a newer alert or by close ends
                   // here as well.
                   if (answer != 1)
                       return;
                   // Recording may have begun after the question appeared. The record signal has
                   // updated recordingNow by then, though the buttons were enabled at the click.
                   if (recordingNow)
                   {
                       alert.show(*this, TRANS("Cannot change whilst recording."), TRANS("Dismiss"));
                       return;
                   }
                   // Neither the console nor its settings are kept from the click: the target may
                   // have changed or ISO recording been switched on since, so both are read again
                   // and Allowed is repeated.
                   auto& now = GetLumaraInfo(session, target.get());
                   if (Allowed(now, id))
                       now.frameRate.set(id);
                   else
                       alert.show(*this, TRANS(isoRefusal), TRANS("Dismiss"));
               });
}

// Places the buttons in rows of four, shrinking what no longer fits. The title part ends at 107,
// so rows start at 124, 181 and so on; in a height of 130 the first row is 6 high and later ones
// 0.
void FrameRatePage::resized()
{
    const int w = getWidth(), h = getHeight();
    TopDownSteps steps { h };
    steps.take(65);
    const auto [titleY, titleH] = steps.take(26);
    title.setBounds(0, titleY, w, titleH);
    steps.take(16);
    for (size_t i = 0; i < rateButtons.size(); i += 4)
    {
        steps.take(17);
        const auto [rowY, rowH] = steps.take(40);
        // Columns start at 46, 185, 324 and 463. With a width of 200 the second button gets 15
        // pixels, and the third and fourth get none, never a negative width.
        int x = std::min(w, 46);
        for (size_t j = i; j < std::min(i + 4, rateButtons.size()); ++j)
        {
            if (j > i)
                x += std::clamp(w - x, 0, 10);
            const int bw = std::clamp(w - x, 0, 129);
            rateButtons[j]->setBounds(x, rowY, bw, rowH);
            x += bw;
        }
    }
}

void FrameRatePage::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int bandTop = std::min(h, 317);
    const int bandH = std::clamp(h - bandTop, 0, 50);
    if (warningIcon != nullptr)
        warningIcon->drawWithin(g, juce::Rectangle<int>((w - 57) / 2, bandTop + (bandH - 50) / 2, 57, 50).toFloat(),
                                juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xff5f5f5f));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    // 402 is the baseline of the first line, not its top; the text wraps at a width of 500.
    g.drawMultiLineText(TRANS("Changing this will reset all audio and video inputs and outputs"), 84, 402, 500,
                        juce::Justification::centred, 0.0f);
}
