#include "app/ApplicationSettings.h"

#include "app/ProgramInfo.h"
#include "common/ThreadChecks.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/storage/UserFiles.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

juce::PropertiesFile::Options storageOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = kProgramName;
    o.filenameSuffix = ".settings";
    // The file itself always comes from ApplicationSettings::defaultLocation.
    o.folderName = "Kelm";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    // Saving is timed here, on the injected clock, not by JUCE's own timer.
    o.millisecondsBeforeSaving = -1;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

enum class Examined
{
    ours,
    notASettingsFile,
    tooLarge,
    unreadable
};

// Ours: a regular file of at most maxFileBytes holding UTF-8 text, an XML
// document whose root is PROPERTIES. Neither a huge file nor one that grows
// while it is read is taken into memory beyond the bound, and a pipe or
// device, which could block the read for ever, is not opened.
Examined examine(const juce::File& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error))
        return error ? Examined::unreadable : Examined::notASettingsFile;
    if (file.getSize() > ApplicationSettings::maxFileBytes)
        return Examined::tooLarge;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return Examined::unreadable;
    juce::MemoryBlock bytes;
    const auto read = in.readIntoMemoryBlock(bytes, ApplicationSettings::maxFileBytes + 1);
    if (static_cast<juce::int64>(read) > ApplicationSettings::maxFileBytes)
        return Examined::tooLarge;
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto size = static_cast<int>(bytes.getSize());
    if (size == 0 || !juce::CharPointer_UTF8::isValidString(data, size))
        return Examined::unreadable;
    const auto root = juce::parseXMLIfTagMatches(juce::String::fromUTF8(data, size), "PROPERTIES");
    return root != nullptr ? Examined::ours : Examined::unreadable;
}

// A value as the settings file holds it.
const juce::String& toText(const juce::String& v) { return v; }
juce::String toText(int v) { return juce::String(v); }
juce::String toText(bool v) { return v ? "1" : "0"; }
juce::String toText(ApplicationSettings::AppearanceType v) { return juce::String(static_cast<int>(v)); }

} // namespace

ApplicationSettings::Location ApplicationSettings::defaultLocation()
{
    const auto homeConfig = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    const auto configHome = storage::userConfigHome();

    const auto name = juce::String(kProgramName) + storageOptions().filenameSuffix;
    const auto folder = storageOptions().folderName;
    Location location {configHome.getChildFile(folder).getChildFile(name), {}};
    const auto earlier = homeConfig.getChildFile(folder).getChildFile(name);
    if (earlier != location.file)
        location.earlier = earlier;
    return location;
}

template <typename P>
void ApplicationSettings::bind(P& property, const char* key, const typename P::value_type& initial, bool writeBack)
{
    property.set(initial);
    property.changed.connect([this, key](const typename P::value_type& v) { store(key, toText(v)); });
    if (writeBack)
        store(key, toText(property.get()));
}

ApplicationSettings::ApplicationSettings(OutputDeviceWatcher& watcher, Clock& clock, juce::File f)
    : saveTimer(clock, [this] {
          saveTimer.stop();
          saveNow();
      })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::File earlier;
    if (f == juce::File())
    {
        auto location = defaultLocation();
        f = location.file;
        // Only while the new place has nothing: from the first save on, the
        // new place is the one read.
        if (!f.exists() && location.earlier.existsAsFile())
            earlier = location.earlier;
    }
    settingsFile = f;

    // Something that cannot be a settings file is moved aside under a name
    // of its own, so that neither the fresh file nor a later bad one destroys
    // what the user had.
    auto setAside = [this](const char* why) {
        readCleanly = false;
        const auto aside = storage::setUnreadableFileAside(settingsFile, keptSetAsideCopies);
        const bool moved = aside != juce::File();
        if (moved)
            setAsideCopy = aside;
        std::fprintf(stderr, "%s: the settings file %s %s; %s, starting from the defaults\n", kProgramName,
                     settingsFile.getFullPathName().toRawUTF8(), why,
                     moved ? ("kept as " + aside.getFullPathName()).toRawUTF8() : "it could not be moved aside");
    };
    // Only the XML form is ours: JUCE would also take its binary form, and
    // from a file that merely starts like one it reads nothing, silently.
    if (settingsFile.exists())
    {
        static const auto tooLarge = "is larger than " + std::to_string(maxFileBytes >> 20) + " MiB";
        switch (examine(settingsFile))
        {
            case Examined::ours: break;
            case Examined::notASettingsFile: setAside("is not a settings file"); break;
            case Examined::tooLarge: setAside(tooLarge.c_str()); break;
            case Examined::unreadable: setAside("could not be read"); break;
        }
    }

    properties = std::make_unique<juce::PropertiesFile>(settingsFile, storageOptions());
    if (!properties->isValidFile())
    {
        setAside("could not be read");
        properties = std::make_unique<juce::PropertiesFile>(settingsFile, storageOptions());
    }

    if (earlier != juce::File())
    {
        // Copied in, so the next save writes them to the new place; the
        // earlier file stays as it is.
        auto options = storageOptions();
        options.doNotSave = true;
        const auto previous = examine(earlier) == Examined::ours
                                  ? std::make_unique<juce::PropertiesFile>(earlier, options)
                                  : nullptr;
        if (previous != nullptr && previous->isValidFile())
            properties->addAllPropertiesFrom(*previous);
        else
        {
            readCleanly = false;
            std::fprintf(stderr, "%s: the settings file %s could not be read; it is left as it is, starting from the defaults\n",
                         kProgramName, earlier.getFullPathName().toRawUTF8());
        }
    }
    auto& p = *properties;

    bind(appearance, SettingsKeys::appearance, static_cast<AppearanceType>(p.getIntValue(SettingsKeys::appearance, 0)),
         false);

    outputFollower = watcher.currentOutputDevice.changed.connect(
        [this](const juce::String& name) { outputDevice.setAlways(name); });
    {
        const auto stored = p.getValue(SettingsKeys::outputDevice);
        const auto names = getOutputDeviceNames(watcher);
        const bool present = std::find(names.begin(), names.end(), stored) != names.end();
        bind(outputDevice, SettingsKeys::outputDevice, present ? stored : watcher.currentOutputDevice.get(), false);
    }

    bind(localContentsPath, SettingsKeys::localContentsPath, p.getValue(SettingsKeys::localContentsPath), false);
    bind(mixara2Ip, SettingsKeys::mixara2Ip, p.getValue(SettingsKeys::mixara2Ip), true);
    bind(mixara2Port, SettingsKeys::mixara2Port, p.getIntValue(SettingsKeys::mixara2Port, 1234), true);
    bind(skipOrvaneUpdate, SettingsKeys::skipOrvaneUpdate, p.getValue(SettingsKeys::skipOrvaneUpdate), true);
    bind(dontAskAutomount, SettingsKeys::dontAskAutomount, p.getBoolValue(SettingsKeys::dontAskAutomount, false), true);
    bind(dontCheckManifest, SettingsKeys::dontCheckManifest, p.getBoolValue(SettingsKeys::dontCheckManifest, false), true);
    bind(dontShowLMRAutoSwitching, SettingsKeys::dontShowLMRAutoSwitching,
         p.getBoolValue(SettingsKeys::dontShowLMRAutoSwitching, false), true);
    bind(lastLMRMediaPath, SettingsKeys::lastLMRMediaPath, p.getValue(SettingsKeys::lastLMRMediaPath), true);
    bind(tidelCustomMix, SettingsKeys::tidelCustomMix, p.getValue(SettingsKeys::tidelCustomMix), true);
    bind(updateHost, SettingsKeys::updateHost, p.getValue(SettingsKeys::updateHost).trim(), false);
    bind(supportHost, SettingsKeys::supportHost, p.getValue(SettingsKeys::supportHost).trim(), false);
    bind(helpHost, SettingsKeys::helpHost, p.getValue(SettingsKeys::helpHost).trim(), false);
    bind(updateSigningKey, SettingsKeys::updateSigningKey, p.getValue(SettingsKeys::updateSigningKey).trim(), false);
    // The consoles' file service has one fixed account; the setting stays so
    // that an installation may name another.
    bind(lumaraSftpAccount, SettingsKeys::lumaraSftpAccount,
         p.getValue(SettingsKeys::lumaraSftpAccount, "rizevo").trim(), false);
    bind(lumaraFactoryResetCode, SettingsKeys::lumaraFactoryResetCode,
         p.getValue(SettingsKeys::lumaraFactoryResetCode).trim(), false);
    bind(callingPortalHost, SettingsKeys::callingPortalHost, p.getValue(SettingsKeys::callingPortalHost).trim(), false);
    bind(lumaraPreviewUser, SettingsKeys::lumaraPreviewUser, p.getValue(SettingsKeys::lumaraPreviewUser, "preview1"),
         false);
    bind(lumaraPreviewPassword, SettingsKeys::lumaraPreviewPassword,
         p.getValue(SettingsKeys::lumaraPreviewPassword, "tulip872"), false);
    bind(lumaraPreviewHelpUrl, SettingsKeys::lumaraPreviewHelpUrl,
         p.getValue(SettingsKeys::lumaraPreviewHelpUrl).trim(), false);
}

ApplicationSettings::~ApplicationSettings()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    saveTimer.stop();
    saveNow();
}

bool ApplicationSettings::saveNow()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (properties->saveIfNeeded())
        return true;
    // Once a run for each file: every later change fails alike.
    static std::set<juce::String> told;
    if (told.insert(settingsFile.getFullPathName()).second)
    {
        auto reason = storage::whyFilesCannotBeWrittenIn(settingsFile.getParentDirectory());
        if (reason.empty())
            reason = settingsFile.isDirectory() ? "a folder is in its place" : "the file could not be written";
        std::fprintf(stderr, "%s: settings cannot be saved to %s: %s\n", kProgramName,
                     settingsFile.getFullPathName().toRawUTF8(), reason.c_str());
    }
    return false;
}

void ApplicationSettings::store(const char* key, const juce::String& text)
{
    // An equal text is no change, so it neither marks the file nor moves the
    // save time.
    if (properties->containsKey(key) && properties->getValue(key) == text)
        return;
    properties->setValue(key, text);
    saveTimer.stop();
    saveTimer.start(saveDelayMs);
}
