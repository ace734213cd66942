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
    std::string why; // unreadable: the reason
    XmlTree tree;    // ours: the document
};

// text ends at its NUL, as the tree's texts and std::string's do: a
// reference to no character stays bytes that JUCE reads leniently, as it
// read them before.
juce::String stringOf(std::string_view text)
{
    return juce::String::fromUTF8(text.data());
}

// Ours: a regular file of at most maxFileBytes that the bounded XML reader
// takes, whose root is PROPERTIES. Neither a huge file nor one that grows
// while it is read is taken into memory beyond the bound, and a pipe or
// device, which could block the read for ever, is not opened. JUCE wrote
// it, so its white space is taken as JUCE's reader took it.
Reading examine(const juce::File& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error))
        return { error ? Examined::unreadable : Examined::notASettingsFile, error.message(), {} };
    if (file.getSize() > ApplicationSettings::maxFileBytes)
        return { Examined::tooLarge, {}, {} };
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return { Examined::unreadable, in.getStatus().getErrorMessage().toStdString(), {} };
    // Read straight into one buffer of the file's size and a byte, which
    // grows while the file does, up to a byte past the bound.
    constexpr auto bound = static_cast<std::size_t>(ApplicationSettings::maxFileBytes);
    std::string bytes;
    std::size_t read = 0;
    for (auto room = static_cast<std::size_t>(std::max<juce::int64>(file.getSize(), 0)) + 1;;
         room = std::min(2 * room, bound + 1))
    {
        bytes.resize(room);
        while (read < bytes.size())
        {
            const int got = in.read(bytes.data() + read, static_cast<int>(bytes.size() - read));
            if (got <= 0)
                break;
            read += static_cast<std::size_t>(got);
        }
        if (read < bytes.size() || bytes.size() > bound)
            break;
    }
    if (read > bound)
        return { Examined::tooLarge, {}, {} };
    constexpr XmlLimits limits { static_cast<std::size_t>(ApplicationSettings::maxFileBytes), 64,
                                 std::numeric_limits<std::size_t>::max(), true, ApplicationSettings::maxNames };
    auto tree = XmlTree::read({ bytes.data(), read }, limits);
    if (!tree.wasRead())
        return { Examined::unreadable, tree.refusal(), {} };
    if (!hasTagNameOf(tree.root(), rootTag))
        return { Examined::unreadable, "its root element is " + std::string(tree.root().name()) + ", not " + rootTag,
                 {} };
    return { Examined::ours, {}, std::move(tree) };
}

std::string_view textOf(const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The values of a settings document as JUCE's PropertiesFile took them from
// JUCE's elements, read from the tree itself: a VALUE with something inside
// holds its first child as JUCE writes that on one line; of a repeated name
// the last value stays, in the first one's place.
TextMap readValues(const XmlNode& root)
{
    std::size_t count = 0;
    for (const auto e : root)
        count += e.isElement() && hasTagNameOf(e, valueTag) ? 1 : 0;
    std::vector<TextMap::Entry> values;
    values.reserve(count);
    for (const auto e : root)
    {
        if (!e.isElement() || !hasTagNameOf(e, valueTag))
            continue;
        // The first of a repeated attribute, as JUCE's element finds it.
        std::string_view name, value;
        bool named = false, valued = false;
        for (auto a = e.firstAttribute(); a.exists() && !(named && valued); a = a.next())
            if (!named && a.name() == "name")
            {
                name = a.value();
                named = true;
            }
            else if (!valued && a.name() == "val")
            {
                value = a.value();
                valued = true;
            }
        if (name.empty())
            continue;
        const auto first = e.firstChild();
        if (!first.exists())
        {
            values.emplace_back(name, value);
            continue;
        }
        const std::unique_ptr<juce::XmlElement> inside(first.isText()
                                                           ? juce::XmlElement::createTextElement(stringOf(first.text()))
                                                           : xmlElementOf(first).release());
        values.emplace_back(name,
                            inside->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString());
    }
    return TextMap(std::move(values));
}

// The values written as JUCE's PropertiesFile writes them, every value as
// text in "val"; false when the file could not be written. A new file
// follows the user's umask, an existing one keeps its mode.
bool writeValues(const juce::File& file, const TextMap& values)
{
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;
    static const juce::Identifier valueName(valueTag), nameName("name"), valName("val");
    juce::XmlElement document(rootTag);
    // Put in front, the last first: adding at the end walks every element
    // already there.
    const auto& all = values.all();
    for (auto entry = all.rbegin(); entry != all.rend(); ++entry)
    {
        auto* e = new juce::XmlElement(valueName);
        e->setAttribute(nameName, stringOf(entry->first));
        e->setAttribute(valName, stringOf(entry->second));
        document.prependChildElement(e);
    }
    const auto text = document.toString();
    return storage::replaceFileContents(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String valueOr(const TextMap& values, const char* key, const juce::String& fallback)
{
    const auto* found = values.find(key);
    return found != nullptr ? stringOf(*found) : fallback;
}

// As JUCE's PropertySet reads numbers and flags: a stored text's leading
// integer, a flag any but 0.
int intOr(const TextMap& values, const char* key, int fallback)
{
    const auto* found = values.find(key);
    return found != nullptr ? stringOf(*found).getIntValue() : fallback;
}

bool boolOr(const TextMap& values, const char* key, bool fallback)
{
    return intOr(values, key, fallback ? 1 : 0) != 0;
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
            case Examined::ours: properties = readValues(reading.tree.root()); break;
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
            const auto values = readValues(previous.tree.root());
            for (const auto& [key, value] : values.all())
                properties.set(key, value);
            if (!values.all().empty())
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

    bind(appearance, SettingsKeys::appearance, static_cast<AppearanceType>(intOr(p, SettingsKeys::appearance, 0)), false);

    outputFollower = watcher.currentOutputDevice.changed.connect(
        [this](const juce::String& name) { outputDevice.setAlways(name); });
    {
        const auto stored = valueOr(p, SettingsKeys::outputDevice, {});
        const auto names = getOutputDeviceNames(watcher);
        const bool present = std::find(names.begin(), names.end(), stored) != names.end();
        bind(outputDevice, SettingsKeys::outputDevice, present ? stored : watcher.currentOutputDevice.get(), false);
    }

    bind(localContentsPath, SettingsKeys::localContentsPath, valueOr(p, SettingsKeys::localContentsPath, {}), false);
    bind(mixara2Ip, SettingsKeys::mixara2Ip, valueOr(p, SettingsKeys::mixara2Ip, {}), true);
    bind(mixara2Port, SettingsKeys::mixara2Port, intOr(p, SettingsKeys::mixara2Port, 1234), true);
    bind(skipOrvaneUpdate, SettingsKeys::skipOrvaneUpdate, valueOr(p, SettingsKeys::skipOrvaneUpdate, {}), true);
    bind(dontAskAutomount, SettingsKeys::dontAskAutomount, boolOr(p, SettingsKeys::dontAskAutomount, false), true);
    bind(dontCheckManifest, SettingsKeys::dontCheckManifest, boolOr(p, SettingsKeys::dontCheckManifest, false), true);
    bind(dontShowLMRAutoSwitching, SettingsKeys::dontShowLMRAutoSwitching,
         boolOr(p, SettingsKeys::dontShowLMRAutoSwitching, false), true);
    bind(lastLMRMediaPath, SettingsKeys::lastLMRMediaPath, valueOr(p, SettingsKeys::lastLMRMediaPath, {}), true);
    bind(tidelCustomMix, SettingsKeys::tidelCustomMix, valueOr(p, SettingsKeys::tidelCustomMix, {}), true);
    bind(updateHost, SettingsKeys::updateHost, valueOr(p, SettingsKeys::updateHost, {}).trim(), false);
    bind(supportHost, SettingsKeys::supportHost, valueOr(p, SettingsKeys::supportHost, {}).trim(), false);
    bind(helpHost, SettingsKeys::helpHost, valueOr(p, SettingsKeys::helpHost, {}).trim(), false);
    bind(updateSigningKey, SettingsKeys::updateSigningKey, valueOr(p, SettingsKeys::updateSigningKey, {}).trim(), false);
    // The consoles' file service has one fixed account; the setting stays so
    // that an installation may name another.
    bind(lumaraSftpAccount, SettingsKeys::lumaraSftpAccount,
         valueOr(p, SettingsKeys::lumaraSftpAccount, "rizevo").trim(), false);
    bind(lumaraFactoryResetCode, SettingsKeys::lumaraFactoryResetCode,
         valueOr(p, SettingsKeys::lumaraFactoryResetCode, {}).trim(), false);
    bind(callingPortalHost, SettingsKeys::callingPortalHost, valueOr(p, SettingsKeys::callingPortalHost, {}).trim(), false);
    bind(lumaraPreviewUser, SettingsKeys::lumaraPreviewUser, valueOr(p, SettingsKeys::lumaraPreviewUser, "preview1"),
         false);
    bind(lumaraPreviewPassword, SettingsKeys::lumaraPreviewPassword,
         valueOr(p, SettingsKeys::lumaraPreviewPassword, "tulip872"), false);
    bind(lumaraPreviewHelpUrl, SettingsKeys::lumaraPreviewHelpUrl,
         valueOr(p, SettingsKeys::lumaraPreviewHelpUrl, {}).trim(), false);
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
    if (const auto* stored = properties.find(key); stored != nullptr && *stored == textOf(text))
        return;
    properties.set(key, text.toStdString());
    unsaved = true;
    saveTimer.stop();
    saveTimer.start(saveDelayMs);
}
