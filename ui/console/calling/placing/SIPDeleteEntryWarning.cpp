/*
 * Asks for confirmation with two buttons and acts on the answer through three objects borrowed
 * from the owner, which must outlive this page. Delete emits the entry's index on the signal,
 * clears the shared index and then trims the navigation stack; Cancel leaves the index alone and
 * pops a page. The entry itself is not touched here: removing it is up to whoever listens to the
 * signal.
 */
#include "ui/console/calling/placing/SIPDeleteEntryWarning.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

SIPDeleteEntryWarning::SIPDeleteEntryWarning(Property_Base<SIPUtils::SIPNavigation>& nav, Property_Base<int>& index,
                                             sigslot::signal_st<int>& deleted)
    : navigation(nav), bookEntryIndex(index), bookEntryDeleted(deleted)
{
    deleteButton = std::make_unique<BasicMxButton>(juce::translate("Delete").toRawUTF8(), GetUIColour(264),
                                                   GetUIColour(265));
    cancelButton = std::make_unique<BasicMxButton>(juce::translate("Cancel").toRawUTF8(), GetUIColour(262),
                                                   GetUIColour(263));
    for (auto* b : { deleteButton.get(), cancelButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    setOpaque(false);
}

SIPDeleteEntryWarning::~SIPDeleteEntryWarning()
{
    deleteButton->removeListener(this);
    cancelButton->removeListener(this);
}

void SIPDeleteEntryWarning::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (button == cancelButton.get())
    {
        PopSIPNavigation(navigation);
        return;
    }
    if (button != deleteButton.get())
        return;
    // The signal goes out first because the next line overwrites the index with -1; the other way
    // round, listeners would be told to delete entry -1.
    bookEntryDeleted(bookEntryIndex.get());
    bookEntryIndex.set(-1);
    // Pages are dropped from a copy and set in one step, so observers of the navigation don't see
    // the stages between. With MakeACall third in a stack of five, the top two go.
    auto pages = navigation.get();
    while (!pages.empty() && pages.back() != SIPUtils::SIPConfigNav::MakeACall)
        pages.pop_back();
    // An empty copy means MakeACall was not on the stack. Setting it would leave no page at all,
    // hence the reset.
    if (pages.empty())
        ResetSIPNavigation(navigation);
    else
        navigation.set(pages);
}

void SIPDeleteEntryWarning::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The question takes the upper 150 pixels and the warning up to 75 below. At a height of 150
    // or less the second area shrinks to nothing instead of turning negative.
    const int top = std::min(h, 150);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(1, 1.0f).withPointHeight(28.0f));
    g.drawText(juce::translate("Are you sure?"), juce::Rectangle<int>(0, 0, w, top), juce::Justification::centred,
               true);
    const auto white = GetUIColour(64);
    // Dims the text by scaling the colour channels and keeping alpha, so a channel of 255 becomes
    // 182.
    const float f = 0.714f;
    g.setColour(juce::Colour(juce::uint8(white.getRed() * f), juce::uint8(white.getGreen() * f),
                             juce::uint8(white.getBlue() * f), white.getAlpha()));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText(juce::translate("This cannot be undone."), juce::Rectangle<int>(0, top, w, std::min(h - top, 75)),
               juce::Justification::centred, true);
}

void SIPDeleteEntryWarning::resized()
{
    const int w = getWidth(), h = getHeight();
    // A height of 400 gives a button row of 68; below 60 the division can turn negative, so the
    // result is held at 0.
    const int row = std::max(std::min(h, (h - 60) / 5), 0);
    // At a width of 550 half is 200: Delete spans 75 to 265 and Cancel 275 to 475, leaving 75 at
    // both sides and a gap of 10.
    const int half = std::max(w - 150, 0) / 2;
    deleteButton->setBounds(75, h - row, std::max(half - 10, 0), row);
    cancelButton->setBounds(75 + half, h - row, half, row);
}
