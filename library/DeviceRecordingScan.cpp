// OrvaneContents: the scan of a device recording folder, as the wireless
// transmitters write it. The folder holds REC<number>.UGG/.WAV/.MP3 files; a
// file's companion PEA<number>.EGG (its marker table and dropouts) lies
// beside it or, when the folder is named like "REC", in the folder named
// with "PEA" in its place. A recording the device split in parts is a run of
// files whose companions' Ogg streams continue one another.
#include "library/OrvaneContents.h"

#include "audio/formats/OggRecordingFormats.h"
#include "audio/formats/WavAudioFormat.h"
#include "platform/storage/FileDescriptorInputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using RecordingInfo = OrvaneContents::RecordingInfo;
using ChapterInfo = OrvaneContents::ChapterInfo;

constexpr const char* recordingPrefix = "REC";
constexpr const char* companionPrefix = "PEA";
constexpr const char* companionExtension = ".EGG";
constexpr double timePartSeconds = 1800.0;

// The extensions the scan lists, compared ignoring case: names are matched
// as a case-insensitive file system would (Linux's listing pattern would not).
bool isListedExtension(const juce::String& extension)
{
    return extension.equalsIgnoreCase(".UGG") || extension.equalsIgnoreCase(".WAV")
           || extension.equalsIgnoreCase(".MP3");
}

// A folder whose files are looked up and opened by their names from the
// folder itself: one step where each whole path took one a folder of it,
// which was most of a scan's time per file.
class NamedFolder
{
public:
    // Held open for its names only, which search rights allow.
    explicit NamedFolder(const juce::File& folder)
        : fd(::open(folder.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }

    // Whether name is a regular file, a link followed to it.
    bool holdsRegularFile(const juce::String& name) const
    {
        struct stat st = {};
        return plain(name) && ::fstatat(fd.get(), name.toRawUTF8(), &st, 0) == 0 && S_ISREG(st.st_mode);
    }

    // name open for reading; invalid when it is not there. Never blocks:
    // the scan has seen a regular file, but a pipe may have replaced it.
    storage::UniqueFd open(const juce::String& name) const
    {
        if (!plain(name))
            return storage::UniqueFd();
        return storage::UniqueFd(::openat(fd.get(), name.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    }

private:
    bool plain(const juce::String& name) const
    {
        return fd.valid() && name.isNotEmpty() && !name.containsChar('/');
    }

    storage::UniqueFd fd;
};

// Where a pass looks for companions: in the folder named with "PEA" for the
// root's "REC" when the root's own name holds "REC" and that folder exists,
// else beside the files. Only the root's own name changes, never a folder
// above it, so a library below a folder such as "RECORDINGS" keeps its
// companions.
juce::File companionFolderOf(const juce::File& root)
{
    const auto name = root.getFileName();
    if (name.contains(recordingPrefix))
    {
        const auto folder = root.getSiblingFile(name.replace(recordingPrefix, companionPrefix));
        if (folder.isDirectory())
            return folder;
    }
    return root;
}

// A file's name with every "REC" made "PEA".
juce::String companionBaseOf(const juce::String& fileName)
{
    return fileName.replace(recordingPrefix, companionPrefix);
}

// base (companionBaseOf) with each replacement applied to it
// (case-sensitive), in folder.
juce::File companionOf(const juce::String& base, const juce::File& folder,
                       std::initializer_list<std::pair<const char*, const char*>> replacements)
{
    auto name = base;
    for (const auto& [from, to] : replacements)
        name = name.replace(from, to);
    // A plain name needs none of getChildFile's parsing of the path it makes.
    if (name.containsChar('/') || name == "." || name == "..")
        return folder.getChildFile(name);
    return juce::File::createFileWithoutCheckingPath(juce::File::addTrailingSeparator(folder.getFullPathName()) + name);
}

// The decimal number at the start of name once every "REC" is gone; 0
// without a digit, saturated far beyond any device's count.
std::int64_t recordingNumber(const juce::String& name)
{
    std::int64_t number = 0;
    const auto digits = name.replace(recordingPrefix, "");
    for (auto p = digits.getCharPointer(); juce::CharacterFunctions::isDigit(*p); ++p)
    {
        const int digit = static_cast<int>(*p - '0');
        if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::numeric_limits<std::int64_t>::max();
        number = number * 10 + digit;
    }
    return number;
}

// A position in samples at another rate, truncated; what is not a finite
// non-negative number counts as 0, beyond the range as its end.
std::uint64_t toFrames(double position)
{
    if (!(position >= 0.0))
        return 0;
    if (position >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(position);
}

// Ms after midnight of a Broadcast Wave time reference (samples at rate),
// truncated toward zero; -1 when the rate has no whole sample a second.
std::int64_t timeReferenceMs(std::int64_t samples, double rate)
{
    const auto perSecond = static_cast<std::int64_t>(rate);
    if (perSecond <= 0)
        return -1;
    return static_cast<std::int64_t>(static_cast<__int128>(samples) * 1000 / perSecond);
}

// The navigation rows of one recording: 30-minute time parts when it is
// longer than one, and in each part a chapter from every ordinary cue on.
void buildChapters(RecordingInfo& r)
{
    r.chapters.clear();
    if (!(r.sampleRate > 0.0))
        return;
    const auto total = r.totalSamples;
    const auto partLength = toFrames(r.sampleRate * timePartSeconds);

    std::vector<ChapterInfo> parts;
    if (total == 0 || partLength == 0)
        parts.push_back({ 0, 0, total });
    else
        for (std::uint64_t start = 0; start<total; start = start> total - partLength ? total : start + partLength)
            parts.push_back({ 0, start, std::min(total - start, partLength) + start });

    // The usable cues in list order, which is by position; equal positions
    // keep their order, so the first of them gives the kind.
    const double ratio = r.cueInfo.sampleRate > 0.0 ? r.sampleRate / r.cueInfo.sampleRate : 1.0;
    struct Mark
    {
        std::uint64_t position;
        int kind;
    };
    std::vector<Mark> marks;
    for (const auto& cue : r.cueInfo.cues)
        if (!cue.isDropout)
            marks.push_back({ toFrames(cue.position * ratio), cue.isStart ? 2 : 1 });
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.position < b.position; });

    for (auto part : parts)
    {
        std::vector<ChapterInfo> inPart;
        auto at = std::lower_bound(marks.begin(), marks.end(), part.start,
                                   [](const Mark& m, std::uint64_t p) { return m.position < p; });
        if (at != marks.end() && at->position < part.end)
        {
            const auto end = part.end;
            part.end = at->position;
            while (at != marks.end() && at->position < end)
            {
                inPart.push_back({ at->kind, at->position, end });
                const auto from = at->position;
                at = std::upper_bound(at, marks.end(), from,
                                      [](std::uint64_t p, const Mark& m) { return p < m.position; });
                if (at != marks.end() && at->position < end)
                    inPart.back().end = at->position;
            }
        }
        if (parts.size() >= 2)
            r.chapters.push_back(part);
        r.chapters.insert(r.chapters.end(), inPart.begin(), inPart.end());
    }
}

// The UGG reader's flag that its stream is PCM; nothing for another reader.
std::optional<bool> uggPcmFlagOf(const juce::AudioFormatReader& reader)
{
    if (const auto* ugg = dynamic_cast<const kelm::UGGEncoderAudioFormat::Reader*>(&reader))
        return ugg->isPCM;
    return std::nullopt;
}

// The granule positions of the first and last Ogg page of an EGG file;
// nothing when its reader is not the EGG format's.
std::optional<std::pair<std::int64_t, std::int64_t>> eggGranulesOf(const juce::AudioFormatReader* reader)
{
    if (const auto* egg = dynamic_cast<const kelm::EGGEncoderAudioFormat::Reader*>(reader))
        return std::make_pair(egg->bosGranule, egg->eosGranule);
    return std::nullopt;
}

// Whether the registry reads file with the program's own WAV format: the
// first format that takes its extension (the registry tries them in order).
// Asked once a pass for each extension, as written.
class ProgramWavExtensions
{
public:
    explicit ProgramWavExtensions(juce::AudioFormatManager& f) : formats(f) {}

    // file's extension as written is extension.
    bool reads(const juce::File& file, const juce::String& extension)
    {
        const auto [at, added] = known.try_emplace(extension, false);
        if (added)
            for (int i = 0; i < formats.getNumKnownFormats(); ++i)
                if (auto* format = formats.getKnownFormat(i); format->canHandleFile(file))
                {
                    at->second = dynamic_cast<kelm::WavAudioFormat*>(format) != nullptr;
                    break;
                }
        return at->second;
    }

private:
    juce::AudioFormatManager& formats;
    std::map<juce::String, bool> known;
};

// A file's type from the listing, which knows it without a look-up but for
// links (followed) and file systems that do not tell.
bool isRegularEntry(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

// Joins a later part r to the recording merged so far: its cues (but its
// start cue) and dropouts follow the merged length.
void appendPart(RecordingInfo& merged, const RecordingInfo& r)
{
    const auto offset = static_cast<double>(merged.totalSamples);
    for (const auto& cue : r.cueInfo.cues)
        if (!cue.isStart)
            merged.cueInfo.cues.push_back({ cue.isStart, cue.isDropout, cue.position + offset });
    for (const auto& range : r.cueInfo.dropouts)
        merged.cueInfo.dropouts.push_back({ range.start + offset, range.end + offset });
    merged.cueInfo.constantDropCues = merged.cueInfo.constantDropCues || r.cueInfo.constantDropCues;
    merged.files.add(r.files[0]);
    merged.duration += r.duration;
    merged.totalSamples += r.totalSamples;
}

} // namespace

std::string OrvaneContents::MakeDeviceRecordingKey(const RecordingInfo& info) const
{
    juce::String key;
    key << info.name << separator << FormatKeyDate(info.creationTime) << separator
        << FormatDuration(static_cast<float>(info.duration), false, false) << separator
        << (info.uncompressed ? "Uncompressed" : "Compressed") << separator << framesLabel
        << juce::String(static_cast<juce::uint64>(info.totalSamples)) << pass.deviceTag;
    return key.toStdString();
}

void OrvaneContents::ScanDeviceRecordings(std::vector<RecordingInfo>& list)
{
    const auto companions = companionFolderOf(pass.root);

    // Stage 1: the recording files, by name, as a case-insensitive listing
    // would give them (Linux lists in no particular order, and parts are
    // joined in listing order). Only regular files are opened: a pipe named
    // like a recording would block the scan for ever.
    // Each file's name and extension are taken once, from its name: JUCE's
    // File finds them anew in the whole path each time it is asked.
    struct Listed
    {
        juce::String name, extension;
        juce::File file;
    };
    std::vector<Listed> files;
    {
        const auto folder = pass.root.getFullPathName() + juce::File::getSeparatorString();
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder.toStdString(), error), end; !error && it != end;
             it.increment(error))
        {
            if (threadShouldExit())
                break;
            const auto name = juce::String::fromUTF8(it->path().filename().c_str());
            const int dot = name.lastIndexOfChar('.');
            auto extension = dot >= 0 ? name.substring(dot) : juce::String();
            if (isListedExtension(extension) && isRegularEntry(*it))
                files.push_back({ name, std::move(extension), juce::File::createFileWithoutCheckingPath(folder + name) });
        }
    }
    // UTF-8's bytes are in the order of its characters: compared as bytes,
    // which JUCE's compare decodes one by one.
    std::sort(files.begin(), files.end(),
              [](const Listed& a, const Listed& b) { return std::strcmp(a.name.toRawUTF8(), b.name.toRawUTF8()) < 0; });

    // Stage 2: one record a file. Each file is opened once: its reader gives
    // the length, the format's flags, the Broadcast Wave time reference and
    // the cues, and a companion's reader its granules, markers and dropouts.
    const NamedFolder rootFolder(pass.root);
    const NamedFolder companionFolder(companions);
    ProgramWavExtensions programWav(formats);
    std::vector<RecordingInfo> flat;
    std::vector<juce::String> extensions; // of flat's files
    for (const auto& listed : files)
    {
        if (threadShouldExit())
            break;
        const auto& f = listed.file;
        const auto& name = listed.name;
        const auto& ext = listed.extension;
        // A WAV file of the program's own format gives its header without
        // a reader, and its birth while it is open; any other file (or a
        // header the format leaves to its reader) is opened by the registry
        // as usual.
        std::optional<kelm::WavHeader> header;
        std::optional<std::int64_t> birth;
        if (programWav.reads(f, ext))
        {
            storage::FileDescriptorInputStream in(rootFolder.open(name));
            if (in.descriptor() >= 0)
                if (header = kelm::readWavHeader(in); header)
                    birth = CreationTimeOf(f, in.descriptor());
        }
        if (!header)
        {
            reader.reset(formats.createReaderFor(f));
            if (reader == nullptr)
                continue;
        }
        const double sampleRate = header ? header->sampleRate : reader->sampleRate;
        const juce::int64 lengthInSamples = header ? header->lengthInSamples : reader->lengthInSamples;
        if (!(sampleRate > 0.0) || lengthInSamples < 0)
        {
            reader.reset();
            continue;
        }

        // The companions' names, each looked up and opened at most once.
        std::vector<std::pair<juce::File, bool>> regular { { f, true } };
        // Any but f is a companion's name in the companions' folder.
        const auto isRegular = [&regular, &companionFolder](const juce::File& file) {
            for (const auto& [known, is] : regular)
                if (known == file)
                    return is;
            regular.emplace_back(file, companionFolder.holdsRegularFile(file.getFileName()));
            return regular.back().second;
        };
        companionReaders.clear();
        const auto readerOf = [this, &f](const juce::File& file) -> const juce::AudioFormatReader* {
            if (file == f)
                return reader.get();
            for (const auto& [known, opened] : companionReaders)
                if (known == file)
                    return opened.get();
            companionReaders.emplace_back(file, formats.createReaderFor(file));
            return companionReaders.back().second.get();
        };

        const bool isUgg = ext.equalsIgnoreCase(".UGG");
        const auto base = companionBaseOf(name);
        const auto primary = isUgg ? companionOf(base, companions, { { ".UGG", companionExtension } }) : f;
        auto dropoutSource = companionOf(base, companions,
                                         { { ".UGG", companionExtension }, { ".WAV", companionExtension } });
        if (!isRegular(dropoutSource))
            dropoutSource = f;
        if (!isRegular(primary))
        {
            reader.reset();
            continue;
        }

        RecordingInfo r;
        r.uncompressed = ext.equalsIgnoreCase(".WAV");
        if (isUgg && reader != nullptr)
            if (const auto pcm = uggPcmFlagOf(*reader))
                r.uncompressed = *pcm;

        const auto granuleFile = companionOf(base, companions, { { ext.toRawUTF8(), companionExtension } });
        if (isRegular(granuleFile))
            if (const auto granules = eggGranulesOf(readerOf(granuleFile)))
            {
                r.firstGranule = granules->first;
                r.lastGranule = granules->second;
            }

        r.totalSamples = static_cast<std::uint64_t>(lengthInSamples);
        r.sampleRate = sampleRate;
        r.duration = static_cast<double>(r.totalSamples) / r.sampleRate;
        r.isFloat32 = r.uncompressed
                      && (header ? header->bitsPerSample == 32 && header->usesFloatingPointData
                                 : reader->bitsPerSample == 32 && reader->usesFloatingPointData);
        r.name = f.getFileNameWithoutExtension();
        r.files.add(f.getFullPathName());
        r.creationTime = birth ? *birth : CreationTimeOf(f);

        juce::StringPairArray broadcast;
        if (header ? ReadBroadcastWaveInfo(f, *header, broadcast) : ReadBroadcastWaveInfo(f, *reader, broadcast))
            r.timeReference = timeReferenceMs(broadcast.getValue("bwav time reference", "0").getLargeIntValue(),
                                              r.sampleRate);

        r.key = MakeDeviceRecordingKey(r);

        // Markers from the primary file, dropouts from the dropout source;
        // one file that is both is read once, so its dropouts appear once.
        // A file without a reader gives neither.
        const auto readCues = [&](const juce::File& file, RecordingCueInfo& into) {
            if (file == f && header)
                ReadRecordingCues(file, *header, into, true);
            else if (const auto* opened = readerOf(file))
                ReadRecordingCues(file, *opened, into, true);
        };
        RecordingCueInfo markers, dropouts;
        markers.sampleRate = dropouts.sampleRate = r.sampleRate;
        readCues(primary, markers);
        if (dropoutSource == primary)
            dropouts = markers;
        else
            readCues(dropoutSource, dropouts);
        reader.reset();
        companionReaders.clear();
        r.cueInfo.sampleRate = r.sampleRate;
        r.cueInfo.cues = std::move(markers.cues);
        if (dropoutSource != primary)
            for (const auto& cue : dropouts.cues)
                if (cue.isDropout)
                    r.cueInfo.cues.push_back(cue);
        std::stable_sort(r.cueInfo.cues.begin(), r.cueInfo.cues.end(),
                         [](const RecordingCue& a, const RecordingCue& b) { return a.position < b.position; });
        r.cueInfo.dropouts = std::move(dropouts.dropouts);
        r.cueInfo.constantDropCues = false;
        flat.push_back(std::move(r));
        extensions.push_back(ext);
    }

    // Stage 3: runs of parts whose companions' streams continue one another.
    std::vector<std::vector<std::size_t>> groups;
    std::int64_t previousNumber = -1;
    juce::String previousExtension;
    std::int64_t previousLast = 0;
    for (std::size_t i = 0; i < flat.size(); ++i)
    {
        const auto& r = flat[i];
        const auto number = recordingNumber(r.name);
        const auto extension = extensions[i];
        const bool continues = !groups.empty() && number > previousNumber
                               && extension.equalsIgnoreCase(previousExtension) && previousLast != 0
                               && r.firstGranule != 0 && r.firstGranule == previousLast;
        if (continues)
            groups.back().push_back(i);
        else
            groups.push_back({ i });
        previousNumber = number;
        previousExtension = extension;
        previousLast = r.lastGranule;
    }

    // Stage 4: one recording a run, named and keyed by its first part.
    // Stage 5: chapters.
    list.reserve(groups.size());
    for (const auto& group : groups)
    {
        auto merged = std::move(flat[group.front()]);
        for (std::size_t k = 1; k < group.size(); ++k)
            appendPart(merged, flat[group[k]]);
        // A marker in a later part only: the joined recording still starts
        // with its start cue, as one file with that marker would, so the
        // part before the marker stays a chapter.
        auto& cues = merged.cueInfo.cues;
        const bool hasStart = std::any_of(cues.begin(), cues.end(), [](const RecordingCue& c) { return c.isStart; });
        const bool hasMarker = std::any_of(cues.begin(), cues.end(),
                                           [](const RecordingCue& c) { return !c.isStart && !c.isDropout; });
        if (hasMarker && !hasStart)
            cues.insert(cues.begin(), RecordingCue { true, false, 0.0 });
        buildChapters(merged);
        list.push_back(std::move(merged));
    }
}
