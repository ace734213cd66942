/*
 * Splits a tile into bands from the foot upwards and joins the gain control to the derived tile:
 * clicks arrive as single steps in the virtual ChangeGain, and levels return to the control
 * through ShowGain.
 */
#include "ui/console/channels/SourceBlockBase.h"

#include "ui/console/kit/widgets/InputGainSetup.h"

namespace {
constexpr int footMargin = 6;
constexpr int bottomRowHeight = 39;
constexpr int rowGap = 11;
constexpr int middleHeight = 100;
} // namespace

SourceBlockBase::SourceBlockBase() : gainSetup(std::make_unique<InputGainSetup>())
{
    setOpaque(false);
}

SourceBlockBase::~SourceBlockBase()
{
    gainButtons.clear(); // before the control whose signals they are
}

// Appends to the list, so a second call would count every click twice.
void SourceBlockBase::ConnectGainButtons()
{
    gainButtons.emplace_back(gainSetup->decreaseRequested.connect([this] { ChangeGain(-1); }));
    gainButtons.emplace_back(gainSetup->increaseRequested.connect([this] { ChangeGain(1); }));
}

void SourceBlockBase::ShowGain(int level)
{
    gainSetup->gain.set(level);
    if (gainSetup->gain.get() == 0)
        gainSetup->gain.notify();
}

// A tile 300 px high gets its bottom row at 255 to 294, its middle area at 144 to 244 and a top
// area of 144.
void SourceBlockBase::resized()
{
    // removeFrom... takes at most what the rectangle still holds.
    auto rest = getLocalBounds();
    rest.removeFromBottom(footMargin);
    bottomRow = rest.removeFromBottom(bottomRowHeight);
    rest.removeFromBottom(rowGap);
    middleArea = rest.removeFromBottom(middleHeight);
    topArea = rest;
}
