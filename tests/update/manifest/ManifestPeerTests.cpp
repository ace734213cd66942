// The manifest reader beside Python's json on the same files: the table of
// small texts (Python reads what its column says, and finds on the path
// what the reader finds), and every generated manifest up to the cap, which
// both read whole and find the same known members in.
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/update/manifest/ManifestTexts.h"
#include "update/manifest/Manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// jobs.json: [[file, [name, ...]], ...]. One line a job: "refused", or
// "read " and the UTF-8 bytes in hexadecimal of the text at the path ("" when
// it is no string).
constexpr const char* pythonReader = R"(import json, sys
for path, names in json.load(open(sys.argv[1])):
    try:
        with open(path, encoding='utf-8') as f:
            at = json.load(f)
    except ValueError:
        print('refused')
        continue
    for name in names:
        at = at.get(name) if isinstance(at, dict) else None
    print('read ' + (at.encode('utf-8', 'surrogatepass').hex() if isinstance(at, str) else ''))
)";

std::string hexOf(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

class ManifestBesidePython : public testing::Test
{
protected:
    struct Job
    {
        std::string text;
        std::vector<std::string> path;
    };

    // Python's line for each job.
    std::vector<std::string> readWithPython(const std::vector<Job>& jobs)
    {
        std::string list = "[";
        for (std::size_t i = 0; i < jobs.size(); ++i)
        {
            const auto file = folder.file("m" + std::to_string(i) + ".json");
            std::ofstream(file, std::ios::binary) << jobs[i].text;
            list += (i == 0 ? "" : ",") + std::string("[\"") + file + "\",[";
            for (std::size_t k = 0; k < jobs[i].path.size(); ++k)
                list += (k == 0 ? "\"" : ",\"") + jobs[i].path[k] + "\"";
            list += "]]";
        }
        std::ofstream(folder.file("jobs.json")) << list << "]";
        std::ofstream(folder.file("reader.py")) << pythonReader;
        const auto output = testing_support::outputOf(
            { "/usr/bin/python3", folder.file("reader.py"), folder.file("jobs.json") },
            testing_support::boundedWaitMs(120000));
        std::vector<std::string> lines;
        if (!output)
            return lines;
        std::istringstream in(*output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    testing_support::TempFolder folder;
};

TEST_F(ManifestBesidePython, SmallTextsAreReadAsPythonReadsThemBarTheTablesLeniencies)
{
    const auto& table = manifest_texts::readings();
    std::vector<Job> jobs;
    for (const auto& r : table)
        jobs.push_back({ r.text, r.path });
    const auto lines = readWithPython(jobs);
    ASSERT_EQ(lines.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& r = table[i];
        SCOPED_TRACE(r.what);
        EXPECT_EQ(lines[i] != "refused", r.python) << "the table's column for Python";
        if (r.python && r.ours)
        {
            EXPECT_EQ(lines[i], "read " + hexOf(r.found));
        }
        EXPECT_EQ(Manifest(r.text).wasRead(), r.ours);
    }
}

TEST_F(ManifestBesidePython, GeneratedManifestsUpToTheCapAreReadWholeByBoth)
{
    std::vector<Job> jobs;
    for (const auto& kind : manifest_texts::kinds())
        for (const std::size_t bytes : { 1000u, 1'000'000u, 4'000'000u })
        {
            jobs.push_back({ kind.make(bytes), { manifest_texts::firstProduct, "main-version", "update-version" } });
            jobs.push_back({ jobs.back().text, { "mx-app-manifest", "macos", "main-version", "download-URL" } });
        }
    const auto lines = readWithPython(jobs);
    ASSERT_EQ(lines.size(), jobs.size());
    Manifest manifest;
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        // Each text comes twice, for two paths.
        if (i % 2 == 0)
            manifest = Manifest(jobs[i].text);
        ASSERT_TRUE(manifest.wasRead()) << i;
        auto at = manifest.root();
        for (const auto& name : jobs[i].path)
            at = at[name];
        EXPECT_FALSE(at.text().isEmpty()) << i;
        EXPECT_EQ(lines[i], "read " + hexOf(at.text().toStdString())) << i;
    }
}

} // namespace
