#include "app/ApplicationSettings.h"

#include "app/ProgramInfo.h"
#include "common/ThreadChecks.h"
#include "common/XmlElementOf.h"
#include "engine/OutputDeviceWatcher.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/UserFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

namespace {

// The file is "<folder>/<program name><suffix>" in the form JUCE's
// PropertiesFile keeps in XML: a root PROPERTIES with one VALUE a key, its
// name in "name" and its value in "val".
constexpr const char* fileFolder = "Kelm";
constexpr const char* fileSuffix = ".settings";
constexpr const char* rootTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";

enum class Examined
{
    ours,
    notASettingsFile,
    tooLarge,
    unreadable
};

struct Reading
{
    Examined kind = Examined::unreadable;
    std::string why;                        // unreadable: the reason
    std::unique_ptr<juce::XmlElement> root; // ours: the document
};

// Ours: a regular file of at most maxFileBytes that the bounded XML reader
// takes, whose root is PROPERTIES. Neither a huge file nor one that grows
// while it is read is taken into memory beyond the bound, and a pipe or
// device, which could block the read for ever, is not opened. JUCE wrote
// it, so its white space is taken as JUCE's reader took it.
Reading examine(const juce::File& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error))
        return { error ? Examined::unreadable : Examined::notASettingsFile, error.message(), nullptr };
    if (file.getSize() > ApplicationSettings::maxFileBytes)
        return { Examined::tooLarge, {}, nullptr };
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return { Examined::unreadable, in.getStatus().getErrorMessage().toStdString(), nullptr };
    juce::MemoryBlock bytes;
    const auto read = in.readIntoMemoryBlock(bytes, ApplicationSettings::maxFileBytes + 1);
    if (static_cast<juce::int64>(read) > ApplicationSettings::maxFileBytes)
        return { Examined::tooLarge, {}, nullptr };
    constexpr XmlLimits limits { static_cast<std::size_t>(ApplicationSettings::maxFileBytes), 64,
                                 std::numeric_limits<std::size_t>::max(), true };
    const auto tree = XmlTree::read({ static_cast<const char*>(bytes.getData()), bytes.getSize() }, limits);
    if (!tree.wasRead())
        return { Examined::unreadable, tree.refusal(), nullptr };
    auto root = xmlElementOf(tree.root());
    if (!root->hasTagName(rootTag))
        return { Examined::unreadable, "its root element is " + root->getTagName().toStdString() + ", not " + rootTag,
                 nullptr };
    return { Examined::ours, {}, std::move(root) };
}

// The values of a settings document as JUCE's PropertiesFile took them: a
// VALUE with an element inside holds that element's text.
void readValues(const juce::XmlElement& root, juce::PropertySet& into)
{
    for (auto* e : root.getChildWithTagNameIterator(valueTag))
    {
        const auto name = e->getStringAttribute("name");
        if (name.isEmpty())
            continue;
        const auto* inside = e->getFirstChildElement();
        into.getAllProperties().set(
            name, inside != nullptr ? inside->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                    : e->getStringAttribute("val"));
    }
}

// The values written as JUCE's PropertiesFile writes them, every value as
// text in "val"; false when the file could not be written. A new file
// follows the user's umask, an existing one keeps its mode.
bool writeValues(const juce::File& file, juce::PropertySet& values)
{
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;
    juce::XmlElement document(rootTag);
    const auto& all = values.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* e = document.createNewChildElement(valueTag);
        e->setAttribute("name", all.getAllKeys()[i]);
        e->setAttribute("val", all.getAllValues()[i]);
    }
    const auto text = document.toString();
    return storage::replaceFileContents(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A value as the settings file holds it.
const juce::String& toText(const juce::String& v) { return v; }
juce::String toText(int v) { return juce::String(v); }
juce::String toText(bool v) { return v ? "1" : "0"; }
juce::String toText(ApplicationSettings::AppearanceType v) { return juce::String(static_cast<int>(v)); }

} // namespace

ApplicationSettings::Location ApplicationSettings::defaultLocation()
{
    const auto relative = juce::String(fileFolder) + "/" + kProgramName + fileSuffix;
    Location location { storage::inUserConfigHome(relative), {} };
    // Never a path from the root: with no home there is no earlier place.
    const auto home = storage::userHome();
    const auto earlier =
        home.empty() ? juce::File()
                     : juce::File(juce::String::fromUTF8(home.c_str())).getChildFile(".config").getChildFile(relative);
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
    // Read once, by the bounded XML reader: only the XML form is ours.
    if (settingsFile.exists())
    {
        static const auto tooLarge = "is larger than " + std::to_string(maxFileBytes >> 20) + " MiB";
        auto reading = examine(settingsFile);
        switch (reading.kind)
        {
            case Examined::ours: readValues(*reading.root, properties); break;
            case Examined::notASettingsFile: setAside("is not a settings file"); break;
            case Examined::tooLarge: setAside(tooLarge.c_str()); break;
            case Examined::unreadable: setAside(("could not be read (" + reading.why + ")").c_str()); break;
        }
    }

    if (earlier != juce::File())
    {
        // Copied in, so the next save writes them to the new place; the
        // earlier file stays as it is.
        const auto previous = examine(earlier);
        if (previous.kind == Examined::ours)
        {
            juce::PropertySet values;
            readValues(*previous.root, values);
            const auto& all = values.getAllProperties();
            for (int i = 0; i < all.size(); ++i)
                properties.setValue(all.getAllKeys()[i], all.getAllValues()[i]);
            if (all.size() > 0)
                unsaved = true;
        }
        else
        {
            readCleanly = false;
            const auto why = previous.why.empty() ? std::string() : " (" + previous.why + ")";
            std::fprintf(
                stderr,
                "%s: the settings file %s could not be read%s; it is left as it is, starting from the defaults\n",
                kProgramName, earlier.getFullPathName().toRawUTF8(), why.c_str());
        }
    }
    auto& p = properties;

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
    if (!unsaved)
        return true;
    if (writeValues(settingsFile, properties))
    {
        unsaved = false;
        return true;
    }
    // Once a run for each file: every later change fails alike.
    static std::set<juce::String> told;
    if (settingsFile == juce::File())
    {
        if (told.insert(juce::String()).second)
            std::fprintf(stderr, "%s: settings cannot be saved: %s\n", kProgramName, storage::noConfigHomeReason);
    }
    else if (told.insert(settingsFile.getFullPathName()).second)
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
    if (properties.containsKey(key) && properties.getValue(key) == text)
        return;
    properties.setValue(key, text);
    unsaved = true;
    saveTimer.stop();
    saveTimer.start(saveDelayMs);
}
