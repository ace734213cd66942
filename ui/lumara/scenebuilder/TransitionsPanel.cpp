/*
 * Turns a transition (type, subtype, invert) into one number from 1 to 24 and back, and uses that
 * number as icon, menu item ID and table position alike. When target changes, the panel drops its
 * old links, connects to the new console's transition model and pulls its present values. A press
 * on the icon or chevron opens the selector's menu; the chosen ID becomes three property values,
 * which chainCopy links with the model. The step buttons write the time to the model, and label,
 * buttons and icon are refreshed by the model's change signals, not by the click itself.
 */
#include "ui/lumara/scenebuilder/TransitionsPanel.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraArtwork.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <array>

namespace {

using Type = LumaraEnums::TransitionType;
using Sub = LumaraEnums::TransitionSubType;

// dotsIcon spells this same colour as #1fd6ef inside its SVG text, so a change of colour has to be
// made in both places.
const juce::Colour cyan { 0xff1fd6ef };

// Index 1..24: the transition, and for the wipes the region the new picture
// covers in the 40 x 40 icon.
struct IconRow
{
    Type type;
    // The number behind the TransitionSubType; transitionOfIndex casts it back.
    int subType;
    bool invert;
    // SVG path data inside the 2..38 square; nullptr marks the rows drawn by dotsIcon.
    const char* region;
};
// The order is tied to the formula in TransitionIconIndex: wipe subtype s stands at index 2s - 1
// plain and 2s inverted, and index i is element i - 1. Subtype 4, for instance, has indices 7 and
// 8, elements 6 and 7. The two regions of a pair together fill the 2..38 square. Moving a row
// without the formula and the ID lists in buildMenu would pair icons with the wrong transition.
constexpr std::array<IconRow, 24> iconRows { {
    { Type::fade, 0, false, nullptr },
    { Type::dip, 1, false, nullptr },
    { Type::wipe, 2, false, "M2 2H20V38H2Z" },
    { Type::wipe, 2, true, "M20 2H38V38H20Z" },
    { Type::wipe, 3, false, "M2 2H38V20H2Z" },
    { Type::wipe, 3, true, "M2 20H38V38H2Z" },
    { Type::wipe, 4, false, "M2 2H20V20H2Z" },
    { Type::wipe, 4, true, "M20 2H38V38H2V20H20Z" },
    { Type::wipe, 5, false, "M20 2H38V20H20Z" },
    { Type::wipe, 5, true, "M2 2H20V20H38V38H2Z" },
    { Type::wipe, 6, false, "M20 20H38V38H20Z" },
    { Type::wipe, 6, true, "M2 2H38V20H20V38H2Z" },
    { Type::wipe, 7, false, "M2 20H20V38H2Z" },
    { Type::wipe, 7, true, "M2 2H38V38H20V20H2Z" },
    { Type::wipe, 8, false, "M2 2h12v12H2zM26 2h12v12H26zM2 26h12v12H2zM26 26h12v12H26z" },
    { Type::wipe, 8, true, "M14 2H26V14H38V26H26V38H14V26H2V14H14Z" },
    { Type::wipe, 9, false, "M2 2H11V38H2ZM29 2H38V38H29Z" },
    { Type::wipe, 9, true, "M11 2H29V38H11Z" },
    { Type::wipe, 10, false, "M2 2H38V11H2ZM2 29H38V38H2Z" },
    { Type::wipe, 10, true, "M2 11H38V29H2Z" },
    { Type::wipe, 11, false, "M2 2L38 2 2 38Z" },
    { Type::wipe, 11, true, "M38 2L38 38 2 38Z" },
    { Type::wipe, 12, false, "M2 2L2 38 38 38Z" },
    { Type::wipe, 12, true, "M2 2L38 2 38 38Z" },
} };

// The fade and dip icons: a black square outlined in cyan with a 9 x 9 grid
// of dots, fading by column (fade) or through black in the middle (dip).
juce::String dotsIcon(bool dip)
{
    // One value per column, left to right; used only by fade, as dip takes its shading from the
    // gradient.
    constexpr float opacity[9] = { 1.0f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f };
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)";
    // The gradient is in the coordinates of the whole icon and runs from x = 37 to x = 3, the
    // outer edges of the dot grid, so each dot shows its own slice of it. Relative to the dots'
    // own boxes, each 2 px dot would show the full run instead. The stops at 0.48 and 0.57 lie at
    // about x = 20.7 and 17.6, which darkens the middle.
    if (dip)
        svg << R"(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="37" y1="0" x2="3" y2="0">)"
            << R"(<stop offset="0" stop-color="#1fd6ef"/><stop offset="0.48" stop-color="#000001"/>)"
            << R"(<stop offset="0.57" stop-color="#000001"/><stop offset="1" stop-color="#1fd6ef"/></linearGradient></defs>)";
    svg << R"(<rect x="0.5" y="0.5" width="39" height="39" fill="#000001" stroke="#1fd6ef" stroke-width="1"/>)";
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 9; ++row)
        {
            // Nine dots at a pitch of 4 start at 3 and end at 35 + 2 = 37, which leaves a margin
            // of 3 on both sides.
            svg << "<rect x=\"" << 3 + 4 * column << "\" y=\"" << 3 + 4 * row << "\" width=\"2\" height=\"2\" ";
            if (dip)
                svg << "fill=\"url(#g)\"/>";
            else
                svg << "fill=\"#1fd6ef\" fill-opacity=\"" << opacity[column] << "\"/>";
        }
    return svg + "</svg>";
}

// Expects artwork filled with pure black, which is what gets swapped for the colour; parts in
// another colour keep theirs. The result is null when no drawable could be made, so callers test
// it before use.
std::unique_ptr<juce::Drawable> svgIcon(const char* svg, juce::Colour colour)
{
    auto icon = createDrawableFromSvg(svg);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, colour);
    return icon;
}

// With the even-odd rule the inner circle becomes a hole in the disc, and the hand inside it is
// filled again.
constexpr const char* clockSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="14" viewBox="0 0 11 14"><path fill="#000000" fill-rule="evenodd" d="M4 0h3v1.5H4zM5.5 2.5a5.5 5.5 0 1 1 0 11a5.5 5.5 0 1 1 0-11zm0 1.5a4 4 0 1 0 0 8a4 4 0 1 0 0-8zM5 5h1v3.5H5z"/></svg>)";
constexpr const char* minusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="3" viewBox="0 0 10 3"><rect width="10" height="3" fill="#000000"/></svg>)";
constexpr const char* stepPlusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11"><path fill="#000000" d="M3.5 0h3v4h3.5v3H6.5v4h-3V7H0V4h3.5z"/></svg>)";
constexpr const char* arrowSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9"><path fill="#000000" d="M0 0L7 4.5 0 9z"/></svg>)";

std::unique_ptr<ColouredDrawableButton> stepButton(const char* svg, Clock& clock)
{
    auto button = std::make_unique<ColouredDrawableButton>(ColouredDrawableButton::insetRoundedRectangle, clock);
    button->setButtonStyle(juce::DrawableButton::ImageOnButtonBackgroundOriginalSize);
    if (auto icon = svgIcon(svg, cyan))
        button->setImages(icon.get());
    button->setColours(juce::Colour(0xff375266), juce::Colour(0xff375266), juce::Colour(0x00000000),
                       juce::Colour(0xff000000));
    button->repeatWhileHeld.set(true);
    return button;
}

} // namespace

// Example: wipe 9 gives 17, inverted 18. The range test keeps the formula's results within 3..24,
// so they can serve as table indices; a subtype outside 2..12 falls back to fade, as does a dip
// other than to black. Invert plays no part outside wipes.
int TransitionIconIndex(Type type, Sub subType, bool invert)
{
    const int s = int(subType);
    if (type == Type::wipe)
        return s >= 2 && s <= 12 ? 2 * s - (invert ? 0 : 1) : 1;
    if (type == Type::dip && subType == Sub::dipBlack)
        return 2;
    return 1;
}

TransitionChoice transitionOfIndex(int index)
{
    // Zero and negative numbers end here too, before the subtraction and the cast to an unsigned
    // size.
    if (index < 2 || index > int(iconRows.size()))
        return { Type::fade, Sub::none, false };
    const auto& row = iconRows[std::size_t(index - 1)];
    return { row.type, Sub(row.subType), row.invert };
}

// Wipe icons come out white, outline and region alike, for the caller to recolour by replacing
// white. The fade and dip icons hold no white, so that replacement leaves them as drawn.
std::unique_ptr<juce::Drawable> CreateTransitionIcon(int index)
{
    if (index < 1 || index > int(iconRows.size()))
        return nullptr;
    const auto& row = iconRows[std::size_t(index - 1)];
    if (row.region == nullptr)
        return createDrawableFromSvg(dotsIcon(row.type == Type::dip).toStdString());
    const juce::String svg =
        juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)")
        + R"(<rect x="0.5" y="0.5" width="39" height="39" fill="none" stroke="#ffffff" stroke-width="1"/>)"
        + R"(<path fill="#ffffff" d=")" + row.region + R"("/></svg>)";
    return createDrawableFromSvg(svg.toStdString());
}

// --- TypeSelector ------------------------------------------------------------

TransitionsPanel::TypeSelector::TypeSelector() : chevron(svgIcon(lumara_artwork::chevron, juce::Colours::white)) {}

void TransitionsPanel::TypeSelector::paint(juce::Graphics& g)
{
    // The panel lays the selector out 9 px wide, so the chevron fills its width and is really
    // centred only in height.
    if (chevron != nullptr)
        chevron->drawWithin(g, juce::Rectangle<int>((getWidth() - 9) / 2, (getHeight() - 5) / 2, 9, 5).toFloat(),
                            juce::RectanglePlacement::centred, 1.0f);
}

// Item IDs are the icon indices, so choose can turn a result straight back into a transition; none
// of them may be 0, which JUCE returns for a dismissed menu. The ticks on the submenus mark the
// path down to the current item.
juce::PopupMenu TransitionsPanel::TypeSelector::buildMenu()
{
    const int current = TransitionIconIndex(type.get(), subType.get(), invertWipe.get());
    // Found through the parent chain, so inside the panel this is the panel's own LookAndFeel. A
    // PopupMenu is no component and has no parent to inherit from, so it is set on each menu and
    // submenu.
    auto& look = getLookAndFeel();
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    menu.addItem(juce::PopupMenu::Item("FADE").setID(1).setTicked(current == 1));
    menu.addSeparator();
    juce::PopupMenu dip;
    dip.setLookAndFeel(&look);
    dip.addItem(juce::PopupMenu::Item("DIP BLACK").setID(2).setTicked(current == 2));
    dip.addSeparator();
    menu.addSubMenu("DIP", dip, true, nullptr, current == 2);
    menu.addSeparator();

    struct Group
    {
        const char* name;
        std::vector<int> items;
    };
    // The order here is the order on screen, not that of the IDs. Together the lists hold each of
    // 3..24 once; a wipe left out could still be shown by the bar but no longer chosen.
    const Group groups[] = {
        { "DIRECTIONAL", { 3, 4, 5, 6, 23, 24, 21, 22 } },
        { "BOX", { 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { "BARNDOOR", { 19, 20, 17, 18 } },
    };
    juce::PopupMenu wipe;
    wipe.setLookAndFeel(&look);
    for (const auto& group : groups)
    {
        juce::PopupMenu sub;
        sub.setLookAndFeel(&look);
        bool holds = false;
        for (int item : group.items)
        {
            auto icon = CreateTransitionIcon(item);
            // The LookAndFeel colours only the text of a ticked item, and these items have none,
            // so the icon itself has to show the choice.
            if (icon != nullptr && item == current)
                icon->replaceColour(juce::Colours::white, cyan);
            sub.addItem(juce::PopupMenu::Item().setID(item).setTicked(item == current).setImage(std::move(icon)));
            sub.addSeparator();
            holds = holds || item == current;
        }
        wipe.addSubMenu(group.name, sub, true, nullptr, holds);
        wipe.addSeparator();
    }
    menu.addSubMenu("WIPE", wipe, true, nullptr, type.get() == Type::wipe);
    menu.addSeparator();
    return menu;
}

void TransitionsPanel::TypeSelector::choose(int result)
{
    // The menu was dismissed; without this test, 0 would go on to transitionOfIndex and select
    // fade.
    if (result == 0)
        return;
    const auto choice = transitionOfIndex(result);
    type.set(choice.type);
    subType.set(choice.subType);
    invertWipe.set(choice.invert);
}

void TransitionsPanel::TypeSelector::mouseDown(const juce::MouseEvent&)
{
    ++menusOpened;
    // The menu answers after this method has returned, when the selector may be gone. The safe
    // pointer then reads null and the result is dropped.
    juce::Component::SafePointer<TypeSelector> self(this);
    const auto options = juce::PopupMenu::Options().withMousePosition().withMinimumWidth(getWidth());
    buildMenu().showMenuAsync(options, [self](int result) {
        if (self != nullptr)
            self->choose(result);
    });
}

// --- LookAndFeel -------------------------------------------------------------

TransitionsPanel::LookAndFeel::LookAndFeel() : subMenuArrow(svgIcon(arrowSvg, juce::Colours::white)) {}

// Shortcut text and the passed text colour are ignored, and no tick mark is drawn: a ticked row
// shows by its cyan text. The insets are clamped to the width that is left, so a narrow row gives
// empty areas, not negative ones.
void TransitionsPanel::LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      bool isSeparator, bool isActive, bool isHighlighted,
                                                      bool isTicked, bool hasSubMenu, const juce::String& text,
                                                      const juce::String&, const juce::Drawable* icon,
                                                      const juce::Colour*)
{
    const auto highlight = findColour(juce::PopupMenu::highlightedBackgroundColourId);
    if (isSeparator)
    {
        g.setColour(highlight);
        g.fillRect(area);
        return;
    }
    if (isActive && isHighlighted)
    {
        g.setColour(highlight);
        g.fillRect(area);
    }
    auto colour = isTicked ? cyan : findColour(juce::PopupMenu::textColourId);
    // Inactive items get half the alpha: for an opaque colour, 255 * 0.5 rounds to 128.
    colour = colour.withAlpha(juce::uint8(std::min(255, juce::roundToInt(colour.getAlpha() * (isActive ? 1.0 : 0.5)))));
    auto rest = area;
    if (icon != nullptr)
    {
        // The icon has 10 px of space before it and up to 20 px for itself, which are the 30 px
        // then taken off the text. In a wipe row of 35 px that leaves 5 px, all used up by the
        // indent.
        const int left = std::min(area.getWidth(), 10);
        icon->drawWithin(g,
                         juce::Rectangle<int>(area.getX() + left, area.getY(), std::min(area.getWidth() - left, 20),
                                              area.getHeight())
                             .toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
        rest = rest.withTrimmedLeft(std::min(rest.getWidth(), 30));
    }
    g.setColour(colour);
    g.setFont(getPopupMenuFont());
    const int indent = std::min(rest.getWidth(), 7);
    auto textArea = rest.withTrimmedLeft(indent);
    g.drawFittedText(text, textArea, juce::Justification::centredLeft, 1);
    if (hasSubMenu && subMenuArrow != nullptr)
    {
        // Example: in a row 100 px wide without an icon, the text area spans 7..100 and the arrow
        // 85..92.
        auto arrowArea = textArea.withTrimmedRight(std::min(textArea.getWidth(), 8));
        arrowArea = arrowArea.removeFromRight(std::min(arrowArea.getWidth(), 7));
        subMenuArrow->drawWithin(
            g, juce::Rectangle<int>(arrowArea.getX(), area.getY() + (area.getHeight() - 10) / 2, 7, 10).toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    }
}

void TransitionsPanel::LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int,
                                                              int& idealWidth, int& idealHeight)
{
    const int width = int(std::ceil(getPopupMenuFont().getStringWidthFloat(text)));
    // A width under 6 is taken as no text, as in the wipe rows that hold only an icon: 10 + 20 px
    // for it and 5 to spare. For text, the extra 30 cover the indent of 7, the arrow's 7 and its
    // right margin of 8, with 8 px left between text and arrow.
    idealWidth = width < 6 ? 35 : width + 30;
    idealHeight = isSeparator ? 2 : 28;
}

// --- TransitionsPanel --------------------------------------------------------

TransitionsPanel::TransitionsPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      clockIcon(svgIcon(clockSvg, cyan)),
      minusButton(stepButton(minusSvg, s.clock())),
      plusButton(stepButton(stepPlusSvg, s.clock())),
      typeSelector(std::make_unique<TypeSelector>()),
      separator(std::make_unique<FillComponent>(juce::Colour(0xff575757), FillComponent::rectangle, 3.0f)),
      lookAndFeel(std::make_unique<LookAndFeel>())
{
    setOpaque(true);
    setLookAndFeel(lookAndFeel.get());
    timeLabel.setFont(GetLumaraFont(18.0f));
    timeLabel.setColour(juce::Label::textColourId, cyan);
    timeLabel.setJustificationType(juce::Justification::centred);
    timeLabel.setInterceptsMouseClicks(false, false);
    if (clockIcon != nullptr)
        addAndMakeVisible(*clockIcon);
    addAndMakeVisible(timeLabel);
    for (auto* b : { minusButton.get(), plusButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    addAndMakeVisible(*typeSelector);
    addAndMakeVisible(*separator);
    // Only a change of target makes the links to a model; the constructor itself does not read
    // one.
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

TransitionsPanel::~TransitionsPanel()
{
    // The look and feel is a member and is destroyed before the Component base, so the base has to
    // let go of it first.
    setLookAndFeel(nullptr);
    targetConnection.disconnect();
    connections.clear();
    for (auto* b : { minusButton.get(), plusButton.get() })
        b->removeListener(this);
}

// The old links go first, so a former console can no longer change the bar. With no target the bar
// stays unlinked and keeps what it last showed.
void TransitionsPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connections.clear();
    if (uid.isNone())
        return;
    auto& m = GetLumaraInfo(session, uid).transition;
    connections.emplace_back(m.transition_time.changed.connect([this](int ms) { OnTransitionTimeChanged(ms); }));
    connections.emplace_back(m.type.changed.connect([this](Type) { UpdateTransitionIcon(); }));
    connections.emplace_back(m.transition_data.changed.connect([this](Sub) { UpdateTransitionIcon(); }));
    connections.emplace_back(m.invert_wipe.changed.connect([this](bool) { UpdateTransitionIcon(); }));
    chainCopy(m.type, typeSelector->type, connections);
    chainCopy(m.transition_data, typeSelector->subType, connections);
    chainCopy(m.invert_wipe, typeSelector->invertWipe, connections);
    // The signals report later changes only, so the present values are fetched once by hand.
    OnTransitionTimeChanged(m.transition_time.get());
    UpdateTransitionIcon();
}

// 2500 ms reads 2.5. Each button is disabled at its own end of the range, minus at 0 and plus at
// maxTimeMs.
void TransitionsPanel::OnTransitionTimeChanged(int ms)
{
    timeLabel.setText(juce::String::formatted("%.1f", double(float(ms) / 1000.0f)), juce::dontSendNotification);
    minusButton->setEnabled(ms > 0);
    plusButton->setEnabled(ms < maxTimeMs);
}

// The index depends on all three values, so each signal recomputes it from the whole model. Values
// that change one by one pass through other icons: from fade to wipe 2 inverted, in the order
// choose sets them, the type alone gives 1 while the subtype is outside 2..12, then the subtype
// gives 3 and invert 4. The last signal leaves the right icon.
void TransitionsPanel::UpdateTransitionIcon()
{
    auto& m = GetLumaraInfo(session, target.get()).transition;
    transitionIcon = CreateTransitionIcon(
        TransitionIconIndex(m.type.get(), m.transition_data.get(), m.invert_wipe.get()));
    if (transitionIcon != nullptr)
        transitionIcon->replaceColour(juce::Colours::white, cyan);
    repaint();
}

void TransitionsPanel::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& time = GetLumaraInfo(session, target.get()).transition.transition_time;
    // Steps end exactly on the limits: from 40 ms minus gives 0, and from 9950 ms plus gives
    // 10000. Testing against the limit before adding also keeps a large t from overflowing.
    const int t = time.get();
    if (button == minusButton.get())
        time.set(std::max(t - stepMs, 0));
    else if (button == plusButton.get())
        time.set(t >= maxTimeMs - stepMs ? maxTimeMs : t + stepMs);
}

void TransitionsPanel::mouseDown(const juce::MouseEvent& e)
{
    // resized puts the selector at x 65..73, so 73 is its last pixel. The test widens the area
    // that opens the menu to everything left of that, the icon included.
    if (juce::roundToInt(e.position.x) <= 73)
        typeSelector->mouseDown(e.getEventRelativeTo(typeSelector.get()));
}

void TransitionsPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (transitionIcon == nullptr)
        return;
    // The icon's box stays 45 x 35 whatever the panel's width, and is centred over a slot that is
    // narrower. At w = 40 the slot is 31 wide, the offset -7 and the box starts at x = 2.
    const int slotLeft = std::min(w, 9);
    const int slotWidth = std::min(w - slotLeft, 45);
    transitionIcon->drawWithin(g, juce::Rectangle<int>(slotLeft + (slotWidth - 45) / 2, (h - 35) / 2, 45, 35).toFloat(),
                               juce::RectanglePlacement::centred, 1.0f);
}

// Slices are cut off in turn, so their order sets the positions. The plus button is taken from the
// right before the clock, which leaves the label what lies between. The fixed parts add up to 185
// px, so a 300 px bar gives the label 115. The first 65 px hold the icon that paint draws, and
// mouseDown relies on where the selector ends.
void TransitionsPanel::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft(std::min(area.getWidth(), 65));
    typeSelector->setBounds(area.removeFromLeft(9));
    area.removeFromLeft(11);
    separator->setBounds(area.removeFromLeft(1).withSizeKeepingCentre(1, 37));
    area.removeFromLeft(11);
    minusButton->setBounds(area.removeFromLeft(27).withSizeKeepingCentre(27, 23));
    area.removeFromRight(11);
    plusButton->setBounds(area.removeFromRight(27).withSizeKeepingCentre(27, 23));
    area.removeFromLeft(11);
    const auto clockSlot = area.removeFromLeft(12);
    if (clockIcon != nullptr)
        clockIcon->setBounds(clockSlot.withSizeKeepingCentre(12, 14));
    timeLabel.setBounds(area);
}
