// The video console's stream profiles page: the profiles it reports, one
// switched on at most, an editor for the selected one, add and delete
// requests and the streaming quality; blocked by an overlay while the
// console streams. The page holds no profile data: it reads and writes the
// console's model. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AlertWindowLookAndFeel;
class LumaraLookAndFeel;
class OrvaneSession;
class Session;

class LumaraStreamProfiles final : public juce::Component,
                                   private juce::Button::Listener,
                                   private juce::TextEditor::Listener
{
public:
    // One listed profile: its switch and its name.
    class ProfileItem final : public juce::Component
    {
    public:
        class Toggle final : public juce::Button
        {
        public:
            Toggle() : juce::Button({}) {}
            void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        };

        ProfileItem(const juce::String& name, int slot);
        ~ProfileItem() override;

        Property_Base<bool> selected { false };
        Property_Base<bool> enabled { false };
        Toggle toggle;
        const juce::String name;
        const int slot;
        std::vector<sigslot::scoped_connection> links; // the page's, gone with the row

        void paint(juce::Graphics&) override;
        void resized() override;
        void mouseDown(const juce::MouseEvent&) override;

    private:
        std::vector<sigslot::scoped_connection> connections;
    };

    // Over the whole page while the console streams; only BACK works.
    class DisabledOverlay final : public juce::Component
    {
    public:
        explicit DisabledOverlay(Property_Base<LumaraUIMode>& uiMode);
        ~DisabledOverlay() override;
        Property_Base<juce::String> text;
        juce::TextButton back;
        void paint(juce::Graphics&) override;
        void resized() override;

    private:
        std::unique_ptr<LumaraLookAndFeel> look;
        sigslot::scoped_connection textConnection;
    };

    static constexpr int rowPitch = 36;
    static constexpr int rowHeight = 30;
    static constexpr int scrollBarThickness = 5;

    LumaraStreamProfiles(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                         Property_Base<LumaraUIMode>& uiMode);
    // The same, for the program's session where only its declaration is seen.
    LumaraStreamProfiles(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                         Property_Base<LumaraUIMode>& uiMode);
    ~LumaraStreamProfiles() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    Property_Base<int> selectedProfile { -1 };
    Property_Base<bool> streamSettingsShown { false };

    const std::vector<std::unique_ptr<ProfileItem>>& getRows() const { return rows; }
    juce::TextEditor& getNameEditor() { return nameEditor; }
    juce::TextEditor& getServerEditor() { return serverEditor; }
    juce::TextEditor& getStreamKeyEditor() { return keyEditor; }
    juce::TextButton& getQualityButton(int quality) { return *qualityButtons[std::size_t(quality)]; }
    juce::TextButton& getAddButton() { return addButton; }
    juce::TextButton& getStreamSettingsButton() { return settingsButton; }
    juce::TextButton& getDeleteButton() { return deleteButton; }
    juce::TextButton& getSaveButton() { return saveButton; }
    DisabledOverlay& getOverlay() { return *overlay; }
    juce::Viewport& getList() { return list; }
    int rebuildCount() const { return rebuilds; }

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void UpdateProfiles();
    void OnSelectedProfileChanged(int slot);
    void OnStreamQualityChanged(int quality);
    void UpdateStreamingState();
    void OnStreamSettingsShownChanged(bool shown);
    void exclusiveSwitch(int slot, bool on);
    void toggleClicked(ProfileItem& row);
    void save();
    ProfileItem* rowOf(int slot);
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<juce::String> editName, editServer, editKey; // the edit buffer
    std::vector<std::unique_ptr<ProfileItem>> rows;
    juce::Viewport list;
    juce::Component listContent;
    juce::Label nameLabel, serverLabel, keyLabel, qualityLabel;
    juce::TextEditor nameEditor, serverEditor, keyEditor;
    std::vector<std::unique_ptr<juce::TextButton>> qualityButtons;
    juce::TextButton addButton, settingsButton, deleteButton, saveButton;
    std::unique_ptr<DisabledOverlay> overlay;
    std::unique_ptr<AlertWindowLookAndFeel> look;
    bool saving = false;
    int rebuilds = 0;
    std::vector<sigslot::scoped_connection> ownConnections;
    std::vector<sigslot::scoped_connection> modelConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraStreamProfiles)
};
