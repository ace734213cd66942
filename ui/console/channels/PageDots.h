// The row of channel dots under a channel configuration page's source
// picture: one dot per console channel, the selected one in its source's
// colour, the others grey. Display only. The flagship draws nine dots, the
// compact seven (it has no channels 4 and 5). Message thread.
#pragma once

#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace MxSyncTypes {
class CurrentChannel;
} // namespace MxSyncTypes

class PageDotsBase : public juce::Component, public SyncPropertyBase<int>::Listener
{
public:
    static constexpr int dotCount = 9;

    // colourChanged: a colour just picked for the selected channel's source;
    // sourceChannelChanged: the selected channel, after its source changed.
    PageDotsBase(SyncMultiClient& client, sigslot::signal_st<juce::Colour>& colourChanged,
                 sigslot::signal_st<int>& sourceChannelChanged);
    ~PageDotsBase() override;

    void ShowChannel(int channel);
    void SetColour(juce::Colour c);
    void OnChanged(SyncPropertyBase<int>& property) override;
    int SelectedChannel() const;

    SyncMultiClient& client;
    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    float dotSize = 6.0f;
    juce::Colour colour;
    std::array<juce::Rectangle<float>, dotCount> dots;

protected:
    // Draws the dots of the given channels, in order.
    template <size_t N>
    void paintDots(juce::Graphics& g, const std::array<int, N>& channels) const
    {
        for (int ch : channels)
            paintDot(g, ch);
    }
    void paintDot(juce::Graphics& g, int channel) const;

private:
    sigslot::scoped_connection channelSlot, colourSlot;
};

class PageDotsMXS final : public PageDotsBase
{
public:
    using PageDotsBase::PageDotsBase;
    void paint(juce::Graphics& g) override;
    void resized() override;
};

class PageDotsCompact final : public PageDotsBase
{
public:
    // The compact console's channels, in the order drawn.
    static constexpr std::array<int, 7> shownChannels { 0, 1, 2, 3, 6, 7, 8 };

    using PageDotsBase::PageDotsBase;
    void paint(juce::Graphics& g) override;
    void resized() override;
};
