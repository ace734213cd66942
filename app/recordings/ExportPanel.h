// Beside the list: the selection's name (edited in place) and colour, the
// export options as one platform choice, Export (the selected recording,
// the checked ones or the waveform's range, to a folder the user picks) and
// Delete (a console's show recordings with their folders). Message thread
// only.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AudioExporter;
class ColorsSliderLookAndFeel;
class FilePlayer;
class OrvaneContents;
class RecordingNameFilter;
struct ExportJob;

class ExportPanel final : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener,
                          public juce::Label::Listener,
                          public juce::Slider::Listener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff212121;
    static constexpr juce::uint32 boxColour = 0xff424242;
    static constexpr juce::uint32 arrowColour = 0xff747474;
    static constexpr juce::uint32 deleteColour = 0xff851111;
    static constexpr juce::uint32 wholeColour = 0xff008937; // whole recordings, a preset or custom
    static constexpr juce::uint32 otherColour = 0xff3d8ae4; // a range, or "32-bit Float"
    // Platform item ids: the fixed float setting, free choice, then the
    // presets of exportPresets.
    static constexpr int floatPlatform = 1, customPlatform = 2, firstPresetPlatform = 3;
    static constexpr int wavFormat = 1, mp3Format = 2;

    // deleteRequested: emitted when the user asks to delete the selected
    // recordings; deleteConfirmed: the owner's answer, on which they go.
    ExportPanel(AudioExporter& exporter, FilePlayer& player, OrvaneContents& contents,
                sigslot::signal_st<>& deleteRequested, sigslot::signal_st<>& deleteConfirmed);
    ~ExportPanel() override;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;
    void sliderValueChanged(juce::Slider* slider) override;

    void UpdateExportButton();
    void OnRootPathChanged(const juce::String& path);
    void OnSelectedIndexChanged(int index);
    void OnSelectionColourChanged(int colour);
    void OnSelectedNameChanged(const juce::String& name);
    // Stops the player and removes the folders of the selected or checked
    // show recordings that may go (RecordingDeletion.h), then scans again.
    void DeleteSelectedRecordings();

    // The export after the user chose folder (an empty File: cancelled):
    // stops the player, sets the exporter's settings and starts the jobs.
    void ExportTo(const juce::File& folder);
    // The jobs of an export into the existing folder target at the player's
    // rate r. As the export itself: multichannel recordings' folders are
    // created and the recordings marked exported.
    std::vector<ExportJob> MakeJobs(const juce::File& target, double r);

    // A display name as a single path component inside a folder: the
    // framework's legal form, at most 200 bytes; empty when nothing usable
    // remains ("", "." and "..").
    static juce::String OutputName(const juce::String& name);

    juce::Label& GetNameLabel() { return nameLabel; }
    juce::DrawableButton& GetEditNameButton() { return editNameButton; }
    juce::Label& GetColourLabel() { return colourLabel; }
    juce::Slider& GetColourSlider() { return colourSlider; }
    juce::ComboBox& GetPlatformBox() { return platformBox; }
    juce::Label& GetFormatLabel() { return formatLabel; }
    juce::ComboBox& GetFormatBox() { return formatBox; }
    juce::Label& GetSampleRateLabel() { return sampleRateLabel; }
    juce::ComboBox& GetSampleRateBox() { return sampleRateBox; }
    juce::Label& GetBitLabel() { return bitLabel; }
    juce::ComboBox& GetBitRateBox() { return bitRateBox; }
    juce::ComboBox& GetBitDepthBox() { return bitDepthBox; }
    juce::Label& GetLoudnessLabel() { return loudnessLabel; }
    juce::ComboBox& GetLoudnessBox() { return loudnessBox; }
    juce::TextButton& GetExportButton() { return exportButton; }
    juce::TextButton& GetDeleteButton() { return deleteButton; }
    const juce::File& GetLastExportFolder() const { return lastExportFolder; }

private:
    // Slider value and look for colour, none when nothing is selected.
    void ShowColour(int colour);
    // The recordings an export or a deletion works on.
    std::vector<int> SelectedRecordings() const;
    std::vector<juce::ComboBox*> Boxes();

    AudioExporter& exporter;
    FilePlayer& player;
    OrvaneContents& contents;
    sigslot::signal_st<>& deleteRequested;
    juce::Label nameLabel;
    juce::DrawableButton editNameButton { "Edit name", juce::DrawableButton::ImageFitted };
    juce::Label colourLabel;
    juce::Slider colourSlider;
    juce::ComboBox platformBox;
    juce::Label formatLabel;
    juce::ComboBox formatBox;
    juce::Label sampleRateLabel;
    juce::ComboBox sampleRateBox;
    juce::Label bitLabel;
    juce::ComboBox bitRateBox, bitDepthBox;
    juce::Label loudnessLabel;
    juce::ComboBox loudnessBox;
    juce::TextButton exportButton, deleteButton;
    std::unique_ptr<RecordingNameFilter> nameFilter;
    std::unique_ptr<ColorsSliderLookAndFeel> colourSliderLookAndFeel;
    juce::File lastExportFolder;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExportPanel)
};
