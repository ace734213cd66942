// The installation's key against OpenSSH's ssh-keygen and the openssl
// command line, the files that are refused and left alone, and the host-key
// pins with their fingerprints as ssh-keygen prints them.
#include "lumara/link/LumaraSshKeys.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::namesIn;
using testing_support::readWhole;
using testing_support::runCapturing;
using testing_support::runToEnd;
using testing_support::TempFolder;
using testing_support::writeWhole;
using HostKeyStatus = LumaraSshKeys::HostKeyStatus;

int modeOf(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// SHA-256 of the key blob of an OpenSSH public key line, by base64 and
// sha256sum.
LumaraSshKeys::Sha256 blobHash(const std::string& publicLine)
{
    std::istringstream fields(publicLine);
    std::string type, encoded;
    fields >> type >> encoded;
    const auto blob = runCapturing({ "/usr/bin/base64", "-d" }, encoded);
    const auto digest = runCapturing({ "/usr/bin/sha256sum" }, blob.output);
    LumaraSshKeys::Sha256 hash {};
    for (std::size_t i = 0; i < hash.size() && 2 * i + 1 < digest.output.size(); ++i)
        hash[i] = static_cast<std::uint8_t>(std::stoi(digest.output.substr(2 * i, 2), nullptr, 16));
    return hash;
}

LumaraSshKeys::Sha256 hashOf(std::uint8_t fill)
{
    LumaraSshKeys::Sha256 h {};
    h.fill(fill);
    return h;
}

class SshKeysTest : public ::testing::Test
{
protected:
    TempFolder temp;
    const std::string base = temp.file("config/Kelm/Lumara");
    LumaraSshKeys keys { juce::File(base) };
};

TEST_F(SshKeysTest, TheKeyIsMadeOnFirstUseAsOpenSshReadsIt)
{
    const auto id = keys.loadOrCreate();
    ASSERT_TRUE(id.ok()) << id.error;
    const auto keyFile = keys.keyFile().getFullPathName().toStdString();
    EXPECT_EQ(modeOf(base), 0700);
    EXPECT_EQ(modeOf(keyFile), 0600);
    EXPECT_EQ(firstLine(readWhole(keyFile)), "-----BEGIN PRIVATE KEY-----") << "PKCS#8 PEM";
    EXPECT_EQ(id.privateKeyPem.text(), readWhole(keyFile));

    const auto text = runCapturing({ "/usr/bin/openssl", "pkey", "-in", keyFile, "-noout", "-text" });
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("ASN1 OID: prime256v1"), std::string::npos) << text.output;

    const auto derived = runCapturing({ "/usr/bin/ssh-keygen", "-y", "-f", keyFile });
    EXPECT_EQ(derived.status, 0);
    EXPECT_EQ(firstLine(derived.output), id.publicLine);
    EXPECT_EQ(id.publicLine.rfind("ecdsa-sha2-nistp256 AAAA", 0), 0u) << id.publicLine;
    EXPECT_EQ(namesIn(base), std::set<std::string> { "client_key.pem" }) << "no temporary file stays";
}

// The installation's key is private whatever the umask: with one that
// takes the owner's own bits the folder would otherwise hold no key.
TEST_F(SshKeysTest, TheKeyAndItsFolderAreTheUsersAloneWhateverTheUmask)
{
    for (const mode_t mask : { 0, 022, 0277 })
    {
        SCOPED_TRACE(mask);
        TempFolder other;
        const std::string folder = other.file("Lumara");
        LumaraSshKeys made { juce::File(folder) };
        const mode_t was = ::umask(mask);
        const auto id = made.loadOrCreate();
        ::umask(was);
        ASSERT_TRUE(id.ok()) << id.error;
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(made.keyFile().getFullPathName().toStdString()), 0600);
        EXPECT_TRUE(made.loadOrCreate().ok()) << "read back as the user's own";
    }
}

TEST_F(SshKeysTest, TheSameKeyIsReadAgainAndNeverReplaced)
{
    const auto first = keys.loadOrCreate();
    ASSERT_TRUE(first.ok()) << first.error;
    const auto bytes = readWhole(keys.keyFile().getFullPathName().toStdString());
    const auto second = LumaraSshKeys(juce::File(base)).loadOrCreate();
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.publicLine, first.publicLine);
    EXPECT_EQ(readWhole(keys.keyFile().getFullPathName().toStdString()), bytes);
}

TEST_F(SshKeysTest, ClientsMakingTheKeyAtOnceShareOne)
{
    std::vector<std::string> lines(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < lines.size(); ++i)
        threads.emplace_back([&, i] { lines[i] = LumaraSshKeys(juce::File(base)).loadOrCreate().publicLine; });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(lines[0].empty());
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 1u);
    EXPECT_EQ(namesIn(base), std::set<std::string> { "client_key.pem" });
}

// Each case puts something at the key's place that is not ours: it is
// refused, and left exactly as it was.
TEST_F(SshKeysTest, KeyFilesNotOursAreRefusedAndLeftAlone)
{
    const auto keyFile = keys.keyFile().getFullPathName().toStdString();
    const auto openssl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/openssl");
        args.push_back("-out");
        args.push_back(keyFile);
        return runToEnd(args) == 0;
    };
    struct Case
    {
        const char* name;
        std::function<bool()> make;
    };
    const std::vector<Case> cases {
        { "readable by others (0644)",
          [&] {
              LumaraSshKeys(juce::File(base)).loadOrCreate();
              return ::chmod(keyFile.c_str(), 0644) == 0;
          } },
        { "a symbolic link to a good key",
          [&] {
              LumaraSshKeys(juce::File(temp.file("elsewhere"))).loadOrCreate();
              return ::symlink(temp.file("elsewhere/client_key.pem").c_str(), keyFile.c_str()) == 0;
          } },
        { "an RSA key",
          [&] {
              return openssl({ "genpkey", "-quiet", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048" });
          } },
        { "a P-384 key",
          [&] {
              return openssl({ "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384" });
          } },
        { "a P-256 key in SEC1 form",
          [&] {
              return openssl({ "ecparam", "-genkey", "-name", "prime256v1", "-noout" });
          } },
        { "an encrypted P-256 key",
          [&] {
              return openssl({ "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-aes-256-cbc",
                               "-pass", "pass:secret" });
          } },
        { "not a key at all",
          [&] {
              writeWhole(keyFile, "-----BEGIN PRIVATE KEY-----\nnot base64 at all\n-----END PRIVATE KEY-----\n");
              return true;
          } },
        { "a folder", [&] { return ::mkdir(keyFile.c_str(), 0700) == 0; } },
        { "a FIFO", [&] { return ::mkfifo(keyFile.c_str(), 0600) == 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(base);
        ::mkdir(temp.file("config").c_str(), 0700);
        ::mkdir(temp.file("config/Kelm").c_str(), 0700);
        ::mkdir(base.c_str(), 0700);
        ASSERT_TRUE(c.make());
        struct stat st = {};
        if (::lstat(keyFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0644)
            ::chmod(keyFile.c_str(), 0600); // openssl's own mode is not the point
        struct stat before = {};
        ::lstat(keyFile.c_str(), &before);
        const auto bytes = S_ISREG(before.st_mode) ? readWhole(keyFile) : std::string();

        const auto id = keys.loadOrCreate();
        EXPECT_FALSE(id.ok());
        EXPECT_TRUE(id.publicLine.empty());
        EXPECT_TRUE(id.privateKeyPem.text().empty());
        EXPECT_TRUE(id.error.contains(keys.keyFile().getFullPathName())) << id.error;
        EXPECT_TRUE(id.error.contains("left as it is")) << id.error;

        struct stat after = {};
        ASSERT_EQ(::lstat(keyFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode))
        {
            EXPECT_EQ(readWhole(keyFile), bytes);
        }
    }
}

TEST_F(SshKeysTest, AKeyOfAnotherOwnerIsRefused)
{
    ASSERT_TRUE(keys.loadOrCreate().ok());
    const auto keyFile = keys.keyFile().getFullPathName().toStdString();
    if (::chown(keyFile.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "this user cannot give a file away";
    const auto bytes = readWhole(keyFile);
    const auto id = keys.loadOrCreate();
    EXPECT_FALSE(id.ok());
    EXPECT_TRUE(id.error.contains("another user")) << id.error;
    EXPECT_EQ(readWhole(keyFile), bytes);
}

TEST_F(SshKeysTest, AFolderOthersMayWriteToIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases {
        { "group-writable", [&] { ::mkdir(base.c_str(), 0700), ::chmod(base.c_str(), 0770); } },
        { "world-writable", [&] { ::mkdir(base.c_str(), 0700), ::chmod(base.c_str(), 0707); } },
        { "a symbolic link",
          [&] {
              ::mkdir(temp.file("real").c_str(), 0700);
              ::symlink(temp.file("real").c_str(), base.c_str());
          } },
        { "a file", [&] { writeWhole(base, "x"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(base);
        std::filesystem::remove_all(temp.file("real"));
        std::filesystem::create_directories(temp.file("config/Kelm"));
        c.make();
        const auto id = keys.loadOrCreate();
        EXPECT_FALSE(id.ok());
        EXPECT_TRUE(id.error.contains(base)) << id.error;
        EXPECT_FALSE(std::filesystem::exists(base + "/client_key.pem"));
        EXPECT_FALSE(std::filesystem::exists(temp.file("real/client_key.pem")));
        EXPECT_EQ(keys.checkHostKey("LMR-1", hashOf(1)).status, HostKeyStatus::failed);
    }
}

TEST_F(SshKeysTest, TheDefaultFolderFollowsXdgConfigHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    EXPECT_EQ(LumaraSshKeys::defaultFolder().getFullPathName(), "/x/conf/Kelm/Lumara");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(LumaraSshKeys::defaultFolder().getFullPathName(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName() + "/.config/Kelm/Lumara");
    if (saved != nullptr)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SshKeysTest, FingerprintsAreSshKeygens)
{
    for (const char* type : { "ecdsa", "ed25519", "rsa" })
    {
        SCOPED_TRACE(type);
        const auto key = temp.file(std::string("host_") + type);
        ASSERT_EQ(runToEnd({ "/usr/bin/ssh-keygen", "-q", "-t", type, "-N", "", "-f", key }), 0);
        const auto listed = runCapturing({ "/usr/bin/ssh-keygen", "-lf", key + ".pub", "-E", "sha256" });
        std::istringstream fields(listed.output);
        std::string bits, print;
        fields >> bits >> print;
        EXPECT_EQ(LumaraSshKeys::fingerprint(blobHash(readWhole(key + ".pub"))), print);
    }
}

TEST_F(SshKeysTest, HostKeysArePinnedPerSerialOnFirstUse)
{
    const auto pins = keys.pinsFile().getFullPathName().toStdString();
    const auto first = keys.checkHostKey("LMR-0001", hashOf(1));
    EXPECT_EQ(first.status, HostKeyStatus::pinnedNow) << first.error;
    EXPECT_EQ(modeOf(pins), 0600);
    EXPECT_EQ(readWhole(pins), "LMR-0001 " + LumaraSshKeys::fingerprint(hashOf(1)) + "\n");

    EXPECT_EQ(keys.checkHostKey("LMR-0001", hashOf(1)).status, HostKeyStatus::matches);
    EXPECT_EQ(LumaraSshKeys(juce::File(base)).checkHostKey("LMR-0001", hashOf(1)).status, HostKeyStatus::matches)
        << "the pins outlive the object";

    const auto before = readWhole(pins);
    const auto changed = keys.checkHostKey("LMR-0001", hashOf(2));
    EXPECT_EQ(changed.status, HostKeyStatus::changed);
    EXPECT_TRUE(changed.error.contains(LumaraSshKeys::fingerprint(hashOf(1)))) << changed.error;
    EXPECT_TRUE(changed.error.contains(LumaraSshKeys::fingerprint(hashOf(2)))) << changed.error;
    EXPECT_EQ(readWhole(pins), before) << "a changed key is never pinned over the old one";

    EXPECT_EQ(keys.checkHostKey("LMR-0002", hashOf(2)).status, HostKeyStatus::pinnedNow)
        << "another console has its own pin";
    EXPECT_EQ(keys.checkHostKey("LMR-0001", hashOf(2)).status, HostKeyStatus::changed);
    EXPECT_EQ(namesIn(base), std::set<std::string> { "known_consoles" }) << "no temporary file stays";
}

TEST_F(SshKeysTest, ConsolesPinnedAtOnceAreAllKept)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            LumaraSshKeys(juce::File(base))
                .checkHostKey("LMR-" + juce::String(i), hashOf(static_cast<std::uint8_t>(i)));
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(keys.checkHostKey("LMR-" + juce::String(i), hashOf(static_cast<std::uint8_t>(i))).status,
                  HostKeyStatus::matches);
    EXPECT_EQ(namesIn(base), std::set<std::string> { "known_consoles" });
}

TEST_F(SshKeysTest, SerialsThatCannotNameAPinAreRefused)
{
    for (const char* serial : { "", "LMR 1", "LMR/1", "../1", "LMR\n1", "\xc3\xa9" })
    {
        SCOPED_TRACE(serial);
        const auto check = keys.checkHostKey(juce::String::fromUTF8(serial), hashOf(1));
        EXPECT_EQ(check.status, HostKeyStatus::failed);
        EXPECT_FALSE(check.error.isEmpty());
    }
    EXPECT_EQ(keys.checkHostKey(juce::String::repeatedString("a", 65), hashOf(1)).status, HostKeyStatus::failed);
    EXPECT_EQ(keys.checkHostKey(juce::String::repeatedString("a", 64), hashOf(1)).status, HostKeyStatus::pinnedNow);
    EXPECT_EQ(readWhole(keys.pinsFile().getFullPathName().toStdString()),
              std::string(64, 'a') + " " + LumaraSshKeys::fingerprint(hashOf(1)) + "\n");
}

TEST_F(SshKeysTest, APinsFileNotOursIsRefusedAndLeftAlone)
{
    const auto pins = keys.pinsFile().getFullPathName().toStdString();
    const auto good = "LMR-1 " + LumaraSshKeys::fingerprint(hashOf(1)) + "\n";
    struct Case
    {
        const char* name;
        std::string text;
        int mode;
    };
    const std::vector<Case> cases {
        { "readable by others", good, 0644 },
        { "a line without a fingerprint", good + "LMR-2\n", 0600 },
        { "a fingerprint of another hash", "LMR-1 MD5:aa:bb\n", 0600 },
        { "a serial twice", good + good, 0600 },
        { "bytes that are no text", std::string("\x00\x01\x02", 3), 0600 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        ::chmod(base.c_str(), 0700);
        writeWhole(pins, c.text);
        ::chmod(pins.c_str(), static_cast<mode_t>(c.mode));
        const auto check = keys.checkHostKey("LMR-3", hashOf(3));
        EXPECT_EQ(check.status, HostKeyStatus::failed);
        EXPECT_TRUE(check.error.contains(keys.pinsFile().getFullPathName())) << check.error;
        EXPECT_EQ(readWhole(pins), c.text);
        EXPECT_EQ(modeOf(pins), c.mode);
    }

    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    ::chmod(base.c_str(), 0700);
    writeWhole(temp.file("target"), good);
    ::chmod(temp.file("target").c_str(), 0600);
    ASSERT_EQ(::symlink(temp.file("target").c_str(), pins.c_str()), 0);
    EXPECT_EQ(keys.checkHostKey("LMR-1", hashOf(1)).status, HostKeyStatus::failed) << "a link is not followed";
    EXPECT_EQ(readWhole(temp.file("target")), good);
}

} // namespace
