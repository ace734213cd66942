// The main menu at the right end of a video-console window's title bar: the
// logo with a chevron, opening a menu of one item, "ABOUT", which shows the
// About pop-over in a call-out box centred on the window: the bound
// console's serial number and firmware and the program's version, read
// afresh at each opening. No modal loop. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LumaraLookAndFeel;
class Session;

class LumaraMainMenu final : public juce::Component
{
public:
    class AboutPopOver final : public juce::Component
    {
    public:
        static constexpr int width = 402, height = 345;

        AboutPopOver(Session& session, Property_Base<BaseSessionInfo::UID>& device);
        ~AboutPopOver() override;

        // The text from the bound console's record as it is now.
        void rebuildText();
        const juce::AttributedString& getText() const { return text; }
        juce::TextButton& getCloseButton() { return closeButton; }
        LumaraLookAndFeel& getLook() { return *look; }

        void paint(juce::Graphics&) override;
        void resized() override;

    private:
        Session& session;
        Property_Base<BaseSessionInfo::UID>& device;
        std::unique_ptr<LumaraLookAndFeel> look;
        std::unique_ptr<juce::Drawable> infoIcon;
        juce::AttributedString text;
        juce::TextButton closeButton { "CLOSE" };
    };

    LumaraMainMenu(Session& session, Property_Base<BaseSessionInfo::UID>& device);
    ~LumaraMainMenu() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // What choosing menu item id does: 1 opens the pop-over, anything else
    // (a dismissed menu) nothing.
    void OnMenuResult(int id);

    AboutPopOver& getAboutPopOver() { return *aboutPopOver; }

private:
    std::unique_ptr<juce::Drawable> logoIcon, chevron, infoIcon;
    std::unique_ptr<AboutPopOver> aboutPopOver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraMainMenu)
};
