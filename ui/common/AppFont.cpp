/*
 * Spells the family names in one place, which both the font maker and the start-up list call, so
 * the two cannot differ; the list's empty language stands for any that is not "hi".
 */
#include "ui/common/AppFont.h"

juce::String currentLanguage;

juce::String getAppFontFamilyName(bool bold, const juce::String& language)
{
    return juce::String("KELM Noto Sans ") + (language == "hi" ? "Hindi " : "CJK SC ") + (bold ? "B" : "R");
}

juce::Font getAppFont(int weight, float height)
{
    return juce::Font(getAppFontFamilyName(weight != 0, currentLanguage), "Regular", height);
}

std::vector<std::string> requiredAppFontFamilies()
{
    return {getAppFontFamilyName(false, "hi").toStdString(), getAppFontFamilyName(true, "hi").toStdString(),
            getAppFontFamilyName(false, {}).toStdString(), getAppFontFamilyName(true, {}).toStdString()};
}
