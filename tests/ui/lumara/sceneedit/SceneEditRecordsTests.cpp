// The Scene Builder's edit-selection records: what a fresh one holds, the
// fixed values the editors compare, and the binding guard's nesting.
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(SceneEditRecords, FreshRecordsHoldNothingSelectedAndTheWholeCanvas)
{
    // -1 marks "nothing selected" in the index fields. 0 could not, being the first scene, layer
    // or overlay.
    SceneWithLayer scene;
    MediaSceneWithIndex media;
    OverlaySceneWithIndex overlay;
    VideoSourceWithTransform input;
    EXPECT_EQ(scene.sceneIndex.get(), -1);
    EXPECT_EQ(scene.currentLayer.get(), -1);
    EXPECT_EQ(scene.hoveredLayer.get(), -1);
    EXPECT_FALSE(scene.binding);
    EXPECT_TRUE(scene.scene.name.get().isEmpty());
    EXPECT_EQ(media.index.get(), -1);
    EXPECT_EQ(overlay.index.get(), -1);
    EXPECT_FALSE(overlay.editing.get());
    EXPECT_FALSE(input.adjusting.get());
    // Frame, crop and placement all start as the full 1920 x 1080 canvas; the crop alone is kept
    // in floats.
    const auto& t = input.transform.get();
    EXPECT_EQ(t.frame, juce::Rectangle<int>(0, 0, 1920, 1080));
    EXPECT_EQ(t.crop, juce::Rectangle<float>(0.0f, 0.0f, 1920.0f, 1080.0f));
    EXPECT_EQ(t.placement, juce::Rectangle<int>(0, 0, 1920, 1080));
    EXPECT_EQ(t.corners, 0.0f);
    // The copies start as the console model's own records do.
    LumaraInfo model;
    // Compared with a fresh model instead of literal values, so a default changed on one side only
    // is noticed.
    EXPECT_EQ(overlay.overlay.fade_ms.get(), model.overlays[0].fade_ms.get());
    EXPECT_EQ(overlay.overlay.transform.get(), model.overlays[0].transform.get());
    EXPECT_EQ(scene.scene.layout.get(), model.scenes[0].layout.get());
}

TEST(SceneEditRecords, ModesAndSectionsKeepTheirNumbers)
{
    // The numbers are pinned one by one, because a mode inserted in the middle would silently
    // shift those after it.
    const std::pair<UIVideoModeType, int> modes[] = {
        { UIVideoModeType::Idle, 0 },
        { UIVideoModeType::SceneSetupLock, 1 },
        { UIVideoModeType::EmptyScene, 2 },
        { UIVideoModeType::SceneComposition, 3 },
        { UIVideoModeType::KeyingSetupLock, 4 },
        { UIVideoModeType::InputKeying, 5 },
        { UIVideoModeType::MediaSceneEdit, 6 },
        { UIVideoModeType::OverlayEdit, 7 },
        { UIVideoModeType::FadeToBlack, 8 },
    };
    for (const auto& [mode, value] : modes)
        EXPECT_EQ(int(mode), value);
    static_assert(sizeof(UIVideoModeType) == 4);
    const std::pair<ToggleGroup, int> groups[] = {
        { ToggleGroup::InputSource, 0 }, { ToggleGroup::SceneAudio, 1 }, { ToggleGroup::Multisource, 2 },
        { ToggleGroup::Key, 3 },         { ToggleGroup::Media, 4 },      { ToggleGroup::Overlay, 5 },
        { ToggleGroup::Ptz, 6 },         { ToggleGroup::Camera, 7 },     { ToggleGroup::None, 8 },
    };
    // None is the last value, 8, and not 0: a zeroed ToggleGroup means InputSource.
    for (const auto& [group, value] : groups)
        EXPECT_EQ(int(group), value);
    // Checked at compile time, one copy operation on each of two records: construction for the
    // scene, assignment for the overlay.
    static_assert(!std::is_copy_constructible_v<SceneWithLayer> && !std::is_copy_assignable_v<OverlaySceneWithIndex>);
}

// A guard must put back the value it found instead of just clearing the flag.
TEST(SceneEditRecords, ANestedBindKeepsTheOuterGuard)
{
    SceneWithLayer scene;
    {
        SceneBindingGuard outer(scene);
        EXPECT_TRUE(scene.binding);
        {
            SceneBindingGuard inner(scene);
            EXPECT_TRUE(scene.binding);
        }
        // The deciding check: had the inner guard simply set false on leaving, the rest of the
        // outer bind would run unguarded.
        EXPECT_TRUE(scene.binding);
    }
    EXPECT_FALSE(scene.binding);
}
