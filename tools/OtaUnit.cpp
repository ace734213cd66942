/*
 * Plays the receiving end of a firmware transfer, driven by output reports. 'W' goes through the
 * base class to answers and respond, which check and record the size; data reports go to takeData,
 * which appends them and builds the replies; 'R' installs and re-enumerates. unitMutex guards the
 * state that these share with the setters and getters, and it is released before a reply is sent.
 */
#include "tools/OtaUnit.h"

#include <utility>

namespace hidsim {

namespace {

// Bytes missing at the end count as zero: { 'W', 0, 1 } read at 1 gives 256.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (at + i < bytes.size())
            v |= std::uint32_t(bytes[at + i]) << (8 * i);
    return v;
}

bool isCommand(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, std::uint8_t command)
{
    return reportId == OtaUnit::commandReport && !bytes.empty() && bytes[0] == command;
}

} // namespace

OtaUnit::OtaUnit() : UsbMicrophoneUnit(productId) {}

void OtaUnit::setCountReply(CountReply mode)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    countReply = mode;
}

void OtaUnit::setFinalReply(FinalReply mode)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    finalReply = mode;
}

void OtaUnit::setRestartOffMs(int ms)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    restartOffMs = ms;
}

void OtaUnit::setCountDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    countDelayMs = ms;
}

void OtaUnit::setUnplugAfterReports(std::optional<int> n)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    unplugAfter = n;
}

std::vector<std::uint8_t> OtaUnit::receivedImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return received;
}

std::vector<std::uint8_t> OtaUnit::installedImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return installed;
}

std::optional<std::uint32_t> OtaUnit::announcedSize() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return announced;
}

int OtaUnit::dataReports() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return reports;
}

int OtaUnit::restarts() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return restartCount;
}

bool OtaUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (reportId == dataReport)
    {
        takeData(bytes, reply);
        return true;
    }
    if (isCommand(reportId, bytes, 'R'))
    {
        int offMs = 0;
        {
            std::lock_guard<std::mutex> lock(unitMutex);
            // Installs whatever has arrived, even an incomplete image. It is a copy, so
            // receivedImage() still returns it afterwards.
            installed = received;
            ++restartCount;
            offMs = restartOffMs;
        }
        reply.reenumerate(productId, offMs);
        return true;
    }
    // Called without unitMutex, because respond takes it and a std::mutex cannot be locked twice
    // by one thread.
    const bool accepted = RequestReplyModel::onOutputReport(reportId, bytes, reply);
    bool finalNow = false;
    FinalReply mode = FinalReply::none;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        // Clearing the flag as it is read sends the final reply once per announcement.
        finalNow = std::exchange(completeAtAnnouncement, false);
        mode = finalReply;
    }
    // An empty image is complete as soon as it was announced.
    if (finalNow && mode != FinalReply::none)
        reply.sendPadded(commandReport, { 'W', mode == FinalReply::acknowledge ? ack : nak });
    return accepted;
}

bool OtaUnit::answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    if (isCommand(reportId, request, 'W'))
        return le32(request, 1) <= maxImageBytes;
    return UsbMicrophoneUnit::answers(reportId, request);
}

std::vector<std::uint8_t> OtaUnit::respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    if (!isCommand(reportId, request, 'W'))
        return UsbMicrophoneUnit::respond(reportId, request);
    std::lock_guard<std::mutex> lock(unitMutex);
    // A new 'W' drops a partly received image. The count in reports is not reset, so
    // setUnplugAfterReports counts across transfers.
    announced = le32(request, 1);
    received.clear();
    completeAtAnnouncement = *announced == 0;
    return {};
}

void OtaUnit::takeData(const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    std::vector<std::uint8_t> answer;
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        // Data before the first 'W' is dropped without reply.
        if (!announced || bytes.size() < 2)
            return;
        // Low byte first: 00 04 is 1024.
        const std::size_t n = std::size_t(bytes[0]) | std::size_t(bytes[1]) << 8;
        // Nothing is stored from a report that fails here. Once the image is complete no bytes are
        // left to take, so further data reports are dropped too and the final reply is not
        // repeated.
        if (n == 0 || n > maxChunk || n + 2 > bytes.size() || received.size() + n > *announced)
            return;
        received.insert(received.end(), bytes.begin() + 2, bytes.begin() + 2 + std::ptrdiff_t(n));
        ++reports;
        // The bytes of this report are already stored and counted, but it gets no reply.
        if (unplugAfter && reports >= *unplugAfter)
        {
            reply.unplug();
            return;
        }
        if (received.size() < *announced)
        {
            if (countReply == CountReply::none)
                return;
            // At least one byte has been received by now, so taking one off cannot wrap.
            const auto count = static_cast<std::uint32_t>(received.size()
                                                          - (countReply == CountReply::smaller ? 1 : 0));
            answer = { 'C',
                       ack,
                       std::uint8_t(count),
                       std::uint8_t(count >> 8),
                       std::uint8_t(count >> 16),
                       std::uint8_t(count >> 24) };
            // Only byte counts are delayed; the final reply goes out with delay 0.
            delayMs = countDelayMs;
        }
        else if (finalReply != FinalReply::none)
            answer = { 'W', finalReply == FinalReply::acknowledge ? ack : nak };
    }
    // The answer is still empty here when the final reply is set to none.
    if (!answer.empty())
        reply.sendPadded(commandReport, std::move(answer), delayMs);
}

} // namespace hidsim
