// Which folders deleting a console's show recordings may remove. A
// recording's folder is named by paths read from its files, which the
// volume's owner can change at will, so each one is checked when the
// deletion runs: a real (not linked) folder directly inside the real show
// folder, not "shows", holding the recording's "Stereo Mix". Any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace recording_deletion {

// The folder holding file when deleting it is allowed under rootPath (the
// library's root, a folder named "Mixara" with any extension); none
// otherwise.
std::optional<juce::File> deletableFolder(const juce::String& rootPath, const juce::String& file);

// Removes folder and what it holds without following a symbolic link out of
// it; whether it is gone.
bool removeFolder(const juce::File& folder);

} // namespace recording_deletion
