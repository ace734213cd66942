// The settings of a mixer pad in back-channel mode: one toggle per source
// that joins the mix the console builds apart from the main mix while the
// pad is held. Channel 1 always takes part. The console page's factory adds
// the model's channel buttons; the mixer pad page owns the page and decides
// when it shows. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SyncMultiClient;

class BackChannelPage : public juce::Component, public juce::Button::Listener, public SyncPropertyBase<bool>::Listener
{
public:
    // Channels 1 to 4 (indexes 0 to 3, a number), USB 1 chat (4), USB 2 main
    // (5), Bluetooth (6), calling slots 1 to 3 (8 to 10); each an icon.
    class BackChanButton final : public juce::Button
    {
    public:
        explicit BackChanButton(int index);
        ~BackChanButton() override;

        void SetOn(bool on);
        // Channel 1's look: on for good.
        void SetActive() { SetOn(true); }
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        std::unique_ptr<juce::Drawable> icon;
        juce::Rectangle<int> iconArea;
        juce::Label number;
        const int index;
        juce::Colour colour;
        juce::String name;
        bool active = false;
    };

    // The client is not used: the pads' records carry their own.
    BackChannelPage(SyncMultiClient& client, MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad);
    ~BackChannelPage() override;

    // A negative index keeps the pad bound.
    void OnSelectedPadChanged(int index);
    void ReleasePad();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<bool>& p) override;

    static const char* const descriptionText;

    std::vector<std::unique_ptr<BackChanButton>> buttons; // the channels, the factory's
    juce::Rectangle<int> channelRow;
    juce::Label description;
    std::unique_ptr<juce::Drawable> micIcon, mixIcon;
    juce::Rectangle<int> micIconArea, mixIconArea;
    std::vector<std::unique_ptr<BackChanButton>> sources; // USB 1 chat to Parlo 3

private:
    // The button of the bound pad's property, or none (a channel the model lacks).
    BackChanButton* buttonOf(const SyncPropertyBase<bool>& p) const;

    std::shared_ptr<MxSyncTypes::Pad> pad;
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    sigslot::scoped_connection selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BackChannelPage)
};

// Four channels on the flagship, two on the Compact: the factory's choice.
class BackChannelPageMXS final : public BackChannelPage
{
public:
    using BackChannelPage::BackChannelPage;
    void resized() override;
};
class BackChannelPageCompact final : public BackChannelPage
{
public:
    using BackChannelPage::BackChannelPage;
    void resized() override;
};
