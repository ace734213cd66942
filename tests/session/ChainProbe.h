// Probes of the links a chain makes: which side took the other's value, how
// many emissions one set causes on each side, and whether the unchain gives
// every signal back its slot count. The links come from a chain table or
// from a list written by hand, each with two distinct values of its type
// from the table of samples below.
#pragma once

#include "common/Property.h"
#include "records/ZarnexParams.h"
#include "records/WirelessTypes.h"
#include "session/ChainSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace chain_probe {

// Two distinct values of each linked type. Recording modes off and backup
// leave the recording format alone; the product ids neither couple button
// and recording mode nor take the button mode as is; bytes 1 and 0 are the
// output modes merged and split, which a receiver's routing takes as they are
// (the safety routing would set merged over a 2).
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
    else if constexpr (std::is_same_v<T, unsigned char>)
        return { 1, 0 };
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

// One link: its two sides and two values of its type.
class Probe
{
public:
    Probe(std::string name, bool oneWay) : name(std::move(name)), oneWay(oneWay) {}
    virtual ~Probe() = default;

    virtual void prime() = 0;                    // first and second hold different values
    virtual bool secondTookFirst() const = 0;    // after the chain
    virtual std::pair<int, int> setSecond() = 0; // emissions on (first, second)
    virtual std::pair<int, int> setFirst() = 0;  // emissions on (first, second)
    virtual std::size_t slots() const = 0;       // slots on both sides, both signals
    virtual std::pair<const void*, const void*> sides() const = 0; // first, second
    // Emissions of the first side for one change of it before the chain: 1,
    // or more where the device chains that property onward itself (a
    // microphone's processing records and its processing object).
    int firstEcho = 1;

    const std::string name;
    const bool oneWay;
};

// One class per value type, not a std::function per probe and call.
template <typename MF, typename T, typename MS>
class PropertyProbe final : public Probe
{
public:
    PropertyProbe(std::string name, bool oneWay, BasicProperty<MF, T>& first, BasicProperty<MS, T>& second, T a, T b)
        : Probe(std::move(name), oneWay), f(first), s(second), a(std::move(a)), b(std::move(b))
    {
    }

    void prime() override
    {
        f.set(b);
        firstEcho = count(f, a).first;
        s.set(b);
    }

    bool secondTookFirst() const override { return s.get() == f.get(); }

    // Alternate between the two values so every set is a change.
    std::pair<int, int> setSecond() override { return count(s, s.get() == a ? b : a); }
    std::pair<int, int> setFirst() override { return count(f, f.get() == a ? b : a); }

    std::size_t slots() const override
    {
        return f.changed.slot_count() + f.changing.slot_count() + s.changed.slot_count() + s.changing.slot_count();
    }

    std::pair<const void*, const void*> sides() const override { return { &f, &s }; }

private:
    struct Counter
    {
        int* n;
        void operator()(const T&) const { ++*n; }
    };

    template <typename M>
    std::pair<int, int> count(BasicProperty<M, T>& side, const T& value)
    {
        int nf = 0, ns = 0;
        sigslot::scoped_connection cf = f.changed.connect(Counter { &nf });
        sigslot::scoped_connection cs = s.changed.connect(Counter { &ns });
        side.set(value);
        return std::make_pair(nf, ns);
    }

    BasicProperty<MF, T>& f;
    BasicProperty<MS, T>& s;
    const T a;
    const T b;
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
    // The table's definition must be in view.
    template <typename Table, typename Device, typename Record>
    void collect(Device& device, Record& record)
    {
        chains::forEachLink<Table>(device, record, [this](auto& first, auto& second, chains::Flow flow) {
            using T = typename std::remove_reference_t<decltype(first)>::value_type;
            const auto [a, b] = samples<T>();
            add("link " + std::to_string(probes.size()), first, second, a, b, flow == chains::Flow::oneWay);
        });
    }

    // Every link of a family's table, walked as the family's chain walks it.
    template <typename D, typename R, typename Table>
    void collect(const chains::FamilyLinks<D, R, Table>&, std::type_identity_t<D>& device,
                 std::type_identity_t<R>& record)
    {
        collect<Table, D, R>(device, record);
    }

    void primeAll()
    {
        for (auto& p : probes)
            p->prime();
    }

    std::vector<std::size_t> census() const
    {
        std::vector<std::size_t> counts;
        for (const auto& p : probes)
            counts.push_back(p->slots());
        return counts;
    }

    // After the chain: direction, and one set gives one emission per side.
    void checkLinked() const
    {
        for (const auto& p : probes)
        {
            EXPECT_TRUE(p->secondTookFirst()) << p->name << ": the first copy went the wrong way";
            const auto [onFirst, onSecond] = p->setSecond();
            EXPECT_EQ(onSecond, 1) << p->name;
            if (p->oneWay || p->firstEcho == 1)
                EXPECT_EQ(onFirst, p->oneWay ? 0 : 1) << p->name << (p->oneWay ? ": a one-way link flowed back" : "");
            else // coupled on the device side: each coupled link echoes once more
                EXPECT_GE(onFirst, p->firstEcho) << p->name;
            const auto [first2, second2] = p->setFirst();
            EXPECT_EQ(second2, 1) << p->name << ": a change of the first side did not arrive";
            if (p->oneWay)
            {
                EXPECT_EQ(first2, p->firstEcho) << p->name << ": a one-way link echoed back";
            }
        }
    }

    // After the unchain: a set on either side reaches nothing.
    void checkUnlinked() const
    {
        for (const auto& p : probes)
        {
            const auto [onFirst, onSecond] = p->setSecond();
            EXPECT_EQ(onFirst, 0) << p->name << ": still linked";
            const auto [first2, second2] = p->setFirst();
            EXPECT_EQ(second2, 0) << p->name << ": still linked";
        }
    }

    std::size_t size() const { return probes.size(); }
    const Probe& operator[](std::size_t i) const { return *probes[i]; }

private:
    template <typename MF, typename T, typename MS>
    void add(std::string name, BasicProperty<MF, T>& first, BasicProperty<MS, T>& second, T a, T b, bool oneWay)
    {
        probes.push_back(std::make_unique<PropertyProbe<MF, T, MS>>(std::move(name), oneWay, first, second, a, b));
    }

    std::vector<std::unique_ptr<Probe>> probes;
};

} // namespace chain_probe
