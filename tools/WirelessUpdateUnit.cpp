#include "tools/WirelessUpdateUnit.h"

#include "tools/SimulatedFirmware.h"

#include <algorithm>
#include <utility>

namespace hidsim {

namespace {

void putBe32(std::vector<std::uint8_t>& bytes, std::uint32_t v)
{
    for (int k = 3; k >= 0; --k)
        bytes.push_back(std::uint8_t(v >> (8 * k)));
}

std::uint16_t successorOf(std::uint16_t productId)
{
    if (productId == 30)
        return 45;
    if (productId == 31)
        return 46;
    return productId;
}

bool isAnswered(std::uint8_t command)
{
    return command == 'O' || command == 'S' || command == '7' || command == 'h' || command == 'a' || command == 'b';
}

} // namespace

WirelessUpdateUnit::WirelessUpdateUnit() : WirelessUpdateUnit(Config {}) {}

bool WirelessUpdateUnit::takes(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes)
{
    if (reportId == imageReport || reportId == loaderReport || reportId == dataReport)
        return true;
    if (reportId != updateReport || bytes.empty())
        return false;
    const std::uint8_t c = bytes[0];
    return isAnswered(c) || c == 'R' || c == 'Y' || c == 'Z';
}

WirelessUpdateUnit::WirelessUpdateUnit(Config c)
    : WirelessLoaderUnit(c.radioFlashBytes, c.dspFlashBytes),
      config(c),
      currentProductId(c.productId),
      currentRelease(c.releaseNumber)
{
    active.productId = c.productId;
    active.release = c.releaseNumber;
}

WirelessUpdateUnit::~WirelessUpdateUnit() = default;

std::vector<std::uint8_t> WirelessUpdateUnit::activeImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return active.image;
}

void WirelessUpdateUnit::setActiveImage(std::vector<std::uint8_t> image)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    active.image = std::move(image);
}

void WirelessUpdateUnit::expectImage(std::optional<std::uint32_t> totalBytes)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    expected = totalBytes;
    received.assign(totalBytes.value_or(0), 0);
    prefix = 0;
}

std::vector<std::uint8_t> WirelessUpdateUnit::receivedImage() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return received;
}

std::uint32_t WirelessUpdateUnit::receivedPrefix() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return prefix;
}

bool WirelessUpdateUnit::committedUnconfirmed() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return trial.has_value();
}

void WirelessUpdateUnit::setResumeOffset(std::optional<std::uint32_t> offset)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    resumeOverride = offset;
}

std::vector<std::uint32_t> WirelessUpdateUnit::chunkOffsets() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return offsets;
}

void WirelessUpdateUnit::clearChunkOffsets()
{
    std::lock_guard<std::mutex> lock(unitMutex);
    offsets.clear();
}

void WirelessUpdateUnit::setImageFault(ImageFault fault)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    imageFault = fault;
}

std::uint16_t WirelessUpdateUnit::productId() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return currentProductId;
}

std::uint16_t WirelessUpdateUnit::releaseNumber() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return currentRelease;
}

void WirelessUpdateUnit::setReleaseOf(
    std::function<std::optional<std::uint16_t>(const std::vector<std::uint8_t>&)> releaseOf)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    releaseOfImage = std::move(releaseOf);
}

int WirelessUpdateUnit::restarts() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return restartCount;
}

void WirelessUpdateUnit::setUnplugAfter(std::optional<UnplugPoint> point)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    unplugPoint = point;
    unplugMatches = 0;
}

std::vector<std::string> WirelessUpdateUnit::imageFaults() const
{
    std::lock_guard<std::mutex> lock(unitMutex);
    return faults;
}

// With unitMutex held.
std::uint16_t WirelessUpdateUnit::releaseFor(const std::vector<std::uint8_t>& image, std::uint16_t otherwise) const
{
    if (releaseOfImage)
        return releaseOfImage(image).value_or(otherwise);
    if (const auto version = sim::versionOfImage(image))
        return sim::releaseNumberOf(*version);
    return otherwise;
}

// With unitMutex held.
bool WirelessUpdateUnit::unplugsAt(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes)
{
    if (!unplugPoint || unplugPoint->reportId != reportId)
        return false;
    if (unplugPoint->command && (bytes.empty() || bytes[0] != *unplugPoint->command))
        return false;
    if (++unplugMatches < unplugPoint->count)
        return false;
    unplugPoint.reset();
    return true;
}

// With unitMutex held.
void WirelessUpdateUnit::restartAs(const Running& into, int offMs, Replier& reply, bool keepsSession)
{
    ++restartCount;
    ownRestart = true;
    sessionOpen = sessionOpen && keepsSession;
    currentProductId = into.productId;
    currentRelease = into.release;
    reply.reenumerate(into.productId, offMs, into.release);
}

WirelessUpdateUnit::Claim WirelessUpdateUnit::claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    if (reportId == updateReport && !request.empty() && isAnswered(request[0]))
        return Claim::answer;
    return Claim::pass;
}

std::vector<std::uint8_t> WirelessUpdateUnit::claimed(std::uint8_t, const std::vector<std::uint8_t>& request)
{
    std::lock_guard<std::mutex> lock(unitMutex);
    switch (request[0])
    {
        case 'O':
        {
            sessionOpen = true;
            sessionChunks = 0;
            asked = resumeOverride.value_or(prefix / chunkBytes * chunkBytes);
            restartAfterAnswer = config.restartAfterOpenMs.has_value();
            std::vector<std::uint8_t> data;
            putBe32(data, asked);
            return data;
        }
        case '7':
            if (trial)
            {
                active = std::move(*trial);
                trial.reset();
            }
            return {};
        default: return {};
    }
}

bool WirelessUpdateUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (reportId == imageReport)
    {
        std::vector<std::uint8_t> answer;
        bool leaves = false;
        {
            std::lock_guard<std::mutex> lock(unitMutex);
            takeChunk(bytes, answer);
            leaves = unplugsAt(reportId, bytes);
        }
        if (!answer.empty())
            reply.sendPadded(imageReport, std::move(answer));
        if (leaves)
            reply.unplug();
        return true;
    }

    bool leaves = false;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        leaves = unplugsAt(reportId, bytes);
    }
    const bool accepted = WirelessLoaderUnit::onOutputReport(reportId, bytes, reply);
    const std::uint8_t command = bytes.empty() ? 0 : bytes[0];
    const bool restarting = reportId == updateReport && (command == 'R' || command == 'Y' || command == 'Z');
    if (leaves || !accepted)
    {
        if (leaves)
            reply.unplug();
        return accepted;
    }

    std::optional<VersionTriple> booted;
    {
        std::lock_guard<std::mutex> lock(unitMutex);
        if (std::exchange(restartAfterAnswer, false))
        {
            // Into its update mode: the session goes on.
            restartAs({ {}, currentProductId, currentRelease }, *config.restartAfterOpenMs, reply, true);
            return true;
        }
        if (!restarting)
            return true;
        if (command == 'Z' && expected && prefix >= *expected)
        {
            Running next;
            next.image = received;
            next.productId = successorOf(active.productId);
            next.release = releaseFor(next.image, active.release);
            received.assign(*expected, 0);
            prefix = 0;
            if (config.confirms)
                trial = next;
            else
                active = next;
            restartAs(next, config.restartOffMs, reply);
            booted = sim::versionOfImage(next.image);
        }
        else
        {
            // Any other restart boots the image that stays: an unconfirmed one is dropped.
            trial.reset();
            restartAs(active, config.restartOffMs, reply);
        }
    }
    if (booted)
        reportSetting("firmware", formatVersionTriple(*booted));
    return true;
}

void WirelessUpdateUnit::onPlugged(Replier& reply)
{
    WirelessLoaderUnit::onPlugged(reply);
    std::lock_guard<std::mutex> lock(unitMutex);
    if (std::exchange(ownRestart, false))
        return;
    sessionOpen = false;
    // Plugged in again while an unconfirmed image waited: the old one boots.
    if (!trial)
        return;
    trial.reset();
    if (currentProductId != active.productId || currentRelease != active.release)
        restartAs(active, 0, reply);
}

// With unitMutex held.
void WirelessUpdateUnit::takeChunk(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& answer)
{
    if (!sessionOpen || !expected)
    {
        faults.push_back("image chunk outside a session");
        return;
    }
    if (bytes.size() != chunkBytes)
    {
        faults.push_back("image chunk of " + std::to_string(bytes.size()) + " bytes");
        return;
    }
    const std::uint32_t total = *expected;
    offsets.push_back(asked);
    if (asked < total)
    {
        const std::uint32_t n = std::min<std::uint32_t>(chunkBytes, total - asked);
        std::copy_n(bytes.begin(), n, received.begin() + asked);
        if (asked <= prefix)
            prefix = std::max(prefix, asked + n);
    }
    else
        faults.push_back("image chunk past the image's end");

    const bool faulty = imageFault.kind != ImageFault::Kind::none && sessionChunks >= imageFault.afterChunks;
    ++sessionChunks;
    using Kind = ImageFault::Kind;
    if (faulty && imageFault.kind == Kind::silence)
        return;
    std::uint32_t next = asked + chunkBytes;
    if (faulty && imageFault.kind == Kind::offsetBeyond)
        next = total + chunkBytes;
    else if (faulty && imageFault.kind == Kind::repeatOffset)
        next = asked;
    else if (next >= total)
    {
        answer = { 'S', faulty && imageFault.kind == Kind::endCode ? imageFault.code : std::uint8_t('D') };
        sessionOpen = false;
        return;
    }
    else if (total - next < chunkBytes)
        next = total - chunkBytes; // the tail, in a whole chunk ending with the image
    asked = next;
    answer = { 'A', 0 };
    putBe32(answer, next);
}

} // namespace hidsim
