// This installation's SSH identity towards the video consoles' file service,
// and the consoles' host keys, pinned per console serial on first use.
//
// The key is made on first use (ECDSA P-256, PKCS#8 PEM, 0600) in a folder of
// the user's own (0700); the program carries no credential. A key file that
// is not ours (another owner, a link, not 0600, not a P-256 key in that form)
// is refused and left as it is. The pins live beside it, 0600, each change
// written to a temporary file that replaces the old one, so a crash never
// leaves half a file. Any thread: the files are read and written under one
// process-wide lock.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <string>

class LumaraSshKeys
{
public:
    using Sha256 = std::array<std::uint8_t, 32>;

    // A key or pins file above these sizes is not ours and is not read.
    static constexpr std::int64_t maxKeyFileBytes = 16 * 1024;
    static constexpr std::int64_t maxPinsFileBytes = 1024 * 1024;
    static constexpr std::size_t maxPins = 10000;
    // What a serial may hold to be a key of the pins file.
    static constexpr int maxSerialLength = 64;

    // folder: where the key and the pins live; empty: defaultFolder().
    explicit LumaraSshKeys(juce::File folder = {});

    // "$XDG_CONFIG_HOME/Kelm/Lumara", ~/.config when the variable is unset or
    // not an absolute path.
    static juce::File defaultFolder();

    const juce::File& folder() const { return base; }
    juce::File keyFile() const { return base.getChildFile("client_key.pem"); }
    juce::File pinsFile() const { return base.getChildFile("known_consoles"); }

    // The private key's PEM text; its memory is wiped when it goes.
    class Secret
    {
    public:
        Secret() = default;
        ~Secret();
        Secret(Secret&& o) noexcept;
        Secret& operator=(Secret&& o) noexcept;
        Secret(const Secret&) = delete;
        Secret& operator=(const Secret&) = delete;

        const std::string& text() const { return bytes; }
        std::string& text() { return bytes; }

    private:
        void wipe() noexcept;
        std::string bytes;
    };

    struct Identity
    {
        Secret privateKeyPem;
        // "ecdsa-sha2-nistp256 AAAA...", what `ssh-keygen -y -f` prints for the key.
        std::string publicLine;
        // Why there is no key; empty when there is one.
        juce::String error;

        bool ok() const { return error.isEmpty(); }
    };

    // Reads the key, making it first when the file does not exist.
    Identity loadOrCreate() const;

    enum class HostKeyStatus
    {
        pinnedNow, // first contact with this serial: the key is pinned
        matches,
        changed, // refused: the serial's pinned key is another one
        failed   // the pins could not be read or written; error says why
    };

    struct HostKeyCheck
    {
        HostKeyStatus status = HostKeyStatus::failed;
        juce::String error;
    };

    // Checks the SHA-256 of a console's host key against its pin, pinning it
    // at first contact.
    HostKeyCheck checkHostKey(const juce::String& serial, const Sha256& hostKeyHash) const;

    // "SHA256:" and the unpadded base64 of the hash: ssh-keygen -l -E sha256's form.
    static std::string fingerprint(const Sha256& hash);
    // 1 to maxSerialLength characters of A-Z, a-z, 0-9, '.', '_', ':' and '-'.
    static bool isUsableSerial(const juce::String& serial);

private:
    juce::File base;
};
