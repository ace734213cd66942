// Where the user's configuration files live, and how one that cannot be read
// is kept for the user instead of being overwritten.
#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace storage {

// $XDG_CONFIG_HOME when it is an absolute path in UTF-8 (the base directory
// rules ignore a relative value; "~" is not expanded either), else
// userHome()/.config (PrivateFolder.h); empty when there is no home in UTF-8
// either.
juce::File userConfigHome();
// The file or folder at relativePath under userConfigHome(); empty when
// there is none, never a path from the root or the current folder.
juce::File inUserConfigHome(const juce::String& relativePath);
// Why inUserConfigHome() gave nothing, for the user.
inline constexpr const char* noConfigHomeReason =
    "no folder for it: neither XDG_CONFIG_HOME nor HOME names an absolute folder, and the account has no home";

// Moves file to "<name>.unreadable.N" beside it, N one above the highest
// copy kept already ("<name>.unreadable", as earlier versions kept it,
// counts as 0), then deletes the oldest copies beyond keep. The copy made;
// an empty File when the file could not be moved (it is left as it is).
juce::File setUnreadableFileAside(const juce::File& file, int keep);

// Replaces file's bytes as one step: they are written to a new temporary
// sibling (made exclusively, never through a link) and synced, which is then
// renamed over file, so a reader or a crash sees the old or the new
// contents, never a part. A new file follows the user's umask; an existing
// file's permissions are kept. A link at file's place is replaced, not
// followed, by a file with the permissions of the file it names (those of a
// new file when it names none). False when any step fails (the temporary
// sibling is removed again, file is left as it was).
bool replaceFileContents(const juce::File& file, const void* data, std::size_t size);

// Why no file can be written in folder, made first when missing as a save
// makes it: the system's reason ("Permission denied", "Not a directory",
// "Read-only file system"); empty when one can. Leaves nothing behind.
std::string whyFilesCannotBeWrittenIn(const juce::File& folder);

} // namespace storage
