// The bridges of the console's six video inputs: one per member of an input
// that travels to the console, each value as one string under
// "/videoIn/<number>/<leaf>", the number counted from 1. They send only
// through the connection they were given and keep no reference to the remote
// control that builds them.
//
// Message thread only.
#pragma once

#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraValues.h"
#include "lumara/osc/OscBridges.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace Osc {
class Connection;
}

// An input's source: one value in the model, two messages on the wire (the
// kind, "source", and its number, "sub_source"). Both received halves are
// kept, so a later half alone is combined with the earlier other one.
class VideoSourceTypeBridge : public OSCPropertyBridge<LumaraEnums::VideoSourceType, LumaraEnums::VideoSourceType>
{
public:
    using OSCPropertyBridge::OSCPropertyBridge;

    // Applies source and subSource without sending them back: "none", a kind
    // other than "hdmi", "uvc" and "ndi", or a number outside 1-4 gives no
    // source. Changes nothing while source is empty, or while the number of a
    // kind has not arrived. Message thread only.
    void UpdateFromRemote();

    juce::String source;    // the last "source" received
    juce::String subSource; // the last "sub_source" received
};

// One video input, index 0 to 5, with one bridge per member that travels.
class VideoSourceBridge
{
public:
    template <typename T>
    using Bridge = OSCPropertyBridge<T, T>;

    // Sends nothing: no property has changed yet. Both references must
    // outlive the bridge.
    VideoSourceBridge(LumaraSceneRecords::VideoSource& source, int index, Osc::Connection& connection);

    VideoSourceBridge(const VideoSourceBridge&) = delete;
    VideoSourceBridge& operator=(const VideoSourceBridge&) = delete;

    // A value received for this input: leaf is the address after
    // "/videoIn/<number>/", text the message's first string (empty when it
    // has none). False, changing nothing, for a leaf that is not one of the
    // input's. Message thread only.
    bool ApplyFromRemote(const juce::String& leaf, const juce::String& text);

    const int index; // 0 to 5

    // In the order of the console's message table.
    std::unique_ptr<Bridge<juce::String>> name;
    std::unique_ptr<VideoSourceTypeBridge> type;
    std::unique_ptr<Bridge<juce::String>> standard;
    std::unique_ptr<OSCPropertyBridge<LumaraEnums::KeyModeType, juce::String>> keyMode;
    std::unique_ptr<Bridge<MultiLayerSource>> keyLayer;
    std::unique_ptr<Bridge<bool>> keyAdvanced;
    std::unique_ptr<Bridge<unsigned int>> keyColour;
    std::unique_ptr<Bridge<bool>> keyBypass;
    std::unique_ptr<Bridge<float>> chromaHue;
    std::unique_ptr<Bridge<float>> chromaA;
    std::unique_ptr<Bridge<float>> chromaB;
    std::unique_ptr<Bridge<float>> chromaKeyLift;
    std::unique_ptr<Bridge<float>> chromaKeyGain;
    std::unique_ptr<Bridge<float>> chromaLumaSup;
    std::unique_ptr<Bridge<float>> chromaLumaComp;
    std::unique_ptr<Bridge<float>> chromaYcbcrGainX;
    std::unique_ptr<Bridge<float>> chromaYcbcrGainY;
    std::unique_ptr<Bridge<float>> chromaYcbcrGainZ;
    std::unique_ptr<Bridge<float>> chromaLift;
    std::unique_ptr<Bridge<bool>> chromaBoxInvert;
    std::unique_ptr<Bridge<float>> chromaBoxGain;
    std::unique_ptr<Bridge<float>> chromaBoxSoftness;
    std::unique_ptr<Bridge<float>> chromaBoxEdgeX;
    std::unique_ptr<Bridge<float>> chromaBoxEdgeY;
    std::unique_ptr<Bridge<float>> chromaBoxEdgeWidth;
    std::unique_ptr<Bridge<float>> chromaBoxEdgeHeight;
    std::unique_ptr<Bridge<float>> chromaBoxEdgeCornerRadius;
    std::unique_ptr<Bridge<float>> lumaKeyLift;
    std::unique_ptr<Bridge<float>> lumaKeyGain;
    std::unique_ptr<Bridge<float>> lumaBoxGain;
    std::unique_ptr<Bridge<float>> lumaYcbcrGainX;
    std::unique_ptr<Bridge<float>> lumaYcbcrGainY;
    std::unique_ptr<Bridge<float>> lumaYcbcrGainZ;
    std::unique_ptr<Bridge<float>> lumaLift;
    std::unique_ptr<Bridge<float>> lumaBoxSoftness;
    std::unique_ptr<Bridge<float>> lumaBoxEdgeX;
    std::unique_ptr<Bridge<float>> lumaBoxEdgeY;
    std::unique_ptr<Bridge<float>> lumaBoxEdgeWidth;
    std::unique_ptr<Bridge<float>> lumaBoxEdgeHeight;
    std::unique_ptr<Bridge<float>> lumaBoxEdgeCornerRadius;
    std::unique_ptr<Bridge<bool>> lumaKeyInvert;
    std::unique_ptr<Bridge<bool>> lumaMatteMode;

    // The kind text of the last "bkg_source" received, read with the
    // "source_file" after it.
    juce::String lastBkgSource;

private:
    void Send(const juce::String& leaf, const juce::String& text);
    void SendType(LumaraEnums::VideoSourceType value);
    void SendKeyLayer(const MultiLayerSource& value);

    Osc::Connection& connection;
};
