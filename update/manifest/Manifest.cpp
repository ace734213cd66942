#include "update/manifest/Manifest.h"

#include "platform/net/HttpsFetcher.h"
#include "update/manifest/VersionTriple.h"

#include <rapidjson/reader.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

// The read document: the objects and texts of a manifest as nodes, node 0
// the top level; every name and text kept where it lies in the copy of the
// text that the reader decoded in place.
struct ManifestDocument
{
    enum class Kind : std::uint8_t
    {
        other,
        text,
        number,
        isTrue,
        isFalse,
        object
    };
    // A text or a number: its bytes in chars. An object: its members, in
    // document order.
    struct Node
    {
        Kind kind = Kind::other;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Member
    {
        std::uint32_t nameAt = 0;
        std::uint32_t nameSize = 0;
        std::uint32_t node = 0;
    };

    std::string_view charsOf(std::uint32_t at, std::uint32_t size) const { return { chars.data() + at, size }; }

    std::string chars;
    std::vector<Node> nodes;
    std::vector<Member> members;
};

namespace {

using Document = ManifestDocument;

// Builds the document from the reader's events, keeping only what can be
// read: nothing below an array. Each member is moved once, into its
// object's block when the object closes, so the whole is linear in the text.
class DocumentBuilder
{
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    // holdsNulEscape: the text has a "\u0000" somewhere, the one way for a
    // name or a text to hold U+0000; without one nothing is looked for.
    DocumentBuilder(Document& document, bool holdsNulEscape) : document(document), nulPossible(holdsNulEscape) {}

    bool Null() { return value(Document::Kind::other); }
    bool Bool(bool truth) { return value(truth ? Document::Kind::isTrue : Document::Kind::isFalse); }
    // Numbers come as their text (RawNumber); these are for the reader's
    // other mode only.
    bool Int(int) { return value(Document::Kind::other); }
    bool Uint(unsigned) { return value(Document::Kind::other); }
    bool Int64(std::int64_t) { return value(Document::Kind::other); }
    bool Uint64(std::uint64_t) { return value(Document::Kind::other); }
    bool Double(double) { return value(Document::Kind::other); }

    bool RawNumber(const Ch* text, SizeType size, bool)
    {
        double number = 0;
        const auto [end, error] = std::from_chars(text, text + size, number);
        if (error != std::errc() || end != text + size)
            return false;
        return scalar(Document::Kind::number, text, size);
    }

    bool String(const Ch* text, SizeType size, bool)
    {
        if (holdsNul(text, size))
            return false;
        return scalar(Document::Kind::text, text, size);
    }

    bool Key(const Ch* text, SizeType size, bool)
    {
        if (size == 0 || holdsNul(text, size))
            return false;
        if (keeps())
        {
            nameAt = store(text, size);
            nameSize = size;
        }
        return true;
    }

    bool StartObject() { return open(true); }
    bool EndObject(SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(SizeType) { return close(); }

private:
    struct Frame
    {
        bool keepsMembers = false; // a kept object
        std::uint32_t node = 0;
        std::size_t pendingFrom = 0;
    };

    bool holdsNul(const Ch* text, SizeType size) const { return nulPossible && std::memchr(text, 0, size) != nullptr; }

    // A value here is kept: the top level, or a member of a kept object.
    bool keeps() const { return frames.empty() || frames.back().keepsMembers; }

    // The reader works in place (each name and text it reports lies decoded
    // in the document's copy of the text), so a kept one stays where it is.
    std::uint32_t store(const Ch* text, SizeType) const
    {
        return static_cast<std::uint32_t>(text - document.chars.data());
    }

    std::uint32_t node(Document::Kind kind, std::uint32_t first = 0, std::uint32_t count = 0)
    {
        const auto index = static_cast<std::uint32_t>(document.nodes.size());
        document.nodes.push_back({ kind, first, count });
        if (!frames.empty())
            pending.push_back({ nameAt, nameSize, index });
        return index;
    }

    bool value(Document::Kind kind, std::uint32_t first = 0, std::uint32_t count = 0)
    {
        // The top level is an object or an array, as JUCE's reader had it.
        if (frames.empty())
            return false;
        if (keeps())
            node(kind, first, count);
        return true;
    }

    // A value kept with its bytes.
    bool scalar(Document::Kind kind, const Ch* text, SizeType size)
    {
        if (!keeps())
            return value(kind);
        const auto at = store(text, size);
        return value(kind, at, size);
    }

    bool open(bool object)
    {
        if (frames.size() >= static_cast<std::size_t>(maxManifestNesting))
            return false;
        const bool kept = keeps();
        const auto index = kept ? node(object ? Document::Kind::object : Document::Kind::other) : 0;
        frames.push_back({ kept && object, index, pending.size() });
        return true;
    }

    bool close()
    {
        const auto frame = frames.back();
        frames.pop_back();
        if (frame.keepsMembers)
        {
            auto& object = document.nodes[frame.node];
            object.first = static_cast<std::uint32_t>(document.members.size());
            object.count = static_cast<std::uint32_t>(pending.size() - frame.pendingFrom);
            document.members.insert(document.members.end(), pending.begin() + std::ptrdiff_t(frame.pendingFrom),
                                    pending.end());
            pending.resize(frame.pendingFrom);
        }
        return true;
    }

    Document& document;
    const bool nulPossible;
    std::vector<Frame> frames;
    // The members of the open kept objects, innermost last.
    std::vector<Document::Member> pending;
    std::uint32_t nameAt = 0;
    std::uint32_t nameSize = 0;
};

std::shared_ptr<const Document> read(const juce::String& text)
{
    // A juce::String holds UTF-8 and no U+0000 of its own.
    const std::string_view raw(text.toRawUTF8());
    const auto size = raw.size();
    if (size == 0 || size > maxManifestBytes)
        return nullptr;
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag
                               | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseTrailingCommasFlag
                               | rapidjson::kParseStopWhenDoneFlag;
    try
    {
        auto document = std::make_shared<Document>();
        document->chars.assign(raw);
        DocumentBuilder builder(*document, raw.find("\\u0000") != std::string_view::npos);
        rapidjson::InsituStringStream stream(document->chars.data());
        rapidjson::Reader reader;
        if (reader.Parse<flags>(stream, builder).IsError())
            return nullptr;
        return document;
    }
    catch (const std::exception&)
    {
        // Only the allocator throws.
        return nullptr;
    }
}

std::mutex downloadsMutex;
std::map<std::uint16_t, ConsoleFirmwareDownload>& downloads()
{
    static std::map<std::uint16_t, ConsoleFirmwareDownload> table;
    return table;
}

bool isHostLabelChar(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isHexOrColon(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

bool isPort(const juce::String& text)
{
    if (text.isEmpty() || text.length() > 5 || !text.containsOnly("0123456789"))
        return false;
    const int port = text.getIntValue();
    return port > 0 && port <= 65535;
}

} // namespace

ManifestValue ManifestValue::operator[](std::string_view name) const
{
    if (!isObject())
        return {};
    const auto& object = document->nodes[node];
    for (auto i = object.first + object.count; i-- > object.first;)
    {
        const auto& member = document->members[i];
        if (document->charsOf(member.nameAt, member.nameSize) == name)
            return { document, member.node };
    }
    return {};
}

bool ManifestValue::isObject() const
{
    return document != nullptr && document->nodes[node].kind == Document::Kind::object;
}

bool ManifestValue::isText() const
{
    return document != nullptr && document->nodes[node].kind == Document::Kind::text;
}

juce::String ManifestValue::text() const
{
    return isText() ? asText() : juce::String();
}

juce::String ManifestValue::asText() const
{
    if (document == nullptr)
        return {};
    const auto& n = document->nodes[node];
    switch (n.kind)
    {
        case Document::Kind::text:
        case Document::Kind::number:
            return juce::String::fromUTF8(document->chars.data() + n.first, static_cast<int>(n.count));
        case Document::Kind::isTrue: return "true";
        case Document::Kind::isFalse: return "false";
        case Document::Kind::other:
        case Document::Kind::object: break;
    }
    return {};
}

Manifest::Manifest(const juce::String& text) : source(text), document(read(text)) {}

Manifest::Manifest(const char* text) : Manifest(juce::String::fromUTF8(text)) {}

Manifest::Manifest(const std::string& text)
    : Manifest(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())))
{
}

ManifestValue Manifest::root() const
{
    return document ? ManifestValue(document.get(), 0) : ManifestValue();
}

bool isUsableUpdateHost(const juce::String& text)
{
    if (text.isEmpty() || text.length() > 260)
        return false;

    juce::String host = text;
    juce::String port;
    if (text.startsWithChar('['))
    {
        const int close = text.indexOfChar(']');
        if (close < 2)
            return false;
        host = text.substring(1, close);
        const auto rest = text.substring(close + 1);
        if (rest.isNotEmpty())
        {
            if (!rest.startsWithChar(':'))
                return false;
            port = rest.substring(1);
            if (!isPort(port))
                return false;
        }
        for (auto p = host.getCharPointer(); !p.isEmpty(); ++p)
            if (!isHexOrColon(*p))
                return false;
        return host.containsChar(':');
    }

    if (const int colon = text.indexOfChar(':'); colon >= 0)
    {
        host = text.substring(0, colon);
        port = text.substring(colon + 1);
        if (!isPort(port))
            return false;
    }
    if (host.isEmpty() || host.length() > 253 || host.startsWithChar('.') || host.startsWithChar('-'))
        return false;
    for (auto p = host.getCharPointer(); !p.isEmpty(); ++p)
        if (!isHostLabelChar(*p))
            return false;
    return true;
}

juce::String FetchManifestText(HttpsFetcher& fetcher, const juce::String& hostAndPath,
                               const std::function<bool()>& goOn)
{
    HttpsFetcher::Progress progress;
    if (goOn)
        progress = [&goOn](std::uint64_t, std::uint64_t) { return goOn(); };
    const auto response = fetcher.get("https://" + hostAndPath.toStdString(), progress);
    if (!response.isOk() || response.body.size() > maxManifestBytes)
        return {};
    const auto* data = response.body.data();
    const auto size = response.body.size();
    if (!juce::CharPointer_UTF8::isValidString(data, static_cast<int>(size)))
        return {};
    return juce::String::fromUTF8(data, static_cast<int>(size));
}

std::vector<Manifest> FetchManifests(HttpsFetcher& fetcher, const std::vector<juce::String>& hostAndPaths)
{
    std::vector<Manifest> manifests(hostAndPaths.size());
    const auto fetchAll = [&] {
        for (std::size_t i = 0; i < hostAndPaths.size(); ++i)
            manifests[i] = Manifest(FetchManifestText(fetcher, hostAndPaths[i]));
    };
    std::thread worker;
    try
    {
        worker = std::thread(fetchAll);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the caller does the work itself.
        fetchAll();
        return manifests;
    }
    worker.join();
    return manifests;
}

ManifestsFetch::ManifestsFetch(HttpsFetcher& fetcher, std::vector<juce::String> hostAndPaths,
                               std::function<void(std::vector<Manifest>)> done)
    : poster(std::make_unique<MessageThreadPoster>())
{
    auto fetchAll = [this, &fetcher, paths = std::move(hostAndPaths), done = std::move(done)]() mutable {
        std::vector<Manifest> manifests(paths.size());
        for (std::size_t i = 0; i < paths.size() && !stopping; ++i)
            manifests[i] = Manifest(FetchManifestText(fetcher, paths[i], [this] { return !stopping.load(); }));
        poster->post([this, manifests = std::move(manifests), done = std::move(done)]() mutable {
            finished = true;
            done(std::move(manifests));
        });
    };
    try
    {
        worker = std::thread(fetchAll);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: fetched here, still handed over later.
        fetchAll();
    }
}

ManifestsFetch::~ManifestsFetch()
{
    stopping = true;
    poster->cancel();
    if (worker.joinable())
        worker.join();
}

std::uint32_t ReadConsoleFirmwareVersion(std::uint16_t productId, const Manifest& manifest)
{
    const auto entry = productId == 56 ? manifest["tidel-manifest"]["main-version"] : manifest["master-version"];

    const auto text = entry["os-version"].text();
    const auto version = parseVersionTriple(text.toStdString());
    std::lock_guard<std::mutex> lock(downloadsMutex);
    if (text.isEmpty() || version.isZero())
    {
        downloads().erase(productId);
        return 0;
    }
    downloads()[productId] = { entry["os-URL"].text().toStdString(), entry["os-md5"].text().toStdString() };
    return version.packed();
}

std::optional<ConsoleFirmwareDownload> consoleFirmwareDownload(std::uint16_t productId)
{
    std::lock_guard<std::mutex> lock(downloadsMutex);
    if (const auto it = downloads().find(productId); it != downloads().end())
        return it->second;
    return std::nullopt;
}
