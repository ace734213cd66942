#include "app/recordings/RecordingDeletion.h"

#include <filesystem>
#include <system_error>

namespace recording_deletion {
namespace {

// The path with every link resolved; empty when it does not exist.
std::filesystem::path realPath(const juce::File& f)
{
    std::error_code error;
    auto path = std::filesystem::canonical(f.getFullPathName().toStdString(), error);
    return error ? std::filesystem::path() : path;
}

} // namespace

std::optional<juce::File> deletableFolder(const juce::String& rootPath, const juce::String& file)
{
    if (!juce::File::isAbsolutePath(rootPath) || !juce::File::isAbsolutePath(file))
        return std::nullopt;
    const juce::File root(rootPath);
    if (root.getFileNameWithoutExtension() != "Mixara")
        return std::nullopt;
    const auto realRoot = realPath(root);
    if (realRoot.empty())
        return std::nullopt;

    const auto folder = juce::File(file).getParentDirectory();
    const auto name = folder.getFileName();
    if (name.isEmpty() || name == "shows" || folder.isSymbolicLink() || !folder.isDirectory())
        return std::nullopt;
    if (realPath(folder.getParentDirectory()) != realRoot)
        return std::nullopt;
    // As the scan finds it: any letter case.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().startsWithIgnoreCase("Stereo Mix."))
            return folder;
    return std::nullopt;
}

bool removeFolder(const juce::File& folder)
{
    // A link inside is removed as a link; what it points to stays.
    return folder.deleteRecursively(false);
}

} // namespace recording_deletion
