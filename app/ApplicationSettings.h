// The program's persisted preferences. Each one is an observable value that
// the rest of the program reads, binds to and sets; every change is written
// back under its key, and the file is saved 3000 ms after the last change
// (and at destruction when changes are pending). Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/TextMap.h"

#include <juce_core/juce_core.h>

#include <memory>

class OutputDeviceWatcher;

class ApplicationSettings
{
public:
    enum class AppearanceType
    {
        dark = 0,
        light = 1,
        automatic = 2
    };

    static constexpr int saveDelayMs = 3000;
    // A real settings file holds a few kilobytes; one above this bound is not
    // ours and is set aside unread.
    static constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;
    // Different element and attribute names: ours has four; JUCE takes each
    // new one into a sorted table of all it holds.
    static constexpr std::size_t maxNames = 1024;
    // Set-aside copies kept beside the file; the oldest goes first.
    static constexpr int keptSetAsideCopies = 5;

    // Loads every stored key (the file is read here) and connects the writers.
    // file empty: defaultFile(); while that does not exist, the settings are
    // read from defaultLocation().earlier, which is never written. The save
    // delay runs on clock.
    explicit ApplicationSettings(OutputDeviceWatcher& watcher, Clock& clock = systemClock(), juce::File file = {});
    ~ApplicationSettings();

    ApplicationSettings(const ApplicationSettings&) = delete;
    ApplicationSettings& operator=(const ApplicationSettings&) = delete;

    Property_Base<AppearanceType> appearance {AppearanceType::dark};
    // Always "en": a "Language" key in the file is neither read nor written.
    Property_Base<juce::String> language {"en"};
    Property_Base<juce::String> outputDevice;
    Property_Base<juce::String> localContentsPath;
    Property_Base<juce::String> mixara2Ip;
    Property_Base<int> mixara2Port {1234};
    Property_Base<juce::String> skipOrvaneUpdate {"0.0.0"};
    Property_Base<bool> dontAskAutomount {false};
    Property_Base<bool> dontCheckManifest {false};
    Property_Base<bool> dontShowLMRAutoSwitching {false};
    Property_Base<juce::String> lastLMRMediaPath;
    Property_Base<juce::String> tidelCustomMix;
    // Host (and optional port) of the maker's update server; empty: no
    // update server, so start-up fetches no manifest. Written only once set.
    Property_Base<juce::String> updateHost;
    // Host (and optional port) of the maker's support pages; empty: the
    // diagnostics' "Contact Support" opens nothing. Written only once set.
    Property_Base<juce::String> supportHost;
    // Host (and optional port) of the maker's help pages; empty: the
    // wireless pages' help icons open nothing. Written only once set.
    Property_Base<juce::String> helpHost;
    // PEM public key that must have signed a program update; empty: no
    // program update can be installed. Written only once set.
    Property_Base<juce::String> updateSigningKey;
    // Account name of the video consoles' file service, "rizevo" unless the
    // file names another; empty: no transfers with a console. Read once at
    // start-up. Written only once set.
    Property_Base<juce::String> lumaraSftpAccount;
    // The video consoles' confirmation code of a factory reset, a decimal
    // int32; empty: no factory reset is sent. Read once at start-up.
    // Written only once set.
    Property_Base<juce::String> lumaraFactoryResetCode;
    // Host (and optional port) of the calling service's web portal, whose
    // join address the hosting views show; empty: no join address. Read once
    // at start-up. Written only once set.
    Property_Base<juce::String> callingPortalHost;
    // The account of the video consoles' preview stream, "preview1" and
    // "tulip872" unless the file names another, and the https address of the
    // preview's troubleshooting article (empty: no link). Read once at
    // start-up. Written only once set.
    Property_Base<juce::String> lumaraPreviewUser;
    Property_Base<juce::String> lumaraPreviewPassword;
    Property_Base<juce::String> lumaraPreviewHelpUrl;

    // Where the settings live. file: "$XDG_CONFIG_HOME/Kelm/Mixara App.settings",
    // with ~/.config when the variable is unset, empty or not absolute;
    // empty when there is no home folder either (nothing is saved, and the
    // first save says why). earlier: "~/.config/Kelm/Mixara App.settings",
    // where they were kept before the variable was honoured; empty when that
    // is file.
    struct Location
    {
        juce::File file;
        juce::File earlier;
    };
    static Location defaultLocation();
    static juce::File defaultFile() { return defaultLocation().file; }

    const juce::File& file() const { return settingsFile; }
    // Whether the file was read, or was absent; false when it had to be set
    // aside (see setAsideFile), or when a file in the earlier place could not
    // be read (it is left as it is).
    bool loadedCleanly() const { return readCleanly; }
    // Where this construction moved an unreadable or oversized file before a
    // fresh one is written, so the user's old settings are kept for
    // inspection: "<file>.unreadable.N", N one above any copy kept already;
    // empty when nothing was moved.
    const juce::File& setAsideFile() const { return setAsideCopy; }
    // Writes pending changes now; false when the write failed. The first
    // failure for the file in a run says on standard error "settings cannot
    // be saved to PATH: REASON".
    bool saveNow();

private:
    void store(const char* key, const juce::String& text);
    // Sets property to initial, then writes every change under key; writeBack
    // also stores the initial value now (so a default or a reading that
    // differs from the file's text is written back).
    template <typename P>
    void bind(P& property, const char* key, const typename P::value_type& initial, bool writeBack);

private:
    juce::File settingsFile;
    juce::File setAsideCopy;
    bool readCleanly = true;
    // The file's keys and values, in the file's order.
    TextMap properties;
    // properties differ from the file.
    bool unsaved = false;
    ClockTimer saveTimer;
    sigslot::scoped_connection outputFollower;
};

// The keys of the settings file.
namespace SettingsKeys {
inline constexpr const char* appearance = "Appearance";
inline constexpr const char* outputDevice = "OutputDevice";
inline constexpr const char* localContentsPath = "LocalContentsPath";
inline constexpr const char* mixara2Ip = "Mixara2Ip";
inline constexpr const char* mixara2Port = "Mixara2Port";
inline constexpr const char* skipOrvaneUpdate = "SkipOrvaneUpdate";
inline constexpr const char* dontAskAutomount = "DontAskAutomount";
inline constexpr const char* dontCheckManifest = "DontCheckManifest";
inline constexpr const char* dontShowLMRAutoSwitching = "DontShowLMRAutoSwitching";
inline constexpr const char* lastLMRMediaPath = "lastLMRMediaPath";
inline constexpr const char* tidelCustomMix = "TidelCustomMix";
inline constexpr const char* updateHost = "UpdateHost";
inline constexpr const char* updateSigningKey = "UpdateSigningKey";
inline constexpr const char* supportHost = "SupportHost";
inline constexpr const char* helpHost = "HelpHost";
inline constexpr const char* lumaraSftpAccount = "LumaraSftpAccount";
inline constexpr const char* lumaraFactoryResetCode = "LumaraFactoryResetCode";
inline constexpr const char* callingPortalHost = "CallingPortalHost";
inline constexpr const char* lumaraPreviewUser = "LumaraPreviewUser";
inline constexpr const char* lumaraPreviewPassword = "LumaraPreviewPassword";
inline constexpr const char* lumaraPreviewHelpUrl = "LumaraPreviewHelpUrl";
} // namespace SettingsKeys
