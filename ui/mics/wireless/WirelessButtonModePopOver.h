// The chooser of a wireless unit's hardware button function, in a call-out
// at the page's button: its items rebuilt at every opening for the page's
// target; a click writes the unit's record and closes the box. One chooser
// serves a page for its life; the box only borrows it. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/wireless/CalloutChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class OrvaneSession;

// The icon of a button-mode value for a unit kind; none for other values.
std::unique_ptr<juce::Drawable> GetButtonModeIcon(int value, std::uint32_t kind);

class WirelessButtonModePopOver final : public juce::Component
{
public:
    static constexpr int itemWidth = 116, itemHeight = 38;

    class Item final : public juce::Button
    {
    public:
        Item(int mode, juce::String text, std::unique_ptr<juce::Drawable> icon, bool selected);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const int mode;
        const juce::String text;
        const std::unique_ptr<juce::Drawable> icon;
        const bool selected;
    };

    WirelessButtonModePopOver(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& targetDevice);
    ~WirelessButtonModePopOver() override;

    // Opens pointing at area (screen coordinates), closing an open box first.
    void Show(juce::Rectangle<int> area);
    // The items for the current target; closes an open box.
    void Update();
    void close() { callout.close(); }
    bool isOpen() const { return callout.isOpen(); }
    juce::CallOutBox* getBox() const { return callout.getBox(); }
    const std::vector<std::unique_ptr<Item>>& getItems() const { return items; }

    void resized() override;

private:
    OrvaneSession& session;
    Property_Base<BaseSessionInfo::UID>& targetDevice;
    std::vector<std::unique_ptr<Item>> items;
    CalloutChooser callout;
    sigslot::scoped_connection targetLink;
};
