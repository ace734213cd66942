/*
 * Draws a page switcher: a logo above a row of dots, one per page, between a previous and a next
 * arrow. The page number lives in a property owned elsewhere, which must outlive this component. A
 * click only writes that property; its change signal then updates the arrows and asks for a
 * repaint, so changes made elsewhere take the same path. Layout is computed on resize and only
 * read while painting.
 */
#include "ui/console/calling/advanced/GroupPageSelector.h"

#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

#include <algorithm>

namespace {

// Our own drawing of the service's mark, white on transparent, 197 by 81:
// a speech bubble with sound bars, and waves going out to the right.
constexpr const char* logoSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="197" height="81" viewBox="0 0 197 81">)"
    R"(<rect fill="none" stroke="#FFFFFF" stroke-width="6" x="6" y="6" width="84" height="52" rx="9"/>)"
    R"(<path fill="#FFFFFF" d="M26 55h18L26 75z"/>)"
    R"(<rect fill="#FFFFFF" x="24" y="26" width="6" height="12" rx="3"/>)"
    R"(<rect fill="#FFFFFF" x="36" y="18" width="6" height="28" rx="3"/>)"
    R"(<rect fill="#FFFFFF" x="48" y="22" width="6" height="20" rx="3"/>)"
    R"(<rect fill="#FFFFFF" x="60" y="28" width="6" height="8" rx="3"/>)"
    R"(<path fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" )"
    R"(d="M112 18a22 22 0 0 1 0 28M132 8a36 36 0 0 1 0 48M152 2a50 50 0 0 1 0 60M172 0a60 60 0 0 1 0 66"/>)"
    R"(</svg>)";

// Two copies of one chevron, the second 9 units further right; each is 14 wide, so together they
// fill the 23 of the view box.
constexpr const char* nextSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="23" height="22" viewBox="0 0 23 22">)"
    R"(<path fill="#C4C4C4" d="M0 3l3-3 11 11-11 11-3-3 8-8zM9 3l3-3 11 11-11 11-3-3 8-8z"/>)"
    R"(</svg>)";

constexpr const char* previousSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="21" viewBox="0 0 13 21">)"
    R"(<path fill="#C4C4C4" d="M13 3l-3-3L0 10.5 10 21l3-3-7-7.5z"/>)"
    R"(</svg>)";

} // namespace

GroupPageSelector::GroupPageSelector(Property_Base<int>& page)
    : currentPage(page),
      logo(createDrawableFromSvg(logoSvg)),
      nextArrow(std::make_unique<DrawableMxButton>(createDrawableFromSvg(nextSvg), GetUIColour(2), GetUIColour(2))),
      previousArrow(
          std::make_unique<DrawableMxButton>(createDrawableFromSvg(previousSvg), GetUIColour(2), GetUIColour(2))),
      dots(pageCount)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    nextArrow->setTitle(TRANS("Next page"));
    previousArrow->setTitle(TRANS("Previous page"));
    addAndMakeVisible(*previousArrow);
    addAndMakeVisible(*nextArrow);
    // Clamping before adding keeps the result at or below pageCount - 1: on the last page, min
    // gives pageCount - 2 and the page stays put.
    nextArrow->onClick = [this] { currentPage.set(std::min(currentPage.get(), pageCount - 2) + 1); };
    // The same at the lower end: page 0 is raised to 1 first, so the result is 0 and never
    // negative.
    previousArrow->onClick = [this] { currentPage.set(std::max(currentPage.get(), 1) - 1); };
    pageConnection = currentPage.changed.connect([this](int index) { OnCurrentPageChanged(index); });
    // Called once by hand so the arrows match the starting page before any change arrives; both
    // buttons must exist by now, as the handler dereferences them.
    OnCurrentPageChanged(currentPage.get());
}

GroupPageSelector::~GroupPageSelector() = default;

void GroupPageSelector::OnCurrentPageChanged(int index)
{
    previousArrow->setEnabled(index > 0);
    nextArrow->setEnabled(index < pageCount - 1);
    // The dots hold no state of their own; paint compares each with the current page.
    repaint();
}

void GroupPageSelector::resized()
{
    const int w = std::max(0, getWidth()), h = std::max(0, getHeight());
    // The outer fifths stay empty and the middle part takes the division remainder. With a 500 by
    // 80 area, s is 100 and m is 300; each arrow gets 60, at x 100 and 340, leaving c = 180
    // between them from x0 = 160.
    const int s = w / 5, m = std::max(0, w - 2 * s);
    const int a1 = std::min(m, m / 5), a2 = std::min(m - a1, m / 5);
    previousArrow->setBounds(s, 0, a1, h);
    nextArrow->setBounds(s + m - a2, 0, a2, h);
    const int x0 = s + a1, c = m - a1 - a2;
    const int d = std::max(0, std::min(h, h / 8));
    const int x1 = static_cast<int>(0.125 * c);
    // Continuing with those numbers, d is 10 and x1 is 22 (22.5 cut down), so the dots share 136
    // pixels in equal slots, each dot centred in its slot and resting on the bottom edge.
    const int u = std::max(0, c - 2 * x1), slot = u / pageCount;
    for (int i = 0; i < pageCount; ++i)
        dots[static_cast<size_t>(i)] = { x0 + x1 + i * slot + (slot - d) / 2, h - d, d, d };
    // Here the logo gets 160 by 60 at (170, 5), ending 5 pixels above the dots at y = 70.
    logoArea = { x0 + 10, 5, std::max(0, c - 20), std::max(0, h - d - 10) };
}

void GroupPageSelector::paint(juce::Graphics& g)
{
    if (logo != nullptr)
        logo->drawWithin(g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const auto others = GetUIColour(129).brighter(0.4f);
    for (int i = 0; i < pageCount; ++i)
    {
        // A page number outside the range matches no dot, so all are then drawn in the dimmer
        // colour.
        g.setColour(i == currentPage.get() ? GetUIColour(158) : others);
        g.fillEllipse(dots[static_cast<size_t>(i)].toFloat());
    }
}
