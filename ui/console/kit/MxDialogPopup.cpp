/*
 * One layout number decides the dialog's size, its face, the boxes for its icon and texts, and how
 * many buttons show. The popup owns the content component and lends it two signals: a click emits
 * false on the show signal, and a text change makes the popup refresh its accessible title and
 * description. Both signals must therefore outlive the content.
 */
#include "ui/console/kit/MxDialogPopup.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

namespace {

constexpr float dialogCorner = 8.0f, dialogButtonCorner = 4.0f;

int buttonsOf(int layout)
{
    switch (layout)
    {
        case 0:
        case 1: return 2;
        case 3: return 3;
        default: return 1;
    }
}

} // namespace

// The label covers the whole button, so it must let the mouse through or the button would get no
// clicks.
MxDialogComponent::MxDialogButton::MxDialogButton() : juce::Button({})
{
    label.setFont(getAppFont(0, 14.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    addAndMakeVisible(label);
}

void MxDialogComponent::MxDialogButton::resized()
{
    label.setBounds(getLocalBounds());
}

void MxDialogComponent::MxDialogButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(down ? colour.darker(0.4f) : colour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), dialogButtonCorner);
}

// Static because the popup needs the size for its base class before any content exists. Layouts 1
// and 3 share the default size.
juce::Rectangle<int> MxDialogComponent::sizeOf(int layout)
{
    switch (layout)
    {
        case 0: return { 337, 284 };
        case 2: return { 337, 180 };
        default: return { 760, 422 };
    }
}

MxDialogComponent::MxDialogComponent(int l, sigslot::signal<bool>& shown, sigslot::signal<>& changed)
    : layout(l), textChanged(changed), numButtons(buttonsOf(l))
{
    // All three buttons are created whatever the layout, because resized() uses them unchecked and
    // the setBounds() at the end of this constructor triggers it.
    setOpaque(false);
    button1 = std::make_unique<MxDialogButton>();
    button2 = std::make_unique<MxDialogButton>();
    button3 = std::make_unique<MxDialogButton>();
    addAndMakeVisible(*button1);
    addChildComponent(*button2);
    addChildComponent(*button3);
    button2->setVisible(numButtons >= 2);
    button3->setVisible(numButtons == 3);
    // The function first: it may open what the dialog gives way to.
    button1->onClick = [this, &shown] {
        // The functions start as empty lambdas, so a button without an action just closes the
        // dialog. Assigning an empty std::function instead would throw on the click.
        button1Function();
        shown(false);
    };
    button2->onClick = [this, &shown] {
        button2Function();
        shown(false);
    };
    button3->onClick = [this, &shown] {
        button3Function();
        shown(false);
    };
    setBounds(sizeOf(layout));
}

void MxDialogComponent::SetSubText(const juce::String& t)
{
    if (layout == 1)
        return;
    // Stored before the signal is raised, because the popup's slot reads it back through
    // getSubText(). Layout 3 also stores the text, but paint() leaves it out.
    subText = t;
    textChanged();
    resized();
}

void MxDialogComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (layout == 0 || layout == 2)
        g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(137), 0.0f, GetUIColour(138), bounds.getBottom()));
    else
        g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(bounds, dialogCorner);
    if (icon != nullptr && layout != 2)
        icon->drawWithin(g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 18.0f));
    g.drawFittedText(text, textArea, juce::Justification::centred, 3);
    if (subText.isNotEmpty() && layout != 1 && layout != 3)
    {
        g.setFont(getAppFont(0, 13.0f));
        g.drawFittedText(subText, subTextArea, juce::Justification::centred, 3);
    }
}

void MxDialogComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // numButtons is public, so visibility is worked out again here; a new count shows after the
    // next layout.
    button2->setVisible(numButtons >= 2);
    button3->setVisible(numButtons == 3);
    if (layout == 0)
    {
        iconArea = { (w - 47) / 2, 24, 47, 39 };
        textArea = { 16, 72, w - 32, 50 };
        subTextArea = { 16, 122, w - 32, 30 };
        // With the height of 284 the buttons take y 174 to 214 and 224 to 264, which leaves 20
        // below.
        button1->setBounds(20, h - 110, w - 40, 40);
        button2->setBounds(20, h - 60, w - 40, 40);
        return;
    }
    if (layout == 2)
    {
        textArea = { 16, 20, w - 32, 40 };
        subTextArea = { 16, 60, w - 32, 50 };
        button1->setBounds(20, h - 60, w - 40, 40);
        return;
    }
    iconArea = { (w - 69) / 2, 60, 69, 68 };
    textArea = { 40, 150, w - 80, 90 };
    const int count = std::max(1, numButtons), gap = 12, bw = 209;
    // Centres the row of visible buttons: at width 760, two start at x 165 and 386, three at 54,
    // 275 and 496. The loop places hidden buttons too, further right.
    const int x = (w - count * bw - (count - 1) * gap) / 2;
    MxDialogButton* buttons[] = { button1.get(), button2.get(), button3.get() };
    for (int i = 0; i < 3; ++i)
        buttons[i]->setBounds(x + i * (bw + gap), h - 100, bw, 60);
}

MxDialogPopup::MxDialogPopup(int l, Property_Base<bool>& interactionEnabled)
    : RequestedPopup({}, &interactionEnabled,
                     Look { 0x80, MxDialogComponent::sizeOf(l).getWidth(), MxDialogComponent::sizeOf(l).getHeight() }),
      layout(l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    content = std::make_unique<MxDialogComponent>(layout, show, textChanged);
    setContent(content.get());
    textConnection = textChanged.connect([this] {
        setDescription(content->text + " " + content->getSubText());
        setTitle(content->text);
    });
}

MxDialogPopup::~MxDialogPopup()
{
    // The base holds a raw pointer to content, and content is destroyed before the base is, so the
    // pointer is cleared first.
    setContent(nullptr);
}
