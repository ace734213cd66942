// The settings of a MIDI trigger pad: momentary or latching, the console's
// default assignment or a custom one with its send moment, message kind,
// number, channel and on and off values. The editor shows it while the
// selected pad is a MIDI trigger pad. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class PadsMidiPage final : public juce::Component,
                           public juce::Button::Listener,
                           private SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>::Listener,
                           private SyncPropertyBase<MxSyncTypes::Pad::TriggerSend>::Listener,
                           private SyncPropertyBase<MxSyncTypes::Pad::TriggerType>::Listener,
                           private SyncPropertyBase<bool>::Listener,
                           private SyncPropertyBase<int>::Listener
{
public:
    // One of a pair of choices, lit while selected.
    class ChoiceButton : public juce::Button
    {
    public:
        ChoiceButton(const char* text);
        void SetSelected(bool selected);
        bool isSelected() const { return selected; }
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label label;

    private:
        bool selected = false;
    };
    // 0 "Momentary", 1 "Latching".
    struct TriggerModeButton final : ChoiceButton
    {
        explicit TriggerModeButton(int which);
    };
    // 0 "Default", 1 "Custom".
    struct CustomMidiButton final : ChoiceButton
    {
        explicit CustomMidiButton(int which);
    };

    // A custom setting: its name over its value, outlined while active.
    class ValueButton : public juce::Button
    {
    public:
        ValueButton(const char* name, const char* value, float valueHeight, int inset, int nameShare);
        void SetActive(bool active);
        bool isActive() const { return active; }
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label nameLabel, valueLabel;

    private:
        const int inset, nameShare;
        bool active = false;
    };
    struct SendButton final : ValueButton
    {
        SendButton();
    };
    struct TypeButton final : ValueButton
    {
        TypeButton();
    };

    // A number the user drags (4 px a step), scrolls or types into.
    class MidiValueComp final : public juce::Component, private juce::Label::Listener
    {
    public:
        MidiValueComp(const juce::String& name, Property_Base<int>& value, int minimum, int maximum,
                      bool titleFollowsType);
        ~MidiValueComp() override;

        void SetActive(bool active);
        bool isActive() const { return active; }
        int clamp(int v) const { return juce::jlimit(minimum, maximum, v); }

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        void paint(juce::Graphics& g) override;
        void resized() override;

        Property_Base<int>& value;
        const int minimum, maximum;
        const bool titleFollowsType;
        juce::Label nameLabel, valueLabel;

    private:
        void labelTextChanged(juce::Label* label) override;

        int dragStart = 0;
        bool active = false;
    };

    PadsMidiPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
    ~PadsMidiPage() override;

    void OnSelectedPadChanged(int pad);
    void UpdateTriggerModeButtons();
    static void SetSendText(SendButton& button, int send, int mode);
    static void SetTypeText(TypeButton& button, int type);
    static void SetTitleForType(MidiValueComp& field, int type);
    static void UpdateDescription(MidiValueComp& field);

    void resized() override;
    void buttonClicked(juce::Button* b) override;

    // Control, channel, on and off as the fields edit them.
    std::array<Property_Base<int>, 4> values { Property_Base<int> { 0 }, Property_Base<int> { 1 },
                                               Property_Base<int> { 0 }, Property_Base<int> { 0 } };
    std::unique_ptr<TriggerModeButton> momentaryButton, latchingButton;
    std::unique_ptr<CustomMidiButton> defaultButton, customButton;
    std::unique_ptr<SendButton> sendButton;
    std::unique_ptr<TypeButton> typeButton;
    std::array<std::unique_ptr<MidiValueComp>, 4> fields;
    juce::Label valuesHeading;

private:
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>&) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::TriggerSend>&) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::TriggerType>&) override;
    void OnChanged(SyncPropertyBase<bool>&) override;
    void OnChanged(SyncPropertyBase<int>&) override;
    void unbind();
    // Writes field i's number into the pad when it differs.
    void WriteValue(size_t i, int v);

    std::shared_ptr<MxSyncTypes::Pad> pad;
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    sigslot::scoped_connection selectionLink;
    std::array<sigslot::scoped_connection, 4> valueLinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsMidiPage)
};
