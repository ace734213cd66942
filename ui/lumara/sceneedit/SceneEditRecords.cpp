/*
 * Answers two questions about the edit selection from its arguments alone, keeping no state:
 * whether a scene has any layer in use, and which mode the inspector shows. The mode comes from an
 * ordered chain of rules, so moving a rule changes the result wherever two of them match.
 */
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <algorithm>

namespace {

bool isKeyingMenu(const juce::String& menu)
{
    static const char* const names[] = { "menuChromaKeyGreenSelect", "menuChromaKeyBlueSelect", "menuLumaKeySelect",
                                         "menuKeyingPopOver" };
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return menu == n; });
}

} // namespace

bool sceneHasNoLayer(const LumaraInfo::Scene& scene)
{
    // Id -1 marks an empty slot.
    return std::all_of(scene.layers.begin(), scene.layers.end(), [](const auto& l) { return l.id.get() == -1; });
}

UIVideoModeType deriveUIVideoMode(const UIVideoModeInputs& in)
{
    using M = UIVideoModeType;
    const bool setup = in.buttonMode >= 6 && in.buttonMode <= 8;
    const bool fadeMenu = in.menu == "menuFadeToBlackMode";
    // This block returns on every path, so the later rules never see such a pad: pad 2 with an
    // empty scene gives EmptyScene even while the fade menu is open.
    if (!in.mediaMode && !in.overlayMode && in.selectedPad >= 0 && in.selectedPad <= 6)
    {
        if (setup)
            return M::SceneSetupLock;
        if (in.sceneEmpty)
            return M::EmptyScene;
        return fadeMenu ? M::FadeToBlack : M::SceneComposition;
    }
    if (setup)
        return M::SceneSetupLock;
    if (fadeMenu)
        return M::FadeToBlack;
    if (in.selectedPad == -1 && in.buttonMode == 0 && in.unsavedScene)
        return M::SceneComposition;
    if (in.menu == "menuSavedScene")
        return M::SceneComposition;
    if (isKeyingMenu(in.menu))
        return M::KeyingSetupLock;
    if (in.selectedPad >= -65 && in.selectedPad <= -60)
        return M::InputKeying;
    if (in.mediaIndex != -1)
        return M::MediaSceneEdit;
    if (in.overlayMode)
        return M::OverlayEdit;
    return M::Idle;
}
