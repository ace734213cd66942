// What the echo and reverb panels share: which selections they follow, the
// set-up of their knobs and labels, the power switches' texts and their
// announcement, their binding to the selected channel's record, and the
// panels' own artwork. Message thread.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace MxSyncTypes {
class CurrentChannel;
}

namespace effect_panel {

// The console keeps effect settings for channels 0 to 8 only; any other
// selection (none, the hosted device's 9, a bad number) is no channel here.
inline constexpr int channelCount = 9;
inline constexpr bool isEffectsChannel(int selected)
{
    return selected >= 0 && selected < channelCount;
}

// A rotary that turns on either drag, no text box, range 0..1 without a step,
// stopping at the ends of the arc from start to end (radians clockwise from
// twelve o'clock).
void setUpKnob(juce::Slider& knob, float startAngle, float endAngle, juce::Slider::Listener& listener);
// A plain caption: the program's regular face at points, centred, colour,
// not editable and hidden from accessibility.
void setUpLabel(juce::Label& label, const juce::String& text, float points, juce::Colour colour);
// The label's size for its text: width rounded up plus extra, font height
// plus extra.
juce::Rectangle<int> textSize(const juce::Label& label, int extra);

// "Power switch is On. Click to turn off." and its Off form.
juce::String powerDescription(bool on);
// Gives the switch its description and, only while it shows, speaks it.
void describePower(juce::Component& powerSwitch, bool on);

// The value a knob shows for a stored value: within 0..1, a NaN as fallback.
double knobValue(float stored, float fallback);

// Stores a knob's value unless the property holds it already: the store a
// console value sets off then writes nothing, where the float would
// otherwise replace the console's double by its nearest float.
void store(SyncPropertyBase<float>& field, float value);

// A panel bound both ways to the effect record R of the channel selected on
// the console: it follows the selection and rebinds the record at every
// selection of an effects channel. The derived panel reacts to the record's
// fields; the base owns the record and who listens to it, so it can unbind
// in its own destructor.
template <class R>
class BoundPanel : public juce::Component,
                   public juce::Button::Listener,
                   public juce::Slider::Listener,
                   public SyncPropertyBase<bool>::Listener,
                   public SyncPropertyBase<float>::Listener,
                   public SyncPropertyBase<int>::Listener
{
public:
    // The fields a panel listens to: the power flag and the knobs' fields
    // in knob order.
    struct Fields
    {
        SyncPropertyBase<bool>* power;
        std::vector<SyncPropertyBase<float>*> knobs;
    };
    using FieldsOf = Fields (*)(R&);

    ~BoundPanel() override;

    // Stops listening to the bound record and drops it.
    void Unbind();
    // The bound record, null until the first selection of a channel.
    const std::shared_ptr<R>& Record() const { return record; }

    void OnChanged(SyncPropertyBase<int>& property) override;
    using SyncPropertyBase<bool>::Listener::OnChanged;
    using SyncPropertyBase<float>::Listener::OnChanged;

protected:
    // Both references must outlive the panel. refreshOrder lists the knobs
    // in the order a new record's fields are listened to and shown.
    BoundPanel(SyncMultiClient& client, MxSyncTypes::CurrentChannel& currentChannel, FieldsOf fieldsOf,
               std::vector<int> refreshOrder);
    // Last in the derived constructor: binds to the selection at once,
    // which calls the derived panel's handlers.
    void FollowSelection();
    // Knob k's field of the bound record, null while none is bound.
    SyncPropertyBase<float>* FieldOf(int k) const;

private:
    SyncMultiClient& client;
    MxSyncTypes::CurrentChannel& currentChannel;
    const FieldsOf fieldsOf;
    const std::vector<int> refreshOrder;
    std::shared_ptr<R> record;
    Fields fields {};
};

// Our own artwork.
std::unique_ptr<juce::Drawable> echoTitle();           // 367 by 50
std::unique_ptr<juce::Drawable> reverbTitle();         // 85 by 14
std::unique_ptr<juce::Drawable> leverPicture(bool on); // 24 by 34
std::unique_ptr<juce::Drawable> nutPicture();          // 43 by 43

} // namespace effect_panel
