// The scene editors' source pickers: their menus dumped from the model, the
// menus' look drawn on images, and the open menus on the virtual display,
// on a fake video console.
#include "ui/lumara/media/LayerSourceSelector.h"
#include "ui/lumara/media/VideoSourceSelector.h"

#include "lumara/model/LumaraInfo.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace source_picker_tests {

using drawing::near;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using Model = LumaraBoardConfig::Model;

// One menu entry: depth 1 for a sub-menu's items.
struct Entry
{
    juce::String text;
    int id = 0;
    bool enabled = true;
    int depth = 0;
    bool operator==(const Entry& o) const
    {
        return text == o.text && id == o.id && enabled == o.enabled && depth == o.depth;
    }
};
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.text << " " << e.id << (e.enabled ? "" : " disabled") << " @" << e.depth << "}";
}

// Walks sub-menus by hand: JUCE's recursive iterator stops at an empty one.
void walk(const juce::PopupMenu& menu, int depth, std::vector<Entry>& out)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back({ item.text, item.itemID, item.isEnabled, depth });
        if (item.subMenu != nullptr)
            walk(*item.subMenu, depth + 1, out);
    }
}
std::vector<Entry> entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> out;
    walk(menu, 0, out);
    return out;
}

std::vector<Entry> inputs(int count, int disabled = -1, std::vector<juce::String> names = {})
{
    std::vector<Entry> out { { "INPUTS", 0, count > 0, 0 } };
    for (int i = 0; i < count; ++i)
    {
        const auto name = std::size_t(i) < names.size() && names[std::size_t(i)].isNotEmpty()
                              ? names[std::size_t(i)]
                              : "CAM-" + juce::String(i + 1);
        out.push_back({ name, i + 1, i != disabled, 1 });
    }
    return out;
}

// Colours counted in a rectangle of an image.
int count(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 12)
{
    int n = 0;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            n += near(image.getPixelAt(x, y), argb, tolerance) ? 1 : 0;
    return n;
}

// --- the shared sub-menus ----------------------------------------------------------

TEST(SourceMenus, InputsFollowTheBoardModelWithNamesOrCamNumbers)
{
    struct Case
    {
        const char* what;
        int model;
        int disabled;
        std::vector<juce::String> names;
        int count;
    };
    const Case cases[] = {
        { "model 1 unnamed", 1, -1, {}, 4 },
        { "model 2", 2, -1, {}, 4 },
        { "model 0", 0, -1, {}, 6 },
        { "model 3, not reported", 3, -1, {}, 6 },
        { "an unknown number", 77, -1, {}, 6 },
        { "names where set", 1, -1, { "Wide", "", "Pulpit" }, 4 },
        { "input 3 disabled", 0, 2, {}, 6 },
        { "a disabled index beyond the inputs", 1, 5, {}, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LumaraInfo info;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            info.videoSources[i].name.set(c.names[i]);
        juce::PopupMenu menu;
        AddInputsSubMenu(menu, info, Model(c.model), nullptr, c.disabled);
        EXPECT_EQ(entries(menu), inputs(c.count, c.disabled, c.names));
    }
}

TEST(SourceMenus, ConsoleNamesShowAsPlainTextOnOneLine)
{
    LumaraInfo info;
    info.videoSources[0].name.set(juce::String::fromUTF8("A\nB\xe2\x80\xae"));
    info.videoSources[1].name.set(juce::String::repeatedString("W", 300));
    info.mediaScenes[0].name.set(juce::String::fromUTF8("In\ttro"));
    info.mediaScenes[0].file_path.set("intro.mp4");
    juce::PopupMenu menu;
    AddInputsSubMenu(menu, info, Model(0), nullptr, -1);
    AddMediaSubMenu(menu, info, nullptr);
    const auto e = entries(menu);
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[1].text, juce::String::fromUTF8("A\xef\xbf\xbd"
                                                "B\xef\xbf\xbd"));
    EXPECT_EQ(e[2].text, juce::String::repeatedString("W", 300)) << "shortened only when drawn";
    EXPECT_EQ(e[8].text, juce::String::fromUTF8("In\xef\xbf\xbdtro"));
}

TEST(SourceMenus, MediaListsTheScenesWithAPictureOrClip)
{
    LumaraInfo info;
    const char* files[] = { "/", "", "x.WAV", "clip.mp4", "logo.png", "a/b.wav.mp4", "song.wav" };
    for (std::size_t i = 0; i < 7; ++i)
    {
        info.mediaScenes[i].name.set("M" + juce::String(int(i)));
        info.mediaScenes[i].file_path.set(files[i]);
    }
    juce::PopupMenu menu;
    AddMediaSubMenu(menu, info, nullptr);
    EXPECT_EQ(entries(menu),
              (std::vector<Entry> {
                  { "MEDIA", 0, true, 0 }, { "M3", 17, true, 1 }, { "M4", 18, true, 1 }, { "M5", 19, true, 1 } }));

    // None left: MEDIA shows, disabled.
    for (const int f : { 3, 4, 5 })
        info.mediaScenes[std::size_t(f)].file_path.set("");
    juce::PopupMenu none;
    AddMediaSubMenu(none, info, nullptr);
    EXPECT_EQ(entries(none), (std::vector<Entry> { { "MEDIA", 0, false, 0 } }));
}

TEST(SourceMenus, TheHintIsItem22WithItsGreyText)
{
    VideoSourceSelector::LookAndFeel look;
    juce::PopupMenu menu;
    AddMediaDragHint(menu, &look);
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 22);
    EXPECT_EQ(it.getItem().text, "MEDIA DD");
    EXPECT_EQ(it.getItem().subMenu, nullptr);
    auto* hint = dynamic_cast<MediaDragAndDropItem*>(it.getItem().customComponent.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(&hint->getLookAndFeel(), &look);
    EXPECT_FALSE(it.next());

    int w = 150, h = 0;
    hint->getIdealSize(w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(150, 80)) << "the width stays as the menu proposes";
    const auto& text = hint->getText();
    EXPECT_EQ(text.getText(), "or\n Drag and drop from the\n Media Library");
    ASSERT_EQ(text.getNumAttributes(), 1);
    EXPECT_EQ(text.getAttribute(0).range, juce::Range<int>(0, text.getText().length()));
    EXPECT_EQ(text.getAttribute(0).font, GetLumaraFont(14.0f));
    EXPECT_EQ(text.getAttribute(0).colour, juce::Colour(MediaDragAndDropItem::textColour));
    EXPECT_EQ(text.getJustification(), juce::Justification::centred);
    EXPECT_EQ(text.getWordWrap(), juce::AttributedString::byWord);

    hint->setSize(200, 80);
    const auto image = drawing::snapshot(*hint);
    testing_support::keepScreenshot(image, "source-menu-hint.png");
    EXPECT_GT(count(image, { 0, 0, 200, 80 }, MediaDragAndDropItem::textColour, 2), 40);
    EXPECT_EQ(count(image, { 0, 0, 200, 80 }, 0xffffffff, 40), 0);
    menu.clear();
}

// --- the menus' look ---------------------------------------------------------------

class SourceMenuLook : public ::testing::Test
{
protected:
    juce::Image draw(bool separator, bool active, bool highlighted, bool ticked, bool subMenu, const juce::String& text,
                     const juce::Drawable* icon = nullptr, int w = 200, int h = 41)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        look.drawPopupMenuItem(g, { 0, 0, w, h }, separator, active, highlighted, ticked, subMenu, text, {}, icon,
                               nullptr);
        return image;
    }
    VideoSourceSelector::LookAndFeel look;
};

TEST_F(SourceMenuLook, ItemsAreAtLeast119WideAnd41High)
{
    int w = 0, h = 0;
    look.getIdealPopupMenuItemSize("CAM-1", false, 0, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(119, 41));
    look.getIdealPopupMenuItemSize({}, true, 0, w, h);
    EXPECT_EQ(h, 2);
    const juce::String longText = "A MEDIA SCENE WITH A LONG NAME";
    const int t = int(std::ceil(look.getPopupMenuFont().getStringWidthFloat(longText)));
    ASSERT_GT(t, 63);
    look.getIdealPopupMenuItemSize(longText, false, 0, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(t + 56, 41));
}

TEST_F(SourceMenuLook, DrawsSeparatorHighlightTickAndInactiveText)
{
    const auto separator = draw(true, true, false, false, false, {}, nullptr, 100, 2);
    EXPECT_EQ(count(separator, { 0, 0, 100, 2 }, VideoSourceSelector::LookAndFeel::separatorColour, 0), 200);

    const auto highlighted = draw(false, true, true, false, false, "CAM-1");
    EXPECT_TRUE(near(highlighted.getPixelAt(2, 2), 0xff383838));
    EXPECT_TRUE(near(highlighted.getPixelAt(197, 38), 0xff383838));
    EXPECT_GT(count(highlighted, { 60, 5, 80, 31 }, 0xffffffff, 4), 20);
    const auto inactiveHighlighted = draw(false, false, true, false, false, "CAM-1");
    EXPECT_EQ(inactiveHighlighted.getPixelAt(2, 2).getAlpha(), 0) << "no highlight while inactive";

    const auto ticked = draw(false, true, false, true, false, "CAM-1");
    testing_support::keepScreenshot(ticked, "source-menu-ticked.png");
    EXPECT_GT(count(ticked, { 60, 5, 80, 31 }, VideoSourceSelector::LookAndFeel::tickedColour, 4), 20);
    EXPECT_EQ(count(ticked, { 0, 0, 200, 41 }, 0xffffffff, 4), 0);

    // Inactive text at alpha 128: the most opaque pixel of its glyphs.
    const auto inactive = draw(false, false, false, false, false, "CAM-1");
    int most = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            most = std::max(most, int(inactive.getPixelAt(x, y).getAlpha()));
    EXPECT_EQ(most, 128);
    // The text is centred in the whole item.
    int left = 200, right = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            if (highlighted.getPixelAt(x, y).getRed() > 0x80)
                left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2.0, 100.0, 2.0);
}

TEST_F(SourceMenuLook, TheIconSits28InAndTheArrow15FromTheRight)
{
    // A white 17 x 17 square as icon.
    juce::DrawableRectangle icon;
    icon.setRectangle(juce::Parallelogram<float>({ 0.0f, 0.0f, 17.0f, 17.0f }));
    icon.setFill(juce::Colours::white);
    const auto image = draw(false, true, false, false, true, {}, &icon);
    testing_support::keepScreenshot(image, "source-menu-icon-arrow.png");
    // Icon box x 28..45, y 12..29.
    EXPECT_EQ(count(image, { 28, 12, 17, 17 }, 0xffffffff, 2), 17 * 17);
    EXPECT_EQ(count(image, { 24, 0, 4, 41 }, 0xffffffff, 40), 0);
    EXPECT_EQ(count(image, { 46, 0, 4, 41 }, 0xffffffff, 40), 0);
    // Arrow: a = 7, box x = 200 - 15 - 7 = 178, y 15..25.
    juce::Rectangle<int> ink;
    for (int x = 46; x < 200; ++x)
        for (int y = 0; y < 41; ++y)
            if (image.getPixelAt(x, y).getAlpha() > 0x80)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({ x, y, 1, 1 });
    EXPECT_EQ(ink.getX(), 178);
    EXPECT_GE(ink.getRight(), 184) << "15 px in from the right, its tip thinner than a pixel";
    EXPECT_LE(ink.getRight(), 185);
    EXPECT_GE(ink.getY(), 15);
    EXPECT_LE(ink.getBottom(), 26);

    // A narrow item: m = w, nothing past the edge, no crash.
    const auto narrow = draw(false, true, false, false, true, "X", &icon, 10, 41);
    EXPECT_EQ(narrow.getWidth(), 10);
}

// --- the open menu -----------------------------------------------------------------

// The base with the shared menus and one plain row (id 3) to click.
class ProbePicker final : public VideoSourceSelector
{
public:
    ProbePicker(Session& s, Property_Base<BaseSessionInfo::UID>& t, std::vector<int>& log)
        : VideoSourceSelector(s, t), chosen(log)
    {
    }
    void FillMenu() override
    {
        menu.clear();
        menu.setLookAndFeel(lookAndFeel.get());
        AddInputsSubMenu(menu, model(), boardModel(), lookAndFeel.get(), -1);
        menu.addItem(3, "PLAIN");
        AddMediaDragHint(menu, lookAndFeel.get());
    }
    void OnItemChosen(int id) override { chosen.push_back(id); }
    std::vector<int>& chosen;
};

class OpenPicker : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        picker = std::make_unique<ProbePicker>(*session, target, chosen);
        states = picker->shown.changed.connect([this](bool now) { shownLog.push_back(now); });
        button.setSize(180, 30);
        button.onClick = [this] { picker->ShowAt(&button); };
        peer = testing_support::showOnDesktop(button, { 80, 80 });
        baseline = target.changed.slot_count();
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor(50);
        states.disconnect();
        picker.reset();
        if (button.isOnDesktop())
            button.removeFromDesktop();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    bool menuGone()
    {
        return pumpUntil(
            [] {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = desktop.getNumComponents(); --i >= 0;)
                    if (desktop.getComponent(i)->getName() == "menu" && desktop.getComponent(i)->isShowing())
                        return false;
                return true;
            },
            3000);
    }
    std::vector<int> chosen;
    std::vector<bool> shownLog;
    std::unique_ptr<ProbePicker> picker;
    sigslot::scoped_connection states;
    juce::TextButton button { "SOURCE" };
    juce::ComponentPeer* peer = nullptr;
    std::size_t baseline = 0;
};

TEST_F(OpenPicker, FollowsTheDeviceOnlyWhileOpenAndAppliesAClickedRow)
{
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(picker->followsDevice());
    testing_support::clickThroughPeer(*peer, { 90.0f, 15.0f });
    auto* window = testing_support::openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(picker->shown.get());
    EXPECT_TRUE(picker->followsDevice());
    EXPECT_EQ(target.changed.slot_count(), baseline + 1);
    EXPECT_GE(window->getWidth(), 180) << "at least as wide as the clicked component";
    testing_support::keepScreenshot(window->createComponentSnapshot(window->getLocalBounds()), "source-menu-open.png");
    ASSERT_TRUE(testing_support::clickMenuRow(1));
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }, 3000));
    EXPECT_EQ(chosen, std::vector<int> { 3 });
    EXPECT_FALSE(picker->shown.get());
    EXPECT_FALSE(picker->followsDevice());
    EXPECT_EQ(target.changed.slot_count(), baseline);
    EXPECT_EQ(shownLog, (std::vector<bool> { true, false }));
}

TEST_F(OpenPicker, ADeviceChangeOrADismissClosesTheMenuAndAppliesNothing)
{
    ASSERT_NE(peer, nullptr);
    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    target.set(BaseSessionInfo::UID());
    EXPECT_TRUE(menuGone());
    pumpFor(50);
    EXPECT_FALSE(picker->shown.get());
    EXPECT_EQ(target.changed.slot_count(), baseline);

    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(menuGone());
    pumpFor(50);
    EXPECT_FALSE(picker->shown.get());
    EXPECT_TRUE(chosen.empty()) << "a dismissed menu reports 0";
    EXPECT_EQ(shownLog, (std::vector<bool> { true, false, true, false }));
    // A device change while closed is not followed.
    target.set(uid);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(OpenPicker, APickerDestroyedWithItsMenuOpenIsNeverCalledBack)
{
    ASSERT_NE(peer, nullptr);
    picker->ShowAt(&button);
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    states.disconnect();
    picker.reset();
    EXPECT_TRUE(menuGone());
    pumpFor(100);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(target.changed.slot_count(), baseline);
}

// --- the layer source -------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const MultiLayerSource& s)
{
    return os << "{" << s.kind << ", " << s.id << ", \"" << s.text << "\"}";
}

class LayerSource : public lumara_ui_test::LumaraConsoleRig
{
protected:
    void SetUp() override
    {
        lumara_ui_test::LumaraConsoleRig::SetUp();
        if (HasFatalFailure())
            return;
        bind();
        picker = std::make_unique<LayerSourceSelector>(*session, target, notice);
        notices = notice.connect([this](const juce::String& t) { heard.push_back(t); });
        auto& m = model();
        const char* files[] = { "intro.mp4", "logo.png", "song.wav", "", "", "", "" };
        for (std::size_t i = 0; i < 7; ++i)
        {
            m.mediaScenes[i].name.set("M" + juce::String(int(i) + 1));
            m.mediaScenes[i].file_path.set(files[i]);
        }
        // Scene 5: layer 2 holds a clip, layer 5 a camera.
        use(m.scenes[5], 2, { 3, 0, "X.MP4" });
        use(m.scenes[5], 5, { 1, 0, "1" });
    }
    void TearDown() override
    {
        picker.reset();
        notices.disconnect();
        lumara_ui_test::LumaraConsoleRig::TearDown();
    }
    static void use(LumaraInfo::Scene& scene, int layer, const MultiLayerSource& source)
    {
        scene.layers[std::size_t(layer)].id.set(layer);
        scene.layers[std::size_t(layer)].source.set(source);
    }
    void choose(int scene, int layer, int id)
    {
        picker->targetIndex = scene;
        picker->layerIndex = layer;
        picker->OnItemChosen(id);
    }
    std::vector<LumaraInfo::Scene*> sceneRecords()
    {
        std::vector<LumaraInfo::Scene*> all;
        for (auto& scene : model().scenes)
            all.push_back(&scene);
        all.push_back(&model().editScene);
        return all;
    }
    sigslot::signal<juce::String> notice;
    sigslot::scoped_connection notices;
    std::vector<juce::String> heard;
    std::unique_ptr<LayerSourceSelector> picker;
};

TEST_F(LayerSource, WritesInputsAndMediaScenesAndRefusesASecondClip)
{
    struct Case
    {
        const char* what;
        std::function<void(LumaraInfo&)> before;
        int scene, layer, id;
        bool refused;
        MultiLayerSource expected; // the layer's source afterwards
    };
    const MultiLayerSource camera { 1, 0, "1" };
    const Case cases[] = {
        { "a clip beside the scene's clip", {}, 5, 5, 14, true, camera },
        { "the clip's own layer", {}, 5, 2, 14, false, { 2, 0, "1" } },
        { "camera 1 beside a clip", {}, 5, 3, 1, false, { 1, 0, "1" } },
        { "camera 6 beside a clip", {}, 5, 5, 6, false, { 1, 5, "6" } },
        { "a picture beside a clip", {}, 5, 5, 15, false, { 2, 1, "2" } },
        { "a sound beside a clip", {}, 5, 5, 16, false, { 2, 2, "3" } },
        { "media scene 7", {}, 5, 5, 20, false, { 2, 6, "7" } },
        { "id 21: no eighth media scene", {}, 5, 5, 21, false, { 0, 0, "8" } },
        { "an empty slot naming a clip is not counted",
          [](LumaraInfo& m) {
              use(m.scenes[4], 3, { 3, 0, "old.mp4" });
              m.scenes[4].layers[3].id.set(-1);
          },
          4,
          0,
          14,
          false,
          { 2, 0, "1" } },
        { "a media scene's clip counts",
          [](LumaraInfo& m) {
              use(m.scenes[3], 1, { 2, 0, "1" });
          },
          3,
          0,
          14,
          true,
          {} },
        { "backslashes: the last part is a clip",
          [](LumaraInfo& m) {
              use(m.scenes[2], 1, { 3, 0, "C:\\media\\a.mp4" });
          },
          2,
          0,
          14,
          true,
          {} },
        { "backslashes: the last part is a picture",
          [](LumaraInfo& m) {
              use(m.scenes[1], 1, { 3, 0, "clips.mp4\\a.png" });
          },
          1,
          0,
          14,
          false,
          { 2, 0, "1" } },
        { "the edited scene",
          [](LumaraInfo& m) {
              use(m.editScene, 0, { 3, 0, "b.mp4" });
          },
          7,
          4,
          14,
          true,
          {} },
        { "the edited scene takes a camera", {}, 7, 4, 2, false, { 1, 1, "2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& m = model();
        if (c.before)
            c.before(m);
        auto& layer = (c.scene == 7 ? m.editScene : m.scenes[std::size_t(c.scene)]).layers[std::size_t(c.layer)];
        const auto was = layer.source.get();
        heard.clear();
        choose(c.scene, c.layer, c.id);
        EXPECT_EQ(heard, c.refused ? std::vector<juce::String> { "ONLY ONE VIDEO CLIP PER SCENE" }
                                   : std::vector<juce::String> {});
        EXPECT_EQ(layer.source.get(), c.refused ? was : c.expected);
        EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(-1, -1));
    }
    EXPECT_EQ(CheckVideoClipLimit(model(), 3, "y.Mp4", 5, 5), "ONLY ONE VIDEO CLIP PER SCENE");
    EXPECT_EQ(CheckVideoClipLimit(model(), 3, "y.mp4", 5, 2), "");
    EXPECT_EQ(CheckVideoClipLimit(model(), 1, "1", 5, 5), "");
}

TEST_F(LayerSource, TheEntryALayerHasAlreadySignalsNothing)
{
    auto& layer = model().scenes[5].layers[5];
    int changes = 0;
    sigslot::scoped_connection c = layer.source.changed.connect([&](const MultiLayerSource&) { ++changes; });
    choose(5, 5, 1);
    EXPECT_EQ(changes, 0);
    choose(5, 5, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(LayerSource, ThePictureInPictureLayoutIsRequestedAndNoSceneWritten)
{
    std::vector<std::pair<int, LumaraInfo::PipLayoutElement>> requested;
    sigslot::scoped_connection c = model().deviceSettings.sendPipLayoutElement.connect(
        [&](const std::pair<int, LumaraInfo::PipLayoutElement>& e) { requested.push_back(e); });
    int layerWrites = 0;
    std::vector<sigslot::scoped_connection> layers;
    for (auto* scene : sceneRecords())
        for (auto& layer : scene->layers)
            layers.emplace_back(layer.source.changed.connect([&](const MultiLayerSource&) { ++layerWrites; }));
    model().deviceSettings.pipLayoutElements.set({ { 1, { 3, "b.mp4" } }, { 3, { 2, "1" } } });
    // Each element's own clip is not counted for it; the other's is.
    choose(-1, 3, 14);
    choose(-1, 1, 14);
    EXPECT_EQ(heard, std::vector<juce::String>(2, "ONLY ONE VIDEO CLIP PER SCENE"));
    EXPECT_TRUE(requested.empty());
    choose(-1, 3, 2);
    EXPECT_EQ(requested, (std::vector<std::pair<int, LumaraInfo::PipLayoutElement>> { { 3, { 1, "2" } } }));
    model().deviceSettings.pipLayoutElements.set({ { 1, { 1, "1" } } });
    choose(-1, 4, 14);
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[1], (std::pair<int, LumaraInfo::PipLayoutElement>(4, { 2, "1" })));
    EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(-1, -1));
    EXPECT_EQ(layerWrites, 0);
}

TEST_F(LayerSource, OtherIdsAndIndexesAreIgnoredWithTheIndexesKept)
{
    const auto watch = watchEveryPropertyChange(model(), [] { ADD_FAILURE() << "a model value changed"; });
    int requests = 0;
    sigslot::scoped_connection c = model().deviceSettings.sendPipLayoutElement.connect(
        [&](const std::pair<int, LumaraInfo::PipLayoutElement>&) { ++requests; });
    const std::tuple<int, int, int> cases[] = {
        { 5, 3, 22 }, { 5, 3, 2147483647 }, { 5, 3, 0 },  { 5, 3, 7 },  { 5, 3, 13 }, { 5, 3, -1 },
        { 8, 3, 1 },  { 99, 3, 1 },         { -2, 3, 1 }, { 5, 10, 1 }, { 5, -1, 1 },
    };
    for (const auto& [scene, layer, id] : cases)
    {
        choose(scene, layer, id);
        EXPECT_EQ(std::pair(picker->targetIndex, picker->layerIndex), std::pair(scene, layer)) << id;
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(requests, 0);
}

TEST_F(LayerSource, TheMenuReadsInputsMediaAndTheHintAndIsEmptyWithoutALayer)
{
    record->lumaraModel.set(LumaraBoardConfig::Model(1));
    model().videoSources[1].name.set("Pulpit");
    picker->layerIndex = 2;
    picker->FillMenu();
    EXPECT_EQ(entries(picker->getMenu()), (std::vector<Entry> { { "INPUTS", 0, true, 0 },
                                                                { "CAM-1", 1, true, 1 },
                                                                { "Pulpit", 2, true, 1 },
                                                                { "CAM-3", 3, true, 1 },
                                                                { "CAM-4", 4, true, 1 },
                                                                { "MEDIA", 0, true, 0 },
                                                                { "M1", 14, true, 1 },
                                                                { "M2", 15, true, 1 },
                                                                { "MEDIA DD", 22, true, 0 } }));
    picker->layerIndex = -1;
    picker->FillMenu();
    EXPECT_EQ(picker->getMenu().getNumItems(), 0);
}

TEST_F(LayerSource, AChosenCameraReachesTheConsoleAsTheLayersSourceAndFile)
{
    model().scenes[0].layers[2].id.set(2);
    choose(0, 2, 2);
    ASSERT_TRUE(awaitSent("/show/scene/1/layer/3/source_file", 1));
    const auto source = sent("/show/scene/1/layer/3/source");
    ASSERT_FALSE(source.empty());
    const auto file = sent("/show/scene/1/layer/3/source_file");
    ASSERT_EQ(source.back().arguments.size(), 1u);
    EXPECT_EQ(std::pair(source.back().tags, source.back().arguments[0].text),
              std::pair(std::string("s"), std::string("videoInput")));
    ASSERT_EQ(file.back().arguments.size(), 1u);
    EXPECT_EQ(std::pair(file.back().tags, file.back().arguments[0].text),
              std::pair(std::string("s"), std::string("2")));
}

} // namespace source_picker_tests
