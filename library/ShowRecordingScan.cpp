// OrvaneContents: a console's show folder ("Mixara"): one folder per
// recording with its "Stereo Mix" (.wav, else .mp3) and "Meta.xml", and a
// folder "shows" with one folder per show ("uuid", "icon"). Names and
// colours of these recordings are kept in their "Meta.xml", which renaming
// and recolouring rewrite.
#include "library/OrvaneContents.h"

#include "common/RefusedTextNotices.h"
#include "common/XmlElementOf.h"
#include "platform/storage/UserFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace {

using RecordingInfo = OrvaneContents::RecordingInfo;

// A console's "Meta.xml" holds a few hundred bytes of a dozen names;
// anything far larger is not one, nor is anything nested deeper or of more
// names (JUCE takes each new one into a sorted table of all it holds). JUCE
// wrote the rewritten ones, so their white space is taken as JUCE's reader
// took it.
constexpr XmlLimits metaXmlLimits { 1024 * 1024, 64, std::numeric_limits<std::size_t>::max(), true, 1024 };
// What is read of a show's "uuid" and "icon" files for their first line.
constexpr std::size_t maxShowFileBytes = 4096;

struct ShowInfo
{
    juce::String uuid;
    juce::String folderName;
    int icon = 0;
};

bool isRegularFile(const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error);
}

// At most maxBytes of a regular file; nothing when it is none or larger.
std::optional<std::string> readBounded(const juce::File& file, juce::int64 maxBytes, bool allowLonger)
{
    if (!isRegularFile(file))
        return std::nullopt;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return std::nullopt;
    juce::MemoryBlock bytes;
    const auto read = static_cast<juce::int64>(in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(maxBytes + 1)));
    if (read > maxBytes && !allowLonger)
        return std::nullopt;
    return std::string(static_cast<const char*>(bytes.getData()), static_cast<std::size_t>(std::min(read, maxBytes)));
}

juce::String firstLineOf(const juce::File& file)
{
    const auto text = readBounded(file, maxShowFileBytes, true).value_or(std::string());
    const auto line = text.substr(0, text.find_first_of("\r\n"));
    return juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
}

// Leading white space, an optional sign and the digits after it, as an int
// (saturated); 0 when there is no digit.
int decimalOf(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    for (; juce::CharacterFunctions::isDigit(*p); ++p)
        value = std::min<long long>(value * 10 + static_cast<long long>(*p - '0'), 1LL << 32);
    value = negative ? -value : value;
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The text of a "Meta.xml", read by the bounded XML reader; a refused one
// (too large, not UTF-8, not well-formed, nested too deep, declaring
// anything: no DOCTYPE, so no entity is ever expanded) is named through
// notices with what follows.
XmlTree readMetaXml(const juce::File& file, RefusedTextNotices& notices, std::string_view outcome)
{
    // One byte past the cap, for the reader to refuse.
    const auto text = readBounded(file, static_cast<juce::int64>(metaXmlLimits.maxBytes) + 1, true);
    if (!text)
        return {};
    const auto source = "the show recording meta data " + file.getFullPathName().toStdString();
    return readOutsideXml(*text, metaXmlLimits, { source, outcome }, notices);
}

// The first child element of parent named name, ignoring letter case.
XmlNode childNamed(const XmlNode& parent, const char* name)
{
    for (const auto child : parent)
        if (child.isElement() && hasTagNameOf(child, name))
            return child;
    return {};
}

juce::XmlElement* childNamed(juce::XmlElement* parent, const char* name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildIterator())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

// Every text inside element, in order, as JUCE's element joins them.
juce::String allTextOf(const XmlNode& element)
{
    std::string joined;
    for (auto at = element.firstChild(); at.exists();)
    {
        joined += at.text();
        if (const auto inside = at.firstChild(); inside.exists())
        {
            at = inside;
            continue;
        }
        while (!(at == element) && !at.nextSibling().exists())
            at = at.parent();
        if (at == element)
            break;
        at = at.nextSibling();
    }
    return juce::String::fromUTF8(joined.data(), static_cast<int>(joined.size()));
}

// "Meta.xml"'s element of value0 named name, with its document.
struct MetaElement
{
    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* element = nullptr;
};

MetaElement findMetaElement(const juce::File& file, const char* name, RefusedTextNotices& notices)
{
    MetaElement found;
    const auto tree = readMetaXml(file, notices, "nothing is written into it");
    found.document = xmlElementOf(tree.root());
    found.element = childNamed(childNamed(found.document.get(), "value0"), name);
    return found;
}

// The recording's "Stereo Mix" with extension among its folder's entries, as the file system
// names it: an exact match first, else one differing in letter case only (a
// console's FAT volume finds both under either name).
juce::File stereoMixIn(const juce::String& extension, const juce::Array<juce::File>& entries)
{
    const auto wanted = "Stereo Mix" + extension;
    for (const auto& entry : entries)
        if (entry.getFileName() == wanted)
            return entry;
    for (const auto& entry : entries)
        if (entry.getFileName().equalsIgnoreCase(wanted))
            return entry;
    return {};
}

} // namespace

std::string OrvaneContents::MakeShowRecordingKey(const RecordingInfo& info) const
{
    juce::String key;
    key << info.name << separator << FormatKeyDate(info.creationTime) << separator
        << FormatDuration(static_cast<float>(info.duration), false, false) << separator
        << (info.multichannel ? "Multitrack" : "Stereo");
    return key.toStdString();
}

void OrvaneContents::ScanShowRecordings(std::vector<RecordingInfo>& list)
{
    // Listings are taken in name order, so that of two shows with one uuid
    // the same one counts on every scan.
    const auto listFolders = [this](const juce::File& folder) {
        std::vector<juce::File> folders;
        directoryIterator = std::make_unique<juce::RangedDirectoryIterator>(folder, false, "*",
                                                                            juce::File::findDirectories);
        for (auto& it = *directoryIterator; it != juce::RangedDirectoryIterator(); ++it)
        {
            if (threadShouldExit())
                break;
            folders.push_back(it->getFile());
        }
        directoryIterator.reset();
        std::sort(folders.begin(), folders.end(), [](const juce::File& a, const juce::File& b) {
            return a.getFileName().compare(b.getFileName()) < 0;
        });
        return folders;
    };

    std::vector<ShowInfo> shows;
    if (const auto showsFolder = pass.root.getChildFile("shows"); showsFolder.isDirectory())
        for (const auto& show : listFolders(showsFolder))
        {
            const auto uuid = show.getChildFile("uuid");
            const auto icon = show.getChildFile("icon");
            if (isRegularFile(uuid) && isRegularFile(icon))
                shows.push_back({ firstLineOf(uuid), show.getFileName(), decimalOf(firstLineOf(icon)) });
        }

    for (const auto& folder : listFolders(pass.root))
    {
        if (threadShouldExit())
            break;
        // Listed without a pattern, which Linux would match with its case.
        juce::Array<juce::File> entries;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        {
            if (threadShouldExit())
                break;
            if (entry.getFile().getFileName().startsWithIgnoreCase("Stereo Mix."))
                entries.add(entry.getFile());
        }
        auto audio = stereoMixIn(".wav", entries);
        if (audio == juce::File() || !isRegularFile(audio))
            audio = stereoMixIn(".mp3", entries);
        if (audio == juce::File() || !isRegularFile(audio))
            continue;

        // One reader for the length and the cues.
        RecordingInfo r;
        reader.reset(formats.createReaderFor(audio));
        if (reader != nullptr && reader->sampleRate > 0.0 && reader->lengthInSamples >= 0)
        {
            r.sampleRate = reader->sampleRate;
            r.duration = static_cast<double>(reader->lengthInSamples) / reader->sampleRate;
        }

        r.name = audio.getFileNameWithoutExtension();
        r.files.add(audio.getFullPathName());
        r.creationTime = CreationTimeOf(audio);
        r.uncompressed = audio.getFileExtension() == ".wav";
        r.cueInfo.sampleRate = r.sampleRate;
        if (reader != nullptr)
            ReadRecordingCues(audio, *reader, r.cueInfo, true);
        reader.reset();

        // Read from the tree itself: only a rewrite needs JUCE's elements.
        const auto meta = readMetaXml(folder.getChildFile("Meta.xml"), notices,
                                      "the recording is listed with the defaults");
        if (const auto values = childNamed(meta.root(), "value0"); values.exists())
            {
                if (const auto name = childNamed(values, "name"); name.exists())
                    r.name = allTextOf(name);
                if (const auto multichannel = childNamed(values, "multichannel"); multichannel.exists())
                    r.multichannel = allTextOf(multichannel) == "true";
                if (const auto colour = childNamed(values, "colour"); colour.exists())
                    r.colour = decimalOf(allTextOf(colour));
                if (const auto show = childNamed(values, "showUUID"); show.exists())
                {
                    const auto uuid = allTextOf(show);
                    const auto match = std::find_if(shows.begin(), shows.end(),
                                                    [&uuid](const ShowInfo& s) { return s.uuid == uuid; });
                    if (match != shows.end())
                    {
                        r.showName = match->folderName;
                        r.showIcon = match->icon;
                    }
                }
            }

        r.key = MakeShowRecordingKey(r);
        r.isShowRecording = true;
        list.push_back(std::move(r));
    }
}

// --- the rewrites of "Meta.xml" ---

namespace {

// The "Meta.xml" of a show recording, when it lies in a recording's folder
// directly inside root (links resolved): a rewrite never leaves the
// scanned folder.
juce::File metaFileOf(const RecordingInfo& info, const juce::File& root)
{
    if (info.files.isEmpty() || root == juce::File())
        return {};
    const auto folder = juce::File(info.files[0]).getParentDirectory();
    std::error_code error;
    const auto realFolder = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    if (error)
        return {};
    const auto realRoot = std::filesystem::canonical(root.getFullPathName().toStdString(), error);
    if (error || realFolder.parent_path() != realRoot)
        return {};
    const auto meta = folder.getChildFile("Meta.xml");
    return isRegularFile(meta) ? meta : juce::File();
}

void writeMetaXml(const juce::File& file, const juce::XmlElement& document)
{
    // The default format, as XmlElement::writeTo(File) writes it.
    const auto text = document.toString();
    storage::replaceFileContents(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace

void OrvaneContents::StoreShowRecordingName(const RecordingInfo& info, const juce::String& name)
{
    const auto file = metaFileOf(info, juce::File::isAbsolutePath(rootPath.get()) ? juce::File(rootPath.get())
                                                                                  : juce::File());
    if (file == juce::File())
        return;
    auto meta = findMetaElement(file, "name", notices);
    if (meta.element == nullptr || meta.element->getAllSubText() == name)
        return;
    auto* text = meta.element->getFirstChildElement();
    if (text == nullptr || !text->isTextElement())
        return;
    text->setText(name);
    writeMetaXml(file, *meta.document);
}

void OrvaneContents::StoreShowRecordingColour(const RecordingInfo& info, int colour)
{
    const auto file = metaFileOf(info, juce::File::isAbsolutePath(rootPath.get()) ? juce::File(rootPath.get())
                                                                                  : juce::File());
    if (file == juce::File())
        return;
    auto meta = findMetaElement(file, "colour", notices);
    if (meta.element == nullptr || decimalOf(meta.element->getAllSubText()) == colour)
        return;
    auto* text = meta.element->getFirstChildElement();
    if (text == nullptr || !text->isTextElement())
        return;
    text->setText(juce::String(colour));
    writeMetaXml(file, *meta.document);
}
