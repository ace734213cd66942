// The console's show as a button: its logo, its name with a pen to rename
// it, and a click that opens the show window. Greyed while a show window of
// either owner is open. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LumaraLogo;
class LumaraShowWindow;
class NameEditor;
class OrvaneSession;
class Session;

class LumaraShowButton final : public juce::Button
{
public:
    static constexpr int height = 55;
    static constexpr int minimumNameWidth = 49;
    static constexpr int frameWidth = 116; // logo, pen and margins beside the name
    // The button's width for a name that wide (in pixels, rounded up).
    static int widthForName(float nameWidth);

    // font: the typeface of the name, drawn at height 20. The button sizes
    // itself; the owner places it.
    LumaraShowButton(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& showWindowOpen,
                     Property_Base<juce::String>& busyText, juce::Font font);
    // The same, for the program's session where only its declaration is seen.
    LumaraShowButton(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                     Property_Base<bool>& showWindowOpen, Property_Base<juce::String>& busyText, juce::Font font);
    ~LumaraShowButton() override;

    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    // The console's show may be changed now: its media storage is usable
    // and it neither records nor is live.
    Property_Base<bool> available { false };

    LumaraShowWindow& getWindow() { return *showWindow; }
    NameEditor& getNameEditor() { return *nameEditor; }
    LumaraLogo& getLogo() { return *logo; }
    juce::Button& getPen() { return editButton; }

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnShowNameChanged(const juce::String& name);
    void OnAvailableChanged(bool available);
    void OnShowWindowFlagChanged(bool open);
    void updateAvailable();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::unique_ptr<LumaraLogo> logo;
    std::unique_ptr<NameEditor> nameEditor;
    juce::DrawableButton editButton { {}, juce::DrawableButton::ImageFitted };
    std::unique_ptr<LumaraShowWindow> showWindow;
    std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> nameFilter;
    sigslot::scoped_connection showWindowFlagConnection;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> ownConnections;
    std::vector<sigslot::scoped_connection> modelConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraShowButton)
};
