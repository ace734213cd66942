/*
 * Offers the camera inputs as one sub-menu and turns the picked id into a source request for the
 * overlay in targetIndex, which is then cleared.
 */
#include "ui/lumara/media/OverlaySourceSelector.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"

#include <utility>

void OverlaySourceSelector::FillMenu()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    menu.clear();
    menu.setLookAndFeel(lookAndFeel.get());
    AddInputsSubMenu(menu, model(), boardModel(), lookAndFeel.get(), -1);
}

void OverlaySourceSelector::OnItemChosen(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (id < firstInputId || id >= firstInputId + static_cast<int>(LumaraInfo::videoSourceCount) || targetIndex < 0
        || targetIndex >= static_cast<int>(LumaraInfo::overlayCount))
        return;
    // Id 3 asks for input index 2 and carries the text "3".
    model().overlaySourceRequest(std::pair(targetIndex, MultiLayerSource { 1, id - 1, juce::String(id) }));
    targetIndex = -1;
}
