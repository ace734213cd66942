// The flagship channel configuration page over the microphone tile's session,
// with the signals and records it is built on.
#pragma once

#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/channels/PageDots.h"

namespace tile_test {

class ChanConfigPageTile : public MicTile
{
protected:
    // Builds the page, with placeholder sub-pages and its page dots, at (x, y);
    // called after MicTile::SetUp().
    void makePage(int x, int y)
    {
        auto& c = session->GetSyncClient();
        current = std::make_unique<MxSyncTypes::CurrentChannel>(c);
        auto& e = *engine;
        page = std::make_unique<ChanConfigMXS>(c, shown, *current, currentDevice, e.usb2MainSelected, e.gui,
                                               e.usb2HostedSupported, e.channelProcessing, e.usb2HostedProcessing,
                                               e.usb2HostedFlagA, e.usb2HostedFlagB, interaction);
        page->Install(std::make_unique<juce::Component>(), std::make_unique<juce::Component>(),
                      std::make_unique<PageDotsMXS>(c, page->colourChanged, page->sourceChannelChanged));
        page->setBounds(x, y, 780, 421);
    }

    void TearDown() override
    {
        page.reset();
        current.reset();
        MicTile::TearDown();
    }

    sigslot::signal<bool> shown;
    Property_Base<bool> interaction { true };
    std::unique_ptr<MxSyncTypes::CurrentChannel> current;
    std::unique_ptr<ChanConfigMXS> page;
};

} // namespace tile_test
