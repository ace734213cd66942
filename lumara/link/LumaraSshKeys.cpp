#include "lumara/link/LumaraSshKeys.h"

#include "platform/storage/UserFiles.h"
#include "platform/system/WriteAll.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view pkcs8Header = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view keyType = "ecdsa-sha2-nistp256";

// One lock for every instance: several consoles' clients share the files.
std::mutex& filesMutex()
{
    static std::mutex m;
    return m;
}

struct PkeyFree
{
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct BioFree
{
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

struct Fd
{
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

juce::String errnoText(int e)
{
    return juce::String(std::strerror(e));
}

std::string base64(const unsigned char* data, std::size_t size)
{
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

void appendSshString(std::string& out, std::string_view s)
{
    const auto n = static_cast<std::uint32_t>(s.size());
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>(n & 0xFF));
    out.append(s);
}

// Creates the folder (0700) when it is missing; refuses one that is not a
// folder of ours, or that others may write to (they could swap the files).
juce::String checkFolder(const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (path.empty())
        return juce::String("The key for the video consoles has ") + storage::noConfigHomeReason + ".";
    if (path[0] != '/')
        return "The key folder \"" + folder.getFullPathName() + "\" is not an absolute path.";
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
    {
        if (errno != ENOENT)
            return "The key folder " + folder.getFullPathName() + " cannot be read: " + errnoText(errno);
        const auto parent = folder.getParentDirectory();
        if (!parent.isDirectory() && !parent.createDirectory().wasOk())
            return "The folder " + parent.getFullPathName() + " cannot be made.";
        if (::mkdir(path.c_str(), 0700) == 0)
        {
            // Exactly 0700 whatever the umask, which may have taken our own bits.
            Fd made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (made.fd < 0 || ::fchmod(made.fd, 0700) != 0)
                return "The key folder " + folder.getFullPathName() + " cannot be made private: " + errnoText(errno);
        }
        else if (errno != EEXIST)
            return "The key folder " + folder.getFullPathName() + " cannot be made: " + errnoText(errno);
        if (::lstat(path.c_str(), &st) != 0)
            return "The key folder " + folder.getFullPathName() + " cannot be read: " + errnoText(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return "The key folder " + folder.getFullPathName() + " is not a folder; it is left as it is.";
    if (st.st_uid != ::geteuid())
        return "The key folder " + folder.getFullPathName() + " belongs to another user; it is left as it is.";
    if ((st.st_mode & 022) != 0)
        return "The key folder " + folder.getFullPathName() + " may be written by other users; it is left as it is.";
    return {};
}

enum class ReadOutcome
{
    read,
    absent,
    refused
};

// Reads a file that must be ours alone: a regular file (a link is not
// followed), our owner, mode 0600, at most maxBytes.
ReadOutcome readPrivateFile(const juce::File& file, std::int64_t maxBytes, std::string& out, juce::String& why)
{
    const auto name = file.getFullPathName();
    // O_NONBLOCK: a FIFO put there must not hang the open.
    Fd f(::open(name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (f.fd < 0)
    {
        if (errno == ENOENT)
            return ReadOutcome::absent;
        why = errno == ELOOP ? "The file " + name + " is a symbolic link; it is left as it is."
                             : "The file " + name + " cannot be read: " + errnoText(errno);
        return ReadOutcome::refused;
    }
    struct stat st = {};
    if (::fstat(f.fd, &st) != 0)
    {
        why = "The file " + name + " cannot be read: " + errnoText(errno);
        return ReadOutcome::refused;
    }
    if (!S_ISREG(st.st_mode))
        why = "The file " + name + " is not a regular file; it is left as it is.";
    else if (st.st_uid != ::geteuid())
        why = "The file " + name + " belongs to another user; it is left as it is.";
    else if ((st.st_mode & 07777) != 0600)
        why = "The file " + name + " is not private (its mode is not 0600); it is left as it is.";
    else if (st.st_size > maxBytes)
        why = "The file " + name + " is too large to be ours; it is left as it is.";
    if (why.isNotEmpty())
        return ReadOutcome::refused;

    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size) + 1);
    char chunk[4096];
    for (;;)
    {
        const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            why = "The file " + name + " cannot be read: " + errnoText(errno);
            OPENSSL_cleanse(chunk, sizeof chunk);
            return ReadOutcome::refused;
        }
        if (n == 0)
            break;
        if (static_cast<std::int64_t>(out.size()) + n > maxBytes)
        {
            why = "The file " + name + " is too large to be ours; it is left as it is.";
            OPENSSL_cleanse(chunk, sizeof chunk);
            return ReadOutcome::refused;
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    OPENSSL_cleanse(chunk, sizeof chunk);
    return ReadOutcome::read;
}

void syncFolder(const juce::File& folder)
{
    Fd d(::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0)
        ::fsync(d.fd);
}

// Writes bytes as a new 0600 file beside target and moves it into place:
// replacing what is there when replace, else only when nothing is.
// EEXIST in existed when target appeared meanwhile (replace false).
bool writePrivateFileAtomically(const juce::File& target, const std::string& bytes, bool replace, juce::String& why,
                                bool* existed = nullptr)
{
    const auto folder = target.getParentDirectory();
    std::string pattern = (folder.getFullPathName() + "/." + target.getFileName() + ".XXXXXX").toStdString();
    Fd f(::mkostemp(pattern.data(), O_CLOEXEC));
    if (f.fd < 0)
    {
        why = "The file " + target.getFullPathName() + " cannot be written: " + errnoText(errno);
        return false;
    }
    const bool written = ::fchmod(f.fd, 0600) == 0 && platform::writeAll(f.fd, bytes.data(), bytes.size())
                         && ::fsync(f.fd) == 0;
    const int writeError = errno;
    ::close(f.fd);
    f.fd = -1;
    if (!written)
    {
        ::unlink(pattern.c_str());
        why = "The file " + target.getFullPathName() + " cannot be written: " + errnoText(writeError);
        return false;
    }
    const auto to = target.getFullPathName().toStdString();
    int moved = 0;
    if (replace)
        moved = ::rename(pattern.c_str(), to.c_str());
    else
    {
        moved = ::renameat2(AT_FDCWD, pattern.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL)
        {
            // A file system without the flag: a hard link fails just as well
            // when the name is taken.
            moved = ::link(pattern.c_str(), to.c_str());
            const int e = errno;
            ::unlink(pattern.c_str());
            errno = e;
        }
    }
    const int moveError = errno;
    if (moved != 0)
    {
        ::unlink(pattern.c_str());
        if (existed != nullptr)
            *existed = moveError == EEXIST;
        why = "The file " + target.getFullPathName() + " cannot be written: " + errnoText(moveError);
        return false;
    }
    syncFolder(folder);
    return true;
}

int refusePassphrase(char*, int, int, void*)
{
    return -1; // an encrypted key is not ours; never ask a terminal
}

// Our kind of key: unencrypted PKCS#8 PEM of an EC key on P-256.
Pkey parseOurKey(const std::string& pem, const juce::File& file, juce::String& why)
{
    why = "The key file " + file.getFullPathName()
          + " is not an unencrypted PKCS#8 ECDSA P-256 key; it is left as it is.";
    if (pem.compare(0, pkcs8Header.size(), pkcs8Header) != 0)
        return {};
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return {};
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, refusePassphrase, nullptr));
    ERR_clear_error();
    if (!key || EVP_PKEY_is_a(key.get(), "EC") != 1)
        return {};
    char group[64] {};
    std::size_t groupLength = 0;
    if (EVP_PKEY_get_utf8_string_param(key.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &groupLength) != 1
        || std::string_view(group, groupLength) != "prime256v1")
        return {};
    why.clear();
    return key;
}

std::string publicLineOf(EVP_PKEY* key)
{
    unsigned char point[65] {};
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point, &length) != 1
        || length != sizeof point || point[0] != 0x04)
    {
        ERR_clear_error();
        return {};
    }
    std::string blob;
    appendSshString(blob, keyType);
    appendSshString(blob, "nistp256");
    appendSshString(blob, std::string_view(reinterpret_cast<const char*>(point), length));
    return std::string(keyType) + " " + base64(reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
}

// A fresh key's PEM into out; false when OpenSSL could not make one.
bool makeKey(LumaraSshKeys::Secret& out)
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    // Secure memory: the buffer is wiped when the BIO goes.
    Bio bio(BIO_new(BIO_s_secmem()));
    if (!key || !bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    {
        ERR_clear_error();
        return false;
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    if (size <= 0 || data == nullptr)
        return false;
    out.text().reserve(static_cast<std::size_t>(size));
    out.text().assign(data, static_cast<std::size_t>(size));
    return true;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isFingerprint(std::string_view s)
{
    constexpr std::string_view prefix = "SHA256:";
    if (s.size() != prefix.size() + 43 || s.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : s.substr(prefix.size()))
        if (!isBase64Char(c))
            return false;
    return true;
}

// "serial fingerprint" lines; false when a line is not of that form.
bool parsePins(const std::string& text, std::map<std::string, std::string>& pins)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        auto end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        const auto space = line.find(' ');
        if (space == std::string_view::npos)
            return false;
        const std::string serial(line.substr(0, space));
        const auto print = line.substr(space + 1);
        if (!LumaraSshKeys::isUsableSerial(juce::String(serial)) || !isFingerprint(print) || pins.count(serial) != 0
            || pins.size() >= LumaraSshKeys::maxPins)
            return false;
        pins.emplace(serial, std::string(print));
    }
    return true;
}

} // namespace

LumaraSshKeys::Secret::~Secret()
{
    wipe();
}

LumaraSshKeys::Secret::Secret(Secret&& o) noexcept : bytes(std::move(o.bytes))
{
    o.wipe();
}

LumaraSshKeys::Secret& LumaraSshKeys::Secret::operator=(Secret&& o) noexcept
{
    if (this != &o)
    {
        wipe();
        bytes = std::move(o.bytes);
        o.wipe();
    }
    return *this;
}

void LumaraSshKeys::Secret::wipe() noexcept
{
    if (!bytes.empty())
        OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

LumaraSshKeys::LumaraSshKeys(juce::File folder) : base(folder == juce::File() ? defaultFolder() : std::move(folder)) {}

juce::File LumaraSshKeys::defaultFolder()
{
    // Beside the settings.
    return storage::inUserConfigHome("Kelm/Lumara");
}

LumaraSshKeys::Identity LumaraSshKeys::loadOrCreate() const
{
    std::lock_guard<std::mutex> lock(filesMutex());
    Identity id;
    if (id.error = checkFolder(base); id.error.isNotEmpty())
        return id;

    const auto file = keyFile();
    auto outcome = readPrivateFile(file, maxKeyFileBytes, id.privateKeyPem.text(), id.error);
    if (outcome == ReadOutcome::absent)
    {
        Secret fresh;
        if (!makeKey(fresh))
        {
            id.error = "No SSH key could be made for the video consoles.";
            return id;
        }
        bool existed = false;
        juce::String why;
        // Never over a file that appeared meanwhile: that one is read instead.
        if (!writePrivateFileAtomically(file, fresh.text(), false, why, &existed) && !existed)
        {
            id.error = why;
            return id;
        }
        outcome = readPrivateFile(file, maxKeyFileBytes, id.privateKeyPem.text(), id.error);
    }
    if (outcome != ReadOutcome::read)
    {
        if (id.error.isEmpty())
            id.error = "The key file " + file.getFullPathName() + " cannot be read.";
        id.privateKeyPem = Secret();
        return id;
    }

    const auto key = parseOurKey(id.privateKeyPem.text(), file, id.error);
    if (key)
        id.publicLine = publicLineOf(key.get());
    if (id.publicLine.empty())
    {
        if (id.error.isEmpty())
            id.error = "The public half of the key in " + file.getFullPathName() + " cannot be read.";
        id.privateKeyPem = Secret();
    }
    return id;
}

LumaraSshKeys::HostKeyCheck LumaraSshKeys::checkHostKey(const juce::String& serial, const Sha256& hostKeyHash) const
{
    HostKeyCheck check;
    if (!isUsableSerial(serial))
    {
        check.error = "The console's serial number \"" + serial.substring(0, maxSerialLength)
                      + "\" cannot name its host key, so the key cannot be checked.";
        return check;
    }
    const auto print = fingerprint(hostKeyHash);

    std::lock_guard<std::mutex> lock(filesMutex());
    if (check.error = checkFolder(base); check.error.isNotEmpty())
        return check;
    const auto file = pinsFile();
    std::string text;
    const auto outcome = readPrivateFile(file, maxPinsFileBytes, text, check.error);
    if (outcome == ReadOutcome::refused)
        return check;
    std::map<std::string, std::string> pins;
    if (outcome == ReadOutcome::read && !parsePins(text, pins))
    {
        check.error = "The file " + file.getFullPathName()
                      + " is not a list of console host keys; it is left as it is.";
        return check;
    }

    const auto key = serial.toStdString();
    if (const auto it = pins.find(key); it != pins.end())
    {
        if (it->second == print)
            check.status = HostKeyStatus::matches;
        else
        {
            check.status = HostKeyStatus::changed;
            check.error = "The console " + serial + " presented another host key (" + juce::String(print)
                          + ") than the one it had before (" + juce::String(it->second)
                          + "); the connection was refused. If the console was reset, remove its line from "
                          + file.getFullPathName() + ".";
        }
        return check;
    }
    if (pins.size() >= maxPins)
    {
        check.error = "The file " + file.getFullPathName() + " holds too many consoles to add another.";
        return check;
    }
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');
    text += key + " " + print + "\n";
    if (!writePrivateFileAtomically(file, text, true, check.error))
        return check;
    check.status = HostKeyStatus::pinnedNow;
    return check;
}

std::string LumaraSshKeys::fingerprint(const Sha256& hash)
{
    auto text = base64(hash.data(), hash.size());
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return "SHA256:" + text;
}

bool LumaraSshKeys::isUsableSerial(const juce::String& serial)
{
    if (serial.isEmpty() || serial.length() > maxSerialLength)
        return false;
    for (auto p = serial.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '_' || c == ':' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}
