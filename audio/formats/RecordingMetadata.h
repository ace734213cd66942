// What the recordings library, its views and the exporter read besides the
// audio: a recording's cue list with its dropout markers merged into ranges,
// the Broadcast Wave and iXML values of a WAV file, and the texts shown for a
// date, a length and a call peer.
//
// Stateless free functions, callable on any thread: each reading call opens
// and deletes its own readers (or reads one it is given), and the format
// registry is only read. The one class, RecordingDateFormatter, keeps a
// date formatter for one thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace juce {
class AudioFormatManager;
class AudioFormatReader;
} // namespace juce

namespace kelm {
struct WavHeader;
}

struct RecordingCue
{
    bool isStart = false;
    bool isDropout = false;
    double position = 0.0; // samples at the target rate

    bool operator==(const RecordingCue&) const = default;
};

struct DropoutRange
{
    double start = 0.0; // samples at the target rate
    double end = 0.0;

    bool operator==(const DropoutRange&) const = default;
};

struct RecordingCueInfo
{
    // The rate every position is given in; the caller sets it before reading.
    double sampleRate = 0.0;
    // In the order of the files and their cue points, after an optional
    // start entry.
    std::vector<RecordingCue> cues;
    // Merged dropout spans, in the order found.
    std::vector<DropoutRange> dropouts;
    // The last file read had its dropouts in the constant form (only the last
    // of very many points listed, as entry 1 of its cues).
    bool constantDropCues = false;

    bool operator==(const RecordingCueInfo&) const = default;
};

// Fills info's cues and dropouts from the files of one recording, parts in
// playing order: a ".WAV" file (any letter case) marks a dropout by bit 31
// of the point's identifier, a ".UGG" or ".EGG" file by the label
// "Dropout". Each part's positions follow the summed lengths of the parts
// before it, scaled to info.sampleRate (a rate of 0 takes the first readable
// file's). With addStartCue, one start entry at 0 leads the list when some
// part has an ordinary marker. A missing, unreadable or otherwise named file
// ends the read there: the cues read so far stay, no dropout ranges are made.
// Dropouts less than 10 s apart form one range.
//
// A file's point count is never taken as it stands: an ordinary list ends
// with the last point its metadata lists, a constant-form list is bounded by
// the file's size (24 bytes a point) and is skipped when it has no entry 1.
void ReadRecordingCues(const juce::String* paths, int numPaths, RecordingCueInfo& info,
                       juce::AudioFormatManager& formats, bool addStartCue);
void ReadRecordingCues(const juce::StringArray& paths, RecordingCueInfo& info, juce::AudioFormatManager& formats,
                       bool addStartCue);
// The same for a recording of one file from a reader the caller made for it
// (as the registry's createReaderFor(file) makes it), which saves opening the
// file again. Only the file's name and, for the constant form, its size are
// looked at.
void ReadRecordingCues(const juce::File& file, const juce::AudioFormatReader& reader, RecordingCueInfo& info,
                       bool addStartCue);
// The same from a WAV file's header read alone (kelm::readWavHeader).
void ReadRecordingCues(const juce::File& file, const kelm::WavHeader& header, RecordingCueInfo& info, bool addStartCue);

// The iXML text and the non-empty Broadcast Wave fields ("bwav description",
// ..., "bwav time reference", "bwav coding history") of a ".WAV" file, under
// the reader's keys; values is cleared first. True when any was found.
bool ReadBroadcastWaveInfo(const juce::String& path, juce::StringPairArray& values, juce::AudioFormatManager& formats);
// The same from a reader the caller made for file, or from its header.
bool ReadBroadcastWaveInfo(const juce::File& file, const juce::AudioFormatReader& reader,
                           juce::StringPairArray& values);
bool ReadBroadcastWaveInfo(const juce::File& file, const kelm::WavHeader& header, juce::StringPairArray& values);

// A recording's date (short or full style) with or without the short time,
// in the user's locale and the system time zone; seconds and milliseconds are
// not shown.
juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate);
// The same for a given locale ("de_DE") and time zone ("UTC"; empty: the
// system's); upperDayPeriod: the day period ("pm") alone upper case.
juce::String FormatRecordingDate(juce::Time time, bool withTime, bool fullDate, const std::string& localeId,
                                 const std::string& timeZoneId, bool upperDayPeriod = false);

// FormatRecordingDate's texts for many dates in a row, as a scan names its
// recordings: the locale's formatter is made once (making one costs as much
// as some forty texts). One thread at a time.
class RecordingDateFormatter
{
public:
    // In the user's locale (as it is now) and the system time zone.
    RecordingDateFormatter(bool withTime, bool fullDate);
    RecordingDateFormatter(bool withTime, bool fullDate, const std::string& localeId, const std::string& timeZoneId);
    ~RecordingDateFormatter();
    RecordingDateFormatter(const RecordingDateFormatter&) = delete;
    RecordingDateFormatter& operator=(const RecordingDateFormatter&) = delete;

    juce::String format(juce::Time time) const;

private:
    // The text of time, whose whole second is wholeMs.
    juce::String formatWhole(juce::Time time, std::int64_t wholeMs) const;

    const bool withTime, fullDate;
    const std::string localeId, timeZoneId;
    void* formatter = nullptr; // ICU's; none when it could not be made
    // The last text made, of its whole second: files made in one second
    // (a folder copied from a card) share it, where ICU took as long as
    // reading the file's header.
    mutable std::optional<std::int64_t> lastSecond;
    mutable juce::String lastText;
};

// "mm:ss", from one hour on (or with alwaysHours) "h:mm:ss", with tenths
// ".t"; truncated, never rounded. Negative or NaN lengths show as 0.
juce::String FormatDuration(float seconds, bool withTenths, bool alwaysHours);

// text with every character from U+0080 on replaced by replacement (removed
// when it is empty).
juce::String ReplaceNonAscii(const juce::String& text, const juce::String& replacement);

// The name shown for the other party of a call: its "peername", else its
// "peeruri" without a leading "kelm:".
juce::String ReadCallPeerInfo(const juce::var& peer);
