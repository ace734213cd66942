// The update manifests: fetching one from the update host, reading it as
// JSON within bounds, and the newest console firmware it names.
#pragma once

#include "update/manifest/UpdateConstants.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class HttpsFetcher;

// Manifests are a few kilobytes; anything far larger is not one.
inline constexpr std::size_t maxManifestBytes = 4 * 1024 * 1024;
// JSON nests a handful of levels in a manifest; the bound keeps a hostile
// document from exhausting the stack of the recursive parser.
inline constexpr int maxManifestNesting = 64;

// Whether text can stand between "https://" and a path: a host name or an
// IPv4 address, or an IPv6 address in brackets, with an optional ":port".
// Nothing that could carry a user name, a path, a query or a second scheme.
bool isUsableUpdateHost(const juce::String& text);

// GET of "https://" + hostAndPath (the update host followed by the path).
// The body when the fetch answered with status 200 and holds valid UTF-8 of
// at most maxManifestBytes; otherwise the empty text. No retry, no message:
// an unreachable server reads as an empty manifest.
juce::String FetchManifestText(HttpsFetcher& fetcher, const juce::String& hostAndPath);

// The manifest as JSON; a void var when the text is empty, is not JSON, is
// above maxManifestBytes or nests deeper than maxManifestNesting.
juce::var parseManifest(const juce::String& text);

// The newest firmware of a console model from its manifest, packed as
// VersionTriple::packed; 0 when the text is empty or not JSON, the members
// are missing or the version does not parse. Product 56 (the streaming
// console) is read from the devices manifest at "tidel-manifest" /
// "main-version" / "os-version", every other product at "master-version" /
// "os-version". The firmware's "os-URL" and "os-md5" found beside that
// version are kept for the console updaters (consoleFirmwareDownload).
std::uint32_t ReadConsoleFirmwareVersion(std::uint16_t productId, const juce::String& manifestText);

struct ConsoleFirmwareDownload
{
    std::string url;
    std::string md5;
};

// What the last ReadConsoleFirmwareVersion of productId found; nullopt when
// it found no version. Any thread.
std::optional<ConsoleFirmwareDownload> consoleFirmwareDownload(std::uint16_t productId);
