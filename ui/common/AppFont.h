// The program's own typeface: four installed families, a Hindi face and a
// simplified-Chinese face, each as a regular and a bold family. The weight is
// in the family name; the style is always "Regular".
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The user-interface language that chooses the face: "hi" the Hindi face,
// anything else (also before start-up sets it) the CJK SC face. Message thread.
extern juce::String currentLanguage;

// "KELM Noto Sans " + ("Hindi " when language is exactly "hi", else
// "CJK SC ") + ("B" when bold, else "R").
juce::String getAppFontFamilyName(bool bold, const juce::String& language);

// The program's typeface for currentLanguage at height, weight 0 regular and
// any other weight bold.
juce::Font getAppFont(int weight, float height);

// The four families start-up requires, in the order it checks them.
std::vector<std::string> requiredAppFontFamilies();
