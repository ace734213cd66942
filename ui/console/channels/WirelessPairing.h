// What a wireless input shows of the console's receiver, worked out in one
// place for every wireless tile: which transmitter record belongs to the
// input, the pairing state with its texts, the Levelmate or pad button and
// its next step, and the transmitter's status drawing (battery, signal,
// recording, remote mute). Transmitter values are read through tables and
// clamped; serials are only compared. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace MxSyncTypes {
struct Radio;
struct RadioTx;
} // namespace MxSyncTypes

template <typename T>
class SyncProperty;

namespace wireless_pairing {

// The pair button of a wireless input: a transmitter record holding the
// input's serial (connected or not) is unpaired and the serial cleared;
// otherwise the receiver is asked to pair with the input's source.
void pairOrUnpair(MxSyncTypes::Radio& radio, SyncProperty<juce::String>& inputSerial, int source);

// The record that is connected and holds this serial, record 0 first.
MxSyncTypes::RadioTx* matchingTransmitter(MxSyncTypes::Radio& radio, const juce::String& serial);

// A per-cent value of the console as a fraction 0 to 1.
float fraction(int percent);

// The receiver's blink rule: a pairing for a source is running.
bool blinks(int radioPair);

enum class State
{
    pairing,
    connected,
    disconnected,
    free,
    full
};

struct View
{
    State state = State::free;
    juce::String pairText, statusText, levelmateText;
    bool pairEnabled = true;
    bool levelmateActive = false;
    bool showStatus = false, showGain = false, showLevelmate = false;
};

// The state of an input whose paired serial is `serial`.
View pairingView(MxSyncTypes::Radio& radio, const juce::String& serial);

// The Levelmate or pad button of transmitter model `type`: its text and
// whether it shows active.
std::pair<juce::String, bool> levelmateLabel(int type, int levelmate, bool pad);

// The Levelmate mode one click gives model `type`, or none (no Levelmate,
// or a negative mode, which is kept). Model 0 switches its pad instead.
std::optional<int> nextLevelmate(int type, int levelmate);

// One click of the Levelmate or pad button on the record matching serial:
// written through the record's synced properties; false when none matched
// or the model has neither.
bool stepLevelmate(MxSyncTypes::Radio& radio, const juce::String& serial);

// The transmitter's status over a card or tile.
struct Status
{
    bool connected = false, pairing = false, recording = false, muted = false;
    float battery = 0.0f, signal = 0.0f;
};

// The icons the status drawing uses, built once by their owner.
struct StatusIcons
{
    StatusIcons();
    ~StatusIcons();
    // The dot, and the dot with one, two and three arcs (66 x 49, white).
    std::array<std::unique_ptr<juce::Drawable>, 4> signal;
    std::unique_ptr<juce::Drawable> mute; // 82 x 82
    // The icon for a signal fraction: none at 0.
    juce::Drawable* forSignal(float s) const;
};

// The status strip's geometry in a card W wide with a strip sh high.
struct StatusLayout
{
    juce::Path batteryOutline, batteryFill;
    juce::Rectangle<float> signalArea;
    juce::Point<int> recordPosition;
    int recordSize = 0;
};
StatusLayout layOutStatus(int width, int stripHeight, const Status& status);

// Draws battery, signal, the blinking pairing icon (at `blinkOpacity`, none
// when below 0), recording ring and the mute icon (into muteArea).
void paintStatus(juce::Graphics& g, juce::Rectangle<float> muteArea, const StatusLayout& layout, const Status& status,
                 const StatusIcons& icons, float blinkOpacity);

} // namespace wireless_pairing
