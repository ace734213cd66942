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

    // A value of our own side, sent once: the bridge sends it, then the
    // property takes it with the bridge's connection blocked, so that the
    // reverse link of a chain, which announces the value again nested in
    // its change, sends nothing more. always: sent and announced even when
    // the property holds the value already.
    void SetSendingOnce(const T& t, bool always = false)
    {
        if (!always && detail::propertyValuesEqual(value.get(), t))
            return;
        Send(t);
        const bool wasBlocked = connection.blocked();
        connection.block();
        if (always)
            value.setAlways(t);
        else
            value.set(t);
        if (!wasBlocked)
            connection.unblock();
    }

    std::function<U(T)> toRemote;
    std::function<T(U)> fromRemote;

protected:
    Property_Base<T>& value;
    sigslot::scoped_connection connection;
};
