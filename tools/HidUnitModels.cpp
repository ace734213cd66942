/*
 * Plays a unit that answers each output report with its command byte, an acknowledgement and data,
 * and spoils chosen answers on request. Tests set replies, delays and faults through the setters;
 * onOutputReport picks at most one fault per request, builds the payload and queues it on the
 * Replier. One mutex guards all settings, and it is released around answers and respond, which may
 * call back into the model.
 */
#include "tools/HidUnitModels.h"

#include <algorithm>

namespace hidsim {

void RequestReplyModel::setResponder(Responder r)
{
    std::lock_guard<std::mutex> lock(mutex);
    responder = std::move(r);
}

void RequestReplyModel::setReplyReportId(std::optional<std::uint8_t> reportId)
{
    std::lock_guard<std::mutex> lock(mutex);
    replyReportId = reportId;
}

void RequestReplyModel::setLatency(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    latencyMs = ms;
}

void RequestReplyModel::setLatency(std::uint8_t command, int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Takes precedence over the general latency, even when 0 and whichever was set last.
    commandLatency[command] = ms;
}

void RequestReplyModel::setSilent(std::uint8_t command, bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    silent[command] = on;
}

void RequestReplyModel::addFault(Fault fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    // onOutputReport counts down only after picking a fault, so one with times 0 would still
    // strike once.
    if (fault.times > 0)
        faults.push_back(std::move(fault));
}

void RequestReplyModel::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

std::size_t RequestReplyModel::pendingFaults() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts entries, not strikes: one fault with times 3 is one until its last use.
    return faults.size();
}

std::size_t RequestReplyModel::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

bool RequestReplyModel::answers(std::uint8_t, const std::vector<std::uint8_t>&)
{
    return true;
}

std::vector<std::uint8_t> RequestReplyModel::respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    // Copied out under the lock and called without it, since the mutex is not recursive and the
    // responder may call a setter.
    Responder r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        r = responder;
    }
    return r ? r(reportId, request) : std::vector<std::uint8_t> {};
}

bool RequestReplyModel::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    std::unique_lock<std::mutex> lock(mutex);
    ++requests;
    if (bytes.empty())
        return true; // nothing to answer

    const std::uint8_t command = bytes[0];
    std::optional<Fault> fault;
    // The first fault that fits is used up by this request, even if the command turns out to be
    // silent. The copy is taken before the erase, which ends the entry's life.
    for (auto it = faults.begin(); it != faults.end(); ++it)
    {
        if (it->command && *it->command != command)
            continue;
        fault = *it;
        if (--it->times <= 0)
            faults.erase(it);
        break;
    }
    using Kind = Fault::Kind;
    // No fault is of no kind.
    const auto is = [&fault](Kind kind) { return fault && fault->kind == kind; };
    if (is(Kind::writeFailure))
        return false;
    if (is(Kind::unplug))
    {
        reply.unplug(fault->delayMs);
        return true;
    }
    if (is(Kind::drop))
        return true;
    // A restart goes ahead even for a silent or unanswered command, as it is more than a reply.
    if (auto s = silent.find(command); s != silent.end() && s->second && !is(Kind::restart))
        return true;
    lock.unlock();
    const bool answered = answers(reportId, bytes);
    lock.lock();
    if (!answered && !is(Kind::restart))
        return true;

    // Id and latency are fixed before respond runs, so a responder that changes them affects the
    // next request, not this one.
    const std::uint8_t id = replyReportId.value_or(reportId);
    int latency = latencyMs;
    if (auto l = commandLatency.find(command); l != commandLatency.end())
        latency = l->second;
    if (is(Kind::delay))
        latency = fault->delayMs;

    std::vector<std::uint8_t> payload{command, ack};
    // The cast wraps: command 0xFF is echoed as 0x00.
    if (is(Kind::wrongEcho))
        payload[0] = std::uint8_t(command + 1);
    if (is(Kind::nak))
        payload[1] = nak;
    // A refusal is just the command and 'N'; the responder is not asked.
    if (!is(Kind::nak))
    {
        // Called without our lock so that the responder may use this model's setters.
        lock.unlock();
        auto data = respond(reportId, bytes);
        lock.lock();
        payload.insert(payload.end(), data.begin(), data.end());
    }

    if (is(Kind::restart))
    {
        if (fault->replyFirst)
            reply.sendPadded(id, payload, 0);
        // The acknowledgement (if any) is queued before the unit leaves, so it is delivered first.
        reply.reenumerate(fault->productId, fault->delayMs);
        return true;
    }
    // Before any reply has been stored there is nothing to repeat, and only the normal reply goes
    // out.
    if (is(Kind::stale) && lastReply)
        reply.sendPadded(lastReply->first, lastReply->second, latency);
    if (is(Kind::unsolicitedFirst))
        reply.sendPadded(fault->reportId, fault->bytes, latency);
    if (is(Kind::shortReply))
    {
        // The cut is made on the padded length: with an input size of 63, a 4-byte payload and
        // length 10, the 4 bytes go out followed by 6 zeros; length 2 leaves command and 'A'.
        const std::size_t padded = std::max(reply.inputPayloadSize(), payload.size());
        std::vector<std::uint8_t> cut = payload;
        cut.resize(std::min(fault->length, padded), 0);
        reply.send(id, std::move(cut), latency);
    }
    else
        reply.sendPadded(id, payload, latency);
    // Stored uncut, and only here, so dropped, silent and restart requests leave the earlier reply
    // as the stale one.
    lastReply = std::make_pair(id, payload);
    return true;
}

std::vector<BadReply> badReplies(std::uint8_t command)
{
    using Fault = RequestReplyModel::Fault;
    // Each fault strikes one request with this command. The delay entry is a late reply only for a
    // reader that gives up before 3000 ms.
    return {
        { "echo only", Fault::shortReply(1).onlyFor(command) },
        { "echo and 'A' without data", Fault::shortReply(2).onlyFor(command) },
        { "wrong echo", Fault::wrongEcho().onlyFor(command) },
        { "'N' for 'A'", Fault::negative().onlyFor(command) },
        { "reply past the time-out", Fault::delay(3000).onlyFor(command) },
        { "unplugged mid-exchange", Fault::unplug(0).onlyFor(command), true },
    };
}

} // namespace hidsim
