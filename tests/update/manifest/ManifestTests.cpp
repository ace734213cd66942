/*
 * Checks reading update manifests from parsing up to fetching, and the console firmware version
 * that is read out of one. Texts from manifest_texts go through Manifest and, where JUCE's reader
 * can take them, through juce::JSON as well, and both are compared at the same member paths. The
 * fetching tests put canned responses behind an HttpsFetcher, then look at the manifests returned,
 * the addresses asked and the refusal lines told. A body that came but was refused is told with
 * its reason, while one that never came stays silent. The firmware version and its download are
 * linked by kept state: the version is read first, and the download is then asked for by product
 * id alone.
 */
#include "engine/KnownUsbDevices.h"
#include "platform/net/FakeHttpsFetcher.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RefusalLines.h"
#include "tests/update/manifest/ManifestTexts.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/VersionTriple.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

// Unpacks the packed number into its three parts, so that a failure prints and compares as a
// version. A reading of 0 comes out as the default triple, which is how the tests below recognise
// "no version".
VersionTriple consoleVersion(std::uint16_t productId, const juce::String& manifest)
{
    return VersionTriple::fromPacked(ReadConsoleFirmwareVersion(productId, manifest));
}

TEST(ConsoleFirmwareVersion, ReadsEachModelFromItsOwnPath)
{
    const juce::String console = R"({"master-version": {"os-version": "2.0.44", "os-URL": "host/fw.tar.gz", "os-md5": "abc"}})";
    EXPECT_EQ(consoleVersion(ProductIds::mixaraStudio, console), (VersionTriple {2, 0, 44}));
    EXPECT_EQ(consoleVersion(ProductIds::mixaraCompact, console), (VersionTriple {2, 0, 44}));
    // No manifest is passed here: the answer comes from what the version reads above left behind,
    // so those reads have to come first.
    const auto download = consoleFirmwareDownload(ProductIds::mixaraStudio);
    ASSERT_TRUE(download.has_value());
    EXPECT_EQ(download->url, "host/fw.tar.gz");
    EXPECT_EQ(download->md5, "abc");

    // The streaming console is read from the devices manifest, under its own entry.
    const juce::String devices = R"({"tidel-manifest": {"main-version": {"os-version": "1.4.2"}},
                                     "master-version": {"os-version": "9.9.9"}})";
    // The 9.9.9 under master-version is a decoy: reading it would mean the streaming console had
    // been looked up on the other consoles' path.
    EXPECT_EQ(consoleVersion(ProductIds::tidel, devices), (VersionTriple {1, 4, 2}));
    // The other way round, a manifest without the tidel-manifest entry gives zero and does not
    // fall back to the 2.0.44 in master-version.
    EXPECT_EQ(consoleVersion(ProductIds::tidel, console), (VersionTriple {}));
}

TEST(ConsoleFirmwareVersion, ReadsZeroFromWhatIsNotAUsableManifest)
{
    const std::string nested(200000, '[');
    // The version in this text is well formed and would read as 2.0.1; its pad of 10 << 20
    // (10,485,760) characters is what must get it refused.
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
        // The failed read must also leave no download behind, including one kept from a good
        // manifest that an earlier test read in the same process.
        EXPECT_FALSE(consoleFirmwareDownload(ProductIds::mixaraStudio).has_value());
    }
}

// What JUCE's reader finds at a path: a string's text, else "".
std::string juceText(const juce::var& document, const std::vector<std::string>& path)
{
    // A step into something that is no object, or to a name that is not there, gives a void var,
    // so the walk needs no check at each step and a broken path ends as "".
    juce::var at = document;
    for (const auto& name : path)
        at = at[juce::Identifier(juce::String(name))];
    return at.isString() ? at.toString().toStdString() : std::string();
}

// The same walk through our reader, kept parallel to juceText so that the two results can be
// compared directly. It ends in text() and not asText(): a number at the path must give "" here,
// as isString() makes it do there.
std::string ourText(const Manifest& manifest, const std::vector<std::string>& path)
{
    auto at = manifest.root();
    for (const auto& name : path)
        at = at[name];
    return at.text().toStdString();
}

// Each row of the table states separately what our reader and JUCE's make of a text, because the
// two differ in what they accept. The found column is therefore checked for a reader only where
// that reader takes the text.
TEST(ManifestReading, SmallTextsReadAsTheTableSaysAndAsJuceReadsThem)
{
    for (const auto& r : manifest_texts::readings())
    {
        SCOPED_TRACE(r.what);
        const Manifest manifest(r.text);
        EXPECT_EQ(manifest.wasRead(), r.ours);
        // Checked before the split on r.ours, so a refused manifest must still hand back the text
        // it was given.
        EXPECT_EQ(manifest.text().toStdString(), r.text);
        if (r.ours)
        {
            EXPECT_EQ(ourText(manifest, r.path), r.found);
        }
        else
        {
            // After a refusal the root must be neither kind of value, so that a lookup finds
            // nothing from the part before the error.
            EXPECT_FALSE(manifest.root().isObject() || manifest.root().isText());
        }
        // A negative column means that JUCE's reader is not run on this text at all; 0 and 1 are
        // the answers expected of it.
        if (r.juce < 0)
            continue;
        juce::var parsed;
        // An ok result alone does not count as reading: the document must also be an object or an
        // array, so a bare value at the top counts as refused.
        const bool juceReads = juce::JSON::parse(juce::String::fromUTF8(r.text.c_str()), parsed).wasOk()
                               && (parsed.isObject() || parsed.isArray());
        EXPECT_EQ(juceReads, r.juce == 1) << "the table's column for JUCE's reader";
        if (juceReads && r.ours)
        {
            EXPECT_EQ(juceText(parsed, r.path), r.found);
        }
    }
}

TEST(ManifestReading, ValuesGiveTheirTextsAsWritten)
{
    // One member for each kind of JSON value, to separate the two accessors: text() answers for
    // strings alone, asText() also for numbers and booleans. The number keeps its spelling, so h
    // gives "-1.50e+3" and not -1500.
    const Manifest manifest(
        R"({"a": 2, "b": true, "c": false, "d": null, "e": {"x": "1"}, "f": [1], "g": "t", "h": -1.50e+3})");
    ASSERT_TRUE(manifest.wasRead());
    // Null, an object, an array and a missing name ("none") share the answer "", so an empty
    // asText() does not tell which of them was there.
    const char* expected[][2] = { { "a", "2" }, { "b", "true" }, { "c", "false" },    { "d", "" },   { "e", "" },
                                  { "f", "" },  { "g", "t" },    { "h", "-1.50e+3" }, { "none", "" } };
    for (const auto& [name, text] : expected)
    {
        EXPECT_EQ(manifest[name].asText(), juce::String(text)) << name;
        EXPECT_EQ(manifest[name].isText(), std::string_view(name) == "g") << name;
        EXPECT_EQ(manifest[name].text(), std::string_view(name) == "g" ? juce::String("t") : juce::String()) << name;
    }
    EXPECT_TRUE(manifest["e"].isObject());
    EXPECT_EQ(manifest["e"]["x"].text(), "1");
    EXPECT_FALSE(manifest["f"].isObject());
    EXPECT_EQ(manifest["g"]["x"].asText(), "") << "a text has no members";
}

// Every kind at the sizes of the benchmarks, the largest just below the cap
// (under the sanitizers too): read whole, and their known members found.
TEST(ManifestReading, GeneratedManifestsUpToTheCapAreReadWhole)
{
    for (const auto& kind : manifest_texts::kinds())
        for (const std::size_t bytes : { 1000u, 100'000u, 1'000'000u, 4'000'000u })
        {
            SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(bytes));
            const auto text = kind.make(bytes);
            // These two bounds keep the test honest about size: a text asked for at 4,000,000
            // bytes must have more than 3,200,000 and no more than 4,000,000. A generator that
            // fell short would otherwise pass without coming near the cap.
            ASSERT_LE(text.size(), bytes);
            ASSERT_GT(text.size(), bytes * 8 / 10);
            const Manifest manifest(text);
            ASSERT_TRUE(manifest.wasRead());
            // The product entry and the app entry are both looked up, so two separate branches of
            // the document must have survived the reading.
            EXPECT_EQ(manifest[manifest_texts::firstProduct]["main-version"]["update-version"].text(),
                      manifest_texts::firstVersion);
            EXPECT_EQ(manifest["mx-app-manifest"]["macos"]["main-version"]["update-version"].text(),
                      manifest_texts::appVersion);
        }
}

TEST(ManifestReading, GeneratedManifestsReadAsJuceReadsThem)
{
    // Long numbers are left out: JUCE's reader overflows on them.
    for (const auto& kind : manifest_texts::kinds())
    {
        if (std::string_view(kind.name) == "long numbers")
            continue;
        SCOPED_TRACE(kind.name);
        const auto text = kind.make(30'000);
        const Manifest manifest(text);
        juce::var parsed;
        ASSERT_TRUE(juce::JSON::parse(juce::String::fromUTF8(text.c_str()), parsed).wasOk());
        // Has to stop the test here, since the next line dereferences the pointer.
        ASSERT_NE(parsed.getDynamicObject(), nullptr);
        const auto& members = parsed.getDynamicObject()->getProperties();
        // Without this, a document with few or no members would let the loop below pass while
        // comparing next to nothing.
        ASSERT_GT(members.size(), 10);
        for (const auto& member : members)
        {
            const auto name = member.name.toString().toStdString();
            // The first vector is spelled out because it fixes the element type of the list; the
            // bare braces after it could not. Paths that a member does not have are useful too:
            // both readers must then agree on "".
            for (const std::vector<std::string>& path : { std::vector<std::string> { name },
                                                          { name, "main-version", "update-version" },
                                                          { name, "beta-version", "firmware-URL" },
                                                          { name, "a", "a", "a" } })
                ASSERT_EQ(ourText(manifest, path), juceText(parsed, path)) << path.back();
        }
    }
}

// The reader sees the bytes as they are: a NUL byte is refused where it
// lies, never taken for the text's end.
TEST(ManifestReading, ANulByteRefusesTheManifestAtItsPlace)
{
    // The lengths are given because a std::string made from a plain literal would end at the first
    // NUL. In the first case {"a": "x takes bytes 0 to 7, so the NUL is byte 8 of 11. The last
    // case also has a byte that is not UTF-8, at 3, and the NUL before it must be the reason
    // given.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        { "in a text", std::string("{\"a\": \"x\0\"}", 11), "a NUL byte at byte 8" },
        { "after a whole value", std::string("{\"a\": \"x\"}\0{}", 13), "a NUL byte at byte 10" },
        { "first", std::string("\0{}", 3), "a NUL byte at byte 0" },
        { "before bytes that are not UTF-8", std::string("{}\0\xff", 4), "a NUL byte at byte 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Manifest manifest(c.bytes);
        EXPECT_FALSE(manifest.wasRead());
        // Not empty although refused: this separates a body that came and was bad from one that
        // never came.
        EXPECT_FALSE(manifest.isEmpty());
        EXPECT_EQ(manifest.refusal(), c.why);
        EXPECT_FALSE(manifest["a"].isText());
        EXPECT_TRUE(manifest.text().isEmpty()) << "no text holds the bytes whole";
    }
}

TEST(ManifestReading, AnythingOverABoundRefusesTheWholeManifest)
{
    EXPECT_TRUE(Manifest(manifest_texts::deep(10'000)).wasRead());
    // One level more than maxManifestNesting, at the same size argument as the line above, so
    // depth is what decides.
    EXPECT_FALSE(Manifest(manifest_texts::deep(10'000, maxManifestNesting + 1)).wasRead());

    std::string atCap = R"({"master-version": {"os-version": "2.0.1"}, "pad": ")";
    // Two bytes are left for the closing quotation mark and brace added next, which brings the
    // text to exactly maxManifestBytes. The version stands before the pad, and must be found
    // although the text is as long as it may be.
    atCap.resize(maxManifestBytes - 2, 'x');
    atCap += "\"}";
    ASSERT_EQ(atCap.size(), maxManifestBytes);
    EXPECT_EQ(Manifest(atCap)["master-version"]["os-version"].text(), "2.0.1");
    EXPECT_FALSE(Manifest(atCap + " ").wasRead()) << "one byte over the cap, if only white space";

    // One number out of range anywhere, even below an array, refuses all.
    for (const char* number : { "1e309", "-1e309", "1e-400", "123e99999999999" })
    {
        auto text = manifest_texts::realistic(100'000);
        // Inserts before the last byte, the closing brace of the outer object, so that the number
        // becomes one more member, as in , "x": [[1e309]]. The rest stays a manifest that reads
        // well, and the number alone causes the refusal. A double ends near 1.8e308 at the top,
        // and 1e-400 lies below its smallest nonzero value.
        text.insert(text.size() - 1, manifest_texts::cat({ R"(, "x": [[)", number, "]]" }));
        EXPECT_FALSE(Manifest(text).wasRead()) << number;
    }
    // And a digit run of megabytes, a number no double holds.
    const std::string digits(3'000'000, '7');
    EXPECT_FALSE(Manifest(manifest_texts::cat({ "[", digits, "]" })).wasRead());
    // The same three million digits after "0." make a value of about 0.78, which is in range: the
    // length of a number is no reason to refuse it.
    EXPECT_TRUE(Manifest(manifest_texts::cat({ "[0.", digits, "]" })).wasRead());
}

// Answers every address and notes which threads asked.
class ThreadNotingFetcher final : public HttpsFetcher
{
public:
    HttpsResponse get(const std::string& url, const Progress&) override
    {
        // Requests could come from several threads at once if the fetching were ever spread out,
        // and the set and the vector must survive that for the test to report it.
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        asked.push_back(url);
        HttpsResponse r;
        r.outcome = HttpsResponse::Outcome::ok;
        r.status = 200;
        // The version carries the number of the request, counted after its address was noted: the
        // first answer is 1.0.0, the second 2.0.0. This lets a test see from a manifest when it
        // was fetched.
        r.body = R"({"master-version": {"os-version": ")" + std::to_string(asked.size()) + R"(.0.0"}})";
        return r;
    }
    HttpsResponse download(const std::string&, int, const Progress&, const HttpsDownloadLimits&) override { return {}; }

    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<std::string> asked;
};

TEST(FetchManifests, FetchesAndReadsInTheOrderGivenOnAThreadOfTheirOwn)
{
    ThreadNotingFetcher fetcher;
    const auto manifests = FetchManifests(fetcher, { "h.example/a.json", "h.example/b.json", "h.example/c.json" });
    ASSERT_EQ(manifests.size(), 3u);
    // Manifest i must hold version i + 1, which fails if the requests are made out of order and
    // also if the results are put back in the wrong places.
    for (std::size_t i = 0; i < manifests.size(); ++i)
        EXPECT_EQ(manifests[i]["master-version"]["os-version"].text(), juce::String(int(i + 1)) + ".0.0");
    EXPECT_EQ(fetcher.asked, (std::vector<std::string> { "https://h.example/a.json", "https://h.example/b.json",
                                                         "https://h.example/c.json" }));
    // One thread for all three requests, and, by the next check, not the caller's.
    ASSERT_EQ(fetcher.threads.size(), 1u);
    EXPECT_NE(*fetcher.threads.begin(), std::this_thread::get_id());

    // No response is set up here, so the fetch fails. The result still has one entry for the path,
    // an empty one, which keeps results and paths matched by index.
    FakeHttpsFetcher none;
    const auto failed = FetchManifests(none, { "h.example/a.json" });
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed[0].isEmpty());
    EXPECT_FALSE(failed[0].wasRead());
}

TEST(FetchManifests, ARefusedManifestIsToldAndReadsAsNone)
{
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://h.example/bad.json", 200, R"({"master-version": {"os-version": '2.0.1'}})");
    fetcher.respond("https://h.example/good.json", 200, R"({"master-version": {"os-version": "2.0.1"}})");
    ManualClock clock;
    std::vector<std::string> lines;
    // The sink writes into lines by reference, so lines is declared first and outlives the
    // notices.
    RefusedTextNotices notices(clock, [&](const std::string& line) { lines.push_back(line); });
    const auto manifests = FetchManifests(
        fetcher, { "h.example/bad.json", "h.example/good.json", "h.example/none.json" }, notices);
    ASSERT_EQ(manifests.size(), 3u);
    EXPECT_FALSE(manifests[0].wasRead());
    EXPECT_FALSE(manifests[0].isEmpty());
    // JSON strings take double quotation marks, so the single one is the error: {"master-version":
    // takes bytes 0 to 17, the inner object opens at 19, and the value begins at 34.
    EXPECT_EQ(manifests[0].refusal(), "invalid value at byte 34");
    EXPECT_EQ(manifests[1]["master-version"]["os-version"].text(), "2.0.1");
    EXPECT_TRUE(manifests[2].refusal().empty()) << "no text came: nothing to refuse";
    // One line for three paths: the good manifest and the one that never came add none.
    EXPECT_EQ(lines, std::vector<std::string> { "refused the update manifest https://h.example/bad.json (invalid value "
                                                "at byte 34): nothing is offered from it" });
}

// What a server that sends garbage gets: a line for each body that came and
// is refused, with the reason, from either way of fetching; nothing for one
// that is missing or never came, which is an unreachable server's silence.
class RefusedManifestBodies : public testing::Test
{
protected:
    void SetUp() override
    {
        // One bracket more than the bound on each side. The text is balanced, so its depth is the
        // one thing wrong with it.
        fetcher.respond("https://h.example/deep.json", 200,
                        std::string(maxManifestNesting + 1, '[') + std::string(maxManifestNesting + 1, ']'));
        // The x's alone fill the cap, and the JSON around them takes the body over it.
        fetcher.respond("https://h.example/huge.json", 200,
                        R"({"master-version": {"os-version": ")" + std::string(maxManifestBytes, 'x') + "\"}}");
        // Here the fetcher itself gives up on the size and no whole body arrives. The line told
        // must be the same as for huge.json, whose body did arrive.
        fetcher.fail("https://h.example/huger.json", HttpsResponse::Outcome::tooLarge);
        // The byte c3 opens a two-byte UTF-8 sequence, and 28, an ordinary "(", cannot continue
        // it.
        fetcher.respond("https://h.example/binary.json", 200, std::string("{\"a\": \"\xc3\x28\"}"));
        fetcher.respond("https://h.example/cut.json", 200, R"({"master-version": {"os-vers)");
        fetcher.respond("https://h.example/good.json", 200, R"({"master-version": {"os-version": "2.0.1"}})");
        fetcher.respond("https://h.example/missing.json", 404, "not found");
        fetcher.fail("https://h.example/down.json", HttpsResponse::Outcome::connectFailed);
        // A NUL byte inside a text, and one after a whole value that would read as it.
        fetcher.respond("https://h.example/nul.json", 200,
                        R"({"master-version": {"os-version": "2.0.1)" + std::string(1, '\0') + R"("}})");
        fetcher.respond("https://h.example/nul-after.json", 200,
                        R"({"master-version": {"os-version": "2.0.1"}})" + std::string(1, '\0') + "{}");
        // Fewer bytes than announced, then the connection closed.
        fetcher.cutOff("https://h.example/short.json", 100, 2000);
        // With no announced length there is no total to name, so the line for this one says "after
        // 100 bytes" without "of".
        fetcher.cutOff("https://h.example/short-chunked.json", 100, std::nullopt);
    }

    // The order counts: the manifests come back in it and the refusal lines are expected in it.
    const std::vector<juce::String> paths {
        "h.example/deep.json", "h.example/huge.json",      "h.example/huger.json",   "h.example/binary.json",
        "h.example/cut.json",  "h.example/good.json",      "h.example/missing.json", "h.example/down.json",
        "h.example/nul.json",  "h.example/nul-after.json", "h.example/short.json",   "h.example/short-chunked.json"
    };
    // The index of good.json in paths. It has to move when a path is put in before that one.
    static constexpr std::size_t good = 5;

    // Nine lines for twelve paths: good.json was read, and missing.json (404) and down.json (no
    // connection) sent no manifest to refuse. The byte positions follow from the texts in SetUp:
    // cut.json ends after 28 bytes, and the NUL of nul.json comes right after the version's five
    // characters at 35 to 39.
    static std::vector<std::string> expectedLines()
    {
        const auto line = [](const char* path, const std::string& why) {
            return std::string("refused the update manifest https://h.example/") + path + " (" + why
                   + "): nothing is offered from it";
        };
        const auto tooLong = "longer than " + std::to_string(maxManifestBytes) + " bytes";
        return { line("deep.json", "nesting deeper than 64 levels at byte 64"),
                 line("huge.json", tooLong),
                 line("huger.json", tooLong),
                 line("binary.json", "bytes that are not UTF-8"),
                 line("cut.json", "missing a closing quotation mark in string at byte 28"),
                 line("nul.json", "a NUL byte at byte 40"),
                 line("nul-after.json", "a NUL byte at byte 43"),
                 line("short.json", "cut off after 100 of 2000 bytes"),
                 line("short-chunked.json", "cut off after 100 bytes") };
    }

    void expectReadAsNone(const std::vector<Manifest>& manifests) const
    {
        // A wrong count ends this helper before anything is indexed, but not the test that called
        // it, which goes on to compare the lines.
        ASSERT_EQ(manifests.size(), paths.size());
        for (std::size_t i = 0; i < manifests.size(); ++i)
        {
            if (i != good)
            {
                EXPECT_FALSE(manifests[i].wasRead()) << paths[i];
            }
        }
        EXPECT_EQ(manifests[good]["master-version"]["os-version"].text(), "2.0.1");
    }

    FakeHttpsFetcher fetcher;
    // Gathers the lines told. The fixture is made anew for each test, so neither of the two below
    // sees lines left by the other.
    testing_support::RefusalLines told;
};

TEST_F(RefusedManifestBodies, AreToldOneLineEachWhenFetchedAtOnce)
{
    expectReadAsNone(FetchManifests(fetcher, paths, told.notices));
    EXPECT_EQ(told.lines, expectedLines());
}

// The start-up's way, on a thread of its own while the window opens.
TEST_F(RefusedManifestBodies, AreToldOneLineEachWhenFetchedBesideTheMessageThread)
{
    // Empty until the callback runs, which is what the wait below looks for. It is declared before
    // fetch and so destroyed after it, since the callback writes to it.
    std::optional<std::vector<Manifest>> taken;
    ManifestsFetch fetch(
        fetcher, paths, [&](std::vector<Manifest> m) { taken = std::move(m); }, told.notices);
    // Has to be an ASSERT: on a timeout taken is still empty and must not be dereferenced.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return taken.has_value(); }, testing_support::boundedWaitMs(20000)));
    expectReadAsNone(*taken);
    EXPECT_EQ(told.lines, expectedLines());
}

TEST(UpdateHost, AcceptsOnlyAHostWithAnOptionalPort)
{
    for (const char* good : {"updates.example.com", "127.0.0.1", "127.0.0.1:8443", "[::1]", "[::1]:443", "localhost"})
        EXPECT_TRUE(isUsableUpdateHost(good)) << good;
    // A scheme, path, user, query or fragment would each make this more than a host. A port, when
    // there is a colon, must be a whole number from 1 to 65535, so 0, 65536, 12ab and nothing at
    // all are refused. An IPv6 address needs both its brackets, with nothing but a port after
    // them.
    for (const char* bad : {"", "https://x.example", "x.example/path", "user@x.example", "x.example:0",
                            "x.example:65536", "x.example:12ab", "x.example?q", "x .example", ".x.example",
                            "x.example#f", "[::1", "[zz]", "[::1]x", "x.example:"})
        EXPECT_FALSE(isUsableUpdateHost(bad)) << bad;
}

// Each failure gives the same empty text, so a caller of this function cannot tell a 404 from a
// refused or cut-off body.
TEST(FetchManifestText, GivesTheBodyOnlyFor200AndWithinBounds)
{
    FakeHttpsFetcher fetcher;
    fetcher.respond("https://h.example/ok.json", 200, R"({"a": 1})");
    fetcher.respond("https://h.example/missing.json", 404, "not found");
    fetcher.respond("https://h.example/huge.json", 200, std::string(maxManifestBytes + 1, ' '));
    fetcher.respond("https://h.example/binary.json", 200, std::string("\xff\xfe\x00\x01", 4));
    // Eight bytes of JSON that would read well, then the NUL; the length 9 keeps it in the body.
    fetcher.respond("https://h.example/nul.json", 200, std::string("{\"a\": 1}\0", 9));
    fetcher.cutOff("https://h.example/short.json", 4, 8);

    EXPECT_EQ(FetchManifestText(fetcher, "h.example/ok.json"), juce::String(R"({"a": 1})"));
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/missing.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/huge.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/binary.json").isEmpty());
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/nul.json").isEmpty()) << "not the text before the NUL byte";
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/short.json").isEmpty());
    // No response was set up for this address, so it stands for a server that does not answer.
    EXPECT_TRUE(FetchManifestText(fetcher, "h.example/unreachable.json").isEmpty());
    EXPECT_EQ(fetcher.requests().front(), "https://h.example/ok.json");
}

} // namespace
