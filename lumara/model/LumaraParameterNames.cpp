#include "lumara/model/LumaraParameterNames.h"

using E = LumaraEnums;

const LumaraNameTable<E::KeyModeType>& KeyModeTypeNames()
{
    static const LumaraNameTable<E::KeyModeType> table { { 0, "none" }, { 1, "chroma" }, { 2, "luma" } };
    return table;
}

const LumaraNameTable<E::VideoOutputType>& VideoOutputTypeNames()
{
    static const LumaraNameTable<E::VideoOutputType> table {
        { 0, "off" },     { 1, "program" }, { 2, "preview" }, { 3, "multi" },   { 4, "camera1" },
        { 5, "camera2" }, { 6, "camera3" }, { 7, "camera4" }, { 8, "camera5" }, { 9, "camera6" },
    };
    return table;
}

const LumaraNameTable<E::NDISenderHxType>& NDISenderHxTypeNames()
{
    static const LumaraNameTable<E::NDISenderHxType> table { { 0, "h2" }, { 1, "h3" } };
    return table;
}

const LumaraNameTable<E::NDISenderVideoCodecType>& NDISenderVideoCodecTypeNames()
{
    static const LumaraNameTable<E::NDISenderVideoCodecType> table { { 0, "h264" }, { 1, "h265" } };
    return table;
}

const LumaraNameTable<E::NDISenderBitrateType>& NDISenderBitrateTypeNames()
{
    static const LumaraNameTable<E::NDISenderBitrateType> table { { 0, "low" }, { 1, "med" }, { 2, "high" } };
    return table;
}

const LumaraNameTable<E::NDISenderAudioCodecType>& NDISenderAudioCodecTypeNames()
{
    static const LumaraNameTable<E::NDISenderAudioCodecType> table { { 0, "aac" }, { 1, "pcm" } };
    return table;
}

const LumaraNameTable<E::NDIConnectionType>& NDIConnectionTypeNames()
{
    static const LumaraNameTable<E::NDIConnectionType> table { { 0, "tcp" }, { 3, "multicast" } };
    return table;
}

const LumaraNameTable<E::NDIPtzInfo::WBModeType>& WBModeTypeNames()
{
    static const LumaraNameTable<E::NDIPtzInfo::WBModeType> table {
        { 0, "auto" }, { 1, "indoor" }, { 2, "outdoor" }, { 3, "oneshot" }, { 4, "manual" },
    };
    return table;
}

namespace LumaraParameterNames {

// One text built on its first use.
#define LUMARA_PARAMETER_NAME(name, text) \
    const juce::String& name() \
    { \
        static const juce::String value { text }; \
        return value; \
    }
// A text that is its own name.
#define LUMARA_SAME_NAME(name) LUMARA_PARAMETER_NAME(name, #name)

LUMARA_SAME_NAME(none)
LUMARA_SAME_NAME(hdmi)
LUMARA_SAME_NAME(uvc)
LUMARA_SAME_NAME(ndi)

LUMARA_SAME_NAME(nameAndAddress)

LUMARA_SAME_NAME(eng_chroma_YCBCR_gain_X)
LUMARA_SAME_NAME(eng_chroma_YCBCR_gain_Y)
LUMARA_SAME_NAME(eng_chroma_YCBCR_gain_Z)
LUMARA_SAME_NAME(eng_chroma_lift)
LUMARA_SAME_NAME(eng_chroma_box_invert)
LUMARA_SAME_NAME(eng_chroma_box_gain)
LUMARA_SAME_NAME(eng_chroma_box_softness)
LUMARA_SAME_NAME(eng_chroma_box_edge_X)
LUMARA_SAME_NAME(eng_chroma_box_edge_Y)
LUMARA_SAME_NAME(eng_chroma_box_edge_W)
LUMARA_SAME_NAME(eng_chroma_box_edge_H)
LUMARA_SAME_NAME(eng_chroma_box_edge_corners)

LUMARA_SAME_NAME(eng_luma_key_lift)
LUMARA_SAME_NAME(eng_luma_key_gain)
LUMARA_SAME_NAME(eng_luma_box_gain)
LUMARA_SAME_NAME(eng_luma_YCBCR_gain_X)
LUMARA_SAME_NAME(eng_luma_YCBCR_gain_Y)
LUMARA_SAME_NAME(eng_luma_YCBCR_gain_Z)
LUMARA_SAME_NAME(eng_luma_lift)
LUMARA_SAME_NAME(eng_luma_box_softness)
LUMARA_SAME_NAME(eng_luma_box_edge_X)
LUMARA_SAME_NAME(eng_luma_box_edge_Y)
LUMARA_SAME_NAME(eng_luma_box_edge_W)
LUMARA_SAME_NAME(eng_luma_box_edge_H)
LUMARA_SAME_NAME(eng_luma_box_edge_corners)
LUMARA_SAME_NAME(eng_luma_key_invert)
LUMARA_SAME_NAME(eng_luma_matte_mode)

LUMARA_SAME_NAME(cornerRadius)
LUMARA_SAME_NAME(ptzPreset)

LUMARA_SAME_NAME(ptzEnabled)
LUMARA_SAME_NAME(ptzSupported)
LUMARA_SAME_NAME(ptzUp)
LUMARA_SAME_NAME(ptzUpRight)
LUMARA_SAME_NAME(ptzRight)
LUMARA_SAME_NAME(ptzDownRight)
LUMARA_SAME_NAME(ptzDown)
LUMARA_SAME_NAME(ptzDownLeft)
LUMARA_SAME_NAME(ptzLeft)
LUMARA_SAME_NAME(ptzUpLeft)
LUMARA_SAME_NAME(ptzAutoFocus)
LUMARA_SAME_NAME(ptzFocus)
LUMARA_SAME_NAME(ptzZoomIn)
LUMARA_SAME_NAME(ptzZoomOut)
LUMARA_SAME_NAME(ptzZoomSpeed)
LUMARA_SAME_NAME(ptzWBMode)
LUMARA_SAME_NAME(ptzWBRed)
LUMARA_SAME_NAME(ptzWBlue)
LUMARA_SAME_NAME(ptzWBOneShot)
LUMARA_SAME_NAME(ptzExpAuto)
LUMARA_SAME_NAME(ptzExpIris)
LUMARA_SAME_NAME(ptzExpGain)
LUMARA_SAME_NAME(ptzExpShutterSpeed)
LUMARA_SAME_NAME(ptzPanTiltSpeed)
LUMARA_SAME_NAME(ptzLastKnownPreset)
LUMARA_SAME_NAME(ptzSavePreset)
LUMARA_SAME_NAME(ptzLoadPreset)

LUMARA_SAME_NAME(outputType)
LUMARA_SAME_NAME(connection)
LUMARA_SAME_NAME(hx)
LUMARA_SAME_NAME(videoCodec)
LUMARA_SAME_NAME(bitrate)
LUMARA_SAME_NAME(audioCodec)
LUMARA_SAME_NAME(groupNames)
LUMARA_SAME_NAME(multicastIP)
LUMARA_SAME_NAME(multicastNetmask)
LUMARA_SAME_NAME(multicastTTL)

LUMARA_SAME_NAME(discoveryEnable)
LUMARA_SAME_NAME(discoveryIP)
LUMARA_SAME_NAME(bridgeEnable)
LUMARA_SAME_NAME(bridgeName)
LUMARA_SAME_NAME(bridgeIP)
LUMARA_SAME_NAME(bridgePort)
LUMARA_SAME_NAME(bridgeEncryptionKey)
LUMARA_SAME_NAME(bridgeApply)

LUMARA_PARAMETER_NAME(showImporting, "/show/importing")
LUMARA_PARAMETER_NAME(showExporting, "/show/exporting")
LUMARA_PARAMETER_NAME(metersMasks, "/meters/masks")
LUMARA_PARAMETER_NAME(metersValues, "/meters/values")
LUMARA_PARAMETER_NAME(targetLocked, "/device/target_locked")
LUMARA_PARAMETER_NAME(ndistreams, "/ndistreams")
LUMARA_PARAMETER_NAME(developer, "/developer/")
LUMARA_PARAMETER_NAME(ndisource, "ndisource/")
LUMARA_PARAMETER_NAME(ndisender, "ndisender/")
LUMARA_PARAMETER_NAME(ndireceiver, "ndireceiver/")
LUMARA_PARAMETER_NAME(ndigeneral, "ndigeneral/")

#undef LUMARA_SAME_NAME
#undef LUMARA_PARAMETER_NAME

} // namespace LumaraParameterNames
