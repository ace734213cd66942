/*
 * Draws a dark veil with an icon and a message picked by type from a fixed table. The popup owns
 * the component and gives it its full bounds; the component works out the icon area in resized(),
 * and paint() reads it. The message text is set at construction, and the popup then copies it into
 * its own description.
 */
#include "ui/console/kit/windows/LockoutOverlays.h"

#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/MultilineLabel.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view recordSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="81" height="80" viewBox="0 0 81 80">)svg"
    R"svg(<defs><linearGradient id="red" x1="0" y1="0" x2="0" y2="1">)svg"
    R"svg(<stop offset="0" stop-color="#FF4242"/><stop offset="1" stop-color="#E41111"/></linearGradient></defs>)svg"
    R"svg(<circle cx="40.5" cy="40" r="40" fill="url(#red)"/><circle cx="40.5" cy="40" r="17" fill="#000000"/>)svg"
    R"svg(</svg>)svg";

// A box with an arrow through its lid: a show moving in or out.
constexpr std::string_view showSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="58" height="51" viewBox="0 0 58 51">)"
    R"(<path d="M0 18H20V24H6V45H52V24H38V18H58V51H0Z M25 0H33V22H41L29 36L17 22H25Z" fill="#F4C10D"/>)"
    R"(</svg>)";

struct OverlayRow
{
    std::string_view svg;
    const char* message;
};

// Indexed by LockoutOverlays::Type, so the rows must stay in the enum's order: type 2 picks the
// export row.
constexpr std::array<OverlayRow, 4> overlays { {
    { recordSvg, "RECORDING IN PROGRESS" },
    { showSvg, "SHOW IMPORT IN PROGRESS" },
    { showSvg, "SHOW EXPORT IN PROGRESS" },
    { showSvg, "SHOW CREATION IN PROGRESS" },
} };

} // namespace

LockoutOverlayComponent::LockoutOverlayComponent(int type) : message(std::make_unique<MultilineLabel>())
{
    setOpaque(false);
    message->setOpaque(false);
    // A type out of range leaves icon null and the text empty, so paint() fills the veil and draws
    // nothing on it.
    if (type >= 0 && type < int(overlays.size()))
    {
        const auto& row = overlays[static_cast<std::size_t>(type)];
        icon = createDrawableFromSvg(row.svg);
        message->text = TRANS(row.message);
    }
    message->fontHeight = 36.0f;
    message->maxLines = 2;
    // The popup speaks for the label: its description carries the same text.
    message->setAccessible(false);
    addAndMakeVisible(*message);
}

LockoutOverlayComponent::~LockoutOverlayComponent() = default;

void LockoutOverlayComponent::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(129).withAlpha(juce::uint8(0xCC)));
    if (icon != nullptr)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LockoutOverlayComponent::resized()
{
    // Stacked from the top, each part taking at most what is left. At 1280 x 800 the icon is at y
    // 221, 80 high, and the message at y 330, 288 x 150. At height 250 the icon shrinks to 29 and
    // the message to 0.
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 221);
    const int ih = juce::jmin(h - top, 80);
    const int ix = (w - 80) / 2;
    iconArea = { ix, top, w - 2 * ix, ih };
    const int below = h - top - ih;
    const int gap = juce::jmin(below, 29);
    const int mx = (w - 288) / 2;
    message->setBounds(mx, top + ih + gap, juce::jmax(w - 2 * mx, 0), juce::jmax(juce::jmin(below - gap, 150), 0));
}

LockoutOverlays::LockoutOverlays(int type)
    : RequestedPopup("lockout"), content(std::make_unique<LockoutOverlayComponent>(type))
{
    setOpaque(false);
    addAndMakeVisible(*content);
    setDescription(content->message->text);
}

LockoutOverlays::~LockoutOverlays() = default;

void LockoutOverlays::resized()
{
    content->setBounds(getLocalBounds());
}
