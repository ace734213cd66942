// The simulated video console's firmware: the version it runs, and the
// install of a package the program uploaded to its file service and
// announced.
#include "tools/AnsweringVideoConsole.h"

#include "platform/storage/Md5.h"

namespace sim {

namespace {

// Below its account's home, beside the shows folder.
constexpr const char* packageUploadFolder = "Documents/Kelm/LMR/tmp";

std::string packageArgument(const FakeVideoConsole::DecodedMessage& m, std::size_t i)
{
    return i < m.arguments.size() && m.arguments[i].tag == 's' ? m.arguments[i].text : std::string();
}

FakeVideoConsole::Message installReport(const std::string& path, int percent, const char* status)
{
    return { "/device/upgradeProgress", { path, std::int32_t(percent), std::string(status) } };
}

} // namespace

std::string AnsweringVideoConsole::firmwareVersion() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return runningFirmware;
}

juce::File AnsweringVideoConsole::onFileService(const std::string& path) const
{
    if (options.mediaFolder.empty())
        return {};
    // The media folder lies in the account's home, on the service and here.
    const auto consoleHome = juce::File(juce::String(options.mediaPath)).getParentDirectory().getFullPathName();
    const auto text = juce::String(path);
    if (!text.startsWith(consoleHome + "/") || text.contains("/../") || text.endsWith("/.."))
        return {};
    const auto home = juce::File(juce::String(options.mediaFolder)).getParentDirectory();
    return home.getChildFile(text.substring(consoleHome.length() + 1));
}

void AnsweringVideoConsole::makeUploadFolder() const
{
    if (!options.mediaFolder.empty())
        juce::File(juce::String(options.mediaFolder))
            .getParentDirectory()
            .getChildFile(packageUploadFolder)
            .createDirectory();
}

void AnsweringVideoConsole::installPackage(const FakeVideoConsole::DecodedMessage& message)
{
    const auto path = packageArgument(message, 0);
    const auto md5 = juce::String(packageArgument(message, 1)).toLowerCase().toStdString();
    const auto package = onFileService(path);
    const auto digest = package.existsAsFile() ? crypto::md5File(package.getFullPathName().toStdString())
                                               : std::nullopt;
    if (!digest || crypto::toHex(*digest) != md5)
    {
        send(installReport(path, 0, "Install Failed"));
        return;
    }
    for (const int percent : { 0, 40, 80 })
        send(installReport(path, percent, "Installing"));
    std::string version;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!options.firmware.installs.empty())
            runningFirmware = options.firmware.installs;
        version = runningFirmware;
    }
    send(installReport(path, 100, "Install OK"));
    // It restarts into its new firmware: every link ends, and it comes back
    // as whoever holds the discovery side announces it.
    if (!link.closePeer(FakeVideoConsole::sendTimeoutMs))
        return;
    if (options.installed)
        options.installed(version);
}

} // namespace sim
