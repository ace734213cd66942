// Loading the show state that a video console sends inside "/show" (a cereal
// XML archive under a "cereal" root) into the device-side model.
//
// Sections are read in a fixed order and by their version numbers; each array
// section reads into fresh records and copies them into the model with the
// records' Assign, so observers hear of real changes only. A section that
// lacks an element or holds a number that does not read is reset as a whole.
// The archive's position is not brought back after such an error, so the
// later sections are then looked for inside the element that failed: that is
// how the console's own loader behaves, and the audio mixer then ends the
// load.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraValues.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace cereal {
class XMLInputArchive;
}

class LumaraInfo;

// Reads the archive into the model. When "AudioMixer" cannot be entered the
// load ends there and the model's version keeps the archive's; otherwise it
// ends at 11. Throws nothing. Message thread only.
void LoadShowState(cereal::XMLInputArchive& archive, LumaraInfo& model);

// Reads the text element name as a layer source (parseMultiLayerSourceText)
// and sets member from it. False when the element is missing. Message thread
// only.
bool ParseMultiLayerSource(cereal::XMLInputArchive& archive, const char* name, Property_Base<MultiLayerSource>& member);

// "hdmi", "uvc" or "ndi", a space and 1 to 4: hdmi1 to ndi4; anything else
// none (-1).
LumaraEnums::VideoSourceType parseVideoInputType(const juce::String& text);

// The text before the first "#|#" and the text after it (empty without one).
std::pair<juce::String, juce::String> parseNameAndAddress(const juce::String& text);

// An older source's address: the text before its first ":" (a port dropped).
juce::String addressWithoutPort(const juce::String& address);
