// The shell's system services on Linux.
#pragma once

#include "app/ShellPlatform.h"

#include <filesystem>
#include <memory>
#include <string>

class LinuxShellPlatform final : public ShellPlatform
{
public:
    // installedFonts: the program's font folder of its install; empty: the
    // one beside the binary's folder.
    explicit LinuxShellPlatform(std::string installedFonts = {});
    ~LinuxShellPlatform() override;

    InstanceLock& instanceLock() override;
    FontCatalog& fonts() override;
    PowerEvents& power() override;
    QuitSignals& quitSignals() override;
    AudioSystem& audio() override;
    HttpsFetcher& https() override;
    UserNotifier& notifier() override;
    DocumentOpener& opener() override;
    Clock& clock() override;
    juce::File settingsFile() override { return {}; }
    void stopMessageLoop() override;
    std::string displayName() override;
    bool displayAnswers() override;
    void sayWhenDisplayIsLost(const std::string& line) override;
    std::string installedFontFolder() override;
    std::string appFontFolder() override;
    std::string installedUdevRule() override;
    void printToStderr(const std::string& line) override;

private:
    const std::string installedFonts;
    // Made when first asked for, so a start that ends at its checks never
    // scans the sound devices.
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<FontCatalog> fontCatalog;
    std::unique_ptr<PowerEvents> powerEvents;
    std::unique_ptr<QuitSignals> signals;
    std::unique_ptr<AudioSystem> audioSystem;
    std::unique_ptr<HttpsFetcher> fetcher;
    std::unique_ptr<UserNotifier> userNotifier;
    std::unique_ptr<DocumentOpener> documentOpener;
};

// The udev rule an install put under prefix (the folder above the binary's),
// which lets the user at the seat open the maker's HID devices; empty where
// there is none, as in a build folder.
std::string installedUdevRuleBeside(const std::filesystem::path& prefix);
