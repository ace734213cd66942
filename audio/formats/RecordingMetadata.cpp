/*
 * Turns the metadata text of recording files into cue lists and dropout ranges, picks out the
 * broadcast-wave values, and formats dates, durations and peer names as text. Cues go through
 * CueRead: add takes one part's rate, length and metadata, scales its offsets to the recording's
 * rate and shifts them by the samples counted so far, and finish merges the gathered dropout
 * spans. Parts must therefore be added in playing order, with finish last. FileValues hides
 * whether the metadata is a reader's list or a header's sorted pairs, so the overloads share one
 * path. Point counts claimed by a file are capped before they size anything.
 * RecordingDateFormatter keeps an opened ICU formatter and the last text it made, with
 * FormatRecordingDate as its fallback.
 */
#include "audio/formats/RecordingMetadata.h"

#include "audio/formats/WavAudioFormat.h"

#include "platform/desktop/DateFormat.h"
#include "platform/desktop/IcuLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// The size of one point in a WAV "cue " chunk: the most points a file of
// some size can carry.
constexpr std::int64_t cuePointBytes = 24;
// Dropouts closer than this form one range.
constexpr double dropoutGapSeconds = 10.0;

// The leading decimal number of a metadata value, as the framework reads it
// (blanks, a sign, digits up to the first other character), saturated
// instead of overflowing: the text comes from a file.
std::int64_t decimalValue(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    // At most one sign is taken, and digits must follow it directly: "-12abc" gives -12, while
    // "+-5" and "- 5" give 0, as does text without a leading number.
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    std::uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign and the magnitude is kept unsigned.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        // The test is made before multiplying, so nothing wraps. For "9223372036854775808" the
        // last step has 922337203685477580 > (limit - 8) / 10 = 922337203685477579 and gives the
        // limit. Once there, the value stays there, since the limit is above a tenth of itself.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // A magnitude of 2^63 has no positive 64-bit counterpart to negate, so the minimum is returned
    // directly.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// A value looked up ignoring case, whatever the list's own setting.
juce::String valueIgnoringCase(const juce::StringPairArray& metadata, juce::StringRef key)
{
    const auto& keys = metadata.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].equalsIgnoreCase(key))
            return metadata.getAllValues()[i];
    return {};
}

// The index of a per-point key ("Cue12Offset", "CueLabel3Text"), or -1.
std::int64_t pointIndexOf(const char* key)
{
    if (std::strncmp(key, "Cue", 3) != 0)
        return -1;
    // "Label" is optional, so a point listed only by its label still counts. Matching is
    // case-sensitive, and other words after "Cue" fail the digit test below.
    const char* p = key + 3;
    if (std::strncmp(p, "Label", 5) == 0)
        p += 5;
    if (!(*p >= '0' && *p <= '9'))
        return -1;
    std::int64_t index = 0;
    // The bound is checked after each digit, so index never passes ten times the int range and the
    // 64-bit arithmetic can't overflow, however long the digit run.
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((index = index * 10 + (*p - '0')) > std::numeric_limits<int>::max())
            return -1; // beyond any count a list can have
    // Digits alone are not a point key: "Cue12" gives -1 and "Cue12Offset" gives 12. What the
    // suffix says is not checked.
    return *p == '\0' ? -1 : index;
}

// One file's metadata as the reads below look at it: a reader's list, or
// the sorted pairs of a WAV header read alone (ASCII keys, no two equal
// but for case).
class FileValues
{
public:
    // Either constructor sets just one of the two pointers, and the methods branch on which.
    // Nothing is copied, so the list or the pairs must outlive this object.
    explicit FileValues(const juce::StringPairArray& l) : list(&l) {}
    explicit FileValues(const std::vector<std::pair<std::string, std::string>>& p) : pairs(&p) {}

    int size() const { return list != nullptr ? list->size() : static_cast<int>(pairs->size()); }

    // The value of the first key equal to key but for case, empty without one.
    juce::String ignoringCase(const char* key) const
    {
        if (list != nullptr)
            return valueIgnoringCase(*list, key);
        // With no two keys alike but for case, a key spelled as asked is
        // the only one that can match.
        if (const auto* entry = find(key))
            return utf8(entry->second);
        const auto length = std::strlen(key);
        // The length test comes first because asciiEqualIgnoringCase reads key at each index of k.
        // The JUCE comparison, which builds a String, is left to keys that have passed both cheap
        // tests.
        for (const auto& [k, v] : *pairs)
            if (k.size() == length && asciiEqualIgnoringCase(k, key) && juce::String(k).equalsIgnoreCase(key))
                return utf8(v);
        return {};
    }

    // The value under exactly key.
    std::optional<juce::String> exact(const std::string& key) const
    {
        if (pairs != nullptr)
        {
            const auto* entry = find(key);
            return entry != nullptr ? std::optional(utf8(entry->second)) : std::nullopt;
        }
        // A linear search for each point would make reading the cues quadratic in their number,
        // hence the hash table here and the binary search for pairs.
        index();
        const auto found = indexed.find(juce::String(key));
        return found == indexed.end() ? std::nullopt : std::optional(found->second);
    }

    // One more than the highest point index among the keys, 0 without one.
    std::int64_t pointsListed() const
    {
        // A key that names no point gives -1, which becomes 0 here and changes nothing. With
        // Cue0Offset and Cue4Offset the answer is 5, although the points between are absent.
        std::int64_t listed = 0;
        if (pairs != nullptr)
            for (const auto& entry : *pairs)
                listed = std::max(listed, pointIndexOf(entry.first.c_str()) + 1);
        else
            for (const auto& key : list->getAllKeys())
                listed = std::max(listed, pointIndexOf(key.toRawUTF8()) + 1);
        return listed;
    }

private:
    static juce::String utf8(const std::string& text)
    {
        return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    }

    // The pair under exactly key (the pairs are sorted by key).
    const std::pair<std::string, std::string>* find(std::string_view key) const
    {
        // The binary search needs the pairs in the byte order of std::string's operator<. The
        // pointer returned points into the vector and is valid only as long as its elements stay
        // put.
        const auto found = std::lower_bound(pairs->begin(), pairs->end(), key,
                                            [](const auto& entry, std::string_view k) { return entry.first < k; });
        return found != pairs->end() && found->first == key ? &*found : nullptr;
    }

    // Precondition: b has at least as many characters as a. Only a's length is walked, so equal
    // lengths are for the caller to check.
    static bool asciiEqualIgnoringCase(const std::string& a, const char* b)
    {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        for (std::size_t i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i]))
                return false;
        return true;
    }

    // The list's keys in a hash table, made on the first exact look-up.
    void index() const
    {
        // A filled table marks the work as done; an empty list is tested apart, as its table stays
        // empty. emplace keeps the first of equal keys.
        if (!indexed.empty() || list->size() == 0)
            return;
        for (int i = 0; i < list->size(); ++i)
            indexed.emplace(list->getAllKeys()[i], list->getAllValues()[i]);
    }

    const juce::StringPairArray* list = nullptr;
    const std::vector<std::pair<std::string, std::string>>* pairs = nullptr;
    // Filled from const methods without a lock, so one FileValues must not be used from several
    // threads at once.
    mutable std::unordered_map<juce::String, juce::String> indexed;
};

// Guards the divisions and scalings by a rate: zero, negative, infinite and NaN rates are all
// refused.
bool isUsableRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// A span of dropouts before merging: one point, or a constant-form part
// from its start to its last point.
struct DropoutSpan
{
    // Positions in samples at the recording's rate, counted from the start of its first part. A
    // single dropout has start equal to end.
    double start, end;
};

} // namespace

namespace {

// What reading the files of one recording carries from part to part.
struct CueRead
{
    // The caller's result, written to directly as the parts are added.
    RecordingCueInfo& info;
    const bool addStartCue;
    std::vector<DropoutSpan> spans;
    // The samples in the parts added so far, which is where the next part starts.
    std::int64_t runningSamples = 0;
    bool startAdded = false;

    // Whether a file of this name is read at all (else the read ends there).
    static bool isReadable(const juce::File& file)
    {
        // The two device extensions must be in capitals, whereas WAV matches in any case. add
        // makes the same exact comparison to choose how it recognises a dropout.
        const auto extension = file.getFileExtension();
        return extension == ".UGG" || extension == ".EGG" || extension.equalsIgnoreCase(".WAV");
    }

    // One part, at its rate and of its length in samples.
    void add(const juce::File& file, double sampleRate, juce::int64 lengthInSamples, const FileValues& metadata)
    {
        // Such a part is skipped whole: it adds no cues and does not move the start of the parts
        // after it.
        if (!isUsableRate(sampleRate))
            return;
        // A usable rate already in info is kept and sets the scale of all positions; otherwise the
        // first usable part sets it. With 48000 in info and a part at 96000, factor is 0.5 and
        // offset 96000 lands at 48000.
        if (!isUsableRate(info.sampleRate))
            info.sampleRate = sampleRate;
        const auto extension = file.getFileExtension();
        const bool isDevice = extension == ".UGG" || extension == ".EGG";

        const std::int64_t count = decimalValue(metadata.ignoringCase("NumCuePoints"));
        const bool constant = decimalValue(metadata.ignoringCase("ConstantDropCues")) != 0;
        const double factor = info.sampleRate / sampleRate;
        const double partStart = factor * static_cast<double>(runningSamples);
        const std::int64_t listed = metadata.pointsListed();

        // A missing key reads as 0, so a gap in the numbering gives a cue at the start of the part
        // instead of ending the read.
        const auto number = [&metadata](const std::string& key) {
            const auto value = metadata.exact(key);
            return value ? decimalValue(*value) : std::int64_t(0);
        };

        info.constantDropCues = false;
        if (constant)
        {
            // Only the last of very many points is listed, as entry 1; the
            // others exist only as a count, bounded by what the file can hold.
            const std::int64_t points = std::min<std::int64_t>(count, file.getSize() / cuePointBytes);
            // Entry 1 must exist to be written below, so fewer than two points add nothing. A
            // negative count ends here too.
            if (points >= 2)
            {
                const auto base = info.cues.size();
                // All the points start out as ordinary cues at the start of the part; only the
                // second is then given its own position and marked as a dropout.
                info.cues.resize(base + static_cast<std::size_t>(points), RecordingCue { false, false, partStart });
                const auto offset = static_cast<std::uint32_t>(number("Cue1Offset"));
                auto& last = info.cues[base + 1];
                last.isDropout = true;
                last.position = factor * (static_cast<double>(runningSamples) + offset);
                // The positions between are unknown, so the whole stretch from the start of the
                // part to the last point counts as one span.
                spans.push_back({ partStart, last.position });
                info.constantDropCues = true;
            }
        }
        else
        {
            // Up to the last point listed, and never more points than keys.
            const std::int64_t points = std::clamp(count, std::int64_t(0),
                                                   std::min<std::int64_t>(listed, metadata.size()));
            // With a count of 1000000, a highest index of 4 and 12 metadata entries, 5 points are
            // read. A lone key with index 2000000000 is held to the 12 entries, so neither the
            // reserve nor the loop can be blown up by one number.
            bool hasOrdinaryMarker = false;
            info.cues.reserve(info.cues.size() + static_cast<std::size_t>(points));
            for (std::int64_t i = 0; i < points; ++i)
            {
                const auto index = std::to_string(i);
                const auto offset = static_cast<std::uint32_t>(number("Cue" + index + "Offset"));
                bool dropout;
                if (isDevice)
                {
                    const auto label = metadata.exact("CueLabel" + index + "Text");
                    dropout = label && label->equalsIgnoreCase("Dropout");
                }
                else
                {
                    const auto identifier = static_cast<std::uint32_t>(number("Cue" + index + "Identifier"));
                    // The top bit of the identifier marks a dropout. The cast wraps modulo 2^32,
                    // so text written as signed works as well: "-2147483647" and "2147483649" both
                    // become 0x80000001.
                    dropout = (identifier & 0x80000000u) != 0;
                }
                // The sum is made in double, so a saturated running count can't overflow when the
                // offset is added.
                const double position = factor * (static_cast<double>(runningSamples) + offset);
                info.cues.push_back({ false, dropout, position });
                if (dropout)
                    spans.push_back({ position, position });
                else
                    hasOrdinaryMarker = true;
            }
            // Dropouts alone call for no start cue. It goes in once for the whole recording, ahead
            // of the cues of earlier parts; the spans hold positions, not indices, so shifting the
            // list leaves them right.
            if (addStartCue && hasOrdinaryMarker && !startAdded)
            {
                info.cues.insert(info.cues.begin(), RecordingCue { true, false, 0.0 });
                startAdded = true;
            }
        }

        // Saturated: a length is what the file claims.
        const auto length = std::max<juce::int64>(lengthInSamples, 0);
        // Compared by subtraction, because the sum itself could overflow. Both values are at least
        // 0 here, so the subtraction can't.
        runningSamples = length > std::numeric_limits<std::int64_t>::max() - runningSamples
                             ? std::numeric_limits<std::int64_t>::max()
                             : runningSamples + length;
    }

    // The dropout ranges, once every part is read.
    void finish()
    {
        // Spans are taken in the order they were gathered and compared with the end of the current
        // range. At 48000 the gap is 480000 samples: dropouts at 100000 and 500000 share a range,
        // and one at 1000000 opens another. A distance of exactly the gap still joins.
        const double gap = dropoutGapSeconds * info.sampleRate;
        for (const auto& span : spans)
        {
            if (info.dropouts.empty() || span.start - info.dropouts.back().end > gap)
                info.dropouts.push_back({ span.start, span.end });
            else
                info.dropouts.back().end = span.end;
        }
    }
};

void clearCues(RecordingCueInfo& info)
{
    // The sample rate is left alone, since a usable one set by the caller decides the scale of the
    // positions.
    info.cues.clear();
    info.dropouts.clear();
    info.constantDropCues = false;
}

} // namespace

void ReadRecordingCues(const juce::String* paths, int numPaths, RecordingCueInfo& info,
                       juce::AudioFormatManager& formats, bool addStartCue)
{
    clearCues(info);
    CueRead read { info, addStartCue };
    for (int n = 0; n < numPaths; ++n)
    {
        const juce::File file(paths[n]);
        // The first part that is missing, of another type or without a reader ends the read. The
        // cues of the parts before it stay in info, and the dropout ranges stay empty because
        // finish is not reached.
        if (!file.existsAsFile() || !CueRead::isReadable(file))
            return;
        const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        if (reader == nullptr)
            return;
        read.add(file, reader->sampleRate, reader->lengthInSamples, FileValues(reader->metadataValues));
    }
    read.finish();
}

void ReadRecordingCues(const juce::StringArray& paths, RecordingCueInfo& info, juce::AudioFormatManager& formats,
                       bool addStartCue)
{
    ReadRecordingCues(paths.begin(), paths.size(), info, formats, addStartCue);
}

void ReadRecordingCues(const juce::File& file, const juce::AudioFormatReader& reader, RecordingCueInfo& info,
                       bool addStartCue)
{
    clearCues(info);
    if (!CueRead::isReadable(file))
        return;
    // The part's rate, length and metadata come from a reader the caller already has open, so the
    // file is not opened again; file serves for its extension and its size.
    CueRead read { info, addStartCue };
    read.add(file, reader.sampleRate, reader.lengthInSamples, FileValues(reader.metadataValues));
    read.finish();
}

void ReadRecordingCues(const juce::File& file, const kelm::WavHeader& header, RecordingCueInfo& info, bool addStartCue)
{
    clearCues(info);
    if (!CueRead::isReadable(file))
        return;
    CueRead read { info, addStartCue };
    read.add(file, header.sampleRate, header.lengthInSamples, FileValues(header.metadata));
    read.finish();
}

namespace {

// Used both to look up and to store, so the result has these spellings whatever the case in the
// file.
constexpr const char* broadcastWaveKeys[] = { "IXML",
                                              "bwav description",
                                              "bwav originator",
                                              "bwav originator ref",
                                              "bwav origination date",
                                              "bwav origination time",
                                              "bwav time reference",
                                              "bwav coding history" };

bool copyBroadcastWaveValues(double sampleRate, const FileValues& metadata, juce::StringPairArray& values)
{
    if (!isUsableRate(sampleRate))
        return false;
    for (const char* key : broadcastWaveKeys)
    {
        const auto value = metadata.ignoringCase(key);
        if (value.isNotEmpty())
            values.set(key, value);
    }
    // Counts the whole list, so the answer is right only if the caller cleared values first, as
    // the functions below do before any early return.
    return values.size() > 0;
}

} // namespace

bool ReadBroadcastWaveInfo(const juce::String& path, juce::StringPairArray& values, juce::AudioFormatManager& formats)
{
    // Cleared before the checks, so a false answer always comes with an empty list.
    values.clear();
    if (path.isEmpty())
        return false;
    const juce::File file(path);
    if (!file.existsAsFile() || !file.getFileExtension().equalsIgnoreCase(".WAV"))
        return false;
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    return reader != nullptr && copyBroadcastWaveValues(reader->sampleRate, FileValues(reader->metadataValues), values);
}

bool ReadBroadcastWaveInfo(const juce::File& file, const juce::AudioFormatReader& reader, juce::StringPairArray& values)
{
    values.clear();
    return file.getFileExtension().equalsIgnoreCase(".WAV")
           && copyBroadcastWaveValues(reader.sampleRate, FileValues(reader.metadataValues), values);
}

bool ReadBroadcastWaveInfo(const juce::File& file, const kelm::WavHeader& header, juce::StringPairArray& values)
{
    values.clear();
    return file.getFileExtension().equalsIgnoreCase(".WAV")
           && copyBroadcastWaveValues(header.sampleRate, FileValues(header.metadata), values);
}

juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate)
{
    return juce::String::fromUTF8(platform::formatDateForUser(time.toMilliseconds(), withTime, fullDate).c_str());
}

juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate, const std::string& localeId,
                                 const std::string& timeZoneId, bool upperDayPeriod)
{
    return juce::String::fromUTF8(
        platform::formatDate(time.toMilliseconds(), withTime, fullDate, localeId, timeZoneId, upperDayPeriod).c_str());
}

RecordingDateFormatter::RecordingDateFormatter(bool t, bool f)
    : RecordingDateFormatter(t, f, platform::userDateLocale(), {})
{
}

// The styles, the whole seconds and the time zone's spelling are those of
// platform::formatDate, which gives the text wherever ICU fails here.
RecordingDateFormatter::RecordingDateFormatter(bool t, bool f, const std::string& locale, const std::string& zone)
    : withTime(t), fullDate(f), localeId(locale), timeZoneId(zone)
{
    std::u16string zoneText;
    // Each byte is widened to one UTF-16 unit, which is exact for ASCII zone names. Going through
    // unsigned char keeps a byte above 127 from being sign-extended.
    for (const char c : zone)
        zoneText += static_cast<char16_t>(static_cast<unsigned char>(c));
    const auto* icu = icu_library::dates();
    if (icu == nullptr)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style before the date style. An empty zone is passed as null, which makes
    // ICU use its default time zone; otherwise the length is given, so no terminator is needed.
    UDateFormat* opened = icu->udat_open(withTime ? UDAT_SHORT : UDAT_NONE, fullDate ? UDAT_FULL : UDAT_SHORT,
                                         localeId.c_str(),
                                         zoneText.empty() ? nullptr : reinterpret_cast<const UChar*>(zoneText.data()),
                                         static_cast<int32_t>(zoneText.size()), nullptr, 0, &status);
    if (U_FAILURE(status) && opened != nullptr)
    {
        icu->udat_close(opened);
        opened = nullptr;
    }
    formatter = opened;
}

RecordingDateFormatter::~RecordingDateFormatter()
{
    // Made only where ICU was there.
    if (formatter != nullptr)
        icu_library::dates()->udat_close(static_cast<UDateFormat*>(formatter));
}

juce::String RecordingDateFormatter::format(juce::Time time) const
{
    const auto ms = time.toMilliseconds();
    // Rounds down to the whole second for times before 1970 too: 1999 gives 1000 and -1 gives
    // -1000. A plain division would put everything from -999 to 999 into second 0.
    const std::int64_t wholeMs = ms - (((ms % 1000) + 1000) % 1000);
    // Consecutive calls within the same second reuse the text. The cache is written from a const
    // method without a lock, so threads must not share one formatter unguarded.
    if (lastSecond != wholeMs)
    {
        lastText = formatWhole(time, wholeMs);
        lastSecond = wholeMs;
    }
    return lastText;
}

juce::String RecordingDateFormatter::formatWhole(juce::Time time, std::int64_t wholeMs) const
{
    if (formatter != nullptr)
    {
        UChar buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        const auto* icu = icu_library::dates();
        const int32_t length = icu->udat_format(static_cast<const UDateFormat*>(formatter), static_cast<UDate>(wholeMs),
                                                buffer, 256, nullptr, &status);
        // A text that fills the buffer exactly has no terminator, which ICU reports as a warning
        // and U_SUCCESS accepts. That is why the length is used from here on.
        if (U_SUCCESS(status) && length > 0 && length <= 256)
        {
            // Large enough for any result: 256 UTF-16 units take at most 3 bytes each, 768 in all.
            char utf8[1024];
            int32_t bytes = 0;
            status = U_ZERO_ERROR;
            icu->u_strToUTF8(utf8, sizeof utf8, &bytes, buffer, length, &status);
            if (U_SUCCESS(status) && bytes > 0 && bytes <= static_cast<int32_t>(sizeof utf8))
                return juce::String::fromUTF8(utf8, bytes);
        }
    }
    return FormatRecordingDate(time, withTime, fullDate, localeId, timeZoneId);
}

juce::String FormatDuration(float seconds, bool withTenths, bool alwaysHours)
{
    // Single precision, as lengths are kept: 3599.9999 s is a full hour.
    const float msFloat = seconds * 1000.0f;
    std::uint64_t ms = 0;
    // Converting a float of 2^64 or more to the integer type is undefined, so it is caught first.
    // Negative values and NaN fail both tests and leave 0.
    if (msFloat >= 18446744073709551616.0f)
        ms = std::numeric_limits<std::uint64_t>::max();
    else if (msFloat >= 0.0f)
        ms = static_cast<std::uint64_t>(msFloat);

    // 3725.5 s is 3725500 ms: 1 hour, 2 minutes, 5 seconds and 5 tenths, printed "1:02:05.5".
    // Tenths are cut off, not rounded, so the display never runs ahead of the time.
    const auto hours = ms / 3600000;
    const auto minutes = static_cast<unsigned>(ms % 3600000 / 60000);
    const auto secs = static_cast<unsigned>(ms % 60000 / 1000);
    const auto tenths = static_cast<unsigned>(ms % 1000 / 100);

    // Even the saturated value fits: 13 digits of hours, a colon, five characters for minutes and
    // seconds, two for the tenths and the terminator make 22.
    char text[48];
    int length = 0;
    // Below an hour the text starts with the minutes unless hours are asked for, and then it reads
    // "0:". Hours are not padded.
    if (ms > 3599999 || alwaysHours)
        length = std::snprintf(text, sizeof text, "%llu:", static_cast<unsigned long long>(hours));
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%02u:%02u", minutes, secs);
    if (withTenths)
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%u", tenths);
    return text;
}

juce::String ReplaceNonAscii(const juce::String& text, const juce::String& replacement)
{
    juce::String out;
    // Enough as long as the replacement is no longer than the UTF-8 bytes it stands for; beyond
    // that the string grows as needed.
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        // Steps by code point, not by byte, so a character of several UTF-8 bytes gives one
        // replacement. An empty replacement just drops it.
        const juce::juce_wchar c = p.getAndAdvance();
        if (c < 128)
            out += c;
        else
            out += replacement;
    }
    return out;
}

juce::String ReadCallPeerInfo(const juce::var& peer)
{
    constexpr char prefix[] = "kelm:";
    // A value that is no object, or lacks the property, yields the empty default, so such a peer
    // ends up as an empty string.
    const auto name = peer.getProperty("peername", {}).toString();
    if (name.isNotEmpty())
        return name;
    const auto uri = peer.getProperty("peeruri", {}).toString();
    // sizeof counts the terminator, so 6 - 1 = 5 characters are dropped. A URI without the prefix
    // is returned unchanged.
    return uri.startsWith(prefix) ? uri.substring(int(sizeof prefix) - 1) : uri;
}
