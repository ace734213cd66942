// The settings of a sound pad: loads a file onto the pad (chosen or dropped
// on the page), exports its sound to a local folder, and sets its play mode,
// loop and replay. The editor shows it while the selected pad is a sound
// pad; loading and exporting are the pad assigner's jobs, which the page
// only starts. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PadAssigner;
class Session;
namespace juce {
class AudioFormatManager;
}

class PadsSoundPage final : public juce::Component,
                            public juce::FileDragAndDropTarget,
                            public juce::Button::Listener,
                            private SyncPropertyBase<MxSyncTypes::Pad::PlayModeIds>::Listener,
                            private SyncPropertyBase<juce::String>::Listener
{
public:
    // Choose File and Export: an icon over a caption.
    class FileButton : public juce::Button
    {
    public:
        FileButton(const char* svg, juce::String caption, bool dimWhenDisabled);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<int> iconBounds, textBounds;
        const juce::String caption;

    private:
        std::unique_ptr<juce::Drawable> icon;
        const bool dimWhenDisabled;
    };
    struct ChooseFileButton final : FileButton
    {
        ChooseFileButton();
    };
    struct ExportButton final : FileButton
    {
        ExportButton();
    };

    // An option of the bound pad shown by icon and caption; a click steps it.
    class OptionButton : public juce::Button
    {
    public:
        enum Kind
        {
            playMode,
            loop,
            replay
        };
        OptionButton(Kind kind, MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
        ~OptionButton() override;

        void OnSelectedPadChanged(int pad);
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        const Kind kind;
        juce::Label caption;
        juce::Rectangle<int> iconBounds;

    protected:
        // The row of the look table the value shows; -1 keeps the look.
        void show(int row);
        virtual void bind() = 0;
        virtual void unbind() = 0;

        MxSyncTypes::SoundPads& pads;
        std::shared_ptr<MxSyncTypes::Pad> pad;

    private:
        std::unique_ptr<juce::Drawable> icon;
        float iconRatio = 1.0f;
        sigslot::scoped_connection selectionLink;
    };
    class HoldButton final : public OptionButton, private SyncPropertyBase<MxSyncTypes::Pad::PlayModeIds>::Listener
    {
    public:
        HoldButton(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
        ~HoldButton() override;

    private:
        void bind() override;
        void unbind() override;
        void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PlayModeIds>&) override;
    };
    // Loop and Replay: a flag of the pad, flipped by a click.
    class FlagButton : public OptionButton, private SyncPropertyBase<bool>::Listener
    {
    public:
        FlagButton(Kind kind, MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex);
        ~FlagButton() override;

    private:
        SyncProperty<bool>& flag() const;
        void bind() override;
        void unbind() override;
        void OnChanged(SyncPropertyBase<bool>&) override;
    };
    struct LoopButton final : FlagButton
    {
        LoopButton(MxSyncTypes::SoundPads& p, Property_Base<int>& s) : FlagButton(loop, p, s) {}
    };
    struct ReplayButton final : FlagButton
    {
        ReplayButton(MxSyncTypes::SoundPads& p, Property_Base<int>& s) : FlagButton(replay, p, s) {}
    };

    PadsSoundPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex, juce::AudioFormatManager& formats,
                  Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                  sigslot::signal<std::function<void()>>& replaceRequested, Property_Base<bool>& fileDropsEnabled,
                  Property_Base<int>& pendingAssignPad);
    ~PadsSoundPage() override;

    void OnSelectedPadChanged(int pad);
    void UpdateButtons();
    void OnDragHoverChanged(bool hovering);

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void buttonClicked(juce::Button* b) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> dragOver { false };
    std::unique_ptr<ChooseFileButton> chooseFileButton;
    std::unique_ptr<ExportButton> exportButton;
    std::unique_ptr<HoldButton> holdButton;
    std::unique_ptr<LoopButton> loopButton;
    std::unique_ptr<ReplayButton> replayButton;
    juce::Label dropLabel;
    juce::Rectangle<int> dropZone, iconBounds, nameBounds;
    juce::String draggedName;
    juce::File lastExportFolder;

private:
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::PlayModeIds>&) override { UpdateButtons(); }
    void OnChanged(SyncPropertyBase<juce::String>&) override { UpdateButtons(); }
    void unbind();
    // Starts the assignment of path to pad, when the pad is one.
    void assign(int pad, const juce::String& path);
    void chooseFile();
    void exportSound();

    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    juce::AudioFormatManager& formats;
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    PadAssigner& assigner;
    sigslot::signal<std::function<void()>>& replaceRequested;
    Property_Base<bool>& fileDropsEnabled;
    Property_Base<int>& pendingAssignPad;
    std::shared_ptr<MxSyncTypes::Pad> pad;
    std::unique_ptr<juce::Drawable> dropIcon;
    sigslot::scoped_connection selectionLink, hoverLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsSoundPage)
};
