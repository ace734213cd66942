// An object made the first time it is asked for. Pages, popups and windows
// that nothing shows at start-up hold their heavy parts so: the owner asks
// for one where it is about to show it or hand it work, and looks at
// ifMade() where an unmade one needs nothing (hiding it, laying it out,
// letting go of a device). What the owner does with a new one (adding it as
// a child, connecting to it) is given as whenMade, run once it is stored.
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

template <typename T>
class MadeOnFirstUse
{
public:
    using Make = std::function<std::unique_ptr<T>()>;
    using WhenMade = std::function<void(T&)>;

    explicit MadeOnFirstUse(Make m, WhenMade w = {}) : make(std::move(m)), whenMade(std::move(w)) {}
    // For an owner that says how in its constructor's body (madeBy).
    MadeOnFirstUse() = default;
    void madeBy(Make m, WhenMade w = {})
    {
        make = std::move(m);
        whenMade = std::move(w);
    }
    MadeOnFirstUse(const MadeOnFirstUse&) = delete;
    MadeOnFirstUse& operator=(const MadeOnFirstUse&) = delete;

    // Made now unless it has been; as unique_ptr::get answers, never null.
    T* get()
    {
        if (object == nullptr)
        {
            assert(!making && "asked for while it is being made");
            making = true;
            object = make();
            making = false;
            if (whenMade)
                whenMade(*object);
        }
        return object.get();
    }
    T& operator*() { return *get(); }
    T* operator->() { return get(); }

    // The object when it has been made, else null; makes nothing.
    T* ifMade() const { return object.get(); }

    // Destroys it (the owner's destructor, in its own order).
    void reset() { object.reset(); }

private:
    Make make;
    WhenMade whenMade;
    std::unique_ptr<T> object;
    bool making = false;
};
