/*
 * Draws one selectable input card: a picture, a name and, on the wireless card, a status strip
 * above the picture. A wired card's face follows from its type alone, the wireless card's from the
 * model property. Status changes on the wireless card lead to a new layout or just a repaint, and
 * pairing also runs a timer that steps the opacity of the status drawing. resized() prepares the
 * areas that paintButton() uses.
 */
#include "ui/console/channels/MicSelectButton.h"

#include "engine/KnownUsbDevices.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"

#include <array>

namespace {

// Our own drawings: a jack for line and instrument, a microphone head for
// the microphones, a transmitter for wireless models the product table
// lacks, the generic wireless square (155 x 155).
constexpr const char* cardJackSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 90"><g fill="none" stroke="#FFFFFF" stroke-width="3"><path d="M20 4 L24 10 V24 H16 V10 Z"/><rect x="16" y="28" width="8" height="14"/><rect x="8" y="46" width="24" height="26" rx="3"/><path d="M16 72 V88 M24 72 V88"/></g></svg>)";
constexpr const char* cardMicrophoneSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 100"><g fill="none" stroke="#FFFFFF" stroke-width="3"><rect x="14" y="4" width="32" height="48" rx="16"/><path d="M8 40 A22 22 0 0 0 52 40 M30 62 V84 M18 94 H42"/><path d="M14 20 H46 M14 30 H46"/></g></svg>)";
constexpr const char* cardTransmitterSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 100"><g fill="none" stroke="#FFFFFF" stroke-width="3"><rect x="12" y="20" width="36" height="70" rx="8"/><circle cx="30" cy="40" r="8"/><path d="M22 6 A14 14 0 0 1 38 6"/></g></svg>)";
constexpr const char* cardWirelessSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 155 155"><rect x="3" y="3" width="149" height="149" rx="24" fill="#000000" stroke="#FFFFFF" stroke-width="5"/><g fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"><path d="M55 80 A30 30 0 0 1 100 80"/><path d="M38 62 A55 55 0 0 1 117 62"/></g><circle cx="77.5" cy="104" r="9" fill="#FFFFFF"/></svg>)";

struct Card
{
    int type;
    const char* label;
    const char* svg;
};

constexpr std::array<Card, 11> wiredCards { {
    { 0, "Line-in", cardJackSvg },
    { 1, "Instrument", cardJackSvg },
    { 2, "Dynamic", cardMicrophoneSvg },
    { 3, "Condenser", cardMicrophoneSvg },
    { 4, "Bramble", cardMicrophoneSvg },
    { 5, "Bittern", cardMicrophoneSvg },
    { 6, "Plover", cardMicrophoneSvg },
    { 7, "Linnet", cardMicrophoneSvg },
    { 8, "Linnet-A", cardMicrophoneSvg },
    { 9, "RE20", cardMicrophoneSvg },
    { 10, "SM7B", cardMicrophoneSvg },
} };

struct WirelessModel
{
    int model;
    const char* label;
    int productId; // the product table's drawing; 0: our transmitter
};

constexpr std::array<WirelessModel, 7> wirelessModels { {
    { 0, "AIRLET2", ProductIds::airlet2Tx },
    { 1, "Vesper", ProductIds::vesperTx },
    { 2, "Minnow", ProductIds::minnowTx },
    { 3, "Sedge", ProductIds::sedge },
    { 4, "Airlet", ProductIds::airlet3Tx },
    { 5, "KELMLink II", 0 },
    { 6, "Petrel", 0 },
} };

// Deliberately has no row in wirelessModels: the lookup returns null, which leads to the generic
// square and the label "WIRELESS".
constexpr int genericModel = 7;

// Searches by the model field, not by position, so the rows may be reordered. Returns null for a
// model not listed.
const WirelessModel* wirelessModelOf(int model)
{
    for (const auto& m : wirelessModels)
        if (m.model == model)
            return &m;
    return nullptr;
}

const Card* wiredCardOf(int type)
{
    for (const auto& c : wiredCards)
        if (c.type == type)
            return &c;
    return nullptr;
}

// The model counts only for the wireless card. An unlisted wired type has no picture, and neither
// has an unknown model, since false is passed on.
std::unique_ptr<juce::Drawable> pictureOf(int type, int model)
{
    if (type != MicSelectButton::wirelessCard)
    {
        const auto* c = wiredCardOf(type);
        return c != nullptr ? createDrawableFromSvg(c->svg) : nullptr;
    }
    return mic_cards::transmitterPicture(model, false);
}

} // namespace

namespace mic_cards {
// Model 1 gets its product picture, model 5 has product id 0 and gets our transmitter, and 7 or -1
// gets the generic square. An unknown model such as 42 gets that square only if genericForUnknown
// is set, otherwise null.
std::unique_ptr<juce::Drawable> transmitterPicture(int model, bool genericForUnknown)
{
    if (const auto* m = wirelessModelOf(model))
        return createDrawableFromSvg(m->productId != 0 ? getProductPictureSvg(m->productId) : cardTransmitterSvg);
    if (model == genericModel || model == -1 || genericForUnknown)
        return createDrawableFromSvg(cardWirelessSvg);
    return nullptr;
}

// An unlisted wired type gives an empty text, an unlisted model "WIRELESS".
juce::String labelOf(int type, int model)
{
    if (type != MicSelectButton::wirelessCard)
    {
        const auto* c = wiredCardOf(type);
        return c != nullptr ? c->label : "";
    }
    const auto* m = wirelessModelOf(model);
    return m != nullptr ? m->label : "WIRELESS";
}
} // namespace mic_cards

MicSelectButton::MicSelectButton(int t, Property_Base<WirelessMicrophoneType>& model, Clock& clock)
    : juce::Button({}), wirelessType(model), type(t), blink(clock, [this] { Blink(); })
{
    setOpaque(false);
    makeButtonLabel(label);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    addAndMakeVisible(label);
    RebuildFace();
    // Wired cards stop here, without status icons or connections. Their blink timer exists but is
    // never started.
    if (type != wirelessCard)
        return;
    icons = std::make_unique<wireless_pairing::StatusIcons>();
    const auto relayout = [this] {
        resized();
        repaint();
    };
    connections.emplace_back(isConnected.changed.connect([this](bool) { UpdatePairingAnimation(); }));
    connections.emplace_back(isPairing.changed.connect([this](bool) { UpdatePairingAnimation(); }));
    // Signal and battery changes redo the layout, because resized() computes `status` from the
    // current values.
    connections.emplace_back(signal.changed.connect([relayout](float) { relayout(); }));
    connections.emplace_back(battery.changed.connect([relayout](float) { relayout(); }));
    connections.emplace_back(isRecording.changed.connect([this](bool) { repaint(); }));
    connections.emplace_back(isRemoteMuted.changed.connect([this](bool) { repaint(); }));
    // Sets the starting opacity and the timer from the present state, as the signals report later
    // changes only.
    UpdatePairingAnimation();
}

MicSelectButton::~MicSelectButton()
{
    // The timer's callback uses this object, so it is stopped before the members go.
    blink.stop();
}

void MicSelectButton::RebuildFace()
{
    icon = pictureOf(type, static_cast<int>(wirelessType.get()));
    label.setText(mic_cards::labelOf(type, static_cast<int>(wirelessType.get())), juce::dontSendNotification);
    setDescription(label.getText());
}

void MicSelectButton::SetWirelessType(int model)
{
    // The model is stored first because RebuildFace() reads it back from the property.
    wirelessType.set(static_cast<WirelessMicrophoneType>(model));
    RebuildFace();
    resized();
    repaint();
}

wireless_pairing::Status MicSelectButton::CurrentStatus() const
{
    // The values are matched by position, so their order must stay that of the Status fields.
    return { isConnected.get(), isPairing.get(), isRecording.get(), isRemoteMuted.get(), battery.get(), signal.get() };
}

// Three cases: while pairing the opacity blinks, when connected it is -1, and otherwise it rests
// at 0.5. Pairing wins if both flags are set.
void MicSelectButton::UpdatePairingAnimation()
{
    if (isPairing.get())
    {
        animationOpacity = 0.0f;
        blink.start(125);
        // Shows the first step, 0.25, at once instead of waiting for a tick.
        Blink();
    }
    else
    {
        blink.stop();
        animationOpacity = isConnected.get() ? -1.0f : 0.5f;
    }
    resized();
    repaint();
}

void MicSelectButton::Blink()
{
    // Runs through 0.25, 0.5, 0.75 and 0, then repeats. Reaching 1 wraps to 0, so full opacity is
    // never drawn.
    animationOpacity += 0.25f;
    if (animationOpacity >= 1.0f)
        animationOpacity = 0.0f;
    repaint();
}

void MicSelectButton::mouseDown(const juce::MouseEvent& e)
{
    moved = false;
    // The button's own place on the screen, not the pointer's: it changes when the button is
    // carried along, for example by a scrolling parent.
    pressPosition = getScreenPosition();
    juce::Button::mouseDown(e);
}

void MicSelectButton::mouseUp(const juce::MouseEvent& e)
{
    // Set before the base call, because JUCE sends the click from there and a click handler can
    // then read `moved`. A distance equal to the threshold leaves it false.
    moved = dragThreshold < static_cast<int>(getScreenPosition().getDistanceFrom(pressPosition));
    juce::Button::mouseUp(e);
}

void MicSelectButton::resized()
{
    const int W = getWidth(), H = getHeight();
    // The label has first call on the height, then the status strip, then the margin, and the
    // picture takes the rest. A wireless card 150 high gives 25, 25, 4 and 96; a card 20 high is
    // all label, and the other heights are 0.
    const int lh = std::min(H, 25);
    label.setBounds(0, H - lh, W, lh);
    int rest = H - lh;
    int sh = 0;
    if (type == wirelessCard)
    {
        sh = std::min(25, rest);
        status = wireless_pairing::layOutStatus(W, sh, CurrentStatus());
        rest -= sh;
    }
    const int m = std::min(rest, 4);
    iconArea = { 0, sh + m, W, std::max(rest - m, 0) };
}

void MicSelectButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(isSelected ? fillColour : GetUIColour(130));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.5f);
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    // `icons` is created only for the wireless card, so this test also guards the dereference.
    if (type == wirelessCard)
        wireless_pairing::paintStatus(
            g, juce::Rectangle<float>(60.0f, 60.0f).withCentre(getLocalBounds().toFloat().getCentre()), status,
            CurrentStatus(), *icons, animationOpacity);
}
