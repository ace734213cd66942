// The video console's typeface ("Lumara Sans", built into the program from
// Debian's Noto Sans and Noto Sans Thai): Latin, Greek, Cyrillic, Vietnamese
// and Thai; no CJK or Devanagari glyphs. One typeface object, made at the
// first call from either thread, backs every font handed out.
#pragma once

#include <juce_graphics/juce_graphics.h>

// A font sized in points: 16 points are a JUCE height of 20 pixels. Heights
// below JUCE's least (0.1) are raised to it.
juce::Font GetLumaraFont(float pointHeight);

// A font of height pixels (JUCE's height).
juce::Font GetLumaraFontOfHeight(float height);
