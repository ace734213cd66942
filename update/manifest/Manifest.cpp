#include "update/manifest/Manifest.h"

#include "common/Utf8Text.h"
#include "platform/net/HttpsFetcher.h"
#include "update/manifest/VersionTriple.h"

#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The bytes as a juce::String where it holds them all: UTF-8 without a NUL
// byte, at which its text would end; else the empty text.
juce::String textOf(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
        || bytes.find('\0') != std::string_view::npos || firstNonUtf8Byte(bytes) != std::string_view::npos)
        return {};
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

JsonDocument readManifestBytes(std::string_view bytes, std::string& why)
{
    if (bytes.empty())
        return {};
    JsonLimits limits;
    limits.maxBytes = maxManifestBytes;
    limits.maxDepth = maxManifestNesting;
    limits.integersWithin64Bits = false; // never read, and JUCE's reader took them
    limits.trailingCommasAndText = true;
    // The reader refuses a text too long or with a NUL byte before it looks
    // further; past those, every byte is UTF-8, also those after the value,
    // which the reader passes over.
    if (bytes.size() <= maxManifestBytes && bytes.find('\0') == std::string_view::npos
        && firstNonUtf8Byte(bytes) != std::string_view::npos)
    {
        why = "bytes that are not UTF-8";
        return {};
    }
    auto document = JsonDocument::read(bytes, limits);
    if (!document.wasRead())
    {
        why = document.refusal();
        return {};
    }
    // The top level is an object or an array, as JUCE's reader had it.
    if (!document.root().isObject() && !document.root().isArray())
    {
        why = "its top level is no object or array";
        return {};
    }
    return document;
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
    return ManifestValue(value[name]);
}

bool ManifestValue::isObject() const
{
    return value.isObject();
}

bool ManifestValue::isText() const
{
    return value.isString();
}

juce::String ManifestValue::text() const
{
    return isText() ? asText() : juce::String();
}

juce::String ManifestValue::asText() const
{
    const auto utf8 = [](std::string_view t) { return juce::String::fromUTF8(t.data(), static_cast<int>(t.size())); };
    switch (value.kind())
    {
        case JsonKind::string: return utf8(value.text());
        case JsonKind::number: return utf8(value.literal());
        case JsonKind::boolean: return value.isTrue() ? "true" : "false";
        case JsonKind::none:
        case JsonKind::null:
        case JsonKind::array:
        case JsonKind::object: break;
    }
    return {};
}

Manifest::Manifest(std::string_view bytes)
    : source(textOf(bytes)), size(bytes.size()), document(readManifestBytes(bytes, why))
{
}

Manifest::Manifest(const juce::String& text) : Manifest(std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8())) {}

Manifest::Manifest(const char* text) : Manifest(std::string_view(text)) {}

Manifest::Manifest(const std::string& bytes) : Manifest(std::string_view(bytes)) {}

ManifestValue Manifest::root() const
{
    return ManifestValue(document.root());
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

namespace {

struct FetchedBody
{
    // As it came: the manifest's reader is the first to look at it.
    std::string bytes;
    // Why a body that came cannot be a manifest; empty when it can, or when
    // none came (an unreachable server, a status other than 200).
    std::string refusal;
};

FetchedBody fetchBody(HttpsFetcher& fetcher, const juce::String& hostAndPath, const std::function<bool()>& goOn)
{
    HttpsFetcher::Progress progress;
    if (goOn)
        progress = [&goOn](std::uint64_t, std::uint64_t) { return goOn(); };
    auto response = fetcher.get("https://" + hostAndPath.toStdString(), progress);
    const auto tooLong = "longer than " + std::to_string(maxManifestBytes) + " bytes";
    // The fetcher stops a body far beyond the cap before it has all of it.
    if (response.outcome == HttpsResponse::Outcome::tooLarge)
        return { {}, tooLong };
    // A body that came in part is no manifest, but a server that answered.
    if (response.outcome == HttpsResponse::Outcome::cutOff && response.status == 200)
    {
        auto why = "cut off after " + std::to_string(response.bodyBytes);
        if (response.announcedBytes)
            why += " of " + std::to_string(*response.announcedBytes);
        return { {}, why + " bytes" };
    }
    if (!response.isOk())
        return {};
    if (response.body.size() > maxManifestBytes)
        return { {}, tooLong };
    return { std::move(response.body), {} };
}

// One manifest fetched and read; a body that came and was refused, before
// or while it was read, is told to notices.
Manifest fetchManifest(HttpsFetcher& fetcher, const juce::String& hostAndPath, RefusedTextNotices& notices,
                       const std::function<bool()>& goOn = {})
{
    const auto fetched = fetchBody(fetcher, hostAndPath, goOn);
    Manifest manifest(fetched.bytes);
    const auto& why = fetched.refusal.empty() ? manifest.refusal() : fetched.refusal;
    if (!why.empty())
        notices.refused(("the update manifest https://" + hostAndPath).toStdString(), why,
                        "nothing is offered from it");
    return manifest;
}

} // namespace

juce::String FetchManifestText(HttpsFetcher& fetcher, const juce::String& hostAndPath,
                               const std::function<bool()>& goOn)
{
    return textOf(fetchBody(fetcher, hostAndPath, goOn).bytes);
}

std::vector<Manifest> FetchManifests(HttpsFetcher& fetcher, const std::vector<juce::String>& hostAndPaths,
                                     RefusedTextNotices& notices)
{
    std::vector<Manifest> manifests(hostAndPaths.size());
    const auto fetchAll = [&] {
        for (std::size_t i = 0; i < hostAndPaths.size(); ++i)
            manifests[i] = fetchManifest(fetcher, hostAndPaths[i], notices);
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
                               std::function<void(std::vector<Manifest>)> done, RefusedTextNotices& notices)
    : poster(std::make_unique<MessageThreadPoster>())
{
    auto fetchAll = [this, &fetcher, &notices, paths = std::move(hostAndPaths), done = std::move(done)]() mutable {
        std::vector<Manifest> manifests(paths.size());
        for (std::size_t i = 0; i < paths.size() && !stopping; ++i)
            manifests[i] = fetchManifest(fetcher, paths[i], notices, [this] { return !stopping.load(); });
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
