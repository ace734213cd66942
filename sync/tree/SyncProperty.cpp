/*
 * Finds and adds console tree nodes by type and position, and counts per thread the open element
 * scopes that decide whether a new property rebinds after a full sync.
 */
#include "sync/tree/SyncProperty.h"

namespace synctree {

juce::ValueTree getChildOfTypeAtIndex(const juce::ValueTree& parent, const juce::Identifier& type, int index)
{
    if (index < 0 || !parent.isValid())
        return {};
    // The index drops only on a type match: with children PAD, X, PAD, index 1 yields the third.
    for (const auto& child : parent)
        if (child.hasType(type) && index-- == 0)
            return child;
    return {};
}

juce::ValueTree getOrCreatePath(const std::vector<juce::Identifier>& path, juce::ValueTree root, juce::UndoManager* undo)
{
    juce::ValueTree node = root;
    if (!node.isValid())
        return node;
    // Written as i + 1 because size() - 1 would wrap around for an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        auto child = node.getChildWithName(path[i]);
        if (!child.isValid())
        {
            child = juce::ValueTree(path[i]);
            node.appendChild(child, undo);
        }
        node = child;
    }
    return node;
}

juce::ValueTree appendNodeAtPath(const std::vector<juce::Identifier>& path, juce::ValueTree root, juce::UndoManager* undo)
{
    auto parent = getOrCreatePath(path, root, undo);
    if (!parent.isValid() || path.empty())
        return {};
    juce::ValueTree child(path.back());
    parent.appendChild(child, undo);
    return child;
}

namespace {
// A depth, not a flag, so an inner scope's end leaves the outer one active.
thread_local int elementScopeDepth = 0;
}

ElementScope::ElementScope() noexcept { ++elementScopeDepth; }
ElementScope::~ElementScope() { --elementScopeDepth; }
bool ElementScope::active() noexcept { return elementScopeDepth > 0; }

} // namespace synctree
