// Small signal/slot library: signals with a lock policy, slot groups,
// member-function and callable slots, blockable connections, observers.
//
// Emission works on a snapshot of the slot list (copy-on-write), so a slot
// may connect or disconnect slots, itself included, while the signal runs:
// a slot disconnected during an emission is skipped, one connected during it
// waits for the next emission.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace sigslot {

using group_id = std::int32_t;

namespace detail {

struct null_mutex
{
    void lock() noexcept {}
    void unlock() noexcept {}
    bool try_lock() noexcept { return true; }
};

// Identity of a function pointer or member-function pointer, comparable
// across type erasure: its type plus its bytes.
struct func_id
{
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] {};

    template <typename F>
    static func_id of(const F& f) noexcept
    {
        static_assert(sizeof(F) <= sizeof(bytes));
        func_id id;
        id.type = &typeid(F);
        std::memcpy(id.bytes, &f, sizeof(F));
        return id;
    }

    bool operator==(const func_id& o) const noexcept
    {
        return type != nullptr && o.type != nullptr && *type == *o.type
               && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }
};

template <typename F>
constexpr bool is_comparable_callable = std::is_member_function_pointer_v<F>
                                        || (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>);

// What a connection needs of its signal: removing one slot.
struct slot_owner
{
    virtual ~slot_owner() = default;
    virtual void remove_slot(const void* state) noexcept = 0;
};

class slot_state
{
public:
    explicit slot_state(group_id g) noexcept : group(g) {}
    virtual ~slot_state() = default;

    bool connected() const noexcept { return isConnected.load(std::memory_order_acquire); }
    bool blocked() const noexcept { return isBlocked.load(std::memory_order_acquire); }
    void block() noexcept { isBlocked.store(true, std::memory_order_release); }
    void unblock() noexcept { isBlocked.store(false, std::memory_order_release); }

    // Marks the slot disconnected; only the first call removes it from its signal.
    bool disconnect() noexcept
    {
        if (!isConnected.exchange(false, std::memory_order_acq_rel))
            return false;
        if (auto o = owner.lock())
            o->remove_slot(this);
        return true;
    }

    // Called by the signal itself, which removes the slot on its own.
    bool mark_disconnected() noexcept { return isConnected.exchange(false, std::memory_order_acq_rel); }

    virtual const void* object() const noexcept { return nullptr; }
    virtual func_id callable() const noexcept { return {}; }

    const group_id group;
    std::weak_ptr<slot_owner> owner;

private:
    std::atomic<bool> isConnected { true };
    std::atomic<bool> isBlocked { false };
};

template <typename... T>
class slot_base : public slot_state
{
public:
    using slot_state::slot_state;
    virtual void call(T... args) = 0;
};

template <typename Func, typename... T>
class callable_slot final : public slot_base<T...>
{
public:
    callable_slot(Func f, group_id g) : slot_base<T...>(g), func(std::move(f)) {}
    void call(T... args) override { func(args...); }
    func_id callable() const noexcept override
    {
        if constexpr (is_comparable_callable<Func>)
            return func_id::of(func);
        else
            return {};
    }

private:
    Func func;
};

template <typename Pmf, typename Obj, typename... T>
class member_slot final : public slot_base<T...>
{
public:
    member_slot(Pmf p, Obj* o, group_id g) : slot_base<T...>(g), pmf(p), obj(o) {}
    void call(T... args) override
    {
        if constexpr (std::is_invocable_v<Pmf, Obj*, T...>)
            (obj->*pmf)(args...);
        else
            (obj->*pmf)();
    }
    const void* object() const noexcept override { return static_cast<const void*>(obj); }
    func_id callable() const noexcept override { return func_id::of(pmf); }

private:
    Pmf pmf;
    Obj* obj;
};

// A new slot owned through its base: every slot type shares one control
// block type. make_shared would instantiate a control block, an allocator
// and their helpers per slot type, i.e. per connected lambda, and compiling
// those dominated test sources that connect hundreds of them. Costs one
// allocation more per connect.
inline std::shared_ptr<slot_state> own_slot(slot_state* s)
{
    return std::shared_ptr<slot_state>(s);
}

template <typename Obj>
const void* object_address(const Obj* o) noexcept
{
    return static_cast<const void*>(o);
}

} // namespace detail

// A handle on one slot. Dropping it leaves the slot connected.
class connection
{
public:
    connection() noexcept = default;
    explicit connection(std::weak_ptr<detail::slot_state> s) noexcept : state(std::move(s)) {}

    bool valid() const noexcept { return !state.expired(); }
    bool connected() const noexcept
    {
        auto s = state.lock();
        return s && s->connected();
    }
    // Only reads the handle, so slots on several threads may disconnect
    // through one shared connection at once.
    bool disconnect() noexcept
    {
        auto s = state.lock();
        return s && s->disconnect();
    }
    bool blocked() const noexcept
    {
        auto s = state.lock();
        return s && s->blocked();
    }
    void block() noexcept
    {
        if (auto s = state.lock())
            s->block();
    }
    void unblock() noexcept
    {
        if (auto s = state.lock())
            s->unblock();
    }

protected:
    std::weak_ptr<detail::slot_state> state;
};

// A connection that disconnects its slot when destroyed.
class scoped_connection final : public connection
{
public:
    scoped_connection() noexcept = default;
    scoped_connection(const connection& c) noexcept : connection(c) {}
    scoped_connection(connection&& c) noexcept : connection(std::move(c)) {}
    scoped_connection(const scoped_connection&) = delete;
    scoped_connection& operator=(const scoped_connection&) = delete;
    scoped_connection(scoped_connection&& o) noexcept : connection(std::move(o.state)) { o.state.reset(); }
    scoped_connection& operator=(scoped_connection&& o) noexcept
    {
        if (this != &o)
        {
            disconnect();
            state = std::move(o.state);
            o.state.reset();
        }
        return *this;
    }
    scoped_connection& operator=(connection&& c) noexcept
    {
        disconnect();
        static_cast<connection&>(*this) = std::move(c);
        return *this;
    }
    ~scoped_connection() { disconnect(); }

    // Gives up ownership: the slot stays connected.
    connection release() noexcept
    {
        connection c(std::move(state));
        state.reset();
        return c;
    }
};

template <typename Lockable, typename... T>
class signal_base;

// Base for objects whose member slots must end with them. A derived class
// whose slots could run during its own destruction calls disconnect_all()
// first thing in its destructor.
template <typename Lockable = std::mutex>
class observer_base
{
public:
    virtual ~observer_base() { disconnect_all(); }

    void disconnect_all() noexcept
    {
        std::vector<scoped_connection> gone;
        {
            std::lock_guard<Lockable> lock(observerMutex);
            gone.swap(observed);
        }
    }

protected:
    observer_base() = default;
    observer_base(const observer_base&) : observer_base() {}
    observer_base& operator=(const observer_base&) { return *this; }

private:
    template <typename, typename...>
    friend class signal_base;

    void add_connection(connection c)
    {
        std::lock_guard<Lockable> lock(observerMutex);
        observed.emplace_back(std::move(c));
    }

    Lockable observerMutex;
    std::vector<scoped_connection> observed;
};

namespace detail {

// Everything about a signal's slot list that does not depend on its argument
// types: one copy per lock policy, however many signal types a program uses.
// Emission casts each slot back to its argument types.
template <typename Lockable>
class signal_slots
{
protected:
    using slot_ptr = std::shared_ptr<slot_state>;
    using slot_list = std::vector<slot_ptr>;

    // Most signals never get a slot: they all share one empty list, so an
    // unused signal costs at most one allocation (its core) and none to
    // destroy.
    static const std::shared_ptr<const slot_list>& empty_list()
    {
        static const auto list = std::make_shared<const slot_list>();
        return list;
    }

    struct core final : slot_owner
    {
        Lockable mutex;
        std::shared_ptr<const slot_list> slots = empty_list();

        std::shared_ptr<const slot_list> snapshot()
        {
            std::lock_guard<Lockable> lock(mutex);
            return slots;
        }

        template <typename Pred>
        std::size_t remove_if(Pred pred) noexcept
        {
            std::vector<slot_ptr> removed; // released outside the lock
            std::lock_guard<Lockable> lock(mutex);
            if (std::none_of(slots->begin(), slots->end(), [&](const slot_ptr& s) { return pred(*s); }))
                return 0;
            auto next = std::make_shared<slot_list>();
            next->reserve(slots->size());
            for (const auto& s : *slots)
            {
                if (pred(*s))
                    removed.push_back(s);
                else
                    next->push_back(s);
            }
            if (!removed.empty())
                slots = std::move(next);
            return removed.size();
        }

        void remove_slot(const void* state) noexcept override
        {
            remove_if([state](const slot_state& s) { return &s == state; });
        }

        void add(slot_ptr s)
        {
            std::lock_guard<Lockable> lock(mutex);
            auto next = std::make_shared<slot_list>(*slots);
            // Ascending groups; a new slot goes after the others of its group.
            auto at = std::upper_bound(next->begin(), next->end(), s->group,
                                       [](group_id g, const slot_ptr& p) { return g < p->group; });
            next->insert(at, std::move(s));
            slots = std::move(next);
        }
    };

    signal_slots()
    {
        if constexpr (!lazy)
            impl = std::make_shared<core>();
    }
    ~signal_slots() { disconnect_all(); }

    signal_slots(const signal_slots&) = delete;
    signal_slots& operator=(const signal_slots&) = delete;

    signal_slots(signal_slots&& o) noexcept : impl(std::move(o.impl)), isBlocked(o.isBlocked.load())
    {
        if constexpr (!lazy)
            o.impl = std::make_shared<core>();
    }
    signal_slots& operator=(signal_slots&& o) noexcept
    {
        if (this != &o)
        {
            disconnect_all();
            std::swap(impl, o.impl);
            isBlocked.store(o.isBlocked.load());
        }
        return *this;
    }

public:
    std::size_t disconnect_group(group_id g) noexcept
    {
        return remove([g](const slot_state& s) { return s.group == g; });
    }

    void disconnect_all() noexcept
    {
        remove([](const slot_state&) { return true; });
    }

    void block() noexcept { isBlocked.store(true, std::memory_order_release); }
    void unblock() noexcept { isBlocked.store(false, std::memory_order_release); }
    bool blocked() const noexcept { return isBlocked.load(std::memory_order_acquire); }

    std::size_t slot_count() const noexcept
    {
        if (!impl)
            return 0;
        const auto list = impl->snapshot();
        return static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const slot_ptr& s) { return s->connected(); }));
    }

protected:
    // The slots to call now, or none while blocked.
    std::shared_ptr<const slot_list> emission() const
    {
        if (blocked() || !impl)
            return {};
        return impl->snapshot();
    }

    connection add(slot_ptr s)
    {
        if (!impl)
            impl = std::make_shared<core>();
        s->owner = impl;
        connection c { std::weak_ptr<slot_state>(s) };
        impl->add(std::move(s));
        return c;
    }

    std::size_t disconnect_matching(const void* obj, const func_id& id) noexcept
    {
        return remove([&](const slot_state& s) { return s.object() == obj && s.callable() == id; });
    }

    std::size_t disconnect_callable(const func_id& id) noexcept
    {
        return remove([&](const slot_state& s) { return s.callable() == id; });
    }

    std::size_t disconnect_object(const void* obj) noexcept
    {
        return remove([obj](const slot_state& s) { return s.object() == obj; });
    }

private:
    template <typename Pred>
    std::size_t remove(Pred pred) noexcept
    {
        if (!impl)
            return 0;
        return impl->remove_if([&](slot_state& s) {
            if (!pred(s))
                return false;
            s.mark_disconnected();
            return true;
        });
    }

    // A single-threaded signal builds its core at its first slot: most never
    // get one (a model of thousands of properties is built per device). A
    // locking signal may be connected from two threads at once, so it has
    // its core from the start.
    static constexpr bool lazy = std::is_same_v<Lockable, null_mutex>;

    std::shared_ptr<core> impl;
    std::atomic<bool> isBlocked { false };
};

} // namespace detail

template <typename Lockable, typename... T>
class signal_base : public detail::signal_slots<Lockable>
{
public:
    using arg_list = std::tuple<T...>;

    signal_base() = default;

    // The slots move with the signal; the moved-from signal is left empty.
    signal_base(signal_base&&) noexcept = default;
    signal_base& operator=(signal_base&&) noexcept = default;

    template <typename... U>
    void operator()(U&&... args) const
    {
        const auto list = this->emission();
        if (!list)
            return;
        for (const auto& s : *list)
        {
            if (s->connected() && !s->blocked())
                static_cast<detail::slot_base<T...>&>(*s).call(args...);
        }
    }

    template <typename... U>
    void emit(U&&... args) const
    {
        (*this)(std::forward<U>(args)...);
    }

    // Any callable taking the signal's arguments.
    template <typename Callable>
    std::enable_if_t<!std::is_member_function_pointer_v<std::decay_t<Callable>>, connection>
    connect(Callable&& c, group_id g = 0)
    {
        using F = std::decay_t<Callable>;
        static_assert(std::is_invocable_v<F&, T&...>, "slot does not take the signal's arguments");
        return this->add(detail::own_slot(new detail::callable_slot<F, T...>(std::forward<Callable>(c), g)));
    }

    // A member function of obj, taking the signal's arguments or none.
    template <typename Pmf, typename Obj>
    std::enable_if_t<std::is_member_function_pointer_v<Pmf>, connection> connect(Pmf pmf, Obj* obj, group_id g = 0)
    {
        static_assert(std::is_invocable_v<Pmf, Obj*, T&...> || std::is_invocable_v<Pmf, Obj*>,
                      "member slot does not take the signal's arguments");
        auto c = this->add(detail::own_slot(new detail::member_slot<Pmf, Obj, T...>(pmf, obj, g)));
        if constexpr (is_observer<Obj>())
            track(obj, c);
        return c;
    }

    // Removes the slots bound to obj that call pmf; either order of arguments.
    template <typename A, typename B>
    std::size_t disconnect(const A& a, const B& b) noexcept
    {
        if constexpr (std::is_member_function_pointer_v<A>)
            return this->disconnect_matching(detail::object_address(b), detail::func_id::of(a));
        else
        {
            static_assert(std::is_member_function_pointer_v<B>, "disconnect(object, &Class::member)");
            return this->disconnect_matching(detail::object_address(a), detail::func_id::of(b));
        }
    }

    // Removes the slots calling this function pointer or member function
    // (any object), or, given an object pointer, every slot bound to it.
    template <typename A>
    std::size_t disconnect(const A& a) noexcept
    {
        if constexpr (detail::is_comparable_callable<A>)
            return this->disconnect_callable(detail::func_id::of(a));
        else
        {
            static_assert(std::is_pointer_v<A>, "disconnect takes a function, a member function or an object");
            return this->disconnect_object(detail::object_address(a));
        }
    }

private:
    template <typename Obj>
    static constexpr bool is_observer()
    {
        return std::is_base_of_v<observer_base<std::mutex>, Obj>
               || std::is_base_of_v<observer_base<std::recursive_mutex>, Obj>
               || std::is_base_of_v<observer_base<detail::null_mutex>, Obj>;
    }

    template <typename Obj>
    static void track(Obj* obj, const connection& c)
    {
        if constexpr (std::is_base_of_v<observer_base<std::mutex>, Obj>)
            static_cast<observer_base<std::mutex>*>(obj)->add_connection(c);
        else if constexpr (std::is_base_of_v<observer_base<std::recursive_mutex>, Obj>)
            static_cast<observer_base<std::recursive_mutex>*>(obj)->add_connection(c);
        else
            static_cast<observer_base<detail::null_mutex>*>(obj)->add_connection(c);
    }
};

template <typename... T>
using signal = signal_base<std::mutex, T...>;

template <typename... T>
using signal_st = signal_base<detail::null_mutex, T...>;

} // namespace sigslot
