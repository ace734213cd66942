// The tables of the device chains and the one walk that chains, unchains and
// lists by them. A table is a type: its nodes and their sides are template
// arguments, so naming a table costs nothing until a walk over it is
// compiled, and the links its unchain removes are by construction the links
// its chain made.
//
// Nodes, in the order they are chained:
//  - Both<device, record>: "device first": the record takes the device's
//    value, then both follow each other;
//  - OneWay<device, record>: the first copy and the device-to-record
//    direction only (setAlways);
//  - Part<device, record, Table>: a table over one part of each side;
//    RecordFirst<...> the same with every first copy the other way;
//  - Each<device, record, span, Table>: a table over the elements of two
//    arrays of the same size;
//  - Rule<chain, unchain>: what is no plain link (a forwarded signal, a
//    coupling slot), run at its place, both functions given (device, record);
//  - Nodes<...>: a table of nodes, itself a node, walked in place;
//  - Family<drop, ...>: a family's table, its nodes in order, with the drop
//    of its unchain.
// A side is reached by a member pointer or by item, path and deref below.
//
// Unchaining removes every link, then takes from each link's taking side
// (the record, or the device under RecordFirst) what its drop says: nothing,
// its post-change slots, or every slot of both its signals, others' included.
// A drop is inherited from the enclosing part unless a node names its own.
//
// A family's walks are compiled once, in its source, into FamilyLinks (see
// session/DeviceChains.h); everyone else links through those.
#pragma once

#include "common/Chain.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace chains {

enum class Flow
{
    both,
    oneWay
};

enum class Drop
{
    inherit,
    none,
    postChange,
    all
};

enum class Span
{
    all,
    allButLast,
    last
};

// --- accessors: plain values, so that they can be template arguments ----------

template <typename M>
struct Item
{
    M array;
    std::size_t index;
};

template <typename A, typename B>
struct Path
{
    A outer;
    B inner;
};

template <typename M>
struct Deref
{
    M pointer;
};

struct Self
{
};

template <typename M>
constexpr Item<M> item(M array, std::size_t index)
{
    return { array, index };
}

template <typename A, typename B>
constexpr Path<A, B> path(A outer, B inner)
{
    return { outer, inner };
}

template <typename M>
constexpr Deref<M> deref(M pointer)
{
    return { pointer };
}

inline constexpr Self self {};

namespace detail {

// Plain overloads rather than std::invoke, whose machinery every node would
// instantiate again.
template <typename M, typename C, typename O>
M& reach(M C::*member, O& o)
{
    return o.*member;
}

template <typename M, typename O>
auto& reach(const Item<M>& a, O& o)
{
    return reach(a.array, o)[a.index];
}

template <typename A, typename B, typename O>
auto& reach(const Path<A, B>& p, O& o)
{
    return reach(p.inner, reach(p.outer, o));
}

template <typename M, typename O>
auto& reach(const Deref<M>& d, O& o)
{
    return *reach(d.pointer, o);
}

template <typename O>
O& reach(Self, O& o)
{
    return o;
}

// The side a walk reaches, or null without a device object.
template <auto Side, typename O>
auto* reachOrNull(O* o)
{
    using Reached = std::remove_reference_t<decltype(reach(Side, *o))>;
    return o != nullptr ? &reach(Side, *o) : static_cast<Reached*>(nullptr);
}

struct Context
{
    bool recordFirst = false;
    Drop drop = Drop::none;
};

constexpr Drop resolve(Drop own, Drop outer)
{
    return own == Drop::inherit ? outer : own;
}

template <typename F>
struct RuleSides;

template <typename A, typename B>
struct RuleSides<void (*)(A&, B&)>
{
    using Device = A;
    using Record = B;
};

} // namespace detail

// --- nodes ----------------------------------------------------------------------
// Each node walks itself: Dev is null when only the record's side is walked.

template <auto Device, auto Record, Flow F, Drop D = Drop::inherit>
struct Link
{
    template <typename Dev, typename Rec, typename V>
    static void walk(Dev* device, Rec& record, detail::Context context, V& visitor)
    {
        auto* d = detail::reachOrNull<Device>(device);
        auto& r = detail::reach(Record, record);
        static_assert(std::is_same_v<typename std::remove_pointer_t<decltype(d)>::value_type,
                                     typename std::remove_reference_t<decltype(r)>::value_type>,
                      "a link joins two properties of one value type");
        visitor.link(d, r, F, context.recordFirst, detail::resolve(D, context.drop));
    }
};

template <auto Device, auto Record, Drop D = Drop::inherit>
using Both = Link<Device, Record, Flow::both, D>;

template <auto Device, auto Record, Drop D = Drop::inherit>
using OneWay = Link<Device, Record, Flow::oneWay, D>;

template <typename... N>
struct Nodes
{
    template <typename Dev, typename Rec, typename V>
    static void walk([[maybe_unused]] Dev* device, [[maybe_unused]] Rec& record,
                     [[maybe_unused]] detail::Context context, [[maybe_unused]] V& visitor)
    {
        (N::walk(device, record, context, visitor), ...);
    }
};

template <auto Device, auto Record, typename Table, Drop D = Drop::inherit, bool RecordFirstSide = false>
struct Part
{
    template <typename Dev, typename Rec, typename V>
    static void walk(Dev* device, Rec& record, detail::Context context, V& visitor)
    {
        Table::walk(detail::reachOrNull<Device>(device), detail::reach(Record, record),
                    detail::Context { context.recordFirst != RecordFirstSide, detail::resolve(D, context.drop) },
                    visitor);
    }
};

template <auto Device, auto Record, typename Table, Drop D = Drop::inherit>
using RecordFirst = Part<Device, Record, Table, D, true>;

template <Drop D, typename... N>
using Family = Part<self, self, Nodes<N...>, D>;

template <auto Device, auto Record, Span S, typename Table>
struct Each
{
    template <typename Dev, typename Rec, typename V>
    static void walk(Dev* device, Rec& record, detail::Context context, V& visitor)
    {
        using DeviceArray = std::remove_cvref_t<decltype(detail::reach(Device, *device))>;
        auto& records = detail::reach(Record, record);
        constexpr std::size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(records)>>;
        static_assert(std::tuple_size_v<DeviceArray> == n, "both sides hold as many elements");
        constexpr std::size_t from = S == Span::last ? n - 1 : 0;
        constexpr std::size_t to = S == Span::allButLast ? n - 1 : n;
        auto* devices = detail::reachOrNull<Device>(device);
        for (std::size_t i = from; i < to; ++i)
            Table::walk(devices != nullptr ? &(*devices)[i] : nullptr, records[i], context, visitor);
    }
};

template <auto Chain, auto Unchain>
struct Rule
{
    template <typename Dev, typename Rec, typename V>
    static void walk(Dev* device, Rec& record, detail::Context, V& visitor)
    {
        using Sides = detail::RuleSides<decltype(Chain)>;
        visitor.rule(Chain, Unchain, static_cast<typename Sides::Device*>(device),
                     static_cast<typename Sides::Record&>(record));
    }
};

// --- the walks ------------------------------------------------------------------

namespace detail {

template <typename MS, typename T, typename MT>
void connectOneWay(BasicProperty<MS, T>& source, BasicProperty<MT, T>& taker)
{
    taker.set(source.get());
    source.changed.connect(&BasicProperty<MT, T>::setAlways, &taker);
}

template <typename MS, typename T, typename MT>
void disconnectOneWay(BasicProperty<MS, T>& source, BasicProperty<MT, T>& taker)
{
    source.changed.disconnect(&taker, &BasicProperty<MT, T>::setAlways);
}

template <typename M, typename T>
void dropSlots(BasicProperty<M, T>& taker, Drop drop)
{
    if (drop == Drop::postChange)
        taker.changed.disconnect_all();
    else if (drop == Drop::all)
        taker.disconnectAll();
}

struct Linker
{
    template <typename P, typename Q>
    void link(P* device, Q& record, Flow flow, bool recordFirst, Drop) const
    {
        if (recordFirst)
            connect(record, *device, flow);
        else
            connect(*device, record, flow);
    }

    template <typename A, typename B>
    void rule(void (*chain)(A&, B&), void (*)(A*, B&), A* device, B& record) const
    {
        chain(*device, record);
    }

    template <typename S, typename T>
    static void connect(S& source, T& taker, Flow flow)
    {
        if (flow == Flow::oneWay)
            connectOneWay(source, taker);
        else
            chain(source, taker);
    }
};

struct Unlinker
{
    template <typename P, typename Q>
    void link(P* device, Q& record, Flow flow, bool recordFirst, Drop drop) const
    {
        if (device != nullptr)
        {
            if (flow == Flow::oneWay)
                recordFirst ? disconnectOneWay(record, *device) : disconnectOneWay(*device, record);
            else
            {
                unchain(*device, record);
                unchain(record, *device);
            }
        }
        if (!recordFirst)
            dropSlots(record, drop);
        else if (device != nullptr)
            dropSlots(*device, drop);
    }

    template <typename A, typename B>
    void rule(void (*)(A&, B&), void (*unchain)(A*, B&), A* device, B& record) const
    {
        unchain(device, record);
    }
};

template <typename F>
struct Lister
{
    F& f;

    template <typename P, typename Q>
    void link(P* device, Q& record, Flow flow, bool recordFirst, Drop) const
    {
        if (recordFirst)
            f(record, *device, flow);
        else
            f(*device, record, flow);
    }

    template <typename A, typename B>
    void rule(void (*)(A&, B&), void (*)(A*, B&), A*, B&) const
    {
    }
};

} // namespace detail

// Makes every link and runs every rule of the table, in table order.
template <typename Table, typename Dev, typename Rec>
void linkBy(Dev& device, Rec& record)
{
    detail::Linker linker;
    Table::walk(&device, record, {}, linker);
}

// Removes what linkBy made and drops the slots the table says. Without a
// device object only the record's side is cleared.
template <typename Table, typename Dev, typename Rec>
void unlinkBy(Dev* device, Rec& record)
{
    detail::Unlinker unlinker;
    Table::walk(device, record, {}, unlinker);
}

// Calls f(first, second, flow) for every link, second being the side that
// takes the other's value when linked.
template <typename Table, typename Dev, typename Rec, typename F>
void forEachLink(Dev& device, Rec& record, F&& f)
{
    detail::Lister<std::remove_reference_t<F>> lister { f };
    Table::walk(&device, record, {}, lister);
}

// --- a family's walks, compiled once ----------------------------------------------

// Table names the family's table for whoever lists its links; the chain and
// unchain themselves are compiled where the object is defined.
template <typename Device, typename Record, typename Table>
struct FamilyLinks
{
    void (*chain)(Device& device, Record& record);
    void (*unchain)(Device* device, Record& record); // device null: the record's side only
};

// Initialises any FamilyLinks with the walks over its table:
// `constinit const FamilyLinks<D, R, Table> links = compiled();`.
struct Compiled
{
    template <typename Device, typename Record, typename Table>
    constexpr operator FamilyLinks<Device, Record, Table>() const
    {
        return { &linkBy<Table, Device, Record>, &unlinkBy<Table, Device, Record> };
    }
};

constexpr Compiled compiled()
{
    return {};
}

template <typename D, typename R, typename T>
void link(const FamilyLinks<D, R, T>& links, std::type_identity_t<D>& device, std::type_identity_t<R>& record)
{
    links.chain(device, record);
}

template <typename D, typename R, typename T>
void unlink(const FamilyLinks<D, R, T>& links, std::type_identity_t<D>* device, std::type_identity_t<R>& record)
{
    links.unchain(device, record);
}

template <typename D, typename R, typename T>
void unlink(const FamilyLinks<D, R, T>& links, std::type_identity_t<D>& device, std::type_identity_t<R>& record)
{
    links.unchain(&device, record);
}

} // namespace chains
