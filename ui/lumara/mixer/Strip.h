// One audio source of the video console as a mixer strip: name, type button,
// meter, fader with its dB read-out, and the per-mix switches. It edits the
// bound console's model directly; the mixer panel binds it, places it and
// feeds its meter. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraAudioSource.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class ColouredDrawableButton;
class FillComponent;
class MeterComponent;
class NameEditor;
class Session;

class Strip final : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    // The fader position of 0 dB that a command-click sets.
    static constexpr float unityLevel = 0.709f;

    class DragHandle final : public juce::Button
    {
    public:
        explicit DragHandle(Property_Base<bool>& dragging);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        Property_Base<bool>& dragging;
        std::unique_ptr<juce::Drawable> icon, hoverIcon;
        sigslot::scoped_connection draggingConnection;
    };

    class RemoveButton final : public juce::Button
    {
    public:
        RemoveButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> icon, hoverIcon;
    };

    class LevelSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                              float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                        juce::Slider&) override;
        void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                   juce::Slider&) override;
        int getSliderThumbRadius(juce::Slider&) override;
    };

    Strip(Session& session, Property_Base<LumaraEnums::MixType>& currentMix, Property_Base<bool>& stripsLocked,
          juce::ComponentBoundsConstrainer& constrainer, LumaraEnums::AudioSourceType type);
    ~Strip() override;

    // None until the mixer panel binds the strip to its console.
    Property_Base<BaseSessionInfo::UID> target;
    // The strip's place in the mixer; written by the mixer panel only.
    Property_Base<int> position { -1 };
    // True from a press on the drag handle to the next release.
    Property_Base<bool> dragging { false };
    // Remove and re-order allowed.
    Property_Base<bool> editable { false };
    // The source button was clicked.
    sigslot::signal<> sourceClicked;

    Session& session;
    Property_Base<LumaraEnums::MixType>& currentMix;
    Property_Base<bool>& stripsLocked;
    juce::ComponentBoundsConstrainer& constrainer;
    const LumaraEnums::AudioSourceType type;

    std::unique_ptr<RemoveButton> removeButton;
    std::unique_ptr<DragHandle> dragHandle;
    std::unique_ptr<NameEditor> nameEditor;
    LumaraAudioSourceButton sourceButton;
    std::unique_ptr<MeterComponent> meter;
    juce::DrawableButton liveLevelMarker { {}, juce::DrawableButton::ImageFitted };
    juce::Slider levelSlider;
    juce::Label levelLabel;
    std::unique_ptr<ColouredDrawableButton> muteButton;
    std::unique_ptr<ColouredDrawableButton> listenButton;
    std::unique_ptr<ColouredDrawableButton> linkButton;
    std::unique_ptr<FillComponent> disabledCover;
    juce::DrawableButton disableButton { {}, juce::DrawableButton::ImageFitted };

    void OnTargetChanged(BaseSessionInfo::UID uid);
    void Unbind(BaseSessionInfo::UID uid);
    void OnCurrentMixChanged(LumaraEnums::MixType mix);
    void OnNameChanged(const std::string& name);
    void OnListenChanged(bool on);
    void OnLiveLevelChanged(float level);
    void OnLevelChanged(float level);
    void OnDisabledChanged(bool value);
    void OnLinkChanged(bool value);
    void UpdateHoverButtons();
    void UpdateDisabledState();
    void UpdateMuteState();

    bool isAtUnity() const { return atUnity; }
    bool isBound() const { return currentLevel != nullptr; }
    const juce::Drawable* getMuteIndicator() const { return muteIndicator.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    // Takes the events of the strip and of every child once each (the strip
    // as its own deep listener would hear its own events twice).
    struct MouseForwarder final : juce::MouseListener
    {
        explicit MouseForwarder(Strip& s) : strip(s) {}
        void mouseDown(const juce::MouseEvent& e) override { strip.onMouseDown(e); }
        void mouseDrag(const juce::MouseEvent& e) override { strip.onMouseDrag(e); }
        void mouseUp(const juce::MouseEvent& e) override { strip.onMouseUp(e); }
        void mouseEnter(const juce::MouseEvent&) override { strip.UpdateHoverButtons(); }
        void mouseExit(const juce::MouseEvent&) override { strip.UpdateHoverButtons(); }
        Strip& strip;
    };

    void onMouseDown(const juce::MouseEvent& e);
    void onMouseDrag(const juce::MouseEvent& e);
    void onMouseUp(const juce::MouseEvent& e);
    // The bound console's record of this strip's source; null while unbound
    // or for a type outside the model.
    LumaraAudioRecords::AudioSource* source();
    void recolourMuteButton();
    // Whether all that g's clip covers is the strip's flat body.
    bool clipIsPlainBody(juce::Graphics& g) const;
    void updateLiveLevelMarker();
    void placeLiveLevelMarker(float level);

    LevelSliderLookAndFeel levelSliderLookAndFeel;
    std::unique_ptr<juce::Drawable> muteIndicator;
    juce::ComponentDragger dragger;
    Property_Base<float>* currentLevel = nullptr;
    bool sliderDragging = false;
    bool atUnity = false;
    MouseForwarder mouseForwarder { *this };

    std::vector<sigslot::scoped_connection> bound;  // made by OnTargetChanged
    std::vector<sigslot::scoped_connection> perMix; // made by OnCurrentMixChanged
    std::vector<sigslot::scoped_connection> own;    // the strip's own properties
};
