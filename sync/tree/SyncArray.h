// Lists of like nodes of the console tree as records of synced properties.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace SyncArray {

// Calls f for every child of parent whose type is type, in child order.
template <typename F>
void ForEachChildOfType(const juce::ValueTree& parent, const juce::Identifier& type, F&& f)
{
    for (int i = 0; i < parent.getNumChildren(); ++i)
    {
        auto child = parent.getChild(i);
        if (child.hasType(type))
            f(child);
    }
}

// Follows the children of one node, one shared record per integer key (the
// value of keyProperty on each child). T is built from (client, path,
// ordinal, key) and holds a SyncProperty<int> on keyProperty defaulting to key.
template <typename T>
class Indexed : public juce::ValueTree::Listener, public juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void elementAdded(Indexed<T>*, T*) {}
        virtual void elementRemoved(Indexed<T>*, T*) {}
        virtual void changed(Indexed<T>*) {}
    };

    std::function<void(T&)> onAdded;
    std::function<void(T&)> onRemoved;
    std::function<void()> onChanged;

    Indexed(SyncMultiClient& client, std::vector<juce::Identifier> path, juce::Identifier indexProperty)
        : client(client), path(std::move(path)), indexProperty(std::move(indexProperty))
    {
        elements.max_load_factor(1.0f);
        node = juce::ValueTree(this->path.front());
        node.addListener(this);
        client.addChangeListener(this);
        buildArray();
    }

    ~Indexed() override
    {
        client.removeChangeListener(this);
        node.removeListener(this);
        onAdded = nullptr;
        onRemoved = nullptr;
        onChanged = nullptr;
        listeners.clear();
        owners.clear();
        elements.clear();
    }

    Indexed(const Indexed&) = delete;
    Indexed& operator=(const Indexed&) = delete;

    // Drops every element silently and announces those of the client's tree.
    void buildArray()
    {
        if (!client.tree.isValid())
            return;
        elements.clear();
        owners.clear();
        node = synctree::getOrCreatePath(path, client.tree, nullptr);
        ForEachChildOfType(node, path.back(), [this](const juce::ValueTree& child) { FindOrCreate(child); });
    }

    std::shared_ptr<T> GetEntry(int key) const
    {
        const auto it = elements.find(key);
        return it == elements.end() ? nullptr : it->second;
    }

    // The element of key, created with its node (defaults written) when absent.
    std::shared_ptr<T> Add(int key)
    {
        if (auto existing = GetEntry(key))
            return existing;
        suspendTreeCallbacks = true;
        // The node is appended here, so the element addresses it by its
        // place among the nodes of its type even beside foreign children.
        const int ordinal = countOfType(node);
        juce::ValueTree created;
        if (client.tree.isValid() && node.getRoot() == client.tree)
        {
            created = juce::ValueTree(path.back());
            node.appendChild(created, nullptr);
        }
        auto element = makeElement(ordinal, key);
        suspendTreeCallbacks = false;
        elements.emplace(key, element);
        if (created.isValid() && keyOf(created) == key)
            owners.emplace_back(created, key);
        announceAdded(*element);
        return element;
    }

    // Removes the element of key and the first node that carries the key.
    void Remove(int key)
    {
        auto element = GetEntry(key);
        if (element == nullptr)
            return;
        if (onRemoved)
            onRemoved(*element);
        listeners.call([&](Listener& l) { l.elementRemoved(this, element.get()); });
        elements.erase(key);

        juce::ValueTree victim;
        ForEachChildOfType(node, path.back(), [&](const juce::ValueTree& child) {
            if (!victim.isValid() && keyOf(child) == key)
                victim = child;
        });
        std::erase_if(owners, [&](const auto& o) { return o.second == key; });
        if (victim.isValid())
        {
            suspendTreeCallbacks = true;
            node.removeChild(victim, nullptr);
            suspendTreeCallbacks = false;
        }
        if (onChanged)
            onChanged();
        listeners.call([&](Listener& l) { l.changed(this); });
    }

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    size_t size() const { return elements.size(); }
    const std::unordered_map<int, std::shared_ptr<T>>& getElements() const { return elements; }
    const juce::ValueTree& getNode() const { return node; }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& name) override
    {
        if (suspendTreeCallbacks || !tree.isValid() || !tree.hasType(path.back()) || name != indexProperty)
            return;
        // A re-keyed node must not leave its old element behind, an entry
        // that no removal would ever clear: the old key goes, the new comes.
        if (const auto owned = ownedKeyOf(tree); owned && owned != keyOf(tree))
        {
            forgetOwner(tree);
            if (auto element = GetEntry(*owned))
                announceRemoved(*owned, element);
        }
        FindOrCreate(tree);
    }

    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override
    {
        if (suspendTreeCallbacks || parent != node || !child.isValid() || !child.hasType(path.back()) || !child.hasProperty(indexProperty))
            return;
        FindOrCreate(child);
    }

    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int) override
    {
        if (suspendTreeCallbacks || parent != node || !child.isValid() || !child.hasType(path.back()))
            return;
        const auto key = keyOf(child);
        if (!key)
            return;
        auto element = GetEntry(*key);
        if (element == nullptr)
            return;
        forgetOwner(child);
        std::erase_if(owners, [&](const auto& o) { return o.second == *key; });
        announceRemoved(*key, element);
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { buildArray(); }

protected:
    // A child's key: its index property when that holds an integer.
    static std::optional<int> keyOf(const juce::ValueTree& child, const juce::Identifier& name)
    {
        const auto* v = child.getPropertyPointer(name);
        if (v == nullptr || !v->isInt())
            return std::nullopt;
        return static_cast<int>(*v);
    }

private:
    std::optional<int> keyOf(const juce::ValueTree& child) const { return keyOf(child, indexProperty); }

    std::shared_ptr<T> FindOrCreate(const juce::ValueTree& child)
    {
        const auto key = keyOf(child);
        if (!key)
            return nullptr;
        // Only children of the bound node are elements; a node of the type
        // nested deeper must not make one (nor a node for it).
        const int ordinal = ordinalOf(child);
        if (ordinal < 0)
            return nullptr;
        if (auto existing = GetEntry(*key))
            return existing;
        auto element = makeElement(ordinal, *key);
        elements.emplace(*key, element);
        owners.emplace_back(child, *key);
        announceAdded(*element);
        return element;
    }

    std::shared_ptr<T> makeElement(int ordinal, int key)
    {
        synctree::ElementScope scope;
        return std::make_shared<T>(client, path, ordinal, key);
    }

    // The element properties count only the children of the element type.
    int countOfType(const juce::ValueTree& parent) const
    {
        int n = 0;
        ForEachChildOfType(parent, path.back(), [&n](const juce::ValueTree&) { ++n; });
        return n;
    }

    // The place of child among the bound node's children of its type; -1
    // when it is not one of them.
    int ordinalOf(const juce::ValueTree& child) const
    {
        int n = 0;
        for (int i = 0; i < node.getNumChildren(); ++i)
        {
            const auto c = node.getChild(i);
            if (c == child)
                return n;
            if (c.hasType(path.back()))
                ++n;
        }
        return -1;
    }

    std::optional<int> ownedKeyOf(const juce::ValueTree& child) const
    {
        for (const auto& [tree, key] : owners)
            if (tree == child)
                return key;
        return std::nullopt;
    }

    void forgetOwner(const juce::ValueTree& child)
    {
        std::erase_if(owners, [&](const auto& o) { return o.first == child; });
    }

    void announceAdded(T& element)
    {
        if (onAdded)
            onAdded(element);
        if (onChanged)
            onChanged();
        listeners.call([&](Listener& l) {
            l.elementAdded(this, &element);
            l.changed(this);
        });
    }

    void announceRemoved(int key, std::shared_ptr<T> element)
    {
        if (onRemoved)
            onRemoved(*element);
        listeners.call([&](Listener& l) { l.elementRemoved(this, element.get()); });
        elements.erase(key);
        if (onChanged)
            onChanged();
        listeners.call([&](Listener& l) { l.changed(this); });
    }

    SyncMultiClient& client;
    juce::ValueTree node;
    std::vector<juce::Identifier> path;
    juce::Identifier indexProperty;
    std::unordered_map<int, std::shared_ptr<T>> elements;
    // Which node each element was made for, so a re-key can retire the old key.
    std::vector<std::pair<juce::ValueTree, int>> owners;
    juce::ListenerList<Listener> listeners;
    bool suspendTreeCallbacks = false;
};

// Exactly N records for the node indexes 0 to N-1; T is built from (client, index).
template <typename T, size_t N>
class Fixed
{
public:
    explicit Fixed(SyncMultiClient& client)
    {
        for (size_t i = 0; i < N; ++i)
            slots[i].emplace(client, static_cast<int>(i));
    }
    ~Fixed()
    {
        for (size_t i = N; i-- > 0;)
            slots[i].reset();
    }
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;

    T& operator[](size_t i) { return *slots[i]; }
    const T& operator[](size_t i) const { return *slots[i]; }
    static constexpr size_t size() { return N; }

private:
    std::array<std::optional<T>, N> slots;
};

} // namespace SyncArray
