// The multitrack page's "Recording" panel: what the console's multitrack
// recording captures (OUTPUT recordingMultitrackMode: off, pre-fader,
// post-fader) and, before the faders, whether the channel processing is
// bypassed (recordingProcessingBypass). Also the pieces the USB output panel
// shares with it: the three-way MultiButton, the choice row with its bypass
// switch and explanations, and the caption and explanation routines.
// The panel follows the tree; a click only writes. Message thread only.
#pragma once

#include "records/ConsoleTypes.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceConfigButton;

// The console pages' colour arithmetic with its own factor a: darkening
// multiplies red, green and blue by 1 / (1 + a), brightening takes c to
// 255 - (255 - c) / (1 + a); truncated, alpha kept.
juce::Colour consoleDarkenedBy(juce::Colour c, double a);
juce::Colour consoleBrightenedBy(juce::Colour c, double a);

// label: regular font at point height `height`, centred, not editable, in
// `colour`, showing `text`; added to panel hidden.
void SetUpCaptionLabel(juce::Component& panel, juce::Label& label, const juce::String& text, juce::Colour colour,
                       float height);

// target = first, a blank, bold in the bold font, a blank, last; centred.
void BuildExplanation(juce::AttributedString& target, const juce::String& first, const juce::String& bold,
                      const juce::String& last, juce::Colour colour, float height);

// One choice of a row of three: a rounded gradient face with a title. Not a
// toggle: a click runs onClick, and the owner selects it from the tree.
class MultiButton final : public juce::Button
{
public:
    MultiButton(const juce::String& text, juce::Colour colour);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    // Recolours, repaints, and announces a selection while showing.
    void SetSelected(bool selected);

    juce::Label title;
    juce::Colour colour; // the face while selected
    juce::Colour upperColour, lowerColour;

private:
    bool selectedNow = false;
};

// The row OFF / Pre-Fader / Post-Fader with the processing-bypass switch and
// the explanation texts, as the recording and USB output panels show it.
// choice: 0 off, 1 pre-fader, 2 post-fader; any other value selects nothing
// and explains nothing.
class MultitrackChoice
{
public:
    MultitrackChoice(juce::Component& panel, const juce::String& disabledText);
    ~MultitrackChoice();

    void Show(int choice);
    void SetBypass(bool on);
    void Layout(int w, int h);
    void Paint(juce::Graphics& g, int choice, bool bypass) const;
    // The main explanation paint shows, as plain text.
    juce::String Description(int choice, bool bypass) const;

    std::unique_ptr<MultiButton> offButton, preFaderButton, postFaderButton;
    std::unique_ptr<DeviceConfigButton> bypassToggle;
    juce::Rectangle<int> explanationArea, includedArea, warningArea;
    juce::Label disabledLabel, bypassCaption;
    juce::AttributedString allExcludedText, faderExcludedText, includedText, levelWarningText, hostedMicWarningText;
    std::unique_ptr<juce::Drawable> warningIcon;
    juce::Rectangle<int> warningIconArea;
};

class RecorderPanel final : public juce::Component,
                            private SyncPropertyBase<OutputMultiModeType>::Listener,
                            private SyncPropertyBase<bool>::Listener
{
public:
    explicit RecorderPanel(MxSyncTypes::Output& output);
    ~RecorderPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void UpdateDescription();

    MxSyncTypes::Output& output;
    MultitrackChoice choice;

private:
    void OnChanged(SyncPropertyBase<OutputMultiModeType>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
};
