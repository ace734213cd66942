// SHA-256 and detached signatures against the openssl command line and
// sha256sum: keys made by `openssl genpkey`, signatures by `openssl dgst
// -sign`, and `openssl dgst -verify` as the second opinion on every verdict.
#include "platform/storage/Signature.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

using testing_support::runToEnd;
using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

// A missing file reads as an empty string, so callers that depend on the content have to check for
// that.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives the exit code, or -1 when the run gives none, so comparing with 0 treats both kinds of
// failure alike.
int openssl(const std::vector<std::string>& args)
{
    std::vector<std::string> argv { "/usr/bin/openssl" };
    argv.insert(argv.end(), args.begin(), args.end());
    return runToEnd(argv).value_or(-1);
}

// A key pair made by openssl: the private key at <name>.key, the public one
// at <name>.pub. kind: "EC" (P-256), "RSA" (2048 bits) or "X25519".
void makeKey(const TempFolder& temp, const std::string& name, const std::string& kind = "EC")
{
    std::vector<std::string> args { "genpkey", "-algorithm", kind, "-out", temp.file(name + ".key") };
    // An EC key needs its curve named. X25519 has one fixed form and takes no option.
    if (kind == "EC")
        args.insert(args.end(), { "-pkeyopt", "ec_paramgen_curve:P-256" });
    if (kind == "RSA")
        args.insert(args.end(), { "-pkeyopt", "rsa_keygen_bits:2048" });
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_EQ(openssl(args), 0);
    ASSERT_EQ(openssl({ "pkey", "-in", temp.file(name + ".key"), "-pubout", "-out", temp.file(name + ".pub") }), 0);
}

void sign(const TempFolder& temp, const std::string& key, const std::string& file, const std::string& signature)
{
    // The key is given by its short name, while the file and the signature are full paths.
    ASSERT_EQ(openssl({ "dgst", "-sha256", "-sign", temp.file(key + ".key"), "-out", signature, file }), 0);
}

bool opensslVerifies(const TempFolder& temp, const std::string& key, const std::string& file,
                     const std::string& signature)
{
    // Any exit code but 0 counts as "not verified", including the -1 of a run that gave no code.
    return openssl({ "dgst", "-sha256", "-verify", temp.file(key + ".pub"), "-signature", signature, file }) == 0;
}

// Runs the code under test once: parse the key, open the file, verify. The signature is passed as
// bytes here, whereas opensslVerifies takes a path. An unusable key fails the test and gives
// "unreadable", so it can't pass for a mismatch.
crypto::SignatureCheck check(const std::string& pem, const std::string& file, const std::string& signature)
{
    const auto key = crypto::SignatureKey::fromPem(pem);
    // ASSERT can't be used in a function that returns a value, hence EXPECT with a separate exit.
    EXPECT_TRUE(key);
    if (!key)
        return crypto::SignatureCheck::unreadable;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const auto verdict = crypto::verifyFileSignature(*key, fd, signature);
    ::close(fd);
    return verdict;
}

std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    // Repeats only every 251 bytes, so blocks of a power of two never line up with it, and a lost
    // or swapped block changes the hash.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919u) % 251u);
    return bytes;
}

TEST(Signature, AcceptsWhatOpensslSignedAsOpensslDoes)
{
    TempFolder temp;
    makeKey(temp, "ec");
    makeKey(temp, "rsa", "RSA");
    // Empty, one byte, and several read blocks that are no multiple of one.
    for (const std::size_t size : { std::size_t(0), std::size_t(1), std::size_t(300'001) })
    {
        for (const std::string kind : { "ec", "rsa" })
        {
            SCOPED_TRACE(kind + " " + std::to_string(size));
            const auto file = temp.file("data");
            const auto signature = temp.file("data.sig");
            // The same two paths serve every pass. Truncating matters: otherwise bytes from a
            // longer earlier input could stay behind.
            writeFile(file, patterned(size));
            sign(temp, kind, file, signature);
            // Asks openssl about its own signature first, so a bad key or signing step shows up
            // here and isn't blamed on the code under test.
            EXPECT_TRUE(opensslVerifies(temp, kind, file, signature));
            EXPECT_EQ(check(readFile(temp.file(kind + ".pub")), file, readFile(signature)),
                      crypto::SignatureCheck::valid);
        }
    }
}

TEST(Signature, RefusesTamperedCutForeignAndMissingSignaturesAsOpensslDoes)
{
    TempFolder temp;
    makeKey(temp, "maker");
    makeKey(temp, "stranger");
    const auto original = patterned(100'000);
    writeFile(temp.file("archive"), original);
    sign(temp, "maker", temp.file("archive"), temp.file("good.sig"));
    sign(temp, "stranger", temp.file("archive"), temp.file("foreign.sig"));
    const auto good = readFile(temp.file("good.sig"));
    // back() below is undefined on an empty string, so the test must stop if signing produced
    // nothing.
    ASSERT_FALSE(good.empty());

    auto flipped = good;
    // Changes only the lowest bit of the last byte. The length and the outer structure of the EC
    // signature stay intact, so the refusal has to come from the arithmetic and not from parsing.
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    auto tampered = original;
    // One bit in the middle of the file, so checking only its beginning or end wouldn't notice.
    tampered[50'000] = static_cast<char>(tampered[50'000] ^ 0x80);

    struct Case
    {
        const char* name;
        std::string file;
        std::string signature;
    };
    // Each row changes either the file or the signature and leaves the other as it was, so a wrong
    // verdict points at one cause.
    const std::vector<Case> cases = {
        { "a changed byte of the file", tampered, good },
        { "a file cut short", original.substr(0, 99'999), good },
        { "a signature cut short", original, good.substr(0, good.size() / 2) },
        { "a changed byte of the signature", original, flipped },
        { "another key's signature", original, readFile(temp.file("foreign.sig")) },
        { "a text in place of a signature", original, "<html>not found</html>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(temp.file("candidate"), c.file);
        writeFile(temp.file("candidate.sig"), c.signature);
        EXPECT_FALSE(opensslVerifies(temp, "maker", temp.file("candidate"), temp.file("candidate.sig")));
        // The file is readable in every row, so the verdict must be "mismatch" even where the
        // signature is malformed. "Unreadable" is kept for files that give no verdict at all.
        EXPECT_EQ(check(readFile(temp.file("maker.pub")), temp.file("candidate"), c.signature),
                  crypto::SignatureCheck::mismatch);
    }

    // Nothing to check against openssl: an empty and an oversized signature.
    EXPECT_EQ(check(readFile(temp.file("maker.pub")), temp.file("archive"), ""), crypto::SignatureCheck::mismatch);
    // This begins with the good signature and goes past the limit by that signature's length, so a
    // check that ignored the surplus would wrongly accept it.
    EXPECT_EQ(check(readFile(temp.file("maker.pub")), temp.file("archive"),
                    good + std::string(crypto::maxSignatureBytes, 'x')),
              crypto::SignatureCheck::mismatch);
}

TEST(Signature, KeyTextsThatAreNoUsablePublicKeyAreRefused)
{
    TempFolder temp;
    makeKey(temp, "ec");
    // X25519 only serves key agreement, so its public key is well-formed PEM and still can't
    // verify a signature.
    makeKey(temp, "x", "X25519");
    const auto pub = readFile(temp.file("ec.pub"));
    struct Case
    {
        const char* name;
        std::string pem;
    };
    // The private key is valid PEM as well, but only a public key is accepted. The last row is a
    // good key followed by newlines, which are allowed in small numbers, so its length alone is
    // what gets it refused.
    const std::vector<Case> cases = {
        { "empty", "" },
        { "blank", " \n\t\r\n" },
        { "not PEM", "the maker's key" },
        { "a private key", readFile(temp.file("ec.key")) },
        { "a cut key", pub.substr(0, pub.size() / 2) },
        { "a key that cannot sign", readFile(temp.file("x.pub")) },
        { "far too long", pub + std::string(crypto::SignatureKey::maxPemBytes, '\n') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a message from the previous row can't satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(crypto::SignatureKey::fromPem(c.pem, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(crypto::SignatureKey::fromPem(pub, &error)) << error;
    // Blank space around the key is tolerated, as a pasted or edited key file may have it.
    EXPECT_TRUE(crypto::SignatureKey::fromPem("\n  " + pub + "\n\n", &error)) << error;
}

TEST(Signature, Sha256EqualsSha256sum)
{
    TempFolder temp;
    for (const std::size_t size : { std::size_t(0), std::size_t(3), std::size_t(65'536), std::size_t(300'001) })
    {
        SCOPED_TRACE(size);
        const auto bytes = patterned(size);
        const auto path = temp.file("data");
        writeFile(path, bytes);
        auto reference = TestProcess::start({ "/usr/bin/sha256sum", "--", path });
        ASSERT_TRUE(reference);
        reference->closeInput();
        const auto expected = reference->readLine(testing_support::boundedWaitMs(30000)).value_or("").substr(0, 64);
        // sha256sum prints 64 hex digits first; a failed or late run gives fewer and ends the test
        // here, not in a confusing comparison.
        ASSERT_EQ(expected.size(), 64u);

        const auto whole = crypto::sha256(bytes.data(), bytes.size());
        ASSERT_TRUE(whole);
        EXPECT_EQ(crypto::toHex(*whole), expected);

        // In uneven pieces, as a file is hashed while it is written.
        crypto::Sha256 pieces;
        // 777 doesn't divide the block sizes, and the last piece is shorter: 65,536 bytes make 84
        // full pieces and one of 268. For size 0 the loop doesn't run, so finish() is also tested
        // without any update.
        for (std::size_t at = 0; at < size; at += 777)
            ASSERT_TRUE(pieces.update(bytes.data() + at, std::min<std::size_t>(777, size - at)));
        const auto ofPieces = pieces.finish();
        ASSERT_TRUE(ofPieces);
        EXPECT_EQ(crypto::toHex(*ofPieces), expected);

        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Position 1 would cost the first byte if hashing started from it. Seeking past the end is
        // allowed, so this also works for the empty file.
        ASSERT_EQ(::lseek(fd, 1, SEEK_SET), 1);
        const auto ofDescriptor = crypto::sha256Descriptor(fd);
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1); // its own position is left
        ::close(fd);
        ASSERT_TRUE(ofDescriptor);
        EXPECT_EQ(crypto::toHex(*ofDescriptor), expected);
    }
}

TEST(Signature, WhatIsNoRegularFileOrIsStoppedIsUnreadable)
{
    TempFolder temp;
    makeKey(temp, "ec");
    writeFile(temp.file("data"), patterned(200'000));
    sign(temp, "ec", temp.file("data"), temp.file("data.sig"));
    const auto key = crypto::SignatureKey::fromPem(readFile(temp.file("ec.pub")));
    ASSERT_TRUE(key);
    const auto signature = readFile(temp.file("data.sig"));

    const int folder = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int endless = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    // A folder opens but can't be read, /dev/zero has no end, and -1 is no descriptor. None may
    // hang or be reported as a mismatch, which would wrongly blame the signature.
    for (const int fd : { folder, endless, -1 })
    {
        SCOPED_TRACE(fd);
        EXPECT_FALSE(crypto::sha256Descriptor(fd));
        EXPECT_EQ(crypto::verifyFileSignature(*key, fd, signature), crypto::SignatureCheck::unreadable);
    }
    ::close(folder);
    ::close(endless);

    const int fd = ::open(temp.file("data").c_str(), O_RDONLY | O_CLOEXEC);
    int blocks = 0;
    // Says "go on" at the first call and "stop" at the second. The 200,000 bytes have to span more
    // than one block, or the second call might never come.
    const auto stopAfterOne = [&] { return ++blocks <= 1; };
    EXPECT_FALSE(crypto::sha256Descriptor(fd, stopAfterOne));
    // The counter is shared with the lambda; without the reset the next run would be stopped at
    // its first call.
    blocks = 0;
    EXPECT_EQ(crypto::verifyFileSignature(*key, fd, signature, nullptr, stopAfterOne),
              crypto::SignatureCheck::unreadable);
    // The same descriptor verifies after two stopped runs, so stopping leaves nothing behind that
    // spoils a later check.
    EXPECT_EQ(crypto::verifyFileSignature(*key, fd, signature), crypto::SignatureCheck::valid);
    ::close(fd);
}

} // namespace
