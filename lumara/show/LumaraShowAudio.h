// The audio mixer section ("AudioMixer") of the show-state archive: the 33
// audio sources with their mix sends and processing, the audio settings, the
// master compressor, the master audio delay and the automatic switching.
//
// Each reader answers false where the archive lacks an element or holds a
// number that does not read; it then stops at once and leaves the archive
// where it stopped (the section's recovery is LoadAudioMixer's). Every
// function here is message thread only, like the model.
#pragma once

#include "lumara/model/LumaraAudioSource.h"
#include "records/ProcessingRecords.h"

#include <array>

namespace cereal {
class XMLInputArchive;
}

class LumaraInfo;

// Enters "AudioMixer" and reads it into the model. False only when the
// element cannot be entered (the caller then ends its load); a failure inside
// the section disables all 33 sources and resets the audio settings, leaves
// the section and still answers true. Message thread only.
bool LoadAudioMixer(cereal::XMLInputArchive& archive, LumaraInfo& model);

// Reads the entered "audiosources" element into fresh sources numbered 0 to
// 32 and, once every item has read, copies them into sources 0 to N-1 for N
// items (at most 33); later sources keep their values. Items past the 33rd
// are read and dropped. Message thread only.
bool LoadAudioSources(cereal::XMLInputArchive& archive,
                      std::array<LumaraAudioRecords::AudioSource, LumaraAudioRecords::audioSourceCount>& sources);

// Enters the named element, reads "on", "threshold", "ratio", "attack",
// "release" and "gain" into the block and leaves it. Message thread only.
bool LoadCompressor(cereal::XMLInputArchive& archive, const char* name, LevelonInfo& compressor);
