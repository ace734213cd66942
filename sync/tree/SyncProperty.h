// Typed views of single properties of the console tree. Any thread may read
// and set the cached value; the tree itself is written on the message thread
// (or at once on request), and every change of the tree property, whoever
// made it, reaches the cache and the listeners.
#pragma once

#include "sync/tree/SyncTree.h"
#include "sync/tree/SyncValue.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <climits>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace synctree {

// The index-th child of parent whose type is type (counting only those);
// invalid when there is none.
juce::ValueTree getChildOfTypeAtIndex(const juce::ValueTree& parent, const juce::Identifier& type, int index);

// From root, the first child of each type of path but the last, created and
// appended when missing; root itself for a path of fewer than two types.
juce::ValueTree getOrCreatePath(const std::vector<juce::Identifier>& path, juce::ValueTree root, juce::UndoManager* undo);

// Creates the missing nodes of path but the last and appends a new node of
// the last type to the node reached.
juce::ValueTree appendNodeAtPath(const std::vector<juce::Identifier>& path, juce::ValueTree root, juce::UndoManager* undo);

// Properties made while one is alive (on this thread) belong to an array
// element: they stay bound to the node they were made for instead of
// rebinding by position after a full sync, when the array makes new
// elements. A record a page still holds would otherwise read another
// element's node, or append a node to the new tree and so bring back an
// element the console has dropped.
class ElementScope
{
public:
    ElementScope() noexcept;
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;

    static bool active() noexcept;
};

} // namespace synctree

template <typename T>
class SyncPropertyBase : public juce::Value::Listener, public juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After the cache took the tree's value (which may equal the old one).
        virtual void OnChanged(SyncPropertyBase<T>& property) = 0;
        // Before the cache changes; Get still answers the old value.
        virtual void OnChanging(SyncPropertyBase<T>&, const T&) {}
    };

    // An index that addresses no node at all: the property stays unbound,
    // reads its default and writes nothing. Records built for a console
    // number outside its range (a channel without a source, a selection of
    // -1) use it, where any negative index would bind the first node.
    static constexpr int noNode = INT_MIN;

    SyncPropertyBase(SyncMultiClient& client, int index, std::vector<juce::Identifier> path, juce::Identifier property, T defaultValue)
        : client(client), index(index), path(std::move(path)), property(std::move(property)), defaultValue(std::move(defaultValue))
    {
    }

    ~SyncPropertyBase() override
    {
        value.removeListener(this);
        client.removeChangeListener(this);
    }

    SyncPropertyBase(const SyncPropertyBase&) = delete;
    SyncPropertyBase& operator=(const SyncPropertyBase&) = delete;

    void valueChanged(juce::Value&) override { OnTreePropertyChanged(node, property); }

    virtual void OnTreePropertyChanged(const juce::ValueTree& tree, const juce::Identifier& name) = 0;

    virtual T Get() const = 0;
    virtual void Set(T v) = 0;
    virtual void SetNow(T v) = 0;
    virtual void Add(T delta) = 0;
    virtual void Subtract(T delta) = 0;
    virtual void Toggle() = 0;

    // The client installed a new full tree: bind to it and read.
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        FindNode();
        OnTreePropertyChanged(node, property);
    }

    void AddListener(Listener* l) { listeners.add(l); }
    void AddPriorityListener(Listener* l) { priorityListeners.add(l); }
    // How many listeners hear the property: what a page that has gone must
    // have taken with it.
    int listenerCount() const { return listeners.size() + priorityListeners.size(); }
    void RemoveListener(Listener* l)
    {
        listeners.remove(l);
        priorityListeners.remove(l);
    }

    // Moves the property to another address; the listeners stay and are told
    // the value found there.
    void Retarget(int newIndex, const std::vector<juce::Identifier>& newPath, const juce::Identifier& newProperty)
    {
        index = newIndex;
        if (&newPath != &path)
            path = newPath;
        property = newProperty;
        FindNode();
        if (client.tree.isValid())
            OnTreePropertyChanged(node, property);
    }

    SyncMultiClient& getClient() const { return client; }
    int getIndex() const { return index; }
    const std::vector<juce::Identifier>& getPath() const { return path; }
    const juce::Identifier& getPropertyName() const { return property; }
    const T& getDefaultValue() const { return defaultValue; }
    const juce::ValueTree& getNode() const { return node; }
    bool isBound() const { return node.isValid(); }

protected:
    // Resolves the node from the client's tree (or the root of the node bound
    // so far), creating missing nodes on the way, and listens to its property.
    // An index that neither exists nor is the next free position leaves the
    // property unbound: binding it to another sibling would mix two records.
    void FindNode()
    {
        value.removeListener(this);

        juce::ValueTree root = client.tree.isValid() ? client.tree : node.getRoot();
        juce::ValueTree found;
        if (index != noNode && root.isValid() && !path.empty())
        {
            auto parent = synctree::getOrCreatePath(path, root, undoManager);
            found = parent.getChildWithName(path.back());
            if (!found.isValid())
            {
                found = juce::ValueTree(path.back());
                parent.appendChild(found, undoManager);
            }
            if (index >= 0)
            {
                auto indexed = synctree::getChildOfTypeAtIndex(parent, path.back(), index);
                if (indexed.isValid())
                    found = indexed;
                else if (parent.isValid() && parent.getNumChildren() == index)
                    found = synctree::appendNodeAtPath(path, root, undoManager);
                else if (index > 0)
                    found = juce::ValueTree();
            }
        }
        node = found;

        value = node.isValid() ? node.getPropertyAsValue(property, undoManager, true) : juce::Value();
        value.addListener(this);
    }

    template <typename F>
    void callListeners(F&& f)
    {
        priorityListeners.call(f);
        listeners.call(f);
    }

    SyncMultiClient& client;
    int index;
    juce::ValueTree node;
    std::vector<juce::Identifier> path;
    juce::Identifier property;
    T defaultValue;
    juce::UndoManager* undoManager = nullptr;
    juce::Value value;
    juce::ListenerList<Listener> listeners;
    juce::ListenerList<Listener> priorityListeners;
};

// What SyncProperty and SyncSignal share: the four ways to address a
// property, the cached value under its lock, reading and setting it, and the
// tree write scheduled on the message thread.
template <typename T>
class SyncCachedProperty : public SyncPropertyBase<T>, public juce::AsyncUpdater
{
public:
    SyncCachedProperty(SyncMultiClient& client, int index, std::vector<juce::Identifier> path, juce::Identifier property, T defaultValue)
        : SyncPropertyBase<T>(client, index, std::move(path), std::move(property), std::move(defaultValue)), cache()
    {
    }
    SyncCachedProperty(SyncMultiClient& client, std::vector<juce::Identifier> path, juce::Identifier property, T defaultValue)
        : SyncCachedProperty(client, -1, std::move(path), std::move(property), std::move(defaultValue))
    {
    }
    SyncCachedProperty(SyncMultiClient& client, int index, std::vector<juce::Identifier> path, juce::Identifier property)
        : SyncCachedProperty(client, index, std::move(path), std::move(property), T())
    {
    }
    SyncCachedProperty(SyncMultiClient& client, std::vector<juce::Identifier> path, juce::Identifier property)
        : SyncCachedProperty(client, -1, std::move(path), std::move(property), T())
    {
    }

    T Get() const override { return Cached(); }

    void Set(T v) override
    {
        Change([&v](T& c) { c = std::move(v); });
    }

    void SetNow(T v) override
    {
        Store(std::move(v));
        WriteToTree();
    }

    void handleAsyncUpdate() override { WriteToTree(); }

protected:
    // Same address, its own binding, no listeners, no pending write.
    SyncCachedProperty(const SyncCachedProperty& o)
        : SyncCachedProperty(o.client, o.index, o.path, o.property, o.defaultValue)
    {
    }

    virtual T ReadFromTree() = 0;
    virtual void WriteToTree() = 0;

    void Store(T v)
    {
        std::unique_lock<std::shared_mutex> l(lock);
        cache = std::move(v);
    }

    // Changes the cache under the writer lock; the tree follows on the
    // message thread.
    template <typename F>
    void Change(F&& f)
    {
        {
            std::unique_lock<std::shared_mutex> l(lock);
            f(cache);
        }
        triggerAsyncUpdate();
    }

    T Cached() const
    {
        std::shared_lock<std::shared_mutex> l(lock);
        return cache;
    }

    // The last member of SyncProperty and SyncSignal: binds and reads once
    // every other member of the class exists (so the first read reaches its
    // overrides), and makes a scheduled write before any of them goes.
    class Binding
    {
    public:
        explicit Binding(SyncCachedProperty& p) : property(p) { property.BindAndRead(); }
        ~Binding() { property.handleUpdateNowIfNeeded(); }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        SyncCachedProperty& property;
    };

    T cache;
    mutable std::shared_mutex lock;

private:
    void BindAndRead()
    {
        this->FindNode();
        if (!synctree::ElementScope::active())
            this->client.addChangeListener(this);
        if (this->client.tree.isValid())
            this->OnTreePropertyChanged(this->node, this->property);
        else
            Store(ReadFromTree());
    }
};

template <typename T>
class SyncProperty : public SyncCachedProperty<T>
{
    using Base = SyncPropertyBase<T>;
    using Traits = SyncValueTraits<T>;

public:
    using SyncCachedProperty<T>::SyncCachedProperty;
    SyncProperty(const SyncProperty& o) : SyncCachedProperty<T>(o) {}

    void Add(T delta) override
    {
        if constexpr (std::is_same_v<T, int>)
            this->Change([delta](int& c) { c = static_cast<int>(static_cast<unsigned>(c) + static_cast<unsigned>(delta)); });
        else
            juce::ignoreUnused(delta);
    }

    void Subtract(T delta) override
    {
        if constexpr (std::is_same_v<T, int>)
            this->Change([delta](int& c) { c = static_cast<int>(static_cast<unsigned>(c) - static_cast<unsigned>(delta)); });
        else
            juce::ignoreUnused(delta);
    }

    void Toggle() override
    {
        if constexpr (std::is_same_v<T, bool>)
            this->Change([](bool& c) { c = !c; });
    }

    void OnTreePropertyChanged(const juce::ValueTree& tree, const juce::Identifier& name) override
    {
        // The default being filled in below reports back at once; the
        // listeners hear of the read once, not twice.
        if (fillingDefault || tree != this->node || name != this->property)
            return;
        this->cancelPendingUpdate();
        const T v = ReadFromTree();
        this->callListeners([&](typename Base::Listener& l) { l.OnChanging(*this, v); });
        this->Store(v);
        this->callListeners([&](typename Base::Listener& l) { l.OnChanged(*this); });
    }

protected:
    // The node's value, or the default, which is then written into the node.
    T ReadFromTree() override
    {
        juce::var v = this->node.isValid() ? this->node.getProperty(this->property) : juce::var();
        if (v.isVoid())
        {
            v = Traits::toVar(this->defaultValue);
            if (this->node.isValid())
            {
                fillingDefault = true;
                this->node.setProperty(this->property, v, this->undoManager);
                fillingDefault = false;
            }
        }
        return Traits::fromVar(v);
    }

    void WriteToTree() override
    {
        if (this->node.isValid())
            this->node.setProperty(this->property, Traits::toVar(this->Cached()), this->undoManager);
    }

    bool fillingDefault = false;

private:
    typename SyncCachedProperty<T>::Binding binding { *this };
};

// A one-shot trigger: every write reaches the console and the listeners, also
// when the value repeats, because a flip flag beside the payload alternates.
template <typename T>
class SyncSignal : public SyncCachedProperty<T>
{
    using Base = SyncPropertyBase<T>;
    using Traits = SyncValueTraits<T>;

public:
    using SyncCachedProperty<T>::SyncCachedProperty;
    SyncSignal(const SyncSignal& o) : SyncCachedProperty<T>(o) {}

    void Add(T) override {}
    void Subtract(T) override {}
    void Toggle() override {}

    void OnTreePropertyChanged(const juce::ValueTree& tree, const juce::Identifier& name) override
    {
        if (tree != this->node || name != this->property)
            return;
        this->Store(ReadFromTree());
        this->callListeners([&](typename Base::Listener& l) { l.OnChanged(*this); });
    }

protected:
    T ReadFromTree() override
    {
        const juce::var v = this->node.isValid() && this->node.hasProperty(this->property)
                                ? this->node.getProperty(this->property)
                                : juce::var(EncodeSignalVar(Traits::toVar(this->defaultValue), false));
        if (v.isBinaryData())
        {
            auto [decoded, flag] = DecodeSignalVar(v);
            if (!decoded.isVoid())
            {
                payload = decoded;
                flip = flag;
            }
        }
        return Traits::fromVar(payload);
    }

    void WriteToTree() override
    {
        if (!this->node.isValid())
            return;
        payload = Traits::toVar(this->Cached());
        flip = !static_cast<bool>(flip);
        this->node.setProperty(this->property, juce::var(EncodeSignalVar(payload, flip)), this->undoManager);
    }

    juce::var payload { 0 };
    juce::var flip { false };

private:
    typename SyncCachedProperty<T>::Binding binding { *this };
};
