// A link from an observable value to an outside representation of it (an
// OSC address, a property of the console tree): every change of the value
// is sent, and values that come from outside are set without being sent
// back.
#pragma once

#include "common/Property.h"

#include <functional>
#include <utility>

template <typename T, typename U>
class PropertyBridge
{
public:
    explicit PropertyBridge(Property_Base<T>& v) : value(v)
    {
        connection = value.changed.connect([this](const T& t) { Send(t); });
    }

    virtual ~PropertyBridge() = default;

    PropertyBridge(const PropertyBridge&) = delete;
    PropertyBridge& operator=(const PropertyBridge&) = delete;

    // Sends a value of the property to the outside.
    virtual void Send(T t) = 0;

    // Applies an outside value without echo: the bridge's own connection is
    // blocked while the property is set (other listeners hear it as usual),
    // and left unblocked afterwards. Without a converter nothing happens.
    void SetFromRemote(U u)
    {
        if (!fromRemote)
            return;
        // Harmless on a connection that is gone.
        connection.block();
        value.set(fromRemote(std::move(u)));
        connection.unblock();
    }

    std::function<U(T)> toRemote;
    std::function<T(U)> fromRemote;

protected:
    Property_Base<T>& value;
    sigslot::scoped_connection connection;
};
