// Intel HEX text (record types 00 to 05) read into a memory image, for the
// wireless systems' firmware files. Decoding goes on past bad records and
// collects numbered error and warning texts instead of stopping; an image
// with any error is not to be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Consecutive bytes from one first address on. Grows at both ends in
// amortised constant time, so an image written from its top down merges as
// cheaply as one written upwards.
class ByteRun
{
public:
    ByteRun() = default;
    ByteRun(const ByteRun&) = default;
    ByteRun& operator=(const ByteRun&) = default;
    // A moved-from run is empty, never a head past its storage.
    ByteRun(ByteRun&& other) noexcept : storage(std::move(other.storage)), head(std::exchange(other.head, 0)) {}
    ByteRun& operator=(ByteRun&& other) noexcept
    {
        storage = std::move(other.storage);
        head = std::exchange(other.head, 0);
        other.storage.clear();
        return *this;
    }

    std::span<const std::uint8_t> bytes() const { return { storage.data() + head, storage.size() - head }; }
    std::size_t size() const { return storage.size() - head; }
    std::uint8_t operator[](std::size_t i) const { return storage[head + i]; }

    bool operator==(const ByteRun& other) const;

private:
    friend class AddressByteMap;

    void append(std::uint8_t byte) { storage.push_back(byte); }
    void append(std::span<const std::uint8_t> more);
    void prepend(std::span<const std::uint8_t> more);

    // bytes() is storage[head...]; what lies before head is room to prepend.
    std::vector<std::uint8_t> storage;
    std::size_t head = 0;
};

// An ordered map from address to byte, read like std::map<std::uint64_t,
// std::uint8_t> (ascending iteration over (address, byte) pairs, find,
// contains, count, size), kept as maximal runs of consecutive addresses: a
// map node per byte would take about 60 bytes for each byte of an image of
// several MiB. runs() gives the contiguous blocks directly.
class AddressByteMap
{
public:
    using key_type = std::uint64_t;
    using mapped_type = std::uint8_t;
    using value_type = std::pair<std::uint64_t, std::uint8_t>;
    using size_type = std::size_t;
    // First address -> its run; runs never touch or overlap.
    using Runs = std::map<std::uint64_t, ByteRun>;

    // Visits every byte in ascending address order. The pair it points to
    // lives in the iterator, so it is a single-pass iterator.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = AddressByteMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return current; }
        pointer operator->() const { return &current; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return run == other.run && offset == other.offset; }

    private:
        friend class AddressByteMap;
        const_iterator(const Runs* runs, Runs::const_iterator run, std::size_t offset);
        void load();

        const Runs* runs = nullptr;
        Runs::const_iterator run {};
        std::size_t offset = 0;
        value_type current {};
    };
    using iterator = const_iterator;

    AddressByteMap() = default;
    AddressByteMap(const AddressByteMap& other) : byRun(other.byRun), byteCount(other.byteCount) {}
    AddressByteMap(AddressByteMap&& other) noexcept;
    AddressByteMap& operator=(const AddressByteMap& other);
    AddressByteMap& operator=(AddressByteMap&& other) noexcept;

    const_iterator begin() const { return { &byRun, byRun.begin(), 0 }; }
    const_iterator end() const { return { &byRun, byRun.end(), 0 }; }
    size_type size() const { return byteCount; }
    bool empty() const { return byteCount == 0; }
    const_iterator find(std::uint64_t address) const;
    bool contains(std::uint64_t address) const { return find(address) != end(); }
    size_type count(std::uint64_t address) const { return contains(address) ? 1 : 0; }

    // Stores byte at address unless the address holds a byte already, which
    // then stays. Answers where the address's byte is and whether it was
    // stored, as std::map::insert does.
    std::pair<const_iterator, bool> insert(std::uint64_t address, std::uint8_t byte);
    // Stores all the bytes from address on when none of their addresses
    // holds a byte yet, in one step where insert takes one a byte; otherwise
    // stores nothing and answers false.
    bool insertIfFree(std::uint64_t address, std::span<const std::uint8_t> bytes);
    void clear();

    const Runs& runs() const { return byRun; }

    bool operator==(const AddressByteMap& other) const { return byRun == other.byRun; }

private:
    Runs byRun;
    std::size_t byteCount = 0;
    // The run that took the last byte: records mostly continue where the
    // previous one ended.
    Runs::iterator lastRun = byRun.end();
};

// The image of one Intel HEX text. Value members, all zero or empty at
// construction; see operator>> for how they are filled.
class IntelHexDecoder
{
public:
    AddressByteMap data;
    // The address of the data byte being stored, after a record the one
    // following its last byte; an extended address record sets it to its
    // base. Quoted in conversion errors.
    std::uint64_t currentAddress = 0;
    // From the start segment address record (type 03).
    std::uint16_t startSegmentCs = 0;
    std::uint16_t startSegmentIp = 0;
    bool hasStartSegment = false;
    // From the start linear address record (type 05); a 32-bit value.
    std::uint64_t startLinearEip = 0;
    bool hasStartLinear = false;
    // "<n> Warning: <text>" and "<n> Error: <text>", n counting from 1. The
    // counts go on past maxStoredMessages texts; the lists stop there.
    std::vector<std::string> warnings;
    std::uint64_t warningCount = 0;
    std::vector<std::string> errors;
    std::uint64_t errorCount = 0;
    bool endOfFileSeen = false;

    static constexpr std::size_t maxStoredMessages = 1000;
    // ":" and at most 5 + 255 bytes as hexadecimal pairs; a longer token
    // cannot be a record and is skipped unread.
    static constexpr std::size_t maxRecordChars = 1 + 2 * (5 + 255);
};

// Decodes the rest of the stream into image, one record per token separated
// by white space, adding to its data and messages (line numbers count the
// line breaks of this reading, from 1, so blank lines count as objcopy and
// python3-intelhex count them; addressing starts linear at base 0). A token
// without the ':' record mark (a line of other text, a record that lost its
// mark) is not a record: an error, and never decoded. Every record is
// checked and decoding goes on after a bad one; it stops early only when the
// first token lacks the mark, then leaving the rest unread and setting
// failbit. Otherwise the stream ends at its end with eofbit set (failbit only
// when it was not good to begin with). A read error of the stream's buffer
// sets badbit and keeps what was decoded so far. Throws nothing, also when
// the stream's exception mask is set.
std::istream& operator>>(std::istream& in, IntelHexDecoder& image);
