/*
 * Turns the metadata that audio readers report into marker lists and Broadcast Wave fields, and
 * formats dates, durations and peer names as text. The cue reader walks the parts of a recording
 * in playing order and adds up their lengths, so that points of later parts land on one timeline
 * counted in samples at info.sampleRate. Dropouts are gathered as spans on the way and merged into
 * ranges once the walk is through. The metadata text comes from files, so numbers saturate and
 * counts are held against what is really listed or what the file's size allows.
 */
#include "audio/RecordingMetadata.h"

#include "platform/system/DateFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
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
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    std::uint64_t magnitude = 0;
    // The magnitude of the lowest 64-bit value is one more than that of the highest, so a negative
    // number gets a limit one higher.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        // The test comes before the multiplication, so nothing wraps. At the positive limit
        // 9223372036854775807, a magnitude of 922337203685477580 still takes a 7 but saturates on
        // an 8. Once at the limit it stays there, whatever digits follow.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // The lowest value has no positive counterpart to negate, so it is returned directly.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// A value looked up ignoring case, whatever the list's own setting.
juce::String valueIgnoringCase(const juce::StringPairArray& metadata, juce::StringRef key)
{
    // The first match wins. A missing key gives an empty string, which decimalValue reads as 0.
    const auto& keys = metadata.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].equalsIgnoreCase(key))
            return metadata.getAllValues()[i];
    return {};
}

// The index of a per-point key ("Cue12Offset", "CueLabel3Text"), or -1.
std::int64_t pointIndexOf(const juce::String& key)
{
    if (!key.startsWith("Cue"))
        return -1;
    auto p = key.getCharPointer() + 3;
    // Steps over "Label" so that both key forms continue at their digits: "Cue12Offset" gives 12
    // and "CueLabel3Text" gives 3.
    if (juce::CharPointer_UTF8(p).compareUpTo(juce::CharPointer_ASCII("Label"), 5) == 0)
        p += 5;
    if (!(*p >= '0' && *p <= '9'))
        return -1;
    std::int64_t index = 0;
    // The bound is tested at each digit, so a long run of digits is given up before the 64-bit
    // index can overflow.
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((index = index * 10 + (*p - '0')) > std::numeric_limits<int>::max())
            return -1; // beyond any count a list can have
    // A key that ends with its digits, such as "Cue12", names no field of a point and does not
    // count.
    return p.isEmpty() ? -1 : index;
}

// Rates are divided by and multiplied with below, so NaN, infinity, zero and negative values are
// refused.
bool isUsableRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// A span of dropouts before merging: one point, or a constant-form part
// from its start to its last point.
struct DropoutSpan
{
    // Both are positions in samples at info.sampleRate; a single point has start equal to end.
    double start, end;
};

} // namespace

void ReadRecordingCues(const juce::String* paths, int numPaths, RecordingCueInfo& info,
                       juce::AudioFormatManager& formats, bool addStartCue)
{
    // The lists start empty, but info.sampleRate is kept: a usable rate set by the caller stays
    // the time base, otherwise the first usable part sets it.
    info.cues.clear();
    info.dropouts.clear();
    info.constantDropCues = false;

    std::vector<DropoutSpan> spans;
    std::int64_t runningSamples = 0;
    bool startAdded = false;

    for (int n = 0; n < numPaths; ++n)
    {
        const juce::File file(paths[n]);
        const auto extension = file.getFileExtension();
        // Decides further down how a dropout is recognised: by its label text for these two
        // extensions, by a bit of its identifier for WAV. Unlike ".WAV", these match in upper case
        // only.
        const bool isDevice = extension == ".UGG" || extension == ".EGG";
        if (!file.existsAsFile() || !(isDevice || extension.equalsIgnoreCase(".WAV")))
            return;
        const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        if (reader == nullptr)
            return;
        // Without a usable rate nothing can be placed, so the part adds neither cues nor length.
        if (!isUsableRate(reader->sampleRate))
            continue;
        if (!isUsableRate(info.sampleRate))
            info.sampleRate = reader->sampleRate;

        const auto& metadata = reader->metadataValues;
        const std::int64_t count = decimalValue(valueIgnoringCase(metadata, "NumCuePoints"));
        const bool constant = decimalValue(valueIgnoringCase(metadata, "ConstantDropCues")) != 0;
        // Converts the part's samples to the time base. With info.sampleRate at 48000 and parts at
        // 96000 the factor is 0.5, so a part that follows 96000 samples starts at 48000.
        const double factor = info.sampleRate / reader->sampleRate;
        const double partStart = factor * static_cast<double>(runningSamples);

        // Hashed, so that looking up several keys per point does not scan the whole list each
        // time. Keys match by exact case here, and emplace keeps the first of two equal ones.
        std::unordered_map<juce::String, juce::String> values;
        std::int64_t listed = 0;
        for (int i = 0; i < metadata.size(); ++i)
        {
            const auto& key = metadata.getAllKeys()[i];
            values.emplace(key, metadata.getAllValues()[i]);
            // One more than the highest index found: keys for points 0 to 2 give 3.
            listed = std::max(listed, pointIndexOf(key) + 1);
        }
        const auto text = [&values](const juce::String& key) -> const juce::String* {
            const auto found = values.find(key);
            return found == values.end() ? nullptr : &found->second;
        };
        const auto number = [&text](const juce::String& key) {
            const auto* value = text(key);
            return value == nullptr ? std::int64_t(0) : decimalValue(*value);
        };

        info.constantDropCues = false;
        if (constant)
        {
            // Only the last of very many points is listed, as entry 1; the
            // others exist only as a count, bounded by what the file can hold.
            const std::int64_t points = std::min<std::int64_t>(count, file.getSize() / cuePointBytes);
            // The listed point goes into the second new entry, so fewer than two points would
            // leave no place for it. Negative counts end here too.
            if (points >= 2)
            {
                const auto base = info.cues.size();
                // The new entries are placeholders, plain markers at the part's start; the one at
                // base + 1 is then overwritten with the listed point.
                info.cues.resize(base + static_cast<std::size_t>(points), RecordingCue { false, false, partStart });
                // Offsets are unsigned 32-bit numbers; the cast brings text such as "-1" back to
                // 4294967295.
                const auto offset = static_cast<std::uint32_t>(number("Cue1Offset"));
                auto& last = info.cues[base + 1];
                last.isDropout = true;
                last.position = factor * (static_cast<double>(runningSamples) + offset);
                spans.push_back({ partStart, last.position });
                info.constantDropCues = true;
            }
        }
        else
        {
            // Up to the last point listed, and never more points than keys.
            const std::int64_t points = std::clamp(count, std::int64_t(0),
                                                   std::min<std::int64_t>(listed, metadata.size()));
            bool hasOrdinaryMarker = false;
            info.cues.reserve(info.cues.size() + static_cast<std::size_t>(points));
            for (std::int64_t i = 0; i < points; ++i)
            {
                const juce::String index(i);
                const auto offset = static_cast<std::uint32_t>(number("Cue" + index + "Offset"));
                bool dropout;
                if (isDevice)
                {
                    const auto* label = text("CueLabel" + index + "Text");
                    dropout = label != nullptr && label->equalsIgnoreCase("Dropout");
                }
                else
                {
                    const auto identifier = static_cast<std::uint32_t>(number("Cue" + index + "Identifier"));
                    // The top bit marks a dropout: 2147483653 (0x80000005) is one, 5 is an
                    // ordinary marker.
                    dropout = (identifier & 0x80000000u) != 0;
                }
                const double position = factor * (static_cast<double>(runningSamples) + offset);
                info.cues.push_back({ false, dropout, position });
                if (dropout)
                    spans.push_back({ position, position });
                else
                    hasOrdinaryMarker = true;
            }
            // Added once for the whole recording, at the very front, and not when it holds nothing
            // but dropouts.
            if (addStartCue && hasOrdinaryMarker && !startAdded)
            {
                info.cues.insert(info.cues.begin(), RecordingCue { true, false, 0.0 });
                startAdded = true;
            }
        }

        // Saturated: a length is what the file claims.
        const auto length = std::max<juce::int64>(reader->lengthInSamples, 0);
        // Compared with the room left before adding, because signed overflow is undefined.
        runningSamples = length > std::numeric_limits<std::int64_t>::max() - runningSamples
                             ? std::numeric_limits<std::int64_t>::max()
                             : runningSamples + length;
    }

    // Ten seconds are 480000 samples at 48000 Hz. Points at 0 and 480000 form one range, as the
    // distance must exceed the gap; a further point at 960001 opens a new one. Each span is
    // compared with the end of the latest range, in the order gathered.
    const double gap = dropoutGapSeconds * info.sampleRate;
    for (const auto& span : spans)
    {
        if (info.dropouts.empty() || span.start - info.dropouts.back().end > gap)
            info.dropouts.push_back({ span.start, span.end });
        else
            info.dropouts.back().end = span.end;
    }
}

void ReadRecordingCues(const juce::StringArray& paths, RecordingCueInfo& info, juce::AudioFormatManager& formats,
                       bool addStartCue)
{
    ReadRecordingCues(paths.begin(), paths.size(), info, formats, addStartCue);
}

// Returns true when at least one field has text. The values are cleared first, so a failure leaves
// them empty.
bool ReadBroadcastWaveInfo(const juce::String& path, juce::StringPairArray& values, juce::AudioFormatManager& formats)
{
    values.clear();
    if (path.isEmpty())
        return false;
    const juce::File file(path);
    if (!file.existsAsFile() || !file.getFileExtension().equalsIgnoreCase(".WAV"))
        return false;
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || !isUsableRate(reader->sampleRate))
        return false;
    for (const char* key :
         { "IXML", "bwav description", "bwav originator", "bwav originator ref", "bwav origination date",
           "bwav origination time", "bwav time reference", "bwav coding history" })
    {
        // Found in any case but stored under the spelling listed here; empty fields are left out.
        const auto value = valueIgnoringCase(reader->metadataValues, key);
        if (value.isNotEmpty())
            values.set(key, value);
    }
    return values.size() > 0;
}

juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate)
{
    return juce::String::fromUTF8(platform::formatDateForUser(time.toMilliseconds(), withTime, fullDate).c_str());
}

juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate, const std::string& localeId,
                                 const std::string& timeZoneId)
{
    return juce::String::fromUTF8(
        platform::formatDate(time.toMilliseconds(), withTime, fullDate, localeId, timeZoneId).c_str());
}

// Cuts to tenths without rounding: 3725.5 s become 3725500 ms and print as "1:02:05.5", or
// "1:02:05" without tenths.
juce::String FormatDuration(float seconds, bool withTenths, bool alwaysHours)
{
    // Single precision, as lengths are kept: 3599.9999 s is a full hour.
    const float msFloat = seconds * 1000.0f;
    std::uint64_t ms = 0;
    // The constant is 2 to the power of 64; converting a float that large to the integer would be
    // undefined. Negative values and NaN fail both tests and print as zero.
    if (msFloat >= 18446744073709551616.0f)
        ms = std::numeric_limits<std::uint64_t>::max();
    else if (msFloat >= 0.0f)
        ms = static_cast<std::uint64_t>(msFloat);

    const auto hours = ms / 3600000;
    const auto minutes = static_cast<unsigned>(ms % 3600000 / 60000);
    const auto secs = static_cast<unsigned>(ms % 60000 / 1000);
    const auto tenths = static_cast<unsigned>(ms % 1000 / 100);

    // The largest ms value gives 13 digits of hours and 21 characters in all, so the text fits.
    char text[48];
    int length = 0;
    if (ms > 3599999 || alwaysHours)
        length = std::snprintf(text, sizeof text, "%llu:", static_cast<unsigned long long>(hours));
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%02u:%02u", minutes, secs);
    if (withTenths)
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%u", tenths);
    return text;
}

// One replacement per character, not per byte, so a two-byte letter yields one; an empty
// replacement drops such characters.
juce::String ReplaceNonAscii(const juce::String& text, const juce::String& replacement)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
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
    const auto name = peer.getProperty("peername", {}).toString();
    if (name.isNotEmpty())
        return name;
    const auto uri = peer.getProperty("peeruri", {}).toString();
    // sizeof counts the terminating null, hence the minus one: five characters go and "kelm:room7"
    // becomes "room7". A URI without the prefix is returned whole.
    return uri.startsWith(prefix) ? uri.substring(int(sizeof prefix) - 1) : uri;
}
