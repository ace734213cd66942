// The call-rating card: its layout at the popup's size, which stars light
// for a rating, star and Dismiss clicks, and that nothing reaches the
// console.
#include "sync/records/CallingRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Screenshots.h"
#include "tools/FakeConsole.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/dialog/SIPCallRatingComp.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace SyncIds;

// Puts the rating card at 780 by 421 over a simulated console's tree and checks it by bounds, by
// drawn pixels and by what it sends on the show signal. SetUp keeps the tree's rating property
// before the first click, and the last test compares it again after a star and Dismiss. A click
// made with triggerClick is only posted, so the queue is pumped before its effect is checked.
class CallRating : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.tree = hidsim::FakeConsole::makeConsoleTree(3);
        before = client.tree.getChildWithName(SIPCALLING).getProperty(sipCallRating);
        connection = show.connect([this](bool b) { shows.push_back(b); });
        card.setSize(780, 421);
    }
    // The star's colour at its centre, drawn alone.
    juce::Colour starCentre(int i)
    {
        // Stars count from 1 in the tests and from 0 in the card, so star 3 is stars[2].
        auto& star = *card.stars[size_t(i - 1)];
        const auto image = star.createComponentSnapshot(star.getLocalBounds());
        // Samples two pixels below the middle: in a 46 by 42 star that is (23, 23).
        return image.getPixelAt(star.getWidth() / 2, star.getHeight() / 2 + 2);
    }

    SyncMultiClient client;
    sigslot::signal<bool> show;
    sigslot::scoped_connection connection;
    std::vector<bool> shows;
    juce::var before;
    // Declared last so that it is destroyed first, while the client and the signal it was given
    // still exist.
    SIPCallRatingComp card { client, show };
};

TEST_F(CallRating, LayoutAtThePopupsSize)
{
    // The stars step by 64 and are 46 wide, which leaves gaps of 18.
    const int xs[] = { 239, 303, 367, 431, 495 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(juce::Rectangle<int>(xs[i], 251, 46, 42), card.stars[size_t(i)]->getBounds()) << i + 1;
    EXPECT_EQ(juce::Rectangle<int>(396, 332, 231, 58), card.dismissButton->getBounds());
    EXPECT_EQ(juce::Rectangle<int>(24, 27, 119, 46), card.logoArea);
    EXPECT_EQ(juce::Rectangle<int>(0, 111, 780, 58), card.callEnded.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 185, 780, 58), card.rateLabel.getBounds());
    card.setSize(0, 0);
    EXPECT_TRUE(card.dismissButton->getBounds().isEmpty());
}

TEST_F(CallRating, StarsUpToTheRatingLightTheRestGrey)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(SIPCallRatingComp::unlitStarColour, starCentre(i).getARGB()) << "at start " << i;
    // Index 2 is the third star, so stars 1 to 3 turn white and 4 and 5 stay grey.
    card.stars[2]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    EXPECT_EQ(3, card.rating.get());
    testing_support::keepScreenshot(card.createComponentSnapshot(card.getLocalBounds()), "call-rating-3.png");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(i <= 3 ? 0xFFFFFFFFu : SIPCallRatingComp::unlitStarColour, starCentre(i).getARGB()) << i;
    // Lowering the rating from 3 to 1 proves that stars 2 and 3 go out again.
    card.stars[0]->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(i <= 1 ? 0xFFFFFFFFu : SIPCallRatingComp::unlitStarColour, starCentre(i).getARGB()) << i;
}

TEST_F(CallRating, DismissAsksToCloseAndNothingReachesTheConsole)
{
    card.stars[4]->triggerClick();
    card.dismissButton->triggerClick();
    ASSERT_TRUE(testing_support::pumpPosted()) << "what the click posted";
    // Exactly one false: the star click sent nothing on this signal.
    EXPECT_EQ(std::vector<bool> { false }, shows);
    EXPECT_EQ(5, card.rating.get()) << "the rating stays for the next call";
    EXPECT_EQ(before, client.tree.getChildWithName(SIPCALLING).getProperty(sipCallRating));
}

} // namespace
