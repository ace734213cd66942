#include "update/manifest/Manifest.h"

#include "common/JsonNesting.h"
#include "platform/net/HttpsFetcher.h"
#include "update/manifest/VersionTriple.h"

#include <map>
#include <mutex>
#include <string_view>

namespace {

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

juce::String textMember(const juce::var& object, const char* name)
{
    const auto& value = object[name];
    return value.isString() ? value.toString() : juce::String();
}

} // namespace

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

juce::String FetchManifestText(HttpsFetcher& fetcher, const juce::String& hostAndPath)
{
    const auto response = fetcher.get("https://" + hostAndPath.toStdString());
    if (!response.isOk() || response.body.size() > maxManifestBytes)
        return {};
    const auto* data = response.body.data();
    const auto size = response.body.size();
    if (!juce::CharPointer_UTF8::isValidString(data, static_cast<int>(size)))
        return {};
    return juce::String::fromUTF8(data, static_cast<int>(size));
}

juce::var parseManifest(const juce::String& text)
{
    if (text.isEmpty() || text.getNumBytesAsUTF8() > maxManifestBytes
        || !jsonNestsWithin(std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()), maxManifestNesting))
        return {};
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return {};
    return parsed;
}

std::uint32_t ReadConsoleFirmwareVersion(std::uint16_t productId, const juce::String& manifestText)
{
    const auto manifest = parseManifest(manifestText);
    const juce::var entry = productId == 56 ? manifest["tidel-manifest"]["main-version"] : manifest["master-version"];

    const auto text = textMember(entry, "os-version");
    const auto version = parseVersionTriple(text.toStdString());
    std::lock_guard<std::mutex> lock(downloadsMutex);
    if (text.isEmpty() || version.isZero())
    {
        downloads().erase(productId);
        return 0;
    }
    downloads()[productId] = {textMember(entry, "os-URL").toStdString(), textMember(entry, "os-md5").toStdString()};
    return version.packed();
}

std::optional<ConsoleFirmwareDownload> consoleFirmwareDownload(std::uint16_t productId)
{
    std::lock_guard<std::mutex> lock(downloadsMutex);
    if (const auto it = downloads().find(productId); it != downloads().end())
        return it->second;
    return std::nullopt;
}
