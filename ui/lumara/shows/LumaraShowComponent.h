// The show management view of the selected console: rename, import,
// export, the default show and the logo settings, with a progress overlay
// over it while a transfer runs and for its outcome. The content of the
// show window. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AlertWindowLookAndFeel;
class ClockTimer;
class FillComponent;
class LMRProgressOverlay;
class LumaraLogo;
class LumaraShowExporter;
class LumaraShowImporter;
class NameEditor;
class Session;

class LumaraShowComponent final : public juce::Component,
                                  private juce::Button::Listener,
                                  private juce::ComboBox::Listener
{
public:
    // The logo's Change button: an icon and a text on a grey face.
    class ChangeButton final : public juce::Button
    {
    public:
        ChangeButton();
        ~ChangeButton() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    static constexpr int width = 753;
    static constexpr int height = 308;
    static constexpr int maxNameLength = 21;
    static constexpr const char* nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ ";
    // The filter of a show name's editor (the show button's too).
    static std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> makeNameFilter();
    static constexpr int logoUploadDelayMs = 500;

    // available: whether the show may be changed now (not kept); busyText:
    // the window-wide busy text, shown on the overlay.
    LumaraShowComponent(Session& session, Property_Base<BaseSessionInfo::UID>& target, Property_Base<bool>& available,
                        Property_Base<juce::String>& busyText);
    ~LumaraShowComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    LMRProgressOverlay& getOverlay() { return *overlay; }
    NameEditor& getNameEditor() { return *nameEditor; }
    LumaraLogo& getLogo() { return *logo; }
    juce::Button& getPen() { return pen; }
    juce::TextButton& getImportButton() { return importButton; }
    juce::TextButton& getExportButton() { return exportButton; }
    juce::TextButton& getDefaultButton() { return defaultButton; }
    ChangeButton& getChangeButton() { return *changeButton; }
    juce::ToggleButton& getDisplayToggle() { return displayToggle; }
    juce::ComboBox& getPositionBox() { return positionBox; }
    LumaraShowExporter& getExporter() { return *exporter; }
    LumaraShowImporter& getImporter() { return *importer; }

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnBusyText(const juce::String& text);
    void OnAvailable(bool available);
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void confirm(const juce::String& message, std::function<void()> action);
    void startImport(const juce::File& folder);
    void startExport(const juce::File& folder);
    void changeLogo(const juce::File& file);
    void uploadLogo();
    void endLogoUpload(bool succeeded);
    void showOutcome(const juce::String& text);
    void showBusy(const juce::String& text);
    bool recordingOrLive();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<juce::String>& busyText;
    std::unique_ptr<NameEditor> nameEditor;
    juce::DrawableButton pen { {}, juce::DrawableButton::ImageFitted };
    juce::TextButton importButton { "Import" }, exportButton { "Export" }, defaultButton;
    std::unique_ptr<FillComponent> verticalRule, horizontalRule;
    juce::Label logoTitle, displayLabel, positionLabel;
    std::unique_ptr<ChangeButton> changeButton;
    juce::ToggleButton displayToggle;
    juce::ComboBox positionBox;
    std::unique_ptr<LMRProgressOverlay> overlay;
    std::unique_ptr<LumaraLogo> logo;
    std::unique_ptr<AlertWindowLookAndFeel> alertLook;
    std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> nameFilter;
    std::unique_ptr<LumaraShowExporter> exporter;
    std::unique_ptr<LumaraShowImporter> importer;
    juce::String logoUploadName; // while its upload runs
    juce::String logoUploadPath;
    BaseSessionInfo::UID logoUploadConsole;
    std::unique_ptr<ClockTimer> logoUploadTimer; // the console drops the old logo first
    juce::Component::SafePointer<juce::Component> alert;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> ownConnections;
    std::vector<sigslot::scoped_connection> modelConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraShowComponent)
};
