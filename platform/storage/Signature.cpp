#include "platform/storage/Signature.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace crypto {

namespace {

constexpr std::size_t blockSize = 64 * 1024;

struct ContextDeleter
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

struct BioDeleter
{
    void operator()(BIO* b) const { BIO_free(b); }
};

void setError(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}

// Feeds the regular file behind fd, as large as it is now, to consume. A
// file that shrinks while it is read fails; one that grows is read to the
// size it had, so the work stays bounded.
template <typename Consume>
bool readWholeFile(int fd, const KeepGoing& keepGoing, Consume&& consume)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[blockSize]);
    if (!buffer)
        return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t offset = 0;
    while (offset < size)
    {
        if (keepGoing && !keepGoing())
            return false;
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - offset));
        const ssize_t n = ::pread(fd, buffer.get(), wanted, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (!consume(buffer.get(), static_cast<std::size_t>(n)))
            return false;
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace

Sha256::Sha256() : context(EVP_MD_CTX_new())
{
    if (context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
    {
        EVP_MD_CTX_free(context);
        context = nullptr;
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(context);
}

bool Sha256::update(const void* data, std::size_t length)
{
    if (context == nullptr)
        return false;
    if (length > 0 && EVP_DigestUpdate(context, data, length) != 1)
    {
        EVP_MD_CTX_free(context);
        context = nullptr;
        return false;
    }
    return true;
}

std::optional<Sha256Digest> Sha256::finish()
{
    if (context == nullptr)
        return std::nullopt;
    Sha256Digest digest {};
    unsigned int length = 0;
    const bool ok = EVP_DigestFinal_ex(context, digest.data(), &length) == 1 && length == digest.size();
    EVP_MD_CTX_free(context);
    context = nullptr;
    if (!ok)
        return std::nullopt;
    return digest;
}

std::optional<Sha256Digest> sha256(const void* data, std::size_t length)
{
    Sha256 hash;
    hash.update(data, length);
    return hash.finish();
}

std::optional<Sha256Digest> sha256Descriptor(int fd, const KeepGoing& keepGoing)
{
    Sha256 hash;
    if (!readWholeFile(fd, keepGoing, [&](const unsigned char* data, std::size_t n) { return hash.update(data, n); }))
        return std::nullopt;
    return hash.finish();
}

std::string toHex(const Sha256Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const auto b : digest)
    {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::optional<SignatureKey> SignatureKey::fromPem(const std::string& pem, std::string* error)
{
    const auto first = pem.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        setError(error, "no signing key is set");
        return std::nullopt;
    }
    if (pem.size() > maxPemBytes)
    {
        setError(error, "the signing key text is far too long for a key");
        return std::nullopt;
    }
    // OpenSSL wants the BEGIN line at the start of a line; a pasted key
    // often comes indented.
    const std::string text = pem.substr(first);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    // No password callback: a key text that asks for one is not a public key.
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (key == nullptr)
    {
        ERR_clear_error();
        setError(error, "the signing key is not a PEM public key");
        return std::nullopt;
    }
    SignatureKey owned(key);
    // Refused here rather than at the first check: a key of a kind that
    // cannot check SHA-256 signatures (X25519, DH, Ed25519) is no usable key.
    Context probe(EVP_MD_CTX_new());
    if (!probe || EVP_DigestVerifyInit(probe.get(), nullptr, EVP_sha256(), nullptr, key) != 1)
    {
        ERR_clear_error();
        setError(error, "the signing key cannot check SHA-256 signatures");
        return std::nullopt;
    }
    return owned;
}

SignatureKey::~SignatureKey()
{
    EVP_PKEY_free(key);
}

SignatureKey& SignatureKey::operator=(SignatureKey&& o) noexcept
{
    if (this != &o)
    {
        EVP_PKEY_free(key);
        key = o.key;
        o.key = nullptr;
    }
    return *this;
}

SignatureCheck verifyFileSignature(const SignatureKey& key, int fd, const std::string& signature, std::string* error,
                                   const KeepGoing& keepGoing)
{
    if (signature.empty() || signature.size() > maxSignatureBytes)
    {
        setError(error, signature.empty() ? "the signature is empty" : "the signature is far too long");
        return SignatureCheck::mismatch;
    }
    Context context(EVP_MD_CTX_new());
    if (!context || key.get() == nullptr
        || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
    {
        ERR_clear_error();
        setError(error, "the signature check could not be set up");
        return SignatureCheck::unreadable;
    }
    const bool read = readWholeFile(fd, keepGoing, [&](const unsigned char* data, std::size_t n) {
        return EVP_DigestVerifyUpdate(context.get(), data, n) == 1;
    });
    if (!read)
    {
        ERR_clear_error();
        setError(error, "the signed file could not be read");
        return SignatureCheck::unreadable;
    }
    // 1: valid; 0: a signature of something else; below 0: not a signature
    // at all (cut, or not DER). Both of the latter are a mismatch.
    const int verdict = EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                              signature.size());
    ERR_clear_error();
    if (verdict == 1)
        return SignatureCheck::valid;
    setError(error, "the signature does not match the file and the key");
    return SignatureCheck::mismatch;
}

} // namespace crypto
