// OrvaneContents: properties, the scan thread and the hand-over of its
// result, sorting, selection and the names file.
#include "library/OrvaneContents.h"

#include "common/RefusedTextNotices.h"
#include "common/ScopedFlag.h"
#include "common/ThreadChecks.h"
#include "platform/storage/FileTimes.h"
#include "platform/storage/UserFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace {

using RecordingInfo = OrvaneContents::RecordingInfo;
using SortType = OrvaneContents::SortType;

const RecordingInfo& emptyRecording()
{
    static const RecordingInfo empty;
    return empty;
}

// A relative text names no folder (JUCE would take it from the working
// folder).
juce::File folderOf(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

bool isShowFolder(const juce::String& root)
{
    const auto folder = folderOf(root);
    return folder != juce::File() && folder.getFileNameWithoutExtension() == "Mixara";
}

double durationOf(const RecordingInfo& r)
{
    // NaN would break the order the sort relies on.
    return std::isnan(r.duration) ? 0.0 : r.duration;
}

// Recordings of one show stay together, those without a show first; then the
// order's own key, ties by name.
bool comesBefore(SortType order, const RecordingInfo& a, const RecordingInfo& b)
{
    if (const int shows = a.showName.compare(b.showName); shows != 0)
        return shows < 0;
    // Names only decide ties: comparing them decodes both.
    const auto names = [&a, &b] { return a.name.compare(b.name); };
    switch (order)
    {
        case SortType::Latest: return a.creationTime != b.creationTime ? a.creationTime > b.creationTime : names() > 0;
        case SortType::Oldest: return a.creationTime != b.creationTime ? a.creationTime < b.creationTime : names() < 0;
        case SortType::Longest: return durationOf(a) != durationOf(b) ? durationOf(a) > durationOf(b) : names() > 0;
        case SortType::Shortest: return durationOf(a) != durationOf(b) ? durationOf(a) < durationOf(b) : names() > 0;
    }
    return false;
}

bool isKnownOrder(SortType order)
{
    return order == SortType::Latest || order == SortType::Oldest || order == SortType::Longest
           || order == SortType::Shortest;
}

// Recordings whose key is not among the exported ones.
int countNew(const std::vector<RecordingInfo>& list, const std::list<std::string>& exported)
{
    const std::unordered_set<std::string> marked(exported.begin(), exported.end());
    int seen = 0;
    for (const auto& r : list)
        seen += marked.count(r.key) != 0 ? 1 : 0;
    return static_cast<int>(list.size()) - seen;
}

} // namespace

OrvaneContents::OrvaneContents(juce::AudioFormatManager& f) : OrvaneContents(f, Options {}) {}

OrvaneContents::OrvaneContents(juce::AudioFormatManager& f, Options options)
    : juce::Thread("Orvane Contents"),
      formats(f),
      fileTimes(options.fileTimes != nullptr ? *options.fileTimes : storage::systemFileTimes()),
      notices(options.notices != nullptr ? *options.notices : refusedTextNotices()),
      namesFile(options.namesFile != juce::File() ? options.namesFile : DefaultNamesFilePath()),
      formatKeyDate(std::move(options.formatKeyDate)),
      afterPosting(std::move(options.afterPosting))
{
    connections.emplace_back(rootPath.changed.connect(&OrvaneContents::OnRootPathChanged, this));
    connections.emplace_back(sortType.changed.connect(&OrvaneContents::OnSortTypeChanged, this));
    connections.emplace_back(selectedIndex.changed.connect(&OrvaneContents::OnSelectedIndexChanged, this));
    connections.emplace_back(selectionColour.changed.connect(&OrvaneContents::OnSelectionColourChanged, this));
    connections.emplace_back(selectedName.changed.connect(&OrvaneContents::OnSelectedNameChanged, this));
}

OrvaneContents::~OrvaneContents()
{
    StopScan();
    poster.cancel();
}

juce::File OrvaneContents::DefaultNamesFilePath()
{
    return storage::inUserConfigHome("Kelm/Kelm Orvane Recording Names.settings");
}

// --- scanning ---

void OrvaneContents::StartScan()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    checkedIndices.clear();
    const auto root = folderOf(rootPath.get());
    bool holdsFile = false;
    if (root.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator(root, false, "*", juce::File::findFiles))
        {
            juce::ignoreUnused(entry);
            holdsFile = true;
            break;
        }
    loading.set(holdsFile);

    // A running pass gives the result; the pass is fixed while it runs.
    // One that has posted its result only ends: a scan asked for as that
    // result lands is a pass of its own, after it.
    if (isThreadRunning() && !passPosted.load())
        return;
    waitForThreadToExit(-1);
    passPosted = false;
    pass = { root, deviceTag.get(), showMode.load(), ++generation, sortType.get(), namesWrites };
    startThread(juce::Thread::Priority::normal);
}

void OrvaneContents::StopScan()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Waited for, not killed: the pass looks at its exit flag between files,
    // and a pass killed mid-file (JUCE's end of a time-out) would still be
    // writing the members reset below and the object destroyed after them.
    stopThread(-1);
    directoryIterator.reset();
    reader.reset();
    companionReaders.clear();
    keyDates.reset();
    // What the stopped pass may still have posted belongs to the folder it
    // was stopped for.
    ++generation;
    loading.set(false);
}

void OrvaneContents::run()
{
    leftovers.reset();
    auto result = std::make_shared<ScanResult>();
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        const int i = scanSelection.load();
        if (i >= 0 && i < static_cast<int>(recordings.size())
            && !recordings[static_cast<std::size_t>(i)].files.isEmpty())
            result->remembered = recordings[static_cast<std::size_t>(i)].files[0];
    }

    auto& list = result->list;
    if (pass.root != juce::File())
    {
        if (!formatKeyDate)
            keyDates = std::make_unique<RecordingDateFormatter>(true, false);
        if (pass.showMode)
            ScanShowRecordings(list);
        else
            ScanDeviceRecordings(list);
    }
    directoryIterator.reset();
    reader.reset();
    companionReaders.clear();
    keyDates.reset();
    if (threadShouldExit())
        return;

    // What the message thread would do with the list, done here: sorting,
    // finding the selection, reading the names file and counting.
    result->sortType = pass.sortType;
    if (isKnownOrder(pass.sortType))
        std::sort(list.begin(), list.end(), [order = pass.sortType](const RecordingInfo& a, const RecordingInfo& b) {
            return comesBefore(order, a, b);
        });
    if (result->remembered.isNotEmpty())
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i].files.isEmpty() && list[i].files[0] == result->remembered)
            {
                result->found = static_cast<int>(i);
                break;
            }
    result->namesWrites = pass.namesWrites;
    result->namesRead = readRecordingNamesFile(namesFile, result->names);
    result->newCount = countNew(list, result->names.exported);

    if (threadShouldExit())
        return;
    passPosted = true;
    poster.post([this, result, g = pass.generation] { ApplyScanResult(g, *result); });
    if (afterPosting)
        afterPosting();
}

void OrvaneContents::ApplyScanResult(std::uint64_t g, ScanResult& result)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (g != generation)
        return;
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        recordings.swap(result.list);
    }
    // The order changed while the pass ran: sorted again here.
    if (sortType.get() != result.sortType)
        SortAndReselect(result.remembered);
    else
        // Also when unchanged: the record at the index may be another one.
        selectedIndex.setAlways(result.found);
    // A table written since the pass read the file, or a file to be set
    // aside: read here, as it is now.
    if (result.namesWrites != namesWrites || result.namesRead == NamesFileRead::unreadable)
    {
        ReadNamesFile();
        UpdateNewCount();
    }
    else
    {
        nameTable.swap(result.names.names);
        colourTable.swap(result.names.colours);
        exported.swap(result.names.exported);
        namesFileBlocked = false;
        newCount.set(result.newCount);
    }
    loading.set(false);
    contentsChanged(GetNumRecordings());
}

void OrvaneContents::OnRootPathChanged(const juce::String&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    StopScan();
    // The old list and tables are freed by the next pass, on its thread.
    auto old = std::make_unique<Leftovers>();
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        checkedIndices.clear();
        old->recordings.swap(recordings);
        old->names.swap(nameTable);
        old->colours.swap(colourTable);
    }
    leftovers = std::move(old);
    contentsChanged(-1);
    showMode = isShowFolder(rootPath.get());
    StartScan();
}

// --- records ---

const RecordingInfo& OrvaneContents::GetRecording(int index) const
{
    std::lock_guard<std::mutex> lock(recordingsMutex);
    if (index >= 0 && index < static_cast<int>(recordings.size()))
        return recordings[static_cast<std::size_t>(index)];
    return emptyRecording();
}

RecordingInfo* OrvaneContents::FindRecording(int index)
{
    std::lock_guard<std::mutex> lock(recordingsMutex);
    if (index >= 0 && index < static_cast<int>(recordings.size()))
        return &recordings[static_cast<std::size_t>(index)];
    return nullptr;
}

int OrvaneContents::GetNumRecordings() const
{
    std::lock_guard<std::mutex> lock(recordingsMutex);
    return static_cast<int>(recordings.size());
}

juce::String OrvaneContents::GetRecordingName(const RecordingInfo& info) const
{
    if (showMode)
        return info.name;
    const auto found = nameTable.find(info.key);
    return found != nameTable.end()
               ? juce::String::fromUTF8(found->second.data(), static_cast<int>(found->second.size()))
               : info.name;
}

int OrvaneContents::GetRecordingColour(const RecordingInfo& info) const
{
    if (showMode)
        return info.colour;
    const auto found = colourTable.find(info.key);
    return found != colourTable.end() ? found->second : info.colour;
}

void OrvaneContents::UpdateNewCount()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        count = countNew(recordings, exported);
    }
    newCount.set(count);
}

// --- sorting and selection ---

void OrvaneContents::SortAndReselect(const juce::String& path)
{
    int found = -1;
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        const auto order = sortType.get();
        if (isKnownOrder(order))
            std::sort(recordings.begin(), recordings.end(),
                      [order](const RecordingInfo& a, const RecordingInfo& b) { return comesBefore(order, a, b); });
        if (path.isNotEmpty())
            for (std::size_t i = 0; i < recordings.size(); ++i)
                if (!recordings[i].files.isEmpty() && recordings[i].files[0] == path)
                {
                    found = static_cast<int>(i);
                    break;
                }
    }
    // Also when unchanged: the record at the index may be another one.
    selectedIndex.setAlways(found);
}

void OrvaneContents::OnSortTypeChanged(SortType)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& selected = GetRecording(selectedIndex.get());
    const auto path = selected.files.isEmpty() ? juce::String() : selected.files[0];
    // Checked indices would now point at other recordings.
    checkedIndices.clear();
    SortAndReselect(path);
    contentsChanged(GetNumRecordings());
}

void OrvaneContents::OnSelectedIndexChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    scanSelection = index;
    int colour = -1;
    juce::String name;
    if (index == -2 && !checkedIndices.empty())
    {
        const auto& first = GetRecording(checkedIndices.front());
        colour = GetRecordingColour(first);
        name = checkedIndices.size() == 1 ? GetRecordingName(first) : juce::String("Multiple recordings");
    }
    else if (index >= 0)
    {
        const auto& record = GetRecording(index);
        colour = GetRecordingColour(record);
        name = GetRecordingName(record);
    }
    // -1, and -2 with nothing checked: no selection. Showing the selection's
    // colour and name changes no recording: with several checked, the first
    // one's colour would otherwise be given to all of them.
    const ScopedFlag showing(showingSelection);
    selectionColour.set(colour);
    selectedName.set(name);
}

void OrvaneContents::OnSelectionColourChanged(int colour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (showingSelection)
        return;
    const int index = selectedIndex.get();
    bool changed = false;
    if (index == -2)
        for (const int i : std::vector<int>(checkedIndices))
            changed = SetRecordingColour(i, colour) || changed;
    else if (index >= 0)
        changed = SetRecordingColour(index, colour);
    // One write for every recording recoloured.
    if (changed)
        WriteNamesFile();
}

bool OrvaneContents::SetRecordingColour(int index, int colour)
{
    auto* record = FindRecording(index);
    if (record == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(recordingsMutex);
        record->colour = colour;
    }
    if (showMode)
    {
        StoreShowRecordingColour(*record, colour);
        return false;
    }
    const auto found = colourTable.find(record->key);
    if (found != colourTable.end() && found->second == colour)
        return false;
    colourTable[record->key] = colour;
    return true;
}

void OrvaneContents::OnSelectedNameChanged(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (showingSelection)
        return;
    // An empty name is no name: written into "Meta.xml" it would also leave
    // its element without the text that later renames change.
    auto* record = FindRecording(selectedIndex.get());
    if (record == nullptr || name.isEmpty())
        return;
    if (showMode)
    {
        {
            std::lock_guard<std::mutex> lock(recordingsMutex);
            record->name = name;
        }
        StoreShowRecordingName(*record, name);
        return;
    }
    nameTable[record->key] = name.toStdString();
    WriteNamesFile();
}

// --- names file ---

void OrvaneContents::ReadNamesFile()
{
    RecordingNames read;
    const auto result = readRecordingNamesFile(namesFile, read);
    nameTable = std::move(read.names);
    colourTable = std::move(read.colours);
    exported = std::move(read.exported);
    namesFileBlocked = false;
    if (result != NamesFileRead::unreadable)
        return;
    // Kept for the user instead of being replaced by the next write.
    const auto aside = storage::setUnreadableFileAside(namesFile, keptSetAsideCopies);
    namesFileBlocked = aside == juce::File() && namesFile.exists();
    std::fprintf(stderr, "the recording names file %s could not be read; %s\n", namesFile.getFullPathName().toRawUTF8(),
                 aside != juce::File() ? ("it is kept as " + aside.getFullPathName()).toRawUTF8()
                                       : "it could not be moved aside and is not written");
}

void OrvaneContents::WriteNamesFile()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++namesWrites;
    if (namesFileBlocked)
        return;
    const auto text = formatRecordingNames(nameTable, colourTable, exported);
    if (text.empty())
        return;
    if (namesFile == juce::File())
    {
        static bool told = false;
        if (!std::exchange(told, true))
            std::fprintf(stderr, "the recording names cannot be saved: %s\n", storage::noConfigHomeReason);
        return;
    }
    // Before the settings are first saved their folder may not exist yet.
    namesFile.getParentDirectory().createDirectory();
    storage::replaceFileContents(namesFile, text.data(), text.size());
}

// --- helpers of the scans ---

juce::String OrvaneContents::FormatKeyDate(std::int64_t ms) const
{
    const juce::Time time(ms);
    if (formatKeyDate)
        return formatKeyDate(time);
    return keyDates != nullptr ? keyDates->format(time) : FormatRecordingDate(time, true, false);
}

std::int64_t OrvaneContents::CreationTimeOf(const juce::File& file) const
{
    return fileTimes.creationTimeMs(file.getFullPathName().toStdString()).value_or(0);
}

std::int64_t OrvaneContents::CreationTimeOf(const juce::File& file, int descriptor) const
{
    return fileTimes.openCreationTimeMs(descriptor, file.getFullPathName().toStdString()).value_or(0);
}
