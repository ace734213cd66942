// A setting the program writes while a poll thread reads it. A read taken
// before the write reached the unit holds the value the write replaced, and
// on a busy message thread more than one such read can wait in the queue:
// dropping only the next one stores the others, the unit's old value, and
// the program then writes the setting again. So each posted read is
// numbered, and a write drops every read numbered up to the next one (the
// read that may be under way while it is written).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

class ReadFence
{
public:
    // Poll thread, as a read is posted: its number.
    unsigned posting() { return posted.fetch_add(1) + 1; }
    // Message thread, as a posted read is stored: whether a write came since.
    bool stale(unsigned read) const { return read <= dropThrough.load(); }

    // Message thread, once a write has been sent: every read posted so far,
    // and the one that may be under way, are stale.
    void wrote() { dropThrough.store(posted.load() + 1); }
    // Whether the next read posted would be dropped.
    bool dropsNextRead() const { return posted.load() + 1 <= dropThrough.load(); }

    // Message thread, around a write: marked once it has been sent (a read
    // begun before that may predate it), also where the write goes early.
    class Writing
    {
    public:
        explicit Writing(ReadFence& f) : fence(f) {}
        ~Writing() { fence.wrote(); }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        ReadFence& fence;
    };
    [[nodiscard]] Writing writing() { return Writing(*this); }

    // One read that carries several settings (a status record): numbered by
    // each, stale when any of them was written since.
    template <std::size_t N>
    static std::array<unsigned, N> postingAll(const std::array<ReadFence*, N>& fences)
    {
        std::array<unsigned, N> reads {};
        for (std::size_t i = 0; i < N; ++i)
            reads[i] = fences[i]->posting();
        return reads;
    }
    template <std::size_t N>
    static bool anyStale(const std::array<ReadFence*, N>& fences, const std::array<unsigned, N>& reads)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (fences[i]->stale(reads[i]))
                return true;
        return false;
    }

private:
    std::atomic<unsigned> posted { 0 };
    std::atomic<unsigned> dropThrough { 0 };
};
