/*
 * Sets up the knobs, labels and pictures of the effects panels and keeps a panel tied to the
 * record of the selected channel. FollowSelection starts the flow: a selection change drops the
 * old record, builds a new one, attaches the panel to its fields and then runs the panel's own
 * handlers, so the widgets show the new values. Binding and unbinding must stay paired, as each
 * field is given a bare pointer to the panel.
 */
#include "ui/console/processing/effects/EffectPanelKit.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/WidgetAnnouncer.h"

#include <cmath>

namespace effect_panel {

// The listener is attached after the range is set, so the set-up itself is not reported to it. The
// knob does not own the listener, which must outlive it or be removed first.
void setUpKnob(juce::Slider& knob, float startAngle, float endAngle, juce::Slider::Listener& listener)
{
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    knob.setRotaryParameters(startAngle, endAngle, true);
    knob.setRange(0.0, 1.0, 0.0);
    knob.addListener(&listener);
}

void setUpLabel(juce::Label& label, const juce::String& text, float points, juce::Colour colour)
{
    // The height passed to getAppFont does not last: withPointHeight replaces it.
    label.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    label.setText(text, juce::dontSendNotification);
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setAccessible(false);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, colour);
    // With no border the text may use the full bounds, so a label sized by textSize loses no room
    // to JUCE's default margins.
    label.setBorderSize({});
}

// A text 30.2 wide in a font 14 high with extra 4 gives 35 by 18. The position is 0, 0, so the
// caller places it.
juce::Rectangle<int> textSize(const juce::Label& label, int extra)
{
    const auto font = label.getFont();
    return { static_cast<int>(std::ceil(font.getStringWidthFloat(label.getText()))) + extra,
             static_cast<int>(std::ceil(font.getHeight())) + extra };
}

juce::String powerDescription(bool on)
{
    return on ? TRANS("Power switch is On. Click to turn off.") : TRANS("Power switch is Off. Click to turn on.");
}

void describePower(juce::Component& powerSwitch, bool on)
{
    const auto text = powerDescription(on);
    // Set even while the switch is hidden, so the description is right when it next shows.
    powerSwitch.setDescription(text);
    if (powerSwitch.isShowing())
        widgetAnnouncer().announce(text.toStdString(), AccessibilityAnnouncer::Priority::medium);
}

double knobValue(float stored, float fallback)
{
    return static_cast<double>(MxSyncEffects::taper::unit(stored, fallback));
}

void store(SyncPropertyBase<float>& field, float value)
{
    // A stored NaN equals nothing, itself included, so it is always overwritten.
    if (field.Get() != value)
        field.Set(value);
}

template <class R>
BoundPanel<R>::BoundPanel(SyncMultiClient& c, MxSyncTypes::CurrentChannel& current, FieldsOf f, std::vector<int> order)
    : client(c), currentChannel(current), fieldsOf(f), refreshOrder(std::move(order))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
}

template <class R>
BoundPanel<R>::~BoundPanel()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel.selectedChannel.RemoveListener(this);
    Unbind();
}

template <class R>
void BoundPanel<R>::FollowSelection()
{
    currentChannel.selectedChannel.AddListener(this);
    // Binds the channel already selected, instead of waiting for the next change.
    OnChanged(currentChannel.selectedChannel);
}

template <class R>
void BoundPanel<R>::Unbind()
{
    if (record == nullptr)
        return;
    // Record() hands out shared ownership, so the record may live on after the reset below. Taking
    // the panel off its fields here is what stops their calls.
    fields.power->RemoveListener(this);
    for (auto* field : fields.knobs)
        field->RemoveListener(this);
    fields = {};
    record.reset();
}

template <class R>
SyncPropertyBase<float>* BoundPanel<R>::FieldOf(int k) const
{
    // An index past the knobs also gives null, such as k = 4 with four knobs.
    return record != nullptr && k >= 0 && size_t(k) < fields.knobs.size() ? fields.knobs[size_t(k)] : nullptr;
}

template <class R>
void BoundPanel<R>::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property != &currentChannel.selectedChannel)
        return;
    const int selected = property.Get();
    // The previous record stays bound: after channel 3, a selection of 9 leaves the panel on
    // channel 3.
    if (!isEffectsChannel(selected))
        return;
    Unbind();
    record = std::make_shared<R>(client, std::vector<juce::Identifier> { SyncIds::EFFECTS_PARAMETERS }, selected);
    fields = fieldsOf(*record);
    fields.power->AddListener(this);
    // A knob missing from refreshOrder would be neither listened to nor shown, and each entry must
    // be a valid index into knobs, as nothing checks it here.
    for (int k : refreshOrder)
        fields.knobs[size_t(k)]->AddListener(this);
    // The handlers run once all fields are in place, so any of them may already call FieldOf for
    // another knob of the new record.
    OnChanged(*fields.power);
    for (int k : refreshOrder)
        OnChanged(*fields.knobs[size_t(k)]);
}

// The member definitions live in this source file, so a panel for another record type needs its
// own line here to link.
template class BoundPanel<MxSyncEffects::Echo<false>>;
template class BoundPanel<MxSyncEffects::Reverb<false>>;

namespace {

// Block lettering on a brushed band.
constexpr const char* echoTitleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="367" height="50" viewBox="0 0 367 50">
<g fill="none" stroke="#FFDA1B" stroke-width="7" stroke-linejoin="round" stroke-linecap="round">
<path d="M120 8 H92 V42 H120 M92 25 H114"/>
<path d="M170 8 H144 V42 H170"/>
<path d="M194 8 V42 M222 8 V42 M194 25 H222"/>
<path d="M248 8 H276 V42 H248 Z"/>
</g>
<path d="M20 25 Q35 5 50 25 T80 25" fill="none" stroke="#FFDA1B" stroke-width="3"/>
<path d="M287 25 Q302 5 317 25 T347 25" fill="none" stroke="#FFDA1B" stroke-width="3"/>
</svg>)";

constexpr const char* reverbTitleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="85" height="14" viewBox="0 0 85 14">
<g fill="none" stroke="#EDEDED" stroke-width="2" stroke-linejoin="round">
<path d="M3 13 V1 H10 V7 H3 M7 7 L11 13"/>
<path d="M24 1 H16 V13 H24 M16 7 H22"/>
<path d="M29 1 L34 13 L39 1"/>
<path d="M52 1 H44 V13 H52 M44 7 H50"/>
<path d="M57 13 V1 H64 V7 H57 M61 7 L65 13"/>
<path d="M70 1 V13 H77 Q80 13 80 10 Q80 7 77 7 H70 M70 7 H76 Q79 7 79 4 Q79 1 76 1 H70"/>
</g>
</svg>)";

constexpr const char* leverOnSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="34" viewBox="0 0 24 34">
<path d="M9 34 L10.5 8 H13.5 L15 34 Z" fill="#C8C8C8" stroke="#6E6E6E"/>
<circle cx="12" cy="7" r="6.5" fill="#E6E6E6" stroke="#6E6E6E"/>
</svg>)";

// The mirror image of leverOnSvg in the same 24 by 34 box, so swapping the two pictures does not
// shift the layout.
constexpr const char* leverOffSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="34" viewBox="0 0 24 34">
<path d="M9 0 L10.5 26 H13.5 L15 0 Z" fill="#C8C8C8" stroke="#6E6E6E"/>
<circle cx="12" cy="27" r="6.5" fill="#E6E6E6" stroke="#6E6E6E"/>
</svg>)";

constexpr const char* nutSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="43" height="43" viewBox="0 0 43 43">
<path d="M21.5 2 L38.4 11.75 V31.25 L21.5 41 L4.6 31.25 V11.75 Z" fill="#9A9A9A" stroke="#4A4A4A" stroke-width="1.5"/>
<circle cx="21.5" cy="21.5" r="11" fill="#5A5A5A" stroke="#2A2A2A" stroke-width="1.5"/>
</svg>)";

} // namespace

// Each call builds a new drawable that the caller owns, so panels never share one component.
std::unique_ptr<juce::Drawable> echoTitle()
{
    return createDrawableFromSvg(echoTitleSvg);
}

std::unique_ptr<juce::Drawable> reverbTitle()
{
    return createDrawableFromSvg(reverbTitleSvg);
}

std::unique_ptr<juce::Drawable> leverPicture(bool on)
{
    return createDrawableFromSvg(on ? leverOnSvg : leverOffSvg);
}

std::unique_ptr<juce::Drawable> nutPicture()
{
    return createDrawableFromSvg(nutSvg);
}

} // namespace effect_panel
