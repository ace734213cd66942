/*
 * Turns a recording's cues and Broadcast Wave fields into the key/value pairs that the WAV and MP3
 * writers take. readExportMarkers maps cues from source parts into the exported range, and both
 * metadata builders take the resulting list. For WAV, a time reference can pass through
 * parseTimeReference and movedTimeReference before wavExportMetadata puts it back among the copied
 * fields. For MP3, markersJson serializes the list and mp3ExportMetadata wraps the text under one
 * key. The functions share no state, so they depend on each other only through the values passed.
 */
#include "audio/export/ExportMetadata.h"

#include "audio/formats/LameAudioFormat.h"
#include "audio/formats/RecordingMetadata.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/vector.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace {

const char* const timeReferenceKey = "bwav time reference";
constexpr std::uint32_t dropoutBit = 0x80000000u;

struct JsonMarker
{
    std::uint64_t position;
    bool dropout;

    // cereal calls this while writing; the two names become the JSON keys, so renaming them
    // changes the exported format.
    template <typename Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("position", position), cereal::make_nvp("dropout", dropout));
    }
};

} // namespace

std::vector<ExportMarker> readExportMarkers(const juce::StringArray& files,
                                            const std::vector<std::uint64_t>& partStarts, double sourceRate,
                                            double outputRate, std::uint64_t first, std::uint64_t count,
                                            juce::AudioFormatManager& formats)
{
    std::vector<ExportMarker> markers;
    // Summed in floating point, since first + count could wrap around in 64 bits.
    const auto end = (long double) first + (long double) count;
    for (int i = 0; i < files.size() && std::size_t(i) < partStarts.size(); ++i)
    {
        // One part at a time: only then does the constant form show which
        // part's entries are placeholders.
        RecordingCueInfo info;
        info.sampleRate = outputRate;
        ReadRecordingCues(&files.getReference(i), 1, info, formats, false);
        // Kept fractional so that rounding happens once, after the cue is added. A part starting
        // at source frame 441000 begins at 441000 * 48000 / 44100 = 480000 in a 48 kHz output.
        const long double offset = (long double) partStarts[std::size_t(i)] * outputRate / sourceRate;
        for (const auto& cue : info.cues)
        {
            // In the constant form an entry that is not a dropout is a placeholder, and its
            // position must not become a marker.
            if (cue.isStart || (info.constantDropCues && !cue.isDropout))
                continue;
            const long double at = std::floor(offset + (long double) cue.position + 0.5L);
            if (at < (long double) first || at >= end)
                continue;
            // The range check above guarantees at >= first, so the unsigned subtraction cannot
            // wrap.
            markers.push_back({ std::uint64_t(at) - first, cue.isDropout });
        }
    }
    return markers;
}

std::uint64_t movedTimeReference(std::uint64_t reference, double sourceRate, double outputRate, std::uint64_t first)
{
    // Samples in one day, 4147200000 at 48 kHz. 128 bits keep the sum below from overflowing
    // before the modulo.
    const auto day = (unsigned __int128) std::llround(outputRate) * 86400u;
    unsigned __int128 at = reference;
    if (sourceRate != outputRate)
        at = (unsigned __int128) std::floor((long double) reference * outputRate / sourceRate + 0.5L);
    // A rate that rounds to zero gives 0 instead of a division by zero. Near midnight the value
    // wraps: at 48 kHz, 4147199000 moved by 2000 becomes 1000.
    return day == 0 ? 0 : std::uint64_t((at + first) % day);
}

std::optional<std::uint64_t> parseTimeReference(const juce::String& text)
{
    const auto digits = text.trim();
    // The largest 64-bit value has 20 digits, so longer text is refused, leading zeros included.
    // Twenty digits always fit the 128-bit sum below, which leaves the exact limit to be checked
    // afterwards.
    if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 20)
        return std::nullopt;
    unsigned __int128 value = 0;
    for (auto c : digits)
        value = value * 10 + unsigned(c - '0');
    if (value > std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    return std::uint64_t(value);
}

juce::StringPairArray wavExportMetadata(const juce::StringPairArray& broadcastWave,
                                        std::optional<std::uint64_t> timeReference,
                                        const std::vector<ExportMarker>& markers)
{
    juce::StringPairArray metadata;
    const auto& keys = broadcastWave.getAllKeys();
    // The old reference is left out whatever its letter case, so it cannot survive beside the new
    // one or when none is wanted.
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].equalsIgnoreCase(timeReferenceKey))
            metadata.set(keys[i], broadcastWave.getAllValues()[i]);
    if (timeReference)
        metadata.set(timeReferenceKey, juce::String(*timeReference));

    // Cue offsets have 32 bits, in RF64 files too.
    std::vector<ExportMarker> points;
    // Later markers are left out rather than truncated to a wrong offset; the counts below
    // therefore come from points, not markers.
    for (const auto& m : markers)
        if (m.position <= 0xFFFFFFFFu)
            points.push_back(m);
    if (!points.empty())
    {
        // One insertion for all: set() searches every key.
        std::map<juce::String, juce::String> cues;
        cues["NumCuePoints"] = juce::String(points.size());
        cues["NumCueLabels"] = juce::String(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const juce::String index(i);
            // Identifiers start at 1 and the label repeats its cue's, which ties the two together.
            // A dropout in second place gets 2 | 0x80000000 = 0x80000002.
            auto identifier = std::uint32_t(i + 1) & ~dropoutBit;
            if (points[i].dropout)
                identifier |= dropoutBit;
            cues["Cue" + index + "Identifier"] = juce::String(identifier);
            cues["Cue" + index + "Order"] = juce::String(i);
            cues["Cue" + index + "Offset"] = juce::String(points[i].position);
            cues["CueLabel" + index + "Identifier"] = juce::String(identifier);
            cues["CueLabel" + index + "Text"] = points[i].dropout ? "Dropout" : "User";
        }
        metadata.addMap(cues);
    }
    return metadata;
}

std::optional<std::string> markersJson(const std::vector<ExportMarker>& markers, double outputRate)
{
    std::vector<JsonMarker> list;
    list.reserve(markers.size());
    for (const auto& m : markers)
        list.push_back({ m.position, m.dropout });
    std::ostringstream out;
    // The archive writes its closing brace when it is destroyed, so the text may only be read from
    // out after this block.
    try
    {
        cereal::JSONOutputArchive archive(out);
        archive(cereal::make_nvp("sampleRate", std::uint32_t(std::lround(outputRate))),
                cereal::make_nvp("markers", list));
    }
    catch (...)
    {
        return std::nullopt;
    }
    return out.str();
}

juce::StringPairArray mp3ExportMetadata(const std::vector<ExportMarker>& markers, double outputRate)
{
    juce::StringPairArray metadata;
    // Checked here because markersJson would turn an empty list into a valid document with an
    // empty array.
    if (markers.empty())
        return metadata;
    // When serializing fails, the result stays empty and the export simply carries no marker
    // entry.
    if (const auto json = markersJson(markers, outputRate))
        metadata.set(juce::String(kelm::LAMEEncoderAudioFormat::userTextKeyPrefix) + exportMarkersDescription,
                     juce::String::fromUTF8(json->data(), int(json->size())));
    return metadata;
}
