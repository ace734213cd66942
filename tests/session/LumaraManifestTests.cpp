// Reading the two video-console manifests from a loopback HTTPS server with
// its own test CA: what each answer leaves in the updater's tables and in
// the firmware tables' minimum versions.
#include "lumara/link/LumaraDevices.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/HttpsTestServer.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/LumaraFirmwareLimits.h"
#include "update/updaters/LumaraFirmwareUpdater.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testing_support::HttpsServerSuite;

namespace {

// Places manifest files in a local server's document root, lets a LumaraFirmwareUpdater read them,
// and compares what it kept for each of two groups, 0 and 1. Constructing the updater starts the
// reading, so a test must serve its bodies first and then pump messages until awaitingManifests()
// turns false. The results lie in the updater's version, URL and MD5 lists and in the
// FirmwareTables passed to it, both indexed by group. The tests after the fixture's need no
// server: one uses a fake fetcher to see which requests are made, the other checks how version
// texts are read and compared.
class LumaraManifestTest : public HttpsServerSuite
{
protected:
    // Hides the base's static function of the same name, so the base's must be called here; the
    // server is used right after it. The folder made is the one serve() writes the manifests into.
    static void SetUpTestSuite()
    {
        HttpsServerSuite::SetUpTestSuite();
        juce::File(server->docrootFile("lmr")).createDirectory();
    }

    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        tables.setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);
        // The document root is shared by the whole suite, unlike the tables, which are new for
        // each test. Removing both files keeps one test's manifest from answering the next test's
        // request.
        serve(0, std::nullopt);
        serve(1, std::nullopt);
    }

    // The manifest of a group, or none (404).
    static void serve(int group, std::optional<std::string> body)
    {
        const juce::File file(server->docroot() + lumaraManifestPaths[group]);
        if (body)
            file.replaceWithText(juce::String(*body));
        else
            file.deleteFile();
    }

    // Options with the test CA added, without which the fetcher refuses the server's certificate.
    LinuxHttpsFetcher::Options trusting() const
    {
        LinuxHttpsFetcher::Options o;
        o.caBundle = server->caBundle();
        return o;
    }
    juce::String host() const { return "127.0.0.1:" + juce::String(server->httpsPort); }

    LumaraDevices discovery;
    FirmwareTables tables;
};

// The entries differ in form: beta has no full-md5, testing holds a number, a bool and a fraction
// where texts are usual, and "unrelated" is no channel, so its 9.9.9 must turn up nowhere. Three
// channels are named here, so the last two of the five stay empty.
const char* fullManifest = R"({
    "master-version": {"full-version": "1.3.0.1400", "full-URL": "https://example.invalid/master.fwupd", "full-md5": "aa11"},
    "beta-version": {"full-version": "1.4.0.1", "full-URL": "https://example.invalid/beta.fwupd"},
    "testing-version": {"full-version": 2, "full-URL": true, "full-md5": 1.5},
    "minimum-version-orvane": {"full-version": "1.2.10.1500"},
    "unrelated": {"full-version": "9.9.9"}
})";

TEST_F(LumaraManifestTest, A404LeavesItsGroupAndAValidManifestFillsTheOther)
{
    // Group 0 keeps the 404 from SetUp, so one run shows both outcomes side by side.
    serve(1, fullManifest);
    LinuxHttpsFetcher fetcher(trusting());
    LumaraFirmwareUpdater updater(discovery, { &fetcher, host() }, tables);
    // Fetched on a thread of its own, read on the message thread.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));

    EXPECT_TRUE(updater.packageVersions[0].empty());
    EXPECT_TRUE(updater.packageUrls[0].empty());
    EXPECT_EQ(tables.minimumLumaraVersions()[0], "1.2.07.1190");

    // An ASSERT, because the at() calls below need all five entries to exist.
    ASSERT_EQ(updater.packageVersions[1].size(), 5u) << "every channel gets an entry";
    EXPECT_EQ(updater.packageVersions[1].at(0), "1.3.0.1400");
    EXPECT_EQ(updater.packageUrls[1].at(0), "https://example.invalid/master.fwupd");
    EXPECT_EQ(updater.packageMd5s[1].at(0), "aa11");
    EXPECT_EQ(updater.packageVersions[1].at(1), "1.4.0.1");
    EXPECT_EQ(updater.packageMd5s[1].at(1), "") << "a missing full-md5 reads empty";
    EXPECT_EQ(updater.packageUrls[1].at(1), "https://example.invalid/beta.fwupd");
    EXPECT_EQ(updater.packageVersions[1].at(2), "2") << "numbers are kept as text";
    EXPECT_EQ(updater.packageUrls[1].at(2), "true");
    EXPECT_EQ(updater.packageMd5s[1].at(2), "1.5");
    EXPECT_EQ(updater.packageVersions[1].at(3), "");
    EXPECT_EQ(updater.packageVersions[1].at(4), "");
    // Taken from the minimum-version-orvane entry, replacing the 1.2.07.1190 that group 0 still
    // has.
    EXPECT_EQ(tables.minimumLumaraVersions()[1], "1.2.10.1500");
    EXPECT_EQ(updater.manifestUrls[1].toString(false),
              "https://" + host() + "/lmr/lmrsprig-update-manifest.json");
}

TEST_F(LumaraManifestTest, AnEmptyObjectClearsTheMinimumAndEmptiesTheChannels)
{
    // Both bodies carry no version, yet they end differently: an empty object counts as an answer
    // and overwrites, while text that is not JSON leaves the group as it was.
    serve(0, "{}");
    serve(1, "not json at all");
    LinuxHttpsFetcher fetcher(trusting());
    LumaraFirmwareUpdater updater(discovery, { &fetcher, host() }, tables);
    // Fetched on a thread of its own, read on the message thread.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));

    ASSERT_EQ(updater.packageVersions[0].size(), 5u);
    for (int channel = 0; channel < 5; ++channel)
    {
        EXPECT_EQ(updater.packageVersions[0].at(channel), "");
        EXPECT_EQ(updater.packageUrls[0].at(channel), "");
        EXPECT_EQ(updater.packageMd5s[0].at(channel), "");
    }
    // The object has no minimum entry, and that stores an empty text over 1.2.07.1190 instead of
    // keeping it.
    EXPECT_EQ(tables.minimumLumaraVersions()[0], "");
    EXPECT_TRUE(updater.packageVersions[1].empty()) << "a body that does not parse is skipped";
    EXPECT_EQ(tables.minimumLumaraVersions()[1], "1.2.07.1190");
}

TEST_F(LumaraManifestTest, ADocumentThatIsNoObjectChangesNothing)
{
    // Both bodies are valid JSON, an array and a text, so it is the check for an object that stops
    // them and not the parser. The text looks like a version but must not be taken for one.
    serve(0, "[1, 2, 3]");
    serve(1, "\"1.9.9\"");
    LinuxHttpsFetcher fetcher(trusting());
    LumaraFirmwareUpdater updater(discovery, { &fetcher, host() }, tables);
    // Fetched on a thread of its own, read on the message thread.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));
    EXPECT_TRUE(updater.packageVersions[0].empty());
    EXPECT_TRUE(updater.packageVersions[1].empty());
    EXPECT_EQ(tables.minimumLumaraVersions()[0], "1.2.07.1190");
    EXPECT_EQ(tables.minimumLumaraVersions()[1], "1.2.07.1190");
}

TEST_F(LumaraManifestTest, AServerWithAnUntrustedCertificateIsNotRead)
{
    // The body is the full manifest, which would raise the minimum to 1.2.10.1500 if it were read.
    // An unchanged minimum therefore means that the connection was refused.
    serve(0, fullManifest);
    LinuxHttpsFetcher fetcher; // the system's authorities do not know the test CA
    LumaraFirmwareUpdater updater(discovery, { &fetcher, host() }, tables);
    // Fetched on a thread of its own, read on the message thread.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));
    EXPECT_TRUE(updater.packageVersions[0].empty());
    EXPECT_EQ(tables.minimumLumaraVersions()[0], "1.2.07.1190");
}

TEST(LumaraManifestSource, NothingIsFetchedWithoutAUsableHost)
{
    FirmwareTables tables;
    tables.setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);
    FakeHttpsFetcher fetcher;
    LumaraDevices discovery;
    // No host at all, a user part, a path and a space: none is a plain host name. The updater must
    // still stop waiting, without asking the fetcher for anything.
    for (const juce::String& host : { juce::String(), juce::String("user@host"), juce::String("host/path"),
                                     juce::String("a b") })
    {
        LumaraFirmwareUpdater updater(discovery, { &fetcher, host }, tables);
        // Fetched on a thread of its own, read on the message thread.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));
        EXPECT_TRUE(updater.packageVersions[0].empty()) << host;
    }
    // Checked before the next updater uses the same fetcher, so the two requests found further
    // down can only be that updater's.
    EXPECT_TRUE(fetcher.requests().empty());

    // An unreachable server: both asked once, in order, nothing changes.
    LumaraFirmwareUpdater updater(discovery, { &fetcher, "updates.example.invalid" }, tables);
    // Fetched on a thread of its own, read on the message thread.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !updater.awaitingManifests(); }));
    EXPECT_EQ(fetcher.requests(), (std::vector<std::string> { "https://updates.example.invalid/lmr/lmr-update-manifest.json",
                                                              "https://updates.example.invalid/lmr/lmrsprig-update-manifest.json" }));
    EXPECT_EQ(tables.minimumLumaraVersions()[0], "1.2.07.1190");
    EXPECT_EQ(tables.minimumLumaraVersions()[1], "1.2.07.1190");
}

TEST(LumaraVersionLimits, ReadAndCompareVersionTexts)
{
    // A version has three or four parts, each a number that is not negative. Leading zeros are
    // accepted, and a part too large for a 32-bit int, such as 99999999999, makes the whole text
    // unreadable.
    EXPECT_TRUE(readLumaraVersion("1.2.07.1190"));
    EXPECT_TRUE(readLumaraVersion("1.2.7"));
    EXPECT_FALSE(readLumaraVersion("1.2"));
    EXPECT_FALSE(readLumaraVersion("1.2.x"));
    EXPECT_FALSE(readLumaraVersion("1.2.3.4.5"));
    EXPECT_FALSE(readLumaraVersion("1.-2.3"));
    EXPECT_FALSE(readLumaraVersion("1.2.99999999999"));
    EXPECT_FALSE(readLumaraVersion(""));

    FirmwareTables tables;
    tables.setMinimumLumaraVersion(0, "1.2.07.1190");
    struct Case
    {
        const char* version;
        // The expected answer. In the second loop the same field holds whether the version is
        // supported.
        bool tooOld;
    };
    // Parts are compared as numbers from the left, so 07 equals 7, and 1.2.6.9999 is too old by
    // its third part whatever the fourth says. With the first three equal, 1189 is below 1190 and
    // too old, but a fourth part that is missing or 0 is not held against the version. Unreadable
    // text is not too old either.
    for (const auto& c : { Case { "1.2.6.9999", true }, Case { "1.2.7.1189", true }, Case { "1.2.7.1190", false },
                           Case { "1.2.7", false }, Case { "1.2.7.0", false }, Case { "1.3.0.1", false },
                           Case { "garbage", false }, Case { "0.9.9", true } })
        EXPECT_EQ(tables.isLumaraFirmwareTooOld(c.version, 0), c.tooOld) << c.version;

    tables.setMaximumLumaraVersion(1, "");
    EXPECT_TRUE(tables.isLumaraFirmwareSupported("anything", 1)) << "no maximum, no limit";
    tables.setMaximumLumaraVersion(1, "1.4.0.200");
    for (const auto& c : { Case { "1.4.0.200", true }, Case { "1.4.0.199", true }, Case { "1.4.0.201", false },
                           Case { "1.4.0", true }, Case { "1.3.9.9999", true }, Case { "1.4.1", false },
                           Case { "nonsense", false } })
        EXPECT_EQ(tables.isLumaraFirmwareSupported(c.version, 1), c.tooOld) << c.version;
}

} // namespace
