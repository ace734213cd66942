// The settings of a mixer pad: latching or momentary, the action chosen from
// a strip of mode items (censor, trash talk, fade, back channel, ducking),
// and below them the chosen action's page, its text or the console-wide
// ducking depth. The console page's factory builds the model's page and
// hands the consoles' back-channel page to it. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class BackChannelPage;
class CensorPage;
class DraggableValueLabel;
class FilePlayer;
class MixerFadePage;
class PadAssigner;
class Session;
class SyncMultiClient;
class TriggerModeButton;
namespace juce {
class AudioFormatManager;
}

// One action of the strip: its icon (white, or in its colours while
// selected) over its name. A release after the item was carried more than
// dragThreshold pixels (the strip scrolled under the finger) is no choice.
class MixModeItem final : public juce::Button
{
public:
    explicit MixModeItem(int mode);
    ~MixModeItem() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> normalIcon, selectedIcon;
    juce::Rectangle<int> iconArea;
    juce::Label label;
    juce::Colour colour;
    bool selected = false;
    const int dragThreshold = 6;
    juce::Point<int> pressedAt;
    bool dragged = false;
    const int mode;
};

class MixModeSelectorBase : public juce::Component
{
public:
    ~MixModeSelectorBase() override;
    virtual void ScrollToMode(int mode) = 0;

    std::vector<std::unique_ptr<MixModeItem>> items;
};

// The consoles' five items on a strip that eases the chosen one to the
// middle (600 ms in 33 ms ticks, on the clock given).
class MixModeSelectorMXS final : public MixModeSelectorBase
{
public:
    explicit MixModeSelectorMXS(Clock& clock = systemClock());
    ~MixModeSelectorMXS() override;

    void resized() override;
    void ScrollToMode(int mode) override;
    void timerCallback();
    bool isMoving() const { return timer.isRunning(); }

    juce::Viewport viewport;
    juce::Component content;
    int targetX = 0, startX = 0;
    const int duration = 600;
    std::int64_t startMs = 0;

private:
    // The view x that puts the item in the middle, within the content.
    int centredX(const MixModeItem& item) const;

    Clock& clock;
    ClockTimer timer;
};

// The streaming console's three fixed items.
class MixModeSelectorTidel final : public MixModeSelectorBase
{
public:
    MixModeSelectorTidel();
    void resized() override;
    void ScrollToMode(int) override {}
};

class PadsMixerPage : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Label::Listener,
                      public SyncPropertyBase<MxSyncTypes::Pad::MixerMode>::Listener,
                      public SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>::Listener,
                      public SyncPropertyBase<float>::Listener
{
public:
    PadsMixerPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex, juce::AudioFormatManager& formats,
                  Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                  Property_Base<int>& pendingAssignPad, FilePlayer& player, sigslot::signal_st<>& stopSignal,
                  SyncMultiClient& client, const juce::String& duckingText);
    ~PadsMixerPage() override;

    // A negative index keeps the pad bound.
    void OnSelectedPadChanged(int index);
    void OnDepthValueChanged(float x);
    void UpdateTriggerModeButtons();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::MixerMode>& p) override;
    void buttonClicked(juce::Button* b) override;
    void labelTextChanged(juce::Label* l) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>& p) override;
    void OnChanged(SyncPropertyBase<float>& p) override;

    static const char* const trashTalkDescription;

    std::shared_ptr<MxSyncTypes::Pad> pad;
    std::unique_ptr<MixModeSelectorBase> selector;
    std::unique_ptr<BackChannelPage> backChannel; // the consoles', from the factory
    std::unique_ptr<MixerFadePage> fadePage;
    const juce::String duckingText;
    bool trashTalk = false;

protected:
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;

public:
    std::unique_ptr<CensorPage> censorPage;
    const juce::String trashTalkText;
    bool ducking = false;
    juce::Rectangle<int> textArea;
    SyncProperty<float> duckerDepth;
    juce::Label depthTitle, depthUnit;
    std::unique_ptr<DraggableValueLabel> depthField;
    juce::Path depthOutline;
    std::unique_ptr<TriggerModeButton> momentaryButton, latchingButton;

protected:
    // The bound pad's mode within the model's items, else -1.
    int shownMode() const;

private:
    void unbind();

    sigslot::scoped_connection selectionLink, depthLink;
    bool showingDepth = false; // the field set from the console: no write back

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsMixerPage)
};

// The flagship and the Compact: five modes on the easing strip, the trash
// talk text, the back-channel page.
class PadsMixerPageMXSCompact : public PadsMixerPage
{
public:
    PadsMixerPageMXSCompact(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex,
                            juce::AudioFormatManager& formats, Session& session,
                            Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                            Property_Base<int>& pendingAssignPad, FilePlayer& player, sigslot::signal_st<>& stopSignal,
                            SyncMultiClient& client, Clock& clock = systemClock());
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::MixerMode>& p) override;
    using PadsMixerPage::OnChanged;
};

class PadsMixerPageMXS final : public PadsMixerPageMXSCompact
{
public:
    using PadsMixerPageMXSCompact::PadsMixerPageMXSCompact;
};
class PadsMixerPageCompact final : public PadsMixerPageMXSCompact
{
public:
    using PadsMixerPageMXSCompact::PadsMixerPageMXSCompact;
};

// The streaming console: censor, fade and ducking on three fixed items.
class PadsMixerPageTidel final : public PadsMixerPage
{
public:
    PadsMixerPageTidel(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex,
                       juce::AudioFormatManager& formats, Session& session,
                       Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                       Property_Base<int>& pendingAssignPad, FilePlayer& player, sigslot::signal_st<>& stopSignal,
                       SyncMultiClient& client, Clock& clock = systemClock());
};
