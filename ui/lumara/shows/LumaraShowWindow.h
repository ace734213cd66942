// The show button's always-on-top window around the show management view:
// a black title bar with only a close button, which is ignored (and dimmed)
// while the view's progress overlay shows. Closing takes it off the screen;
// it keeps its view. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LumaraShowComponent;
class Session;

class LumaraShowWindow final : public juce::DocumentWindow
{
public:
    class LookAndFeel final : public LumaraLookAndFeel
    {
    public:
        void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                        int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
        juce::Button* createDocumentWindowButton(int buttonType) override;
        void positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                           int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                           juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
    };

    static constexpr int titleBarHeight = 28;

    LumaraShowWindow(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& available,
                     Property_Base<juce::String>& busyText);
    ~LumaraShowWindow() override;

    // Shows the window centred over anchor's window unless it is open, and
    // brings it to the front.
    void open(juce::Component& anchor);
    void closeButtonPressed() override;

    Property_Base<bool> isOpen { false };
    sigslot::signal<> closeRequested;

    LumaraShowComponent& getContent() { return *content; }

private:
    void OnCloseRequested();
    void OnOverlayShown(bool shown);

    std::unique_ptr<LumaraShowComponent> content;
    std::unique_ptr<LookAndFeel> lookAndFeel;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraShowWindow)
};
