// The update manifests: fetching one from the update host, reading it once
// as JSON within bounds, and the newest console firmware it names.
#pragma once

#include "common/JsonReader.h"
#include "common/RefusedTextNotices.h"
#include "update/manifest/UpdateConstants.h"

#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HttpsFetcher;

// Manifests are a few kilobytes; anything far larger is not one.
inline constexpr std::size_t maxManifestBytes = 4 * 1024 * 1024;
// JSON nests a handful of levels in a manifest.
inline constexpr int maxManifestNesting = 64;

// One value of a read manifest. Every read of a manifest follows members
// of objects down to a text, so that is what a value holds: an object its
// members, a string its text, a number its literal, true and false their
// truth. An array (whose values are never read), null and a member that is
// not there are values without content. Valid while the Manifest it came
// from lives; any thread.
class ManifestValue
{
public:
    ManifestValue() = default;

    // The member of that name, the last one where a name repeats; a value
    // without content when this is no object or has no such member.
    ManifestValue operator[](std::string_view name) const;
    bool isObject() const;
    bool isText() const;
    // Empty unless isText().
    juce::String text() const;
    // A string's text, a number as written, "true" or "false"; empty for
    // anything else.
    juce::String asText() const;

private:
    friend class Manifest;
    explicit ManifestValue(JsonValue v) : value(v) {}

    JsonValue value;
};

// A manifest as fetched: its text and what the text reads as, read once when
// the manifest is made by the program's JSON reader (JsonDocument), in time
// linear in its length, from its bytes as they came. The text is JSON (RFC
// 8259) with two leniencies of the JUCE reader that manifests were read with
// before, which a hand-edited file may rely on: a comma before a closing
// bracket, and anything after the top-level value, are passed over. The top
// level is an object or an array. A text is refused as a whole, and reads as
// no manifest, when it is empty, above maxManifestBytes, holds a NUL byte or
// bytes that are not UTF-8 (anywhere, also after the value), nests deeper
// than maxManifestNesting, holds a number outside a double's range (one that
// would read as infinite, or as zero though it is not), an empty member name
// or U+0000 in a string (both of which JUCE's reader refused), or is not
// such JSON. Immutable; copies share the read document. Any thread.
class Manifest
{
public:
    // No manifest: the fetch failed.
    Manifest() = default;
    // Reads the bytes at once.
    Manifest(std::string_view bytes);
    Manifest(const juce::String& text);
    Manifest(const char* text);
    Manifest(const std::string& bytes);

    // The bytes as text; empty where they are no text a juce::String holds
    // whole (a NUL byte, not UTF-8).
    const juce::String& text() const { return source; }
    // No bytes came.
    bool isEmpty() const { return size == 0; }
    // The text was read (it was not refused).
    bool wasRead() const { return document.wasRead(); }
    // The top-level value; a value without content when the text was refused.
    ManifestValue root() const;
    ManifestValue operator[](std::string_view name) const { return root()[name]; }
    // Why a text that is not empty was refused; empty when it was read.
    const std::string& refusal() const { return why; }

private:
    juce::String source;
    std::size_t size = 0;
    std::string why; // before document, which is read into it
    JsonDocument document;
};

// Whether text can stand between "https://" and a path: a host name or an
// IPv4 address, or an IPv6 address in brackets, with an optional ":port".
// Nothing that could carry a user name, a path, a query or a second scheme.
bool isUsableUpdateHost(const juce::String& text);

// GET of "https://" + hostAndPath (the update host followed by the path).
// The body when the fetch answered with status 200 and holds valid UTF-8
// without a NUL byte, of at most maxManifestBytes; otherwise the empty text.
// No retry, no message: an unreachable server reads as an empty manifest
// (the two below tell of a body that came and is refused, or came in part).
juce::String FetchManifestText(HttpsFetcher& fetcher, const juce::String& hostAndPath,
                               const std::function<bool()>& goOn = {});

// FetchManifestText of each address, one after the other in the order given,
// each read as a Manifest as soon as it has come, on a thread of their own;
// a body that came and was refused (above maxManifestBytes, cut off before
// its announced length, or refused by the reader) is told to notices.
// Returns once the last is read: a caller on the message thread waits as
// long as the fetches take, but never reads a text itself.
std::vector<Manifest> FetchManifests(HttpsFetcher& fetcher, const std::vector<juce::String>& hostAndPaths,
                                     RefusedTextNotices& notices = refusedTextNotices());

// FetchManifests for a caller on the message thread that must not wait for
// the network: the manifests are fetched and read on a thread of their own,
// refusals told to notices as there, and handed to done on the message
// thread. Destroying the fetch before then cuts a transfer short, waits for
// the thread (within the fetcher's time limits) and done never runs.
class ManifestsFetch
{
public:
    ManifestsFetch(HttpsFetcher& fetcher, std::vector<juce::String> hostAndPaths,
                   std::function<void(std::vector<Manifest>)> done, RefusedTextNotices& notices = refusedTextNotices());
    ~ManifestsFetch();

    ManifestsFetch(const ManifestsFetch&) = delete;
    ManifestsFetch& operator=(const ManifestsFetch&) = delete;

    // Message thread: done has run.
    bool isDone() const { return finished; }

private:
    std::atomic<bool> stopping { false };
    bool finished = false;
    std::unique_ptr<MessageThreadPoster> poster;
    std::thread worker;
};

// The newest firmware of a console model from its manifest, packed as
// VersionTriple::packed; 0 when the manifest is empty or was refused, the
// members are missing or the version does not parse. Product 56 (the
// streaming console) is read from the devices manifest at "tidel-manifest" /
// "main-version" / "os-version", every other product at "master-version" /
// "os-version". The firmware's "os-URL" and "os-md5" found beside that
// version are kept for the console updaters (consoleFirmwareDownload).
std::uint32_t ReadConsoleFirmwareVersion(std::uint16_t productId, const Manifest& manifest);

struct ConsoleFirmwareDownload
{
    std::string url;
    std::string md5;
};

// What the last ReadConsoleFirmwareVersion of productId found; nullopt when
// it found no version. Any thread.
std::optional<ConsoleFirmwareDownload> consoleFirmwareDownload(std::uint16_t productId);
