#include "engine/KnownUsbDevices.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/VersionTriple.h"

#include <gtest/gtest.h>

namespace {

VersionTriple consoleVersion(std::uint16_t productId, const juce::String& manifest)
{
    return VersionTriple::fromPacked(ReadConsoleFirmwareVersion(productId, manifest));
}

TEST(ConsoleFirmwareVersion, ReadsEachModelFromItsOwnPath)
{
    const juce::String console = R"({"master-version": {"os-version": "2.0.44", "os-URL": "host/fw.tar.gz", "os-md5": "abc"}})";
    EXPECT_EQ(consoleVersion(ProductIds::mixaraStudio, console), (VersionTriple {2, 0, 44}));
    EXPECT_EQ(consoleVersion(ProductIds::mixaraCompact, console), (VersionTriple {2, 0, 44}));
    const auto download = consoleFirmwareDownload(ProductIds::mixaraStudio);
    ASSERT_TRUE(download.has_value());
    EXPECT_EQ(download->url, "host/fw.tar.gz");
    EXPECT_EQ(download->md5, "abc");

    // The streaming console is read from the devices manifest, under its own entry.
    const juce::String devices = R"({"tidel-manifest": {"main-version": {"os-version": "1.4.2"}},
                                     "master-version": {"os-version": "9.9.9"}})";
    EXPECT_EQ(consoleVersion(ProductIds::tidel, devices), (VersionTriple {1, 4, 2}));
    EXPECT_EQ(consoleVersion(ProductIds::tidel, console), (VersionTriple {}));
}

TEST(ConsoleFirmwareVersion, ReadsZeroFromWhatIsNotAUsableManifest)
{
    const std::string nested(200000, '[');
    const std::string tenMegabytes = R"({"master-version": {"os-version": "2.0.1", "pad": ")" + std::string(10 << 20, 'x') + "\"}}";
    const juce::String cases[] = {
        "",
        "not json at all",
        R"({"master-version": {"os-version": "2.0.1")",        // truncated
        R"({"master-version": {"os-version": "2.1"}})",         // two parts
        R"({"master-version": {"os-version": 2.01}})",          // a number, not a text
        R"({"master-version": "2.0.1"})",
        R"({"other": {"os-version": "2.0.1"}})",
        R"([{"master-version": {"os-version": "2.0.1"}}])",
        juce::String(nested),                                  // would exhaust the parser's stack
        juce::String(tenMegabytes),
    };
    for (const auto& text : cases)
    {
        EXPECT_EQ(ReadConsoleFirmwareVersion(ProductIds::mixaraStudio, text), 0u) << text.substring(0, 60);
        EXPECT_FALSE(consoleFirmwareDownload(ProductIds::mixaraStudio).has_value());
    }
}

TEST(UpdateHost, AcceptsOnlyAHostWithAnOptionalPort)
{
    for (const char* good : {"updates.example.com", "127.0.0.1", "127.0.0.1:8443", "[::1]", "[::1]:443", "localhost"})
        EXPECT_TRUE(isUsableUpdateHost(good)) << good;
    for (const char* bad : {"", "https://x.example", "x.example/path", "user@x.example", "x.example:0",
                            "x.example:65536", "x.example:12ab", "x.example?q", "x .example", ".x.example",
                            "x.example#f", "[::1", "[zz]", "[::1]x", "x.example:"})
        EXPECT_FALSE(isUsableUpdateHost(bad)) << bad;
}

TEST(FetchManifestText, GivesTheBodyOnlyFor200AndWithinBounds)
{
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://h.example/ok.json", 200, R"({"a": 1})");
    fetcher.respond("https://h.example/missing.json", 404, "not found");
    fetcher.respond("https://h.example/huge.json", 200, std::string(maxManifestBytes + 1, ' '));
    fetcher.respond("https://h.example/binary.json", 200, std::string("\xff\xfe\x00\x01", 4));

    EXPECT_EQ(FetchManifestText(fetcher, "h.example/ok.json"), juce::String(R"({"a": 1})"));
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/missing.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/huge.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/binary.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/unreachable.json").isEmpty());
    EXPECT_EQ(fetcher.requests().front(), "https://h.example/ok.json");
}

} // namespace
