#include "app/recordings/ExportPanel.h"

#include "app/recordings/ExportPreset.h"
#include "app/recordings/RecordingDeletion.h"
#include "audio/export/AudioExporter.h"
#include "audio/playback/FilePlayer.h"
#include "common/ThreadChecks.h"
#include "library/OrvaneContents.h"
#include "library/RecordingNameFilter.h"
#include "ui/common/AppFont.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

std::unique_ptr<juce::Drawable> pencilIcon()
{
    return createDrawableFromSvg(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="20" viewBox="0 0 19 20">)svg"
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)svg"
        R"svg(<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#9a9a9a"/></linearGradient></defs>)svg"
        R"svg(<path d="M13.5 1.5L17.5 5.5L6 17L1 19L3 14Z" fill="url(#g)"/>)svg"
        R"svg(<path d="M12 3L16 7" stroke="#5a5a5a" stroke-width="1"/></svg>)svg");
}

void setLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(0, 1.0f).withHeight(16.0f));
    label.setColour(juce::Label::textColourId, GetUIColour(41));
    label.setJustificationType(juce::Justification::centredRight);
}

void setBox(juce::ComboBox& box, const juce::String& description, int firstChoice, bool outlined)
{
    box.setComponentID("MixaraStyle");
    box.setJustificationType(juce::Justification::centred);
    box.setDescription(description);
    if (!outlined)
        box.setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    box.setSelectedId(firstChoice, juce::sendNotificationAsync);
}

// Samples at rate r to milliseconds, truncated; 0 at a rate of 0.
std::uint64_t toMs(unsigned long long samples, double r)
{
    if (!(r > 0.0) || !std::isfinite(r))
        return 0;
    const long double ms = static_cast<long double>(samples) * 1000.0L / static_cast<long double>(r);
    return ms >= static_cast<long double>(std::numeric_limits<std::uint64_t>::max())
               ? std::numeric_limits<std::uint64_t>::max()
               : static_cast<std::uint64_t>(ms);
}

// A record's duration in seconds to its last millisecond.
std::uint64_t lastMs(double duration)
{
    const double ms = duration * 1000.0 - 1.0;
    if (!(ms > 0.0))
        return 0;
    return ms >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(ms);
}

// Whether child is a real folder (not a link) directly inside folder.
bool isRealChildFolder(const juce::File& child, const juce::File& folder)
{
    return child.isDirectory() && !child.isSymbolicLink() && child.getParentDirectory() == folder
           && child.getLinkedTarget() == child;
}

} // namespace

ExportPanel::ExportPanel(AudioExporter& e, FilePlayer& p, OrvaneContents& c, sigslot::signal_st<>& requested,
                         sigslot::signal_st<>& confirmed)
    : exporter(e),
      player(p),
      contents(c),
      deleteRequested(requested),
      nameFilter(std::make_unique<RecordingNameFilter>()),
      colourSliderLookAndFeel(std::make_unique<ColorsSliderLookAndFeel>()),
      lastExportFolder(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);

    nameLabel.setFont(getAppFont(0, 1.0f).withHeight(18.0f));
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.addListener(this);
    addAndMakeVisible(nameLabel);

    const auto icon = pencilIcon();
    editNameButton.setImages(icon.get());
    editNameButton.onClick = [this] { nameLabel.showEditor(); };
    addChildComponent(editNameButton);

    setLabel(colourLabel, "Color");
    colourSlider.setLookAndFeel(colourSliderLookAndFeel.get());
    colourSlider.setRange(0.0, 11.0, 1.0);
    colourSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    colourSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    colourSlider.setDescription("Color selector.");
    colourSlider.addListener(this);

    platformBox.addItem("32-bit Float", floatPlatform);
    platformBox.addItem("CUSTOM", customPlatform);
    for (std::size_t i = 0; i < exportPresets.size(); ++i)
        platformBox.addItem(exportPresets[i].name, firstPresetPlatform + int(i));
    setBox(platformBox, "Select Platform", floatPlatform, true);

    setLabel(formatLabel, "Format");
    formatBox.addItem("WAV", wavFormat);
    formatBox.addItem("MP3", mp3Format);
    setBox(formatBox, "Select file format", wavFormat, false);

    setLabel(sampleRateLabel, "Sample Rate");
    sampleRateBox.addItem("48 kHz", 48000);
    sampleRateBox.addItem("44.1 kHz", 44100);
    setBox(sampleRateBox, "Select sample rate", 48000, false);

    setLabel(bitLabel, "Bit Depth");
    for (const int rate : { 128, 192, 256, 320 })
        bitRateBox.addItem(juce::String(rate) + " kbps", rate);
    setBox(bitRateBox, "Set bit rate", 256, false);
    bitDepthBox.addItem("24 bit PCM", 24);
    bitDepthBox.addItem("32 bit float", 32);
    setBox(bitDepthBox, "Set bit depth", 24, false);

    setLabel(loudnessLabel, "Loudness");
    loudnessBox.addItem("OFF", 1);
    for (int n = 12; n <= 25; ++n)
        loudnessBox.addItem(juce::String::formatted("%d LuFs", -n), n - 10);
    setBox(loudnessBox, "Select loudness", 1, false);

    exportButton.setButtonText("Export");
    exportButton.setComponentID(StyleKeys::diagnosticsStyle);
    deleteButton.setButtonText("Delete");
    deleteButton.setColour(juce::TextButton::buttonColourId, juce::Colour(deleteColour));
    deleteButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(deleteColour));
    for (auto* b : { &exportButton, &deleteButton })
    {
        b->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffffffff));
        b->setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
        b->addListener(this);
    }
    for (auto* box : { &platformBox, &formatBox, &sampleRateBox })
        box->addListener(this);

    for (auto* child : std::initializer_list<juce::Component*> {
             &colourLabel, &colourSlider, &platformBox, &formatLabel, &formatBox, &sampleRateLabel, &sampleRateBox,
             &bitLabel, &bitRateBox, &bitDepthBox, &loudnessLabel, &loudnessBox, &exportButton })
        addAndMakeVisible(child);
    // Shown only over a console's show folder.
    addChildComponent(deleteButton);

    connections.emplace_back(
        contents.rootPath.changed.connect([this](const juce::String& path) { OnRootPathChanged(path); }));
    connections.emplace_back(
        contents.selectedIndex.changed.connect([this](int index) { OnSelectedIndexChanged(index); }));
    connections.emplace_back(
        contents.selectionColour.changed.connect([this](int colour) { OnSelectionColourChanged(colour); }));
    connections.emplace_back(
        contents.selectedName.changed.connect([this](const juce::String& name) { OnSelectedNameChanged(name); }));
    connections.emplace_back(
        contents.selectionStart.changed.connect([this](unsigned long long) { UpdateExportButton(); }));
    connections.emplace_back(
        contents.selectionEnd.changed.connect([this](unsigned long long) { UpdateExportButton(); }));
    connections.emplace_back(player.filePath.changed.connect([this](const juce::String&) { UpdateExportButton(); }));
    connections.emplace_back(confirmed.connect([this] { DeleteSelectedRecordings(); }));

    OnRootPathChanged(contents.rootPath.get());
    OnSelectedIndexChanged(contents.selectedIndex.get());
    UpdateExportButton();
    lookAndFeelChanged();
}

ExportPanel::~ExportPanel()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connections.clear();
    colourSlider.setLookAndFeel(nullptr);
}

std::vector<juce::ComboBox*> ExportPanel::Boxes()
{
    return { &platformBox, &formatBox, &sampleRateBox, &bitRateBox, &bitDepthBox, &loudnessBox };
}

void ExportPanel::lookAndFeelChanged()
{
    for (auto* box : Boxes())
    {
        box->setColour(juce::ComboBox::backgroundColourId, juce::Colour(boxColour));
        box->setColour(juce::ComboBox::arrowColourId, juce::Colour(arrowColour));
    }
}

void ExportPanel::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(32));
}

void ExportPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Every size clamped to the room left.
    const auto clampedBounds = [&](int x, int y, int width, int height) {
        const int right = std::clamp(x + width, x, std::max(x, w));
        const int bottom = std::clamp(y + height, y, std::max(y, h));
        return juce::Rectangle<int>(x, y, std::max(0, right - x), std::max(0, bottom - y));
    };

    editNameButton.setBounds(clampedBounds(w - 53, 10, 23, 23));
    nameLabel.setBounds(clampedBounds(53, 9, w - 106, 25));

    const int labelWidth = 121, controlX = 137, controlWidth = w - 162;
    colourLabel.setBounds(clampedBounds(0, 34, labelWidth, 40));
    colourSlider.setBounds(clampedBounds(controlX - 8, 34, controlWidth + 16, 40));
    platformBox.setBounds(clampedBounds(controlX, 74, controlWidth, 27));

    int y = 101;
    const std::pair<juce::Label*, std::vector<juce::ComboBox*>> rows[] = {
        { &formatLabel, { &formatBox } },
        { &sampleRateLabel, { &sampleRateBox } },
        { &bitLabel, { &bitRateBox, &bitDepthBox } },
        { &loudnessLabel, { &loudnessBox } },
    };
    for (const auto& [label, boxes] : rows)
    {
        y += 12;
        label->setBounds(clampedBounds(0, y, labelWidth, 27));
        for (auto* box : boxes)
            box->setBounds(clampedBounds(controlX, y, controlWidth, 27));
        y += 27;
    }

    y += 6;
    // A band of 31, or 32 where the rest would not halve, centred in the
    // room left.
    const int room = std::max(0, h - y);
    const int band = room > 31 && (room - 31) % 2 != 0 ? 32 : 31;
    const int top = y + std::max(0, (room - band) / 2);
    deleteButton.setBounds(clampedBounds(106, top, 129, band));
    exportButton.setBounds(clampedBounds(249, top, 160, band));
}

void ExportPanel::comboBoxChanged(juce::ComboBox*)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int p = platformBox.getSelectedId();
    const auto choose = [](juce::ComboBox& box, int id) { box.setSelectedId(id, juce::dontSendNotification); };
    if (p == floatPlatform)
    {
        choose(formatBox, wavFormat);
        choose(sampleRateBox, 48000);
        choose(bitDepthBox, 32);
        choose(loudnessBox, 1);
    }
    else if (p >= firstPresetPlatform && p < firstPresetPlatform + int(exportPresets.size()))
    {
        const auto& preset = exportPresets[std::size_t(p - firstPresetPlatform)];
        choose(formatBox, preset.extension == ".wav" ? wavFormat : mp3Format);
        choose(sampleRateBox, juce::roundToInt(preset.sampleRate));
        if (preset.bitRate != 0)
            choose(bitRateBox, preset.bitRate);
        if (preset.bitDepth != 0)
            choose(bitDepthBox, preset.bitDepth);
        choose(loudnessBox, -preset.loudness - 10);
    }

    const bool custom = p == customPlatform;
    const int f = formatBox.getSelectedId();
    formatBox.setEnabled(custom);
    sampleRateBox.setEnabled(custom);
    loudnessBox.setEnabled(custom);
    bitRateBox.setVisible(f == mp3Format);
    bitRateBox.setEnabled(custom && f == mp3Format);
    bitDepthBox.setVisible(f == wavFormat);
    bitDepthBox.setEnabled(custom && f == wavFormat);
    bitLabel.setText(f == wavFormat ? "Bit Depth" : "Bit Rate", juce::dontSendNotification);
    UpdateExportButton();
}

void ExportPanel::UpdateExportButton()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int p = platformBox.getSelectedId();
    const auto start = contents.selectionStart.get(), end = contents.selectionEnd.get();
    const int index = contents.selectedIndex.get();
    const bool whole = start == end || index == -2 || !contents.checkedIndices.empty()
                       || (start == 0 && end == player.GetTotalLength());

    const auto colour = GetUIColour(p != floatPlatform && whole ? 44 : 43);
    exportButton.setColour(juce::TextButton::buttonColourId, colour);
    exportButton.setColour(juce::TextButton::buttonOnColourId, colour);
    exportButton.setEnabled(index != -1);

    const juce::String text = !whole ? "Export Selection" : p == floatPlatform ? "Export 32-bit Float" : "Export";
    if (exportButton.getButtonText() != text)
        exportButton.setButtonText(text);
}

void ExportPanel::OnRootPathChanged(const juce::String& path)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The test that puts the library into show mode: one folder a recording.
    const bool show = juce::File::isAbsolutePath(path) && juce::File(path).getFileNameWithoutExtension() == "Mixara";
    deleteButton.setVisible(show);
}

void ExportPanel::ShowColour(int colour)
{
    const bool none = contents.selectedIndex.get() == -1;
    colourSlider.setEnabled(!none);
    colourSlider.setAlpha(none ? 0.5f : 1.0f);
    colourSlider.setValue(none ? 0.0 : double(colour), juce::dontSendNotification);
}

void ExportPanel::OnSelectedIndexChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    deleteButton.setEnabled(index != -1);
    ShowColour(contents.selectionColour.get());
    OnSelectedNameChanged(contents.selectedName.get());
    UpdateExportButton();
}

void ExportPanel::OnSelectionColourChanged(int colour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ShowColour(colour);
}

void ExportPanel::OnSelectedNameChanged(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Names come unfiltered from Meta.xml and the names file: one plain line.
    const auto shown = shownDeviceText(name);
    nameLabel.setText(shown, juce::dontSendNotification);
    nameLabel.setDescription("Recording name: " + shown);
    const int index = contents.selectedIndex.get();
    const bool renamable = index != -1 && (index != -2 || contents.checkedIndices.size() < 2);
    editNameButton.setVisible(renamable);
    editNameButton.setDescription("Edit recording name: " + shown);
    nameLabel.setEditable(renamable, false, true);
}

void ExportPanel::editorShown(juce::Label*, juce::TextEditor& editor)
{
    editor.setInputFilter(nameFilter.get(), false);
    editor.setJustification(juce::Justification::centred);
}

void ExportPanel::editorHidden(juce::Label*, juce::TextEditor& editor)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The label takes the editor's text only after telling its listeners.
    // An untouched editor holds the name as shown, which renames nothing.
    const auto text = editor.getText();
    if (text != shownDeviceText(contents.selectedName.get()))
        contents.selectedName.set(text);
}

void ExportPanel::sliderValueChanged(juce::Slider* slider)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    contents.selectionColour.set(juce::roundToInt(slider->getValue()));
}

void ExportPanel::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button == &deleteButton)
    {
        deleteRequested();
        return;
    }
    if (button != &exportButton)
        return;
    const auto start = lastExportFolder.getFullPathName().isNotEmpty() && lastExportFolder.isDirectory()
                           ? lastExportFolder
                           : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The answer comes on a later message; the panel may be gone by then.
    folderChooser().chooseFolder(TRANS("EXPORT_DIRECTORY_CHOOSER"), start,
                                 [safe = juce::Component::SafePointer<ExportPanel>(this)](const juce::File& folder) {
                                     if (safe != nullptr)
                                         safe->ExportTo(folder);
                                 });
}

std::vector<int> ExportPanel::SelectedRecordings() const
{
    const int index = contents.selectedIndex.get();
    if (index == -2)
        return contents.checkedIndices;
    return { index };
}

juce::String ExportPanel::OutputName(const juce::String& name)
{
    auto legal = juce::File::createLegalFileName(name);
    // Room for the extension and the exporter's numbered and temporary names
    // within a file system's 255 bytes.
    while (legal.getNumBytesAsUTF8() > 200)
        legal = legal.dropLastCharacters(1);
    if (legal.trim().isEmpty() || legal == "." || legal == "..")
        return {};
    return legal;
}

std::vector<ExportJob> ExportPanel::MakeJobs(const juce::File& target, double r)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::vector<ExportJob> jobs;
    bool marked = false;
    const bool checked = contents.selectedIndex.get() == -2;
    for (const int index : SelectedRecordings())
    {
        const auto record = contents.GetRecording(index);
        // No record (an index off the list): nothing to export or mark.
        if (record.files.isEmpty())
            continue;
        // A name that makes no file falls back on the record's own, then a
        // plain one.
        auto name = OutputName(contents.GetRecordingName(record));
        if (name.isEmpty())
            name = OutputName(record.name);
        if (name.isEmpty())
            name = "Recording";
        const auto destination = target.getChildFile(name);
        if (destination.getParentDirectory() != target)
            continue;

        const std::uint64_t start = checked ? 0 : toMs(contents.selectionStart.get(), r);
        const std::uint64_t end = checked ? lastMs(record.duration) : toMs(contents.selectionEnd.get(), r);

        if (record.multichannel)
        {
            destination.createDirectory();
            // Never into a folder that leads elsewhere.
            if (!isRealChildFolder(destination, target))
                continue;
            const juce::File source(record.files[0]);
            // ".wav" and ".mp3" in any letter case, in listing order.
            juce::Array<juce::File> tracks;
            for (const auto& f : source.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*"))
                if (f.getFileExtension().equalsIgnoreCase(".wav") || f.getFileExtension().equalsIgnoreCase(".mp3"))
                    tracks.add(f);
            for (const auto& track : tracks)
                jobs.push_back({ juce::StringArray(track.getFullPathName()),
                                 destination.getChildFile(track.getFileName()).getFullPathName(),
                                 track.getFullPathName() == record.files[0], start, end, false });
        }
        else
            jobs.push_back(
                { record.files, destination.getFullPathName(), true, start, end, record.timeReference != -1 });

        // Exported from the moment its export starts.
        if (std::find(contents.exported.begin(), contents.exported.end(), record.key) == contents.exported.end())
        {
            contents.exported.push_back(record.key);
            marked = true;
        }
    }
    // One write for every recording marked.
    if (marked)
    {
        contents.WriteNamesFile();
        contents.UpdateNewCount();
    }
    return jobs;
}

void ExportPanel::ExportTo(const juce::File& chosen)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (chosen == juce::File())
        return;
    player.Stop();
    const double r = player.positionRate.get();
    const auto target = chosen.getFullPathName().isNotEmpty() && chosen.isDirectory()
                            ? chosen
                            : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    lastExportFolder = target;

    AudioExporter::ExportSettings settings;
    settings.extension = formatBox.getSelectedId() == wavFormat ? ".wav" : ".mp3";
    settings.sampleRate = double(sampleRateBox.getSelectedId());
    settings.bitRate = bitRateBox.getSelectedId();
    settings.bitDepth = bitDepthBox.getSelectedId();
    const int loudness = loudnessBox.getSelectedId();
    settings.loudness = loudness <= 1 ? 0 : -10 - loudness;
    settings.autoGainMode = 1;
    settings.fixedGain = 0;
    exporter.settings.set(settings);

    auto jobs = MakeJobs(target, r);
    exporter.StartExport(jobs);
}

void ExportPanel::DeleteSelectedRecordings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    player.Stop();
    const auto root = contents.rootPath.get();
    std::set<juce::String> done;
    for (const int index : SelectedRecordings())
    {
        const auto record = contents.GetRecording(index);
        for (const auto& file : record.files)
            if (const auto folder = recording_deletion::deletableFolder(root, file))
                if (done.insert(folder->getFullPathName()).second)
                    recording_deletion::removeFolder(*folder);
    }
    contents.StartScan();
    repaint();
}
