/*
 * Shows and edits the MIDI trigger settings of the selected sound pad. Selecting a pad binds the
 * page as listener to that pad's properties and runs the change handlers once by hand to fill the
 * widgets. Button clicks write straight to the pad's properties, and the widgets follow when those
 * properties report back. Number fields go through a page-owned value each, whose change signal
 * writes to the pad, while a change on the pad updates both the label and that value. The table of
 * field rows, the fields, the values and their links share one index, so their order must stay the
 * same.
 */
#include "ui/console/pads/PadsMidiPage.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

#include <cmath>

namespace {

using Pad = MxSyncTypes::Pad;

// The four number fields, in page order.
struct FieldRow
{
    const char* name;
    // A pointer to member rather than a reference, so the same table serves whichever pad is bound
    // at the moment.
    SyncProperty<int> Pad::*property;
    int minimum, maximum;
    bool titleFollowsType;
};
// Row order is the index used for fields, values and links. The type handler addresses the first
// row directly as the field whose title changes, so Control must stay first.
const FieldRow fieldRows[] = {
    { "Control", &Pad::padTriggerControl, 0, 127, true },
    { "Channel", &Pad::padTriggerChannel, 1, 16, false },
    { "On", &Pad::padTriggerOn, 0, 127, false },
    { "Off", &Pad::padTriggerOff, 0, 127, false },
};

// Send texts by send value: latching, then any other mode.
const char* const sendTexts[2][3] = { { "On", "Off", "On + Off" }, { "Press", "Release", "Press + Release" } };

juce::Colour darker(juce::Colour c)
{
    // Dividing each channel by 1.4 turns 140 into 100 and leaves 0 at 0. Alpha is kept.
    const auto f = [](juce::uint8 v) { return juce::uint8(v / 1.4f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

juce::Colour brighter(juce::Colour c)
{
    // The mirror of darker: the distance to white shrinks by 1.4, so 115, which is 140 short of
    // 255, becomes 155, and 255 stays 255.
    const auto f = [](juce::uint8 v) { return juce::uint8(255 - (255 - v) / 1.4f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

void setUpLabel(juce::Label& l, const juce::String& text, float height)
{
    l.setText(text, juce::dontSendNotification);
    l.setFont(getAppFont(0, height));
    l.setJustificationType(juce::Justification::centred);
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setEditable(false);
    // Clicks fall through to the component that owns the label; without this a caption covering a
    // button would swallow them.
    l.setInterceptsMouseClicks(false, false);
}

void paintOutline(juce::Component& c, juce::Graphics& g)
{
    g.setColour(GetUIColour(121));
    // The 2 pixel stroke is centred on its path, so insetting by 2 keeps it inside the bounds,
    // where it is not clipped.
    g.drawRoundedRectangle(c.getLocalBounds().toFloat().reduced(2.0f), 5.0f, 2.0f);
}

// True for an empty string as well, so callers must handle empty text themselves. A minus sign or
// a space makes it false.
bool isAsciiNumber(const juce::String& t)
{
    return t.containsOnly("0123456789");
}

} // namespace

PadsMidiPage::ChoiceButton::ChoiceButton(const char* text) : juce::Button({})
{
    setUpLabel(label, text, 15.0f);
    setDescription(text);
    addAndMakeVisible(label);
    SetSelected(false);
}

// Changes the look only and writes nothing to the pad, so the change handlers can call it freely.
void PadsMidiPage::ChoiceButton::SetSelected(bool s)
{
    selected = s;
    label.setColour(juce::Label::textColourId, GetUIColour(s ? 65 : 64));
    repaint();
}

void PadsMidiPage::ChoiceButton::resized()
{
    label.setBounds(getLocalBounds());
}

void PadsMidiPage::ChoiceButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto top = GetUIColour(selected ? 113 : 112);
    // A selected button shades downwards to a darker tone, an unselected one to a lighter tone.
    const auto bottom = selected ? darker(top) : brighter(top);
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, bottom, float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

PadsMidiPage::TriggerModeButton::TriggerModeButton(int which) : ChoiceButton(which == 0 ? "Momentary" : "Latching") {}
PadsMidiPage::CustomMidiButton::CustomMidiButton(int which) : ChoiceButton(which == 0 ? "Default" : "Custom") {}

PadsMidiPage::ValueButton::ValueButton(const char* name, const char* value, float valueHeight, int in, int share)
    : juce::Button({}), inset(in), nameShare(share)
{
    setUpLabel(nameLabel, name, 15.0f);
    setUpLabel(valueLabel, value, valueHeight);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueLabel);
}

// Disabling the button is what stops its clicks, as the page's click handler does not check the
// custom setting itself.
void PadsMidiPage::ValueButton::SetActive(bool a)
{
    active = a;
    setEnabled(a);
    for (auto* l : { &nameLabel, &valueLabel })
        l->setColour(juce::Label::textColourId, GetUIColour(a ? 64 : 70));
    repaint();
}

void PadsMidiPage::ValueButton::resized()
{
    auto area = getLocalBounds().reduced(inset);
    // The name gets one part in nameShare of the inset height. A type button 65 high with inset 4
    // has 57 left: 19 for the name, 38 for the value.
    nameLabel.setBounds(area.removeFromTop(area.getHeight() / nameShare));
    valueLabel.setBounds(area);
}

void PadsMidiPage::ValueButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (active)
        paintOutline(*this, g);
}

PadsMidiPage::SendButton::SendButton() : ValueButton("Send", "", 15.0f, 2, 2) {}
PadsMidiPage::TypeButton::TypeButton() : ValueButton("Type", "CC", 33.0f, 4, 3) {}

PadsMidiPage::MidiValueComp::MidiValueComp(const juce::String& name, Property_Base<int>& v, int lo, int hi,
                                           bool follows)
    : value(v), minimum(lo), maximum(hi), titleFollowsType(follows)
{
    setUpLabel(nameLabel, name, 15.0f);
    setUpLabel(valueLabel, juce::String(clamp(v.get())), 33.0f);
    // The shared set-up made the label read-only and transparent to clicks, so both are undone
    // here, after it. Editing starts on a double click, and losing the focus keeps what was typed.
    valueLabel.setEditable(false, true, false);
    valueLabel.setInterceptsMouseClicks(true, true);
    valueLabel.addListener(this);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueLabel);
    // Drags and wheels on the labels reach the field; the name label takes
    // no clicks, so only the value label needs it. A field listening to
    // itself would hear its own events twice.
    valueLabel.addMouseListener(this, false);
    SetActive(false);
}

PadsMidiPage::MidiValueComp::~MidiValueComp()
{
    valueLabel.removeMouseListener(this);
    valueLabel.removeListener(this);
}

// Children may still receive the mouse while the field is inactive, so the drag and wheel handlers
// test isEnabled() themselves.
void PadsMidiPage::MidiValueComp::SetActive(bool a)
{
    active = a;
    setEnabled(a);
    setInterceptsMouseClicks(a, true);
    for (auto* l : { &nameLabel, &valueLabel })
        l->setColour(juce::Label::textColourId, GetUIColour(a ? 64 : 70));
    repaint();
}

void PadsMidiPage::MidiValueComp::mouseDown(const juce::MouseEvent&)
{
    // Each drag is measured from the value at the press, so repeated drag events do not add up.
    dragStart = value.get();
}

void PadsMidiPage::MidiValueComp::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Dragging up gives a negative distance and raises the value, one step for four pixels: from
    // 60, 40 pixels up gives 60 + 10 = 70. Under 5 pixels nothing changes, so the small movement
    // of a click or double click is no edit.
    const int d = e.getDistanceFromDragStartY();
    if (std::abs(d) < 5)
        return;
    // The label is not touched here. The new value goes through WriteValue to the pad, and the
    // text is set when the pad's property reports the change.
    value.set(clamp(dragStart - d / 4));
}

void PadsMidiPage::MidiValueComp::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The label passes its wheel on to its parent too: each event once, as it happened.
    if (!isEnabled() || e.eventComponent != e.originalComponent
        || (e.eventComponent != this && e.eventComponent != &valueLabel) || wheel.deltaY == 0.0f)
        return;
    // The wheel's size is ignored and only its direction counts, one step for an event.
    value.set(clamp(value.get() + (wheel.deltaY > 0.0f ? 1 : -1)));
}

void PadsMidiPage::MidiValueComp::paint(juce::Graphics& g)
{
    if (active)
        paintOutline(*this, g);
}

void PadsMidiPage::MidiValueComp::resized()
{
    auto area = getLocalBounds().reduced(4);
    nameLabel.setBounds(area.removeFromTop(area.getHeight() / 3));
    valueLabel.setBounds(area);
}

void PadsMidiPage::MidiValueComp::labelTextChanged(juce::Label* l)
{
    if (l != &valueLabel)
        return;
    const auto text = valueLabel.getText();
    if (!isAsciiNumber(text))
    {
        // Text with anything but digits is dropped and the current value is put back; the pad is
        // not written.
        valueLabel.setText(juce::String(clamp(value.get())), juce::dontSendNotification);
        return;
    }
    // Digits beyond an int's reach are simply too large.
    const juce::int64 n = text.length() > 9 ? juce::int64(maximum) + 1 : text.getLargeIntValue();
    // Out of range entries go to the nearest limit: in the Channel field 99 becomes 16 and 0
    // becomes 1. Empty text reads as 0, so it too becomes 1 there and 0 in the other fields.
    const int m = int(juce::jlimit(juce::int64(minimum), juce::int64(maximum), n));
    // Rewrites the label where the accepted number differs from what was typed. No notification is
    // sent, so this handler is not entered again.
    if (m != n || text.isEmpty())
        valueLabel.setText(juce::String(m), juce::dontSendNotification);
    value.set(m);
}

PadsMidiPage::PadsMidiPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected)
    : pads(p), selectedPadIndex(selected)
{
    momentaryButton = std::make_unique<TriggerModeButton>(0);
    latchingButton = std::make_unique<TriggerModeButton>(1);
    defaultButton = std::make_unique<CustomMidiButton>(0);
    customButton = std::make_unique<CustomMidiButton>(1);
    sendButton = std::make_unique<SendButton>();
    typeButton = std::make_unique<TypeButton>();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& row = fieldRows[i];
        // The field edits the page's own value, not the pad's property, so it can stay in place
        // while pads are bound and released.
        fields[i] = std::make_unique<MidiValueComp>(row.name, values[i], row.minimum, row.maximum,
                                                    row.titleFollowsType);
        UpdateDescription(*fields[i]);
    }
    setUpLabel(valuesHeading, "Values", 15.0f);
    valuesHeading.setDescription("Values");

    for (juce::Button* b :
         { static_cast<juce::Button*>(momentaryButton.get()), static_cast<juce::Button*>(latchingButton.get()),
           static_cast<juce::Button*>(defaultButton.get()), static_cast<juce::Button*>(customButton.get()),
           static_cast<juce::Button*>(sendButton.get()), static_cast<juce::Button*>(typeButton.get()) })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    for (auto& f : fields)
        addAndMakeVisible(*f);
    addAndMakeVisible(valuesHeading);
    // Inactive until a custom pad says otherwise.
    sendButton->SetActive(false);
    typeButton->SetActive(false);

    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    for (size_t i = 0; i < values.size(); ++i)
        valueLinks[i] = values[i].changed.connect([this, i](int v) { WriteValue(i, v); });
    // The signal reports later changes only, so the pad already selected is bound by hand. This
    // comes last because it fills the widgets and values made above.
    OnSelectedPadChanged(selectedPadIndex.get());
}

PadsMidiPage::~PadsMidiPage()
{
    // The links are cut before the pad is let go, so no selection change can bind a new pad to a
    // page that is being destroyed.
    selectionLink.disconnect();
    for (auto& l : valueLinks)
        l.disconnect();
    unbind();
}

// Must mirror the registrations in OnSelectedPadChanged: a listener left behind would leave the
// pad's property pointing at this page after its end. Does nothing when no pad is bound, so
// repeated calls are harmless.
void PadsMidiPage::unbind()
{
    if (pad == nullptr)
        return;
    pad->padTriggerMode.RemoveListener(this);
    pad->padTriggerSend.RemoveListener(this);
    pad->padTriggerCustom.RemoveListener(this);
    pad->padTriggerType.RemoveListener(this);
    for (const auto& row : fieldRows)
        ((*pad).*row.property).RemoveListener(this);
    pad.reset();
}

void PadsMidiPage::OnSelectedPadChanged(int n)
{
    // Runs even if the same pad is chosen again, so the page is never registered twice. With index
    // -1 or no such pad the page stays unbound: the widgets keep their last contents, and clicks
    // and edits write nothing.
    unbind();
    if (n == -1 || (pad = pads.GetPad(n)) == nullptr)
        return;
    pad->padTriggerMode.AddListener(this);
    pad->padTriggerSend.AddListener(this);
    pad->padTriggerCustom.AddListener(this);
    pad->padTriggerType.AddListener(this);
    for (const auto& row : fieldRows)
        ((*pad).*row.property).AddListener(this);
    // Registering is followed by one direct call per property, which brings the widgets from the
    // previous pad's state to this one's.
    OnChanged(pad->padTriggerMode);
    OnChanged(pad->padTriggerSend);
    OnChanged(static_cast<SyncPropertyBase<bool>&>(pad->padTriggerCustom));
    OnChanged(pad->padTriggerType);
    for (const auto& row : fieldRows)
        OnChanged(static_cast<SyncPropertyBase<int>&>((*pad).*row.property));
}

void PadsMidiPage::UpdateTriggerModeButtons()
{
    if (selectedPadIndex.get() == -1 || pad == nullptr)
        return;
    const int mode = int(pad->padTriggerMode.Get());
    momentaryButton->SetSelected(mode == Pad::triggerMomentary);
    latchingButton->SetSelected(mode == Pad::triggerLatching);
    // The send wording depends on the mode, so it is renewed here too: send value 0 reads "On" on
    // a latching pad and "Press" on a momentary one.
    SetSendText(*sendButton, int(pad->padTriggerSend.Get()), mode);
    repaint();
}

void PadsMidiPage::SetSendText(SendButton& button, int send, int mode)
{
    // A send value outside 0 to 2 would index past the table, so the previous text stays.
    if (send >= 0 && send < 3)
        button.valueLabel.setText(sendTexts[mode == Pad::triggerLatching ? 0 : 1][send], juce::dontSendNotification);
    button.setDescription(button.nameLabel.getText() + " " + button.valueLabel.getText());
    button.resized();
}

void PadsMidiPage::SetTypeText(TypeButton& button, int type)
{
    if (type != Pad::triggerNote && type != Pad::triggerControlChange)
        return;
    const bool note = type == Pad::triggerNote;
    button.valueLabel.setText(note ? "Note" : "CC", juce::dontSendNotification);
    button.setDescription(note ? "MIDI Trigger Type: Note Button" : "MIDI Trigger Type: Control Change Button");
    button.resized();
    // Spoken only while the button is on screen, so binding a pad with the page hidden stays
    // silent.
    if (button.isShowing())
        widgetAnnouncer().announce(button.getDescription().toStdString(), AccessibilityAnnouncer::Priority::medium);
}

void PadsMidiPage::SetTitleForType(MidiValueComp& field, int type)
{
    // Fields whose row does not ask for it keep their title, and an unknown type changes nothing.
    if (!field.titleFollowsType || (type != Pad::triggerNote && type != Pad::triggerControlChange))
        return;
    field.nameLabel.setText(type == Pad::triggerNote ? "Note" : "Control", juce::dontSendNotification);
    field.resized();
    UpdateDescription(field);
}

// Built from the label texts, so call it after either of them changes.
void PadsMidiPage::UpdateDescription(MidiValueComp& field)
{
    field.setDescription(field.nameLabel.getText() + " " + field.valueLabel.getText() + " button");
}

void PadsMidiPage::OnChanged(SyncPropertyBase<Pad::TriggerMode>&)
{
    UpdateTriggerModeButtons();
}

void PadsMidiPage::OnChanged(SyncPropertyBase<Pad::TriggerSend>&)
{
    if (pad != nullptr)
        SetSendText(*sendButton, int(pad->padTriggerSend.Get()), int(pad->padTriggerMode.Get()));
}

void PadsMidiPage::OnChanged(SyncPropertyBase<Pad::TriggerType>&)
{
    if (pad == nullptr)
        return;
    const int t = int(pad->padTriggerType.Get());
    SetTypeText(*typeButton, t);
    SetTitleForType(*fields[0], t);
}

void PadsMidiPage::OnChanged(SyncPropertyBase<bool>& p)
{
    // Matched by address, so a bool property other than the bound pad's custom flag is ignored.
    if (pad == nullptr || &p != &pad->padTriggerCustom)
        return;
    const bool custom = pad->padTriggerCustom.Get();
    defaultButton->SetSelected(!custom);
    customButton->SetSelected(custom);
    sendButton->SetActive(custom);
    typeButton->SetActive(custom);
    // The number fields, send and type can be edited only on a custom pad; the mode buttons work
    // either way.
    for (auto& f : fields)
        f->SetActive(custom);
    repaint();
}

void PadsMidiPage::OnChanged(SyncPropertyBase<int>& p)
{
    if (pad == nullptr)
        return;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        auto& property = (*pad).*fieldRows[i].property;
        if (&p != &property)
            continue;
        const int d = property.Get();
        auto& field = *fields[i];
        field.valueLabel.setText(juce::String(field.clamp(d)), juce::dontSendNotification);
        UpdateDescription(field);
        // Passes on the raw value, though the label shows the clamped one. If the console held 200
        // for a 0 to 127 field, a clamped 127 would differ from the property and WriteValue would
        // send it back as an edit.
        values[i].set(d);
    }
}

void PadsMidiPage::WriteValue(size_t i, int v)
{
    // Only what differs: the page's own copy of a console value is no edit.
    if (pad == nullptr)
        return;
    auto& property = (*pad).*fieldRows[i].property;
    // Ends the loop between value and property: when the console reports channel 5, the handler
    // sets the page's value to 5, this runs, finds 5 already there and stops.
    if (property.Get() != v)
        property.Set(v);
}

// Writes properties only. Highlights and texts change in the OnChanged handlers, so a change made
// on the console looks the same as a click.
void PadsMidiPage::buttonClicked(juce::Button* b)
{
    if (selectedPadIndex.get() == -1 || pad == nullptr)
        return;
    auto& p = *pad;
    if (b == momentaryButton.get() || b == latchingButton.get())
    {
        const auto mode = b == momentaryButton.get() ? Pad::triggerMomentary : Pad::triggerLatching;
        if (p.padTriggerMode.Get() != mode)
            p.padTriggerMode.Set(mode);
    }
    else if (b == defaultButton.get() || b == customButton.get())
    {
        const bool custom = b == customButton.get();
        if (p.padTriggerCustom.Get() != custom)
            p.padTriggerCustom.Set(custom);
    }
    else if (b == sendButton.get())
    {
        const int s = int(p.padTriggerSend.Get());
        if (s >= 0 && s < 3)
            p.padTriggerSend.Set(Pad::TriggerSend((s + 1) % 3));
    }
    else if (b == typeButton.get())
    {
        const int t = int(p.padTriggerType.Get());
        if (t == Pad::triggerControlChange || t == Pad::triggerNote)
            p.padTriggerType.Set(t == Pad::triggerNote ? Pad::triggerControlChange : Pad::triggerNote);
    }
}

void PadsMidiPage::resized()
{
    const int w = getWidth(), h = getHeight();
    auto area = getLocalBounds();
    area.removeFromTop(std::min(h, 28));
    // Keeps 18 pixels free on both sides; the width stops at 0 on a page narrower than 36.
    const auto inner = [w](juce::Rectangle<int> r) { return r.withX(18).withWidth(std::max(w - 36, 0)); };
    auto row1 = inner(area.removeFromTop(46));
    momentaryButton->setBounds(row1.removeFromLeft(280));
    latchingButton->setBounds(row1.removeFromRight(280));
    valuesHeading.setBounds(area.removeFromTop(45));
    auto row2 = inner(area.removeFromTop(65));
    typeButton->setBounds(row2.removeFromLeft(96));
    // The type button and the fields take 96 + 4 × (22 + 96) = 568 pixels, so with both margins
    // the row fits a page at least 604 wide. On a narrower page the last fields shrink, down to
    // nothing.
    for (auto& f : fields)
    {
        row2.removeFromLeft(22);
        f->setBounds(row2.removeFromLeft(96));
    }
    area.removeFromTop(25);
    auto row3 = inner(area.removeFromTop(49));
    defaultButton->setBounds(row3.removeFromLeft(161));
    row3.removeFromLeft(8);
    customButton->setBounds(row3.removeFromLeft(161));
    // Taken from the right end, so spare width collects between the custom and send buttons.
    sendButton->setBounds(row3.removeFromRight(214));
}
