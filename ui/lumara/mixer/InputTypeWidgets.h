// Widgets of a source's settings page for the combo inputs and stereo pairs:
// the drop-down of input types (microphone presets) and the LINK / UNLINK
// buttons that join two mono sources into their stereo source or split it.
// They hold only their own state; the settings page binds them to the
// console. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/ConsoleTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The input types a combo input offers, by value.
struct InputComboTypeRow
{
    int value;
    const char* text;
    bool phantomPower; // the page offers the P48 switch
};
const std::vector<InputComboTypeRow>& inputComboTypes();
// The type's text as listed; empty for values without a row.
juce::String inputComboTypeText(int value);
// Whether the page offers phantom power for this type; false for -1 and
// values without a row.
bool inputComboTypeOffersPhantomPower(int value);

class InputComboTypeSelector final : public juce::Component, public juce::ComboBox::Listener
{
public:
    static constexpr int defaultLastType = 10;

    // A combo box that holds keepOpen true while its menu is up, so that the
    // menu window taking the focus does not close the overlay around it.
    class HeldComboBox final : public juce::ComboBox
    {
    public:
        // How long the hold outlasts the menu.
        static constexpr int settleMs = 250;

        HeldComboBox(Property_Base<bool>* keepOpen, Clock& clock);
        ~HeldComboBox() override;

        void showPopup() override;
        bool holdsOpen() const { return holding; }

    private:
        void release();
        Property_Base<bool>* keepOpen;
        bool holding = false;
        ClockTimer settleTimer;
    };

    // keepOpen, when given, is held true while the list is open.
    explicit InputComboTypeSelector(Property_Base<bool>* keepOpen = nullptr, Clock& clock = systemClock());
    ~InputComboTypeSelector() override;

    Property_Base<InputComboType> type { InputComboType(0) };
    // The list offers the types 0 to lastType.
    Property_Base<InputComboType> lastType { InputComboType(defaultLastType) };
    HeldComboBox comboBox;

    void comboBoxChanged(juce::ComboBox* box) override;
    void resized() override;

private:
    void PopulateItems(int last);
    std::vector<sigslot::scoped_connection> own;
};

// A button framed in its accent colour with an icon and its word followed by
// a suffix (" 1-2", " HDMI"); grey while disabled.
class LumaraLinkButtonBase : public juce::Button
{
public:
    ~LumaraLinkButtonBase() override;

    Property_Base<juce::String> suffix;

    const juce::String word;
    const juce::Colour accent;
    const int iconBox;

    // What the frame, text and icon are drawn in for the current state.
    juce::Colour stateColour(bool down) const;
    // Left edge of the icon, gap and label block.
    int blockLeft() const;
    const juce::Drawable* getIcon() const { return icon.get(); }

    void enablementChanged() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

protected:
    LumaraLinkButtonBase(juce::String word, juce::Colour accent, const char* svg, int iconBox);

private:
    const char* svg;
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection suffixConnection;
};

class LumaraLinkButton final : public LumaraLinkButtonBase
{
public:
    LumaraLinkButton();
};

class LumaraUnlinkButton final : public LumaraLinkButtonBase
{
public:
    LumaraUnlinkButton();
};
