/*
 * Turns a count and the current palette into a painted row. A new count rewrites the caption and
 * repeats the layout, while paint reads the count straight from its property, so the badge needs
 * only a repaint. A click writes an empty UID into the selection property shared with the sidebar;
 * whoever listens to that property does the rest.
 */
#include "app/sidebar/OtherDevices.h"

#include "app/sidebar/TileIcons.h"
#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <string_view>

namespace {

// A ">" chevron in black; the row mirrors it to point back to the list.
constexpr std::string_view chevron =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="14" viewBox="0 0 8 14">
<path fill="#000000" d="M1.2 0L8 7L1.2 14L0 12.8L5.6 7L0 1.2Z"/>
</svg>)svg";

constexpr int badgeSize = 22;

} // namespace

OtherDevices::OtherDevices(Property_Base<BaseSessionInfo::UID>& current) : currentDevice(current)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(true);
    // Clicks on the caption must reach the row itself, whose mouseDown clears the selection.
    caption.setInterceptsMouseClicks(false, false);
    caption.setJustificationType(juce::Justification::centredLeft);
    caption.setFont(tileFont(false, 14.0f));
    addAndMakeVisible(caption);
    countLink = otherDevicesCount.changed.connect([this](int n) { OnCountChanged(n); });
    lookAndFeelChanged();
}

OtherDevices::~OtherDevices()
{
    countLink.disconnect();
}

void OtherDevices::OnCountChanged(int n)
{
    caption.setText(n < 2 ? juce::translate("other device connected") : juce::translate("other devices connected"),
                    juce::dontSendNotification);
    // The caption's height follows its wrapped text.
    resized();
    repaint();
}

void OtherDevices::mouseDown(const juce::MouseEvent&)
{
    currentDevice.set(BaseSessionInfo::UID());
}

void OtherDevices::lookAndFeelChanged()
{
    // Parsed afresh on each change: once tinted, the old drawable no longer holds the colour that
    // replaceColour looks for.
    backArrow = createDrawableFromSvg(chevron);
    if (backArrow != nullptr)
        backArrow->replaceColour(GetUIColour(0), GetUIColour(9));
    caption.setColour(juce::Label::textColourId, GetUIColour(9));
}

void OtherDevices::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int x = std::min(w, 72);
    // The first bounds give the caption its width before its text height is read. A text 17 high
    // in a row of 60 then gets t = 22 and y = 17.
    caption.setBounds(x, 0, w - x, h);
    const int t = caption.getTextHeight() + 5;
    caption.setBounds(x, (h - t) / 2 - 2, w - x, t);
}

juce::Rectangle<float> OtherDevices::getArrowArea() const
{
    // Unmirrored coordinates: in a row 311 wide the arrow spans 266 to 286.57 here, and paint's
    // flip shows it from 24.43 to 45.
    return { float(getWidth()) - 45.0f, float(getHeight() - 22) * 0.5f, 20.57f, 22.0f };
}

juce::Rectangle<int> OtherDevices::getBadgeArea() const
{
    const int w = getWidth();
    const int x = std::min(w, 50);
    return { x, (getHeight() - badgeSize) / 2, std::min(w - x, badgeSize), badgeSize };
}

void OtherDevices::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(GetUIColour(10));
    if (backArrow != nullptr)
    {
        // The saved state confines the flip to the arrow; the badge's number would otherwise read
        // backwards.
        juce::Graphics::ScopedSaveState mirrored(g);
        g.addTransform(juce::AffineTransform(-1.0f, 0.0f, float(w), 0.0f, 1.0f, 0.0f));
        backArrow->drawWithin(g, getArrowArea(), juce::RectanglePlacement::centred, 1.0f);
    }
    const auto badge = getBadgeArea();
    g.setColour(GetUIColour(9));
    g.fillEllipse(badge.toFloat());
    g.setColour(GetUIColour(10));
    g.setFont(tileFont(true, 12.0f));
    g.drawText(juce::String(otherDevicesCount.get()), badge, juce::Justification::centred, true);
}
