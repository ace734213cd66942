// What an export writes besides the samples, as the writers' metadata keys.
//
// WAV: the first part's Broadcast Wave fields and iXML text as they stand
// ("bwav ...", "IXML"), the time reference moved to the output's start
// (only when asked for), and the markers as cue points with labels: a
// dropout's identifier has bit 31 set and its label is "Dropout", a
// marker's label is "User".
//
// MP3: the markers as one ID3v2 user text frame (TXXX) described "Markers",
// holding a cereal JSON archive:
//
//     {
//         "sampleRate": 48000,
//         "markers": [
//             { "position": 96000, "dropout": false },
//             { "position": 480000, "dropout": true }
//         ]
//     }
//
// "sampleRate" is the output's rate in Hz; each marker's "position" is its
// sample frame from the start of the file (unsigned 64-bit), in the order
// of the recording's cue points; "dropout" tells a dropout from a marker
// set by the user. No frame is written when the output holds no marker.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace juce {
class AudioFormatManager;
}

struct ExportMarker
{
    std::uint64_t position = 0; // output frames from the output's start
    bool dropout = false;

    bool operator==(const ExportMarker&) const = default;
};

// The description of the MP3 markers' TXXX frame.
inline constexpr const char* exportMarkersDescription = "Markers";

// The recording's markers and dropouts (no start entry) in the output's
// frames: each part's cues at the output rate after the parts before it
// (partStarts: where each part starts, in source frames), kept when they
// lie within [first, first + count) and moved back by first. A part whose
// dropouts came in the constant form gives only the dropout it lists; its
// other entries have no position.
std::vector<ExportMarker> readExportMarkers(const juce::StringArray& files,
                                            const std::vector<std::uint64_t>& partStarts, double sourceRate,
                                            double outputRate, std::uint64_t first, std::uint64_t count,
                                            juce::AudioFormatManager& formats);

// A Broadcast Wave time reference (samples since midnight at sourceRate)
// at the output's rate, moved by the output's first frame, modulo one day.
std::uint64_t movedTimeReference(std::uint64_t reference, double sourceRate, double outputRate, std::uint64_t first);

// The first file's Broadcast Wave and iXML values (ReadBroadcastWaveInfo),
// their time reference replaced by timeReference when given and dropped
// otherwise, then the markers' cue and label keys.
juce::StringPairArray wavExportMetadata(const juce::StringPairArray& broadcastWave,
                                        std::optional<std::uint64_t> timeReference,
                                        const std::vector<ExportMarker>& markers);

// The TXXX entry of the markers (empty when there are none); the JSON text
// alone is markersJson's.
juce::StringPairArray mp3ExportMetadata(const std::vector<ExportMarker>& markers, double outputRate);
std::optional<std::string> markersJson(const std::vector<ExportMarker>& markers, double outputRate);

// A decimal "bwav time reference"; nullopt when it is none.
std::optional<std::uint64_t> parseTimeReference(const juce::String& text);
