#include "sync/records/InputSourceRecords.h"

#include "common/Property.h"
#include "sync/tree/Vocabulary.h"

#include <cfloat>
#include <cmath>

namespace InputSources {

juce::String displayText(InputSourceType source)
{
    static const char* const names[count] = { "Combo 1",     "Combo 2",      "Combo 3",      "Combo 4",
                                              "Stereo 1 and 2", "Stereo 2 and 3", "Stereo 3 and 4", "USB 1 Main",
                                              "USB 1 Comms", "USB 2 Main",   "Bluetooth",    "Soundpads",
                                              "Mx Game",     "Mx Music",     "Mx Virtual A", "Mx Virtual B",
                                              "Parlo 1",     "Parlo 2",      "Parlo 3" };
    return isSource(source) ? juce::String(names[static_cast<int>(source)]) : juce::String();
}

int nodeIndex(int source)
{
    return isSource(source) ? source : SyncPropertyBase<int>::noNode;
}

} // namespace InputSources

namespace MxSyncTypes {

namespace {

using Part = Mix::LevelWithAnchorT::Part;

// The leading decimal number of a piece; 0 when there is none (or it is no
// number at all, like "nan").
double leadingNumber(const juce::String& piece)
{
    const double d = piece.getDoubleValue();
    return std::isnan(d) ? 0.0 : d;
}

float narrow(double d)
{
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(d);
}

juce::String partText(const Part& p)
{
    switch (p.index())
    {
        case 0: return std::get<bool>(p) ? "1" : "0";
        case 1: return syncvalue::formatNumber(static_cast<double>(std::get<float>(p)));
        case 2: return syncvalue::formatNumber(std::get<double>(p));
        case 3: return std::get<juce::String>(p);
        case 4: return juce::String(static_cast<juce::int64>(std::get<long long>(p)));
    }
    return {};
}

void parsePart(Part& p, const juce::String& piece)
{
    switch (p.index())
    {
        case 0: p = syncvalue::parseLeadingInteger(piece) != 0; break;
        case 1: p = narrow(leadingNumber(piece)); break;
        case 2: p = leadingNumber(piece); break;
        case 3: p = piece; break;
        case 4: p = syncvalue::parseLeadingInteger(piece); break;
    }
}

bool partsEqual(const Part& a, const Part& b)
{
    if (a.index() != b.index())
        return false;
    if (a.index() == 1)
        return detail::propertyValuesEqual(std::get<float>(a), std::get<float>(b));
    if (a.index() == 2)
        return detail::propertyValuesEqual(std::get<double>(a), std::get<double>(b));
    return a == b;
}

const std::vector<juce::Identifier>& mixPath()
{
    static const std::vector<juce::Identifier> path { SyncIds::MIX };
    return path;
}

const std::vector<juce::Identifier>& sourcePath()
{
    static const std::vector<juce::Identifier> path { SyncIds::INPUTSOURCE };
    return path;
}

} // namespace

juce::String Mix::LevelWithAnchorT::toTreeText() const
{
    return partText(level) + "|" + partText(anchor);
}

Mix::LevelWithAnchorT Mix::LevelWithAnchorT::fromTreeText(const juce::String& text)
{
    LevelWithAnchorT v;
    if (!text.containsChar('|'))
        return v;
    const int bar = text.indexOfChar('|');
    const int second = text.indexOfChar(bar + 1, '|');
    parsePart(v.level, text.substring(0, bar));
    parsePart(v.anchor, second < 0 ? text.substring(bar + 1) : text.substring(bar + 1, second));
    return v;
}

bool Mix::LevelWithAnchorT::operator==(const LevelWithAnchorT& o) const
{
    return partsEqual(level, o.level) && partsEqual(anchor, o.anchor);
}

float Mix::LevelWithAnchorT::levelAsFloat() const
{
    switch (level.index())
    {
        case 0: return std::get<bool>(level) ? 1.0f : 0.0f;
        case 1: return std::get<float>(level);
        case 2: return narrow(std::get<double>(level));
        case 3: return narrow(leadingNumber(std::get<juce::String>(level)));
        case 4: return static_cast<float>(std::get<long long>(level));
    }
    return 0.0f;
}

int Mix::nodeIndex(int source, int mix)
{
    if (!InputSources::isSource(source) || mix < 0 || mix >= InputSources::mixesPerSource)
        return SyncPropertyBase<int>::noNode;
    return source * InputSources::mixesPerSource + mix;
}

Mix::Mix(SyncMultiClient& c, int source, int mix)
    : mixLevelWithAnchor(c, nodeIndex(source, mix), mixPath(), SyncIds::mixLevelWithAnchor, LevelWithAnchorT {}),
      mixLink(c, nodeIndex(source, mix), mixPath(), SyncIds::mixLink, false),
      mixLinkRequest(c, nodeIndex(source, mix), mixPath(), SyncIds::mixLinkRequest, false),
      mixUnlinkRequest(c, nodeIndex(source, mix), mixPath(), SyncIds::mixUnlinkRequest, false),
      mixMute(c, nodeIndex(source, mix), mixPath(), SyncIds::mixMute, false),
      mixDisabled(c, nodeIndex(source, mix), mixPath(), SyncIds::mixDisabled, false)
{
}

InputSource::InputSource(SyncMultiClient& c, int s)
    : source(s),
      inputColour(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputColour, juce::Colour()),
      inputDigitalGain(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputDigitalGain, 0),
      inputInstrumentGain(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputInstrumentGain, 0),
      inputMicrophoneGain(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputMicrophoneGain, 0),
      inputPower(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputPower, 0),
      inputPhaseFlip(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputPhaseFlip, false),
      inputType(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputType, InputModeType {}),
      inputMicrophoneType(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputMicrophoneType, InputComboType {}),
      inputWirelessSN(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputWirelessSN, juce::String()),
      inputSipCallSlot(c, InputSources::nodeIndex(s), sourcePath(), SyncIds::inputSipCallSlot, 0)
{
    for (int m = 0; m < InputSources::mixesPerSource; ++m)
        mixes[static_cast<size_t>(m)].emplace(c, s, m);
}

} // namespace MxSyncTypes
