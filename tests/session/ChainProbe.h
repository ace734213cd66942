// Probes of the links a chain makes: which side took the other's value, how
// many emissions one set causes on each side, and whether the unchain gives
// every signal back its slot count. The links come from a chain table, each
// with two distinct values of its type from the table of samples below.
#pragma once

#include "common/Property.h"
#include "records/ZarnexParams.h"
#include "records/WirelessTypes.h"
#include "session/ChainSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace chain_probe {

// Two distinct values of each linked type. Recording modes off and backup
// leave the recording format alone; the product ids neither couple button
// and recording mode nor take the button mode as is.
template <typename T>
std::pair<T, T> samples()
{
    if constexpr (std::is_same_v<T, bool>)
        return { true, false };
    else if constexpr (std::is_same_v<T, juce::String>)
        return { "text 1", "text 2" };
    else if constexpr (std::is_same_v<T, WirelessTxDeviceTypes::RecordingModeType>)
        return { T(2), T(0) };
    else if constexpr (std::is_same_v<T, unsigned short>)
        return { 68, 105 };
    else if constexpr (std::is_same_v<T, CompressorParams>)
    {
        CompressorParams a, b;
        a.mode = b.mode = 2;
        a.threshold = -1.0f;
        b.threshold = -2.0f;
        return { a, b };
    }
    else if constexpr (std::is_same_v<T, NoiseGateParams>)
        return { NoiseGateParams { .threshold = -1.0f }, NoiseGateParams { .threshold = -2.0f } };
    else if constexpr (std::is_same_v<T, AirglowParams>)
        return { AirglowParams { .harmonics = 1.0f }, AirglowParams { .harmonics = 2.0f } };
    else if constexpr (std::is_same_v<T, DeepwellParams>)
        return { DeepwellParams { .drive = 1.0f }, DeepwellParams { .drive = 2.0f } };
    else
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "a linked type without samples");
        return { static_cast<T>(1), static_cast<T>(2) };
    }
}

struct Probe
{
    std::string name;
    bool oneWay = false;
    std::function<void()> prime;            // first and second hold different values
    std::function<bool()> secondTookFirst;  // after the chain
    std::function<std::pair<int, int>()> setSecond; // emissions on (first, second)
    std::function<std::pair<int, int>()> setFirst;  // emissions on (first, second)
    std::function<std::size_t()> slots;     // slots on both sides, both signals
};

class Probes
{
public:
    // second takes first's value; both directions follow each other.
    template <typename M, typename T>
    void link(std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second, T a, T b)
    {
        add(std::move(name), first, second, a, b, false);
    }

    // second takes first's value, then follows it; nothing flows back.
    template <typename M, typename T>
    void oneWay(std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second, T a, T b)
    {
        add(std::move(name), first, second, a, b, true);
    }

    // Every link of a chain table between device and record, in table order.
    template <typename Table, typename Device, typename Record>
    void collect(const Table& table, Device& device, Record& record)
    {
        chains::forEachLink(table, device, record, [this](auto& first, auto& second, chains::Flow flow) {
            using T = typename std::remove_reference_t<decltype(first)>::value_type;
            const auto [a, b] = samples<T>();
            add("link " + std::to_string(probes.size()), first, second, a, b, flow == chains::Flow::oneWay);
        });
    }

    void primeAll()
    {
        for (auto& p : probes)
            p.prime();
    }

    std::vector<std::size_t> census() const
    {
        std::vector<std::size_t> counts;
        for (const auto& p : probes)
            counts.push_back(p.slots());
        return counts;
    }

    // After the chain: direction, and one set gives one emission per side.
    void checkLinked() const
    {
        for (const auto& p : probes)
        {
            EXPECT_TRUE(p.secondTookFirst()) << p.name << ": the first copy went the wrong way";
            const auto [onFirst, onSecond] = p.setSecond();
            EXPECT_EQ(onSecond, 1) << p.name;
            EXPECT_EQ(onFirst, p.oneWay ? 0 : 1) << p.name << (p.oneWay ? ": a one-way link flowed back" : "");
            const auto [first2, second2] = p.setFirst();
            EXPECT_EQ(second2, 1) << p.name << ": a change of the first side did not arrive";
            if (p.oneWay)
            {
                EXPECT_EQ(first2, 1) << p.name << ": a one-way link echoed back";
            }
        }
    }

    // After the unchain: a set on either side reaches nothing.
    void checkUnlinked() const
    {
        for (const auto& p : probes)
        {
            const auto [onFirst, onSecond] = p.setSecond();
            EXPECT_EQ(onFirst, 0) << p.name << ": still linked";
            const auto [first2, second2] = p.setFirst();
            EXPECT_EQ(second2, 0) << p.name << ": still linked";
        }
    }

    std::size_t size() const { return probes.size(); }

private:
    template <typename MF, typename T, typename MS>
    void add(std::string name, BasicProperty<MF, T>& first, BasicProperty<MS, T>& second, T a, T b, bool oneWay)
    {
        Probe p;
        p.name = std::move(name);
        p.oneWay = oneWay;
        auto* f = &first;
        auto* s = &second;
        p.prime = [f, s, a, b] {
            f->set(a);
            s->set(b);
        };
        p.secondTookFirst = [f, s] { return s->get() == f->get(); };
        const auto count = [f, s](bool onSecond, T value) {
            int nf = 0, ns = 0;
            sigslot::scoped_connection cf = f->changed.connect([&nf](const T&) { ++nf; });
            sigslot::scoped_connection cs = s->changed.connect([&ns](const T&) { ++ns; });
            (onSecond ? s : f)->set(value);
            return std::make_pair(nf, ns);
        };
        // Alternate between the two values so every set is a change.
        p.setSecond = [count, s, a, b] { return count(true, s->get() == a ? b : a); };
        p.setFirst = [count, f, a, b] { return count(false, f->get() == a ? b : a); };
        p.slots = [f, s] {
            return f->changed.slot_count() + f->changing.slot_count() + s->changed.slot_count()
                   + s->changing.slot_count();
        };
        probes.push_back(std::move(p));
    }

    std::vector<Probe> probes;
};

} // namespace chain_probe
