// MD5 digests (firmware checks, volume ids) and name-based UUIDs of version 3.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace crypto {

using Md5Digest = std::array<std::uint8_t, 16>;
using Uuid = std::array<std::uint8_t, 16>;

// nullopt only when the crypto library refuses MD5 (e.g. a FIPS-only setup).
std::optional<Md5Digest> md5(const void* data, std::size_t length);
std::optional<Md5Digest> md5(const std::string& bytes);
// nullopt also when the file cannot be read to its end.
std::optional<Md5Digest> md5File(const std::string& path);
// Over the whole file behind fd, read from offset 0 (pread: fd's own
// position is left as it is); nullopt when it cannot be read to its end.
std::optional<Md5Digest> md5Descriptor(int fd);

// MD5 over bytes handed in one chunk after another, as a copy passes them on.
class Md5Hasher
{
public:
    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    // False once the crypto library refused bytes; finish then answers nullopt.
    bool update(const void* data, std::size_t length);
    // The digest of all bytes so far; the hasher takes none afterwards.
    std::optional<Md5Digest> finish();

private:
    struct Context;
    std::unique_ptr<Context> context;
};

// Lower-case hexadecimal, as md5sum prints it.
std::string toHex(const Md5Digest& digest);

// The name-based UUID of version 3: MD5 over the namespace's 16 bytes and
// the name, then the version nibble 3 and the RFC 4122 variant.
std::optional<Uuid> nameBasedUuid(const Uuid& nameSpace, const void* name, std::size_t length);

// "6fa459ea-ee8a-3ca4-894e-db77e160355e"
std::string uuidText(const Uuid& uuid);

} // namespace crypto
