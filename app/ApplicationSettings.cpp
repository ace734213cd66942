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

} // namespace

juce::File ApplicationSettings::defaultFile()
{
    return storageOptions().getDefaultFile();
}

juce::File ApplicationSettings::setAsideFile() const
{
    return settingsFile.getSiblingFile(settingsFile.getFileName() + ".unreadable");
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

    appearance.set(static_cast<AppearanceType>(p.getIntValue(SettingsKeys::appearance, 0)));
    appearance.changed.connect(&ApplicationSettings::OnAppearanceChanged, this);

    language.set("en");

    outputDevice.set(watcher.currentOutputDevice.get());
    outputFollower = watcher.currentOutputDevice.changed.connect(
        [this](const juce::String& name) { outputDevice.setAlways(name); });
    {
        const auto stored = p.getValue(SettingsKeys::outputDevice);
        const auto names = getOutputDeviceNames(watcher);
        const bool present = std::find(names.begin(), names.end(), stored) != names.end();
        outputDevice.set(present ? stored : watcher.currentOutputDevice.get());
    }
    outputDevice.changed.connect(&ApplicationSettings::OnOutputDeviceChanged, this);

    localContentsPath.set(p.getValue(SettingsKeys::localContentsPath));
    localContentsPath.changed.connect(&ApplicationSettings::OnLocalContentsPathChanged, this);

    mixara2Ip.set(p.getValue(SettingsKeys::mixara2Ip));
    mixara2Ip.changed.connect(&ApplicationSettings::OnMixara2IpChanged, this);
    OnMixara2IpChanged(mixara2Ip.get());

    mixara2Port.set(p.getIntValue(SettingsKeys::mixara2Port, 1234));
    mixara2Port.changed.connect(&ApplicationSettings::OnMixara2PortChanged, this);
    OnMixara2PortChanged(mixara2Port.get());

    skipOrvaneUpdate.set(p.getValue(SettingsKeys::skipOrvaneUpdate));
    skipOrvaneUpdate.changed.connect(&ApplicationSettings::OnSkipOrvaneUpdateChanged, this);
    OnSkipOrvaneUpdateChanged(skipOrvaneUpdate.get());

    dontAskAutomount.set(p.getBoolValue(SettingsKeys::dontAskAutomount, false));
    dontAskAutomount.changed.connect(&ApplicationSettings::OnDontAskAutomountChanged, this);
    OnDontAskAutomountChanged(dontAskAutomount.get());

    dontCheckManifest.set(p.getBoolValue(SettingsKeys::dontCheckManifest, false));
    dontCheckManifest.changed.connect(&ApplicationSettings::OnDontCheckManifestChanged, this);
    OnDontCheckManifestChanged(dontCheckManifest.get());

    dontShowLMRAutoSwitching.set(p.getBoolValue(SettingsKeys::dontShowLMRAutoSwitching, false));
    dontShowLMRAutoSwitching.changed.connect(&ApplicationSettings::OnDontShowLMRAutoSwitchingChanged, this);
    OnDontShowLMRAutoSwitchingChanged(dontShowLMRAutoSwitching.get());

    lastLMRMediaPath.set(p.getValue(SettingsKeys::lastLMRMediaPath));
    lastLMRMediaPath.changed.connect(&ApplicationSettings::OnLastLMRMediaPathChanged, this);
    OnLastLMRMediaPathChanged(lastLMRMediaPath.get());

    tidelCustomMix.set(p.getValue(SettingsKeys::tidelCustomMix));
    tidelCustomMix.changed.connect(&ApplicationSettings::OnTidelCustomMixChanged, this);
    OnTidelCustomMixChanged(tidelCustomMix.get());

    updateHost.set(p.getValue(SettingsKeys::updateHost).trim());
    updateHost.changed.connect(&ApplicationSettings::OnUpdateHostChanged, this);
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

void ApplicationSettings::OnAppearanceChanged(AppearanceType v) { store(SettingsKeys::appearance, juce::String(static_cast<int>(v))); }
void ApplicationSettings::OnOutputDeviceChanged(const juce::String& v) { store(SettingsKeys::outputDevice, v); }
void ApplicationSettings::OnLocalContentsPathChanged(const juce::String& v) { store(SettingsKeys::localContentsPath, v); }
void ApplicationSettings::OnMixara2IpChanged(const juce::String& v) { store(SettingsKeys::mixara2Ip, v); }
void ApplicationSettings::OnMixara2PortChanged(int v) { store(SettingsKeys::mixara2Port, juce::String(v)); }
void ApplicationSettings::OnSkipOrvaneUpdateChanged(const juce::String& v) { store(SettingsKeys::skipOrvaneUpdate, v); }
void ApplicationSettings::OnDontAskAutomountChanged(bool v) { store(SettingsKeys::dontAskAutomount, v ? "1" : "0"); }
void ApplicationSettings::OnDontCheckManifestChanged(bool v) { store(SettingsKeys::dontCheckManifest, v ? "1" : "0"); }
void ApplicationSettings::OnDontShowLMRAutoSwitchingChanged(bool v) { store(SettingsKeys::dontShowLMRAutoSwitching, v ? "1" : "0"); }
void ApplicationSettings::OnLastLMRMediaPathChanged(const juce::String& v) { store(SettingsKeys::lastLMRMediaPath, v); }
void ApplicationSettings::OnTidelCustomMixChanged(const juce::String& v) { store(SettingsKeys::tidelCustomMix, v); }
void ApplicationSettings::OnUpdateHostChanged(const juce::String& v) { store(SettingsKeys::updateHost, v); }
