#include "app/recordings/ColourFilter.h"

#include "app/recordings/RecordingIcons.h"
#include "ui/common/AppFont.h"

namespace {

const juce::Colour plate(0xff424242);
const juce::Colour arrowColour(0xff747474);

void drawIconAndArrow(juce::Graphics& g, juce::Drawable* icon, juce::Drawable* arrow, int w, int h)
{
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(10.0f, float((h - 13) / 2), 13.0f, 13.0f),
                         juce::RectanglePlacement::centred, 1.0f);
    if (arrow != nullptr)
        arrow->drawWithin(g, juce::Rectangle<float>(float(w - 18), float((h - 10) / 2), 10.0f, 10.0f),
                          juce::RectanglePlacement::centred, 1.0f);
}

std::unique_ptr<juce::Drawable> recoloured(std::unique_ptr<juce::Drawable> d)
{
    if (d != nullptr)
        d->replaceColour(juce::Colours::black, arrowColour);
    return d;
}

} // namespace

// ----------------------------------------------------------- the callout

ColourFilterCallout::ColourFilterCallout(Property_Base<int>& filter, sigslot::signal<>& close)
    : filterColour(filter),
      closeCallout(close),
      icon(recording_icons::filterIcon()),
      arrow(recoloured(recording_icons::filterArrowUp()))
{
    for (int i = 0; i < 12; ++i)
    {
        auto* b = buttons.add(new Button(filterColour, closeCallout, i));
        b->setDescription("Color filter");
        addAndMakeVisible(b);
    }
    allButton.setButtonText(juce::translate("All"));
    allButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xffffffff));
    allButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
    allButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    allButton.onClick = [this] {
        filterColour.set(-1);
        closeCallout();
    };
    addAndMakeVisible(allButton);
    closeConnection = closeCallout.connect([this] { Dismiss(); });
    setSize(width, height);
}

ColourFilterCallout::~ColourFilterCallout() = default;

void ColourFilterCallout::Dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState(0);
}

void ColourFilterCallout::paint(juce::Graphics& g)
{
    g.setColour(plate);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 15.0f);
    drawIconAndArrow(g, icon.get(), arrow.get(), getWidth(), 30);
}

void ColourFilterCallout::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().withTrimmedLeft(std::min(w, 17)).withTrimmedTop(std::min(h, 29));
    int top = area.getY();
    for (int i = 0; i < buttons.size(); ++i)
    {
        const int x = (i % 2 == 0) ? 17 : 46;
        buttons[i]->setBounds(juce::Rectangle<int>(x, top, 24, 24).getIntersection(area));
        if (i % 2 == 1)
            top += 24;
    }
    allButton.setBounds(0, 180, w, 25);
}

ColourFilterCallout::Button::Button(Property_Base<int>& filter, sigslot::signal<>& close, int i)
    : juce::Button({}), filterColour(filter), index(i)
{
    onClick = [this, &close] {
        filterColour.set(index);
        close();
    };
    connection = filterColour.changed.connect([this](int) { repaint(); });
}

void ColourFilterCallout::Button::resized()
{
    const auto c = selectionColour(index);
    const float w = float(getWidth());
    gradient = juce::ColourGradient(scaledColour(c, 5, 7), 4.0f, 0.0f, c, w > 8.0f ? w - 4.0f : 4.0f, 0.0f, false);
}

void ColourFilterCallout::Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    if (filterColour.get() == index)
    {
        g.setColour(juce::Colour(0xffffffff));
        g.fillEllipse(b);
    }
    g.setGradientFill(gradient);
    g.fillEllipse(b.getX() + 4.0f, b.getY() + 4.0f, std::max(b.getWidth() - 8.0f, 0.0f),
                  std::max(b.getHeight() - 8.0f, 0.0f));
}

// ------------------------------------------------------------ the button

ColourFilter::ColourFilter()
    : icon(recording_icons::filterIcon()), arrow(recoloured(recording_icons::filterArrowDown()))
{
    repaintConnection = filterColour.changed.connect([this](int) { repaint(); });
    callout = std::make_unique<ColourFilterCallout>(filterColour, closeCallout);
}

ColourFilter::~ColourFilter()
{
    // A box still open holds the callout in its holder; take it out first.
    closeCallout();
    if (auto* holder = callout->getParentComponent())
        holder->removeChildComponent(callout.get());
}

void ColourFilter::mouseDown(const juce::MouseEvent&)
{
    closeCallout();
    auto holder = std::make_unique<juce::Component>();
    holder->setSize(callout->getWidth(), callout->getHeight());
    holder->addAndMakeVisible(*callout);
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(holder), getScreenBounds(), nullptr);
    box.setAlwaysOnTop(false);
    box.setArrowSize(0.0f);
    box.setComponentID("ColourFilter");
    box.setTopLeftPosition(getScreenPosition() - juce::Point<int>(20, 20));
}

void ColourFilter::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(plate);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 15.0f);
    drawIconAndArrow(g, icon.get(), arrow.get(), w, h);
    const int filter = filterColour.get();
    if (filter == -1)
    {
        g.setFont(getAppFont(0, 15.0f));
        g.setColour(juce::Colour(0xffffffff));
        g.drawText(juce::translate("All"), getLocalBounds(), juce::Justification::centred, true);
        return;
    }
    const auto c = selectionColour(filter);
    const juce::Rectangle<float> disc(float((w - 18) / 2 + 2), float((h - 18) / 2), 18.0f, 18.0f);
    g.setGradientFill(juce::ColourGradient::vertical(c, disc.getY(), scaledColour(c, 5, 7), disc.getBottom()));
    g.fillEllipse(disc);
}
