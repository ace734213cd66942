// The scene inspector's editor of a multi-source scene and its widgets: the
// layout selector, the borders editor (colour, thickness, corners) with its
// swatch picker, and the layer list's rows. Everything edits the edit
// selection's scene, whose links take the values to the console.
// Message thread only.
//
// CompositionWidgets.cpp holds the borders editor and its spinners, buttons
// and picker; LayoutSelector.cpp the layout selector.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/editors/Spinner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FillComponent;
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

class CompositionPanel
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
        sigslot::scoped_connection layoutLink, layoutsNoticeLink;
        std::vector<sigslot::scoped_connection> lifeLinks;
    };
};
