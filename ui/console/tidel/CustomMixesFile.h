// The streaming console's saved custom mixes: the list the audio setup page
// keeps and the file beside the settings file that holds it, one JSON
// object with a member per profile in list order. Message thread only.
#pragma once

#include "common/RefusedTextNotices.h"
#include "common/sigslot.h"
#include "ui/console/tidel/TidelMixPresets.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

// The saved profiles, in file order.
struct CustomMixList
{
    sigslot::signal<> changed;
    std::vector<TidelMixPreset> mixes;
    // The file on disk holds what the list does not (a profile skipped, a
    // file refused): it is set aside before it is first rewritten.
    bool fileKeptAside = false;
};

// The file is untrusted: beyond these it is refused as a whole.
inline constexpr juce::int64 maxCustomMixesFileBytes = 16 * 1024 * 1024;
inline constexpr int maxCustomMixesFileDepth = 8;
inline constexpr int keptCustomMixesCopies = 5;

// userConfigHome()/Kelm/"Kelm Orvane Tidel Custom Mixes.settings"; empty
// without a configuration folder (storage::inUserConfigHome); no file access.
juce::File GetCustomMixesFile();

// The file's key of level index 0..13 (stream levels, then headphone
// levels) and of link index 0..6.
std::string StreamLevelKey(unsigned index);
std::string StreamLinkKey(unsigned index);

// The file's bytes for mixes: Python's json.dumps(..., indent=4,
// ensure_ascii=False) layout, numbers as Python's repr of the float32
// widened; no bytes for no profile.
std::string formatCustomMixes(const std::vector<TidelMixPreset>& mixes);

// What a text held: the profiles read, whether one lacked keys (the file is
// to be completed) and whether anything was left out (a profile skipped or
// the whole text refused, then with the reason). The text is read by the
// program's JSON reader within the bounds above; NaN and Infinity are
// numbers (a profile holding one is skipped alone).
struct CustomMixesRead
{
    std::vector<TidelMixPreset> mixes;
    bool incomplete = false;
    bool leftOut = false;
    std::string refusal;
};
CustomMixesRead parseCustomMixes(std::string_view text);

// Writes the whole list: the folder made when missing, the file replaced as
// one step (a crash or a full disk leaves the old one whole). False when
// nothing was written; the list is untouched either way.
bool SaveCustomMixes(CustomMixList& list);

// Appends the file's profiles to the (empty) list; a profile that cannot
// be read is skipped alone, and an incomplete file is rewritten completed.
// A file refused as a whole is told to notices.
void LoadCustomMixes(CustomMixList& list, RefusedTextNotices& notices = refusedTextNotices());
