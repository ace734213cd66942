/*
 * Expands the one name list in three ways: as identifier constants, as a count and as an array, so
 * the three cannot drift apart. The array lives inside a function and is built on the first call,
 * so it does not depend on the constants having been initialised before it.
 */
#include "sync/tree/Vocabulary.h"

#include <array>

namespace SyncIds {

#define SYNC_DEFINE_ID(name) const juce::Identifier name { #name };
SYNC_VOCABULARY(SYNC_DEFINE_ID, SYNC_DEFINE_ID, SYNC_DEFINE_ID)
#undef SYNC_DEFINE_ID

namespace {

// Each name adds one term, so three names would give 0 +1 +1 +1, which is 3, at compile time.
#define SYNC_COUNT_ID(name) +1
constexpr std::size_t count = 0 SYNC_VOCABULARY(SYNC_COUNT_ID, SYNC_COUNT_ID, SYNC_COUNT_ID);
#undef SYNC_COUNT_ID

const std::array<juce::Identifier, count>& list()
{
#define SYNC_LIST_ID(name) juce::Identifier { #name },
    static const std::array<juce::Identifier, count> names { SYNC_VOCABULARY(SYNC_LIST_ID, SYNC_LIST_ID, SYNC_LIST_ID) };
#undef SYNC_LIST_ID
    return names;
}

} // namespace

const juce::Identifier* vocabulary() { return list().data(); }
std::size_t vocabularySize() { return count; }

bool isSecretProperty(const juce::Identifier& name)
{
    return name == wifiPSK || name == sipWebPassword || name == sipAccountPassword || name == sipNATTraversalPassword;
}

} // namespace SyncIds

namespace SyncNames {

const juce::String padsFolderName { "pads" };
const juce::String consoleFolderName { "Mixara" };
const juce::String stereoMixName { "Stereo Mix" };

} // namespace SyncNames
