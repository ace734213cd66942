// Observable values: a value with a pre-change and a post-change signal.
#pragma once

#include "common/sigslot.h"

#include <cmath>
#include <mutex>
#include <type_traits>
#include <utility>

namespace detail {

// NaN counts as equal to NaN, so two linked properties holding NaN settle
// instead of echoing forever.
template <typename T>
bool propertyValuesEqual(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

} // namespace detail

template <typename M, typename T>
class BasicProperty
{
public:
    using value_type = T;
    using mutex_type = M;
    using signal_type = sigslot::signal_base<M, T>;

    signal_type changed;  // after a change, with the stored value
    signal_type changing; // before a change, with the new value

    BasicProperty() : value() {}
    explicit BasicProperty(const T& initial) : value(initial) {}
    explicit BasicProperty(T&& initial) : value(std::move(initial)) {}

    BasicProperty(const BasicProperty&) = delete;
    BasicProperty& operator=(const BasicProperty&) = delete;

    // The value moves; the slots stay behind, so the new property starts with
    // empty signals and an assigned-to property keeps its own.
    BasicProperty(BasicProperty&& o) noexcept(std::is_nothrow_move_constructible_v<T>) : value(std::move(o.value)) {}
    BasicProperty& operator=(BasicProperty&& o) noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        if (this != &o)
        {
            std::lock_guard<M> lock(mutex);
            value = std::move(o.value);
        }
        return *this;
    }

    const T& get() const noexcept { return value; }
    operator const T&() const noexcept { return value; }

    // Stores v and notifies, unless v equals the stored value.
    void set(const T& v)
    {
        {
            std::lock_guard<M> lock(mutex);
            if (detail::propertyValuesEqual(value, v))
                return;
        }
        store(v);
    }

    // Stores v and notifies even when v equals the stored value.
    void setAlways(const T& v) { store(v); }

    // Re-emits both signals with the stored value.
    void notify()
    {
        changing(value);
        changed(value);
    }

    void disconnectAll() noexcept
    {
        changed.disconnect_all();
        changing.disconnect_all();
    }

private:
    void store(const T& v)
    {
        changing(v);
        {
            std::lock_guard<M> lock(mutex);
            value = v;
        }
        changed(value);
    }

    mutable M mutex;
    T value;
};

namespace detail {

template <typename... A>
struct PropertySelect;

template <typename T>
struct PropertySelect<T>
{
    using type = BasicProperty<sigslot::detail::null_mutex, T>;
};

template <typename M, typename T>
struct PropertySelect<M, T>
{
    using type = BasicProperty<M, T>;
};

} // namespace detail

// Property_Base<T> has no locking (message thread only); Property_Base<M, T>
// names the lock policy. Templates that must deduce M and T take BasicProperty.
template <typename... A>
using Property_Base = typename detail::PropertySelect<A...>::type;
