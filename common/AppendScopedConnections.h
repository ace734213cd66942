// Moves connections into scoped ones at the end of a vector, in argument
// order; the given connections are left empty.
#pragma once

#include "common/sigslot.h"

#include <vector>

template <typename... Connections>
void AppendScopedConnections(std::vector<sigslot::scoped_connection>& into, Connections&&... connections)
{
    (into.emplace_back(std::move(connections)), ...);
}
