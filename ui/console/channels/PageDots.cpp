/*
 * Paints a row of dots, one of them in a colour read from the selected channel's source record. A
 * channel change reaches ShowChannel() from the record listener or the signal, while a picked
 * colour goes straight to SetColour(). The subclasses place the dots in resized() and choose which
 * to paint; the rectangles are indexed by channel number, not by position in the row.
 */
#include "ui/console/channels/PageDots.h"

#include "common/ThreadChecks.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/kit/looks/ConsoleGradients.h"

#include <algorithm>

namespace {
constexpr float dotFootShade = 0.71428573f;

juce::Colour dotShaded(juce::Colour c, float f)
{
    return juce::Colour::fromFloatRGBA(c.getFloatRed() * f, c.getFloatGreen() * f, c.getFloatBlue() * f,
                                       c.getFloatAlpha());
}
} // namespace

PageDotsBase::PageDotsBase(SyncMultiClient& c, sigslot::signal_st<juce::Colour>& colourChanged,
                           sigslot::signal_st<int>& sourceChannelChanged)
    : client(c), currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)), colour(GetUIColour(2))
{
    for (auto& d : dots)
        d = { 0.0f, 0.0f, dotSize, dotSize };
    setOpaque(false);
    setInterceptsMouseClicks(false, false);
    currentChannel->selectedChannel.AddListener(this);
    channelSlot = sourceChannelChanged.connect([this](int ch) { ShowChannel(ch); });
    colourSlot = colourChanged.connect([this](juce::Colour col) { SetColour(col); });
    ShowChannel(SelectedChannel());
}

PageDotsBase::~PageDotsBase()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentChannel->selectedChannel.RemoveListener(this);
}

int PageDotsBase::SelectedChannel() const
{
    return currentChannel->selectedChannel.Get();
}

void PageDotsBase::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p == &currentChannel->selectedChannel)
        ShowChannel(currentChannel->selectedChannel.Get());
}

void PageDotsBase::ShowChannel(int channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An unusable channel number keeps the colour shown so far.
    if (channel < 0 || channel >= dotCount)
        return;
    // Both records live only for this one read, so later colour changes have to come in through
    // SetColour().
    const MxSyncTypes::Channel record(client, channel);
    const MxSyncTypes::InputSource source(client, channelSourceOf(record));
    colour = source.inputColour.Get();
    repaint();
}

void PageDotsBase::SetColour(juce::Colour c)
{
    colour = c;
    repaint();
}

void PageDotsBase::paintDot(juce::Graphics& g, int channel) const
{
    if (channel < 0 || channel >= dotCount)
        return;
    const auto r = dots[size_t(channel)];
    // The selection is read at paint time, not remembered from ShowChannel().
    if (channel == SelectedChannel())
        g.setGradientFill(
            juce::ColourGradient::vertical(colour, r.getY(), dotShaded(colour, dotFootShade), r.getBottom()));
    else
        g.setGradientFill(MakeColourGradient(GetGradientStops(0), false, r));
    g.fillEllipse(r);
}

void PageDotsMXS::paint(juce::Graphics& g)
{
    static constexpr std::array<int, dotCount> all { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    paintDots(g, all);
}

void PageDotsMXS::resized()
{
    const float w = float(getWidth()), h = float(getHeight()), d = dotSize;
    // The first and last dots touch the edges, with eight equal steps between: w = 86 and d = 6
    // give centres at 3, 13 and so on up to 83.
    for (int i = 0; i < dotCount; ++i)
        dots[size_t(i)] = juce::Rectangle<float>(d, d).withCentre({ d / 2 + float(i) * (w - d) / 8, h / 2 });
}

void PageDotsCompact::paint(juce::Graphics& g)
{
    paintDots(g, shownChannels);
}

void PageDotsCompact::resized()
{
    const float w = float(getWidth()), h = float(getHeight()), d = dotSize;
    // The inset is cut to whole pixels: w = 100 gives 22 / 2 = 11. That leaves 78 px, so the
    // spacing is (78 - 6) / 6 = 12 and the centres run from 14 to 86.
    const float inset = float(int(0.2222222f * w) / 2);
    const float spacing = (std::max(w - 2 * inset, 0.0f) - d) / 6;
    // k is the place in the row and shownChannels[k] the index paintDot() looks up. The entries of
    // channels left out keep their initial rectangle and are not painted.
    for (size_t k = 0; k < shownChannels.size(); ++k)
        dots[size_t(shownChannels[k])] = juce::Rectangle<float>(d, d).withCentre(
            { inset + d / 2 + float(k) * spacing, h / 2 });
}
