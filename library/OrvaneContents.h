// The library of recordings of the device shown in the right-hand panel: the
// recordings of one folder, the root folder, scanned on the library's own
// thread "Orvane Contents" (which also sorts the list and reads the names
// file) and handed to the message thread as one list, and the state that
// every recordings view shares (selection, its colour and name, the
// waveform range, the sort order, the count of recordings not yet
// exported).
//
// The root folder is either a device recording folder (REC files with PEA
// companions, DeviceRecordingScan.cpp) or, when its name without extension
// is "Mixara", a console's show folder (one folder per recording with its
// "Meta.xml", ShowRecordingScan.cpp). The user's names, colours and exported
// marks of device recordings live in the recording names file
// (RecordingNamesFile.h); show recordings keep names and colours in their
// "Meta.xml".
//
// The class spans OrvaneContents.cpp (properties, scan thread, sorting,
// selection, names file), DeviceRecordingScan.cpp and ShowRecordingScan.cpp.
//
// Message thread only, but for run() and the scans on the library's thread.
#pragma once

#include "audio/formats/RecordingMetadata.h"
#include "common/Property.h"
#include "library/RecordingNamesFile.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace juce {
class AudioFormatManager;
class AudioFormatReader;
} // namespace juce

namespace storage {
class FileTimes;
}

class RefusedTextNotices;

class OrvaneContents : private juce::Thread
{
public:
    enum class SortType
    {
        Latest = 0,
        Oldest = 1,
        Longest = 2,
        Shortest = 3
    };

    // One row under a recording in the list.
    struct ChapterInfo
    {
        // 0: a time part of at most 30 minutes; 1: a part that begins at a
        // marker; 2: a part that begins at the recording's start cue.
        int kind = 0;
        std::uint64_t start = 0; // first sample frame
        std::uint64_t end = 0;   // frame after the last one

        bool operator==(const ChapterInfo&) const = default;
    };

    // One recording, copied by value into the views.
    struct RecordingInfo
    {
        juce::String name;             // default display name
        juce::StringArray files;       // full paths, in playing order
        double duration = 0.0;         // seconds, over every file
        std::int64_t creationTime = 0; // the first file's birth, ms since 1970 UTC
        bool uncompressed = false;
        double sampleRate = 0.0;
        std::vector<ChapterInfo> chapters; // device recordings only
        bool isShowRecording = false;
        bool isFloat32 = false;
        std::int64_t timeReference = -1; // Broadcast Wave time reference, ms after midnight; -1: none
        juce::String showName;           // folder of its show; empty: none
        int showIcon = 0;
        bool multichannel = false;
        int colour = 0;                // as the record carries it (show recordings: "Meta.xml")
        std::int64_t firstGranule = 0; // of the companion's first and last Ogg page; 0: none
        std::int64_t lastGranule = 0;
        std::uint64_t totalSamples = 0; // frames over every file; 0 for show recordings
        std::string key;                // identity in the recording names file
        RecordingCueInfo cueInfo;       // positions at cueInfo.sampleRate
    };

    // What a test replaces; every member may stay empty.
    struct Options
    {
        // Birth times of files; nullptr: the system's (statx).
        const storage::FileTimes* fileTimes = nullptr;
        // The recording names file; empty: DefaultNamesFilePath().
        juce::File namesFile;
        // The date text of keys; empty: FormatRecordingDate in the user's
        // locale and time zone, short date with time.
        std::function<juce::String(juce::Time)> formatKeyDate;
        // Where a refused "Meta.xml" is named; nullptr: refusedTextNotices().
        RefusedTextNotices* notices = nullptr;
        // Runs on a pass's thread once it has posted its result, before the
        // pass ends.
        std::function<void()> afterPosting;
    };

    // Keys of the recording names file.
    static constexpr const char* separator = " : ";
    static constexpr const char* framesLabel = "TotalFrames: ";
    // Set-aside copies of an unreadable names file kept beside it.
    static constexpr int keptSetAsideCopies = 5;

    // Nothing is scanned until rootPath is set.
    explicit OrvaneContents(juce::AudioFormatManager& formats);
    OrvaneContents(juce::AudioFormatManager& formats, Options options);
    ~OrvaneContents() override;

    OrvaneContents(const OrvaneContents&) = delete;
    OrvaneContents& operator=(const OrvaneContents&) = delete;

    // Every change, also setAlways with the same folder, stops a running
    // scan, clears the list (contentsChanged -1) and scans again.
    Property_Base<juce::String> rootPath;
    // The current device, "<unit>type<kind>": the end of every device
    // recording's key. Taken for a scan when it starts.
    Property_Base<std::recursive_mutex, juce::String> deviceTag;
    // A scan runs on a root folder that holds files, and its result has not
    // arrived yet.
    Property_Base<bool> loading { false };
    // Index of the selected recording; -1 none; -2 the checked ones.
    Property_Base<std::recursive_mutex, int> selectedIndex { -1 };
    Property_Base<int> selectionColour { -1 }; // -1: none
    Property_Base<juce::String> selectedName;
    Property_Base<unsigned long long> selectionStart { 0ull }; // samples, of the waveform's range
    Property_Base<unsigned long long> selectionEnd { 0ull };
    Property_Base<int> newCount { 0 }; // recordings whose key is not in exported
    Property_Base<SortType> sortType { SortType::Latest };
    // The list was replaced or re-sorted: its size, -1 when it was cleared.
    sigslot::signal_st<int> contentsChanged;
    // Indices of the recordings checked in the list.
    std::vector<int> checkedIndices;
    // Keys of the recordings exported, in the order marked.
    std::list<std::string> exported;

    // Clears checkedIndices, sets loading when the root folder holds a file,
    // and starts a scan unless one is running (which then gives the result).
    void StartScan();
    // Stops the scan (waiting up to 2000 ms); a result still on its way is
    // dropped. loading becomes false.
    void StopScan();

    // The record at index, or a shared empty one outside the list. The
    // reference stays valid until the list next changes (on this thread).
    const RecordingInfo& GetRecording(int index) const;
    int GetNumRecordings() const;
    // The name and colour shown: the names file's for a device recording
    // when it has one, else the record's own.
    juce::String GetRecordingName(const RecordingInfo& info) const;
    int GetRecordingColour(const RecordingInfo& info) const;
    // newCount = recordings whose key is not in exported.
    void UpdateNewCount();
    // Writes the names file (names, colours, exported) in one step. Nothing
    // is written while an unreadable file could not be set aside.
    void WriteNamesFile();
    juce::File GetNamesFilePath() const { return namesFile; }
    // "$XDG_CONFIG_HOME/Kelm/Kelm Orvane Recording Names.settings", beside the
    // application settings; empty without a configuration folder
    // (storage::inUserConfigHome), when no names are written.
    static juce::File DefaultNamesFilePath();
    const std::map<std::string, std::string>& GetNameTable() const { return nameTable; }
    const std::map<std::string, int>& GetColourTable() const { return colourTable; }

    bool IsScanning() const { return isThreadRunning(); }
    juce::Thread& GetThread() { return *this; }

private:
    // What one pass works on, fixed when it starts.
    struct Pass
    {
        juce::File root;
        juce::String deviceTag;
        bool showMode = false;
        std::uint64_t generation = 0;
        SortType sortType = SortType::Latest;
        std::uint64_t namesWrites = 0; // namesWrites when it started
    };

    // What a pass hands to the message thread: the list sorted in the
    // pass's order, and the names file as the pass read it, so that
    // installing them there is only a swap.
    struct ScanResult
    {
        std::vector<RecordingInfo> list;
        juce::String remembered; // first file of the selection when the pass began
        int found = -1;          // its index in list
        SortType sortType = SortType::Latest;
        std::uint64_t namesWrites = 0;
        RecordingNames names;
        NamesFileRead namesRead = NamesFileRead::missing;
        int newCount = 0; // of list, against names.exported
    };

    // The list and tables a change of folder drops, to be freed off the
    // message thread.
    struct Leftovers
    {
        std::vector<RecordingInfo> recordings;
        std::map<std::string, std::string> names;
        std::map<std::string, int> colours;
    };

    void run() override;
    void OnRootPathChanged(const juce::String&);
    void OnSortTypeChanged(SortType);
    void OnSelectedIndexChanged(int index);
    void OnSelectionColourChanged(int colour);
    void OnSelectedNameChanged(const juce::String& name);

    void ApplyScanResult(std::uint64_t generation, ScanResult& result);
    void SortAndReselect(const juce::String& path);
    // Whether the names file's tables changed (it is then to be written).
    bool SetRecordingColour(int index, int colour);
    void ReadNamesFile();
    RecordingInfo* FindRecording(int index);

    // DeviceRecordingScan.cpp: the files of a device recording folder.
    void ScanDeviceRecordings(std::vector<RecordingInfo>& list);
    std::string MakeDeviceRecordingKey(const RecordingInfo& info) const;
    // ShowRecordingScan.cpp: a console's show folder, and the rewrites of a
    // show recording's "Meta.xml".
    void ScanShowRecordings(std::vector<RecordingInfo>& list);
    std::string MakeShowRecordingKey(const RecordingInfo& info) const;
    void StoreShowRecordingName(const RecordingInfo& info, const juce::String& name);
    void StoreShowRecordingColour(const RecordingInfo& info, int colour);

    // The pass's key dates (formatKeyDate, else keyDates).
    juce::String FormatKeyDate(std::int64_t ms) const;
    std::int64_t CreationTimeOf(const juce::File& file) const;
    // The same of file open at descriptor.
    std::int64_t CreationTimeOf(const juce::File& file, int descriptor) const;

    juce::AudioFormatManager& formats;
    const storage::FileTimes& fileTimes;
    RefusedTextNotices& notices;
    juce::File namesFile;
    std::function<juce::String(juce::Time)> formatKeyDate;
    std::function<void()> afterPosting;

    std::vector<RecordingInfo> recordings;
    mutable std::mutex recordingsMutex;
    // The listing and reader of the running pass, owned here so that a stop
    // can release them once the thread has ended.
    std::unique_ptr<juce::RangedDirectoryIterator> directoryIterator;
    std::unique_ptr<juce::AudioFormatReader> reader;
    // A device recording's companions, each opened once for all it gives.
    std::vector<std::pair<juce::File, std::unique_ptr<juce::AudioFormatReader>>> companionReaders;
    std::unique_ptr<RecordingDateFormatter> keyDates;
    std::map<std::string, std::string> nameTable; // key to the user's name
    std::map<std::string, int> colourTable;       // key to colour index
    // An unreadable names file stayed in place (it could not be set aside):
    // writing would destroy it.
    bool namesFileBlocked = false;
    // OnSelectedIndexChanged is setting selectionColour and selectedName.
    bool showingSelection = false;
    std::atomic<bool> showMode { false };
    std::atomic<int> scanSelection { -1 };

    // What a change of folder took off the list and tables: set while no
    // pass runs, freed by the next pass.
    std::unique_ptr<Leftovers> leftovers;
    // Written by StartScan while no pass runs, read by the pass.
    Pass pass;
    // Counts WriteNamesFile calls: a pass's reading of the names file is
    // stale when one came after the pass began.
    std::uint64_t namesWrites = 0;
    // Counts passes and stops; a result of another generation is stale.
    std::uint64_t generation = 0;
    // Set by a pass as it posts its result: from then on it only ends.
    std::atomic<bool> passPosted { false };
    MessageThreadPoster poster;
    std::vector<sigslot::scoped_connection> connections;
};
