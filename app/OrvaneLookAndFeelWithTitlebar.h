// The main window's look and feel: a flat title bar in a colour the rest of
// the program sets, the close and minimise buttons at the left, and in the
// maximise button's place the navigation panel (Back, logo, status dot, the
// current show with its picture, Settings). Everything else is drawn as by
// `OrvaneLookAndFeel`. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/OrvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

enum class MXSUIMode : int;
namespace MxSyncTypes {
struct CurrentShow;
}
class MXSLookAndFeel;
class ShowSelectButton;

class OrvaneLookAndFeelWithTitlebar : public OrvaneLookAndFeel
{
public:
    using UIDProperty = Property_Base<BaseSessionInfo::UID>;

    // None is owned; all outlive the look and feel and every panel it makes.
    OrvaneLookAndFeelWithTitlebar(Property_Base<juce::Colour>& titleColour, sigslot::signal_st<>& backRequest,
                                  Property_Base<bool>& settingsPageShown, Property_Base<MXSUIMode>& uiMode,
                                  MxSyncTypes::CurrentShow& currentShow, UIDProperty& currentDevice,
                                  UIDProperty& rightPanelDevice, Property_Base<bool>& accessible,
                                  Property_Base<juce::String>& navigationLockText);
    ~OrvaneLookAndFeelWithTitlebar() override;

    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void positionDocumentWindowButtons(juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                       int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                       juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    class CustomPanel;

    // Where the panel starts in the window, whatever the bar's width.
    static constexpr int panelX = 312;

private:
    Property_Base<juce::Colour>& titleColour;
    sigslot::signal_st<>& backRequest;
    Property_Base<bool>& settingsPageShown;
    Property_Base<MXSUIMode>& uiMode;
    MxSyncTypes::CurrentShow& currentShow;
    UIDProperty& currentDevice;
    UIDProperty& rightPanelDevice;
    Property_Base<bool>& accessible;
    Property_Base<juce::String>& navigationLockText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvaneLookAndFeelWithTitlebar)
};

// The title bar's navigation panel. The window makes a new one at every change
// of its look and feel and deletes the old; each panel owns its connections.
class OrvaneLookAndFeelWithTitlebar::CustomPanel final : public juce::Button, private SyncPropertyBase<int>::Listener
{
public:
    // The colour of a title bar with no device listed: the panel hides.
    static constexpr juce::uint32 emptyTitleColour = 0xff212121;

    CustomPanel(Property_Base<juce::Colour>& titleColour, sigslot::signal_st<>& backRequest,
                Property_Base<bool>& settingsPageShown, Property_Base<MXSUIMode>& uiMode,
                MxSyncTypes::CurrentShow& currentShow, UIDProperty& currentDevice, UIDProperty& rightPanelDevice,
                Property_Base<bool>& accessible, Property_Base<juce::String>& navigationLockText);
    ~CustomPanel() override;

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Component& getContainer() { return container; }
    juce::DrawableButton& getBackButton() { return backButton; }
    juce::DrawableButton& getSettingsButton() { return settingsButton; }
    ShowSelectButton& getShowSelectButton() { return *showSelectButton; }
    const juce::Drawable* getShowPicture() const { return showPicture.get(); }
    juce::Rectangle<int> getPictureArea() const { return pictureArea; }

private:
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnUIModeChanged();
    void OnCurrentDeviceChanged();
    void updateBackVisibility();
    void OnAccessibleChanged(bool accessible);
    void OnLockTextChanged(const juce::String& text);
    void applyTitleColour(juce::Colour colour);

    UIDProperty& currentDevice;
    UIDProperty& rightPanelDevice;
    sigslot::signal_st<>& backRequest;
    Property_Base<MXSUIMode>& uiMode;
    MxSyncTypes::CurrentShow& currentShow;

    juce::Component container;
    juce::DrawableButton backButton { "Back", juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> logo;
    juce::DrawableButton settingsButton { "Settings", juce::DrawableButton::ImageFitted };
    std::unique_ptr<ShowSelectButton> showSelectButton;
    std::unique_ptr<juce::Drawable> showPicture;
    juce::Rectangle<int> pictureArea;
    bool showButtonShown = false;
    std::unique_ptr<MXSLookAndFeel> showSelectLookAndFeel;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomPanel)
};
