// A two-way link between a session-side value and one property of the
// console tree, without echo: session changes are converted and written to
// the tree (unless the tree already holds the value), console changes are
// converted and set on the session side with the link's own connection
// blocked.
#pragma once

#include "common/PropertyBridge.h"
#include "records/ConsoleTypes.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/SyncProperty.h"

#include <cmath>
#include <type_traits>

namespace treebridge {

// The low 8 bits of the truncated value: 300.7 gives 44, -1.5 gives 255.
inline unsigned char lowByteOf(double v)
{
    return static_cast<unsigned char>(static_cast<unsigned long long>(syncvalue::truncateSaturating(v)) & 0xFFu);
}

// Whether a value may go into the tree: no NaN or infinity ever does.
template <typename B>
bool writable(const B& b)
{
    if constexpr (std::is_floating_point_v<B>)
        return std::isfinite(b);
    else if constexpr (std::is_same_v<B, MxSyncTypes::Mix::LevelWithAnchorT>)
        return b.level.index() != 1 || std::isfinite(std::get<float>(b.level));
    else
        return true;
}

template <typename B>
bool sameValue(const B& a, const B& b)
{
    return detail::propertyValuesEqual(a, b);
}

// The converters a link starts with.
template <typename A, typename B>
struct Converters
{
    static B toRemote(A a)
    {
        if constexpr (std::is_same_v<A, B>)
            return a;
        else
            return static_cast<B>(a);
    }
    static A fromRemote(B b)
    {
        if constexpr (std::is_same_v<A, B>)
            return b;
        else
            return static_cast<A>(b);
    }
};

template <>
struct Converters<bool, int>
{
    static int toRemote(bool a) { return a ? 1 : 0; }
    static bool fromRemote(int b) { return b != 0; }
};

template <>
struct Converters<float, MxSyncTypes::Mix::LevelWithAnchorT>
{
    static MxSyncTypes::Mix::LevelWithAnchorT toRemote(float a) { return { a, -1.0f }; }
    static float fromRemote(const MxSyncTypes::Mix::LevelWithAnchorT& b) { return b.levelAsFloat(); }
};

template <>
struct Converters<unsigned char, float>
{
    static float toRemote(unsigned char a) { return static_cast<float>(a); }
    static unsigned char fromRemote(float b) { return lowByteOf(b); }
};

} // namespace treebridge

template <typename A, typename B>
class SyncTreePropertyBridge : public PropertyBridge<A, B>, public SyncPropertyBase<B>::Listener
{
public:
    // Address form: a synced property of its own, defaulting to zero of B.
    SyncTreePropertyBridge(Property_Base<A>& value, SyncMultiClient& client, int index,
                           const std::vector<juce::Identifier>& path, const juce::Identifier& id)
        : PropertyBridge<A, B>(value), property(client, index, path, id, B())
    {
        Init();
    }

    // Prototype form: the address and default of an existing synced property,
    // with a cache, listeners and binding of its own.
    SyncTreePropertyBridge(Property_Base<A>& value, const SyncProperty<B>& prototype)
        : PropertyBridge<A, B>(value), property(prototype)
    {
        Init();
    }

    // The session side is let go first, so nothing the synced property does
    // while it flushes a scheduled write reaches a half-destroyed bridge.
    ~SyncTreePropertyBridge() override
    {
        this->connection.disconnect();
        property.RemoveListener(this);
    }

    void Init()
    {
        this->toRemote = [](A a) { return treebridge::Converters<A, B>::toRemote(a); };
        this->fromRemote = [](B b) { return treebridge::Converters<A, B>::fromRemote(b); };
        property.AddListener(this);
    }

    // Session to console. Nothing is written for a value the tree already
    // holds, nor for a NaN or an infinity (a page's fault, kept off the wire).
    void Send(A a) override
    {
        if (!this->toRemote)
            return;
        const B b = this->toRemote(a);
        if (!treebridge::writable(b) || treebridge::sameValue(property.Get(), b))
            return;
        property.Set(b);
    }

    // Console to session.
    void OnChanged(SyncPropertyBase<B>&) override { this->SetFromRemote(property.Get()); }

    // The first copy, console to session, that owners make right after building.
    void PullFromTree() { this->SetFromRemote(property.Get()); }

    SyncProperty<B> property;
};
