/*
 * Shows and edits a recording mode and a bypass flag held in the output node, and supplies colour,
 * text and button pieces that other panels can use. Clicks in the row write to the properties; the
 * OnChanged overloads then pass the new values to MultitrackChoice, which selects buttons and
 * shows or hides captions. The explanations are not components but text painted onto the panel, so
 * a change of mode or bypass needs a repaint of the panel itself. Layout must have run before
 * Paint, as it computes the areas Paint draws into.
 */
#include "ui/console/settings/output/RecorderPanel.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/settings/output/RoutingIcons.h"

namespace {

juce::Font regularFont(float height)
{
    return getAppFont(0, 1.0f).withPointHeight(height);
}

// The explanations, shown as they stand (not translated): first part, bold
// part, last part, colour index, point height.
struct Explanation
{
    // A pointer to member lets one loop in the MultitrackChoice constructor fill all the text
    // fields; a new text needs a field and a row here.
    juce::AttributedString MultitrackChoice::*text;
    const char* first;
    const char* bold;
    const char* last;
    unsigned int colour;
    float height;
};

const Explanation explanations[] = {
    { &MultitrackChoice::allExcludedText, "Processing, effects and fader positions will be", "excluded",
      "from multitrack.", 64, 16.0f },
    { &MultitrackChoice::faderExcludedText, "Fader positions will be", "excluded", "from multitrack.", 64, 16.0f },
    { &MultitrackChoice::includedText, "All processing, effects and fader positions will be", "included",
      "in multitrack.", 64, 16.0f },
    { &MultitrackChoice::levelWarningText, "", "Warning!", "Fader positions will determine recording level.", 67,
      18.0f },
    { &MultitrackChoice::hostedMicWarningText, "", "Warning!",
      "Processing for hosted USB microphones must be switched off in USB 2 channel settings", 67, 16.0f },
};

juce::uint8 channel(double v)
{
    // Clamping comes before the cast because converting an out-of-range double to an 8-bit integer
    // is undefined. The cast drops the fraction, so 142.86 becomes 142.
    return juce::uint8(juce::jlimit(0.0, 255.0, v));
}

} // namespace

// A factor of 0 changes nothing and a larger one darkens more; a must stay above -1 to keep the
// divisor positive. With a = 0.4 a channel of 200 becomes 142, and 0 stays 0.
juce::Colour consoleDarkenedBy(juce::Colour c, double a)
{
    const auto f = [a](juce::uint8 v) { return channel(double(v) / (1.0 + a)); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// Shrinks the distance to 255 instead of scaling the value, so black brightens too: with a = 0.4 a
// channel of 100 becomes 144, 0 becomes 72 and 255 stays.
juce::Colour consoleBrightenedBy(juce::Colour c, double a)
{
    const auto f = [a](juce::uint8 v) { return channel(255.0 - double(255 - v) / (1.0 + a)); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

void SetUpCaptionLabel(juce::Component& panel, juce::Label& label, const juce::String& text, juce::Colour colour,
                       float height)
{
    label.setFont(regularFont(height));
    label.setOpaque(false);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false);
    label.setColour(juce::Label::textColourId, colour);
    label.setText(text, juce::dontSendNotification);
    // The panel does not take ownership. The label belongs to the caller, who also has to make it
    // visible when it applies.
    panel.addChildComponent(label);
}

// Appends to whatever target already holds, so it is meant to run once per text; a second call
// would double the sentence. The parts carry no blanks at their joins because they are added here:
// "Fader positions will be", "excluded" and "from multitrack." become one sentence.
void BuildExplanation(juce::AttributedString& target, const juce::String& first, const juce::String& bold,
                      const juce::String& last, juce::Colour colour, float height)
{
    target.setJustification(juce::Justification::centred);
    const auto regular = regularFont(height);
    target.append(first, regular, colour);
    target.append(" ", regular, colour);
    target.append(bold, getAppFont(1, 1.0f).withPointHeight(height), colour);
    target.append(" ", regular, colour);
    target.append(last, regular, colour);
}

MultiButton::MultiButton(const juce::String& text, juce::Colour c) : juce::Button({}), colour(c)
{
    title.setOpaque(false);
    title.setEditable(false);
    // Lets clicks pass through the label, which covers the whole face, to the button.
    title.setInterceptsMouseClicks(false, false);
    title.setAccessible(false);
    title.setJustificationType(juce::Justification::centred);
    title.setFont(regularFont(21.0f));
    addAndMakeVisible(title);
    setOpaque(false);
    title.setText(text, juce::dontSendNotification);
    // Also the source of the spoken name: SetSelected and RecorderPanel::OnChanged read it back to
    // build texts such as "Pre-Fader selected".
    setDescription(text);
}

void MultiButton::resized()
{
    title.setBounds(getLocalBounds());
}

void MultiButton::paintButton(juce::Graphics& g, bool, bool)
{
    const float h = float(getHeight());
    g.setGradientFill(juce::ColourGradient::vertical(upperColour, 0.0f, lowerColour, h));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
}

void MultiButton::SetSelected(bool selected)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old state is kept before it is overwritten, since the announcement below depends on the
    // change and not on the new value alone.
    const bool wasSelected = selectedNow;
    selectedNow = selected;
    if (selected)
    {
        title.setColour(juce::Label::textColourId, GetUIColour(65));
        upperColour = colour;
        lowerColour = consoleDarkenedBy(colour, 0.4);
        // Only a new selection is news to a screen reader.
        if (!wasSelected && isShowing())
            widgetAnnouncer().announce((getDescription() + " selected").toStdString(),
                                       AccessibilityAnnouncer::Priority::medium);
    }
    else
    {
        title.setColour(juce::Label::textColourId, GetUIColour(64));
        upperColour = consoleBrightenedBy(GetUIColour(120), 0.4);
        lowerColour = consoleBrightenedBy(GetUIColour(120), 0.2);
    }
    repaint();
}

// Puts its widgets into a panel it does not own while keeping ownership of them itself. The
// panel's Component part must therefore be constructed already, which holds for RecorderPanel
// because a base is built before members and destroyed after them.
MultitrackChoice::MultitrackChoice(juce::Component& panel, const juce::String& disabledText)
    : offButton(std::make_unique<MultiButton>("OFF", GetUIColour(1))),
      preFaderButton(std::make_unique<MultiButton>("Pre-Fader", juce::Colour(0xFF07A6FF))),
      postFaderButton(std::make_unique<MultiButton>("Post-Fader", GetUIColour(116))),
      bypassToggle(std::make_unique<DeviceConfigButton>()),
      warningIcon(routing_icons::warningTriangle())
{
    for (auto* b : { offButton.get(), preFaderButton.get(), postFaderButton.get() })
        panel.addAndMakeVisible(*b);
    bypassToggle->setDescription("Bypass Processing");
    bypassToggle->onColour = juce::Colour(0xFF07A6FF);
    panel.addChildComponent(*bypassToggle);
    SetUpCaptionLabel(panel, disabledLabel, disabledText, GetUIColour(70), 16.0f);
    SetUpCaptionLabel(panel, bypassCaption, "Bypass Processing", GetUIColour(64), 19.0f);
    bypassCaption.setAccessible(false); // the toggle carries the same name
    for (const auto& e : explanations)
        BuildExplanation(this->*e.text, e.first, e.bold, e.last, GetUIColour(e.colour), e.height);
}

// Defined here because the header only forward-declares DeviceConfigButton, and deleting it
// through unique_ptr needs the complete type.
MultitrackChoice::~MultitrackChoice() = default;

// Updates the child components only. The painted explanations depend on the same choice, so the
// caller has to repaint the panel as well. A value outside 0 to 2 deselects all three buttons and
// hides the captions and the switch.
void MultitrackChoice::Show(int choice)
{
    offButton->SetSelected(choice == 0);
    preFaderButton->SetSelected(choice == 1);
    postFaderButton->SetSelected(choice == 2);
    disabledLabel.setVisible(choice == 0);
    bypassToggle->setVisible(choice == 1);
    bypassCaption.setVisible(choice == 1);
}

void MultitrackChoice::SetBypass(bool on)
{
    bypassToggle->isOn = on;
    bypassToggle->repaint();
}

// Positions are in the panel's coordinates. For w = 700 and h = 519 the band is 95 high from y =
// 22, the buttons centre on x = 172, 350 and 528 at y = 69, and their width of 169 on a pitch of
// 178 leaves gaps of 9.
void MultitrackChoice::Layout(int w, int h)
{
    const int top = juce::jmin(h, 22);
    const int band = juce::jmax(0, juce::jmin(h - top, 95));
    const int rowY = top + band / 2;
    const int left = (w - 570) / 2;
    const int centres[] = { left + 107, left + 285, left + 463 };
    MultiButton* buttons[] = { offButton.get(), preFaderButton.get(), postFaderButton.get() };
    for (int i = 0; i < 3; ++i)
    {
        // The size must be set before the centre, because setCentrePosition derives the top left
        // corner from the current size.
        buttons[i]->setSize(169, 50);
        buttons[i]->setCentrePosition(centres[i], rowY);
    }
    disabledLabel.setSize(w, 26);
    disabledLabel.setCentrePosition(w / 2, top + band + 65);
    bypassToggle->setSize(62, 62);
    bypassToggle->setCentrePosition(w / 2, top + band + 60);
    bypassCaption.setSize(w, 26);
    // Chained to the switch's bottom edge, and the explanation in turn to the caption's, so this
    // order matters. With the switch centred at y = 177 its bottom is 208, the caption ends at 239
    // and the explanation starts at 280.
    bypassCaption.setCentrePosition(w / 2, bypassToggle->getBottom() + 18);
    explanationArea = { 0, bypassCaption.getBottom() + 41, w, 26 };
    includedArea = { 0, top + band + 52, w, 26 };
    // The warnings hang from the bottom edge, unlike the texts above, which are measured from the
    // top. The icon ends 23 pixels above the warning line: at h = 519 it spans 341 to 391 and the
    // text starts at 414.
    warningArea = { 0, h - 105, w, 26 };
    warningIconArea = { w / 2 - 29, h - 50 - 128, 58, 50 };
}

// Draws nothing for choice 0, where the disabled label carries the message. The bypass flag counts
// only for choice 1; with choice 2 it is ignored.
void MultitrackChoice::Paint(juce::Graphics& g, int choice, bool bypass) const
{
    if (choice == 1)
    {
        if (bypass)
        {
            allExcludedText.draw(g, explanationArea.toFloat());
            hostedMicWarningText.draw(g, warningArea.toFloat());
        }
        else
            faderExcludedText.draw(g, explanationArea.toFloat());
    }
    else if (choice == 2)
    {
        includedText.draw(g, includedArea.toFloat());
        levelWarningText.draw(g, warningArea.toFloat());
        if (warningIcon != nullptr)
            warningIcon->drawWithin(g, warningIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
}

// Returns an empty string for choice 0 and for unknown values. It has to stay in step with the
// cases in Paint, so that the description matches what is drawn.
juce::String MultitrackChoice::Description(int choice, bool bypass) const
{
    if (choice == 1)
        return bypass ? allExcludedText.getText() : faderExcludedText.getText();
    if (choice == 2)
        return includedText.getText() + " " + levelWarningText.getText();
    return {};
}

RecorderPanel::RecorderPanel(MxSyncTypes::Output& o) : output(o), choice(*this, "Multitrack recording is disabled")
{
    setOpaque(false);
    using ModeListener = SyncPropertyBase<OutputMultiModeType>::Listener;
    using BoolListener = SyncPropertyBase<bool>::Listener;
    // The panel has two listener bases, one per value type. The cast names the one being
    // registered, and the destructor must pass the same one to take it off again.
    output.recordingMultitrackMode.RemoveListener(static_cast<ModeListener*>(this));
    output.recordingMultitrackMode.AddListener(static_cast<ModeListener*>(this));
    output.recordingProcessingBypass.RemoveListener(static_cast<BoolListener*>(this));
    output.recordingProcessingBypass.AddListener(static_cast<BoolListener*>(this));
    // Writes the property and leaves the buttons alone; the selection moves when OnChanged reports
    // the new mode. The numbers 0 to 2 are the same choices MultitrackChoice::Show takes.
    choice.offButton->onClick = [this] { output.recordingMultitrackMode.Set(OutputMultiModeType(0)); };
    choice.preFaderButton->onClick = [this] { output.recordingMultitrackMode.Set(OutputMultiModeType(1)); };
    choice.postFaderButton->onClick = [this] { output.recordingMultitrackMode.Set(OutputMultiModeType(2)); };
    choice.bypassToggle->onClick = [this] {
        output.recordingProcessingBypass.Set(!output.recordingProcessingBypass.Get());
    };
    // Both handlers are run by hand so that the panel starts out with the stored mode and bypass
    // state.
    OnChanged(static_cast<SyncPropertyBase<OutputMultiModeType>&>(output.recordingMultitrackMode));
    OnChanged(static_cast<SyncPropertyBase<bool>&>(output.recordingProcessingBypass));
}

RecorderPanel::~RecorderPanel()
{
    // output is only referenced and can live longer than the panel, so it must not keep pointers
    // to it.
    output.recordingMultitrackMode.RemoveListener(static_cast<SyncPropertyBase<OutputMultiModeType>::Listener*>(this));
    output.recordingProcessingBypass.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
}

void RecorderPanel::OnChanged(SyncPropertyBase<OutputMultiModeType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Compares addresses, so a different property object is ignored even if its type is the same.
    if (&p != &output.recordingMultitrackMode)
        return;
    const int mode = int(output.recordingMultitrackMode.Get());
    choice.Show(mode);
    const MultiButton* buttons[] = { choice.offButton.get(), choice.preFaderButton.get(),
                                     choice.postFaderButton.get() };
    // The range test also guards the array index below: a mode outside 0 to 2 has no button to
    // name. Post-fader adds its explanation and level warning to the spoken text.
    if (mode >= 0 && mode <= 2 && isShowing())
    {
        auto text = buttons[mode]->getDescription() + " selected. ";
        if (mode == 2)
            text += choice.includedText.getText() + " " + choice.levelWarningText.getText();
        widgetAnnouncer().announce(text.toStdString(), AccessibilityAnnouncer::Priority::medium);
    }
    UpdateDescription();
    resized();
    // Needed because the explanations are painted by the panel, and updating the child widgets
    // does not redraw them.
    repaint();
}

// Leaves the layout alone, since bypass changes which text is drawn but not where.
void RecorderPanel::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &output.recordingProcessingBypass)
        return;
    choice.SetBypass(output.recordingProcessingBypass.Get());
    UpdateDescription();
    repaint();
}

// The text depends on mode and bypass together, so both OnChanged overloads call this, and it
// reads both values afresh.
void RecorderPanel::UpdateDescription()
{
    setDescription(
        choice.Description(int(output.recordingMultitrackMode.Get()), output.recordingProcessingBypass.Get()));
}

void RecorderPanel::paint(juce::Graphics& g)
{
    // Takes the values from the properties at each paint, so the panel keeps no copy that could
    // fall behind.
    choice.Paint(g, int(output.recordingMultitrackMode.Get()), output.recordingProcessingBypass.Get());
}

void RecorderPanel::resized()
{
    choice.Layout(getWidth(), getHeight());
}
