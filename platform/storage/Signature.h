// SHA-256 digests and detached signatures of downloaded files: the program's
// own update is opened only once the key in the settings has signed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// OpenSSL's types, so that this header does not bring in its headers.
struct evp_md_ctx_st;
struct evp_pkey_st;

namespace crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Called between blocks of a long computation; false stops it (the answer
// is then "could not be read").
using KeepGoing = std::function<bool()>;

// SHA-256 in pieces, for hashing a file while it is written.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False once the crypto library has refused; finish() then answers nullopt.
    bool update(const void* data, std::size_t length);
    // The digest of everything given so far; nullopt after a refusal. Once.
    std::optional<Sha256Digest> finish();

private:
    evp_md_ctx_st* context = nullptr;
};

std::optional<Sha256Digest> sha256(const void* data, std::size_t length);
// Over the regular file behind fd as large as it is now, read from offset 0
// (pread: fd's own position is left as it is); nullopt when it is no
// regular file or cannot be read to that size.
std::optional<Sha256Digest> sha256Descriptor(int fd, const KeepGoing& keepGoing = {});

// Lower-case hexadecimal, as sha256sum prints it.
std::string toHex(const Sha256Digest& digest);

// A public key that checks signatures made over SHA-256 digests.
class SignatureKey
{
public:
    // A PEM key text is a few hundred bytes; far more is not one.
    static constexpr std::size_t maxPemBytes = 64 * 1024;

    // A public key in PEM ("-----BEGIN PUBLIC KEY-----", as `openssl pkey
    // -pubout` writes it) of a kind that signs SHA-256 digests (EC, RSA).
    // nullopt, with why in error, for an empty or longer text, anything else,
    // or a private key.
    static std::optional<SignatureKey> fromPem(const std::string& pem, std::string* error = nullptr);

    ~SignatureKey();
    SignatureKey(SignatureKey&& o) noexcept : key(o.key) { o.key = nullptr; }
    SignatureKey& operator=(SignatureKey&& o) noexcept;
    SignatureKey(const SignatureKey&) = delete;
    SignatureKey& operator=(const SignatureKey&) = delete;

    // OpenSSL's key, owned by this object.
    evp_pkey_st* get() const { return key; }

private:
    explicit SignatureKey(evp_pkey_st* k) : key(k) {}

    evp_pkey_st* key = nullptr;
};

enum class SignatureCheck
{
    valid,     // the key signed exactly this file
    mismatch,  // a signature of another file or another key, or no signature at all
    unreadable // the file could not be read to its end, or the check was stopped
};

// Signatures are at most a few hundred bytes; a longer one is refused unread.
inline constexpr std::size_t maxSignatureBytes = 16 * 1024;

// Whether signature (DER, as `openssl dgst -sha256 -sign` writes it) is key's
// signature over the SHA-256 digest of the regular file behind fd, read from
// offset 0 as sha256Descriptor does. Why it is not, in error.
SignatureCheck verifyFileSignature(const SignatureKey& key, int fd, const std::string& signature,
                                   std::string* error = nullptr, const KeepGoing& keepGoing = {});

} // namespace crypto
