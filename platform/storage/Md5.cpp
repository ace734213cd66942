/*
 * Computes MD5 through OpenSSL's EVP interface, for memory, whole files and data that comes in
 * pieces, and makes hexadecimal text and name-based UUIDs. Each digest takes the same path:
 * startMd5 gives a ready context or an empty one, updates feed it, and finish yields the 16 bytes
 * or nullopt. A context serves one digest only.
 */
#include "platform/storage/Md5.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

namespace crypto {

namespace {

struct ContextDeleter
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

Context startMd5()
{
    Context context(EVP_MD_CTX_new());
    // A context that cannot be set up for MD5 is dropped, so callers have a single thing to test.
    if (context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        context.reset();
    return context;
}

std::optional<Md5Digest> finish(EVP_MD_CTX* context)
{
    Md5Digest digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1 || length != digest.size())
        return std::nullopt;
    return digest;
}

} // namespace

std::optional<Md5Digest> md5(const void* data, std::size_t length)
{
    auto context = startMd5();
    // Empty input skips the update, so data may be null when length is 0.
    if (!context || (length > 0 && EVP_DigestUpdate(context.get(), data, length) != 1))
        return std::nullopt;
    return finish(context.get());
}

std::optional<Md5Digest> md5(const std::string& bytes)
{
    return md5(bytes.data(), bytes.size());
}

std::optional<Md5Digest> md5File(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; md5Descriptor then
    // turns away what is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    auto digest = md5Descriptor(fd);
    ::close(fd);
    return digest;
}

std::optional<Md5Digest> md5Descriptor(int fd)
{
    // Only regular files: a device such as /dev/zero would never end.
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    auto context = startMd5();
    if (!context)
        return std::nullopt;
    constexpr std::size_t blockSize = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[blockSize]);
    if (!buffer)
        return std::nullopt;
    off_t offset = 0;
    for (;;)
    {
        // A short read only moves offset by what came; the end of the file is a read of 0 bytes.
        const ssize_t n = ::pread(fd, buffer.get(), blockSize, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(n)) != 1)
            return std::nullopt;
        offset += n;
    }
    return finish(context.get());
}

struct Md5Hasher::Context
{
    // Qualified because inside this struct the plain name Context means the struct itself.
    crypto::Context md5 = startMd5();
};

Md5Hasher::Md5Hasher() : context(std::make_unique<Context>()) {}

Md5Hasher::~Md5Hasher() = default;

bool Md5Hasher::update(const void* data, std::size_t length)
{
    if (!context->md5)
        return false;
    // One refused chunk ends the hasher for good, so finish cannot give a digest with bytes left
    // out.
    if (length > 0 && EVP_DigestUpdate(context->md5.get(), data, length) != 1)
        context->md5.reset();
    return context->md5 != nullptr;
}

std::optional<Md5Digest> Md5Hasher::finish()
{
    if (!context->md5)
        return std::nullopt;
    // Without the qualifier the member finish would hide the function meant here.
    auto digest = crypto::finish(context->md5.get());
    // A finished context takes no further bytes; dropping it makes later calls of update and
    // finish fail cleanly.
    context->md5.reset();
    return digest;
}

std::string toHex(const Md5Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const auto b : digest)
    {
        // High nibble first: 0x3c gives "3", then "c".
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::optional<Uuid> nameBasedUuid(const Uuid& nameSpace, const void* name, std::size_t length)
{
    auto context = startMd5();
    if (!context || EVP_DigestUpdate(context.get(), nameSpace.data(), nameSpace.size()) != 1
        || (length > 0 && EVP_DigestUpdate(context.get(), name, length) != 1))
        return std::nullopt;
    // Two bytes of the digest then change: a byte 6 of 0xa7 becomes 0x37, and a byte 8 of 0xf4
    // becomes 0xb4.
    auto uuid = finish(context.get());
    if (!uuid)
        return std::nullopt;
    (*uuid)[6] = static_cast<std::uint8_t>(((*uuid)[6] & 0x0F) | 0x30);
    (*uuid)[8] = static_cast<std::uint8_t>(((*uuid)[8] & 0x3F) | 0x80);
    return *uuid;
}

std::string uuidText(const Uuid& uuid)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < uuid.size(); ++i)
    {
        // A dash before these bytes gives groups of 8, 4, 4, 4 and 12 digits, 36 characters with
        // the dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[uuid[i] >> 4];
        text += digits[uuid[i] & 0x0F];
    }
    return text;
}

} // namespace crypto
