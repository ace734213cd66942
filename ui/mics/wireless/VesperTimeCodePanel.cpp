/*
 * Builds and runs the timecode block: a timecode switch with a modes button, a frame rate box, and
 * a real-time switch with a reset button. The properties timecodeOn, frameRate and realTime hold
 * the state, and the controls are redrawn from their change signals. A click that would disturb a
 * recording or lose settings goes through ask(), and the property is set or the reset signal sent
 * only once the user continues. One question is open at a time; each has a number, so a late
 * answer to an ended one is ignored.
 */
#include "ui/mics/wireless/VesperTimeCodePanel.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/wireless/Confirmation.h"

namespace {

// The order must follow VesperRxTypes::FrameRate, because a rate's number is its index here: rate
// 2 shows "25 fps".
const char* const frameRateTexts[] = { "23.98 fps", "24 fps", "25 fps", "29.97(DF) fps", "29.97 fps", "30 fps" };
// Must equal the number of texts above; it bounds the fill loop and both conversions between rate
// and item id.
constexpr int frameRateCount = 6;

// A circular arrow, our own drawing.
const char* const resetSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="14">
<path d="M6 3 A5 5 0 1 0 11 8" fill="none" stroke="#000000" stroke-width="1.6"/>
<path d="M6 0 L9.5 3 L6 6 Z" fill="#000000"/></svg>)";

} // namespace

// Fills and styles the controls first, then links them to the properties, and finally calls the
// three handlers once by hand so that the values already held are shown without waiting for a
// change.
VesperSettings::TimeCodePanel::TimeCodePanel()
    : confirmation(&alertConfirmation()), modesButton(juce::translate("Timecode Modes"))
{
    const auto font = getAppFont(0, 14.0f);
    const std::pair<juce::Label*, const char*> captions[] = {
        { &timecodeCaption, "Timecode" },
        { &frameRateCaption, "Framerate" },
        { &realTimeCaption, "Real Time" },
        { &resetCaption, "Reset" },
    };
    for (const auto& [label, text] : captions)
    {
        label->setText(juce::translate(text), juce::dontSendNotification);
        label->setFont(font);
        label->setJustificationType(label == &resetCaption ? juce::Justification::centredLeft
                                                           : juce::Justification::right);
    }
    for (auto* t : { &timecodeToggle, &realTimeToggle })
    {
        // A click must not flip the switch by itself. It shows the property, so a cancelled
        // question needs no undoing here.
        t->setClickingTogglesState(false);
        t->setComponentID(StyleKeys::iosStyle);
        t->addListener(this);
    }
    modesButton.setComponentID(StyleKeys::diagnosticsStyle);
    modesButton.onClick = [this] { timecodeModesRequested(); };
    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected"; hence id = rate + 1
    // throughout.
    for (int i = 0; i < frameRateCount; ++i)
        frameRateBox.addItem(frameRateTexts[i], i + 1);
    frameRateBox.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    frameRateBox.setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
    frameRateBox.setColour(juce::ComboBox::arrowColourId, juce::Colours::black);
    frameRateBox.setColour(juce::ComboBox::buttonColourId, juce::Colour(0xff357fe0));
    frameRateBox.addListener(this);

    auto icon = createDrawableFromSvg(resetSvg);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    // Copied after the recolouring, so both button states get the white arrow.
    auto iconOn = icon != nullptr ? icon->createCopy() : nullptr;
    SetDrawableButtonImages(resetButton, icon, iconOn, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                            juce::Colours::transparentBlack);
    const juce::Colour grey(0xff787c7c);
    resetButton.setColours(grey, grey, grey, juce::Colour(fillColour));
    resetButton.edgeIndentProportion.set(0.28f);
    resetButton.addListener(this);

    // The descriptions reuse the translated captions, so this has to follow the loop that sets the
    // caption texts.
    timecodeToggle.setDescription(timecodeCaption.getText());
    frameRateBox.setDescription(frameRateCaption.getText());
    realTimeToggle.setDescription(realTimeCaption.getText());
    resetButton.setDescription(resetCaption.getText());

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &timecodeCaption, &timecodeToggle, &modesButton, &frameRateCaption, &frameRateBox, &realTimeCaption,
             &realTimeToggle, &resetButton, &resetCaption })
        addAndMakeVisible(*c);

    timecodeLink = timecodeOn.changed.connect([this](bool on) { OnTimecodeOnChanged(on); });
    frameRateLink = frameRate.changed.connect([this](VesperRxTypes::FrameRate r) { OnFrameRateChanged(r); });
    realTimeLink = realTime.changed.connect([this](bool rt) { OnRealTimeChanged(rt); });
    OnTimecodeOnChanged(timecodeOn.get());
    OnFrameRateChanged(frameRate.get());
    OnRealTimeChanged(realTime.get());
}

VesperSettings::TimeCodePanel::~TimeCodePanel()
{
    // Ends an open question while the controls still exist, since closing it also refreshes the
    // frame rate box.
    closeConfirmation();
    frameRateBox.removeListener(this);
    for (juce::Button* b : std::initializer_list<juce::Button*> { &timecodeToggle, &realTimeToggle, &resetButton })
        b->removeListener(this);
}

void VesperSettings::TimeCodePanel::OnTimecodeOnChanged(bool on)
{
    timecodeToggle.setToggleState(on, juce::dontSendNotification);
    UpdateEnablement();
}

void VesperSettings::TimeCodePanel::OnRealTimeChanged(bool rt)
{
    realTimeToggle.setToggleState(rt, juce::dontSendNotification);
    UpdateEnablement();
}

void VesperSettings::TimeCodePanel::OnFrameRateChanged(VesperRxTypes::FrameRate)
{
    ShowFrameRate();
}

// Puts the box back to the rate held in the property, which also undoes a choice that was not
// confirmed. It sends no notification, as that would reach comboBoxChanged and ask again.
void VesperSettings::TimeCodePanel::ShowFrameRate()
{
    const int r = frameRate.get();
    // A rate beyond the table selects nothing.
    frameRateBox.setSelectedId(r >= 0 && r < frameRateCount ? r + 1 : 0, juce::dontSendNotification);
}

// Reads both properties afresh, so it may be called after either changes. The timecode switch is
// left out, or it could not be turned on again. Reset needs timecode on and real time off: with
// both on, the real-time switch works but reset is dimmed.
void VesperSettings::TimeCodePanel::UpdateEnablement()
{
    const bool on = timecodeOn.get();
    for (juce::Component* c : std::initializer_list<juce::Component*> { &modesButton, &frameRateCaption, &frameRateBox,
                                                                        &realTimeCaption, &realTimeToggle })
        c->setEnabled(on);
    realTimeToggle.setAlpha(on ? 1.0f : 0.5f);
    const bool resettable = on && !realTime.get();
    resetButton.setEnabled(resettable);
    resetCaption.setEnabled(resettable);
    resetButton.setAlpha(resettable ? 1.0f : 0.5f);
}

// Shows a Cancel/Continue question and returns; the answer arrives through the callback. Result 1
// runs onContinue, anything else runs onCancel if one was given. With no confirmation set, neither
// runs.
void VesperSettings::TimeCodePanel::ask(const juce::String& message, std::function<void()> onContinue,
                                        std::function<void()> onCancel)
{
    if (confirmation == nullptr)
        return;
    closeConfirmation();
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::NoIcon)
                             .withTitle({})
                             .withMessage(message)
                             .withButton(juce::translate("Cancel"))
                             .withButton(juce::translate("Continue"))
                             .withAssociatedComponent(this);
    const int asked = ++question;
    // Set before asking, because the answer may come within the call and clears this flag; set
    // afterwards, it would stay true with no question open.
    asking = true;
    juce::Component::SafePointer<TimeCodePanel> self(this);
    confirmation->ask(options,
                      [self, asked, onContinue = std::move(onContinue), onCancel = std::move(onCancel)](int result) {
                          // The panel may be gone, or the question ended or replaced, by the time
                          // the answer comes.
                          if (self == nullptr || self->question != asked)
                              return;
                          // Cleared before the handlers run, so that a handler finds no question
                          // open.
                          self->asking = false;
                          self->openAlert = nullptr;
                          if (result == 1)
                              onContinue();
                          else if (onCancel)
                              onCancel();
                      });
    // A JUCE alert is modal by now; a test's answerer opens nothing.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); dynamic_cast<juce::AlertWindow*>(modal) != nullptr)
        openAlert = modal;
}

// Ends the open question without running either of its handlers; does nothing if none is open. The
// frame rate box then returns to the stored rate, as a dropped question may have been about it.
void VesperSettings::TimeCodePanel::closeConfirmation()
{
    if (!asking)
        return;
    // A later answer to the ended question is dropped by its number.
    ++question;
    asking = false;
    if (auto* alert = openAlert.getComponent())
    {
        openAlert = nullptr;
        // The number has moved on by now, so the 0 sent here is not taken as a Cancel.
        alert->exitModalState(0);
    }
    ShowFrameRate();
}

void VesperSettings::TimeCodePanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b == &timecodeToggle)
    {
        // Turning on takes effect at once; only turning off asks first.
        if (!timecodeOn.get())
            timecodeOn.set(true);
        else
            ask(juce::translate("Are you sure you want to turn off timecode?\nThis will delete all current "
                                "timecode settings from the RX"),
                [this] { timecodeOn.set(false); });
    }
    else if (b == &realTimeToggle)
        ask(juce::translate("Changing this mode will interfere with any ongoing recordings. Do you want to continue?"),
            [this] { realTime.set(!realTime.get()); });
    else if (b == &resetButton)
        ask(juce::translate("This will reset your timecode to 00:00:00:00"), [this] { resetRequested(); });
}

// Runs when the user picks a rate. The box already shows the choice, but the property keeps the
// old rate until Continue; Cancel puts the box back.
void VesperSettings::TimeCodePanel::comboBoxChanged(juce::ComboBox* box)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (box != &frameRateBox)
        return;
    // Read before ask(), which may reset the box while ending an earlier question. Id 3 becomes
    // rate 2 on Continue.
    const int id = frameRateBox.getSelectedId();
    if (id < 1 || id > frameRateCount)
        return;
    const auto message = realTime.get()
                             ? juce::translate("This will start a new recording. Do you want to continue?")
                             : juce::translate("This will reset your timecode to 00:00:00:00 and start a new "
                                               "recording.");
    ask(
        message, [this, id] { frameRate.set(VesperRxTypes::FrameRate(id - 1)); }, [this] { ShowFrameRate(); });
}

void VesperSettings::TimeCodePanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(fillColour));
}

// Lays out three rows from the top, at y 22 to 52, 77 to 106 and 138 to 166. Each call of row()
// cuts its gap and height off the remaining area, so the rows must be taken in this order.
void VesperSettings::TimeCodePanel::resized()
{
    auto area = getLocalBounds();
    const auto row = [&area](int gap, int h) {
        area.removeFromTop(gap);
        return area.removeFromTop(h);
    };
    // The caption column is 192 wide with a gap of 13, so the controls of each row start at x =
    // 205.
    const auto captionAndGap = [](juce::Rectangle<int>& r, juce::Label& caption) {
        caption.setBounds(r.removeFromLeft(192));
        r.removeFromLeft(13);
    };
    auto r1 = row(22, 30);
    captionAndGap(r1, timecodeCaption);
    timecodeToggle.setBounds(r1.removeFromLeft(46).withSizeKeepingCentre(46, 26));
    r1.removeFromLeft(20);
    modesButton.setBounds(r1.removeFromLeft(150));

    auto r2 = row(25, 29);
    captionAndGap(r2, frameRateCaption);
    frameRateBox.setBounds(r2.removeFromLeft(113));

    auto r3 = row(32, 28);
    captionAndGap(r3, realTimeCaption);
    realTimeToggle.setBounds(r3.removeFromLeft(46).withSizeKeepingCentre(46, 26));
    r3.removeFromLeft(28);
    resetButton.setBounds(r3.removeFromLeft(28));
    r3.removeFromLeft(10);
    resetCaption.setBounds(r3);
}
