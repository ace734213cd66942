/*
 * Ties one video source record to its "/videoIn/<number>/<leaf>" messages. The constructor builds
 * the bridges, whose callbacks turn a changed value into text for Send; ApplyFromRemote goes the
 * other way, converting a received text and handing it to the bridge of its leaf. The input type
 * and the key layer each travel as two messages, so received halves are kept between calls, in the
 * type bridge's source and subSource and in lastBkgSource. The plain float and bool properties
 * share one table that both directions walk.
 */
#include "lumara/osc/OscVideoInputBridges.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/osc/OscConnection.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscPacket.h"
#include "lumara/osc/OscTexts.h"

#include <juce_osc/juce_osc.h>

#include <charconv>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using Source = LumaraSceneRecords::VideoSource;
using FloatBridge = std::unique_ptr<VideoSourceBridge::Bridge<float>>;
using BoolBridge = std::unique_ptr<VideoSourceBridge::Bridge<bool>>;

// The four leaves of the two-message values are used for sending as well as receiving; taking them
// from one place keeps both directions spelled alike. The static is built on the first call, not
// during program start.
const juce::String& sourceLeaf()
{
    static const juce::String leaf("source");
    return leaf;
}

const juce::String& subSourceLeaf()
{
    static const juce::String leaf("sub_source");
    return leaf;
}

const juce::String& bkgSourceLeaf()
{
    static const juce::String leaf("bkg_source");
    return leaf;
}

const juce::String& sourceFileLeaf()
{
    static const juce::String leaf("source_file");
    return leaf;
}

// A float or bool member with its leaf and its bridge; exactly one pair of
// pointers is set.
struct ValueRow
{
    juce::String leaf;
    // Doubles as the row's tag: the loops test only this pointer and otherwise use the bool pair
    // untested, so a row must have one complete pair.
    Property_Base<float> Source::*floatMember = nullptr;
    FloatBridge VideoSourceBridge::*floatBridge = nullptr;
    Property_Base<bool> Source::*boolMember = nullptr;
    BoolBridge VideoSourceBridge::*boolBridge = nullptr;
};

// Rows made here or by boolRow always have a member together with its bridge and null in the other
// pair.
ValueRow floatRow(juce::String leaf, Property_Base<float> Source::*member, FloatBridge VideoSourceBridge::*bridge)
{
    return { std::move(leaf), member, bridge, nullptr, nullptr };
}

ValueRow boolRow(juce::String leaf, Property_Base<bool> Source::*member, BoolBridge VideoSourceBridge::*bridge)
{
    return { std::move(leaf), nullptr, nullptr, member, bridge };
}

// The plain rows in the order the bridges are built. The leaves keep the
// console's spelling, which differs from the show document's keys.
const std::vector<ValueRow>& valueRows()
{
    namespace N = LumaraParameterNames;
    using B = VideoSourceBridge;
    // Pointers to members belong to no particular object, so one table serves every
    // VideoSourceBridge. In a row, member and bridge must stand for the same property, since the
    // constructor connects them as listed. Leaves must be unique because ApplyFromRemote stops at
    // the first match.
    static const std::vector<ValueRow> rows {
        boolRow("key_advanced", &Source::key_advanced, &B::keyAdvanced),
        boolRow("eng_key_bypass", &Source::key_bypass, &B::keyBypass),
        floatRow("eng_hue", &Source::chroma_hue, &B::chromaHue),
        floatRow("eng_a", &Source::chroma_a, &B::chromaA),
        floatRow("eng_b", &Source::chroma_b, &B::chromaB),
        floatRow("eng_key_lift", &Source::chroma_key_lift, &B::chromaKeyLift),
        floatRow("eng_key_gain", &Source::chroma_key_gain, &B::chromaKeyGain),
        floatRow("eng_luma_sup", &Source::chroma_luma_sup, &B::chromaLumaSup),
        floatRow("eng_luma_comp", &Source::chroma_luma_comp, &B::chromaLumaComp),
        floatRow(N::eng_chroma_YCBCR_gain_X(), &Source::chroma_ycbcr_gain_x, &B::chromaYcbcrGainX),
        floatRow(N::eng_chroma_YCBCR_gain_Y(), &Source::chroma_ycbcr_gain_y, &B::chromaYcbcrGainY),
        floatRow(N::eng_chroma_YCBCR_gain_Z(), &Source::chroma_ycbcr_gain_z, &B::chromaYcbcrGainZ),
        floatRow(N::eng_chroma_lift(), &Source::chroma_lift, &B::chromaLift),
        boolRow(N::eng_chroma_box_invert(), &Source::chroma_box_invert, &B::chromaBoxInvert),
        floatRow(N::eng_chroma_box_gain(), &Source::chroma_box_gain, &B::chromaBoxGain),
        floatRow(N::eng_chroma_box_softness(), &Source::chroma_box_softness, &B::chromaBoxSoftness),
        floatRow(N::eng_chroma_box_edge_X(), &Source::chroma_box_edge_x, &B::chromaBoxEdgeX),
        floatRow(N::eng_chroma_box_edge_Y(), &Source::chroma_box_edge_y, &B::chromaBoxEdgeY),
        floatRow(N::eng_chroma_box_edge_W(), &Source::chroma_box_edge_width, &B::chromaBoxEdgeWidth),
        floatRow(N::eng_chroma_box_edge_H(), &Source::chroma_box_edge_height, &B::chromaBoxEdgeHeight),
        floatRow(N::eng_chroma_box_edge_corners(), &Source::chroma_box_edge_corner_radius,
                 &B::chromaBoxEdgeCornerRadius),
        floatRow(N::eng_luma_key_lift(), &Source::luma_key_lift, &B::lumaKeyLift),
        floatRow(N::eng_luma_key_gain(), &Source::luma_key_gain, &B::lumaKeyGain),
        floatRow(N::eng_luma_box_gain(), &Source::luma_box_gain, &B::lumaBoxGain),
        floatRow(N::eng_luma_YCBCR_gain_X(), &Source::luma_ycbcr_gain_x, &B::lumaYcbcrGainX),
        floatRow(N::eng_luma_YCBCR_gain_Y(), &Source::luma_ycbcr_gain_y, &B::lumaYcbcrGainY),
        floatRow(N::eng_luma_YCBCR_gain_Z(), &Source::luma_ycbcr_gain_z, &B::lumaYcbcrGainZ),
        floatRow(N::eng_luma_lift(), &Source::luma_lift, &B::lumaLift),
        floatRow(N::eng_luma_box_softness(), &Source::luma_box_softness, &B::lumaBoxSoftness),
        floatRow(N::eng_luma_box_edge_X(), &Source::luma_box_edge_x, &B::lumaBoxEdgeX),
        floatRow(N::eng_luma_box_edge_Y(), &Source::luma_box_edge_y, &B::lumaBoxEdgeY),
        floatRow(N::eng_luma_box_edge_W(), &Source::luma_box_edge_width, &B::lumaBoxEdgeWidth),
        floatRow(N::eng_luma_box_edge_H(), &Source::luma_box_edge_height, &B::lumaBoxEdgeHeight),
        floatRow(N::eng_luma_box_edge_corners(), &Source::luma_box_edge_corner_radius, &B::lumaBoxEdgeCornerRadius),
        boolRow(N::eng_luma_key_invert(), &Source::luma_key_invert, &B::lumaKeyInvert),
        boolRow(N::eng_luma_matte_mode(), &Source::luma_matte_mode, &B::lumaMatteMode),
    };
    return rows;
}

// The key-mode names keyed by the enumeration, the form the text bridge reads.
const std::map<LumaraEnums::KeyModeType, juce::String>* keyModeTexts()
{
    // Static, so the address handed to the bridges stays valid. Should a value be listed twice,
    // emplace keeps the first text.
    static const std::map<LumaraEnums::KeyModeType, juce::String> texts = [] {
        std::map<LumaraEnums::KeyModeType, juce::String> byValue;
        for (const auto& [value, text] : KeyModeTypeNames().rows())
            byValue.emplace(static_cast<LumaraEnums::KeyModeType>(value), text);
        return byValue;
    }();
    return &texts;
}

// The decimal integer at the start of text, after white space and an
// optional sign; 0 when there is none or it does not fit an int (so no
// huge number wraps into a valid input number).
int leadingInt(const juce::String& text)
{
    // The view looks into the text's own buffer and copies nothing; it is used only while text is
    // alive.
    std::string_view s(text.toRawUTF8(), text.getNumBytesAsUTF8());
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
        s.remove_prefix(1);
    // from_chars accepts a minus sign but no plus, so the plus is removed by hand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int value = 0;
    // Parsing stops at the first character that is no digit, so "3 x" gives 3. "4294967297" is
    // reported as out of range and gives 0, where a wrapped value would have been 1.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() ? value : 0;
}

// Lower-case hexadecimal digits without leading zeros; "0" for 0.
juce::String hexText(unsigned int value)
{
    // Eight digits are enough for a 32-bit value, so the buffer cannot run out. 0x00ff8000 becomes
    // "ff8000".
    char digits[16] {};
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, 16);
    return juce::String(digits, static_cast<size_t>(result.ptr - digits));
}

// A layer source from a received kind text and value text: a video input or
// media button whose 1-based number is out of range is no source. The text
// stays as received.
MultiLayerSource layerSourceFromTexts(const juce::String& kindText, const juce::String& text)
{
    MultiLayerSource source;
    source.kind = sourceKindOf(kindText);
    source.text = text;
    if (source.kind == 1 || source.kind == 2)
    {
        // Range-checked before the 1-based number is lowered, so none overflows.
        const int number = leadingInt(text);
        // For kind 1, "3" gives id 2 and "7" turns the kind into 0; for kind 2, "7" is still
        // accepted and gives id 6. Other kinds skip this block and keep the default id.
        const int count = source.kind == 1 ? 6 : 7;
        if (number >= 1 && number <= count)
            source.id = number - 1;
        else
            source.kind = 0;
    }
    return source;
}

} // namespace

// Combines the two stored texts into one enumeration value; ApplyFromRemote calls it after storing
// either of them. The model stays untouched until the source name is known and, unless that name
// is the one for no source, the number as well.
void VideoSourceTypeBridge::UpdateFromRemote()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    namespace N = LumaraParameterNames;
    if (source.isEmpty())
        return;
    if (source != N::none() && subSource.isEmpty())
        return; // the number has not arrived yet

    // Each kind owns four consecutive values: hdmi 0-3, uvc 4-7, ndi 8-11. So uvc with "2" gives
    // 5. A number outside 1-4 or an unknown name leaves -1, no source. SendType holds the same
    // layout in reverse, and the two must change together.
    const int number = leadingInt(subSource);
    int value = -1;
    if (number >= 1 && number <= 4)
    {
        if (source == N::hdmi())
            value = number - 1;
        else if (source == N::uvc())
            value = number + 3;
        else if (source == N::ndi())
            value = number + 7;
    }
    SetFromRemote(static_cast<LumaraEnums::VideoSourceType>(value));
}

// The callbacks capture this, so the object must stay at its address for as long as its bridges
// can call them. The index counts from 0; only the address built in Send counts from 1.
VideoSourceBridge::VideoSourceBridge(LumaraSceneRecords::VideoSource& s, int i, Osc::Connection& c)
    : index(i), connection(c)
{
    using E = LumaraEnums;
    name = std::make_unique<Bridge<juce::String>>(s.name, [this](juce::String v) { Send("name", v); });
    type = std::make_unique<VideoSourceTypeBridge>(s.type, [this](E::VideoSourceType v) { SendType(v); });
    standard = std::make_unique<Bridge<juce::String>>(s.standard, [this](juce::String v) { Send("standard", v); });
    // The bridge works with text on the remote side: it gets the same map that the callback
    // searches, so ApplyFromRemote can pass it the received name unconverted.
    keyMode = std::make_unique<OSCPropertyBridge<E::KeyModeType, juce::String>>(
        s.key_mode,
        [this](E::KeyModeType v) {
            const auto* texts = keyModeTexts();
            // A mode without a name has no message.
            if (const auto row = texts->find(v); row != texts->end())
                Send("key_mode", row->second);
        },
        keyModeTexts());
    keyLayer = std::make_unique<Bridge<MultiLayerSource>>(s.key_layer, [this](MultiLayerSource v) { SendKeyLayer(v); });
    keyColour = std::make_unique<Bridge<unsigned int>>(
        s.key_colour, [this](unsigned int v) { Send("chroma_key_colour", hexText(v)); });

    for (const auto& row : valueRows())
    {
        // The callbacks outlive the loop, so each captures its own copy of the leaf and not the
        // loop's reference.
        const juce::String leaf = row.leaf;
        // The row selects both ends: for "eng_a" this fills chromaA and binds it to the chroma_a
        // property of s.
        if (row.floatMember != nullptr)
            this->*row.floatBridge = std::make_unique<Bridge<float>>(
                s.*row.floatMember, [this, leaf](float v) { Send(leaf, oscFloatText(v)); });
        else
            this->*row.boolBridge = std::make_unique<Bridge<bool>>(
                s.*row.boolMember, [this, leaf](bool v) { Send(leaf, v ? "true" : "false"); });
    }
}

// The result says only whether the leaf is known. Unusable text still counts as handled: a float
// without a number is applied as 0, and a switch is on for exactly "true" and off for anything
// else.
bool VideoSourceBridge::ApplyFromRemote(const juce::String& leaf, const juce::String& text)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Order matters for the key layer: "bkg_source" is merely remembered, and "source_file" then
    // builds the layer from the remembered kind and its own text. The kind must therefore arrive
    // first, which is the order SendKeyLayer uses.
    if (leaf == "name")
        name->SetFromRemote(text);
    else if (leaf == sourceLeaf() || leaf == subSourceLeaf())
    {
        (leaf == sourceLeaf() ? type->source : type->subSource) = text;
        // Runs for either half, so the two may arrive in any order; the first one alone usually
        // changes nothing. Once both are known, each further message is applied at once with the
        // last text of the other half.
        type->UpdateFromRemote();
    }
    else if (leaf == "standard")
        standard->SetFromRemote(text);
    else if (leaf == "key_mode")
        keyMode->SetFromRemote(text);
    else if (leaf == bkgSourceLeaf())
        lastBkgSource = text;
    else if (leaf == sourceFileLeaf())
        keyLayer->SetFromRemote(layerSourceFromTexts(lastBkgSource, text));
    else if (leaf == "chroma_key_colour")
        keyColour->SetFromRemote(static_cast<unsigned int>(text.getHexValue32()));
    else
    {
        // Leaves without a branch of their own are searched in the table, and false is returned
        // only when no row matches either.
        for (const auto& row : valueRows())
        {
            if (row.leaf != leaf)
                continue;
            if (row.floatMember != nullptr)
                (this->*row.floatBridge)->SetFromRemote(oscFloatOf(text));
            else
                (this->*row.boolBridge)->SetFromRemote(text == "true");
            return true;
        }
        return false;
    }
    return true;
}

// Every outgoing message of this class passes through here with a single string argument, numbers
// and switches included. Index 0 with leaf "name" goes to "/videoIn/1/name".
void VideoSourceBridge::Send(const juce::String& leaf, const juce::String& text)
{
    const juce::String address = "/videoIn/" + juce::String(index + 1) + "/" + leaf;
    try
    {
        juce::OSCMessage message(address);
        message.addString(text);
        connection.Send(message); // a refused message is lost; the model keeps its value
    }
    catch (const juce::OSCException&)
    {
        // Not for these fixed leaves; a malformed address has no message.
    }
}

// Splits the value into a kind name and a number from 1 to 4, sent as two messages with the name
// first: 5 leaves as uvc and "2", 9 as ndi and "2".
void VideoSourceBridge::SendType(LumaraEnums::VideoSourceType value)
{
    namespace N = LumaraParameterNames;
    // Read unsigned, so -1 and every other value outside 0-11 is no source.
    const auto v = static_cast<unsigned int>(static_cast<int>(value));
    if (v <= 3)
    {
        Send(sourceLeaf(), N::hdmi());
        Send(subSourceLeaf(), juce::String(v + 1));
    }
    else if (v <= 7)
    {
        Send(sourceLeaf(), N::uvc());
        Send(subSourceLeaf(), juce::String(v - 3));
    }
    else if (v <= 11)
    {
        Send(sourceLeaf(), N::ndi());
        Send(subSourceLeaf(), juce::String(v - 7));
    }
    else
    {
        // No source also sends both messages; the number is empty, which UpdateFromRemote accepts
        // for this name alone.
        Send(sourceLeaf(), N::none());
        Send(subSourceLeaf(), juce::String());
    }
}

// Sends the kind before the text, because a receiver that works like ApplyFromRemote acts on the
// second message and needs the kind by then.
void VideoSourceBridge::SendKeyLayer(const MultiLayerSource& value)
{
    // A kind without a name (none beyond 0-3 exists) goes as the empty text, no source.
    Send(bkgSourceLeaf(), sourceKindName(value.kind));
    // Sent even when the kind is no source, so the pair is always complete.
    Send(sourceFileLeaf(), MultiLayerSourceText(value));
}
