/*
 * Draws the tab's small controls and handles the pointer on them. Their state sits in properties
 * such as selected, value and sourceEnabled; the constructors connect the changed signals, so
 * setting a property from outside is enough to refresh the control. A click goes no further than
 * the control: the hold steps its own value and a link tile emits removeRequested, which leaves
 * model edits to the owner. Disabled looks take the whole parent chain into account through two
 * shared helpers.
 */
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <array>

namespace {

using Hold = LumaraEnums::AutoSwitchingMinHold;

// One 30 x 24 gauge a value: the needle left, up or right.
constexpr std::array<const char*, 3> gaugeSvgs {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="24" viewBox="0 0 30 24">
<path d="M3 21a12 12 0 0 1 24 0" fill="none" stroke="#ffffff" stroke-width="3"/>
<path d="M15 21L7 15" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="24" viewBox="0 0 30 24">
<path d="M3 21a12 12 0 0 1 24 0" fill="none" stroke="#ffffff" stroke-width="3"/>
<path d="M15 21V10" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="24" viewBox="0 0 30 24">
<path d="M3 21a12 12 0 0 1 24 0" fill="none" stroke="#ffffff" stroke-width="3"/>
<path d="M15 21L23 15" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/></svg>)",
};
// Indexed by the hold's integer value, as gaugeSvgs is, so the two arrays must keep one order.
constexpr std::array<const char*, 3> holdTexts { "RELAXED", "NEUTRAL", "FAST" };

constexpr const char* removeIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">
<circle cx="14" cy="14" r="13" fill="#ff2c2c"/>
<path d="M9 9l10 10M19 9L9 19" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round"/></svg>)";
constexpr const char* plusSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11">
<path d="M4 0h2v4.5h4v2H6V11H4V6.5H0v-2h4z" fill="#000000"/></svg>)";

// Red, green and blue times 1/1.4, truncated; opaque.
juce::Colour pressed(juce::Colour c)
{
    // The lit tile's 185, 193, 207 becomes 132, 137, 147.
    const auto part = [](juce::uint8 v) { return juce::uint8(float(v) * (1.0f / 1.4f)); };
    return juce::Colour(part(c.getRed()), part(c.getGreen()), part(c.getBlue()), juce::uint8(0xff));
}

bool enabledWithParents(const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return false;
    return true;
}

// Called from enablementChanged, which JUCE also sends to the children of a component whose
// enablement changes, so a disabled parent fades them too.
void fadeByEnablement(juce::Component& c)
{
    c.setAlpha(enabledWithParents(c) ? 1.0f : 128.0f / 255.0f);
}

} // namespace

juce::String GetMXSInputName(int code)
{
    static const std::array<const char*, 9> named { "USB 1 Main", "USB 1 Chat", "USB 2",     "Bluetooth", "Sounds",
                                                    "Game",       "Music",      "Virtual A", "Virtual B" };
    if (code >= 0 && code <= 3)
        return "Combo " + juce::String(code + 1);
    // Neighbouring pairs: 4 gives "Combo 1+2", 5 "Combo 2+3" and 6 "Combo 3+4".
    if (code >= 4 && code <= 6)
        return "Combo " + juce::String(code - 3) + "+" + juce::String(code - 2);
    // Code 7 is entry 0, "USB 1 Main", and 15 is entry 8, "Virtual B"; the range must match the
    // nine entries.
    if (code >= 7 && code <= 15)
        return named[size_t(code - 7)];
    return {};
}

// --- tile ----------------------------------------------------------------------

LumaraAutoSwitching::Button::Button(const juce::String& label) : juce::Button(label)
{
    selectedConnection = selected.changed.connect([this](bool) { repaint(); });
}

void LumaraAutoSwitching::Button::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = float(getWidth()), h = float(getHeight());
    // The ring is a full-size blue fill of which the inner tile, inset by 3 pixels, leaves the
    // rim. It comes before the enabled test, so a disabled tile still shows its selection.
    if (selected.get())
    {
        g.setColour(juce::Colour(0xff0075ff));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.8f);
    }
    const juce::Rectangle<float> inner(3.0f, 3.0f, std::max(w - 6.0f, 0.0f), std::max(h - 6.0f, 0.0f));
    // A disabled tile ends here as a plain slab, without its label or ON state.
    if (!enabledWithParents(*this))
    {
        g.setColour(juce::Colour(0xff375266));
        g.fillRoundedRectangle(inner, 3.8f);
        return;
    }
    const bool on = getToggleState();
    const juce::Colour base(on ? 0xffb9c1cf : 0xff575757);
    g.setColour(down ? pressed(base) : base);
    g.fillRoundedRectangle(inner, 3.8f);
    g.setFont(GetLumaraFont(21.13f));
    g.setColour(juce::Colour(on ? 0xff000000 : 0xffb7b7b7));
    g.drawText(getButtonText(), juce::Rectangle<int>(8, 3, std::max(getWidth() - 6, 0), std::max(getHeight() - 6, 0)),
               juce::Justification::topLeft, true);
}

// --- minimum hold --------------------------------------------------------------

LumaraAutoSwitching::MinHoldToggle::MinHoldToggle()
{
    valueConnection = value.changed.connect([this](Hold v) { OnMinHoldChanged(v); });
    // Connecting does not run the handler, so the text and icon of the initial value are filled in
    // here.
    OnMinHoldChanged(Hold::neutral);
}

void LumaraAutoSwitching::MinHoldToggle::OnMinHoldChanged(Hold v)
{
    const int i = int(v);
    // The check also keeps the index inside the three-entry arrays.
    if (i < 0 || i > 2)
        return; // a value the console cannot mean keeps what shows
    text = holdTexts[size_t(i)];
    icon = createDrawableFromSvg(gaugeSvgs[size_t(i)]);
    repaint();
}

void LumaraAutoSwitching::MinHoldToggle::mouseDown(const juce::MouseEvent&)
{
    const int v = int(value.get());
    // Steps 0, 1, 2, 0; a value outside them, such as 5 or -1, goes to 0. The text and icon follow
    // through the changed signal.
    value.set(Hold(v + 1 < 3 && v >= 0 ? v + 1 : 0));
}

void LumaraAutoSwitching::MinHoldToggle::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0xff575757));
    g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), 3.82f);
    if (icon != nullptr)
    {
        // The icon square starts 38 pixels from the right edge and is 23 wide, which leaves 15
        // free. The caption is centred in the first 134 pixels, not in the full width.
        const float stripX = float(w - 12 - 29);
        const juce::Rectangle<float> square(stripX + 3.0f, (float(h) - 23.0f) / 2.0f, 23.0f, 23.0f);
        icon->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
    }
    g.setFont(GetLumaraFont(20.0f));
    g.setColour(juce::Colours::white);
    g.drawText(text, juce::Rectangle<int>(0, 0, 134, h), juce::Justification::centred, true);
}

// --- link tiles ----------------------------------------------------------------

LumaraAutoSwitching::LinkItem::LinkItem(const juce::String& n) : name(n)
{
    enabledConnection = sourceEnabled.changed.connect([this](bool) { repaint(); });
    // setImages copies the drawable, so the local one may go at the end of this statement.
    if (auto icon = createDrawableFromSvg(removeIconSvg))
        removeButton.setImages(icon.get());
    removeButton.setEdgeIndent(0);
    // The click's own delivery outlives the tile: the owner acts later.
    removeButton.onClick = [this] { removeRequested(); };
    // Moving onto the child button is an exit for the tile; listening to the button brings its
    // enter and exit events to the handlers below as well.
    removeButton.addMouseListener(this, false);
    addChildComponent(removeButton);
}

LumaraAutoSwitching::LinkItem::~LinkItem()
{
    removeButton.removeMouseListener(this);
}

// Runs on enablement changes as well as pointer moves, so disabling a hovered tile hides the
// button at once.
void LumaraAutoSwitching::LinkItem::UpdateHover()
{
    removeButton.setVisible(hovered && isEnabled());
    repaint();
}

void LumaraAutoSwitching::LinkItem::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    UpdateHover();
}

// The event may come from the tile or from removeButton, hence the conversion to tile coordinates.
// In a 100 x 73 tile the button sits at (36, 45), so an exit at its point (10, 5) is tile point
// (46, 50), still inside.
void LumaraAutoSwitching::LinkItem::mouseExit(const juce::MouseEvent& e)
{
    // Leaving for the remove button (or back from it) keeps the tile hovered.
    hovered = getLocalBounds().contains(e.getEventRelativeTo(this).getPosition());
    UpdateHover();
}

void LumaraAutoSwitching::LinkItem::enablementChanged()
{
    fadeByEnablement(*this);
    UpdateHover();
}

void LumaraAutoSwitching::LinkItem::paint(juce::Graphics& g)
{
    // The box is at most 45 high; what lies below stays unpainted, which leaves room for the
    // remove button.
    const int w = getWidth(), h45 = std::min(getHeight(), 45);
    const juce::uint8 grey = hovered && isEnabled() ? 0x6c : 0x1f;
    // This dims for the source's state; the fade of a disabled tile is the component's alpha and
    // comes on top.
    const juce::uint8 alpha = sourceEnabled.get() ? 0xff : 0x80;
    g.setColour(juce::Colour(grey, grey, grey, alpha));
    g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h45), 2.0f);
    g.setColour(juce::Colour(juce::uint8(0xff), juce::uint8(0xff), juce::uint8(0xff), alpha));
    g.setFont(getAppFont(0, 16.0f));
    g.drawFittedText(name, juce::Rectangle<int>(20, 0, std::max(w - 40, 0), h45), juce::Justification::centred, 2,
                     1.0f);
}

void LumaraAutoSwitching::LinkItemMXS::paint(juce::Graphics& g)
{
    LinkItem::paint(g);
    // Painted after the base so that it lies on the box, and opaque even when the source is off.
    // It ends at x 11.88, clear of the name area that starts at 20.
    g.setColour(juce::Colour(0xff8d8d8d));
    g.fillRoundedRectangle(7.88f, 7.0f, 4.0f, 31.0f, 2.0f);
}

// The button sits on the bottom edge. In a tile lower than 28 it is centred and overhangs instead:
// height 20 gives y = 20 - 20 - 4 = -4.
void LumaraAutoSwitching::LinkItem::resized()
{
    const int w = getWidth(), h = getHeight(), b = std::min(h, 28);
    removeButton.setBounds((w - 28) / 2, h - b - (28 - b) / 2, 28, 28);
}

// --- add button ----------------------------------------------------------------

LumaraAutoSwitching::AddLinkButton::AddLinkButton() : juce::Button({}), icon(createDrawableFromSvg(plusSvg))
{
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
}

void LumaraAutoSwitching::AddLinkButton::enablementChanged()
{
    // The fade is the whole disabled look, as paintButton does not test for it. The base call has
    // to stay, since juce::Button updates its own state there.
    fadeByEnablement(*this);
    juce::Button::enablementChanged();
}

void LumaraAutoSwitching::AddLinkButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(juce::Colour(down ? 0xff2266b6 : 0xff308fff));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 2.0f);
    if (icon != nullptr)
        icon->drawWithin(g, { (w - 15.0f) / 2.0f, (h - 15.0f) / 2.0f, 15.0f, 15.0f }, juce::RectanglePlacement::centred,
                         1.0f);
}
