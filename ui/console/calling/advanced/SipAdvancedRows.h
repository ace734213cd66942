// The rows of the advanced calling settings: a caption over one control
// bound to members of the console's SIP settings record. A row shows what the
// console reports and writes only on the user's action; what it shows
// changes when the console answers, not when it writes. Secrets never reach
// a label, a title or a description. Message thread only.
#pragma once

#include "common/Property.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <span>

class BasicMxButton;
class DeviceConfigButton;
class SipButton;

namespace MxSyncTypes {
struct SIPAdvanced;
}

// Caption in the upper half, the control in the lower half inset by 4.
class SipPropertyItem : public juce::Component
{
public:
    explicit SipPropertyItem(juce::StringRef caption);
    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::String& getCaption() const { return caption; }
    juce::Rectangle<int> getControlArea() const { return controlArea; }
    juce::Rectangle<int> getCaptionArea() const { return captionArea; }

protected:
    void paintCaption(juce::Graphics& g);
    // The control area's rounded outline.
    static void paintOutline(juce::Graphics& g, juce::Rectangle<int> area);

    juce::Rectangle<int> controlArea;
    juce::String caption;
    juce::Rectangle<int> captionArea;
};

// One entry of a choice row: what the menu and the button show, and what is
// stored in the console.
struct SipChoice
{
    const char* label;
    const char* value;
};

// How a choice row shows a value outside its list.
enum class SipOutsideList
{
    Empty,      // empty button, nothing ticked
    RawValue,   // the value itself on the button (every value), nothing ticked
    FirstEntry, // the first entry shown and ticked
};

template <typename T>
class SipButtonItem;

// A choice row on a text property: its button opens the list, a chosen
// entry is written. The six lists are the subclasses below.
template <>
class SipButtonItem<juce::String>
    : public SipPropertyItem, public juce::Button::Listener, public SyncPropertyBase<juce::String>::Listener
{
public:
    ~SipButtonItem() override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<juce::String>& p) override;

    // The menu the button opens: entry i with id i + 1, the stored value's
    // entry ticked.
    juce::PopupMenu BuildMenu() const;
    // The menu's answer: 0 writes nothing, id k the value of entry k.
    void OnMenuResult(int itemId);
    // The ticked entry for the property's value (-1 for none).
    int TickedEntry() const;

    SipButton& getButton() const { return *button; }

protected:
    SipButtonItem(juce::StringRef caption, SyncProperty<juce::String>& property, std::span<const SipChoice> choices,
                  SipOutsideList outside);

    std::unique_ptr<SipButton> button;
    SyncProperty<juce::String>& property;

private:
    std::span<const SipChoice> choices;
    SipOutsideList outside;
};

class SipRoutingItem final : public SipButtonItem<juce::String>
{
public:
    SipRoutingItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

class SipDTMFItem final : public SipButtonItem<juce::String>
{
public:
    SipDTMFItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

class SipTransportItem final : public SipButtonItem<juce::String>
{
public:
    SipTransportItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

class NatTraversItem final : public SipButtonItem<juce::String>
{
public:
    NatTraversItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

class SipRegisterItem final : public SipButtonItem<juce::String>
{
public:
    SipRegisterItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

class SipQualityItem final : public SipButtonItem<juce::String>
{
public:
    SipQualityItem(juce::StringRef caption, SyncProperty<juce::String>& property);
};

// The receive jitter buffer's lower and upper bound: shown as "lo - hi" on a
// button; a click opens two number boxes, clamped as typed, and "Done"
// writes both.
class SipJitterItem final : public SipPropertyItem, public juce::Label::Listener, public SyncPropertyBase<int>::Listener
{
public:
    enum class BoxMode
    {
        Display = 0,
        Edit = 1
    };

    SipJitterItem(juce::StringRef caption, MxSyncTypes::SIPAdvanced& record);
    ~SipJitterItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged(juce::Label* l) override;
    void editorShown(juce::Label* l, juce::TextEditor& e) override;
    void OnChanged(SyncPropertyBase<int>& p) override;

    Property_Base<BoxMode> boxMode { BoxMode::Display };

    BasicMxButton& getRangeButton() const { return *rangeButton; }
    BasicMxButton& getDoneButton() const { return *doneButton; }
    juce::Label& getLowerLabel() { return lowerLabel; }
    juce::Label& getUpperLabel() { return upperLabel; }
    juce::Rectangle<int> getLowerBox() const { return lowerBox; }
    juce::Rectangle<int> getUpperBox() const { return upperBox; }

private:
    void OnBoxModeChanged(BoxMode mode);
    void UpdateRangeText();

    MxSyncTypes::SIPAdvanced& record;
    std::unique_ptr<BasicMxButton> rangeButton;
    std::unique_ptr<BasicMxButton> doneButton;
    juce::Label lowerLabel, upperLabel;
    juce::Rectangle<int> lowerBox, upperBox;
    juce::TextEditor::LengthAndCharacterRestriction inputFilter { 4, "0123456789" };
    sigslot::scoped_connection modeConnection;
};

// A text row: the value in a label that edits on one click. Masked, it shows
// six dots for a value (none for the empty text) and its editor opens empty
// and writes only a new, non-empty text.
class SipStringItem final : public SipPropertyItem,
                            public juce::Label::Listener,
                            public SyncPropertyBase<juce::String>::Listener
{
public:
    SipStringItem(juce::StringRef caption, SyncProperty<juce::String>& property, bool password);
    ~SipStringItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged(juce::Label* l) override;
    void editorShown(juce::Label* l, juce::TextEditor& e) override;
    void OnChanged(SyncPropertyBase<juce::String>& p) override;

    juce::Label& getLabel() { return label; }

private:
    SyncProperty<juce::String>& property;
    juce::Label label;
    bool password;
};

// A text row on a one-shot signal: each committed text is sent once. Masked,
// it always shows six dots.
class SipStringSignalItem final : public SipPropertyItem,
                                  public juce::Label::Listener,
                                  public SyncPropertyBase<juce::String>::Listener
{
public:
    SipStringSignalItem(juce::StringRef caption, SyncSignal<juce::String>& signal, bool password);
    ~SipStringSignalItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged(juce::Label* l) override;
    void editorShown(juce::Label* l, juce::TextEditor& e) override;
    void OnChanged(SyncPropertyBase<juce::String>& p) override;

    juce::Label& getLabel() { return label; }

private:
    SyncSignal<juce::String>& signal;
    juce::Label label;
    bool password;
};

// An on/off row: a round switch half the row high at its left edge, the
// title (and a second text below it) to its right. A click writes the
// inverse of the cached value.
class SipBoolItem final : public SipPropertyItem, public SyncPropertyBase<bool>::Listener
{
public:
    SipBoolItem(juce::StringRef caption, SyncProperty<bool>& property, juce::String secondText);
    ~SipBoolItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnChanged(SyncPropertyBase<bool>& p) override;

    DeviceConfigButton& getSwitch() const { return *toggle; }
    juce::Rectangle<int> getTitleArea() const { return titleArea; }
    juce::Rectangle<int> getSecondTextArea() const { return secondTextArea; }

private:
    SyncProperty<bool>& property;
    std::unique_ptr<DeviceConfigButton> toggle;
    juce::String title;
    juce::String secondText;
    juce::Rectangle<int> titleArea, secondTextArea;
};

// Six dots: what a masked row shows in place of a secret.
juce::String sipMaskText();
// A console text as one plain line: control characters become spaces.
juce::String sipPlainLine(const juce::String& text);
