/*
 * Builds the list of audio sources that can be added as strips, and the button that opens it in a
 * call-out box. The list is a snapshot: Update reads the target console's model and sets which
 * items can be clicked, which are shown, their names and the size, and openPopover calls it before
 * each showing. A click goes through choose, which writes the source's enabled flag back to the
 * model and dismisses the box. The button keeps the pop-over as a member and lends it to a
 * temporary wrapper, so it has to be taken out of an old box before it goes into a new one.
 */
#include "ui/lumara/mixer/NewStripPopover.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>
#include <cmath>

namespace {

// A stereo pair and its two mono halves.
struct Group
{
    // These are AudioSourceType values, used directly as indexes into items and into the model's
    // audioSources.
    int pair, left, right;
};
// Together with the two tables below, these rows name each type from 0 to 32 exactly once; a type
// in none of them would never have its enabled state refreshed by Update.
constexpr Group pairGroups[] = { { 9, 7, 8 },    { 12, 10, 11 }, { 15, 13, 14 },
                                 { 18, 16, 17 }, { 23, 25, 26 }, { 24, 27, 28 } };
// Kept apart from the pairs because its visibility hangs on the pair's own source alone: with 2
// enabled the list shows 2, dimmed, and otherwise it shows 0 and 1.
constexpr Group comboGroup { 2, 0, 1 };
constexpr int standAlone[] = { 3, 4, 5, 6, 19, 20, 21, 22, 29, 30, 31, 32 };

// Null while the pop-over sits in no box; this parent search is the sole test for being open, as
// no flag is kept.
juce::CallOutBox* enclosingBox(juce::Component& c)
{
    return c.findParentComponentOfClass<juce::CallOutBox>();
}

} // namespace

// --- the item ---------------------------------------------------------------------------

NewStripPopover::Item::Item(std::unique_ptr<juce::Drawable> i, LumaraEnums::AudioSourceType t)
    : juce::Button({}), icon(std::move(i)), type(t)
{
    // The name is painted by hand, so a new text needs its own repaint.
    textConnection = text.changed.connect([this](const juce::String&) { repaint(); });
}

void NewStripPopover::Item::enablementChanged()
{
    setAlpha(isEnabled() ? 1.0f : 0.3f);
}

void NewStripPopover::Item::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // A disabled item paints no background, so the pop-over's fill shows through behind the dimmed
    // icon and text.
    if (isEnabled())
        g.fillAll(highlighted ? juce::Colour(0xFF383838) : juce::Colour(0xFF2C2C2C));
    // The text starts at 9 + 21 + 19 = 49 pixels; Update's allowance of 75 for each name therefore
    // leaves 26 to its right.
    auto area = getLocalBounds();
    area.removeFromLeft(9);
    const auto iconBox = area.removeFromLeft(21).withSizeKeepingCentre(std::min(21, area.getWidth() + 21), 21);
    if (icon != nullptr)
    {
        // Both placements keep the icon's proportions: fillDestination scales until the box is
        // covered, so an icon that is not square runs over its edge, while centred fits it inside.
        const int t = int(type);
        const auto placement = (t >= 0 && t <= 4) ? juce::RectanglePlacement::fillDestination
                                                  : juce::RectanglePlacement::centred;
        icon->drawWithin(g, iconBox.toFloat(), placement, 1.0f);
    }
    area.removeFromLeft(19);
    g.setColour(juce::Colour(0xFFFFFFFF));
    g.setFont(GetLumaraFontOfHeight(14.0f));
    g.drawText(text.get(), area, juce::Justification::centredLeft, true);
}

// --- the pop-over ------------------------------------------------------------------------

NewStripPopover::NewStripPopover(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s), target(t), lookAndFeel(std::make_unique<LumaraLookAndFeel>())
{
    // Items are added in type order with no gaps, so items[t] is the item of type t; Update and
    // the group tables depend on that.
    for (int type = 0; type < LumaraAudioRecords::audioSourceCount; ++type)
    {
        auto icon = GetAudioSourceIcon(LumaraEnums::AudioSourceType(type));
        if (icon != nullptr)
            icon->replaceColour(juce::Colours::black, juce::Colour(0xFFFFFFFF));
        auto item = std::make_unique<Item>(std::move(icon), LumaraEnums::AudioSourceType(type));
        item->onClick = [this, type] { choose(LumaraEnums::AudioSourceType(type)); };
        addAndMakeVisible(*item);
        items.push_back(std::move(item));
    }
    Update();
    setLookAndFeel(lookAndFeel.get());
}

NewStripPopover::~NewStripPopover()
{
    // The look-and-feel is a member and dies before the Component base, so it has to be detached
    // first.
    setLookAndFeel(nullptr);
}

void NewStripPopover::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& info = GetLumaraInfo(session, target.get());
    const auto en = [&](int t) { return info.audioSources[std::size_t(t)].enabled.get(); };
    const auto item = [&](int t) -> Item& { return *items[std::size_t(t)]; };

    {
        const auto [p, a, b] = comboGroup;
        item(p).setEnabled(!en(p) && !en(a) && !en(b));
        item(a).setEnabled(!en(a) && !en(p));
        item(b).setEnabled(!en(b) && !en(p));
        item(p).setVisible(en(p));
        item(a).setVisible(!en(p));
        item(b).setVisible(!en(p));
    }
    // A pair is shown until one of its halves is in use. For 9, 7 and 8: with none enabled, 9 can
    // be clicked; with 9 enabled, 9 stays but is dimmed; with 7 enabled, 9 gives way to a dimmed 7
    // and a clickable 8.
    for (const auto& [p, a, b] : pairGroups)
    {
        item(p).setEnabled(!en(p) && !en(a) && !en(b));
        item(a).setEnabled(!en(a) && !en(p));
        item(b).setEnabled(!en(b) && !en(p));
        const bool pairShown = !en(a) && !en(b);
        item(p).setVisible(pairShown);
        item(a).setVisible(!pairShown);
        item(b).setVisible(!pairShown);
    }
    for (int t : standAlone)
        item(t).setEnabled(!en(t));

    const auto font = GetLumaraFontOfHeight(14.0f);
    int width = minimumWidth;
    for (auto& i : items)
    {
        const auto& name = info.audioSources[std::size_t(int(i->type))].name.get();
        i->text.set(juce::String::fromUTF8(name.data(), int(name.size())));
        // Hidden items count too, so the width does not depend on which are shown. A name 130.4
        // pixels wide asks for 131 + 75 = 206; one of 100 asks for 175 and the minimum of 180
        // wins.
        width = std::max(width, int(std::ceil(font.getStringWidthFloat(i->text.get()))) + 75);
    }

    const auto layout = GetLumaraModelLayout(session.GetDevice(target.get()).lumaraModel.get());
    const auto has = [&](int id) {
        return std::find(layout.sourceTypes.begin(), layout.sourceTypes.end(), LumaraEnums::VideoSourceType(id))
               != layout.sourceTypes.end();
    };
    // These two checks only hide, and must follow the pair loop, which would otherwise make the
    // items visible again.
    if (!has(3))
        for (int t : { 16, 17, 18 })
            item(t).setVisible(false);
    if (!has(7))
        for (int t : { 24, 27, 28 })
            item(t).setVisible(false);

    const auto shown = std::count_if(items.begin(), items.end(), [](const auto& i) { return i->isVisible(); });
    // Ten shown items give 10 * 42 - 1 = 419, one pixel more than the rows and the gaps between
    // them; with none shown the height is held at 0.
    setSize(width, std::max(0, int(shown) * (itemHeight + itemGap) - 1));
    // setSize lays out only when the size changes, yet a different set of items can come to the
    // same size.
    resized();
}

void NewStripPopover::choose(LumaraEnums::AudioSourceType type)
{
    // An item is clickable only if its source was off at the last Update, so the toggle normally
    // switches it on. With no console the click just closes the box.
    if (!target.get().isNone())
    {
        auto& enabled = GetLumaraInfo(session, target.get()).audioSources[std::size_t(int(type))].enabled;
        enabled.set(!enabled.get());
    }
    if (auto* box = enclosingBox(*this))
        box->exitModalState(0);
}

void NewStripPopover::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF383838));
}

void NewStripPopover::resized()
{
    auto area = getLocalBounds();
    for (auto& i : items)
        if (i->isVisible())
        {
            i->setBounds(area.removeFromTop(itemHeight));
            area.removeFromTop(itemGap);
        }
}

// --- the button ---------------------------------------------------------------------------

NewStripButton::NewStripButton(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : juce::Button({}), icon(createDrawableFromSvg(mixer_artwork::plus)), popover(s, t)
{
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colour(0xFF6C6C6C));
    onClick = [this] { openPopover(); };
}

NewStripButton::~NewStripButton()
{
    // An open box owns the wrapper that holds the pop-over; take it out first.
    if (auto* box = enclosingBox(popover))
    {
        if (auto* parent = popover.getParentComponent())
            parent->removeChildComponent(&popover);
        // The box is removed later from the message loop, by which time the look-and-feel it
        // borrowed from the pop-over is gone.
        box->setLookAndFeel(nullptr);
        box->exitModalState(0);
    }
}

void NewStripButton::openPopover()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto bounds = getScreenBounds();
    // A dismissed box may still be waiting for removal and holding the pop-over.
    if (auto* box = enclosingBox(popover))
    {
        if (auto* parent = popover.getParentComponent())
            parent->removeChildComponent(&popover);
        box->exitModalState(0);
    }
    // Has to come before the wrapper is made, as the wrapper copies the size set here.
    popover.Update();
    // The call-out box takes ownership of its content, so it gets this throwaway parent; adding
    // the pop-over as a child leaves it owned by the button.
    auto wrapper = std::make_unique<juce::Component>();
    wrapper->setSize(popover.getWidth(), popover.getHeight());
    popover.setTopLeftPosition(0, 0);
    popover.setVisible(true);
    wrapper->addAndMakeVisible(popover);
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(wrapper), bounds, nullptr);
    box.setLookAndFeel(popover.lookAndFeel.get());
    box.setComponentID(StyleKeys::noBgStyle);
    box.setAlwaysOnTop(true);
    box.setArrowSize(0.0f);
    // A click outside closes the box and also reaches what lies beneath, except on the button's
    // own area, where it would open the box again.
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}

void NewStripButton::enablementChanged()
{
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void NewStripButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto c = juce::Colour(0xFF171717);
    g.setColour(down ? c.darker(0.2f) : c);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    // The plus is shrunk to fit 25 by 25 if need be but never enlarged.
    if (icon != nullptr)
        icon->drawWithin(g, getLocalBounds().withSizeKeepingCentre(25, 25).toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}
