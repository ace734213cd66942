// The input type drop-down and the LINK / UNLINK buttons: items against the
// list written out here, notifications counted, the list's hold on the
// overlay on the virtual display, and the buttons' drawing compared with
// JUCE's own drawing of the expected frame, icon and label.
#include "ui/lumara/mixer/InputTypeWidgets.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/Screenshots.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/StyleKeys.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A queued JUCE notification would arrive here later, so a count of zero means something only
// after the message loop has run.
struct CountingListener final : juce::ComboBox::Listener
{
    void comboBoxChanged(juce::ComboBox*) override { ++calls; }
    int calls = 0;
};

// Reads by index, so comparing the result checks order and length as well as each text and id.
std::vector<std::pair<juce::String, int>> items(juce::ComboBox& box)
{
    std::vector<std::pair<juce::String, int>> found;
    for (int i = 0; i < box.getNumItems(); ++i)
        found.emplace_back(box.getItemText(i), box.getItemId(i));
    return found;
}

// JUCE keeps id 0 for "nothing selected", so type t is listed under id t + 1: SM7B is type 10 and
// id 11.
const std::vector<std::pair<juce::String, int>> elevenTypes {
    { "LINE-IN", 1 }, { "INSTRUMENT", 2 }, { "DYNAMIC", 3 },  { "CONDENSER", 4 }, { "BRAMBLE", 5 }, { "BITTERN", 6 },
    { "PLOVER", 7 },  { "LINNET", 8 },     { "LINNET-A", 9 }, { "RE20", 10 },     { "SM7B", 11 },
};

} // namespace

TEST(InputTypeSelector, ListsTheElevenTypesUpperCasedWithIdsOneAboveTheirValues)
{
    InputComboTypeSelector selector;
    EXPECT_EQ(items(selector.comboBox), elevenTypes);
    EXPECT_EQ(selector.comboBox.getSelectedId(), 1) << "type 0";
    EXPECT_EQ(selector.comboBox.getProperties()[juce::Identifier(StyleKeys::fontSizeKey)], juce::var(14.0));
    EXPECT_EQ(selector.comboBox.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0xff414141));
    EXPECT_EQ(selector.comboBox.findColour(juce::ComboBox::arrowColourId), juce::Colour(0xffb7b7b7));
    EXPECT_EQ(selector.comboBox.getJustificationType().getFlags(), juce::Justification::centredLeft);
    selector.setSize(173, 29);
    EXPECT_EQ(selector.comboBox.getBounds(), selector.getLocalBounds());
}

TEST(InputTypeSelector, TheModelsTypeSelectsItsItemWithoutNotifying)
{
    InputComboTypeSelector selector;
    CountingListener counter;
    selector.comboBox.addListener(&counter);
    int typeChanges = 0;
    // Declared after the selector and the counter, so it disconnects before either is destroyed.
    sigslot::scoped_connection watch = selector.type.changed.connect([&](InputComboType) { ++typeChanges; });
    struct Row
    {
        int type, selectedId;
        const char* text;
    };
    // Types -1 and 11 have no item in the default list, so the box falls back to id 0 and empty
    // text. Each row differs from the type held before it (0, then 9, 3, -1, 11, 0), which is why
    // exactly five changes are expected.
    for (const auto& row : { Row { 9, 10, "RE20" }, Row { 3, 4, "CONDENSER" }, Row { -1, 0, "" }, Row { 11, 0, "" },
                             Row { 0, 1, "LINE-IN" } })
    {
        SCOPED_TRACE(row.type);
        selector.type.set(InputComboType(row.type));
        EXPECT_EQ(selector.comboBox.getSelectedId(), row.selectedId);
        EXPECT_EQ(selector.comboBox.getText(), row.text);
    }
    // ComboBox can deliver its change message asynchronously. Running the loop lets a queued one
    // reach the counter before the count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(typeChanges, 5) << "only the model's own writes";
    // The box keeps a raw pointer to the listener and outlives it, since the counter was declared
    // later.
    selector.comboBox.removeListener(&counter);
}

TEST(InputTypeSelector, ChoosingAnItemWritesItsTypeAndTheHeldOneChangesNothing)
{
    InputComboTypeSelector selector;
    selector.type.set(InputComboType(3));
    std::vector<int> written;
    sigslot::scoped_connection watch = selector.type.changed.connect([&](InputComboType t) { written.push_back(t); });
    selector.comboBox.setSelectedId(4, juce::sendNotificationSync);
    // Called directly because setSelectedId() sends nothing when the id is already selected. Id 4
    // maps back to type 3, the held one, so no change may be signalled.
    selector.comboBoxChanged(&selector.comboBox); // chosen again from the menu
    EXPECT_TRUE(written.empty());
    // Sent synchronously, so both writes are recorded before the comparison: ids 3 and 11 become
    // types 2 and 10.
    selector.comboBox.setSelectedId(3, juce::sendNotificationSync);
    selector.comboBox.setSelectedId(11, juce::sendNotificationSync);
    EXPECT_EQ(written, (std::vector<int> { 2, 10 }));
}

TEST(InputTypeSelector, RaisingTheLastTypeAddsWirelessAndKeepsTheChoice)
{
    InputComboTypeSelector selector;
    selector.type.set(InputComboType(11));
    EXPECT_EQ(selector.comboBox.getSelectedId(), 0) << "not listed yet";
    // Type 11 was kept by the model while the box had no item for it. Extending the list must
    // select it again from the model, and must not write the box's empty selection back into the
    // type.
    selector.lastType.set(InputComboType(11));
    auto expected = elevenTypes;
    expected.emplace_back("WIRELESS", 12);
    EXPECT_EQ(items(selector.comboBox), expected);
    EXPECT_EQ(selector.comboBox.getSelectedId(), 12);
    EXPECT_EQ(selector.type.get(), 11);
    // Moves the type back inside the shorter list first. After WIRELESS is removed, type 5 must
    // still be selected, as id 6.
    selector.type.set(InputComboType(5));
    selector.lastType.set(InputComboType(10));
    EXPECT_EQ(items(selector.comboBox), elevenTypes);
    EXPECT_EQ(selector.comboBox.getSelectedId(), 6);
}

TEST(InputTypeTable, PhantomPowerIsOfferedForDynamicToSM7BOnly)
{
    // Runs past both ends of the table, so invalid values are covered along with LINE-IN (0),
    // INSTRUMENT (1) and Wireless (11).
    for (int t = -2; t <= 13; ++t)
        EXPECT_EQ(inputComboTypeOffersPhantomPower(t), t >= 2 && t <= 10) << t;
    // The table's own text is in mixed case, while the drop-down lists the same type as
    // "WIRELESS".
    EXPECT_EQ(inputComboTypeText(11), "Wireless");
    EXPECT_EQ(inputComboTypeText(12), "");
}

// --- the link buttons ----------------------------------------------------------------

namespace {

// The label as JUCE draws it in colour from x to the right edge.
juce::Image expectedLabel(const juce::String& text, juce::Colour colour, int x, int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.setFont(GetLumaraFont(14.0f));
    // The width is held at zero or more for a label that would start beyond the right edge. The
    // last argument allows an ellipsis when the text does not fit.
    g.drawText(text, x, 0, std::max(w - x, 0), h, juce::Justification::centredLeft, true);
    return image;
}

// Compares the region right of the icon with the expected label.
bool labelReads(LumaraLinkButtonBase& button, const juce::String& text, juce::Colour colour)
{
    const auto shot = drawing::snapshot(button);
    const int x = button.blockLeft() + button.iconBox + 10;
    const auto expected = expectedLabel(text, colour, x, button.getWidth(), button.getHeight());
    // Leaves out two pixels at the top, bottom and right, where the frame runs. Blank pixels are
    // compared too, so stray drawing beside the text also fails.
    for (int py = 2; py < button.getHeight() - 2; ++py)
        for (int px = x; px < button.getWidth() - 2; ++px)
            if (!drawing::near(shot.getPixelAt(px, py), expected.getPixelAt(px, py).getARGB(), 2))
                return false;
    return true;
}

// The most opaque pixel inside the icon's square.
juce::Colour iconInk(LumaraLinkButtonBase& button)
{
    const auto shot = drawing::snapshot(button);
    const int x = button.blockLeft(), y = (button.getHeight() - button.iconBox) / 2;
    // Antialiased edges have lower alpha, so the most opaque pixel carries the stroke's colour. An
    // icon that was not drawn leaves this transparent and fails the colour checks.
    juce::Colour best(0x00000000);
    for (int py = y; py < y + button.iconBox; ++py)
        for (int px = x; px < x + button.iconBox; ++px)
            if (shot.getPixelAt(px, py).getAlpha() > best.getAlpha())
                best = shot.getPixelAt(px, py);
    return best;
}

template <typename Button>
void expectLinkButton(const char* word, juce::uint32 accent, int box)
{
    SCOPED_TRACE(word);
    Button button;
    button.setSize(173, 29);
    EXPECT_EQ(button.word, word);
    EXPECT_EQ(button.iconBox, box);
    EXPECT_EQ(button.getName(), "");
    EXPECT_EQ(button.getButtonText(), "");
    const auto font = GetLumaraFont(14.0f);
    for (const juce::String suffix : { "", " 1-2", " HDMI" })
    {
        button.suffix.set(suffix);
        // The text width is rounded up before centring. A width of 39.2 gives t = 40, and with a
        // box of 13 the block starts at (173 - 40 - 13 - 10) / 2 = 55.
        const int t = int(std::ceil(font.getStringWidthFloat(juce::String(word) + suffix)));
        EXPECT_EQ(button.blockLeft(), (173 - t - box - 10) / 2) << suffix;
        EXPECT_TRUE(labelReads(button, juce::String(word) + suffix, juce::Colour(accent))) << suffix;
    }
    button.suffix.set(" ab");
    EXPECT_TRUE(labelReads(button, juce::String(word) + " ab", juce::Colour(accent))) << "not upper-cased";
    EXPECT_FALSE(labelReads(button, juce::String(word) + " AB", juce::Colour(accent))) << "the probe reads case";
    // The later snapshots and the disabled label check depend on this suffix.
    button.suffix.set(" 1-2");

    auto shot = drawing::snapshot(button);
    testing_support::keepScreenshot(shot, std::string(word) + "-button.png");
    EXPECT_TRUE(drawing::near(shot.getPixelAt(80, 0), accent, 0)) << drawing::hex(shot.getPixelAt(80, 0));
    EXPECT_TRUE(drawing::near(iconInk(button), accent, 2)) << drawing::hex(iconInk(button));
    const auto a = juce::Colour(accent);
    // The division truncates: 0x3e is 62, and 62 / 1.4 = 44.3 gives 44. Alpha is passed through
    // undivided.
    const auto darker = [](juce::uint8 v) { return juce::uint8(float(v) / 1.4f); };
    EXPECT_EQ(button.stateColour(true),
              juce::Colour(darker(a.getRed()), darker(a.getGreen()), darker(a.getBlue()), a.getAlpha()))
        << "pressed";

    juce::Component parent;
    parent.addAndMakeVisible(button);
    // The button's own flag stays on; JUCE's isEnabled() also asks the parents, so the grey state
    // must follow from that.
    parent.setEnabled(false);
    shot = drawing::snapshot(button);
    testing_support::keepScreenshot(shot, std::string(word) + "-button-disabled.png");
    EXPECT_EQ(button.stateColour(false), juce::Colour(0x80808080));
    EXPECT_TRUE(drawing::near(shot.getPixelAt(80, 0), 0x80808080, 2)) << drawing::hex(shot.getPixelAt(80, 0));
    // Grey at half alpha; where the icon's strokes cross, the two layers add up.
    const auto ink = iconInk(button);
    EXPECT_TRUE(drawing::near(ink.withAlpha(juce::uint8(0xff)), 0xff808080, 2)) << drawing::hex(ink);
    EXPECT_GE(ink.getAlpha(), 0x80);
    // Two layers at alpha 128 give 128 + 128 * 127 / 255, about 192, which is 0xc0.
    EXPECT_LE(ink.getAlpha(), 0xc0);
    EXPECT_TRUE(labelReads(button, juce::String(word) + " 1-2", juce::Colour(0x80808080)));
    parent.setEnabled(true);
    EXPECT_TRUE(drawing::near(iconInk(button), accent, 2)) << "re-enabled";
}

} // namespace

TEST(LinkButtons, FrameIconAndLabelInTheAccentAndGreyWhileDisabled)
{
    expectLinkButton<LumaraLinkButton>("LINK", 0xff3e8bff, 13);
    expectLinkButton<LumaraUnlinkButton>("UNLINK", 0xffff4747, 14);
}

TEST(LinkButtons, TheBlockNeverStartsRightOfTheButton)
{
    LumaraLinkButton button;
    for (int w : { 0, 10, 40, 173, 400 })
    {
        button.setSize(w, 29);
        EXPECT_LE(button.blockLeft(), w) << w;
    }
}

TEST(InputTypeSelector, KeepOpenIsHeldWhileTheListIsUpAndUntilTheWindowHasSettled)
{
    ManualClock clock;
    Property_Base<bool> keepOpen { false };
    juce::Component host;
    host.setSize(200, 60);
    // Held by pointer so it can be destroyed mid-test, while the clock and the property it was
    // given live on.
    auto selector = std::make_unique<InputComboTypeSelector>(&keepOpen, clock);
    selector->setBounds(10, 10, 173, 29);
    host.addAndMakeVisible(*selector);
    ASSERT_NE(testing_support::showOnDesktop(host, { 40, 40 }), nullptr);

    selector->comboBox.showPopup();
    EXPECT_TRUE(keepOpen.get());
    ASSERT_NE(testing_support::openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !selector->comboBox.isPopupActive(); })) << "the popup closed";
    // Real time passes here but the manual clock stands still, so the settle delay cannot run out.
    testing_support::pumpFor(50);
    EXPECT_TRUE(keepOpen.get()) << "held while the window's focus comes back";
    // Stops one millisecond short, so the next step pins the release to exactly settleMs.
    clock.advance(InputComboTypeSelector::HeldComboBox::settleMs - 1);
    EXPECT_TRUE(keepOpen.get());
    clock.advance(1);
    EXPECT_FALSE(keepOpen.get());
    EXPECT_EQ(clock.runningTimers(), 0u) << "nothing wakes once settled";

    // Destroyed with its list up: the hold ends with it.
    selector->comboBox.showPopup();
    ASSERT_TRUE(keepOpen.get());
    // The clock is not advanced after this, so the release has to come from the destruction and
    // not from the settle delay.
    selector.reset();
    EXPECT_FALSE(keepOpen.get());
    // Lets messages still queued for the closed list run after the selector is gone.
    testing_support::pumpFor(50);
    host.removeFromDesktop();
}
