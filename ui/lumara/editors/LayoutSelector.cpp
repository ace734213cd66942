/*
 * Shows the icon of the scene's current layout and opens a menu to pick another. A change of
 * target reconnects the selector to the layout property and to the notice that the target's
 * layouts were read; both lead to a fresh icon. A press builds the menu, shows it without
 * blocking, and the result is written to the layout property, whose change signal then updates the
 * icon. Layouts are numbered from 0 straight through the groups, and -1 is the custom layout.
 */
#include "ui/lumara/editors/CompositionPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/editors/CompositionLookAndFeel.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

namespace {

const char* const closedArrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9" viewBox="0 0 7 9">
<path d="M0 0l7 4.5L0 9z" fill="#000000"/></svg>)svg";

const char* const openArrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="7" viewBox="0 0 9 7">
<path d="M0 0h9L4.5 7z" fill="#000000"/></svg>)svg";

const char* const customLayoutSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="49" height="28" viewBox="0 0 49 28">
<rect x="0.75" y="0.75" width="47.5" height="26.5" fill="#000000" stroke="#CE40B7" stroke-width="1.5"/>
<path d="M19 19l1-4 9-9 3 3-9 9zM27 8l3 3" fill="none" stroke="#CE40B7" stroke-width="1.5"/>
<path d="M17 21h15" stroke="#CE40B7" stroke-width="1.5"/></svg>)svg";

// The SVG arrows are drawn in black, the colour replaced here. The result may be null, which paint
// checks for.
std::unique_ptr<juce::Drawable> whiteArrow(const char* svg)
{
    auto d = createDrawableFromSvg(svg);
    if (d)
        d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

} // namespace

CompositionPanel::CompositionSelector::CompositionSelector(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                                           SceneWithLayer& scene)
    : session(s), target(t), sceneWithLayer(scene), menuLook(std::make_shared<CompositionLookAndFeel>())
{
    lifeLinks.push_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    lifeLinks.push_back(popupOpen.changed.connect([this](bool open) { OnPopupOpenChanged(open); }));
    chevron = whiteArrow(closedArrowSvg);
    repaint();
}

CompositionPanel::CompositionSelector::~CompositionSelector()
{
    // The callbacks hold a bare this, while the session and scene whose signals they hang on were
    // passed in from outside.
    layoutsNoticeLink.disconnect();
    layoutLink.disconnect();
    lifeLinks.clear();
}

void CompositionPanel::CompositionSelector::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old links go first, even when the new target is none, so the previous target's signals
    // no longer reach this selector.
    layoutLink.disconnect();
    layoutsNoticeLink.disconnect();
    if (uid.isNone())
        return;
    auto& layout = sceneWithLayer.scene.layout;
    layoutLink = layout.changed.connect([this](int l) { OnLayoutChanged(l); });
    // The layouts may be read after the target is set; the icon is then looked up again for the
    // same layout number.
    layoutsNoticeLink = session.GetLumaraLayouts(uid).layoutsRead.connect(
        [this] { OnLayoutChanged(sceneWithLayer.scene.layout.get()); });
    OnLayoutChanged(layout.get());
}

void CompositionPanel::CompositionSelector::OnLayoutChanged(int layout)
{
    // Cleared first, so a layout number that is not found leaves no icon rather than the previous
    // one.
    layoutIcon.reset();
    if (layout == -1)
        layoutIcon = createDrawableFromSvg(customLayoutSvg);
    else if (const auto* l = layoutAt(session.GetLumaraLayouts(target.get()), layout))
        layoutIcon = createDrawableFromSvg(l->icon.toStdString());
    repaint();
}

void CompositionPanel::CompositionSelector::OnPopupOpenChanged(bool open)
{
    chevron = whiteArrow(open ? openArrowSvg : closedArrowSvg);
    repaint();
}

void CompositionPanel::CompositionSelector::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0xff2c2c2cu));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    if (layoutIcon)
        layoutIcon->drawWithin(g, juce::Rectangle<float>(float((w - 80) / 2), float((h - 45) / 2), 80.0f, 45.0f),
                               juce::RectanglePlacement::centred, 1.0f);
    if (chevron)
    {
        // Both arrow shapes share the centre of this 10 pixel strip, which ends 11 pixels from the
        // right edge, so the arrow stays in place when it turns. At width 120 the strip runs from
        // 99 to 109.
        const auto box = getLocalBounds().reduced(11, 0).removeFromRight(10).toFloat();
        const float aw = popupOpen.get() ? 10.0f : 8.0f, ah = popupOpen.get() ? 8.0f : 10.0f;
        chevron->drawWithin(g, juce::Rectangle<float>(aw, ah).withCentre(box.getCentre()),
                            juce::RectanglePlacement::centred, 1.0f);
    }
}

juce::PopupMenu CompositionPanel::CompositionSelector::BuildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(menuLook.get());
    const auto uid = target.get();
    const int current = sceneWithLayer.scene.layout.get();
    // Runs on across the groups: after a group of three, the next group's first layout is number 3
    // with ID 4. layoutAt has to count in the same way for the right icon to show.
    int counter = 0;
    for (const auto& group : session.GetLumaraLayouts(uid).layoutGroups)
    {
        juce::PopupMenu sub;
        sub.setLookAndFeel(menuLook.get());
        std::unique_ptr<juce::Drawable> groupIcon;
        bool groupTicked = false;
        for (const auto& layout : group.layouts)
        {
            juce::PopupMenu::Item item;
            // One above the layout number, because a menu result of 0 means that nothing was
            // chosen.
            item.itemID = counter + 1;
            item.isTicked = counter == current;
            item.image = createDrawableFromSvg(layout.icon.toStdString());
            // The group takes the icon of its first layout that has one. It is copied before the
            // item, with its image, is moved into the submenu.
            if (!groupIcon && item.image)
                groupIcon = item.image->createCopy();
            groupTicked = groupTicked || item.isTicked;
            sub.addItem(std::move(item));
            ++counter;
        }
        // An empty group is still listed, but disabled.
        menu.addSubMenu(group.name, sub, !group.layouts.empty(), std::move(groupIcon), groupTicked);
    }
    // The cast turns a negative scene number into a huge one, so a single comparison accepts just
    // 0 to 6. The target is tested first, so the device info is not looked up for none.
    const bool customOffered = !uid.isNone() && unsigned(GetLumaraInfo(session, uid).selectedScene.get()) < 7u;
    if (customOffered)
    {
        juce::PopupMenu::Item item("CUSTOM");
        // Has to differ from each layout's ID, since OnMenuResult checks for it first.
        item.itemID = customItemId;
        item.isTicked = current == -1;
        item.image = createDrawableFromSvg(customLayoutSvg);
        menu.addItem(std::move(item));
    }
    return menu;
}

void CompositionPanel::CompositionSelector::mouseDown(const juce::MouseEvent& e)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (e.getMouseDownY() < 20)
        return;
    auto menu = BuildMenu();
    if (menu.getNumItems() == 0)
    {
        popupOpen.set(false);
        return;
    }
    popupOpen.set(true);
    // The menu outlives this call, and the selector may be deleted while it is open. The safe
    // pointer then drops the result, and the captured look keeps alive the look-and-feel that the
    // menus do not own.
    juce::Component::SafePointer<CompositionSelector> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()),
                       [self, look = menuLook](int result) {
                           if (self != nullptr)
                               self->OnMenuResult(result);
                       });
}

void CompositionPanel::CompositionSelector::OnMenuResult(int result)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (result > 0)
    {
        // Undoes the menu's numbering: ID 4 gives layout 3, and the custom item gives -1.
        const int layout = result == customItemId ? -1 : result - 1;
        sceneWithLayer.scene.layout.set(layout);
        const auto uid = target.get();
        // The device's own setting is written as well only when the scene has no binding, its
        // index is -1 and a target is set; otherwise the choice stays in the scene.
        if (!sceneWithLayer.binding && sceneWithLayer.sceneIndex.get() == -1 && !uid.isNone())
            GetLumaraInfo(session, uid).deviceSettings.pipLayoutType.set(layout);
    }
    // Also reached when the menu is dismissed, so the arrow closes either way.
    popupOpen.set(false);
}
