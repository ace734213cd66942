// The font helper and the built-in translation table, read by JUCE's own
// LocalisedStrings.
#include "ui/common/AppFont.h"
#include "app/ProgramInfo.h"
#include "app/Translations.h"
#include "update/manifest/VersionTriple.h"

#include <gtest/gtest.h>

namespace {

struct FamilyCase
{
    bool bold;
    const char* language;
    const char* family;
};

class FontFamily : public testing::TestWithParam<FamilyCase>
{
};

TEST_P(FontFamily, TakesHindiOnlyForExactlyHi)
{
    const auto& c = GetParam();
    EXPECT_EQ(getAppFontFamilyName(c.bold, c.language), juce::String(c.family));
}

INSTANTIATE_TEST_SUITE_P(Names, FontFamily,
                         testing::Values(FamilyCase {false, "hi", "KELM Noto Sans Hindi R"},
                                         FamilyCase {true, "hi", "KELM Noto Sans Hindi B"},
                                         FamilyCase {true, "HI", "KELM Noto Sans CJK SC B"},
                                         FamilyCase {true, "hi-IN", "KELM Noto Sans CJK SC B"},
                                         FamilyCase {false, "", "KELM Noto Sans CJK SC R"},
                                         FamilyCase {false, "en", "KELM Noto Sans CJK SC R"}));

TEST(AppFont, FollowsTheCurrentLanguageWithTheStyleAlwaysRegular)
{
    currentLanguage = {};
    auto font = getAppFont(0, 14.0f);
    EXPECT_EQ(font.getTypefaceName(), juce::String("KELM Noto Sans CJK SC R"));
    EXPECT_EQ(font.getTypefaceStyle(), juce::String("Regular"));
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);

    currentLanguage = "hi";
    font = getAppFont(1, 1.0f);
    EXPECT_EQ(font.getTypefaceName(), juce::String("KELM Noto Sans Hindi B"));
    EXPECT_EQ(font.getTypefaceStyle(), juce::String("Regular"));
    EXPECT_EQ(getAppFont(2, 1.0f).getTypefaceName(), juce::String("KELM Noto Sans Hindi B"));
    currentLanguage = {};

    EXPECT_EQ(requiredAppFontFamilies(), (std::vector<std::string> {"KELM Noto Sans Hindi R", "KELM Noto Sans Hindi B",
                                                                    "KELM Noto Sans CJK SC R", "KELM Noto Sans CJK SC B"}));
}

TEST(ProgramInfo, TheVersionTextMatchesTheVersionUpdatesCompareWith)
{
    EXPECT_EQ(formatVersionTriple(runningProgramVersion), kProgramVersion);
}

class TranslationTable : public testing::Test
{
protected:
    juce::LocalisedStrings table {builtInTranslationText(), true};
};

TEST_F(TranslationTable, Holds161EntryLinesWith158KeysAndItsHeader)
{
    juce::StringArray lines;
    lines.addLines(builtInTranslationText());
    int entries = 0;
    for (const auto& l : lines)
        entries += l.trim().startsWithChar('"');
    EXPECT_EQ(entries, 161);
    EXPECT_EQ(table.getMappings().size(), 158);
    EXPECT_EQ(table.getLanguageName(), juce::String("American"));
    EXPECT_EQ(table.getCountryCodes(), juce::StringArray("AM"));
    EXPECT_TRUE(lines[0].startsWith("language:  American"));
}

TEST_F(TranslationTable, LooksUpIgnoringCaseAndKeepsTheLaterOfTwoEntries)
{
    EXPECT_EQ(table.translate("no_device_connected"), juce::String("Please connect a device to get started"));
    EXPECT_EQ(table.translate("NO_DEVICE_CONNECTED"), juce::String("Please connect a device to get started"));
    EXPECT_EQ(table.translate("FW_UPDATE_COMPLETE"), juce::String("Update complete"));
    EXPECT_EQ(table.translate("FW_UPDATE_IN_PROGRESS"), juce::String("Update in Progress"));
    EXPECT_EQ(table.translate("OFF"), juce::String("Off"));
    EXPECT_EQ(table.translate("Loading Recordings..."), juce::String("Loading recordings..."));
    EXPECT_EQ(table.translate("VERSION"), juce::String("Version"));
    for (const char* absent : {"HPF", "Disabled", "Levelmate", "Continue"})
        EXPECT_EQ(table.translate(absent), juce::String(absent)) << absent;
}

TEST_F(TranslationTable, KeepsLineBreaksAndTextsThatOtherPagesRelyOn)
{
    const auto message = table.translate("DELETE_RECORDINGS_MESSAGE");
    juce::StringArray parts;
    parts.addLines(message);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], juce::String("All recordings will be deleted immediately."));
    EXPECT_EQ(parts[1], juce::String(" You can't undo this action."));
    EXPECT_EQ(table.translate("MUTE_BUTTON"), juce::String("Mute\n  Button"));

    const std::pair<const char*, const char*> expected[] = {
        {"INPUT_LEVEL", "Input Level"},   {"NOISE_GATE", "Noise Gate"},   {"COMPRESSOR", "Compressor"},
        {"AIRGLOW", "Airglow"},           {"DEEPWELL", "Deepwell"},       {"SAVE_TO_MICROPHONE", "Save to Microphone"},
        {"-6_DB_PAD", "Pad"},             {"HF_BOOST", "HF Boost"},       {"DIRECT_MONITOR", "Direct Monitor"},
        {"HPF1", "Input 1 HPF"},          {"HPF2", "Input 2 HPF"},        {"MERGED", "Merged"},
        {"SPLIT", "Split"},               {"STEREO_INPUT_1", "Stereo 1"}, {"MINNOW_MIC", "Minnow Mic"},
        {"LEDS", "LEDs"},                 {"Mode", "Mode"},               {"On", "On"},
        {"EXPORT_DIRECTORY_CHOOSER", "Please select the directory to export to"},
        {"Firmware Update", "Firmware Update"},
        {"FW_UPDATE_AVAILABLE_MESSAGE", "An update is available for this device.Would you like to update the device now?"},
        {"MOUNTING_MASS_STORAGE_ERROR", "There was an error mounting Mass Storage.  Try reconnecting your USB device."},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(table.translate(key), juce::String::fromUTF8(text)) << key;
    const auto curly = juce::String::fromUTF8("Delete \xe2\x80\x9c<recording name>\xe2\x80\x9d?");
    EXPECT_EQ(table.translate(curly), curly);
}

TEST(Translations, InstallingMakesThemCurrentAndAgainReplacesThem)
{
    installTranslations("en");
    auto* first = juce::LocalisedStrings::getCurrentMappings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(juce::translate("cancel"), juce::String("Cancel"));
    installTranslations("fr");
    ASSERT_NE(juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ(juce::translate("LATER"), juce::String("Later"));
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    EXPECT_EQ(juce::translate("LATER"), juce::String("LATER"));
}

} // namespace
