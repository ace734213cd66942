#include "tools/WirelessLoaderUnit.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace hidsim {

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v |= std::uint32_t(at + k < b.size() ? b[at + k] : 0) << (8 * k);
    return v;
}

void putLe32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(std::uint8_t(v >> (8 * k)));
}

// Bit by bit, independent of the program's table-driven checksum.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string hex(std::uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << v;
    return s.str();
}

// A report the unit sends once its lock is released.
struct Outgoing
{
    std::uint8_t reportId = 0;
    std::vector<std::uint8_t> bytes;
    bool padded = true;
    int delayMs = 0;
};

} // namespace

struct WirelessLoaderUnit::State
{
    std::vector<std::uint8_t> radio;
    std::vector<std::uint8_t> dsp;
    int erases = 0;
    std::vector<std::string> faults;

    std::optional<int> readyAfter = 0;
    int polls = 0;
    std::map<std::uint8_t, bool> silent;
    std::map<std::uint8_t, bool> refuses;
    int latencyMs = 0;
    std::map<std::uint8_t, int> wrongChecksums;
    std::vector<std::vector<std::uint8_t>> commands;

    std::uint32_t window = protocolWindow;
    std::uint32_t interval = 0;
    std::size_t creditBytes = 0;
    CreditFault creditFault = CreditFault::none;
    CreditFaultMode creditMode = CreditFaultMode::instead;
    AcknowledgeFault acknowledgeFault = AcknowledgeFault::none;
    std::optional<int> unplugAfter;
    int writeReports = 0;
    std::vector<SegmentWrite> writes;
    bool writing = false;              // writes.back() is taking data
    std::uint32_t nextCreditAt = 0;    // received at which the next one is due
    std::uint32_t writtenReported = 0; // by the last true credit report
    std::vector<std::vector<std::uint8_t>> credits;

    bool loaderPath = false;
    std::vector<std::vector<std::uint8_t>> programs;
    std::vector<std::uint8_t> pendingProgram;

    std::vector<std::uint8_t>& flash(Flash f) { return f == Flash::radio ? radio : dsp; }
    const std::vector<std::uint8_t>& flash(Flash f) const { return f == Flash::radio ? radio : dsp; }

    // What the unit's written counter says for this many received bytes: the
    // lag makes the host's window after each credit the unit's window.
    std::uint32_t reportedWritten(std::uint32_t received) const
    {
        const std::uint32_t lag = protocolWindow - window;
        return received > lag ? received - lag : 0;
    }

    std::vector<std::uint8_t> creditBody(std::uint32_t received, std::uint32_t written, std::uint32_t address) const
    {
        std::vector<std::uint8_t> b { 'C', 0 };
        putLe32(b, received);
        putLe32(b, written);
        putLe32(b, address);
        return b;
    }

    // The credit report (true or as the fault makes it) for the current write.
    void credit(std::vector<Outgoing>& out)
    {
        const SegmentWrite& w = writes.back();
        const std::uint32_t received = w.received;
        const std::uint32_t written = reportedWritten(received);
        // The next one is due once the host has sent what this one lets it
        // (its window less the 1000 bytes each burst leaves free).
        writtenReported = written;
        const std::uint32_t hostWindow = written + protocolWindow - received;
        nextCreditAt = received + (interval != 0 ? interval : hostWindow - 1000);

        std::optional<std::vector<std::uint8_t>> faulty;
        switch (creditFault)
        {
            case CreditFault::none: break;
            case CreditFault::foreignAddress: faulty = creditBody(received, written, w.start + 0x1000); break;
            case CreditFault::zeroAddress: faulty = creditBody(received, written, 0); break;
            case CreditFault::writtenPastSent: faulty = creditBody(received + 20000, received + 20000, w.start); break;
            case CreditFault::receivedBelowWritten: faulty = creditBody(written, written + 1, w.start); break;
            case CreditFault::wrappedCounters: faulty = creditBody(received - 4096, received - 4096, w.start); break;
            case CreditFault::oneByte: faulty = std::vector<std::uint8_t> { 'C' }; break;
            case CreditFault::silence: faulty = std::vector<std::uint8_t> {}; break;
        }
        auto send = [&](std::vector<std::uint8_t> body, bool exact) {
            if (body.empty())
                return;
            Outgoing o { dataReport, std::move(body), true, 0 };
            if (exact || creditBytes != 0)
            {
                o.padded = false;
                if (!exact)
                    o.bytes.resize(creditBytes, 0);
            }
            credits.push_back(o.bytes);
            out.push_back(std::move(o));
        };
        if (faulty)
            send(*faulty, creditFault == CreditFault::oneByte);
        if (!faulty || creditMode == CreditFaultMode::before)
            send(creditBody(received, written, w.start), false);
    }

    void acknowledge(std::vector<Outgoing>& out, std::uint8_t command, std::uint32_t address) const
    {
        std::vector<std::uint8_t> b { command, 'A' };
        switch (acknowledgeFault)
        {
            case AcknowledgeFault::none: putLe32(b, address); break;
            case AcknowledgeFault::foreignAddress: putLe32(b, address + 0x1000); break;
            case AcknowledgeFault::otherCommand:
                b[0] = command == 'N' ? 'P' : 'N';
                putLe32(b, address);
                break;
            case AcknowledgeFault::shortReport: out.push_back({ dataReport, b, false, 0 }); return;
            case AcknowledgeFault::silence: return;
        }
        out.push_back({ dataReport, std::move(b), true, 0 });
    }
};

WirelessLoaderUnit::WirelessLoaderUnit(std::uint32_t radioFlashBytes, std::uint32_t dspFlashBytes,
                                       std::size_t payloadBytes)
    : WirelessUnit(payloadBytes), state(std::make_unique<State>())
{
    state->radio.assign(radioFlashBytes / pageBytes * pageBytes, 0xFF);
    state->dsp.assign(dspFlashBytes / pageBytes * pageBytes, 0xFF);
}

WirelessLoaderUnit::~WirelessLoaderUnit() = default;

std::uint32_t WirelessLoaderUnit::flashSize(Flash flash) const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return static_cast<std::uint32_t>(state->flash(flash).size());
}

std::vector<std::uint8_t> WirelessLoaderUnit::flashContents(Flash flash) const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->flash(flash);
}

std::vector<std::uint8_t> WirelessLoaderUnit::flashRange(Flash flash, std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    const auto& f = state->flash(flash);
    if (std::uint64_t { address } + length > f.size())
        return {};
    return { f.begin() + address, f.begin() + address + length };
}

void WirelessLoaderUnit::setFlash(Flash flash, std::uint32_t address, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    auto& f = state->flash(flash);
    if (address >= f.size())
        return;
    const std::size_t n = std::min(bytes.size(), f.size() - address);
    std::copy_n(bytes.begin(), n, f.begin() + address);
}

int WirelessLoaderUnit::eraseCount() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->erases;
}

std::vector<std::string> WirelessLoaderUnit::protocolFaults() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->faults;
}

void WirelessLoaderUnit::clearProtocolFaults()
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->faults.clear();
}

void WirelessLoaderUnit::setReadyAfterPolls(std::optional<int> polls)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->readyAfter = polls;
}

int WirelessLoaderUnit::readyPolls() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->polls;
}

void WirelessLoaderUnit::setLoaderSilent(std::uint8_t command, bool silent)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->silent[command] = silent;
}

void WirelessLoaderUnit::setLoaderRefuses(std::uint8_t command, bool refuses)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->refuses[command] = refuses;
}

void WirelessLoaderUnit::setLoaderLatency(int ms)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->latencyMs = std::max(0, ms);
}

void WirelessLoaderUnit::setWrongChecksums(std::uint8_t command, int times)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->wrongChecksums[command] = std::max(0, times);
}

std::vector<std::vector<std::uint8_t>> WirelessLoaderUnit::loaderCommands() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->commands;
}

void WirelessLoaderUnit::setCreditWindow(std::uint32_t window)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->window = std::clamp<std::uint32_t>(window, 1001, protocolWindow);
}

void WirelessLoaderUnit::setCreditInterval(std::uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->interval = bytes;
}

void WirelessLoaderUnit::setCreditReportBytes(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->creditBytes = bytes;
}

void WirelessLoaderUnit::setCreditFault(CreditFault fault, CreditFaultMode mode)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->creditFault = fault;
    state->creditMode = mode;
}

void WirelessLoaderUnit::setAcknowledgeFault(AcknowledgeFault fault)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->acknowledgeFault = fault;
}

void WirelessLoaderUnit::setUnplugAfterDataReports(std::optional<int> reports)
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    state->unplugAfter = reports;
}

std::vector<WirelessLoaderUnit::SegmentWrite> WirelessLoaderUnit::segmentWrites() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->writes;
}

std::vector<std::vector<std::uint8_t>> WirelessLoaderUnit::creditReports() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->credits;
}

bool WirelessLoaderUnit::loaderPathStarted() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->loaderPath;
}

std::vector<std::vector<std::uint8_t>> WirelessLoaderUnit::ramPrograms() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->programs;
}

std::size_t WirelessLoaderUnit::programBytesPending() const
{
    std::lock_guard<std::mutex> lock(loaderMutex);
    return state->pendingProgram.size();
}

bool WirelessLoaderUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (reportId == loaderReport)
        return onLoaderCommand(bytes, reply);
    if (reportId == dataReport)
        return onDataReport(bytes, reply);
    return WirelessUnit::onOutputReport(reportId, bytes, reply);
}

namespace {

void deliver(std::vector<Outgoing>& out, Replier& reply)
{
    for (auto& o : out)
    {
        if (o.padded)
            reply.sendPadded(o.reportId, std::move(o.bytes), o.delayMs);
        else
            reply.send(o.reportId, std::move(o.bytes), o.delayMs);
    }
}

} // namespace

bool WirelessLoaderUnit::onLoaderCommand(const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (bytes.empty())
        return true;
    std::vector<Outgoing> out;
    std::optional<SegmentWrite> finished;
    {
        std::lock_guard<std::mutex> lock(loaderMutex);
        State& s = *state;
        s.commands.push_back(bytes);
        const std::uint8_t command = bytes[0];
        if (s.silent[command])
            return true;
        // The command's reply first; whatever follows it comes after it.
        auto answer = [&](bool accepted, std::vector<std::uint8_t> data = {}) {
            std::vector<std::uint8_t> b { command, std::uint8_t(accepted ? 'A' : 'N') };
            b.insert(b.end(), data.begin(), data.end());
            b.resize(std::max(b.size(), loaderReplyBytes), 0);
            out.push_back({ loaderReport, std::move(b), true, s.latencyMs });
        };
        auto at = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t(0); };
        if (s.refuses[command])
        {
            answer(false);
        }
        else if (command == 'U')
        {
            const bool ok = at(1) == 'S';
            if (ok)
            {
                s.loaderPath = true;
                s.pendingProgram.clear();
            }
            answer(ok);
        }
        else if (command == 'F')
        {
            ++s.polls;
            answer(true, { std::uint8_t(s.readyAfter && s.polls > *s.readyAfter ? 1 : 0) });
        }
        else if (command == 'V' || command == 'A')
        {
            const auto& f = s.flash(command == 'A' ? Flash::radio : Flash::dsp);
            const std::uint32_t address = le32(bytes, 1);
            const std::uint32_t length = le32(bytes, 5);
            if (std::uint64_t { address } + length > f.size())
            {
                s.faults.push_back(std::string("checksum of ") + char(command) + " range " + hex(address) + "+"
                                   + hex(length) + " outside the flash of " + hex(f.size()) + " bytes");
                answer(false);
            }
            else
            {
                std::uint32_t crc = crc32(f.data() + address, length);
                if (int& wrong = s.wrongChecksums[command]; wrong > 0)
                {
                    --wrong;
                    crc ^= 0x5A5A5A5Au;
                }
                std::vector<std::uint8_t> data;
                putLe32(data, crc);
                answer(true, data);
            }
        }
        else if (command == 'N' || command == 'P')
        {
            const Flash which = command == 'N' ? Flash::radio : Flash::dsp;
            auto& f = s.flash(which);
            SegmentWrite w;
            w.flash = which;
            w.start = le32(bytes, 1);
            w.length = le32(bytes, 5);
            w.flag1 = at(9);
            w.erase = at(10) != 0;
            w.flag3 = at(11);
            // A new announcement abandons a write left unfinished.
            s.writing = false;
            if (w.erase)
            {
                if (which != Flash::radio)
                {
                    s.faults.push_back("erase flag on a DSP write");
                    answer(false);
                }
                else
                {
                    std::fill(f.begin(), f.end(), std::uint8_t(0xFF));
                    ++s.erases;
                    w.complete = true;
                    s.writes.push_back(w);
                    answer(true);
                    s.acknowledge(out, command, w.start);
                    finished = w;
                }
            }
            else if (w.start % pageBytes != 0 || w.length % pageBytes != 0
                     || std::uint64_t { w.start } + w.length > f.size())
            {
                s.faults.push_back(std::string("write ") + char(command) + " of " + hex(w.length) + " bytes at "
                                   + hex(w.start) + " outside the flash of " + hex(f.size())
                                   + " bytes or not on whole pages");
                answer(false);
            }
            else
            {
                s.writes.push_back(w);
                answer(true);
                if (w.length == 0)
                {
                    s.writes.back().complete = true;
                    s.acknowledge(out, command, w.start);
                    finished = s.writes.back();
                }
                else
                {
                    s.writing = true;
                    s.writtenReported = 0;
                    s.credit(out);
                }
            }
        }
        else
        {
            answer(false);
        }
        // Whatever follows a reply comes with it, in order.
        for (auto& o : out)
            o.delayMs = s.latencyMs;
    }
    deliver(out, reply);
    if (finished)
        segmentWritten(*finished);
    return true;
}

bool WirelessLoaderUnit::onDataReport(const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    std::vector<Outgoing> out;
    std::optional<SegmentWrite> finished;
    std::optional<std::size_t> program;
    bool unplug = false;
    {
        std::lock_guard<std::mutex> lock(loaderMutex);
        State& s = *state;
        if (s.writing)
        {
            SegmentWrite& w = s.writes.back();
            const std::size_t count = bytes.size() >= 2 ? std::size_t(bytes[0]) | std::size_t(bytes[1]) << 8 : 0;
            if (bytes.size() < 2 || count > maxDataPerReport || count + 2 > bytes.size()
                || count > w.length - w.received)
            {
                s.faults.push_back("data report of " + std::to_string(count) + " bytes at " + hex(w.start + w.received)
                                   + " with " + std::to_string(w.length - w.received) + " left of the write");
                return true;
            }
            // The host may have at most 15000 bytes in the unit beyond what it last reported written.
            if (std::uint64_t { w.received } + count > std::uint64_t { s.writtenReported } + protocolWindow)
            {
                s.faults.push_back("data report of " + std::to_string(count) + " bytes at " + hex(w.start + w.received)
                                   + " overruns the buffer: " + std::to_string(s.writtenReported)
                                   + " reported written");
                return true;
            }
            auto& f = s.flash(w.flash);
            std::copy_n(bytes.begin() + 2, count, f.begin() + w.start + w.received);
            w.received += static_cast<std::uint32_t>(count);
            w.reportCounts.push_back(count);
            ++s.writeReports;
            unplug = s.unplugAfter && s.writeReports >= *s.unplugAfter;
            if (!unplug)
            {
                if (w.received == w.length)
                {
                    w.complete = true;
                    s.writing = false;
                    finished = w;
                    s.acknowledge(out, w.flash == Flash::radio ? 'N' : 'P', w.start);
                }
                else if (w.received >= s.nextCreditAt)
                    s.credit(out);
            }
        }
        else if (!s.loaderPath)
        {
            s.faults.push_back("data report of " + std::to_string(bytes.size())
                               + " bytes without a write or the loader path");
            return true;
        }
        else
        {
            s.pendingProgram.insert(s.pendingProgram.end(), bytes.begin(), bytes.end());
            auto& p = s.pendingProgram;
            const std::size_t n = p.size() >= 2 ? std::size_t(p[0]) | std::size_t(p[1]) << 8 : 0;
            if (p.size() >= 2 && p.size() >= n + 3)
            {
                std::uint8_t sum = 0;
                for (std::size_t k = 0; k < n; ++k)
                    sum ^= p[2 + k];
                if (n == 0 || sum != p[n + 2])
                {
                    s.faults.push_back("RAM program of " + std::to_string(n) + " bytes with XOR " + hex(p[n + 2])
                                       + " where its bytes give " + hex(sum));
                    out.push_back({ dataReport, { 'U', 'N' }, true, 0 });
                }
                else
                {
                    s.programs.emplace_back(p.begin() + 2, p.begin() + 2 + std::ptrdiff_t(n));
                    program = s.programs.size() - 1;
                    out.push_back({ dataReport, { 'U', 'A', std::uint8_t(*program) }, true, 0 });
                }
                p.clear();
            }
        }
    }
    if (finished)
        segmentWritten(*finished);
    if (program)
        programReceived(*program);
    deliver(out, reply);
    if (unplug)
        reply.unplug(0);
    return true;
}

} // namespace hidsim
