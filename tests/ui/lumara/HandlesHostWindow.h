// A window on the display that stands for the Scene Builder to the editors
// inside it: the handles and bars of a shown transform editor become its
// children.
#pragma once

#include "tests/ui/common/WindowTestSupport.h"
#include "ui/lumara/editors/TransformHandlesHost.h"

namespace lumara_ui_test {

class HandlesHostWindow final : public window_testing::HostWindow, public TransformHandlesHost
{
public:
    using window_testing::HostWindow::HostWindow;
};

} // namespace lumara_ui_test
