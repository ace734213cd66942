// The export panel over a library of temporary folders, the real exporter
// and the fake folder chooser: the option logic of the platform choice, the
// Export button's text and colour, the jobs of a range, of checked and of
// multichannel recordings read back by ffprobe, mediainfo and Python's json,
// names that must not become paths, and the deletion of show recordings
// with the folders that must stay.
#include "tests/app/recordings/RecordingsTestSupport.h"

#include "app/Translations.h"
#include "app/recordings/ExportPanel.h"
#include "app/recordings/ExportPreset.h"
#include "app/recordings/RecordingDeletion.h"
#include "audio/export/AudioExporter.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/support/TestProcess.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/ShownDeviceText.h"

#include <string>
#include <vector>

namespace {

using namespace recordings_tests;
using testing_support::near;

// Fixture for the panel tests: the base gives the player, the recordings list and the exporter's
// collaborators, and this class adds a real exporter, a panel over them and the two deletion
// signals. A typical test scans a folder into contents, opens a recording with select, changes
// options with choosePlatform, then either reads the jobs from MakeJobs or runs them through
// exportInto. The end states of the exporter gather in ended. The panel holds references to the
// exporter and the signals, so they are declared before it and outlive it.
class ExportTest : public RecordingsTest
{
protected:
    ExportTest()
    {
        // The translations and the fake chooser are in place before the panel is built, because
        // the tests compare English texts and no click may open a real dialog.
        panel.reset(); // the list panel of the base is not needed here
        installTranslations("en");
        setFolderChooser(&chooser);
        // Each end state is appended, so a test can wait for the list to fill and can also count
        // how many exports have ended.
        exporter.exportFinished.connect([this](AudioExporter::State s) { ended.push_back(s); });
        exportPanel = std::make_unique<ExportPanel>(exporter, *player, *contents, deleteRequested, deleteConfirmed);
        // The size for which the layout test lists its expected bounds.
        exportPanel->setSize(439, 394);
        testing_support::pumpFor(50); // the queued first choices
    }
    // The panel goes first, while everything it refers to is still alive. Only then is the global
    // chooser pointer cleared, which has to happen before the chooser member itself is destroyed.
    ~ExportTest() override
    {
        exportPanel.reset();
        setFolderChooser(nullptr);
    }

    // Selects recording index of the list and opens it in the player.
    void select(int index)
    {
        // Needs a real index, since the recording is looked up for its files. The negative values
        // stand for states without one opened recording, and tests set those on selectedIndex
        // directly: -1 for nothing selected, -2 while recordings are checked.
        contents->selectedIndex.set(index);
        player->files.set(contents->GetRecording(index).files);
    }
    // The synchronous notification lets the panel update its other boxes before the call returns,
    // so expectations can follow at once without pumping messages.
    void choosePlatform(int id) { exportPanel->GetPlatformBox().setSelectedId(id, juce::sendNotificationSync); }

    // Export through the button and the fake chooser answering folder; the
    // exporter's end state, or idle when it did not end.
    AudioExporter::State exportInto(const juce::File& folder)
    {
        // Emptied first, or the end state of an earlier export would satisfy the wait at once. The
        // click is delivered through the message loop, and so nothing has happened yet when
        // triggerClick returns; the pump below delivers it and then waits for the export.
        ended.clear();
        chooser.nextAnswer = folder;
        exportPanel->GetExportButton().triggerClick();
        // An export that does not end in time is reported as idle, so a caller that expects
        // finished or failed gets a failing comparison rather than a hang.
        if (!testing_support::pumpUntil([&] { return !ended.empty(); }, 60000))
            return AudioExporter::idle;
        return ended.back();
    }

    // A "Mixara" show folder: a show and recordings names[i], each a folder
    // with its stereo mix (8000 frames at 8 kHz) and Meta.xml.
    juce::File showFolder(const std::vector<std::string>& names, bool multichannel = false)
    {
        // The folder's name matters: the panel shows its Delete button and the deletion code
        // accepts a folder only under a root with this name.
        const auto root = folder("Mixara");
        const auto show = root.getChildFile("shows").getChildFile("Morning");
        show.createDirectory();
        // The same id stands in the showUUID of each Meta.xml below, which is what links the
        // recordings to the show.
        show.getChildFile("uuid").replaceWithText("uuid-1");
        show.getChildFile("icon").replaceWithText("3");
        for (const auto& name : names)
        {
            // The name serves both as folder name and as XML text and is not escaped, so callers
            // pass plain names without slashes, ampersands or angle brackets. A test that needs a
            // hostile display name overwrites Meta.xml afterwards.
            const auto f = root.getChildFile(name);
            f.createDirectory();
            // 8000 frames at 8000 Hz make one second of audio, small enough to write for each
            // recording.
            EXPECT_TRUE(testing_support::writeSilentWav(f.getChildFile("Stereo Mix.wav"), 8000, 8000.0));
            f.getChildFile("Meta.xml")
                .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cereal><value0><name>" + name
                                 + "</name><multichannel>" + (multichannel ? "true" : "false")
                                 + "</multichannel><colour>2</colour><showUUID>uuid-1</showUUID></value0></cereal>");
        }
        return root;
    }

    AudioExporter exporter { thread, formats, clock };
    // The two signals run in opposite directions: the panel emits deleteRequested when its button
    // is clicked, and it listens to deleteConfirmed, which the tests emit in place of a
    // confirmation dialog.
    sigslot::signal_st<> deleteRequested, deleteConfirmed;
    // Answers with nextAnswer and records how it was asked, in questions, lastTitle and lastStart.
    FakeFolderChooser chooser;
    std::vector<AudioExporter::State> ended;
    std::unique_ptr<ExportPanel> exportPanel;
};

// The state right after construction, then the change that a selected recording brings. The bit
// rate box is left out of the loop over disabled boxes because it is hidden here, yet it must
// already hold 256: the first WAV export passes that value on in its settings.
TEST_F(ExportTest, AfterTheQueuedChoicesTheFloatSettingIsShownDisabled)
{
    auto& p = *exportPanel;
    EXPECT_EQ(p.GetPlatformBox().getText(), "32-bit Float");
    EXPECT_EQ(p.GetFormatBox().getText(), "WAV");
    EXPECT_EQ(p.GetSampleRateBox().getText(), "48 kHz");
    EXPECT_EQ(p.GetBitDepthBox().getText(), "32 bit float");
    EXPECT_EQ(p.GetLoudnessBox().getText(), "OFF");
    EXPECT_EQ(p.GetBitLabel().getText(), "Bit Depth");
    for (auto* box : { &p.GetFormatBox(), &p.GetSampleRateBox(), &p.GetBitDepthBox(), &p.GetLoudnessBox() })
        EXPECT_FALSE(box->isEnabled()) << box->getDescription();
    EXPECT_FALSE(p.GetBitRateBox().isVisible());
    EXPECT_TRUE(p.GetBitDepthBox().isVisible());
    EXPECT_EQ(p.GetBitRateBox().getSelectedId(), 256) << "kept while hidden";

    // Nothing selected: no export, the slider disabled, faint and at 0.
    EXPECT_FALSE(p.GetExportButton().isEnabled());
    EXPECT_FALSE(p.GetColourSlider().isEnabled());
    EXPECT_NEAR(p.GetColourSlider().getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(p.GetColourSlider().getValue(), 0.0);

    // A whole recording selected.
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 2, 3 })), 2);
    // Selecting the recording enables the button and the slider. The float platform gives the
    // button its own text and otherColour even though the whole recording would be exported.
    select(0);
    EXPECT_TRUE(p.GetExportButton().isEnabled());
    EXPECT_EQ(p.GetExportButton().getButtonText(), "Export 32-bit Float");
    EXPECT_EQ(p.GetExportButton().findColour(juce::TextButton::buttonColourId).getARGB(), ExportPanel::otherColour);
    EXPECT_TRUE(p.GetColourSlider().isEnabled());
    EXPECT_FLOAT_EQ(p.GetColourSlider().getAlpha(), 1.0f);
}

// Compares the preset table with a second copy written out here, then the platform box with both.
// A preset added, removed or moved must be changed here too, and also in the platform ids used by
// the other tests, because ids follow the position in the table.
TEST_F(ExportTest, ThePresetTableIsThePlatformsOfTheList)
{
    struct Row
    {
        const char* name;
        const char* extension;
        double rate;
        // A 0 means that the preset sets no such value: WAV rows have no bit rate and MP3 rows no
        // bit depth. Loudness is negative, as in the panel's texts.
        int bitRate, bitDepth, loudness;
    };
    const Row rows[] = {
        { "Spotify", ".wav", 48000, 0, 24, -14 },     { "iTunes", ".mp3", 44100, 256, 0, -16 },
        { "Himalaya", ".mp3", 48000, 256, 0, -14 },   { "SoundCloud", ".wav", 48000, 0, 24, -14 },
        { "Buzzsprout", ".mp3", 44100, 192, 0, -16 }, { "Blubrry", ".mp3", 44100, 192, 0, -16 },
        { "Libsyn", ".mp3", 44100, 192, 0, -16 },
    };
    // Asserted, not merely expected, because the loop indexes exportPresets by the length of rows.
    ASSERT_EQ(exportPresets.size(), std::size(rows));
    auto& box = exportPanel->GetPlatformBox();
    // Two entries that are no presets, the float setting and CUSTOM, come before the seven
    // presets.
    ASSERT_EQ(box.getNumItems(), 9);
    EXPECT_EQ(box.getItemText(1), "CUSTOM");
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        // The binding takes the members by position, so it depends on the order in which the
        // preset type declares them.
        const auto& [name, extension, rate, bitRate, bitDepth, loudness] = exportPresets[i];
        EXPECT_EQ(name, rows[i].name);
        EXPECT_EQ(extension, rows[i].extension) << name;
        EXPECT_EQ(rate, rows[i].rate) << name;
        EXPECT_EQ(bitRate, rows[i].bitRate) << name;
        EXPECT_EQ(bitDepth, rows[i].bitDepth) << name;
        EXPECT_EQ(loudness, rows[i].loudness) << name;
        // Positions count from 0 and ids from 1, behind two extra entries: the first preset, i =
        // 0, is at position 2 with id 3, and the last, i = 6, at position 8 with id 9.
        EXPECT_EQ(box.getItemId(int(i) + 2), int(i) + 3);
        EXPECT_EQ(box.getItemText(int(i) + 2), rows[i].name);
    }
}

// Walks through the platforms in the order of the list, checks what the boxes show, then runs a
// real export and compares the settings the exporter received. The order of the rows is part of
// the test, because values a preset does not set are carried over from the row before.
TEST_F(ExportTest, EachPlatformFixesItsOptionsAndTheExportTakesThem)
{
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 1 })), 1);
    select(0);
    const auto out = folder("out");
    struct Case
    {
        int platform;
        const char* format;
        int rate;
        const char* bitText; // of the visible bit box
        const char* loudnessText;
        // Starts with extension, sample rate, bit rate, bit depth and loudness, so the
        // carried-over values can be seen: platform 4 is MP3 and still has the depth 24 set by
        // platform 3, while platform 6 is WAV and still has the bit rate 256. From platform 7 on
        // the bit rate is 192. Moving a row changes what its neighbours should expect.
        AudioExporter::ExportSettings settings;
    };
    // Going down the list: a preset without a bit depth keeps the one
    // before it, one without a bit rate keeps that.
    const Case cases[] = {
        { 1, "WAV", 48000, "32 bit float", "OFF", { ".wav", 48000.0, 256, 32, 0, 1, 0 } },
        { 3, "WAV", 48000, "24 bit PCM", "-14 LuFs", { ".wav", 48000.0, 256, 24, -14, 1, 0 } },
        { 4, "MP3", 44100, "256 kbps", "-16 LuFs", { ".mp3", 44100.0, 256, 24, -16, 1, 0 } },
        { 5, "MP3", 48000, "256 kbps", "-14 LuFs", { ".mp3", 48000.0, 256, 24, -14, 1, 0 } },
        { 6, "WAV", 48000, "24 bit PCM", "-14 LuFs", { ".wav", 48000.0, 256, 24, -14, 1, 0 } },
        { 7, "MP3", 44100, "192 kbps", "-16 LuFs", { ".mp3", 44100.0, 192, 24, -16, 1, 0 } },
        { 8, "MP3", 44100, "192 kbps", "-16 LuFs", { ".mp3", 44100.0, 192, 24, -16, 1, 0 } },
        { 9, "MP3", 44100, "192 kbps", "-16 LuFs", { ".mp3", 44100.0, 192, 24, -16, 1, 0 } },
    };
    auto& p = *exportPanel;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.platform);
        choosePlatform(c.platform);
        // Decides which of the two bit boxes is visible. They share one place in the layout, so
        // exactly one may be shown, and the label has to change with them.
        const bool mp3 = juce::String(c.format) == "MP3";
        EXPECT_EQ(p.GetFormatBox().getText(), c.format);
        EXPECT_EQ(p.GetSampleRateBox().getSelectedId(), c.rate);
        EXPECT_EQ((mp3 ? p.GetBitRateBox() : p.GetBitDepthBox()).getText(), c.bitText);
        EXPECT_EQ(p.GetLoudnessBox().getText(), c.loudnessText);
        EXPECT_EQ(p.GetBitRateBox().isVisible(), mp3);
        EXPECT_EQ(p.GetBitDepthBox().isVisible(), !mp3);
        EXPECT_EQ(p.GetBitLabel().getText(), mp3 ? "Bit Rate" : "Bit Depth");
        // The hidden bit box is checked as well: a preset locks it too, not just the one on show.
        for (auto* box :
             { &p.GetFormatBox(), &p.GetSampleRateBox(), &p.GetBitRateBox(), &p.GetBitDepthBox(), &p.GetLoudnessBox() })
            EXPECT_FALSE(box->isEnabled()) << box->getDescription();
        EXPECT_EQ(p.GetExportButton().getButtonText(), c.platform == 1 ? "Export 32-bit Float" : "Export");
        EXPECT_EQ(p.GetExportButton().findColour(juce::TextButton::buttonColourId).getARGB(),
                  c.platform == 1 ? ExportPanel::otherColour : ExportPanel::wholeColour);

        // The settings are read only after the export has ended, so they are those of this row.
        // Asserting stops the test here, before settings left by an earlier row could be compared.
        ASSERT_EQ(exportInto(out), AudioExporter::finished);
        EXPECT_TRUE(exporter.settings.get() == c.settings);
    }

    // "CUSTOM" after "Buzzsprout" keeps its values and frees them; WAV then
    // shows the bit depth kept from before.
    choosePlatform(7);
    // Choosing CUSTOM changes no value, it only unlocks the boxes. The bit depth 24 survived the
    // MP3 presets unseen and comes back when the format is switched to WAV.
    choosePlatform(ExportPanel::customPlatform);
    EXPECT_EQ(p.GetFormatBox().getText(), "MP3");
    EXPECT_EQ(p.GetSampleRateBox().getText(), "44.1 kHz");
    EXPECT_EQ(p.GetBitRateBox().getText(), "192 kbps");
    EXPECT_EQ(p.GetLoudnessBox().getText(), "-16 LuFs");
    for (auto* box : { &p.GetFormatBox(), &p.GetSampleRateBox(), &p.GetBitRateBox(), &p.GetLoudnessBox() })
        EXPECT_TRUE(box->isEnabled()) << box->getDescription();
    p.GetFormatBox().setSelectedId(ExportPanel::wavFormat, juce::sendNotificationSync);
    EXPECT_FALSE(p.GetBitRateBox().isVisible());
    EXPECT_TRUE(p.GetBitDepthBox().isVisible() && p.GetBitDepthBox().isEnabled());
    EXPECT_EQ(p.GetBitDepthBox().getText(), "24 bit PCM");
    // The ids of the loudness box run down from -10: id 6 is -16 and id 15 is -25, so the loudness
    // is minus the id minus 10.
    EXPECT_EQ(p.GetLoudnessBox().getSelectedId(), 6);
    p.GetLoudnessBox().setSelectedId(15, juce::sendNotificationSync);
    ASSERT_EQ(exportInto(out), AudioExporter::finished);
    EXPECT_EQ(exporter.settings.get().loudness, -25);
    EXPECT_EQ(exporter.settings.get().extension, ".wav");
}

// The button's text and colour for combinations of range, platform and checked recordings. A real
// range comes first and says "Export Selection" even on the float platform; without one, float has
// its own text; anything else is a plain "Export". Checked recordings make the panel ignore a
// range that is still set.
TEST_F(ExportTest, TheExportButtonFollowsTheRangeThePlatformAndTheSelection)
{
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 2, 3 })), 2);
    auto& button = exportPanel->GetExportButton();
    struct Case
    {
        const char* what;
        int platform, index;
        unsigned long long start, end; // at 48 kHz; an end of 0: the recording's length
        std::vector<int> checked;
        const char* text;
        juce::uint32 colour;
    };
    // Equal ends, such as 7 and 7, are no range, and 0 to the full length counts as the whole
    // recording. Both therefore get the plain text, although the selection values are not cleared.
    const Case cases[] = {
        { "a range", 2, 0, 1000, 5000, {}, "Export Selection", ExportPanel::otherColour },
        { "a range, float", 1, 0, 1000, 5000, {}, "Export Selection", ExportPanel::otherColour },
        { "no range", 2, 0, 7, 7, {}, "Export", ExportPanel::wholeColour },
        { "all of it", 2, 0, 0, 0, {}, "Export", ExportPanel::wholeColour },
        { "all of it, float", 1, 0, 0, 0, {}, "Export 32-bit Float", ExportPanel::otherColour },
        { "checked, a range left", 3, -2, 1000, 5000, { 0, 1 }, "Export", ExportPanel::wholeColour },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        choosePlatform(c.platform);
        // Assigned before the index, so that the checked list is already right when the panel
        // reacts to the new index.
        contents->checkedIndices = c.checked;
        if (c.index >= 0)
            select(c.index);
        else
            contents->selectedIndex.set(c.index);
        // Set after the recording is open, since the end may have to be taken from the player's
        // total length, which belongs to the opened files.
        contents->selectionStart.set(c.start);
        contents->selectionEnd.set(c.end == 0 ? player->GetTotalLength() : c.end);
        // With a length of 0 the rows for the whole recording would become the empty range 0 to 0
        // and pass for the wrong reason. In the checked row nothing new is opened, so the length
        // is that of the recording opened before.
        ASSERT_GT(player->GetTotalLength(), 0u);
        EXPECT_EQ(button.getButtonText(), c.text);
        EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId).getARGB(), c.colour);
        // Both colour ids are checked, so the button keeps its meaning in JUCE's toggled-on colour
        // as well.
        EXPECT_EQ(button.findColour(juce::TextButton::buttonOnColourId).getARGB(), c.colour);
        EXPECT_TRUE(button.isEnabled());
    }
    // No checked and no selected recording: there is nothing to export or delete, so both buttons
    // are disabled, although the range of the last row is still set.
    contents->checkedIndices.clear();
    contents->selectedIndex.set(-1);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(exportPanel->GetDeleteButton().isEnabled());
}

// The button's visibility follows the last part of an absolute path, compared with case. An
// extension after the name is accepted, a longer name such as "Mixara2" is not, and the bare word
// without a leading path is refused. The test creates none of these folders, so the path's text
// alone decides.
TEST_F(ExportTest, DeleteIsOfferedOnlyOverAMixaraFolder)
{
    const std::pair<const char*, bool> cases[] = {
        { "/media/SD/Mixara", true },
        { "/media/SD/Mixara.vol", true },
        { "/media/SD/mixara", false },
        { "/media/SD/Mixara2", false },
        { "/media/SD/Other", false },
        { "Mixara", false },
        { "", false },
    };
    for (const auto& [path, shown] : cases)
    {
        contents->rootPath.set(path);
        EXPECT_EQ(exportPanel->GetDeleteButton().isVisible(), shown) << path;
    }
    int asked = 0;
    // A scoped connection, declared after the counter it captures, so it is cut before the counter
    // goes out of scope.
    sigslot::scoped_connection counting = deleteRequested.connect([&] { ++asked; });
    // The handler is called directly: it runs at once, without the message loop, and also works
    // with the button hidden, as the last row leaves it. Clicking only asks; the deletion waits
    // for deleteConfirmed.
    exportPanel->buttonClicked(&exportPanel->GetDeleteButton());
    EXPECT_EQ(asked, 1);
}

// A name can be edited when exactly one recording is meant, be it selected or the only one
// checked. Then the path of a name in both directions: from the stored name to the label in a form
// fit for display, and from the label's editor back to the stored name, filtered.
TEST_F(ExportTest, TwoCheckedRecordingsMakeTheNameReadOnlyAndOneKeepsItEditable)
{
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 2, 3 })), 2);
    auto& label = exportPanel->GetNameLabel();
    auto& pencil = exportPanel->GetEditNameButton();
    struct Case
    {
        std::vector<int> checked;
        int index;
        bool renamable;
    };
    const Case cases[] = { { {}, 0, true }, { { 0, 1 }, -2, false }, { { 1 }, -2, true }, { {}, -1, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        contents->checkedIndices = c.checked;
        // Two rows in succession have the index -2 and differ only in the checked list, so
        // setAlways is used to have the panel react although the index stays the same.
        contents->selectedIndex.setAlways(c.index);
        EXPECT_EQ(pencil.isVisible(), c.renamable);
        EXPECT_EQ(label.isEditableOnSingleClick(), c.renamable);
        EXPECT_FALSE(label.isEditableOnDoubleClick());
        EXPECT_EQ(label.getText(), contents->selectedName.get());
        EXPECT_EQ(label.getDescription(), "Recording name: " + contents->selectedName.get());
    }
    EXPECT_EQ(label.getText(), "");

    // A name with a line break and a direction mark shows as one plain
    // line; opening and closing the editor renames nothing.
    contents->checkedIndices.clear();
    contents->selectedIndex.set(0);
    // U+202E is the right-to-left override, which would turn round the order of the text shown
    // after it.
    const juce::String odd = juce::String("Line\nbreak") + juce::String::charToString(juce::juce_wchar(0x202e));
    contents->selectedName.set(odd);
    EXPECT_EQ(label.getText(), shownDeviceText(odd));
    EXPECT_FALSE(label.getText().containsChar('\n'));
    EXPECT_EQ(pencil.getDescription(), "Edit recording name: " + shownDeviceText(odd));
    ASSERT_NE(testing_support::showOnDesktop(*exportPanel, { 60, 60 }), nullptr) << "the panel on the desktop";
    label.showEditor();
    // False keeps the editor's text instead of discarding it, so this is a commit and not a
    // cancel. The editor held the cleaned text, and writing that back would silently change the
    // stored name; the stored name must still be the odd one.
    label.hideEditor(false);
    EXPECT_EQ(contents->selectedName.get(), odd);

    // An edit through the label renames the recording, filtered.
    contents->checkedIndices.clear();
    contents->selectedIndex.set(1);
    pencil.triggerClick();
    // The pencil's click arrives through the message loop, so the editor does not exist until
    // messages have been pumped.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return label.getCurrentTextEditor() != nullptr; }));
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The slash, the colon and the dot are dropped, which turns "Inter/view:1.x" into
    // "Interview1x". Both the selected name and the name looked up for the recording must show the
    // result.
    editor->insertTextAtCaret("Inter/view:1.x");
    label.hideEditor(false);
    EXPECT_EQ(contents->selectedName.get(), "Interview1x");
    EXPECT_EQ(contents->GetRecordingName(contents->GetRecording(1)), "Interview1x");
    // The panel leaves the desktop before the fixture destroys it.
    exportPanel->removeFromDesktop();
}

// A Broadcast Wave recording of 15 s at 48 kHz with a time reference and
// a cue, as a transmitter writes it.
class RangeExportTest : public ExportTest
{
protected:
    // Writes two files, of which the first alone carries a time reference; that is how the test
    // tells them apart. The reference counts samples since midnight: 1728000000 / 48000 = 36000 s,
    // so the recording starts at 10:00. The cue lies at 24000, half a second in.
    juce::File bextCard()
    {
        const auto card = folder("card");
        juce::StringPairArray bext;
        bext.set("bwav time reference", "1728000000");
        bext.set("NumCuePoints", "1");
        bext.set("Cue0Identifier", "1");
        bext.set("Cue0Offset", "24000");
        EXPECT_TRUE(testing_support::writeSilentWav(card.getChildFile("REC00001.WAV"), 720000, 48000.0, 2, 24, bext));
        times.set(card.getChildFile("REC00001.WAV").getFullPathName().toStdString(), testing_support::may6);
        wav(card, "REC00002.WAV", 48000, testing_support::may6 + 60000);
        return card;
    }
};

// Follows one range from the selection in samples, through jobs in milliseconds, to the written
// file, whose length and time reference are read back by other programs. It ends with the mark in
// the names file.
TEST_F(RangeExportTest, ARangeExportsItsFramesWithTheTimeReferenceMovedAndMarksTheKeyOnce)
{
    ASSERT_EQ(scan(*contents, bextCard()), 2);
    int bext = -1;
    // The position in the list is not assumed; the recording is found by its time reference, which
    // is -1 where a file has none.
    for (int i = 0; i < 2; ++i)
        if (contents->GetRecording(i).timeReference != -1)
            bext = i;
    ASSERT_GE(bext, 0);
    select(bext);
    // Chosen to fall on whole milliseconds at 48 samples each: 480000 / 48 = 10000 and 599952 / 48
    // = 12499.
    contents->selectionStart.set(480000);
    contents->selectionEnd.set(599952);
    EXPECT_EQ(exportPanel->GetExportButton().getButtonText(), "Export Selection");

    const auto out = folder("out");
    const auto jobs = exportPanel->MakeJobs(out, 48000.0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].start, std::optional<std::uint64_t>(10000));
    // The end is the last millisecond included, not the one after it. The range 10000 to 12499 is
    // therefore 2500 ms long, which gives the 120000 frames expected of the file at 48 kHz.
    EXPECT_EQ(jobs[0].end, std::optional<std::uint64_t>(12499));
    EXPECT_TRUE(jobs[0].isPrimary && jobs[0].writeTimeReference);
    EXPECT_EQ(jobs[0].files, contents->GetRecording(bext).files);

    // At a rate of 0 every conversion gives 0: the whole file.
    const auto atZero = exportPanel->MakeJobs(out, 0.0);
    ASSERT_EQ(atZero.size(), 1u);
    EXPECT_EQ(atZero[0].start, std::optional<std::uint64_t>(0));
    EXPECT_EQ(atZero[0].end, std::optional<std::uint64_t>(0));

    // The float platform stands before this, so CUSTOM keeps WAV, 48 kHz and loudness off, and
    // only the depth changes to 24 bit. With the rate the same as the source's, frames of the
    // output can be compared directly with the selection.
    choosePlatform(ExportPanel::customPlatform);
    exportPanel->GetBitDepthBox().setSelectedId(24, juce::sendNotificationSync);
    ASSERT_EQ(exportInto(out), AudioExporter::finished);
    ASSERT_EQ(exporter.GetResults().size(), 1u);
    const auto output = exporter.GetResults()[0].output;
    EXPECT_EQ(juce::File(output).getParentDirectory(), out);
    // The duration is read in units of the stream's time base, which for WAV is one sample, so the
    // number is a frame count without rounding to seconds.
    const auto frames = testing_support::outputOf({ "/usr/bin/ffprobe", "-v", "error", "-show_entries",
                                                    "stream=duration_ts", "-of", "csv=p=0", output.toStdString() });
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(juce::String(*frames).trim(), "120000");
    const auto info = testing_support::outputOf({ "/usr/bin/mediainfo", "-f", output.toStdString() });
    ASSERT_TRUE(info.has_value());
    // Takes the first Delay entry of the full output, where the value is a plain number of
    // milliseconds. Times 48 it is a sample count again: the original reference plus the 480000
    // samples cut off in front.
    const auto delay = juce::String(*info)
                           .fromFirstOccurrenceOf("Delay", false, false)
                           .fromFirstOccurrenceOf(":", false, false)
                           .upToFirstOccurrenceOf("\n", false, false)
                           .trim();
    EXPECT_EQ(juce::roundToInt(delay.getDoubleValue() * 48.0), 1728000000 + 480000) << delay;

    // Marked exported once, however often it goes out, in the names file.
    const auto key = contents->GetRecording(bext).key;
    ASSERT_EQ(exportInto(out), AudioExporter::finished);
    EXPECT_EQ(std::count(contents->exported.begin(), contents->exported.end(), key), 1);
    // Two recordings were scanned and one of them is marked, so one is left as new.
    EXPECT_EQ(contents->newCount.get(), 1);
    // Reads the names file with an independent JSON parser. The script visits the values at any
    // depth and prints a line for each string equal to the key, so an output of exactly one line
    // proves both that the key was saved and that it was saved once.
    const auto read = testing_support::runCapturing(
        { "/usr/bin/python3", "-c",
          "import json, sys\n"
          "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
          "def walk(v):\n"
          "    if isinstance(v, dict): [walk(x) for x in v.values()]\n"
          "    elif isinstance(v, list): [walk(x) for x in v]\n"
          "    elif isinstance(v, str) and v == sys.argv[2]: print('found')\n"
          "walk(d)\n",
          namesFile.getFullPathName().toStdString(), key });
    ASSERT_EQ(read.status, std::optional<int>(0)) << read.output;
    EXPECT_EQ(read.output, "found\n") << read.output;
}

// With recordings checked, the jobs come from the checked list and in its order, here 2 before 0,
// and the range 800 to 1600 plays no part.
TEST_F(ExportTest, CheckedRecordingsGoWholeWhateverTheRange)
{
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 2, 3, 4 })), 3);
    contents->checkedIndices = { 2, 0 };
    contents->selectedIndex.set(-2);
    contents->selectionStart.set(800);
    contents->selectionEnd.set(1600);
    const auto jobs = exportPanel->MakeJobs(folder("out"), 48000.0);
    ASSERT_EQ(jobs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& record = contents->GetRecording(contents->checkedIndices[i]);
        EXPECT_EQ(jobs[i].files, record.files);
        EXPECT_EQ(jobs[i].start, std::optional<std::uint64_t>(0));
        // Whole recordings are also given as milliseconds with the last one included: a duration
        // of 2 s would end at 1999.
        EXPECT_EQ(jobs[i].end, std::optional<std::uint64_t>(std::uint64_t(record.duration * 1000.0) - 1));
        // The destination is the display name inside the chosen folder, without an extension.
        EXPECT_EQ(jobs[i].destination,
                  folder("out").getChildFile(contents->GetRecordingName(record)).getFullPathName());
    }
    // No export has run here, so it is making the jobs that marks recordings as exported. Two of
    // three are marked and one stays new.
    EXPECT_EQ(contents->exported.size(), 2u);
    EXPECT_EQ(contents->newCount.get(), 1);
}

// A multichannel recording becomes a folder of its own with one job for each audio file in it.
// MakeJobs creates that folder itself, so it touches the disk before any export starts.
TEST_F(ExportTest, AMultichannelShowRecordingGetsAFolderWithAJobPerTrack)
{
    const auto root = showFolder({ "Take A" }, true);
    const auto take = root.getChildFile("Take A");
    // Mixed case in the extensions, to show that files are picked by extension without regard to
    // case. With the stereo mix from showFolder that makes four audio files; notes.txt must not
    // become a fifth job.
    for (const char* name : { "Track 1.WAV", "track 2.Mp3", "Track 3.wav" })
        ASSERT_TRUE(testing_support::writeSilentWav(take.getChildFile(name), 800, 8000.0));
    take.getChildFile("notes.txt").replaceWithText("not audio");
    ASSERT_EQ(scan(*contents, root), 1);
    ASSERT_TRUE(contents->GetRecording(0).multichannel);
    select(0);

    const auto out = folder("out");
    auto jobs = exportPanel->MakeJobs(out, 48000.0);
    const auto made = out.getChildFile("Take A");
    EXPECT_TRUE(made.isDirectory());
    ASSERT_EQ(jobs.size(), 4u);
    std::vector<std::string> names;
    int primaries = 0;
    for (const auto& job : jobs)
    {
        ASSERT_EQ(job.files.size(), 1);
        const juce::File source(job.files[0]);
        EXPECT_EQ(source.getParentDirectory(), take);
        // Tracks keep their file name including the extension, unlike the destination of an
        // ordinary recording.
        EXPECT_EQ(juce::File(job.destination), made.getChildFile(source.getFileName()));
        EXPECT_FALSE(job.writeTimeReference);
        // Only the job of the recording's first file is the primary one; the counter below
        // confirms that there is exactly one such job.
        EXPECT_EQ(job.isPrimary, job.files[0] == contents->GetRecording(0).files[0]);
        primaries += job.isPrimary;
        names.push_back(source.getFileName().toStdString());
    }
    EXPECT_EQ(primaries, 1);
    // Sorted because the order in which a directory is listed is not fixed. Capitals sort before
    // small letters, which puts "track 2.Mp3" last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Stereo Mix.wav", "Track 1.WAV", "Track 3.wav", "track 2.Mp3" }));

    // A link in place of the folder leads elsewhere: no jobs.
    const auto elsewhere = folder("elsewhere");
    // The real folder has to go first, then its name is taken by a link to another folder. Writing
    // through it would put the tracks outside the chosen folder, so MakeJobs returns nothing.
    made.deleteRecursively();
    ASSERT_TRUE(elsewhere.createSymbolicLink(made, true));
    EXPECT_TRUE(exportPanel->MakeJobs(out, 48000.0).empty());
}

// What the chooser's answer does to playback and to the remembered folder. Cancelling changes
// nothing; a folder passed to ExportTo stops the player and becomes the start of the next
// question, with Documents in place of a folder that no longer exists.
TEST_F(ExportTest, ACancelledChooserKeepsPlayingAndAMissingFolderGivesDocuments)
{
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 5 })), 1);
    select(0);
    player->Play();
    ASSERT_TRUE(player->playing.get());
    ended.clear();
    // An empty file is the answer of a cancelled chooser.
    chooser.nextAnswer = juce::File();
    exportPanel->GetExportButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return chooser.questions == 1; }));
    // Waits a little beyond the question, so that an export wrongly started by the answer would
    // have time to show.
    testing_support::pumpFor(50);
    EXPECT_EQ(chooser.lastTitle, "Please select the directory to export to");
    EXPECT_EQ(chooser.lastStart, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    EXPECT_TRUE(player->playing.get());
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(contents->exported.empty());

    // A chosen folder gone by the time of the answer: Documents, with
    // nothing selected so that nothing is written there; the empty job list
    // still goes to the exporter, which ends it.
    contents->selectedIndex.set(-1);
    const auto gone = folder("gone");
    gone.deleteRecursively();
    // Called directly, past the chooser, so the number of questions stays at 1 and the next click
    // makes it 2.
    exportPanel->ExportTo(gone);
    EXPECT_FALSE(player->playing.get());
    EXPECT_EQ(exportPanel->GetLastExportFolder(), juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !ended.empty(); }));
    EXPECT_EQ(ended.back(), AudioExporter::finished);
    EXPECT_TRUE(exporter.GetResults().empty());

    // The next question starts at the folder last used.
    const auto used = folder("used");
    exportPanel->ExportTo(used);
    // The second end since the list was cleared. Waiting for it keeps the next click from meeting
    // an export that is still running.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return ended.size() == 2; }));
    contents->selectedIndex.set(0);
    exportPanel->GetExportButton().triggerClick();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return chooser.questions == 2; }));
    EXPECT_EQ(chooser.lastStart, used);
}

// The list still holds a recording whose files are gone. The export has to end as failed, not hang
// or finish, and the output folder must stay empty, without a partial file.
TEST_F(ExportTest, ARecordingRemovedBeforeTheExportFailsItAndLeavesNothing)
{
    const auto card = deviceFolder("card", { 1 });
    ASSERT_EQ(scan(*contents, card), 1);
    // The index is set directly and not through select, so the player does not open the file that
    // is about to vanish.
    contents->selectedIndex.set(0);
    ASSERT_TRUE(card.deleteRecursively());
    const auto out = folder("out");
    EXPECT_EQ(exportInto(out), AudioExporter::failed);
    EXPECT_EQ(out.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// First the name filter alone, then the same filter reached through MakeJobs with names from the
// two places they are stored in, and last a real export whose files must all lie directly in the
// chosen folder.
TEST_F(ExportTest, DisplayNamesBecomeOneNameInsideTheChosenFolder)
{
    // Separators are removed, not replaced, and dots may stay when something else is left: "../x"
    // becomes "..x", a harmless single name. What is only dots or blanks becomes empty. The long
    // names show that length is not limited in characters alone: 128 letters of one byte are kept,
    // but of a two-byte letter only 100, which are 200 bytes.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Interview", "Interview" },
        { "../x", "..x" },
        { "a/b", "ab" },
        { "..\\..\\etc", "....etc" },
        { "", "" },
        { ".", "" },
        { "..", "" },
        { "/", "" },
        { "   ", "" },
        { juce::String::repeatedString("a", 300), juce::String::repeatedString("a", 128) },
        { juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), 300),
          juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), 100) },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ExportPanel::OutputName(name), expected) << name;

    // Through the export: a name read from the names file that climbs out,
    // and one that is no name at all.
    ASSERT_EQ(scan(*contents, deviceFolder("card", { 1, 1 })), 2);
    const auto out = folder("out");
    const std::pair<juce::String, juce::String> renames[] = { { "../../x", "....x" }, { "..", "" } };
    // The rename stores the name exactly as given, as the assertion below shows, so the filter has
    // to act when the destination is built. "../../x" gives "....x"; ".." filters to nothing, and
    // then the recording's own name is used instead.
    for (int i = 0; i < 2; ++i)
    {
        select(i);
        contents->selectedName.set(renames[i].first);
        ASSERT_EQ(contents->GetRecordingName(contents->GetRecording(i)), renames[i].first);
        const auto jobs = exportPanel->MakeJobs(out, 48000.0);
        ASSERT_EQ(jobs.size(), 1u);
        const juce::File destination(jobs[0].destination);
        EXPECT_EQ(destination.getParentDirectory(), out);
        EXPECT_EQ(destination.getFileName(),
                  renames[i].second.isEmpty() ? contents->GetRecording(i).name : renames[i].second);
    }
    // And one from a show recording's Meta.xml.
    const auto root = showFolder({ "Take A" });
    // Replaces the file written by showFolder, whose folder name could not contain slashes.
    // Without them "../../../etc/x" becomes "......etcx", six dots and the letters.
    root.getChildFile("Take A")
        .getChildFile("Meta.xml")
        .replaceWithText(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cereal><value0><name>../../../etc/x</name>"
            "<multichannel>false</multichannel><colour>2</colour><showUUID>uuid-1</showUUID></value0></cereal>");
    ASSERT_EQ(scan(*contents, root), 1);
    ASSERT_EQ(contents->GetRecordingName(contents->GetRecording(0)), "../../../etc/x");
    select(0);
    const auto jobs = exportPanel->MakeJobs(out, 48000.0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(juce::File(jobs[0].destination), out.getChildFile("......etcx"));

    ASSERT_EQ(exportInto(out), AudioExporter::finished);
    // The search goes down into subfolders, so a file written below an unexpected directory would
    // be found and fail the comparison of its parent.
    for (const auto& f : out.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        EXPECT_EQ(f.getParentDirectory(), out) << f.getFullPathName();
    EXPECT_FALSE(folder("x.wav").existsAsFile());
}

// Checks the decision alone: deletableFolder gives a folder or nothing, and no folder is removed
// here. Each refused row breaks a different condition, while the setup makes the wrong folders
// look as right as possible by putting a Stereo Mix.wav into most of them.
TEST_F(ExportTest, OnlyRealRecordingFoldersDirectlyInTheShowFolderMayBeDeleted)
{
    const auto root = showFolder({ "Take A", "Take B" });
    const auto outside = folder("outside");
    ASSERT_TRUE(testing_support::writeSilentWav(outside.getChildFile("Stereo Mix.wav"), 80, 8000.0));
    // The link sits directly in the show folder but leads out of it, and deleting through it would
    // reach foreign files.
    ASSERT_TRUE(outside.createSymbolicLink(root.getChildFile("Linked"), true));
    const auto bare = root.getChildFile("Bare");
    bare.createDirectory();
    bare.getChildFile("other.wav").replaceWithText("x");
    root.getChildFile("shows").getChildFile("Stereo Mix.wav").replaceWithText("x");
    root.getChildFile("Stereo Mix.wav").replaceWithText("x");
    // A folder that looks like a recording but lies one level too deep; only direct children of
    // the root qualify.
    const auto nested = root.getChildFile("Take A").getChildFile("inner");
    nested.createDirectory();
    nested.getChildFile("Stereo Mix.wav").replaceWithText("x");
    // Here the root itself is reached through a link of the right name. That is allowed, in
    // contrast to a link in place of a recording folder.
    const auto viaLink = folder("links").getChildFile("Mixara");
    ASSERT_TRUE(root.createSymbolicLink(viaLink, true));

    const auto r = root.getFullPathName();
    const auto in = [&](const char* path) { return root.getChildFile(path).getFullPathName(); };
    struct Case
    {
        juce::String root, file;
        bool allowed;
    };
    // Paths are judged by where they lead: "Take A/../Take B" ends inside the root and passes,
    // "../outside" does not. A relative file path, an empty root and a root with another name are
    // refused even where the folder holds a stereo mix.
    const Case cases[] = {
        { r, in("Take A/Stereo Mix.wav"), true },
        { r, in("Take B/Meta.xml"), true },
        { viaLink.getFullPathName(), viaLink.getChildFile("Take A/Stereo Mix.wav").getFullPathName(), true },
        { r, in("Linked/Stereo Mix.wav"), false },
        { r, in("shows/Stereo Mix.wav"), false },
        { r, in("Stereo Mix.wav"), false },
        { r, in("Bare/other.wav"), false },
        { r, in("Take A/inner/Stereo Mix.wav"), false },
        { r, in("Missing/Stereo Mix.wav"), false },
        { r, in("Take A/../Take B/Stereo Mix.wav"), true },
        { r, in("../outside/Stereo Mix.wav"), false },
        { r, "Take A/Stereo Mix.wav", false },
        { outside.getFullPathName(), outside.getChildFile("Stereo Mix.wav").getFullPathName(), false },
        { "", in("Take A/Stereo Mix.wav"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(recording_deletion::deletableFolder(c.root, c.file).has_value(), c.allowed) << c.file;
}

// The whole deletion from the confirmed signal on: playback stops, the checked folders go, the
// rest stays and the list is scanned anew. One checked folder is swapped for a link after the
// scan, so the check must look at the disk at the time of deletion, and a refusal must not keep
// the other folder from being deleted.
TEST_F(ExportTest, DeleteConfirmedRemovesTheCheckedFoldersAndRescans)
{
    const auto root = showFolder({ "Take A", "Take B", "Take C", "Take D" });
    ASSERT_EQ(scan(*contents, root), 4);
    std::vector<int> picked;
    // Indices are looked up by name, as the order of the scan is not assumed.
    for (int i = 0; i < 4; ++i)
        if (contents->GetRecording(i).name == "Take B" || contents->GetRecording(i).name == "Take D")
            picked.push_back(i);
    ASSERT_EQ(picked.size(), 2u);
    contents->checkedIndices = picked;
    contents->selectedIndex.set(-2);
    // Opens one of the recordings, so the player has something to play, then returns to the index
    // used while recordings are checked.
    select(picked[0]);
    contents->selectedIndex.set(-2);
    player->Play();

    // Take B's folder becomes a link to a folder outside that looks like one.
    const auto outside = folder("outside");
    ASSERT_TRUE(testing_support::writeSilentWav(outside.getChildFile("Stereo Mix.wav"), 80, 8000.0));
    const auto takeB = root.getChildFile("Take B");
    ASSERT_TRUE(takeB.deleteRecursively());
    ASSERT_TRUE(outside.createSymbolicLink(takeB, true));

    // Emptied right before the signal, so whatever is recorded from here on comes from the
    // deletion.
    changes.clear();
    // The signal calls the panel directly, so the folders are already gone when it returns and the
    // disk can be checked without waiting.
    deleteConfirmed();
    EXPECT_FALSE(player->playing.get());
    EXPECT_FALSE(root.getChildFile("Take D").exists());
    EXPECT_TRUE(takeB.isSymbolicLink()) << "refused";
    EXPECT_TRUE(outside.getChildFile("Stereo Mix.wav").existsAsFile());
    for (const char* kept : { "Take A/Stereo Mix.wav", "Take C/Meta.xml", "shows/Morning/uuid" })
        EXPECT_TRUE(root.getChildFile(kept).existsAsFile()) << kept;
    // Take A and Take C remain for certain; the bound leaves open whether the link in Take B's
    // place is listed too.
    EXPECT_GE(waitForList(), 2) << "scanned again";
    EXPECT_TRUE(contents->checkedIndices.empty());
}

// Emits the confirmation although the Delete button would be hidden for such a folder: the
// deletion has to check the root itself and not rely on the button.
TEST_F(ExportTest, DeletionOutsideAShowFolderRemovesNothing)
{
    const auto card = deviceFolder("card", { 1, 1 });
    ASSERT_EQ(scan(*contents, card), 2);
    select(0);
    deleteConfirmed();
    EXPECT_EQ(card.getNumberOfChildFiles(juce::File::findFiles), 2);
    EXPECT_TRUE(card.isDirectory());
}

// Layout, colours, accessible descriptions and rendered pixels of the panel. The root is a show
// folder, so that the Delete button is visible and can be found in the picture.
TEST_F(ExportTest, ChildrenTakeTheirPlacesAndColours)
{
    // Setting the path starts the scan by itself; the list must have arrived before a recording
    // can be selected.
    contents->rootPath.set(showFolder({ "Take A" }).getFullPathName());
    ASSERT_GE(waitForList(), 1);
    select(0);
    auto& p = *exportPanel;
    // The bit rate and bit depth boxes have the same bounds on purpose, since only one of them is
    // shown at a time.
    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        { &p.GetNameLabel(), { 53, 9, 333, 25 } },        { &p.GetEditNameButton(), { 386, 10, 23, 23 } },
        { &p.GetColourLabel(), { 0, 34, 121, 40 } },      { &p.GetColourSlider(), { 129, 34, 293, 40 } },
        { &p.GetPlatformBox(), { 137, 74, 277, 27 } },    { &p.GetFormatLabel(), { 0, 113, 121, 27 } },
        { &p.GetFormatBox(), { 137, 113, 277, 27 } },     { &p.GetSampleRateLabel(), { 0, 152, 121, 27 } },
        { &p.GetSampleRateBox(), { 137, 152, 277, 27 } }, { &p.GetBitLabel(), { 0, 191, 121, 27 } },
        { &p.GetBitRateBox(), { 137, 191, 277, 27 } },    { &p.GetBitDepthBox(), { 137, 191, 277, 27 } },
        { &p.GetLoudnessLabel(), { 0, 230, 121, 27 } },   { &p.GetLoudnessBox(), { 137, 230, 277, 27 } },
        { &p.GetDeleteButton(), { 106, 313, 129, 31 } },  { &p.GetExportButton(), { 249, 313, 160, 31 } },
    };
    for (const auto& [child, bounds] : places)
        EXPECT_EQ(child->getBounds(), bounds) << child->getDescription() << child->getName();

    // One pixel taller: the band grows to 32 rather than sit half a pixel off.
    p.setSize(439, 395);
    EXPECT_EQ(p.GetDeleteButton().getBounds(), juce::Rectangle<int>(106, 313, 129, 32));
    EXPECT_EQ(p.GetExportButton().getBounds(), juce::Rectangle<int>(249, 313, 160, 32));

    // Too small a panel: nothing beyond its edges.
    p.setSize(120, 100);
    // Only the children are taken from the table here, as its bounds hold for the full size. A
    // child without room may shrink to nothing, but must not stick out.
    for (const auto& [child, bounds] : places)
        EXPECT_TRUE(p.getLocalBounds().contains(child->getBounds()) || child->getBounds().isEmpty())
            << child->getBounds().toString();
    // Back to the normal size, on which the pixel positions below depend.
    p.setSize(439, 394);

    EXPECT_EQ(p.GetNameLabel().getText(), "Take A");
    for (auto* box : { &p.GetPlatformBox(), &p.GetFormatBox(), &p.GetLoudnessBox() })
    {
        EXPECT_EQ(box->findColour(juce::ComboBox::backgroundColourId).getARGB(), ExportPanel::boxColour);
        EXPECT_EQ(box->findColour(juce::ComboBox::arrowColourId).getARGB(), ExportPanel::arrowColour);
        EXPECT_EQ(box->getComponentID(), "MixaraStyle");
    }
    EXPECT_EQ(p.GetExportButton().getComponentID(), "diagnosticsStyle");
    const std::pair<juce::Component*, const char*> descriptions[] = {
        { &p.GetColourSlider(), "Color selector." },
        { &p.GetPlatformBox(), "Select Platform" },
        { &p.GetFormatBox(), "Select file format" },
        { &p.GetSampleRateBox(), "Select sample rate" },
        { &p.GetBitRateBox(), "Set bit rate" },
        { &p.GetBitDepthBox(), "Set bit depth" },
        { &p.GetLoudnessBox(), "Select loudness" },
        { &p.GetNameLabel(), "Recording name: Take A" },
        { &p.GetEditNameButton(), "Edit recording name: Take A" },
    };
    for (const auto& [child, description] : descriptions)
        EXPECT_EQ(child->getDescription(), description);

    ASSERT_NE(testing_support::showOnDesktop(p, { 60, 60 }), nullptr) << "the panel on the desktop";
    testing_support::pumpFor(100);
    // Both sample points lie on bare background: (20, 300) is below the loudness row and left of
    // the buttons, (5, 5) above and left of the name.
    const auto image = p.createComponentSnapshot(p.getLocalBounds(), false);
    testing_support::keepScreenshot(image, "export-panel.png");
    EXPECT_TRUE(near(image.getPixelAt(20, 300), ExportPanel::backgroundColour));
    EXPECT_TRUE(near(image.getPixelAt(5, 5), ExportPanel::backgroundColour));
    // Regions inside the button and the box are counted rather than compared pixel by pixel,
    // because text covers part of them: more than 300 of 400 pixels in the Delete button, and more
    // than half of the 1200 in the platform box.
    EXPECT_GT(testing_support::countNear(image, { 110, 317, 20, 20 }, ExportPanel::deleteColour, 8), 300);
    EXPECT_GT(testing_support::countNear(image, { 150, 78, 60, 20 }, ExportPanel::boxColour, 8), 600);

    // A preset on MP3: the bit rate in the bit depth's place.
    p.GetPlatformBox().setSelectedId(4, juce::sendNotificationSync);
    testing_support::pumpFor(50);
    testing_support::keepScreenshot(p.createComponentSnapshot(p.getLocalBounds(), false), "export-panel-mp3.png");
    p.removeFromDesktop();
}

} // namespace
