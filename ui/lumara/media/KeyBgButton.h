// The keying editor's background choice: the picker (another camera input,
// a media scene or transparent) and the button that shows the background,
// opens the picker and takes a media file dragged from the media library.
// Message thread only.
#pragma once

#include "lumara/model/LumaraSceneRecords.h"
#include "ui/lumara/media/VideoSourceSelector.h"

#include <vector>

class KeyBgSelector final : public VideoSourceSelector
{
public:
    using VideoSourceSelector::VideoSourceSelector;

    // INPUTS (the keyed one disabled), MEDIA, TRANSPARENT, the drag hint.
    void FillMenu() override;
    // Ids 1-6, 14-21 and TRANSPARENT while targetIndex names an input
    // (0-5); stored even when unchanged, so the console hears it again.
    void OnItemChosen(int id) override;
};

class KeyBgButton final : public juce::Button, public juce::DragAndDropTarget
{
public:
    static constexpr juce::uint32 textColour = 0xffb7b7b7;
    static constexpr juce::uint32 hoverColour = 0xff575757;

    KeyBgButton(Session& session, LumaraSceneRecords::VideoSource& videoSource);
    ~KeyBgButton() override;

    // Its own device; the keying editor keeps it equal to its console.
    Property_Base<BaseSessionInfo::UID> target;

    void OnTargetChanged(BaseSessionInfo::UID uid);
    void UpdateText();
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // A media-library item that is no sound, by its drag description.
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;

    KeyBgSelector& getSelector() { return selector; }
    const juce::String& getDragText() const { return dragText; }

private:
    Session& session;
    LumaraSceneRecords::VideoSource& videoSource;
    KeyBgSelector selector;
    juce::String dragText; // the hovering drag's file name
    sigslot::scoped_connection backgroundConnection;
    std::vector<sigslot::scoped_connection> nameConnections;
    sigslot::scoped_connection targetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyBgButton)
};
