// A call placed through the running program: a fake flagship console
// (firmware 1.6.0) plays calling slot 2 (source 17) on its selected channel
// 1; the channel's call panel reads "Ready", its join button opens the
// calling dialog on the quick dials for that slot, a code typed through the
// window's peer reaches the console as the call command, and the slot the
// console then reports active shows its peer on the home page.
#include "tests/app/ConsoleAtRest.h"
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"
#include "tests/app/ProgramOnDesk.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/popups/ChanConfigPopup.h"
#include "app/popups/SIPConfigPopup.h"
#include "assembly/OrvaneEngine.h"
#include "sync/tree/SyncValue.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/common/Drawing.h"
#include "tests/ui/console/channels/ConsoleSources.h"
#include "tools/FakeConsole.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SIPCallButton.h"
#include "ui/console/calling/dialog/ParloSlot.h"
#include "ui/console/calling/dialog/SIPConfigComp.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"
#include "ui/console/calling/placing/SIPEnterCode.h"
#include "ui/console/calling/placing/SIPMakeACall.h"
#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/channels/SIPCallingDisplay.h"
#include "ui/console/channels/SourceSetupBase.h"

#include <gtest/gtest.h>

namespace calling_story {

using namespace SyncIds;
using app_test::child;
using SIPUtils::SIPConfigNav;
using Nav = SIPUtils::SIPNavigation;

// Drives one outgoing call from end to end, with the fake console's own tree as the far end of
// each check. Input goes in as mouse clicks and key presses on the window, the command is read
// back from the console's tree, and the console's answer is written into that same tree for the
// home page to show. The steps build on one another, so the waits are ASSERTs: a popup or page
// that did not open ends the test before later lines use it.
class CallingInProgram : public app_test::ProgramOnDesk
{
protected:
    static juce::ValueTree consoleTree()
    {
        auto tree = app_test::callingConsoleTree({ { 1, 17 } }, 2);
        tree.getChildWithName(NETWORK).setProperty(ipAddress, "10.0.0.2", nullptr);
        // Selected before the console is plugged in, so the channel window opens once the
        // console's tile is picked, with no click on a channel.
        tree.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 1, nullptr);
        return tree;
    }

    // Looked up afresh on each call. The cast is to a reference, so a page of another type throws
    // std::bad_cast instead of yielding null.
    SIPCallingDisplay& panel()
    {
        auto& page = *main->chanConfigPopup->flagshipPage;
        return *dynamic_cast<SourceSetupBase&>(*page.sourceSetup).callingDisplay;
    }
    SIPConfigComp& calling() { return *main->sipConfigPopup->content; }
    // Read from the console's side, so text here means the command has crossed the sync and not
    // merely left the dialog. The test relies on it being empty until then.
    juce::String sentCommand()
    {
        return DecodeSignalVar(console->tree().getChildWithName(SIPCALLING).getProperty(sipOutgoingCallDetails))
            .first.toString();
    }

    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(consoleTree());
    hidsim::UnitHandle unit {};
};

TEST_F(CallingInProgram, ACodeCalledFromTheChannelsCallPanel)
{
    auto desc = hidsim::FakeConsole::consoleDescription("MXS-CALL");
    // This product id brings up the flagship page, the one panel() reads.
    desc.productId = 48;
    desc.releaseNumber = 0x0160;
    unit = backend.plug({ desc, console });
    ASSERT_TRUE(selectOnlyTile(app_test::listedUpToDate, 30000));
    ASSERT_TRUE(until([&] { return main->chanConfigPopup->isVisible(); }));
    ASSERT_TRUE(until([&] { return panel().isShowing() && panel().slotState.get() == SIPUtils::SlotState::Ready; }));
    EXPECT_TRUE(panel().joinButton->isVisible());

    clickCentre(*panel().joinButton);
    ASSERT_TRUE(until([&] { return main->sipConfigPopup->isVisible(); }));
    // Slots count from 0 here: calling slot 2 is 1 in the selection, in the command's sip_slot and
    // in the home page's slots.
    EXPECT_EQ(main->callingSelection.get(), 1);
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::MakeACall });

    ASSERT_TRUE(until([&] { return calling().makeACall->isShowing(); }));
    clickCentre(*calling().makeACall->codeButton);
    auto& code = *calling().enterCode;
    ASSERT_TRUE(until([&] { return code.isShowing(); }));
    // Clicked only if the label is not already being edited. The editor is fetched anew at each
    // use, since a label deletes it when editing ends.
    if (code.codeLabel.getCurrentTextEditor() == nullptr)
        clickCentre(code.codeLabel);
    ASSERT_TRUE(until([&] { return code.codeLabel.getCurrentTextEditor() != nullptr; }));
    // The peer hands key presses to the focused component, so without focus the code would not
    // reach the editor.
    code.codeLabel.getCurrentTextEditor()->grabKeyboardFocus();
    for (auto ch : juce::String("ab12cd"))
        windowPeer().handleKeyPress(juce::KeyPress(int(ch), {}, ch));
    ASSERT_TRUE(until([&] {
        return code.codeLabel.getCurrentTextEditor() != nullptr
               && code.codeLabel.getCurrentTextEditor()->getText() == "ab12cd";
    }));
    // Return is pressed only once the whole code is in the editor, so a lost key fails the wait
    // above and not the command check.
    windowPeer().handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(until([&] { return sentCommand().isNotEmpty(); }));
    // The typed ab12cd goes out in capitals behind the "kelm:" prefix.
    EXPECT_EQ(sentCommand(), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":1}");
    EXPECT_EQ(main->sipNavigation.get(), Nav { SIPConfigNav::Home });

    // The console puts the call through: slot 2's tile names its peer.
    child(console->tree(), SIPCALLSLOTS, 1)
        .setProperty(sipSlotCallAddress, "kelm:ZX9", nullptr)
        .setProperty(sipSlotCallState, "{\"state\": \"Active\"}", nullptr);
    // ZX9 differs from the code dialled, so this text can only come from the console's report; the
    // tile drops the address's prefix.
    auto& tile = *calling().home->slots[1];
    ASSERT_TRUE(until([&] { return tile.statusText.getText() == "ZX9\nis Hosting"; }));
    EXPECT_EQ(tile.button->text.getText(), "ON AIR\nDisconnect");
    auto& button = *tile.button;
    const auto shot = grabWindowUntil("calling-on-air", [&](const juce::Image& image) {
        // Two pixels below the button's top edge, halfway across, within 6 of the expected colour.
        const auto p = at(button, { button.getWidth() / 2, 2 });
        return drawing::near(image.getPixelAt(p.x, p.y), GetUIColour(264).getARGB(), 6);
    });
    const auto p = at(button, { button.getWidth() / 2, 2 });
    EXPECT_TRUE(drawing::near(shot.getPixelAt(p.x, p.y), GetUIColour(264).getARGB(), 6))
        << shot.getPixelAt(p.x, p.y).toString();
}

} // namespace calling_story
