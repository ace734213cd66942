// Two-way links between two properties holding the same thing.
//
// The first argument is the side whose value the second takes when linked;
// a change of the second reaches the first through setAlways, a change of the
// first reaches the second through set, whose equality test ends the echo.
#pragma once

#include "common/Property.h"

#include <vector>

template <typename M, typename T>
void chain(BasicProperty<M, T>& a, BasicProperty<M, T>& b, std::vector<sigslot::scoped_connection>* connections)
{
    using P = BasicProperty<M, T>;
    b.set(a.get());
    auto reverse = b.changed.connect(&P::setAlways, &a);
    auto forward = a.changed.connect(&P::set, &b);
    if (connections != nullptr)
    {
        connections->emplace_back(std::move(reverse));
        connections->emplace_back(std::move(forward));
    }
}

template <typename M, typename T>
void chain(BasicProperty<M, T>& a, BasicProperty<M, T>& b)
{
    chain(a, b, nullptr);
}

// Removes exactly the links chain(a, b) made, however often, and no other slot.
template <typename M, typename T>
void unchain(BasicProperty<M, T>& a, BasicProperty<M, T>& b)
{
    using P = BasicProperty<M, T>;
    b.changed.disconnect(&a, &P::setAlways);
    a.changed.disconnect(&b, &P::set);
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
