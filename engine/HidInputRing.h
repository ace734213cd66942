// The queue of one open HID device's input reports: 1024 slots of one stride
// each, filled by the backend's reader thread and polled by any thread.
// Not locked itself: the owner serialises push and pop with one mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class HidInputRing
{
public:
    static constexpr std::size_t slotCount = 1024;
    // A larger report size from the device is not believed; longer reports are cut.
    static constexpr std::size_t maxReportSize = 1024;

    struct Stats
    {
        std::uint64_t overrun = 0; // oldest unread reports dropped for newer ones
        std::uint64_t cut = 0;     // reports longer than a slot, stored cut to the slot
        std::uint64_t refused = 0; // reports dropped because the device gave no report size
    };

    // maxInputReportSize: the device's own figure (with the report id byte
    // when numbered); 0 makes a ring that stores nothing.
    explicit HidInputRing(std::size_t maxInputReportSize);

    HidInputRing(const HidInputRing&) = delete;
    HidInputRing& operator=(const HidInputRing&) = delete;

    // Bytes per slot: the smallest power of two not below the report size.
    std::size_t stride() const { return slotStride; }

    // Stores one report's data (without its id byte). When 1023 reports are
    // unread, the oldest one gives way.
    void push(std::uint8_t reportId, const std::uint8_t* data, std::size_t length);

    // Takes the oldest report: copies up to length of its bytes to destination
    // and zero-fills the rest of length; false, touching nothing, when empty.
    bool pop(std::uint8_t* destination, std::size_t length, std::uint8_t* reportId = nullptr,
             std::size_t* reportLength = nullptr);

    std::size_t unread() const { return (writeIndex + slotCount - readIndex) % slotCount; }
    const Stats& stats() const { return counters; }

private:
    std::size_t slotStride = 0;
    std::unique_ptr<std::uint8_t[]> bytes;     // slotCount * slotStride
    std::unique_ptr<std::uint16_t[]> lengths;  // stored length of each slot
    std::unique_ptr<std::uint8_t[]> reportIds; // report id of each slot
    std::size_t writeIndex = 0;
    std::size_t readIndex = 0;
    Stats counters;
};
