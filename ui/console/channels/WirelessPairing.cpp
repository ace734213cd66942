/*
 * Turns the radio's two transmitter slots and an input's stored serial into what a wireless tile
 * shows and does. The serial is the link: the commands and pairingView look for it in the slots on
 * each call, so nothing is cached between calls. Drawing is split in two: layOutStatus computes
 * the geometry from size and status, and paintStatus draws it with the shared icons. Both must be
 * given the same status, because the layout leaves out or shrinks parts according to it.
 */
#include "ui/console/channels/WirelessPairing.h"

#include "sync/devices/Tidel.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>

namespace wireless_pairing {

namespace {

constexpr int padModel = 0;
constexpr int lastLevelmateModel = 6;
constexpr int levelmateAuto = 0, levelmateDynamic = 1;

// An empty slot yields null, so callers test each pointer. The pointers refer into radio and are
// valid only while it holds those transmitters.
std::array<MxSyncTypes::RadioTx*, 2> transmitters(MxSyncTypes::Radio& radio)
{
    return { radio.tx0 ? &*radio.tx0 : nullptr, radio.tx1 ? &*radio.tx1 : nullptr };
}

// The pictures run from a dot alone to a dot with three arcs. The order matters: forSignal indexes
// by strength, and paintStatus uses the last one for blinking.
constexpr const char* signalSvg[4] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 66 49"><circle cx="33" cy="44" r="5" fill="#FFFFFF"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 66 49"><circle cx="33" cy="44" r="5" fill="#FFFFFF"/><g fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"><path d="M22 33 A15 15 0 0 1 44 33"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 66 49"><circle cx="33" cy="44" r="5" fill="#FFFFFF"/><g fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"><path d="M22 33 A15 15 0 0 1 44 33"/><path d="M13 23 A28 28 0 0 1 53 23"/></g></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 66 49"><circle cx="33" cy="44" r="5" fill="#FFFFFF"/><g fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"><path d="M22 33 A15 15 0 0 1 44 33"/><path d="M13 23 A28 28 0 0 1 53 23"/><path d="M4 13 A41 41 0 0 1 62 13"/></g></svg>)",
};

constexpr const char* muteSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 82 82"><circle cx="41" cy="41" r="41" fill="#E02020"/><path d="M20 33 H30 L44 21 V61 L30 49 H20 Z" fill="#1A1A1A"/><g stroke="#1A1A1A" stroke-width="5" stroke-linecap="round"><path d="M52 32 L66 50 M66 32 L52 50"/></g></svg>)";

} // namespace

// Being held does not depend on the transmitter being connected, so one that is switched off can
// still be unpaired. An empty serial never counts as held, even beside a slot whose own serial is
// empty, and leads to pairing.
void pairOrUnpair(MxSyncTypes::Radio& radio, SyncProperty<juce::String>& inputSerial, int source)
{
    const auto serial = inputSerial.Get();
    bool held = false;
    for (auto* tx : transmitters(radio))
        held = held || (tx != nullptr && serial.isNotEmpty() && tx->txDeviceSN.Get() == serial);
    if (held)
    {
        radio.radioUnpair.Set(serial);
        inputSerial.Set(juce::String());
    }
    else
        radio.radioPair.Set(source);
}

// Unlike the test in pairOrUnpair this one demands a live connection, so null can also mean a
// paired transmitter that is out of reach.
MxSyncTypes::RadioTx* matchingTransmitter(MxSyncTypes::Radio& radio, const juce::String& serial)
{
    for (auto* tx : transmitters(radio))
        if (tx != nullptr && tx->txConnected.Get() && tx->txDeviceSN.Get() == serial)
            return tx;
    return nullptr;
}

// Limits before dividing: 37 gives 0.37, 150 gives 1 and -5 gives 0.
float fraction(int percent)
{
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

bool blinks(int radioPair)
{
    return radioPair > 0;
}

// The flag beside the text tells whether the function is active. Model 0 shows its pad, models 1
// to 6 their Levelmate mode, and other models give an empty text. Any mode other than 0 or 1 reads
// as off, which covers both 2 and 22.
std::pair<juce::String, bool> levelmateLabel(int type, int levelmate, bool pad)
{
    if (type == padModel)
        return { pad ? "PAD: On" : "PAD: Off", pad };
    if (type < 1 || type > lastLevelmateModel)
        return { {}, false };
    if (levelmate == levelmateAuto)
        return { "Levelmate: Auto", true };
    if (levelmate == levelmateDynamic)
        return { "Levelmate: Dynamic", true };
    return { "Levelmate: Off", false };
}

// Model 2 cycles 0, 1, 2 and back to 0; the other models from 1 to 6 cycle 0, 1, 22 and back to 0.
// Model 2 is answered before the range checks, so a negative mode restarts it at 0, while for the
// others it gives no next mode.
std::optional<int> nextLevelmate(int type, int levelmate)
{
    if (type == 2)
        return levelmate == levelmateDynamic ? 2 : levelmate == levelmateAuto ? levelmateDynamic : levelmateAuto;
    if (type < 1 || type > lastLevelmateModel || levelmate < 0)
        return std::nullopt;
    if (levelmate >= 2)
        return levelmateAuto;
    return levelmate == levelmateAuto ? levelmateDynamic : 22;
}

// Returns true only when a value was written. No connected match, or a model without a next mode,
// leaves the radio untouched.
bool stepLevelmate(MxSyncTypes::Radio& radio, const juce::String& serial)
{
    auto* tx = matchingTransmitter(radio, serial);
    if (tx == nullptr)
        return false;
    const int type = static_cast<int>(tx->txDeviceType.Get());
    if (type == padModel)
    {
        tx->txPad.Set(!tx->txPad.Get());
        return true;
    }
    const auto next = nextLevelmate(type, static_cast<int>(tx->txLevelmate.Get()));
    if (!next)
        return false;
    tx->txLevelmate.Set(static_cast<WirelessDeviceTypes::LevelmateMode>(*next));
    return true;
}

View pairingView(MxSyncTypes::Radio& radio, const juce::String& serial)
{
    View v;
    // Any value but -1 means a search is running. It overrides everything the slots say, hence the
    // early return.
    if (radio.radioPair.Get() != -1)
    {
        v.state = State::pairing;
        v.pairText = "Searching...";
        v.pairEnabled = false;
        v.statusText = "Power on TX and press power button\nonce more";
        v.showStatus = true;
        return v;
    }
    const bool present = serial.isNotEmpty();
    bool bothTaken = true;
    // Both slots must exist and carry a serial; a connection is not required, so a paired but
    // absent transmitter still occupies its slot.
    for (auto* tx : transmitters(radio))
        bothTaken = bothTaken && tx != nullptr && tx->txDeviceSN.Get().isNotEmpty();
    auto* match = matchingTransmitter(radio, serial);

    if (present && match != nullptr)
    {
        const auto [text, active] = levelmateLabel(static_cast<int>(match->txDeviceType.Get()),
                                                   static_cast<int>(match->txLevelmate.Get()), match->txPad.Get());
        v.levelmateText = text;
        v.levelmateActive = active;
    }
    if (present)
    {
        v.pairText = "Unpair";
        v.state = match != nullptr ? State::connected : State::disconnected;
        v.statusText = match != nullptr ? juce::String() : juce::String("TX Disconnected");
    }
    else
    {
        // With both slots taken the button is enabled only while an unpair request is pending.
        // With one slot free it is always enabled.
        v.pairEnabled = !(bothTaken && radio.radioUnpair.Get().isEmpty());
        v.state = bothTaken ? State::full : State::free;
        v.statusText = bothTaken ? "Two transmitters already paired" : "No Device Paired";
        v.pairText = "Pair New Device";
    }
    const bool connected = v.state == State::connected;
    v.showStatus = !connected;
    v.showGain = v.showLevelmate = connected;
    return v;
}

StatusIcons::StatusIcons() : mute(createDrawableFromSvg(muteSvg))
{
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = createDrawableFromSvg(signalSvg[i]);
}

StatusIcons::~StatusIcons() = default;

juce::Drawable* StatusIcons::forSignal(float s) const
{
    // Written as a negated comparison so that NaN gives no icon either, as zero does.
    if (!(s > 0.0f))
        return nullptr;
    // Each threshold belongs to the stronger picture: 0.25 already selects index 1, and 0.6
    // selects index 2.
    return signal[s < 0.25f ? 0 : s < 0.5f ? 1 : s < 0.75f ? 2 : 3].get();
}

StatusLayout layOutStatus(int W, int sh, const Status& status)
{
    StatusLayout l;
    // Three columns hold battery, signal and record mark, the last taking the rounding remainder.
    // At W 200 and sh 40 they are 66, 66 and 68 wide, and the record mark is 34 across at (149,
    // 3).
    const int s = W / 3;
    const int sw = std::min(W / 3, W - s);
    l.recordSize = std::max(sh - 6, 0);
    l.recordPosition = { s + sw + (W - s - sw) / 2 - l.recordSize / 2, sh / 2 - l.recordSize / 2 };
    const float fs = float(s), fh = float(sh);
    // A level of zero or less leaves both paths empty. The outline is a body with a terminal 2
    // pixels wide on its right side.
    if (status.battery > 0.0f)
    {
        l.batteryOutline.startNewSubPath(0.2f * fs, 0.8f * fh);
        l.batteryOutline.lineTo(0.2f * fs, 0.2f * fh);
        l.batteryOutline.lineTo(0.8f * fs - 2.0f, 0.2f * fh);
        l.batteryOutline.lineTo(0.8f * fs - 2.0f, 0.35f * fh);
        l.batteryOutline.lineTo(0.8f * fs, 0.35f * fh);
        l.batteryOutline.lineTo(0.8f * fs, 0.65f * fh);
        l.batteryOutline.lineTo(0.8f * fs - 2.0f, 0.65f * fh);
        l.batteryOutline.lineTo(0.8f * fs - 2.0f, 0.8f * fh);
        l.batteryOutline.closeSubPath();
        const float w6 = std::max(0.6f * fs, 0.0f);
        // The terminal's 2 pixels are excluded from the fill's width. With a column of 60 and a
        // level of 0.5, b is 34 and the fill is 0.5 * 0.9 * 34 = 15.3 wide; levels above 1 are
        // drawn as full.
        const float b = w6 - std::min(w6, 2.0f);
        const float g = std::max(0.6f * fh, 0.0f);
        l.batteryFill.addRectangle(0.2f * fs + 0.05f * b, 0.2f * fh + 0.1f * g,
                                   std::min(1.0f, status.battery) * 0.9f * b, 0.8f * g);
    }
    l.signalArea = { float(s) + 0.1f * float(sw), 0.1f * fh, 0.8f * float(sw), 0.8f * fh };
    if (status.connected && !status.pairing)
    {
        const float sig = status.signal;
        // Weaker pictures get only the lower part of the area, using the same thresholds as
        // forSignal. With sh 40 the area is 32 high, and a signal of 0.3 drops the top 16. During
        // pairing it stays whole for the blinking picture.
        const float drop = sig < 0.25f ? 0.75f : sig < 0.5f ? 0.5f : sig < 0.75f ? 0.25f : 0.0f;
        l.signalArea.removeFromTop(drop * l.signalArea.getHeight());
    }
    return l;
}

void paintStatus(juce::Graphics& g, juce::Rectangle<float> muteArea, const StatusLayout& l, const Status& status,
                 const StatusIcons& icons, float blinkOpacity)
{
    if (status.battery > 0.0f)
    {
        g.setColour(juce::Colour(0xFFC4C4C4));
        g.strokePath(l.batteryOutline, juce::PathStrokeType(2.0f));
        g.setColour(juce::Colour(0xFF00F89A));
        g.fillPath(l.batteryFill);
    }
    if (status.connected)
        if (auto* icon = icons.forSignal(status.signal))
            icon->drawWithin(g, l.signalArea, juce::RectanglePlacement::centred, 1.0f);
    // A negative opacity means no blinking; zero or more draws the full-strength picture with that
    // opacity, independent of the connection.
    if (blinkOpacity >= 0.0f)
        icons.signal[3]->drawWithin(g, l.signalArea, juce::RectanglePlacement::centred, blinkOpacity);
    if (status.connected && status.recording)
    {
        const auto d = float(l.recordSize);
        const auto at = l.recordPosition.toFloat();
        g.setColour(juce::Colours::red);
        g.fillEllipse(at.x, at.y, d, d);
        // The black disc leaves a red ring 6 pixels thick: a mark of 34 gets a disc of 22. At 12
        // or less the disc has no size and the mark stays solid red.
        const float inner = std::max(d - 12.0f, 0.0f);
        g.setColour(juce::Colours::black);
        g.fillEllipse(at.x + 6.0f, at.y + 6.0f, inner, inner);
    }
    if (status.connected && status.muted && icons.mute != nullptr)
        icons.mute->drawWithin(g, muteArea, juce::RectanglePlacement::centred, 1.0f);
}

} // namespace wireless_pairing
