// The tile of one input source on the audio setup page: the source's
// picture on a dark face; dragging it starts a drag whose text is the
// source's name. The linked pair's tile shows both inputs' pictures with
// the unlink button between them. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SourceDragContainer : public juce::Component, public juce::DragAndDropContainer
{
public:
    // sourceType: 0 to 18. colourPickerChannel: the channel whose colour
    // pop-up is open, -1 for none; a press closes it.
    SourceDragContainer(int sourceType, Property_Base<int>& colourPickerChannel);
    ~SourceDragContainer() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Takes the source's picture, name and picture box.
    virtual void LoadSourcePicture();

    juce::String name;
    const int sourceType;
    Property_Base<int>& colourPickerChannel;
    std::unique_ptr<juce::Drawable> picture;
    juce::Rectangle<int> pictureBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SourceDragContainer)
};

// Flagship: combo input 3 shows its number.
class SourceDragContainerMXS final : public SourceDragContainer
{
public:
    using SourceDragContainer::SourceDragContainer;
    void LoadSourcePicture() override;
};

// Compact: combo input 3 is the headset input.
class SourceDragContainerCompact final : public SourceDragContainer
{
public:
    using SourceDragContainer::SourceDragContainer;
    void LoadSourcePicture() override;
};

class LinkedSourceDragContainer final : public SourceDragContainer, public juce::Button::Listener
{
public:
    class UnlinkButton final : public juce::Button
    {
    public:
        UnlinkButton();
        ~UnlinkButton() override;
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconBox;
    };

    // sourceType: 4, 5 or 6 (the pairs of inputs 1+2, 2+3, 3+4).
    LinkedSourceDragContainer(int sourceType, Property_Base<int>& colourPickerChannel, ChannelList& channels,
                              Property_Base<std::vector<ChannelLinkModes>>& linkModes,
                              sigslot::signal_st<ReassignDialogVals>& reassignRequest);
    ~LinkedSourceDragContainer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void LoadSourcePicture() override;
    void buttonClicked(juce::Button* button) override;

    ChannelList& channels;
    Property_Base<std::vector<ChannelLinkModes>>& linkModes;
    sigslot::signal_st<ReassignDialogVals>& reassignRequest;
    std::unique_ptr<juce::Drawable> leftPicture, rightPicture;
    juce::Rectangle<int> leftArea, rightArea, buttonArea;
    std::unique_ptr<UnlinkButton> unlinkButton;
    const int pairIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LinkedSourceDragContainer)
};
