// The settings of a mixer pad in censor mode: the console's beep tone or a
// custom sound, which the page loads onto the pad (through the pad
// assigner), previews through the program's file player and clears. The
// mixer pad page owns it and decides when it shows. Message thread only.
//
// The player is shared with the recordings views: the page stops, unloads
// and follows it only while it holds the page's own preview.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FilePlayer;
class PadAssigner;
class Session;
namespace juce {
class AudioFormatManager;
}

class CensorPage final : public juce::Component,
                         public juce::Button::Listener,
                         private SyncPropertyBase<bool>::Listener,
                         private SyncPropertyBase<juce::String>::Listener,
                         private SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>::Listener,
                         private SyncPropertyBase<MxSyncTypes::Pad::MixerMode>::Listener
{
public:
    // Beep Tone or Custom: a face lit while its choice is the pad's.
    class CensorButton final : public juce::Button
    {
    public:
        explicit CensorButton(bool custom);
        void SetSelected(bool selected);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const bool custom;
        juce::Label label;
        juce::Colour colour;
        bool selected = false;
    };

    // Load, Play (play or stop look) and Clear.
    class ActionButton final : public juce::Button
    {
    public:
        enum Kind
        {
            load = 0,
            play = 1,
            clear = 2
        };
        explicit ActionButton(int kind);
        // Play only: the stop look while playing; announced while showing.
        void SetPlaying(bool playing);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void buttonStateChanged() override;

        const int kind;
        juce::Label label;
        juce::Rectangle<int> iconBounds;
        juce::Colour colour;
        bool playing = false;

    private:
        std::unique_ptr<juce::Drawable> icon;
    };

    // The preview's position on a track; takes no clicks.
    class CensorScrubber final : public juce::Component
    {
    public:
        CensorScrubber();
        // Clamped to 0..1.
        void SetPosition(float position);
        void paint(juce::Graphics& g) override;
        void resized() override;

        static constexpr float trackWidth = 355.0f, trackHeight = 5.0f, corner = 5.5f, thumbSize = 14.0f;
        juce::Rectangle<float> track;
        juce::Path played, thumb;
        float position = 0.0f;
    };

    CensorPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex, juce::AudioFormatManager& formats,
               Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
               Property_Base<int>& pendingAssignPad, FilePlayer& player, sigslot::signal_st<>& stopSignal);
    ~CensorPage() override;

    void OnSelectedPadChanged(int pad);
    // Stops the page's preview and unloads it.
    void StopPreview();
    void OnPlayingChanged(bool playing);
    void OnPositionChanged(float position);
    void UpdateCustomControls();
    // The bound pad's sound on the claimed pads volume, "" when there is
    // none the page may play: only the pad's own "sound.wav" / "sound.mp3",
    // a regular file whose real path lies inside the volume's folder.
    juce::String PreviewPath() const;
    // Whether the player holds the page's preview.
    bool IsPreviewing() const;

    void buttonClicked(juce::Button* b) override;
    void resized() override;

    juce::Label description;
    CensorButton beepButton { false }, customButton { true };
    ActionButton loadButton { ActionButton::load }, playButton { ActionButton::play },
        clearButton { ActionButton::clear };
    CensorScrubber scrubber;
    juce::File lastChosenFile;

private:
    void OnChanged(SyncPropertyBase<bool>&) override;
    void OnChanged(SyncPropertyBase<juce::String>&) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PadTypeIds>&) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::MixerMode>&) override;
    void unbind();
    void choose(bool custom);
    void load();
    void togglePreview();
    void clear();
    // Loads the preview into the player; false (the player emptied of it) when there is none.
    bool LoadPreview();
    // The preview ended or was stopped: the player emptied, the look back.
    void previewEnded();

    std::shared_ptr<MxSyncTypes::Pad> pad;
    int boundIndex = -1;
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    juce::AudioFormatManager& formats;
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    PadAssigner& assigner;
    Property_Base<int>& pendingAssignPad;
    FilePlayer& player;
    juce::String previewFile; // what the page put into the player, "" when none
    sigslot::scoped_connection selectionLink, playingLink, positionLink, stopLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CensorPage)
};
