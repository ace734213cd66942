// The keying editor of the scene inspector: KEYING, the key colour or luma
// mode, RESET, the keying background, ADVANCED, the masking headers and the
// parameter rows of KeyingParameters.h, for the input held by the edit
// selection. It binds to the console only while shown; every link it makes
// is scoped and dropped on unbinding and in the destructor.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/KeyingParameters.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class FillComponent;
class KeyBgButton;
class LumaraDialogues;
class ParameterSlider;
class Session;
class TextToggle;

class KeyingPanel final : public juce::Component, public juce::TextEditor::Listener
{
public:
    // GREEN, BLUE and LUMA over the key colour and mode.
    class ColourSelector final : public juce::Component, private juce::Button::Listener
    {
    public:
        explicit ColourSelector(LumaraInfo::VideoSource& source);
        ~ColourSelector() override;

        Property_Base<unsigned int> colour { 0x00FF00u }; // 0x00RRGGBB

        void enablementChanged() override;
        void paint(juce::Graphics&) override;
        void resized() override;

        juce::TextButton greenButton { "GREEN" }, blueButton { "BLUE" }, lumaButton { "LUMA" };

    private:
        void buttonClicked(juce::Button*) override;
        void UpdateToggleStates();

        LumaraInfo::VideoSource& source;
        sigslot::scoped_connection colourConnection, keyModeConnection;
    };

    // One row of the table: the slider, toggle or caption and editor it made.
    struct Row
    {
        const KeyingRowSpec* spec = nullptr;
        std::unique_ptr<ParameterSlider> slider;
        std::unique_ptr<TextToggle> toggle;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::TextEditor> editor; // made with update mode 3
    };

    // "MASKING", its separator and ADJUST.
    struct MaskingHeader
    {
        juce::Label label;
        std::unique_ptr<FillComponent> separator;
        juce::TextButton adjust { "ADJUST" };
    };

    KeyingPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceId, LumaraDialogues& dialogues,
                VideoSourceWithTransform& selection);
    ~KeyingPanel() override;

    Property_Base<bool> shown { false };
    // What the inspector gives the panel's column.
    Property_Base<int> contentHeight { 0 };

    void OnShownChanged(bool isShown);
    void OnTargetChanged(BaseSessionInfo::UID uid);

    void mouseDown(const juce::MouseEvent&) override;
    void resized() override;
    // A value row's text committed: stored, then every text shown afresh.
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    // The row of that text and kind, chroma or luma; null when none.
    Row* findRow(bool luma, const juce::String& text, KeyingRowKind kind);

    std::unique_ptr<TextToggle> keyingToggle;
    std::unique_ptr<FillComponent> keyingSeparator;
    std::unique_ptr<ColourSelector> colourSelector;
    juce::TextButton resetButton { "RESET" };
    juce::Label backgroundLabel;
    std::unique_ptr<FillComponent> backgroundSeparator;
    std::unique_ptr<KeyBgButton> backgroundButton;
    std::unique_ptr<TextToggle> advancedToggle;
    std::unique_ptr<FillComponent> advancedSeparator;
    MaskingHeader chromaMasking, lumaMasking;
    std::vector<Row> rows; // keyingRows() in order
    std::array<std::vector<juce::Component*>, keyingGroupCount> groups;

private:
    void Commit(juce::TextEditor&);

    // The model's value into the control now and on each change, the user's
    // change of the control into the model (setAlways); a change the panel
    // itself makes from the model writes nothing back, so no echo reaches
    // the console and a two-property slider follows one without writing
    // the other.
    template <typename MA, typename T, typename MB>
    void Link(BasicProperty<MA, T>& model, BasicProperty<MB, T>& control);
    void BindRows(bool luma);
    void BindValueText(Property_Base<float>& property, juce::TextEditor& editor);
    void BindValueRow(Row& row);
    void MakeValueEditors(bool bindThem);
    void OnKeyModeChanged(LumaraInfo::KeyModeType mode);
    void OnKeyStateChanged(bool visibility);
    void OnKeyingToggled(bool on);
    void OnAdjustingChanged(bool adjusting);
    void OnLumaSaturationChanged(float gain);
    void OnGreyscaleChanged(bool on);
    void UpdateEnablement();
    void UpdateVisibility();
    bool KeyingOn() const;
    LumaraInfo& Model() const;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& deviceId;
    LumaraDialogues& dialogues;
    VideoSourceWithTransform& selection;
    TextToggle* greyscaleToggle = nullptr;

    bool updatingKeying = false;
    bool settingGreyscale = false;
    bool followingModel = false; // the panel writes a control from the model
    bool bound = false;          // linked to the selection
    bool binding = false;        // while OnShownChanged links
    LumaraInfo::KeyModeType lastKeyMode = LumaraInfo::KeyModeType::chroma;

    // Dropped first: they point into the members above.
    std::vector<sigslot::scoped_connection> constructorLinks;
    std::vector<sigslot::scoped_connection> bindingLinks; // control links and value texts
    sigslot::scoped_connection keyModeConnection, bypassConnection, advancedConnection, targetConnection,
        updateModeConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyingPanel)
};
