// The scene inspector's editor of a multi-source scene and its widgets: the
// layout selector, the borders editor (colour, thickness, corners) with its
// swatch picker, and the layer list's rows. Everything edits the edit
// selection's scene, whose links take the values to the console.
// Message thread only.
//
// CompositionPanel.cpp holds the panel and its layer list; LayerRow.cpp the
// rows and the add button; CompositionWidgets.cpp the borders editor and its
// spinners, buttons and picker; LayoutSelector.cpp the layout selector.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/Spinner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ClockTimer;
class CompositionLookAndFeel;
class FillComponent;
class LayerSourceSelector;
class LumaraDialogues;
class LumaraLookAndFeel;
class Session;
class TextToggle;
struct SceneWithLayer;

// The border thickness, 1-100, behind a three-bar glyph.
class ThicknessSpinner : public IntSpinner
{
public:
    explicit ThicknessSpinner(Property_Base<int>& borderSize);
    ~ThicknessSpinner() override;
    void paint(juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> icon;
};

// Opens the swatch picker; shows the bound colour beside a ring glyph.
class ColourButton : public juce::Button
{
public:
    explicit ColourButton(Property_Base<juce::Colour>& colour);
    ~ColourButton() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    Property_Base<juce::Colour>& colour;
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection colourLink;
};

// A round swatch; ringed in cyan while selected, darker under the mouse.
class SwatchButton : public juce::Button
{
public:
    explicit SwatchButton(juce::Colour colour);
    ~SwatchButton() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    Property_Base<bool> selected { false };
    const juce::Colour colour;

private:
    sigslot::scoped_connection selectedLink;
};

class CompositionPanel : public juce::Component, public juce::Button::Listener, public juce::ComponentListener
{
public:
    // The corner rounding of the scene's layers: stored 0-1, shown and typed
    // as a whole percentage.
    class CornersSpinner : public FloatSpinner
    {
    public:
        explicit CornersSpinner(Property_Base<float>& cornerRadius);
        ~CornersSpinner() override;
        void paint(juce::Graphics&) override;
        void UpdateText() override;
        void editorHidden(juce::Label*, juce::TextEditor&) override;

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    // Twenty swatches in four rows, 244 x 206; shown in a call-out box.
    class ColourPicker : public juce::Component
    {
    public:
        static const juce::Colour palette[20];

        explicit ColourPicker(Property_Base<juce::Colour>& colour);
        ~ColourPicker() override;
        void paint(juce::Graphics&) override;
        void resized() override;
        void OnColourChanged(juce::Colour c);

        std::vector<std::unique_ptr<SwatchButton>> swatches;
        std::unique_ptr<LumaraLookAndFeel> pickerLookAndFeel;

    private:
        Property_Base<juce::Colour>& colour;
        sigslot::scoped_connection colourLink;
    };

    // BORDERS: APPLY BORDERS, COLOUR, THICKNESS and, for predefined
    // layouts, CORNERS. 149 high with the corners row, 115 without.
    class BordersPanel : public juce::Component
    {
    public:
        BordersPanel(LumaraSceneRecords::Scene& scene, Property_Base<bool>& shown);
        ~BordersPanel() override;
        void resized() override;

        void OnShownChanged(bool shown);
        void OnBordersEnabledChanged(bool enabled);
        void OnCornersShownChanged(bool shown);
        int contentHeight() const { return cornersLabel.isVisible() ? 149 : 115; }

        Property_Base<bool> cornersShown { false };
        juce::Label titleLabel, colourLabel, thicknessLabel, cornersLabel;
        std::unique_ptr<FillComponent> separator;
        std::unique_ptr<TextToggle> enableToggle;
        std::unique_ptr<ColourButton> colourButton;
        std::unique_ptr<ColourPicker> colourPicker;
        std::unique_ptr<ThicknessSpinner> thicknessSpinner;
        std::unique_ptr<CornersSpinner> cornersSpinner;

    private:
        void launchPicker();

        LumaraSceneRecords::Scene& scene;
        sigslot::scoped_connection enableLink;
        std::vector<sigslot::scoped_connection> toggleLinks;
        std::vector<sigslot::scoped_connection> lifeLinks;
    };

    // The layout of the scene: a dark box with the layout's icon; a press
    // below its top 20 pixels opens the console's layouts (and CUSTOM while
    // a stored scene is selected on the console).
    class CompositionSelector : public juce::Component
    {
    public:
        static constexpr int customItemId = 2147483647;

        CompositionSelector(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& scene);
        ~CompositionSelector() override;

        Property_Base<bool> popupOpen { false };
        std::unique_ptr<juce::Drawable> layoutIcon;

        void OnTargetChanged(BaseSessionInfo::UID uid);
        void OnLayoutChanged(int layout);
        void OnPopupOpenChanged(bool open);
        // The chosen item id: 0 dismissed, customItemId CUSTOM, else n + 1.
        void OnMenuResult(int result);
        // The menu as mouseDown builds it; empty when there is nothing to offer.
        juce::PopupMenu BuildMenu();
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;

    private:
        Session& session;
        Property_Base<BaseSessionInfo::UID>& target;
        SceneWithLayer& sceneWithLayer;
        std::unique_ptr<juce::Drawable> chevron;
        // The menus' look; an open menu's callback shares it, so the menu's
        // window may outlive the selector.
        std::shared_ptr<CompositionLookAndFeel> menuLook;
        sigslot::scoped_connection layoutLink, layoutsNoticeLink;
        std::vector<sigslot::scoped_connection> lifeLinks;
    };

    // One used layer slot: drag handle, title and source text, source and
    // delete buttons, and under a selected NDI camera layer nine preset
    // buttons. Reports what the user does; knows nothing of the scene.
    class LayerButton : public juce::TextButton, public juce::DragAndDropTarget
    {
    public:
        LayerButton(juce::String title, juce::Colour titleColour, Property_Base<bool>& allowChanges,
                    Property_Base<int>& layout, juce::ComponentDragger& dragger,
                    juce::ComponentBoundsConstrainer& constrainer, unsigned long layerCount, int layerIndex);
        ~LayerButton() override;

        Property_Base<int> rowHeight { 0 };
        Property_Base<bool> ptzAvailable { false };
        Property_Base<bool> selected { false };
        Property_Base<bool> dragging { false };
        Property_Base<juce::String> sourceName;
        Property_Base<int> ptzPreset { -1 };
        Property_Base<int> listPosition { -1 };
        sigslot::signal<> deleteRequested;
        sigslot::signal<> sourceMenuRequested;
        sigslot::signal<juce::String> mediaDropped;
        sigslot::signal_st<> mouseEntered;
        sigslot::signal_st<> mouseExited;

        const juce::String title;
        const juce::Colour titleColour;
        const unsigned long layerCount;
        const int layerIndex;
        juce::DrawableButton dragHandle { "", juce::DrawableButton::ImageStretched };
        juce::DrawableButton sourceButton { "", juce::DrawableButton::ImageStretched };
        juce::DrawableButton deleteButton { "", juce::DrawableButton::ImageStretched };
        std::vector<std::unique_ptr<juce::TextButton>> presetButtons;

        void OnSelectedChanged(bool s);
        void OnPtzPresetChanged(int p);
        void OnSourceNameChanged(const juce::String& text);
        void OnAllowChangesChanged(bool allowed);
        void UpdateButtonsVisibility();
        void ShowDragHandle(bool show);

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

        // Only media library items: "LMRMEDIA#" and an image or MP4 path.
        bool isInterestedInDragSource(const SourceDetails&) override;
        void itemDragEnter(const SourceDetails&) override;
        void itemDragExit(const SourceDetails&) override;
        void itemDropped(const SourceDetails&) override;

    private:
        void UpdatePresetRow();
        void SetDropColours(bool hovering);

        Property_Base<int>& layout;
        juce::ComponentDragger& dragger;
        juce::ComponentBoundsConstrainer& constrainer;
        juce::String dragText;
        bool dragFromHandle = false;
        sigslot::scoped_connection allowChangesLink;
        std::vector<sigslot::scoped_connection> links;
    };

    // The white-rimmed "+" above the list.
    class AddLayerButton : public juce::Button
    {
    public:
        explicit AddLayerButton(const juce::String& name);
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    static constexpr int maxRows = 5;

    CompositionPanel(Session& session, SceneWithLayer& scene, LumaraDialogues& dialogues);
    ~CompositionPanel() override;

    // Set by the owner while the panel is its current editor.
    Property_Base<bool> shown { false };
    // The height the visible parts need; the owner lays out again on a change.
    Property_Base<int> contentHeight { 0 };
    Property_Base<BaseSessionInfo::UID> target { noDeviceUid };
    // False for 500 ms after an add, delete or move request.
    Property_Base<bool> allowChanges { true };
    sigslot::signal<juce::String> showMessage;

    juce::Label layoutLabel;
    std::unique_ptr<FillComponent> layoutSeparator;
    std::unique_ptr<CompositionSelector> compositionSelector;
    std::unique_ptr<AddLayerButton> addLayerButton;
    std::vector<std::unique_ptr<LayerButton>> layerButtons; // in slot order
    juce::Component layersContainer;
    std::unique_ptr<LayerSourceSelector> layerSourceSelector;
    std::unique_ptr<BordersPanel> bordersPanel;

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    void UpdateLayers();
    void UpdateSourceNames();
    void UpdatePtzAvailability();
    void UpdateHeight();
    void FinishLayerDrag(int slot);
    void SetLayerMediaFile(int slot, const juce::String& path);
    void SetLayerPtzPreset(int slot, int preset);
    // The row showing slot, or null: used slots need not be packed.
    LayerButton* rowForSlot(int slot) const;

private:
    void OnShownChanged(bool isShown);
    void OnTargetChanging();
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnSceneIndexChanged(int);
    void OnLayoutChanged(int layout);
    void OnCurrentLayerChanged(int layer);
    void OnSelectorShownChanged(bool open);
    void OnAllowChangesChanged(bool allowed);
    void ApplyAddButtonState();
    void RestoreSlotOrder();
    void OpenSourceMenu(int slot);
    void DeleteLayer(int slot);
    void ClickLayer(int slot);
    void OnShowMessage(const juce::String& text);

    Session& session;
    SceneWithLayer& sceneWithLayer;
    LumaraDialogues& dialogues;
    std::unique_ptr<CompositionLookAndFeel> lookAndFeel;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer dragConstrainer;
    int lastDragY = -1;
    std::unique_ptr<ClockTimer> unlockTimer;
    sigslot::scoped_connection targetChangedLink, targetChangingLink, layoutLink, currentLayerLink, sceneIndexLink;
    std::vector<sigslot::scoped_connection> layerConnections;
    std::vector<sigslot::scoped_connection> sourceConnections;
    std::vector<sigslot::scoped_connection> rowConnections;
    std::vector<sigslot::scoped_connection> lifeLinks;
};
