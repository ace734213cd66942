// The video console's bridges: a property or a command signal of the model
// on one side, an OSC message on the other. The owner supplies the function
// that builds and sends the message; values and commands received from the
// console are applied without being sent back.
//
// Message thread only, like the model they bridge.
#pragma once

#include "common/Property.h"
#include "common/PropertyBridge.h"
#include "common/sigslot.h"

#include <functional>
#include <map>
#include <type_traits>
#include <utility>

namespace osc_bridge_kinds {

template <typename T, typename U>
inline constexpr bool sameType = std::is_same_v<T, U>;
template <typename T, typename U>
inline constexpr bool enumAsText = std::is_enum_v<T> && !std::is_same_v<T, U> && !std::is_arithmetic_v<U>;
template <typename T, typename U>
inline constexpr bool enumAsInt = std::is_enum_v<T> && !std::is_same_v<T, U> && std::is_integral_v<U>;

} // namespace osc_bridge_kinds

// A property bridge whose sends go through a function of its owner. Three
// conversion kinds, chosen by the constructor:
//  - same type (U is T): both conversions are the identity;
//  - an enumeration as text (U a text type): a received text is looked up in
//    a constant table of the owner; a text without a row, or a bridge without
//    a table, gives the enumerator 0;
//  - an enumeration as a plain integer (U integral).
template <typename T, typename U>
class OSCPropertyBridge : public PropertyBridge<T, U>
{
public:
    using SendFunction = std::function<void(T)>;
    using TextTable = std::map<T, U>;

    OSCPropertyBridge(Property_Base<T>& property, SendFunction send) requires osc_bridge_kinds::sameType<T, U>
        : PropertyBridge<T, U>(property), sendFunction(std::move(send))
    {
        this->toRemote = [](T t) { return t; };
        this->fromRemote = [](U u) { return u; };
    }

    // The table must outlive the bridge; it is read, never copied.
    OSCPropertyBridge(Property_Base<T>& property, SendFunction send,
                      const TextTable* texts) requires osc_bridge_kinds::enumAsText<T, U>
        : PropertyBridge<T, U>(property), sendFunction(std::move(send))
    {
        this->fromRemote = [texts](U text) {
            if (texts != nullptr)
                for (const auto& [value, rowText] : *texts) // ascending: the smallest value wins
                    if (rowText == text)
                        return value;
            return static_cast<T>(0);
        };
    }

    OSCPropertyBridge(Property_Base<T>& property, SendFunction send) requires osc_bridge_kinds::enumAsInt<T, U>
        : PropertyBridge<T, U>(property), sendFunction(std::move(send))
    {
        this->toRemote = [](T t) { return static_cast<U>(t); };
        this->fromRemote = [](U u) { return static_cast<T>(u); };
    }

    // The slot goes before the send function, so no change can reach a
    // function that is being destroyed.
    ~OSCPropertyBridge() override { this->connection.disconnect(); }

    // Hands the value to the owner's function; a bridge built without one
    // sends nothing.
    void Send(T t) override
    {
        if (sendFunction)
            sendFunction(std::move(t));
    }

    SendFunction sendFunction;
};

// A command without a value: each emission of the signal is sent; a command
// received from the console is emitted without being sent back.
class OSCSignalBridge
{
public:
    using Signal = sigslot::signal_base<sigslot::detail::null_mutex>;

    OSCSignalBridge(Signal& s, std::function<void()> send) : signal(s), sendFunction(std::move(send))
    {
        connection = signal.connect([this] {
            if (sendFunction)
                sendFunction();
        });
    }

    OSCSignalBridge(const OSCSignalBridge&) = delete;
    OSCSignalBridge& operator=(const OSCSignalBridge&) = delete;

    // Every other slot of the signal runs; this bridge's own is skipped.
    void EmitFromRemote()
    {
        connection.block();
        signal();
        connection.unblock();
    }

    Signal& signal;
    std::function<void()> sendFunction;
    sigslot::scoped_connection connection; // last: it goes first
};

template <typename A>
class OSCSignalBridgeT;

// A command carrying an int: each emitted value is sent.
template <>
class OSCSignalBridgeT<int>
{
public:
    using Signal = sigslot::signal_base<sigslot::detail::null_mutex, int>;

    OSCSignalBridgeT(Signal& s, std::function<void(int)> send) : signal(s), sendFunction(std::move(send))
    {
        connection = signal.connect([this](int value) {
            if (sendFunction)
                sendFunction(value);
        });
    }

    OSCSignalBridgeT(const OSCSignalBridgeT&) = delete;
    OSCSignalBridgeT& operator=(const OSCSignalBridgeT&) = delete;

    Signal& signal;
    std::function<void(int)> sendFunction;
    sigslot::scoped_connection connection; // last: it goes first
};
