/*
 * Converts OSC packets between raw bytes and JUCE's message and bundle objects, and holds two
 * helpers for arguments and numbered addresses. Reading walks the input's memory recursively: an
 * element's first byte picks message or bundle, and a bundle reads its elements the same way. The
 * first malformation ends the walk and its text becomes the returned error, so the input's
 * position moves only after a complete element. Writing goes straight to the stream in one pass,
 * with each nested element's size worked out beforehand. A failed write returns false and leaves
 * what was already written in the output.
 */
#include "lumara/osc/OscPacket.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

namespace Osc {
namespace {

namespace text {
constexpr const char* elementExhausted = "OSC input stream exhausted while reading bundle element content";
constexpr const char* invalidElement = "OSC input stream: invalid bundle element content";
constexpr const char* wrongElementSize =
    "OSC input stream format error: wrong element content size encountered while reading";
constexpr const char* typeTagsExhausted = "OSC input stream exhausted while reading type tag string";
constexpr const char* noTypeTags = "OSC input stream format error: expected type tag string";
constexpr const char* unsupportedTag = "OSC input stream format error: encountered unsupported type tag";
constexpr const char* int32Exhausted = "OSC input stream exhausted while reading int32";
constexpr const char* floatExhausted = "OSC input stream exhausted while reading float";
constexpr const char* colourExhausted = "OSC input stream exhausted while reading colour";
constexpr const char* stringExhausted = "OSC input stream exhausted while reading string";
constexpr const char* unterminatedString = "OSC input stream exhausted before finding null terminator of string";
constexpr const char* missingPadding = "OSC input stream format error: missing padding zeros";
constexpr const char* blobExhausted = "OSC input stream exhausted while reading blob";
constexpr const char* blobTruncated = "OSC input stream exhausted before reaching end of blob";
constexpr const char* bundleExhausted = "OSC input stream exhausted while reading bundle";
constexpr const char* notBundle = "OSC input stream format error: bundle does not start with string '#bundle'";
constexpr const char* timeTagExhausted = "OSC input stream exhausted while reading time tag";
constexpr const char* elementSizeExhausted = "OSC input stream exhausted while reading bundle element size";
constexpr const char* invalidElementSize = "OSC input stream format error: invalid bundle element size";
constexpr const char* notUtf8 = "OSC input stream format error: string is not valid UTF-8";
constexpr const char* outOfMemory = "OSC input stream: out of memory";
// JUCE's own texts for an address its OSCAddressPattern refuses.
constexpr const char* emptyAddress = "OSC format error: address string cannot be empty.";
constexpr const char* noLeadingSlash = "OSC format error: address string must start with a forward slash.";
constexpr const char* addressCharacters = "OSC format error: encountered characters not allowed in address string.";
} // namespace text

// A function rather than a constant like the texts above, because the limit is joined in as a
// number.
juce::String tooDeepText()
{
    return "OSC input stream format error: bundles nested more than " + juce::String(maxBundleDepth) + " deep";
}

// 7 characters and their terminator make 8 bytes, and the 64-bit time tag another 8.
constexpr std::size_t bundleHeaderSize = 16; // "#bundle" and the time tag

bool isSupportedTag(std::uint8_t tag)
{
    return juce::OSCTypes::isSupportedType(static_cast<juce::OSCType>(tag));
}

// Zeros needed to bring count to a multiple of 4: 5 gives 3, 8 gives 0. The outer modulo turns the
// 4 that a multiple would yield into 0.
std::size_t paddingAfter(std::size_t count)
{
    return (4 - count % 4) % 4;
}

// JUCE's rule for an address pattern (not empty, a leading '/', printable
// ASCII without space or '#'), checked on the bytes before JUCE sees them:
// its tokeniser decodes UTF-8, and a stray continuation byte that decodes as
// '/' sends it outside the text.
const char* addressFault(const char* s, std::size_t length)
{
    if (length == 0)
        return text::emptyAddress;
    if (s[0] != '/')
        return text::noLeadingSlash;
    // The two comparisons also refuse every byte from 0x80 up: where char is signed it is negative
    // and falls under ' ', where unsigned it lies above '~'.
    for (std::size_t i = 0; i < length; ++i)
        if (s[i] <= ' ' || s[i] > '~' || s[i] == '#')
            return text::addressCharacters;
    return nullptr;
}

// Well-formed UTF-8 (RFC 3629). JUCE's string functions step back over
// continuation bytes, so a malformed text would let them read outside it.
bool isUtf8(const std::uint8_t* s, std::size_t length)
{
    std::size_t i = 0;
    while (i < length)
    {
        // Shortcut for plain ASCII: eight bytes without a high bit are skipped at once. memcpy
        // serves any alignment, and the mask is the same for every byte, so the host's byte order
        // does not matter. Any high bit sends the text through the single-byte path below.
        if (length - i >= 8)
        {
            std::uint64_t eight = 0;
            std::memcpy(&eight, s + i, 8);
            if ((eight & 0x8080808080808080u) == 0)
            {
                i += 8;
                continue;
            }
        }
        const auto lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The range of the second byte excludes overlong forms, surrogates
        // and code points beyond U+10FFFF.
        std::size_t extra = 0;
        std::uint8_t low = 0x80, high = 0xbf;
        // Leads 0x80 to 0xc1 and 0xf5 to 0xff match no branch and are refused: stray continuation
        // bytes, two-byte overlong forms and values past the Unicode range.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            // After 0xe0 a second byte below 0xa0 would encode a value that fits two bytes; after
            // 0xed one above 0x9f would begin a surrogate.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            // After 0xf0 a second byte below 0x90 would be overlong; after 0xf4 one above 0x8f
            // would pass U+10FFFF.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        // The length test must come first, as it keeps s[i + 1] and the loop below inside the
        // text. With lead 0xe2 (extra 2) and only 2 bytes left, 2 <= 2 refuses before a third byte
        // is touched.
        if (length - i <= extra || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (std::size_t k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// Reads from a span of memory and records the first malformation; every
// count taken from the data is held against what remains before it is used.
class Reader
{
public:
    // Borrows the span without copying it, so the memory must outlive the reader. Two null
    // pointers make an empty span, which readElement refuses.
    Reader(const std::uint8_t* begin, const std::uint8_t* end) : pos(begin), end(end) {}

    // Reads one element of exactly size bytes from the start of the span, which may be longer. An
    // empty result means that failure holds the reason.
    std::optional<ReadResult> readPacket(std::size_t size)
    {
        std::optional<ReadResult> result;
        // The callback is generic because it receives either a message or a bundle. It runs only
        // once the element has been read and its size confirmed, so no half-read element gets out.
        readElement(size, 0, [&](auto&& element) { result.emplace(std::move(element)); });
        return result;
    }

    // Meaningful only after readPacket has returned nothing. Every failure is passed straight up
    // as false, so no later one overwrites the first.
    juce::String failure;

private:
    std::size_t remaining() const { return static_cast<std::size_t>(end - pos); }

    // Returns false in every case, so that a check can record its reason and leave in one
    // statement.
    bool fail(const juce::String& why)
    {
        failure = why;
        return false;
    }

    // One message or bundle of exactly size bytes, handed to take.
    template <typename Take>
    bool readElement(std::size_t size, int depth, Take&& take)
    {
        const auto* start = pos;
        if (remaining() < size)
            return fail(text::elementExhausted);
        // The test against end guards the dereference: a size of 0 at the end of the input passes
        // the check above.
        if (pos == end || (*pos != '/' && *pos != '#'))
            return fail(text::invalidElement);
        if (*pos == '/')
        {
            std::optional<juce::OSCMessage> message;
            // While a message is read, its fields are held only against the end of the whole
            // input, not against size. A message that runs on into its neighbour, or stops short,
            // is caught by consumed afterwards.
            if (!readMessage(message) || !consumed(start, size))
                return false;
            take(std::move(*message));
        }
        else
        {
            juce::OSCBundle bundle;
            // The outermost bundle is read at depth 1 and each one inside it a level deeper;
            // messages do not count.
            if (!readBundle(size, depth + 1, bundle) || !consumed(start, size))
                return false;
            take(std::move(bundle));
        }
        return true;
    }

    bool consumed(const std::uint8_t* start, std::size_t size)
    {
        return static_cast<std::size_t>(pos - start) == size || fail(text::wrongElementSize);
    }

    bool readBundle(std::size_t size, int depth, juce::OSCBundle& bundle)
    {
        // Checked before anything is read, which bounds the recursion between readElement and
        // readBundle and with it the stack that nested input can use.
        if (depth > maxBundleDepth)
            return fail(tooDeepText());
        const auto* start = pos;
        if (remaining() < bundleHeaderSize)
            return fail(text::bundleExhausted);
        const char* name = nullptr;
        std::size_t length = 0;
        if (!readString(name, length))
            return false;
        // The length is compared first so that memcmp never reads past a shorter name. A match
        // means 8 bytes were consumed, leaving the time tag within the header size checked above.
        if (length != 7 || std::memcmp(name, "#bundle", 7) != 0)
            return fail(text::notBundle);
        std::uint64_t timeTag = 0;
        if (!readUint64(timeTag, text::timeTagExhausted))
            return false;
        bundle.setTimeTag(juce::OSCTimeTag(timeTag));

        // The last 4 bytes of a bundle cannot hold an element (its size alone
        // takes them); they are left for the size check to refuse.
        const auto limit = static_cast<std::int64_t>(size) - 4;
        // A size of 16 gives limit 12, so the loop is not entered and the bundle is empty. With
        // 20, limit is 16 and the 4 bytes left over fail in consumed. The limit is signed so that
        // a size below 4 turns negative instead of wrapping to a huge value.
        while (pos < end && pos - start < limit)
        {
            std::uint32_t word = 0;
            if (!readUint32(word, text::elementSizeExhausted))
                return false;
            const auto count = static_cast<std::int32_t>(word);
            // No element fits in fewer than 4 bytes, so 0 to 3 are refused as invalid; negative
            // counts are reported as exhausted input below.
            if (count >= 0 && count < 4)
                return fail(text::invalidElementSize);
            // Held against the rest of the input, not the rest of this bundle. An element that
            // overruns its bundle is read, and the bundle then fails its own size check.
            if (count < 0 || static_cast<std::size_t>(count) > remaining())
                return fail(text::elementExhausted);
            // Passes its own depth unchanged, as readElement adds the level when the element turns
            // out to be a bundle.
            const bool read = readElement(static_cast<std::size_t>(count), depth, [&](auto&& element) {
                bundle.addElement(juce::OSCBundle::Element(std::move(element)));
            });
            if (!read)
                return false;
        }
        return true;
    }

    // The message arrives as an empty optional because an OSCMessage can be built only once its
    // address is known.
    bool readMessage(std::optional<juce::OSCMessage>& message)
    {
        const char* address = nullptr;
        std::size_t addressLength = 0;
        if (!readString(address, addressLength))
            return false;
        if (const auto* fault = addressFault(address, addressLength))
            return fail(fault);
        std::optional<juce::OSCAddressPattern> pattern;
        try
        {
            pattern.emplace(utf8Text(address, addressLength));
        }
        catch (const juce::OSCFormatError& e) // not expected after the check above
        {
            return fail(e.description);
        }

        // Even a message without arguments carries a comma, a terminator and two zeros, hence at
        // least 4 bytes.
        if (remaining() < 4)
            return fail(text::typeTagsExhausted);
        if (*pos != ',')
            return fail(text::noTypeTags);
        const auto* tags = pos + 1;
        const auto* tagsEnd = tags;
        // Checks the whole tag string before any argument is read. The comparison with end comes
        // before each dereference, so a string without a terminator stops at the end of the input.
        for (;; ++tagsEnd)
        {
            if (tagsEnd == end)
                return fail(text::typeTagsExhausted);
            if (*tagsEnd == 0)
                break;
            if (!isSupportedTag(*tagsEnd))
                return fail(text::unsupportedTag);
        }
        const auto tagCount = static_cast<std::size_t>(tagsEnd - tags);
        pos = tagsEnd + 1;
        // The 2 counts the comma and the terminator. ",i" has one tag and takes 3 bytes, so one
        // zero follows; ",if" takes 4 and needs none.
        if (!skipPadding(tagCount + 2))
            return false;

        message.emplace(*pattern);
        // The tags are read again from the input while pos moves on through the arguments behind
        // them.
        for (const auto* tag = tags; tag != tagsEnd; ++tag)
            if (!readArgument(*tag, *message))
                return false;
        return true;
    }

    bool readArgument(std::uint8_t tag, juce::OSCMessage& message)
    {
        std::uint32_t word = 0;
        switch (tag)
        {
            case 'i':
                if (!readUint32(word, text::int32Exhausted))
                    return false;
                // The same 32 bits taken as signed: 0xffffffff becomes -1.
                message.addArgument(juce::OSCArgument(static_cast<juce::int32>(word)));
                return true;
            case 'f':
                if (!readUint32(word, text::floatExhausted))
                    return false;
                // Reinterprets the bits and does not convert the number: 0x3f800000 becomes 1.0.
                message.addArgument(juce::OSCArgument(std::bit_cast<float>(word)));
                return true;
            case 's':
            {
                const char* s = nullptr;
                std::size_t length = 0;
                if (!readString(s, length))
                    return false;
                // Must precede utf8Text, which checks nothing itself. Addresses skip this step
                // because addressFault has already limited them to ASCII.
                if (!isUtf8(reinterpret_cast<const std::uint8_t*>(s), length))
                    return fail(text::notUtf8);
                message.addArgument(juce::OSCArgument(utf8Text(s, length)));
                return true;
            }
            case 'b':
            {
                if (!readUint32(word, text::blobExhausted))
                    return false;
                // A negative count, read as unsigned, exceeds every input.
                const auto count = static_cast<std::size_t>(word);
                // Compared before the block is allocated, so a false count cannot ask for more
                // memory than the input holds.
                if (count > remaining())
                    return fail(text::blobTruncated);
                juce::MemoryBlock blob(pos, count);
                pos += count;
                // A blob has no terminator, so the padding follows from its count alone: 5 bytes
                // are followed by 3 zeros, 4 or 0 bytes by none.
                if (!skipPadding(count))
                    return false;
                message.addArgument(juce::OSCArgument(std::move(blob)));
                return true;
            }
            case 'r':
            {
                if (remaining() < 4)
                    return fail(text::colourExhausted);
                // Red, green, blue, alpha, the order in which Writer puts them out.
                const juce::OSCColour colour { pos[0], pos[1], pos[2], pos[3] };
                pos += 4;
                message.addArgument(juce::OSCArgument(colour));
                return true;
            }
            default: return fail(text::unsupportedTag);
        }
    }

    // The bytes up to the next zero; the terminator and padding are consumed.
    bool readString(const char*& s, std::size_t& length)
    {
        if (remaining() < 4)
            return fail(text::stringExhausted);
        // The search is bounded by the end of the input. What comes back points into that input,
        // not at a copy, and the terminator is not part of length.
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(pos, 0, remaining()));
        if (zero == nullptr)
            return fail(text::unterminatedString);
        s = reinterpret_cast<const char*>(pos);
        length = static_cast<std::size_t>(zero - pos);
        pos = zero + 1;
        // The terminator counts towards the alignment: "abc" fills 4 bytes and needs no padding,
        // "abcd" takes 5 and needs 3 zeros.
        return skipPadding(length + 1);
    }

    // count is the number of bytes just consumed, not the number to skip. Padding that is cut off
    // or not zero is refused, and pos then stays where it was.
    bool skipPadding(std::size_t count)
    {
        const auto padding = paddingAfter(count);
        if (remaining() < padding)
            return fail(text::missingPadding);
        for (std::size_t i = 0; i < padding; ++i)
            if (pos[i] != 0)
                return fail(text::missingPadding);
        pos += padding;
        return true;
    }

    bool readUint32(std::uint32_t& value, const char* exhausted)
    {
        if (remaining() < 4)
            return fail(exhausted);
        // Big-endian, assembled byte by byte so that neither the host's byte order nor the
        // alignment of pos matters. The casts come before the shifts because a byte would
        // otherwise be promoted to int, where a shift by 24 can reach the sign bit.
        value = (std::uint32_t(pos[0]) << 24) | (std::uint32_t(pos[1]) << 16) | (std::uint32_t(pos[2]) << 8)
                | std::uint32_t(pos[3]);
        pos += 4;
        return true;
    }

    bool readUint64(std::uint64_t& value, const char* exhausted)
    {
        if (remaining() < 8)
            return fail(exhausted);
        value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | pos[i];
        pos += 8;
        return true;
    }

    // A copy of the bytes, checked as UTF-8 before.
    static juce::String utf8Text(const char* s, std::size_t length)
    {
        return juce::String(juce::CharPointer_UTF8(s), juce::CharPointer_UTF8(s + length));
    }

    // Never passes end: each advance follows a check against what remains, which is what keeps the
    // subtraction in remaining from going negative.
    const std::uint8_t* pos;
    const std::uint8_t* end;
};

// --- writing ---

constexpr std::uint8_t zeros[4] {};

// OSCAddressPattern drops trailing slashes, so "/" holds the empty text,
// which is no address at all.
juce::String addressText(const juce::OSCMessage& message)
{
    auto address = message.getAddressPattern().toString();
    return address.isEmpty() ? juce::String("/") : address;
}

// The bytes JUCE holds for the text (its getNumBytesAsUTF8 decodes every
// character to count them).
std::size_t byteCount(const juce::String& text)
{
    return std::strlen(text.toRawUTF8());
}

// A bundle element's size is computed before the element is written, so the
// writer never seeks back over a placeholder and any output stream serves.
std::uint64_t stringSize(std::size_t length)
{
    // Terminator and padding together are 1 to 4 zeros: 7 characters take 8 bytes, 8 take 12. Must
    // match what Writer's string puts out.
    return length + 4 - length % 4;
}

std::uint64_t messageSize(const juce::OSCMessage& message)
{
    // The 1 is the comma before the type tags. Address "/a" with one int32 gives 4 for the
    // address, 4 for ",i" and 4 for the value: 12 bytes.
    auto size = stringSize(byteCount(addressText(message))) + stringSize(static_cast<std::size_t>(message.size()) + 1);
    for (const auto& argument : message)
    {
        if (argument.isString())
            size += stringSize(byteCount(argument.getString()));
        else if (argument.isBlob())
            size += 4 + argument.getBlob().getSize() + paddingAfter(argument.getBlob().getSize());
        else
            size += 4;
    }
    return size;
}

// Each element adds 4 bytes for its size word. A bundle holding only the 12-byte message from the
// example above comes to 16 + 4 + 12 = 32.
std::uint64_t bundleSize(const juce::OSCBundle& bundle)
{
    std::uint64_t size = bundleHeaderSize;
    for (const auto& element : bundle)
        size += 4 + (element.isMessage() ? messageSize(element.getMessage()) : bundleSize(element.getBundle()));
    return size;
}

// Must put out exactly the bytes that messageSize and bundleSize count, since a bundle writes
// those sizes ahead of its elements. Every method returns false as soon as a write fails.
class Writer
{
public:
    explicit Writer(juce::OutputStream& output) : output(output) {}

    bool message(const juce::OSCMessage& message)
    {
        // Kept in a local because toRawUTF8 points into the string, which has to live until the
        // bytes are out.
        const auto address = addressText(message);
        if (!string(address.toRawUTF8(), byteCount(address)) || !typeTags(message))
            return false;
        for (const auto& argument : message)
            if (!this->argument(argument))
                return false;
        return true;
    }

    bool bundle(const juce::OSCBundle& bundle)
    {
        if (!string("#bundle", 7) || !uint64(bundle.getTimeTag().getRawTimeTag()))
            return false;
        for (const auto& element : bundle)
        {
            const auto size = element.isMessage() ? messageSize(element.getMessage()) : bundleSize(element.getBundle());
            // The size word is read back as a signed 32-bit number, so anything above INT_MAX is
            // refused. The sum is kept in 64 bits so that it can pass that limit without wrapping.
            if (size > std::uint64_t(INT_MAX) || !uint32(static_cast<std::uint32_t>(size)))
                return false;
            if (!(element.isMessage() ? message(element.getMessage()) : this->bundle(element.getBundle())))
                return false;
        }
        return true;
    }

private:
    // Nothing to write counts as success without calling the stream, which covers empty texts,
    // empty blobs and blobs that need no padding.
    bool bytes(const void* data, std::size_t size) { return size == 0 || output.write(data, size); }

    bool uint32(std::uint32_t value)
    {
        const std::uint8_t b[4] { std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                                  std::uint8_t(value) };
        return bytes(b, sizeof b);
    }

    // The high half goes first, and && keeps that order and stops if it fails.
    bool uint64(std::uint64_t value) { return uint32(std::uint32_t(value >> 32)) && uint32(std::uint32_t(value)); }

    // The terminator and the padding: 1 to 4 zeros.
    bool string(const char* s, std::size_t length) { return bytes(s, length) && bytes(zeros, 4 - length % 4); }

    bool typeTags(const juce::OSCMessage& message)
    {
        // The tags are collected in a fixed buffer and flushed whenever it fills, so a message may
        // have any number of arguments without a heap allocation here.
        char chunk[64];
        std::size_t used = 0;
        chunk[used++] = ',';
        for (const auto& argument : message)
        {
            chunk[used++] = argument.getType();
            if (used == sizeof chunk)
            {
                if (!bytes(chunk, used))
                    return false;
                used = 0;
            }
        }
        // Counted from the message because used restarts at each flush. With 63 arguments the 64
        // bytes have gone out in the loop, used is 0, and the last line writes just the 4 closing
        // zeros.
        const auto count = static_cast<std::size_t>(message.size()) + 1;
        return bytes(chunk, used) && bytes(zeros, 4 - count % 4);
    }

    bool argument(const juce::OSCArgument& argument)
    {
        switch (argument.getType())
        {
            case 'i': return uint32(static_cast<std::uint32_t>(argument.getInt32()));
            case 'f': return uint32(std::bit_cast<std::uint32_t>(argument.getFloat32()));
            case 's':
            {
                const auto s = argument.getString();
                return string(s.toRawUTF8(), byteCount(s));
            }
            case 'b':
            {
                const auto& blob = argument.getBlob();
                // The count is written as a 32-bit word that must stay within the signed range.
                if (blob.getSize() > std::size_t(INT_MAX))
                    return false;
                return uint32(static_cast<std::uint32_t>(blob.getSize())) && bytes(blob.getData(), blob.getSize())
                       && bytes(zeros, paddingAfter(blob.getSize()));
            }
            case 'r':
            {
                const auto c = argument.getColour();
                const std::uint8_t b[4] { c.red, c.green, c.blue, c.alpha };
                return bytes(b, sizeof b);
            }
            // By this point the address and type tags are already in the stream.
            default: return false;
        }
    }

    juce::OutputStream& output;
};

} // namespace

// Reads size bytes from the input's current position, directly in its memory. On failure the
// position is unchanged and the result is the error.
ReadResult PacketReader::ReadElement(juce::MemoryInputStream& input, std::size_t size)
{
    const auto* data = static_cast<const std::uint8_t*>(input.getData());
    const auto position = input.getPosition();
    // An input without data is kept as null, with no offset added. The reader then sees an empty
    // span and reports an ordinary format error.
    const auto* begin = data == nullptr ? nullptr : data + position;
    const auto* end = data == nullptr ? nullptr : data + input.getDataSize();
    try
    {
        Reader reader(begin, end);
        if (auto result = reader.readPacket(size))
        {
            // The reader works on pointers and does not move the stream, so the position is set
            // here; size is exactly what it consumed.
            input.setPosition(position + static_cast<juce::int64>(size));
            return std::move(*result);
        }
        return juce::OSCFormatError(reader.failure);
    }
    catch (const std::bad_alloc&) // a string or blob as large as the input did not fit
    {
        return juce::OSCFormatError(text::outOfMemory);
    }
}

// False can mean a stream that refused the bytes, a value that cannot be encoded or a lack of
// memory.
bool PacketWriter::WriteMessage(juce::OutputStream& output, const juce::OSCMessage& message)
{
    try
    {
        return Writer(output).message(message);
    }
    catch (const std::bad_alloc&) // a memory stream that cannot grow
    {
        return false;
    }
}

// Only nested elements get a size word; the outermost bundle is written without one.
bool PacketWriter::WriteBundle(juce::OutputStream& output, const juce::OSCBundle& bundle)
{
    try
    {
        return Writer(output).bundle(bundle);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// One value may add two arguments: a 64-bit integer is split. Booleans travel as int32 1 or 0, and
// whatever is neither boolean, integer nor string is converted to a double and narrowed to float.
void addOscArgument(juce::OSCMessage& message, const juce::var& value)
{
    if (value.isBool())
        message.addArgument(juce::OSCArgument(static_cast<juce::int32>(static_cast<bool>(value) ? 1 : 0)));
    else if (value.isInt())
        message.addArgument(juce::OSCArgument(static_cast<juce::int32>(static_cast<int>(value))));
    else if (value.isInt64())
    {
        // The low half is added first: 4294967298, which is 2^32 + 2, becomes 2 and then 1. Going
        // through unsigned makes the shift plain for negative values, so -1 becomes -1 and -1.
        const auto bits = static_cast<std::uint64_t>(static_cast<juce::int64>(value));
        message.addArgument(juce::OSCArgument(static_cast<juce::int32>(static_cast<std::uint32_t>(bits))));
        message.addArgument(juce::OSCArgument(static_cast<juce::int32>(static_cast<std::uint32_t>(bits >> 32))));
    }
    else if (value.isString())
        message.addArgument(juce::OSCArgument(value.toString()));
    else
        message.addArgument(juce::OSCArgument(static_cast<float>(static_cast<double>(value))));
}

// Returns the number at the front of cursor and removes that segment with its slash: "2/focus"
// gives 2 and leaves "focus", "3" gives 3 and leaves nothing. Characters after the digits are
// ignored, and a segment without digits gives 0.
int parseOscAddressIndex(juce::String& cursor)
{
    const auto slash = cursor.indexOfChar('/');
    auto p = cursor.getCharPointer();
    // Counted in characters, like i below, which advances in step with p because a UTF-8 character
    // may take several bytes.
    const auto stop = slash < 0 ? cursor.length() : slash;

    // As atoi reads it, but held at the int range instead of overflowing.
    int i = 0;
    while (i < stop && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p, ++i;
    bool negative = false;
    if (i < stop && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p, ++i;
    }
    std::int64_t value = 0;
    // Holding the value one above INT_MAX at each digit keeps the multiplication far from
    // overflow, however long the number, and still lets the negated value reach INT_MIN. The final
    // clamp brings a positive 2147483648 down to INT_MAX.
    for (; i < stop && *p >= '0' && *p <= '9'; ++p, ++i)
        value = std::min<std::int64_t>(value * 10 + (*p - '0'), std::int64_t(INT_MAX) + 1);
    if (negative)
        value = -value;

    // Done only after the digits are read, since p points into the text that cursor holds until
    // now.
    cursor = slash < 0 ? juce::String() : cursor.substring(slash + 1);
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace Osc
