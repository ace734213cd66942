#include "ui/lumara/kit/LumaraMainMenu.h"

#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraArtwork.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "update/manifest/VersionTriple.h"

#include <algorithm>

namespace {

std::unique_ptr<juce::Drawable> whiteArtwork(const char* svg)
{
    auto drawable = createDrawableFromSvg(svg);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, juce::Colours::white);
    return drawable;
}

} // namespace

LumaraMainMenu::AboutPopOver::AboutPopOver(Session& s, Property_Base<BaseSessionInfo::UID>& d)
    : session(s),
      device(d),
      look(std::make_unique<LumaraLookAndFeel>()),
      infoIcon(createDrawableFromSvg(lumara_artwork::infoIcon))
{
    setLookAndFeel(look.get());
    closeButton.setComponentID(StyleKeys::outlinedStyle);
    for (const auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        closeButton.setColour(id, juce::Colour(0xffff0055));
    for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        closeButton.setColour(id, juce::Colour(0xff383838));
    closeButton.onClick = [this] {
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->exitModalState(0);
    };
    addAndMakeVisible(closeButton);
    setSize(width, height);
}

LumaraMainMenu::AboutPopOver::~AboutPopOver()
{
    // The call-out and its content borrow this look, and JUCE deletes the
    // box later: a box still up must not keep the look past this point. It
    // closes too: with its window gone it would stand empty.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
    {
        box->setLookAndFeel(nullptr);
        box->exitModalState(0);
    }
    if (auto* content = getParentComponent())
    {
        content->removeChildComponent(this);
        content->setLookAndFeel(nullptr);
    }
    setLookAndFeel(nullptr);
}

void LumaraMainMenu::AboutPopOver::rebuildText()
{
    auto& record = session.GetDevice(device.get());
    const auto font = GetLumaraFontOfHeight(16.0f);
    const juce::Colour white(0xffffffff), grey(0xff6c6c6c);
    text.clear();
    text.setJustification(juce::Justification::centredTop);
    const struct
    {
        juce::String piece;
        juce::Colour colour;
    } pieces[] = {
        { "ABOUT", white },
        { "SERIAL", grey },
        { shownDeviceText(record.serialNumber), white },
        { "DEVICE FIRMWARE", grey },
        { shownDeviceText(record.lumaraSoftwareVersion.get()), white },
        { "SOFTWARE VERSION", grey },
        { juce::String(formatVersionTriple(runningProgramVersion)), white },
    };
    bool first = true;
    for (const auto& p : pieces)
    {
        if (!first)
            text.append("\n");
        first = false;
        text.append(p.piece, font, p.colour);
    }
    repaint();
}

void LumaraMainMenu::AboutPopOver::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (infoIcon != nullptr)
        infoIcon->drawWithin(g, juce::Rectangle<int>((w - 36) / 2, 20, 36, 36).toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    text.draw(g, juce::Rectangle<int>(0, 67, w, std::max(0, h - 67)).toFloat());
}

void LumaraMainMenu::AboutPopOver::resized()
{
    closeButton.setBounds((getWidth() - 203) / 2, getHeight() - 54, 203, 34);
}

LumaraMainMenu::LumaraMainMenu(Session& s, Property_Base<BaseSessionInfo::UID>& d)
    : logoIcon(whiteArtwork(lumara_artwork::logoMark)),
      chevron(whiteArtwork(lumara_artwork::chevron)),
      infoIcon(createDrawableFromSvg(lumara_artwork::infoIcon)),
      aboutPopOver(std::make_unique<AboutPopOver>(s, d))
{
}

LumaraMainMenu::~LumaraMainMenu() = default;

void LumaraMainMenu::mouseDown(const juce::MouseEvent&)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addItem(1, "ABOUT", true, false, infoIcon != nullptr ? infoIcon->createCopy() : nullptr);
    const SafePointer<LumaraMainMenu> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(233), [self](int id) {
        if (self != nullptr)
            self->OnMenuResult(id);
    });
}

void LumaraMainMenu::OnMenuResult(int id)
{
    if (id != 1)
        return;
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        return;
    const auto bounds = window->getScreenBounds();
    auto& popOver = *aboutPopOver;
    popOver.rebuildText();

    auto content = std::make_unique<juce::Component>();
    content->setLookAndFeel(&popOver.getLook());
    content->setSize(popOver.getWidth(), popOver.getHeight());
    popOver.setVisible(true);
    content->addAndMakeVisible(popOver);
    const juce::Rectangle<int> at(bounds.getX() + (bounds.getWidth() - 1) / 2,
                                  bounds.getY() + (bounds.getHeight() - 1) / 2 - popOver.getHeight() / 2, 1, 1);
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(content), at, nullptr);
    box.setLookAndFeel(&popOver.getLook());
    box.setArrowSize(0.0f);
    // JUCE placed the box for its default arrow, 16 px off the centre, and
    // setArrowSize() only redraws: placed again without it.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(at);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display != nullptr)
        box.updatePosition(at, display->userArea);
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}

void LumaraMainMenu::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> logoArea(13, 7, std::max(0, std::min(w - 13, 27)), std::max(0, std::min(h - 7, 27)));
    if (logoIcon != nullptr)
        logoIcon->drawWithin(g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const int sliceX = 13 + logoArea.getWidth() + 4;
    const int slice = std::max(0, std::min(11, w - sliceX));
    if (chevron != nullptr)
        chevron->drawWithin(g, juce::Rectangle<int>(sliceX + (slice - 11) / 2, 7 + (h - 14) / 2, 11, 7).toFloat(),
                            juce::RectanglePlacement::centred, 1.0f);
}
