// The tables of the device chains and the one walk that chains, unchains and
// lists by them. A family's table is a constexpr tuple of nodes, so the links
// its unchain removes are by construction the links its chain made.
//
// Nodes, in the order they are chained:
//  - both(device, record): "device first": the record takes the device's
//    value, then both follow each other;
//  - oneWay(device, record): the first copy and the device-to-record
//    direction only (setAlways);
//  - part(device, record, table): a table over one part of each side;
//    recordFirst(...) the same with every first copy the other way;
//  - each(device, record, span, table): a table over the elements of two
//    arrays of the same size;
//  - rule(chain, unchain): what is no plain link (a forwarded signal, a
//    coupling slot), run at its place, both functions given (device, record).
// A side is reached by a member pointer or by item, path and deref below.
//
// Unchaining removes every link, then takes from each link's taking side
// (the record, or the device under recordFirst) what its drop says: nothing,
// its post-change slots, or every slot of both its signals, others' included.
// A drop is inherited from the enclosing part unless a node names its own.
#pragma once

#include "common/Chain.h"

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>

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

// --- accessors ----------------------------------------------------------------

template <typename M>
struct Item
{
    M array;
    std::size_t index;
    template <typename O>
    auto& operator()(O& o) const
    {
        return std::invoke(array, o)[index];
    }
};

template <typename A, typename B>
struct Path
{
    A outer;
    B inner;
    template <typename O>
    auto& operator()(O& o) const
    {
        return std::invoke(inner, std::invoke(outer, o));
    }
};

template <typename M>
struct Deref
{
    M pointer;
    template <typename O>
    auto& operator()(O& o) const
    {
        return *std::invoke(pointer, o);
    }
};

struct Self
{
    template <typename O>
    O& operator()(O& o) const
    {
        return o;
    }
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

// --- nodes ----------------------------------------------------------------------

template <typename D, typename R>
struct Link
{
    D device;
    R record;
    Flow flow;
    Drop drop;
};

template <typename D, typename R, typename Table>
struct Part
{
    D device;
    R record;
    Table table;
    bool recordFirst;
    Drop drop;
};

template <typename D, typename R, typename Table>
struct Each
{
    D device;
    R record;
    Span span;
    Table table;
};

template <typename A, typename B>
struct Rule
{
    void (*chain)(A& device, B& record);
    void (*unchain)(A* device, B& record); // device null: the record's side only
};

template <typename D, typename R>
constexpr Link<D, R> both(D device, R record, Drop drop = Drop::inherit)
{
    return { device, record, Flow::both, drop };
}

template <typename D, typename R>
constexpr Link<D, R> oneWay(D device, R record, Drop drop = Drop::inherit)
{
    return { device, record, Flow::oneWay, drop };
}

template <typename D, typename R, typename... N>
constexpr Part<D, R, std::tuple<N...>> part(D device, R record, std::tuple<N...> table, Drop drop = Drop::inherit)
{
    return { device, record, table, false, drop };
}

template <typename D, typename R, typename... N>
constexpr Part<D, R, std::tuple<N...>> recordFirst(D device, R record, std::tuple<N...> table,
                                                    Drop drop = Drop::inherit)
{
    return { device, record, table, true, drop };
}

template <typename D, typename R, typename... N>
constexpr Each<D, R, std::tuple<N...>> each(D device, R record, Span span, std::tuple<N...> table)
{
    return { device, record, span, table };
}

template <typename A, typename B>
constexpr Rule<A, B> rule(void (*chain)(A&, B&), void (*unchain)(A*, B&))
{
    return { chain, unchain };
}

// A family's table: its parts in order, with the drop of its unchain.
template <typename... Tables>
constexpr auto family(Drop drop, Tables... tables)
{
    return std::tuple { part(self, self, std::tuple_cat(tables...), drop) };
}

// --- the walk -------------------------------------------------------------------

namespace detail {

struct Context
{
    bool recordFirst = false;
    Drop drop = Drop::none;
};

constexpr Drop resolve(Drop own, Drop outer)
{
    return own == Drop::inherit ? outer : own;
}

template <typename Table, typename Dev, typename Rec, typename V>
void walk(const Table& table, Dev* device, Rec& record, Context context, V& visitor);

template <typename D, typename R, typename Dev, typename Rec, typename V>
void walkNode(const Link<D, R>& link, Dev* device, Rec& record, Context context, V& visitor)
{
    using P = std::remove_reference_t<decltype(std::invoke(link.device, *device))>;
    auto& r = std::invoke(link.record, record);
    static_assert(std::is_same_v<typename P::value_type, typename std::remove_reference_t<decltype(r)>::value_type>,
                  "a link joins two properties of one value type");
    P* d = device != nullptr ? &std::invoke(link.device, *device) : nullptr;
    visitor.link(d, r, link.flow, context.recordFirst, resolve(link.drop, context.drop));
}

template <typename D, typename R, typename T, typename Dev, typename Rec, typename V>
void walkNode(const Part<D, R, T>& part, Dev* device, Rec& record, Context context, V& visitor)
{
    using Sub = std::remove_reference_t<decltype(std::invoke(part.device, *device))>;
    Sub* d = device != nullptr ? &std::invoke(part.device, *device) : nullptr;
    walk(part.table, d, std::invoke(part.record, record),
         Context { context.recordFirst != part.recordFirst, resolve(part.drop, context.drop) }, visitor);
}

template <typename D, typename R, typename T, typename Dev, typename Rec, typename V>
void walkNode(const Each<D, R, T>& each, Dev* device, Rec& record, Context context, V& visitor)
{
    using DeviceArray = std::remove_cvref_t<decltype(std::invoke(each.device, *device))>;
    auto& records = std::invoke(each.record, record);
    constexpr std::size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(records)>>;
    static_assert(std::tuple_size_v<DeviceArray> == n, "both sides hold as many elements");
    const std::size_t from = each.span == Span::last ? n - 1 : 0;
    const std::size_t to = each.span == Span::allButLast ? n - 1 : n;
    for (std::size_t i = from; i < to; ++i)
    {
        auto* d = device != nullptr ? &std::invoke(each.device, *device)[i] : nullptr;
        walk(each.table, d, records[i], context, visitor);
    }
}

template <typename A, typename B, typename Dev, typename Rec, typename V>
void walkNode(const Rule<A, B>& rule, Dev* device, Rec& record, Context, V& visitor)
{
    visitor.rule(rule, static_cast<A*>(device), static_cast<B&>(record));
}

template <typename Table, typename Dev, typename Rec, typename V>
void walk(const Table& table, Dev* device, Rec& record, Context context, V& visitor)
{
    std::apply([&](const auto&... node) { (walkNode(node, device, record, context, visitor), ...); }, table);
}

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
    void rule(const Rule<A, B>& rule, A* device, B& record) const
    {
        if (rule.chain != nullptr)
            rule.chain(*device, record);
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
    void rule(const Rule<A, B>& rule, A* device, B& record) const
    {
        if (rule.unchain != nullptr)
            rule.unchain(device, record);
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
    void rule(const Rule<A, B>&, A*, B&) const
    {
    }
};

} // namespace detail

// Makes every link and runs every rule of the table, in table order.
template <typename Table, typename Dev, typename Rec>
void link(const Table& table, Dev& device, Rec& record)
{
    detail::Linker linker;
    detail::walk(table, &device, record, {}, linker);
}

// Removes what link made and drops the slots the table says. Without a device
// object only the record's side is cleared.
template <typename Table, typename Dev, typename Rec>
void unlink(const Table& table, Dev* device, Rec& record)
{
    detail::Unlinker unlinker;
    detail::walk(table, device, record, {}, unlinker);
}

template <typename Table, typename Dev, typename Rec>
void unlink(const Table& table, Dev& device, Rec& record)
{
    unlink(table, &device, record);
}

// Calls f(first, second, flow) for every link, second being the side that
// takes the other's value when linked.
template <typename Table, typename Dev, typename Rec, typename F>
void forEachLink(const Table& table, Dev& device, Rec& record, F&& f)
{
    detail::Lister<std::remove_reference_t<F>> lister { f };
    detail::walk(table, &device, record, {}, lister);
}

} // namespace chains
