// The video console's audio mixer view: the mix and output-mix selectors,
// the master levelling and delay buttons with the delay value, the master
// meter, one strip per enabled source (at most nine) re-ordered by dragging,
// and the add-strip button. It follows the console its target names while
// active and feeds every meter 30 times a second from that console's meters.
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class FillComponent;
class LumaraAudioProcessingOverlay;
class LumaraDialogues;
class MeterComponent;
class NewStripButton;
class Session;
class Strip;

class MixerPanel final : public juce::Component, public juce::ComponentListener
{
public:
    class MixSelector;
    class OutputMixSelector;
    class Button;

    static constexpr int stripCount = 33;
    static constexpr int maxStrips = 9;
    static constexpr int meterPeriodMs = 33;

    MixerPanel(Session& session, Property_Base<BaseSessionInfo::UID>& device, LumaraDialogues& dialogues);
    // Drops every link first, so that no slot runs during teardown.
    ~MixerPanel() override;

    // Set by the mixer once it has built the panel; activates it.
    Property_Base<bool> built { false };
    // While true the panel follows its console, and feeds the meters while
    // bound to one.
    Property_Base<bool> active { false };
    Property_Base<LumaraEnums::MixType> currentMix { LumaraEnums::MixType::stream };
    // True while an output mix other than the live mix carries no custom mix.
    Property_Base<bool> stripsLocked { false };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& device; // the console shown
    LumaraDialogues& dialogues;

    std::unique_ptr<MixSelector> mixSelector;
    std::unique_ptr<OutputMixSelector> outputMixSelector;
    std::unique_ptr<Button> levelonButton;
    std::unique_ptr<Button> delayButton;
    juce::Label delayLabel;
    std::unique_ptr<MeterComponent> masterMeter;
    juce::Label leftLabel, rightLabel;
    std::unique_ptr<NewStripButton> newStripButton;
    juce::Component stripArea;
    juce::ComponentBoundsConstrainer stripConstrainer;
    std::array<std::unique_ptr<Strip>, stripCount> strips;
    std::unique_ptr<FillComponent> lockCover;
    // Laid over the whole view by the levelling and delay buttons and by a
    // strip's source button.
    std::unique_ptr<LumaraAudioProcessingOverlay> processingOverlay;

    void OnActiveChanged(bool on);
    void OnTargetChanging(BaseSessionInfo::UID);
    void OnTargetChanged(BaseSessionInfo::UID);
    void OnCurrentMixChanged(LumaraEnums::MixType m);
    void OnLevelonEnabledChanged(bool on);
    void UpdateStrips();
    void UpdateDelay();
    void UpdateEditLock();
    // One meter tick: what the timer runs every 33 ms.
    void timerCallback();

    bool isMeterTimerRunning() const { return meterTimer.isRunning(); }
    bool isDragActive() const { return dragActive; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    void OnStripDragging(int index, bool now);
    void OnSelectionChanged(LumaraEnums::OutputMixSelection s);

    bool dragActive = false;
    int dragX = -1;
    sigslot::scoped_connection targetChanging, targetChanged;
    std::vector<sigslot::scoped_connection> targetConnections;
    std::vector<sigslot::scoped_connection> own;
    ClockTimer meterTimer;
};
