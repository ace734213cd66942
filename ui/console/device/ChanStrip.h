// One console channel on the audio setup page: the picture, badges and
// colour of its source, its drop area, configure, colour and unassign
// buttons; dragging it moves its assignment to another strip. Variants by
// model: the flagship's and the compact's, which differ in combo input 3.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/device/InputSetupTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

class ChanStripDropTarget;
class ColouredDrawableButton;

// The input-type picture of the source now on channel; none for no source.
std::unique_ptr<juce::Drawable> CreateInputTypePicture(MxSyncTypes::Channel& channel, InputSourceList& sources);

class ChanStrip : public juce::Component,
                  public juce::DragAndDropContainer,
                  public SyncPropertyBase<InputSourceType>::Listener,
                  public SyncPropertyBase<InputModeType>::Listener,
                  public SyncPropertyBase<juce::Colour>::Listener
{
public:
    class PickerButton final : public juce::Button
    {
    public:
        PickerButton();
        ~PickerButton() override;
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<int> iconBox;
        std::unique_ptr<juce::Drawable> picture;
    };

    static constexpr juce::uint32 noSourceColour = 0xff202020;

    ChanStrip(int channelIndex, sigslot::signal_st<int>& channelConfigRequest, SyncMultiClient& client,
              MxSyncTypes::Channel& channel, ChannelList& channels, InputSourceList& sources,
              Property_Base<int>& colourPickerChannel, sigslot::signal_st<InputSourceType>& unassignRequest);
    ~ChanStrip() override;

    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<InputModeType>& property) override;
    void OnChanged(SyncPropertyBase<juce::Colour>& property) override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void SetDropHighlight(bool on);

    SyncMultiClient& client;
    MxSyncTypes::Channel& channel;
    sigslot::signal_st<int>& channelConfigRequest;
    InputSourceList& sources;
    std::unique_ptr<MxSyncTypes::InputSource> sourceRecord;
    juce::uint32 colour = noSourceColour;
    juce::Path colourBar;
    const int channelIndex;
    float cornerSize = 4.0f;
    bool dropHighlight = false;
    Property_Base<bool> dropHighlightProperty { false };
    std::unique_ptr<ChanStripDropTarget> dropTarget;
    std::unique_ptr<juce::Drawable> sourcePicture, inputBadge, leftBadge, rightBadge;
    std::unique_ptr<ColouredDrawableButton> configureButton;
    std::unique_ptr<PickerButton> pickerButton;
    std::unique_ptr<ColouredDrawableButton> unassignButton;
    juce::Rectangle<int> bodyArea, configureArea, pictureArea, badgeArea, leftBadgeArea, rightBadgeArea;
    float pictureInset = 0.21f;

protected:
    virtual void UpdateSourcePictures();
    int source() const;
    // Draws the picture in its area, centred and fitted.
    static void drawIn(juce::Graphics& g, const std::unique_ptr<juce::Drawable>& d, juce::Rectangle<int> area);
    // Shrinks the picture by its inset and places the drop area.
    void finishLayout();

private:
    Property_Base<int>& colourPickerChannel;
    sigslot::signal_st<InputSourceType>& unassignRequest;
    sigslot::scoped_connection highlightConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChanStrip)
};

class ChanStripMXS final : public ChanStrip
{
public:
    // The base's arguments; the first update is this model's own.
    template <typename... Args>
    explicit ChanStripMXS(Args&&... args) : ChanStrip(std::forward<Args>(args)...)
    {
        UpdateSourcePictures();
    }
    ~ChanStripMXS() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    void UpdateSourcePictures() override;
};

class ChanStripCompact final : public ChanStrip
{
public:
    // The base's arguments; the first update is this model's own.
    template <typename... Args>
    explicit ChanStripCompact(Args&&... args) : ChanStrip(std::forward<Args>(args)...)
    {
        UpdateSourcePictures();
    }
    ~ChanStripCompact() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    void UpdateSourcePictures() override;
};
