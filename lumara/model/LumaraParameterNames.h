// The video console's parameter names and value texts, as they travel in OSC
// addresses and values and name the show-state archive's elements, so every
// unit spells a parameter the same way.
//
// Each table and text is built on first use and never changes afterwards, so
// a static initialiser of any file may read it and any thread may read it
// without a lock.
#pragma once

#include "lumara/model/LumaraEnums.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>
#include <utility>

// The texts of one enumeration's values, in ascending order of value. Texts
// compare exactly: letter case and blanks count, nothing is trimmed.
template <typename Enum>
class LumaraNameTable
{
public:
    using Rows = std::map<int, juce::String>;

    LumaraNameTable(std::initializer_list<std::pair<int, const char*>> texts)
    {
        for (const auto& [value, text] : texts)
            rowsByValue.emplace(value, juce::String(text));
    }

    const Rows& rows() const { return rowsByValue; }

    // The text of a value; empty for a value without a row.
    juce::String textOf(Enum value) const
    {
        const auto row = rowsByValue.find(static_cast<int>(value));
        return row != rowsByValue.end() ? row->second : juce::String();
    }

    // The value of the first row (by ascending value) whose text equals text;
    // fallback when no row has it.
    Enum valueOf(const juce::String& text, Enum fallback) const
    {
        for (const auto& [value, rowText] : rowsByValue)
            if (rowText == text)
                return static_cast<Enum>(value);
        return fallback;
    }

private:
    Rows rowsByValue;
};

// --- value texts ---

const LumaraNameTable<LumaraEnums::KeyModeType>& KeyModeTypeNames();
const LumaraNameTable<LumaraEnums::VideoOutputType>& VideoOutputTypeNames();
const LumaraNameTable<LumaraEnums::NDISenderHxType>& NDISenderHxTypeNames();
const LumaraNameTable<LumaraEnums::NDISenderVideoCodecType>& NDISenderVideoCodecTypeNames();
const LumaraNameTable<LumaraEnums::NDISenderBitrateType>& NDISenderBitrateTypeNames();
const LumaraNameTable<LumaraEnums::NDISenderAudioCodecType>& NDISenderAudioCodecTypeNames();
// Only 0 ("tcp") and 3 ("multicast") have a text.
const LumaraNameTable<LumaraEnums::NDIConnectionType>& NDIConnectionTypeNames();
const LumaraNameTable<LumaraEnums::NDIPtzInfo::WBModeType>& WBModeTypeNames();

// --- parameter names: each is named after its text, except the addresses ---

namespace LumaraParameterNames {

// Kind part of a video source; the input number travels as a separate value.
const juce::String& none();
const juce::String& hdmi();
const juce::String& uvc();
const juce::String& ndi();

// NDI source identity.
const juce::String& nameAndAddress();

// Chroma key engineering parameters of a video input.
const juce::String& eng_chroma_YCBCR_gain_X();
const juce::String& eng_chroma_YCBCR_gain_Y();
const juce::String& eng_chroma_YCBCR_gain_Z();
const juce::String& eng_chroma_lift();
const juce::String& eng_chroma_box_invert();
const juce::String& eng_chroma_box_gain();
const juce::String& eng_chroma_box_softness();
const juce::String& eng_chroma_box_edge_X();
const juce::String& eng_chroma_box_edge_Y();
const juce::String& eng_chroma_box_edge_W();
const juce::String& eng_chroma_box_edge_H();
const juce::String& eng_chroma_box_edge_corners();

// Luma key engineering parameters of a video input.
const juce::String& eng_luma_key_lift();
const juce::String& eng_luma_key_gain();
const juce::String& eng_luma_box_gain();
const juce::String& eng_luma_YCBCR_gain_X();
const juce::String& eng_luma_YCBCR_gain_Y();
const juce::String& eng_luma_YCBCR_gain_Z();
const juce::String& eng_luma_lift();
const juce::String& eng_luma_box_softness();
const juce::String& eng_luma_box_edge_X();
const juce::String& eng_luma_box_edge_Y();
const juce::String& eng_luma_box_edge_W();
const juce::String& eng_luma_box_edge_H();
const juce::String& eng_luma_box_edge_corners();
const juce::String& eng_luma_key_invert();
const juce::String& eng_luma_matte_mode();

// Scene and layer attributes.
const juce::String& cornerRadius();
const juce::String& ptzPreset();

// Camera control of an NDI source.
const juce::String& ptzEnabled();
const juce::String& ptzSupported();
const juce::String& ptzUp();
const juce::String& ptzUpRight();
const juce::String& ptzRight();
const juce::String& ptzDownRight();
const juce::String& ptzDown();
const juce::String& ptzDownLeft();
const juce::String& ptzLeft();
const juce::String& ptzUpLeft();
const juce::String& ptzAutoFocus();
const juce::String& ptzFocus();
const juce::String& ptzZoomIn();
const juce::String& ptzZoomOut();
const juce::String& ptzZoomSpeed();
const juce::String& ptzWBMode();
const juce::String& ptzWBRed();
const juce::String& ptzWBlue(); // the console's spelling, beside ptzWBRed
const juce::String& ptzWBOneShot();
const juce::String& ptzExpAuto();
const juce::String& ptzExpIris();
const juce::String& ptzExpGain();
const juce::String& ptzExpShutterSpeed();
const juce::String& ptzPanTiltSpeed();
const juce::String& ptzLastKnownPreset();
const juce::String& ptzSavePreset();
const juce::String& ptzLoadPreset();

// NDI sender settings ("connection" and "groupNames" also of the receiver).
const juce::String& outputType();
const juce::String& connection();
const juce::String& hx();
const juce::String& videoCodec();
const juce::String& bitrate();
const juce::String& audioCodec();
const juce::String& groupNames();
const juce::String& multicastIP();
const juce::String& multicastNetmask();
const juce::String& multicastTTL();

// General NDI settings: discovery server and bridge.
const juce::String& discoveryEnable();
const juce::String& discoveryIP();
const juce::String& bridgeEnable();
const juce::String& bridgeName();
const juce::String& bridgeIP();
const juce::String& bridgePort();
const juce::String& bridgeEncryptionKey(); // the key's name; the key itself is never a constant
const juce::String& bridgeApply();

// Addresses sent when a show transfer starts.
const juce::String& showImporting(); // "/show/importing"
const juce::String& showExporting(); // "/show/exporting"
// Level meters: which meters are wanted, and the levels that arrive.
const juce::String& metersMasks();  // "/meters/masks"
const juce::String& metersValues(); // "/meters/values"
// Incoming addresses and address prefixes.
const juce::String& targetLocked(); // "/device/target_locked"
const juce::String& ndistreams();   // "/ndistreams"
const juce::String& developer();    // "/developer/"
// Segments after "/show/" that select the NDI parts (a source is followed by
// its index).
const juce::String& ndisource();   // "ndisource/"
const juce::String& ndisender();   // "ndisender/"
const juce::String& ndireceiver(); // "ndireceiver/"
const juce::String& ndigeneral();  // "ndigeneral/"

} // namespace LumaraParameterNames
