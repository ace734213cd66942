#include "lumara/OscConnection.h"

namespace Osc {

bool TcpConnection::open(const juce::String&)
{
    return false;
}

void TcpConnection::close()
{
}

} // namespace Osc
