// The console tree vocabulary as identifiers, plus the console naming
// constants. Every user addresses the tree through these, never through
// literals of its own.
#pragma once

#include "sync/tree/VocabularyList.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace SyncIds {

#define SYNC_DECLARE_ID(name) extern const juce::Identifier name;
SYNC_VOCABULARY(SYNC_DECLARE_ID, SYNC_DECLARE_ID, SYNC_DECLARE_ID)
#undef SYNC_DECLARE_ID

// Every name of the list, in declaration order.
const juce::Identifier* vocabulary();
std::size_t vocabularySize();

// Node-type and property names whose values are secrets: never logged,
// dumped, persisted, or shown unmasked.
bool isSecretProperty(const juce::Identifier& name);

} // namespace SyncIds

namespace SyncNames {

// Top-level folders of a console's storage volume.
extern const juce::String padsFolderName;    // "pads"
extern const juce::String consoleFolderName; // "Mixara"
// Base name of the stereo-mix file of a console recording.
extern const juce::String stereoMixName; // "Stereo Mix"
// The audio setup pages compare channel indices against it.
constexpr int audioSetupChannelLimit = 6;

} // namespace SyncNames
