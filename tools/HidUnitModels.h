// Ready-made unit models for the HID simulator.
#pragma once

#include "tools/VirtualHidBackend.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace hidsim {

// A unit that follows the request and reply convention of the maker's
// devices: the first payload byte of an output report is a command; the
// reply echoes it, carries 'A' in the next byte and is zero-padded to the
// unit's input report size. Faults are scripted per request.
class RequestReplyModel : public UnitModel
{
public:
    static constexpr std::uint8_t ack = 'A';
    static constexpr std::uint8_t nak = 'N';

    struct Fault
    {
        enum class Kind
        {
            drop,             // no reply at all
            delay,            // reply after delayMs instead of the usual latency
            wrongEcho,        // reply echoes command + 1
            nak,              // 'N' in place of 'A'
            stale,            // the previous reply again, then this one
            unsolicitedFirst, // reportId/bytes (padded) first, then the reply
            writeFailure,     // the write fails; no reply
            unplug,           // the write succeeds, the unit leaves after delayMs; no reply
            restart,          // the unit re-enumerates as productId after delayMs off the bus
            shortReply,       // only the first length bytes of the padded reply, unpadded
        };
        Kind kind = Kind::drop;
        int times = 1;                       // requests it applies to
        std::optional<std::uint8_t> command; // only requests with this command byte
        int delayMs = 0;
        std::uint16_t productId = 0;
        std::uint8_t reportId = 0;
        std::vector<std::uint8_t> bytes;
        bool replyFirst = false; // restart: acknowledge before leaving
        std::size_t length = 0;  // shortReply: bytes sent

        static Fault drop(int times = 1) { return make(Kind::drop, times); }
        static Fault delay(int ms, int times = 1) { auto f = make(Kind::delay, times); f.delayMs = ms; return f; }
        static Fault wrongEcho(int times = 1) { return make(Kind::wrongEcho, times); }
        static Fault negative(int times = 1) { return make(Kind::nak, times); }
        static Fault stale(int times = 1) { return make(Kind::stale, times); }
        static Fault unsolicitedFirst(std::uint8_t id, std::vector<std::uint8_t> b, int times = 1)
        {
            auto f = make(Kind::unsolicitedFirst, times);
            f.reportId = id;
            f.bytes = std::move(b);
            return f;
        }
        static Fault writeFailure(int times = 1) { return make(Kind::writeFailure, times); }
        static Fault unplug(int afterMs = 0) { auto f = make(Kind::unplug, 1); f.delayMs = afterMs; return f; }
        static Fault restart(std::uint16_t newProductId, int offMs, bool replyFirst = false)
        {
            auto f = make(Kind::restart, 1);
            f.productId = newProductId;
            f.delayMs = offMs;
            f.replyFirst = replyFirst;
            return f;
        }
        // n = 1: just the echo; n = 2: echo and 'A' without data.
        static Fault shortReply(std::size_t n, int times = 1)
        {
            auto f = make(Kind::shortReply, times);
            f.length = n;
            return f;
        }
        Fault& onlyFor(std::uint8_t cmd) { command = cmd; return *this; }

    private:
        static Fault make(Kind k, int n) { Fault f; f.kind = k; f.times = n; return f; }
    };

    // The reply bytes after [command, 'A'] for one request (bytes exclude the report id).
    using Responder = std::function<std::vector<std::uint8_t>(std::uint8_t reportId, const std::vector<std::uint8_t>& request)>;

    void setResponder(Responder responder);
    // Report id of the replies; by default that of the request.
    void setReplyReportId(std::optional<std::uint8_t> reportId);
    void setLatency(int ms);
    void setLatency(std::uint8_t command, int ms);
    // Commands answered with no reply at all (e.g. fire-and-forget ones).
    void setSilent(std::uint8_t command, bool silent = true);

    // Faults apply in the order added; each request takes the first one that matches.
    void addFault(Fault fault);
    void clearFaults();
    std::size_t pendingFaults() const;
    // Requests seen, including failed and dropped ones.
    std::size_t requestCount() const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;

protected:
    // Both are called on the writer's thread without the model's lock, so a
    // subclass may keep its own state under a lock of its own.
    // Whether the unit answers this request at all; false: no reply, as a
    // unit ignores a report it does not take.
    virtual bool answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    // The reply bytes after [command, 'A']; by default the responder's.
    virtual std::vector<std::uint8_t> respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request);

private:
    mutable std::mutex mutex;
    Responder responder;
    std::optional<std::uint8_t> replyReportId;
    int latencyMs = 0;
    std::map<std::uint8_t, int> commandLatency;
    std::map<std::uint8_t, bool> silent;
    std::deque<Fault> faults;
    std::optional<std::pair<std::uint8_t, std::vector<std::uint8_t>>> lastReply;
    std::size_t requests = 0;
};

// A reply that a read must not take as its answer, scripted for the
// requests with one command byte; unplugs: the unit leaves the bus with it.
struct BadReply
{
    const char* name;
    RequestReplyModel::Fault fault;
    bool unplugs = false;
};

// Every kind of bad reply: cut after the echo, cut after 'A', the wrong
// echo, 'N' for 'A', past the time-out, the unit unplugged mid-exchange.
std::vector<BadReply> badReplies(std::uint8_t command);

} // namespace hidsim
