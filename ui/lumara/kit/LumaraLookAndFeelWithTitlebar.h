// The look of a video-console window's own title bar: a flat bar with the
// close and minimise circles, the wordmark, and a panel in the maximise
// button's place holding the bound console's name and the main menu; dark
// tooltips kept inside their area. Everything else is LumaraLookAndFeel's.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <memory>

class FillComponent;
class LumaraMainMenu;
class Session;

class LumaraLookAndFeelWithTitlebar final : public LumaraLookAndFeel
{
public:
    LumaraLookAndFeelWithTitlebar(Session& session, Property_Base<BaseSessionInfo::UID>& device);
    ~LumaraLookAndFeelWithTitlebar() override;

    // The title bar's panel: the console's name, then the main menu. Takes no
    // clicks itself, so a press on it drags the window.
    class CustomPanel final : public juce::Button
    {
    public:
        CustomPanel(Session& session, Property_Base<BaseSessionInfo::UID>& device);
        ~CustomPanel() override;

        void resized() override;
        void paintButton(juce::Graphics&, bool, bool) override {}

        juce::Label& getNameLabel() { return nameLabel; }
        LumaraMainMenu& getMainMenu() { return *mainMenu; }

    private:
        void OnTargetChanged(BaseSessionInfo::UID);
        void OnNameChanged(const juce::String& name);

        Session& session;
        Property_Base<BaseSessionInfo::UID>& device;
        std::unique_ptr<FillComponent> leftDivider;
        juce::Label nameLabel;
        std::unique_ptr<FillComponent> rightDivider;
        std::unique_ptr<LumaraMainMenu> mainMenu;
        sigslot::scoped_connection deviceConnection, nameConnection;
    };

    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                       int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                       juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

private:
    Session& session;
    Property_Base<BaseSessionInfo::UID>& device;
    std::unique_ptr<juce::Drawable> logo;
};

// The title bar's round buttons: their icon, at 70 % opacity while held.
class LMRCloseButton final : public juce::Button
{
public:
    LMRCloseButton();
    ~LMRCloseButton() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
};

class LMRMinimiseButton final : public juce::Button
{
public:
    LMRMinimiseButton();
    ~LMRMinimiseButton() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
};
