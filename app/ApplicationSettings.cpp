#include "app/ApplicationSettings.h"

#include "app/ProgramInfo.h"
#include "engine/OutputDeviceWatcher.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstdio>

namespace {

juce::PropertiesFile::Options storageOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = kProgramName;
    o.filenameSuffix = ".settings";
    // JUCE puts "~/" in front on Linux.
    o.folderName = ".config/Kelm";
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

// UTF-8 text holding an XML document whose root is PROPERTIES.
bool isOurXml(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return false;
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto size = static_cast<int>(bytes.getSize());
    if (size == 0 || !juce::CharPointer_UTF8::isValidString(data, size))
        return false;
    const auto root = juce::parseXMLIfTagMatches(juce::String::fromUTF8(data, size), "PROPERTIES");
    return root != nullptr;
}

// A value as the settings file holds it.
const juce::String& toText(const juce::String& v) { return v; }
juce::String toText(int v) { return juce::String(v); }
juce::String toText(bool v) { return v ? "1" : "0"; }
juce::String toText(ApplicationSettings::AppearanceType v) { return juce::String(static_cast<int>(v)); }

} // namespace

juce::File ApplicationSettings::defaultFile()
{
    return storageOptions().getDefaultFile();
}

juce::File ApplicationSettings::setAsideFile() const
{
    return settingsFile.getSiblingFile(settingsFile.getFileName() + ".unreadable");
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
    : settingsFile(f == juce::File() ? defaultFile() : f), saveTimer(clock, [this] {
          saveTimer.stop();
          saveNow();
      })
{
    // Something that cannot be a settings file is moved aside, so that
    // writing the fresh one later does not destroy what the user had.
    auto setAside = [this](const char* why) {
        readCleanly = false;
        const auto aside = setAsideFile();
        aside.deleteRecursively();
        const bool moved = settingsFile.moveFileTo(aside);
        std::fprintf(stderr, "%s: the settings file %s %s; %s, starting from the defaults\n", kProgramName,
                     settingsFile.getFullPathName().toRawUTF8(), why,
                     moved ? ("kept as " + aside.getFullPathName()).toRawUTF8() : "it could not be moved aside");
    };
    // Only the XML form is ours: JUCE would also take its binary form, and
    // from a file that merely starts like one it reads nothing, silently.
    if (settingsFile.isDirectory() || (settingsFile.existsAsFile() && settingsFile.getSize() > maxFileBytes))
        setAside("is not a settings file");
    else if (settingsFile.existsAsFile() && !isOurXml(settingsFile))
        setAside("could not be read");

    properties = std::make_unique<juce::PropertiesFile>(settingsFile, storageOptions());
    if (!properties->isValidFile())
    {
        setAside("could not be read");
        properties = std::make_unique<juce::PropertiesFile>(settingsFile, storageOptions());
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
}

ApplicationSettings::~ApplicationSettings()
{
    saveTimer.stop();
    // The properties file writes pending changes as it goes.
}

bool ApplicationSettings::saveNow()
{
    return properties->saveIfNeeded();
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
