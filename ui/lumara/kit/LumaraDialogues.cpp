/*
 * Shows one message box at a time, reusing the same box, label and two buttons for each dialog.
 * ShowOkCancel() sets the buttons and the icon, measures the wrapped text and stores the height in
 * boxHeight, whose changed signal runs resized(). Button visibility and icon have to be set before
 * that, as the layout reads them. A click goes through the handler made by setUpButton(), which
 * uses shownCount to tell whether its own dialog is still the one on screen.
 */
#include "ui/lumara/kit/LumaraDialogues.h"

#include "common/ThreadChecks.h"
#include "ui/common/FillComponent.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/WrappedTextLabel.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>

namespace {

constexpr juce::uint32 dialogueBoxColour = 0xff343437;
constexpr juce::uint32 dialogueScrimColour = 0x802e2e2e;
constexpr int dialogueMessageWidth = 451;

} // namespace

LumaraDialogues::LumaraDialogues()
    : box(std::make_unique<FillComponent>(juce::Colour(dialogueBoxColour), FillComponent::roundedRectangle, 30.0f)),
      message(std::make_unique<WrappedTextLabel>())
{
    addAndMakeVisible(*box);
    // A label, not a read-only editor: an editor keeps Desktop's mouse poll
    // running for as long as it exists.
    message->setFont(GetLumaraFont(20.0f));
    message->setJustificationType(juce::Justification::centred);
    message->setColour(juce::Label::textColourId, juce::Colours::white);
    message->setColour(juce::Label::backgroundColourId, juce::Colour(dialogueBoxColour));
    message->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*message);
    for (auto* button : { &okButton, &cancelButton })
    {
        button->setComponentID(StyleKeys::outlinedStyle);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(dialogueBoxColour));
        button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(dialogueBoxColour));
        addAndMakeVisible(*button);
    }
    for (const auto& [button, colour] :
         { std::pair { &okButton, 0xff1fef81u }, std::pair { &cancelButton, 0xffff0055u } })
    {
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(colour));
        button->setColour(juce::TextButton::textColourOnId, juce::Colour(colour));
    }
    heightConnection = boxHeight.changed.connect([this](int) { resized(); });
}

// Defined here because the header only declares FillComponent and WrappedTextLabel, and unique_ptr
// needs the full types to delete them.
LumaraDialogues::~LumaraDialogues() = default;

void LumaraDialogues::setUpButton(juce::TextButton& button, const juce::String& label, juce::Colour colour,
                                  std::function<void()> callback)
{
    button.setButtonText(label);
    button.setVisible(label.isNotEmpty());
    button.setColour(juce::TextButton::textColourOffId, colour);
    button.setColour(juce::TextButton::textColourOnId, colour);
    button.onClick = [this, callback = std::move(callback)] {
        // Taken out first: the callback may show the next dialog, which
        // replaces this very handler, or delete the layer's owner.
        const auto run = callback;
        // If the first dialog's callback shows another, dialog is 1 and shownCount 2, so the layer
        // stays up. After the call only these locals are used, since the lambda's captures may be
        // gone by then.
        const auto dialog = shownCount;
        const SafePointer<LumaraDialogues> self(this);
        if (run)
            run();
        if (self != nullptr && self->shownCount == dialog)
            self->setVisible(false);
    };
}

void LumaraDialogues::ShowOkCancel(const juce::String& text, const juce::String& okLabel,
                                   const juce::String& cancelLabel, std::function<void()> onOk,
                                   std::function<void()> onCancel, juce::Colour okColour, juce::Colour cancelColour,
                                   std::unique_ptr<juce::Drawable> newIcon, juce::Point<int> newIconSize)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++shownCount;
    message->setText(text, juce::dontSendNotification);
    // With no label at all nobody could close the box: one "OK" closes it.
    const bool noButton = okLabel.isEmpty() && cancelLabel.isEmpty();
    setUpButton(okButton, noButton ? juce::String("OK") : okLabel, noButton ? juce::Colour(0xff1fef81) : okColour,
                noButton ? std::function<void()> {} : std::move(onOk));
    setUpButton(cancelButton, cancelLabel, cancelColour, std::move(onCancel));
    icon = std::move(newIcon);
    iconSize = { std::max(0, newIconSize.x), std::max(0, newIconSize.y) };
    toFront(false);

    // The wrapped text's own height at the message's width: laid out from
    // the top (no centring offset) in a field tall enough for no scroll bar.
    message->setJustificationType(juce::Justification::centredTop);
    message->setSize(dialogueMessageWidth, 1 << 20);
    const int textHeight = message->getTextHeight();
    message->setJustificationType(juce::Justification::centred);
    // The base height leaves room for 81 pixels of text and 20 of slack: without an icon, 183 - 40
    // - 42 = 101. A text 121 high adds 40, which makes the box 223 and the field 141.
    boxHeight.setAlways((icon != nullptr ? 245 : 183) + std::max(0, textHeight - 81));
    repaint();
    setVisible(true);
}

juce::Rectangle<int> LumaraDialogues::getBoxBounds() const
{
    return box->getBounds();
}

juce::String LumaraDialogues::getMessage() const
{
    return message->getText();
}

void LumaraDialogues::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(dialogueScrimColour));
}

// Painted over the children because the box is itself a child and would cover an icon drawn in
// paint().
void LumaraDialogues::paintOverChildren(juce::Graphics& g)
{
    if (icon == nullptr)
        return;
    const auto b = box->getBounds();
    // An icon that fits starts 20 below the box's top, the last term being 0. One taller than the
    // space below that point is centred on it and sticks out equally at both ends.
    const int top = b.getY() + std::min(20, b.getHeight())
                    + (std::min(b.getHeight() - 20, iconSize.y) - iconSize.y) / 2;
    const juce::Rectangle<int> area(b.getX() + (b.getWidth() - iconSize.x) / 2, top, iconSize.x, iconSize.y);
    icon->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LumaraDialogues::resized()
{
    const int height = boxHeight.get();
    box->setBounds((getWidth() - boxWidth) / 2, (getHeight() - height) / 2, boxWidth, height);
    auto area = box->getBounds();
    // The icon's strip comes off the top first, then 40 of margin and the 42 high button row off
    // the bottom; the message gets what is left.
    if (icon != nullptr)
        area.removeFromTop(std::min(area.getHeight(), 20 + iconSize.y));
    area.removeFromBottom(std::min(area.getHeight(), 40));
    auto row = area.removeFromBottom(std::min(area.getHeight(), 42));
    message->setBounds(box->getX() + 5, area.getY(), dialogueMessageWidth, area.getHeight());

    // Two buttons of 172 with a gap of 8 span 352, the width of a lone button, so the row keeps
    // its place 54 from the box's left edge.
    const bool both = okButton.isVisible() && cancelButton.isVisible();
    const int width = both ? 172 : 352;
    int x = box->getX() + 54;
    if (cancelButton.isVisible())
    {
        cancelButton.setBounds(x, row.getY(), width, row.getHeight());
        x += width + 8;
    }
    if (okButton.isVisible())
        okButton.setBounds(cancelButton.isVisible() ? x : box->getX() + 54, row.getY(), width, row.getHeight());
}
