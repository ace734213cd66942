// The four device pages the settings page builds itself, as it builds them
// over a real session: their rows against the row lists written out here,
// what accessibility reaches, the Minnow page's passive captions, and the
// handlers that write the target's record only while it is bound.
#include "tests/app/MainComponentOnEngine.h"

#include "app/Translations.h"
#include "app/main/RightPanel.h"
#include "app/settings/SettingsPage.h"
#include "ui/mics/controls/DirectMonitorControl.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/usb/KarstMiniSettings.h"
#include "ui/mics/usb/QuillonPlusSettings.h"
#include "ui/mics/usb/Sable2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;

// Puts the main component over a running engine with English text installed, so the tests can read
// the settings pages' captions as plain strings.
class DevicePages : public app_test::MainComponentOnEngine
{
protected:
    void SetUp() override
    {
        // The mappings go in before the base class builds the component, so text looked up during
        // construction already goes through them.
        installTranslations("en");
        MainComponentOnEngine::SetUp();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the component goes first, then the mappings. These are global to
        // the process, so clearing them keeps the next test from inheriting them.
        MainComponentOnEngine::TearDown();
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }

    // The reference points into the main component, so it holds only between SetUp and TearDown.
    SettingsPage& page() { return main->rightPanel->getSettingsPage(); }
};

// One row as the page shows it: caption, control kind ("switch", "level",
// "hpf", "monitor"), drawing value of a switch (0: the button's own).
struct ExpectedRow
{
    const char* caption;
    const char* control;
    float drawingValue;
};

// Names a control by trying casts in turn. Null or an unfamiliar type falls through to "other",
// which no expected row uses, so the comparison then fails with a readable word.
std::string controlKind(juce::Component* c)
{
    if (dynamic_cast<SettingsButton*>(c) != nullptr)
        return "switch";
    if (dynamic_cast<InputLevelControl*>(c) != nullptr)
        return "level";
    if (dynamic_cast<HpfControl*>(c) != nullptr)
        return "hpf";
    if (dynamic_cast<DirectMonitorControl*>(c) != nullptr)
        return "monitor";
    return "other";
}

TEST_F(DevicePages, TheUsbPagesRowsCarryTheirCaptionsTextOnTheControlOnly)
{
    // Rows are compared by index, so the order here is part of the expectation. The record test
    // below also relies on it when it picks karst rows 1, 2 and 5.
    const std::vector<ExpectedRow> karst { { "Mode", "switch", 0 },         { "Input Level 1", "level", 0 },
                                           { "Input Level 2", "level", 0 }, { "Input 1 HPF", "hpf", 0 },
                                           { "Input 2 HPF", "hpf", 0 },     { "Direct Monitor", "monitor", 0 } };
    const std::vector<ExpectedRow> sable { { "Pad", "switch", 0.19f },
                                           { "Input Level", "level", 0 },
                                           { "HPF", "hpf", 0 },
                                           { "HF Boost", "switch", 0.275f },
                                           { "Direct Monitor", "monitor", 0 } };
    const std::vector<ExpectedRow> quillon { { "Input Level", "level", 0 },    { "HPF", "hpf", 0 },
                                             { "Noise Gate", "switch", 0.2f }, { "Compressor", "switch", 0.15f },
                                             { "Airglow", "switch", 0.2f },    { "Deepwell", "switch", 0.2f } };
    struct Page
    {
        const char* name;
        const UsbSettingsPage& page;
        const std::vector<ExpectedRow>& rows;
        // When true, each control on the page must carry its caption as its description, the HPF
        // included. When false, only levels and the monitor do.
        bool switchesDescribed;
    };
    // Supplies the expected drawing value for switches listed with 0, so the button's default is
    // not repeated as a number here.
    const SettingsButton defaultButton;
    for (const Page p : { Page { "karst", page().getKarstMiniSettings(), karst, false },
                          Page { "sable", page().getSable2Settings(), sable, false },
                          Page { "quillon", page().getQuillonPlusSettings(), quillon, true } })
    {
        SCOPED_TRACE(p.name);
        const auto& rows = p.page.getRows();
        // Must stop the test on a mismatch, since the loop indexes the expected rows by the page's
        // own count.
        ASSERT_EQ(rows.size(), p.rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE(i);
            const auto& want = p.rows[i];
            const auto kind = controlKind(rows[i].control);
            EXPECT_EQ(rows[i].caption->getText(), want.caption);
            EXPECT_EQ(kind, want.control);
            EXPECT_FALSE(rows[i].caption->isAccessible()) << "the caption is not read out";
            // Checks each component's own visible flag, not whether it is on screen, so the page
            // need not be the one showing.
            EXPECT_TRUE(rows[i].caption->isVisible() && rows[i].control->isVisible());
            EXPECT_EQ(rows[i].caption->getJustificationType(), juce::Justification::centredTop);
            EXPECT_EQ(rows[i].caption->getFont().getHeight(), 11.0f);
            // For example, karst's "Input 1 HPF" must have an empty description, while quillon's
            // "HPF" must read "HPF" because its page flag is set.
            const bool described = kind == "level" || kind == "monitor" || p.switchesDescribed;
            EXPECT_EQ(rows[i].control->getDescription(), described ? juce::String(want.caption) : juce::String());
            if (auto* button = dynamic_cast<SettingsButton*>(rows[i].control))
            {
                // "Pad" is held to its listed 0.19, while "Mode" has 0 and is held to the default
                // button's value.
                EXPECT_FLOAT_EQ(button->drawingValue.get(),
                                want.drawingValue > 0 ? want.drawingValue : defaultButton.drawingValue.get());
            }
        }
    }
}

TEST_F(DevicePages, TheMinnowPageListsItsFiveHeaderItemsWithPassiveCaptionsAndAWhiteInfoIcon)
{
    auto& minnow = page().getMinnowSettings();
    struct Expected
    {
        juce::Component* control;
        const char* caption;
        int width;
    };
    const std::vector<Expected> expected {
        { &minnow.getLevelmateButton(), "Levelmate", 97 }, { &minnow.getGainButton(), "Level", 77 },
        { &minnow.getMicButton(), "Minnow Mic", 77 },      { &minnow.getModeButton(), "Mode", 67 },
        { &minnow.getLedsButton(), "LEDs", 97 },
    };
    const auto& items = minnow.getHeaderItems();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& item = items[i];
        // Compares addresses, so the item must refer to the very button the getter returns, in
        // this order.
        EXPECT_EQ(item.control, expected[i].control);
        EXPECT_EQ(item.caption->getText(), expected[i].caption);
        EXPECT_EQ(item.captionWidth, expected[i].width);
        EXPECT_FALSE(item.caption->isAccessible());
        EXPECT_FALSE(item.caption->isEditable());
        EXPECT_FALSE(item.caption->getWantsKeyboardFocus());
        EXPECT_EQ(item.caption->getJustificationType(), juce::Justification::centredTop);
        EXPECT_EQ(item.caption->getFont().getHeight(), 11.0f);
        // The output mode's description comes with its value.
        if (item.control != &minnow.getModeButton())
        {
            EXPECT_EQ(item.control->getDescription(), expected[i].caption) << "the control reads its caption out";
        }
    }
    // Being a header item does not imply being visible: the mic button is in the list above, yet
    // hidden in this state.
    EXPECT_FALSE(minnow.getMicButton().isVisible());
    EXPECT_TRUE(minnow.getLevelmateButton().isVisible());
    EXPECT_FLOAT_EQ(minnow.getLevelmateButton().drawingValue.get(), 0.19f);
    EXPECT_FLOAT_EQ(minnow.getMicButton().drawingValue.get(), 0.19f);
    for (int b = 0; b < 2; ++b)
        EXPECT_FALSE(minnow.getTxBlock(b).isVisible());
    for (auto* icon : { minnow.getReceiverIcon(), minnow.getTransmitterIcon() })
    {
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->isVisible());
    }

    ASSERT_NE(minnow.getInfoIcon(), nullptr);
    auto& icon = *minnow.getInfoIcon();
    EXPECT_TRUE(icon.isVisible());
    // Both flags start as the opposite of what is expected, so a call that left them untouched
    // would fail the checks.
    bool self = false, children = true;
    icon.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    // Drawn on black: every opaque pixel of the icon is white.
    juce::Image image(juce::Image::ARGB, 11, 11, true);
    {
        // The graphics context lives in its own block so that it is destroyed, and its drawing
        // finished, before the pixels are read.
        juce::Graphics g(image);
        icon.drawAt(g, 0.0f, 0.0f, 1.0f);
    }
    int opaque = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Skips transparent and soft edge pixels, whose colour loses precision when stored
            // multiplied by alpha.
            if (c.getAlpha() < 0xc0)
                continue;
            ++opaque;
            // Alpha is forced to full so that only the colour counts: 0xd0ffffff becomes
            // 0xffffffff and passes.
            EXPECT_EQ(c.withAlpha(juce::uint8(0xff)).getARGB(), 0xffffffffu) << x << "," << y;
        }
    // Without this count an icon that drew nothing would pass, as the loop would have compared no
    // pixel.
    EXPECT_GT(opaque, 10);
}

// Sets values on the controls and reads them back from the session record at once, first with the
// page bound to that record, then with another kind of device selected.
TEST_F(DevicePages, TheLevelAndMonitorControlsWriteTheBoundRecordAndNothingOnceUnbound)
{
    auto& karst = page().getKarstMiniSettings();
    SessionInfo* record = nullptr;
    // Takes the first unused record, one whose uid is none. If all are taken the pointer stays
    // null and the assertion below ends the test.
    for (auto& r : session->devices())
        if (r.info.uid.isNone())
        {
            record = &r.info;
            break;
        }
    ASSERT_NE(record, nullptr);
    const UID uid(K::KarstMini, 61);
    // The record gets its identity and is connected before the page is pointed at that uid, so
    // there is a record to write to once the page is bound.
    record->uid = uid;
    record->connected.set(true);
    // A range of 0 to 100 dB: a level maps to as many decibels.
    for (auto& gain : record->audioInputGain)
    {
        gain.inputGainMax.set(100.0f);
        gain.hasInputGain.set(true);
    }
    page().currentDevice.set(uid);
    // No message loop runs in between, so the target has to follow the current device within the
    // set call itself.
    ASSERT_EQ(karst.targetDevice.get(), uid);

    auto& rows = karst.getRows();
    // Casting to a reference throws if the row holds another kind of control, so a changed row
    // order cannot go unnoticed.
    auto& level1 = dynamic_cast<InputLevelControl&>(*rows[1].control);
    auto& level2 = dynamic_cast<InputLevelControl&>(*rows[2].control);
    auto& monitor = dynamic_cast<DirectMonitorControl&>(*rows[5].control);
    level1.level.set(42);
    level2.level.set(17);
    monitor.enabled.set(true);
    monitor.level.set(9);
    // Each level has its own gain slot, and the differing values 42 and 17 would show a swap
    // between the two.
    EXPECT_EQ(record->audioInputGain[0].inputGain.get(), 42.0f);
    EXPECT_EQ(record->audioInputGain[1].inputGain.get(), 17.0f);
    EXPECT_TRUE(record->inputControl[0].inputSwitch.get());
    EXPECT_EQ(record->inputControl[0].inputLevel.get(), 9);

    // Another kind shown: the page holds no device and writes nothing.
    page().currentDevice.set(UID(K::Sable2, 62));
    // Selecting a Sable 2 clears the karst page's target, though the karst record itself keeps its
    // uid and stays connected.
    EXPECT_TRUE(karst.targetDevice.get().isNone());
    // The new values differ from the stored 42, true and 9, so a write that still got through
    // would show.
    level1.level.set(99);
    monitor.enabled.set(false);
    monitor.level.set(99);
    EXPECT_EQ(record->audioInputGain[0].inputGain.get(), 42.0f);
    EXPECT_TRUE(record->inputControl[0].inputSwitch.get());
    EXPECT_EQ(record->inputControl[0].inputLevel.get(), 9);

    // The Sable 2 writes its own record alone, and only while it has one.
    auto& sableLevel = dynamic_cast<InputLevelControl&>(*page().getSable2Settings().getRows()[1].control);
    sableLevel.level.set(5);
    EXPECT_EQ(record->audioInputGain[0].inputGain.get(), 42.0f) << "no record for the Sable 2";
}

} // namespace
