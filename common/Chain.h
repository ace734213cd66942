// Two-way links between two properties holding the same thing.
//
// The first argument is the side whose value the second takes when linked;
// a change of the second reaches the first through setAlways, a change of the
// first reaches the second through set, whose equality test ends the echo.
#pragma once

#include "common/Property.h"

#include <memory>
#include <vector>

// The two sides may use different lock policies for their signals; the
// value type comes second so that chain<M, T>(...) still names one policy.
template <typename MA, typename T, typename MB>
void chain(BasicProperty<MA, T>& a, BasicProperty<MB, T>& b, std::vector<sigslot::scoped_connection>* connections)
{
    b.set(a.get());
    auto reverse = b.changed.connect(&BasicProperty<MA, T>::setAlways, &a);
    auto forward = a.changed.connect(&BasicProperty<MB, T>::set, &b);
    if (connections != nullptr)
    {
        connections->emplace_back(std::move(reverse));
        connections->emplace_back(std::move(forward));
    }
}

template <typename MA, typename T, typename MB>
void chain(BasicProperty<MA, T>& a, BasicProperty<MB, T>& b)
{
    chain(a, b, nullptr);
}

// Removes exactly the links chain(a, b) made, however often, and no other slot.
template <typename MA, typename T, typename MB>
void unchain(BasicProperty<MA, T>& a, BasicProperty<MB, T>& b)
{
    b.changed.disconnect(&a, &BasicProperty<MA, T>::setAlways);
    a.changed.disconnect(&b, &BasicProperty<MB, T>::set);
}

// A copy linked to the property it copies: a view's field, or a working
// copy of a record. second takes first's value and each then follows the
// other as with chain, except that a value second takes from first is not
// handed back to first. chain would announce it on first a second time, and
// what first drives would act on it again: the link to the device side and
// its bridge would send it twice, and once more for each further copy of
// first. A change made on second still reaches first through setAlways. The
// links end with their connections.
template <typename M, typename T>
void chainCopy(BasicProperty<M, T>& first, BasicProperty<M, T>& second,
               std::vector<sigslot::scoped_connection>& connections)
{
    second.set(first.get());
    auto taking = std::make_shared<bool>(false);
    connections.emplace_back(second.changed.connect([&first, taking](const T& v) {
        // A value second changed to while it took first's is handed back.
        if (!*taking || !detail::propertyValuesEqual(first.get(), v))
            first.setAlways(v);
    }));
    connections.emplace_back(first.changed.connect([&second, taking](const T& v) {
        const bool outer = *taking;
        *taking = true;
        second.set(v);
        *taking = outer;
    }));
}

// One-way link: every change of source reaches target through setAlways, so
// target announces even a value it already holds; a change of target stays
// there. The link ends with the returned connection.
template <typename MA, typename T, typename MB>
[[nodiscard]] sigslot::scoped_connection followUid(BasicProperty<MA, T>& source, BasicProperty<MB, T>& target)
{
    return source.changed.connect(&BasicProperty<MB, T>::setAlways, &target);
}

// Record forms: chain or unchain the listed members of two records, in order.
template <typename R, typename... Members>
void chainMembers(R& a, R& b, std::vector<sigslot::scoped_connection>* connections, Members R::*... members)
{
    (chain(a.*members, b.*members, connections), ...);
}

template <typename R, typename... Members>
void unchainMembers(R& a, R& b, Members R::*... members)
{
    (unchain(a.*members, b.*members), ...);
}

// Removes both links of every listed member, whichever record was first.
template <typename R, typename... Members>
void unchainMembersBothWays(R& a, R& b, Members R::*... members)
{
    unchainMembers(a, b, members...);
    unchainMembers(b, a, members...);
}
