// The words in which the video console exchanges its enumerated settings
// (OSC messages and the show document), the default transition text, and the
// attribute keys that the show-document reading carries per record. Protocol
// vocabulary only: the pages have labels of their own.
//
// Built on first use and never changed afterwards, so a static initialiser of
// any file may read them.
#pragma once

#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraParameterNames.h"

#include <juce_core/juce_core.h>

const LumaraNameTable<LumaraEnums::SwitchingModeType>& SwitchingModeTypeNames();
const LumaraNameTable<LumaraEnums::OnAirModeType>& OnAirModeTypeNames();
const LumaraNameTable<LumaraEnums::TransitionType>& TransitionTypeNames();
const LumaraNameTable<LumaraEnums::TransitionSubType>& TransitionSubTypeNames();
const LumaraNameTable<LumaraEnums::StreamQuality>& StreamQualityNames();
const LumaraNameTable<LumaraEnums::LogoJustification>& LogoJustificationNames();

// The text of TransitionTypeNames' value 1, "fade", taken from that table.
const juce::String& DefaultTransitionName();

// The transition type a received text stands for: an empty text or "none"
// reads as DefaultTransitionName, any other text without a row as cut (0).
LumaraEnums::TransitionType transitionTypeFromText(const juce::String& text);

// The attributes of one kind of show record, in the order the show-document
// reading applies them. Each list holds no key twice and starts with "name".
const juce::StringArray& SceneAttributeKeys();
const juce::StringArray& LayerAttributeKeys();
const juce::StringArray& MediaSceneAttributeKeys();
const juce::StringArray& OverlaySceneAttributeKeys();

// True when key equals one of the list's keys exactly (letter case counts).
bool isAttributeKey(const juce::StringArray& keys, const juce::String& key);
