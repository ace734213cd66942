// The input setup pages, the digital, headset and USB 2 tiles and the pads
// display on the simulated flagship console: which tile shows for which
// source, texts and routing, gain ranges, the hosted devices, and the pads
// of the selected bank.
#include "tests/ui/console/channels/ConsoleTileFixture.h"

#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/records/PadRecords.h"
#include "tests/ui/common/Drawing.h"
#include "ui/common/AppFont.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/channels/SIPCallingDisplay.h"
#include "ui/console/channels/SourceBlockUSB2.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/widgets/InputGainSetup.h"

#include <gtest/gtest.h>

// Drives a flagship and a compact setup page from one simulated console and compares what both
// show. A test writes a property into the console's tree, waits until a client record or the page
// has taken it, then reads tiles, texts or a snapshot. Clicks run the other way: a button's
// handler is called and its effect is read from the signals and properties that the fixture handed
// to the tiles. Both pages share those objects, so one console event can be heard twice. The pages
// follow the selected channel, so channel 3 must be selected before a source is put on it.
enum class MXSUIMode : int;

namespace {

using namespace tile_test;
using namespace SyncIds;

// The returned ValueTree is a handle on the node in the console's tree, so setting a property on
// it edits the console itself and not a copy.
juce::ValueTree consolePad(juce::ValueTree root, int i)
{
    return child(root.getChildWithName(SOUNDPADS), PAD, i);
}

// Holds both pages over the same radio, network, pads and bank objects. SetUp leaves bank 0
// selected; a test that uses sourceIs has to select channel 3 itself.
class SetupPage : public MicTile
{
protected:
    // The order matters: pads and bank go onto the console, then the client's records are built,
    // then the pages, then the tiles installed on them. models() dereferences network, and the
    // pads displays dereference pads and bank, so these must exist first.
    void SetUp() override
    {
        MicTile::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the lines below would run on with a session or an engine that may never have been made.
        if (HasFatalFailure())
            return;
        // Twenty-four pads make three banks of eight or four banks of six. Types run from 1 to 5
        // and colours from 0 to 11: pad 16 is named Pad_16, with type 1 + 16 % 5 = 2 and colour 16
        // % 12 = 4.
        for (int i = 0; i < 24; ++i)
            consolePad(console->tree(), i)
                .setProperty(padName, "Pad_" + juce::String(i), nullptr)
                .setProperty(padType, 1 + i % 5, nullptr)
                .setProperty(padColourIndex, i % 12, nullptr);
        console->tree().getChildWithName(GUI).setProperty(SyncIds::selectedBank, 0, nullptr);
        settle();
        auto& c = session->GetSyncClient();
        network = std::make_unique<Mx2NetworkData>(c);
        pads = std::make_unique<MxSyncTypes::SoundPads>(c);
        bank = std::make_unique<SyncProperty<int>>(c, std::vector<juce::Identifier> { GUI }, SyncIds::selectedBank, 0);
        flagship = std::make_unique<SourceSetupMXS>(models("Mixara Studio"));
        compact = std::make_unique<SourceSetupCompact>(models("Mixara Compact"));
        auto& e = *engine;
        // The fixture assigns the mic tiles, the pads displays and the compact page's headset
        // tile. The digital, USB 2 and calling tiles that the tests read come with the page. The
        // flagship takes the MXS variants of the mic tile and the pads display.
        flagship->micBlock = std::make_unique<SourceBlockMicMXS>(
            c, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.hostedGain, e.hostedOffset,
            e.sourceColour, *radio, e.currentSource, e.currentInputMode, colourSignal,
            e.channelProcessing.microphoneType, clock2);
        flagship->padsDisplay = std::make_unique<ChanPadsDisplayMXS>(*pads, *bank, shown, uiMode);
        compact->micBlock = std::make_unique<SourceBlockMic>(
            c, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.hostedGain, e.hostedOffset,
            e.sourceColour, *radio, e.currentSource, e.currentInputMode, colourSignal,
            e.channelProcessing.microphoneType, clock2);
        compact->headsetBlock = std::make_unique<SourceBlockHeadset>(
            c, e.channelProcessing, e.usb2HostedProcessing, e.usb2MainSelected, e.hostedGain, e.hostedOffset,
            e.sourceColour, *radio, InputSourceType { 2 }, *network, "Mixara Compact", navigation());
        compact->padsDisplay = std::make_unique<ChanPadsDisplayCompact>(*pads, *bank, shown, uiMode);
        // The two pages have different types, so both pointers are cast to the common base to
        // stand in one list.
        for (auto* page :
             { static_cast<SourceSetupBase*>(flagship.get()), static_cast<SourceSetupBase*>(compact.get()) })
        {
            // The page has its size before any tile is installed, so a layout done only when the
            // page is resized would leave these tiles without bounds.
            page->setBounds(0, 0, 344, 317);
            page->Install(*page->micBlock);
            page->Install(*page->padsDisplay);
        }
        // Only the compact page gets a headset tile; on the flagship, source 2 shows the mic tile.
        compact->Install(*compact->headsetBlock);
        // The counter is cleared and connected after both pages are built, so a dismissal sent
        // during construction is not counted.
        dismissed = 0;
        heardDismiss = dismiss.connect([this] { ++dismissed; });
    }

    void TearDown() override
    {
        // The pages go first because their tiles were built on the pads, bank and network records.
        // The base runs last, as those records were built on its session's client.
        flagship.reset();
        compact.reset();
        pads.reset();
        bank.reset();
        network.reset();
        MicTile::TearDown();
    }

    // Hands out the fixture's own signals and properties, so a test sees a tile's navigation by
    // reading shown, uiMode, configTab, configButton and mix.
    ConsoleNavigation navigation() { return { shown, uiMode, configTab, configButton, mix }; }

    // Gathers what a page is built from. Both pages get the same dismiss signal and the same
    // engine properties and differ only in the product name, which reaches the texts of the tiles.
    SourceSetupModels models(const char* name)
    {
        auto& e = *engine;
        return { session->GetSyncClient(),
                 *radio,
                 dismiss,
                 e.usb2HostedProductId,
                 e.sourceColour,
                 e.usb2MainSelected,
                 colourSignal,
                 *network,
                 navigation(),
                 name,
                 e.channelProcessing,
                 e.usb2HostedProcessing,
                 e.hostedGain,
                 e.hostedOffset,
                 e.padAvailable,
                 openCalling,
                 callingPages,
                 callSlot };
    }

    // The console puts the selected channel 3 on source s.
    void sourceIs(int s)
    {
        // The write goes to channel 3 whatever is selected, so with another channel selected the
        // pages would not follow and the wait below would fail.
        child(console->tree(), CHANNEL, 3).setProperty(channelInputSource, s, nullptr);
        // Waits for both pages, so a caller may compare them at once. The assertion leaves only
        // this helper: the calling test goes on after a failure here.
        ASSERT_TRUE(until([&] { return flagship->BoundSource() == s && compact->BoundSource() == s; })) << s;
    }

    // The one visible tile of a page, or none.
    static juce::Component* visibleTile(SourceSetupBase& page)
    {
        // isVisible reads the child's own flag and not whether it is on screen, so this works on
        // pages that were never put in a window. With two visible tiles the expectation fails and
        // the later child is returned.
        juce::Component* shown = nullptr;
        for (auto* c : page.getChildren())
            if (c->isVisible())
            {
                EXPECT_EQ(shown, nullptr) << "two tiles visible";
                shown = c;
            }
        return shown;
    }

    // These are pointers because their constructors need the session's client, which is reached
    // only once the base SetUp has run.
    std::unique_ptr<Mx2NetworkData> network;
    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    std::unique_ptr<SyncProperty<int>> bank;
    // Shared by both pages: one selection on the console raises dismissed by two.
    sigslot::signal_st<> dismiss;
    sigslot::signal_st<juce::Colour> colourSignal; // the page's, fed from the channel colour
    sigslot::signal_st<bool> shown, openCalling;
    // Starts at 1, a value that neither the routing buttons (4) nor the pads button (3) set, so a
    // click always shows as a change.
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
    Property_Base<ConfigTabType> configTab { ConfigTabType(1) };
    Property_Base<ConfigButtonType> configButton { ConfigButtonType(0) };
    Property_Base<MixType> mix { MixType(0) };
    Property_Base<SIPUtils::SIPNavigation> callingPages;
    Property_Base<int> callSlot { -1 };
    // Declared after the signals and properties above, so the pages are destroyed before them even
    // if TearDown did not reset them.
    std::unique_ptr<SourceSetupMXS> flagship;
    std::unique_ptr<SourceSetupCompact> compact;
    int dismissed = 0;
    // Declared after dismiss, so it disconnects while the signal still exists.
    sigslot::scoped_connection heardDismiss;
};

} // namespace

TEST_F(SetupPage, TheTileOfTheSelectedChannelsSourceAlone)
{
    // Built on a console with channel 0 selected (as a page built when its
    // window first opens is): that channel's source is bound at once.
    EXPECT_EQ(flagship->BoundSource(), compact->BoundSource());
    // Read before any selection is made, so a page that waited for the first change would show no
    // tile here.
    EXPECT_NE(visibleTile(*flagship), nullptr) << "the tile of channel 0's source";
    consoleSelects(2);
    consoleSelects(3);
    // Both pages report each selection: 2 selections x 2 pages = 4, and the -1 below adds two more
    // to make 6.
    EXPECT_EQ(dismissed, 4) << "two selections, two pages";
    consoleSelects(-1);
    EXPECT_EQ(dismissed, 6) << "-1 too";
    // Selects channel 3 again after -1, since sourceIs in the loop writes to channel 3.
    consoleSelects(3);

    // The range goes past the known sources at both ends and crosses the gaps between them. Where
    // no branch below sets expected it stays null, and the page must then show no tile.
    for (int s = -1; s <= 19; ++s)
    {
        SCOPED_TRACE(s);
        sourceIs(s);
        for (auto* page :
             { static_cast<SourceSetupBase*>(flagship.get()), static_cast<SourceSetupBase*>(compact.get()) })
        {
            const bool isCompact = page == compact.get();
            juce::Component* expected = nullptr;
            // For s = 2 the compact page expects its headset tile and the flagship its mic tile;
            // for s = 5 both expect the mic tile.
            if (s >= 0 && s <= 6)
                expected = isCompact && s == 2 ? static_cast<juce::Component*>(compact->headsetBlock.get())
                                               : page->micBlock.get();
            else if (s == 9)
                expected = page->usb2Block.get();
            else if (s == 11)
                expected = page->padsDisplay.get();
            else if (s >= 16 && s <= 18)
                expected = page->callingDisplay.get();
            // digitalSources and digitalBlocks run in parallel: entry i of the first names the
            // source for which tile i of the second shows.
            for (size_t i = 0; i < SourceSetupBase::digitalSources.size(); ++i)
                if (s == SourceSetupBase::digitalSources[i])
                    expected = page->digitalBlocks[i].get();
            EXPECT_EQ(visibleTile(*page), expected) << (isCompact ? "compact" : "flagship");
        }
    }
    // The mic tile fills the page's 344 by 317 although it was installed after the page was sized.
    EXPECT_EQ(flagship->micBlock->getBounds(), flagship->getLocalBounds());
}

TEST_F(SetupPage, DigitalTextsRoutingAndTheBluetoothName)
{
    auto& usb1 = *flagship->digitalBlocks[1];
    auto& bluetooth = *flagship->digitalBlocks[0];
    // The product name given to the page is worked into the texts: as it stands with Main or
    // Secondary for the USB tiles, in capitals for Bluetooth.
    EXPECT_EQ(usb1.instruction.getText(), "Select Mixara Studio Main as the output\ndevice on your computer");
    EXPECT_EQ(bluetooth.instruction.getText(), "No Device Connected\nDiscoverable as MIXARA STUDIO");
    const auto bold = getAppFont(1, 1.0f).withPointHeight(14.0f);
    // Attributes follow the text in runs, so 0 is the bold first line of the Bluetooth text and 1
    // the plain second line. The USB text is plain from its first run.
    EXPECT_EQ(bluetooth.instruction.getAttribute(0).font, bold);
    EXPECT_EQ(bluetooth.instruction.getAttribute(1).font, getAppFont(0, 1.0f).withPointHeight(14.0f));
    EXPECT_EQ(usb1.instruction.getAttribute(0).font, getAppFont(0, 1.0f).withPointHeight(14.0f));
    EXPECT_EQ(flagship->usb2Block->inner->instruction.getText(),
              "Select Mixara Studio Secondary as the output\ndevice on your computer");
    EXPECT_EQ(compact->headsetBlock->instruction.getText(), "Headset");

    struct Case
    {
        // The tile whose routing button is tried, and the mix that a click on it should select.
        SourceBlockDigital* tile;
        int mix; // -1: no button
    };
    for (const auto& c : { Case { &usb1, 7 }, Case { flagship->digitalBlocks[2].get(), 8 },
                           Case { flagship->usb2Block->inner.get(), 9 }, Case { &bluetooth, 6 },
                           Case { compact->headsetBlock.get(), -1 }, Case { flagship->digitalBlocks[3].get(), -1 },
                           Case { flagship->digitalBlocks[6].get(), -1 } })
    {
        SCOPED_TRACE(c.tile->sourceType);
        // Tiles without routing still own a button object; what differs is whether it was added to
        // the tile. That is why the parent is compared and not the pointer.
        EXPECT_EQ(c.tile->routingButton->getParentComponent() == c.tile, c.mix >= 0);
        if (c.mix < 0)
            continue;
        std::vector<bool> heard;
        sigslot::scoped_connection h = shown.connect([&](bool v) { heard.push_back(v); });
        // The case before left uiMode at 4, so it is put back to 1 for this click to have
        // something to change. The connection h ends with each turn of the loop, so heard holds
        // one case's signals.
        uiMode.set(MXSUIMode(1));
        c.tile->routingButton->onClick();
        // A single false: the window is told to close once and is not shown again.
        EXPECT_EQ(heard, std::vector<bool> { false });
        EXPECT_EQ(static_cast<int>(uiMode.get()), 4);
        EXPECT_EQ(static_cast<int>(configTab.get()), 0);
        EXPECT_EQ(static_cast<int>(configButton.get()), 2);
        EXPECT_EQ(static_cast<int>(mix.get()), c.mix);
    }
    usb1.setBounds(0, 0, 344, 317);
    // Centred across the tile: (344 - 242) / 2 = 51. It ends at 272 + 39 = 311, six above the
    // bottom edge.
    EXPECT_EQ(usb1.routingButton->getBounds(), juce::Rectangle<int>(51, 272, 242, 39));

    // The connected name: the text after " - ", plain; none without it.
    auto root = console->tree().getChildWithName(NETWORK);
    root.setProperty(btConnectedAddress, "aa:bb - Jo's Phone", nullptr);
    ASSERT_TRUE(until([&] { return bluetooth.connectedName == "Jo's Phone"; }));
    root.setProperty(btConnectedAddress, "aa:bb", nullptr);
    ASSERT_TRUE(until([&] { return bluetooth.connectedName.isEmpty(); }));
    // The name is put back so that the record holds one when the tile below is built.
    root.setProperty(btConnectedAddress, "aa:bb - Jo's Phone", nullptr);
    ASSERT_TRUE(until([&] { return bluetooth.connectedName.isNotEmpty(); }));
    SourceBlockDigital late(session->GetSyncClient(), engine->channelProcessing, engine->usb2HostedProcessing,
                            engine->usb2MainSelected, engine->hostedGain, engine->hostedOffset, engine->sourceColour,
                            *radio, InputSourceType { 10 }, *network, "Mixara Studio", navigation());
    // This tile takes the name from changes only, so a device connected before it was built stays
    // unnamed until the address next changes.
    EXPECT_TRUE(late.connectedName.isEmpty()) << "not read at construction";
}

TEST_F(SetupPage, GainRangesOfTheDigitalHeadsetAndUsb2Tiles)
{
    // Local properties stand in for the engine's, so the three tiles share one source gain and one
    // hosted gain that nothing else here writes.
    ProcessingProperties source, hosted;
    Property_Base<bool> usb2 { false }, hostedGain { false }, hostedOffset { false }, pad { false };
    Property_Base<juce::Colour> colour;
    Property_Base<int> product { 65535 };
    auto& c = session->GetSyncClient();
    SourceBlockDigital digital(c, source, hosted, usb2, hostedGain, hostedOffset, colour, *radio, InputSourceType { 7 },
                               *network, "Mixara Studio", navigation());
    SourceBlockHeadset headset(c, source, hosted, usb2, hostedGain, hostedOffset, colour, *radio, InputSourceType { 2 },
                               *network, "Mixara Compact", navigation());
    SourceBlockUSB2 usb2Tile(c, source, hosted, usb2, hostedGain, hostedOffset, colour, *radio, product, colour.changed,
                             *network, "Mixara Studio", navigation(), pad);
    struct Case
    {
        // gain is the property the click should act on, delta gives only the direction of the
        // click, and expected is the gain afterwards.
        SourceBlockBase* tile;
        bool usb2, hostedGain;
        Property_Base<int>* gain;
        int start, delta, expected;
    };
    // A start on a limit must stay there, a start inside moves by one. Source gain runs from -24
    // to 0 on the digital tile and from -12 to 12 on the headset. The USB 2 tile uses hosted gain
    // from 0 to 40 only with both flags set; with either one off it falls back to source gain, -24
    // to 0.
    const Case cases[] = {
        { &digital, false, false, &source.digitalGain, 0, 1, 0 },
        { &digital, false, false, &source.digitalGain, -24, -1, -24 },
        { &digital, false, false, &source.digitalGain, -3, 1, -2 },
        { &headset, false, false, &source.digitalGain, 12, 1, 12 },
        { &headset, false, false, &source.digitalGain, -12, -1, -12 },
        { &headset, false, false, &source.digitalGain, 5, 1, 6 },
        { &usb2Tile, true, true, &hosted.digitalGain, 40, 1, 40 },
        { &usb2Tile, true, true, &hosted.digitalGain, 0, -1, 0 },
        { &usb2Tile, true, false, &source.digitalGain, 0, 1, 0 },
        { &usb2Tile, false, true, &source.digitalGain, -24, -1, -24 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.start << " " << k.delta << " " << k.usb2 << k.hostedGain);
        // The flags are set before the gain and the click, because they decide which property and
        // which range the USB 2 tile uses.
        usb2.set(k.usb2);
        hostedGain.set(k.hostedGain);
        k.gain->set(k.start);
        (k.delta > 0 ? k.tile->gainSetup->increaseRequested : k.tile->gainSetup->decreaseRequested)();
        EXPECT_EQ(k.gain->get(), k.expected);
        // The USB 2 tile shows the hosted gain whenever the hosted gain applies.
        const bool showsHosted = k.tile == &usb2Tile && k.hostedGain;
        // The last case separates shown from changed: the click acts on the source gain at -24
        // while the tile shows the hosted gain, left at 0 by an earlier case.
        EXPECT_EQ(k.tile->gainSetup->gain.get(), showsHosted ? hosted.digitalGain.get() : k.gain->get());
    }
    // The hosted offset: 40 reads 62.
    usb2.set(true);
    hostedGain.set(true);
    hostedOffset.set(true);
    hosted.digitalGain.set(40);
    // The offset adds 22 to the readout alone: 40 + 22 = 62.
    EXPECT_EQ(usb2Tile.gainSetup->readout.getText(), "62dB");
    hostedGain.set(false);
    // hostedOffset is still true here; without hosted gain the offset does not apply.
    EXPECT_FALSE(usb2Tile.gainSetup->offsetReadout.get());
}

TEST_F(SetupPage, HostedDevicesShowTheirPanelAndName)
{
    auto& tile = *flagship->usb2Block;
    // An opaque colour set here can be matched exactly in the panel's pixels below.
    engine->sourceColour.set(juce::Colour(0xFF00C0E0));
    for (int none : { 0, 65535, 75, -1 })
    {
        engine->usb2HostedProductId.set(none);
        EXPECT_TRUE(tile.inner->isVisible()) << none;
        EXPECT_FALSE(tile.nameLabel.isVisible()) << none;
        // The point (172, 60) lies inside the area where a known device's panel is drawn: 108 to
        // 236 across and 7 to 161 down.
        EXPECT_TRUE(drawing::snapshot(tile).getPixelAt(172, 60).isTransparent()) << "no panel: " << none;
    }
    const std::pair<int, const char*> hosted[] = {
        { 21, "Quillon Mini" }, { 26, "Sable Egret" },    { 28, "Sable 2" },      { 42, "Airlet II" },
        { 51, "Orca Alpha" },   { 53, "Quillon+" },       { 62, "Orca Beta" },    { 70, "Minnow" },
        { 74, "Bramble USB" },  { 84, "Linnet 5th Gen" }, { 88, "Vesper" },       { 97, "Airlet" },
        { 106, "Pipit" },       { 112, "KELMLink II" },   { 125, "Pipit CAMERA" }
    };
    for (const auto& [id, name] : hosted)
    {
        SCOPED_TRACE(id);
        engine->usb2HostedProductId.set(id);
        EXPECT_FALSE(tile.inner->isVisible());
        EXPECT_EQ(tile.nameLabel.getText(), name);
        EXPECT_NE(tile.picture, nullptr);
        // Centred across the tile: (344 - 128) / 2 = 108.
        EXPECT_EQ(tile.panelArea, juce::Rectangle<int>(108, 7, 128, 154));
        // Two pixels inside the panel's left edge, where the source colour fills it.
        EXPECT_EQ(drawing::argbAt(drawing::snapshot(tile), 110, 80), 0xFF00C0E0u);
    }
    // The last device of the list is still hosted here, so the switch follows padAvailable and not
    // the device alone.
    EXPECT_FALSE(tile.padSwitch->isVisible());
    engine->padAvailable.set(true);
    EXPECT_TRUE(tile.padSwitch->isVisible());
    engine->padAvailable.set(false);
    engine->usb2HostedProductId.set(65535);
}

TEST_F(SetupPage, PadsOfTheSelectedBank)
{
    // Named after the pads in a bank, which sets the first pad number: bank 2 starts at 2 x 8 = 16
    // on the flagship and at 2 x 6 = 12 on the compact page.
    auto& eight = *flagship->padsDisplay;
    auto& six = *compact->padsDisplay;
    eight.setBounds(0, 0, 344, 317);
    console->tree().getChildWithName(GUI).setProperty(SyncIds::selectedBank, 2, nullptr);
    ASSERT_TRUE(until([&] { return bank->Get() == 2; }));
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(eight.padNumberOf(k), 16 + k);
        // The console stores Pad_16 and the label shows Pad 16: the underscore is drawn as a
        // space.
        EXPECT_EQ(eight.nameLabels[size_t(k)].getText(), "Pad " + juce::String(16 + k));
        // The first four names are set to the right and the last four to the left.
        EXPECT_EQ(eight.nameLabels[size_t(k)].getJustificationType(),
                  k < 4 ? juce::Justification::centredRight : juce::Justification::centredLeft);
        EXPECT_NE(eight.slotIcons[size_t(k)], nullptr);
        if (k < 6)
        {
            EXPECT_EQ(six.padNumberOf(k), 12 + k);
        }
    }
    // Centred with the half pixel dropped: (344 - 229) / 2 = 57.5, so 57.
    EXPECT_EQ(eight.configureButton->getBounds(), juce::Rectangle<int>(57, 272, 229, 38));
    EXPECT_EQ(eight.configureButton->getDescription(), "Configure FLEX Pads");
    const auto box = eight.padBoxes[0];
    auto shot = drawing::snapshot(eight);
    EXPECT_TRUE(drawing::near(shot.getPixelAt(box.getCentreX(), box.getY()), 0xFF5E5E5E, 2))
        << drawing::hex(shot.getPixelAt(box.getCentreX(), box.getY()));
    // getBottom is one past the box, so its last row is getBottom() - 1.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(box.getCentreX(), box.getBottom() - 1), 0xFF434343, 3))
        << drawing::hex(shot.getPixelAt(box.getCentreX(), box.getBottom() - 1));

    // Bad input: types and colours outside their tables, banks outside the pads.
    consolePad(console->tree(), 16).setProperty(padType, 9, nullptr);
    // Colour 12 is one past the 0 to 11 that the fixture hands out.
    consolePad(console->tree(), 17).setProperty(padColourIndex, 12, nullptr).setProperty(padType, 1, nullptr);
    // Pad 16 is slot 0 of bank 2. A type without an icon leaves the slot's icon null.
    ASSERT_TRUE(until([&] { return eight.slotIcons[0] == nullptr; }));
    // Bank 3 would start at pad 24, one past the last. For 1 << 30 the first pad is 2^33, which
    // wraps to 0 in 32 bits and would pass for bank 0 if only the product were checked.
    for (int bad : { -1, 1 << 30, 3 })
    {
        SCOPED_TRACE(bad);
        console->tree().getChildWithName(GUI).setProperty(SyncIds::selectedBank, bad, nullptr);
        // The record passes the bad number on unchanged, so the display itself has to refuse it.
        ASSERT_TRUE(until([&] { return bank->Get() == bad; }));
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(eight.nameLabels[size_t(k)].getText().isEmpty()) << k;
    }
    shot = drawing::snapshot(eight);
    // Bank 3 is still selected, so this is an empty slot: its edge is darker than the 5E5E5E of a
    // filled one.
    EXPECT_TRUE(drawing::near(shot.getPixelAt(box.getCentreX(), box.getY()), 0xFF323232, 2))
        << drawing::hex(shot.getPixelAt(box.getCentreX(), box.getY()));

    // "Configure FLEX Pads": the window closes, then the pad page.
    std::vector<int> steps;
    // Both signals write into one list to show their order. Window signals give 0 or 1 and modes
    // 10 plus the mode, so { 0, 13 } reads as closed first, then mode 3.
    sigslot::scoped_connection a = shown.connect([&](bool v) { steps.push_back(v ? 1 : 0); });
    sigslot::scoped_connection b = uiMode.changed.connect([&](MXSUIMode m) { steps.push_back(10 + int(m)); });
    eight.configureButton->onClick();
    EXPECT_EQ(steps, (std::vector<int> { 0, 13 }));
}

// Values no table knows, nodes the console lacks, names of any length: no
// tile shows wrongly, nothing is written back, JUCE asserts nothing.
TEST_F(SetupPage, BadConsoleValuesWriteNothing)
{
    consoleSelects(2);
    consoleSelects(3);
    settle();
    // Cleared after the selections have settled, so whatever is received from here on was sent in
    // answer to the bad values.
    console->clearReceivedMessages();
    drawing::AssertionWatch watch;
    // 305 characters: the bell, then a, tab, b and escape, then 300 times n.
    const juce::String controls = juce::String::charToString(juce::juce_wchar(7)) + "a\tb\x1b"
                                  + juce::String::repeatedString("n", 300);
    consolePad(console->tree(), 0).setProperty(padName, controls, nullptr);
    console->tree().getChildWithName(GUI).setProperty(SyncIds::selectedBank, 0, nullptr);
    consoleSource(1)
        .setProperty(inputMicrophoneType, 12, nullptr)
        .setProperty(inputWirelessSN, juce::String::repeatedString("S", 300), nullptr);
    consoleTx(0).setProperty(txDeviceType, 9, nullptr).setProperty(txBatteryLevel, -5, nullptr);
    for (int s : { 25, -7, 19 })
    {
        sourceIs(s);
        EXPECT_EQ(visibleTile(*flagship), nullptr) << s;
        EXPECT_EQ(visibleTile(*compact), nullptr) << s;
    }
    // The pages drop the source they had and report -1 instead of keeping channel 3's.
    consoleSelects(42);
    settle();
    EXPECT_EQ(flagship->BoundSource(), -1) << "channel 42 has no node";
    consoleSelects(3);
    // Gives a late write or assertion time to turn up before the checks below.
    settle();
    EXPECT_FALSE(watch.assertionRaised());
    // The label keeps the whole name, control characters included; nothing is cut from the text.
    EXPECT_EQ(flagship->padsDisplay->nameLabels[0].getText().length(), controls.length());
    // Only the test's own edits went to the console; the program sent nothing.
    EXPECT_TRUE(console->receivedMessages().empty());
}
