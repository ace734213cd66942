/*
 * Lets the user set screen and button brightness and switch automatic brightness, while showing
 * what the console reports. Console changes reach the page's listeners, which copy them into small
 * local properties whose signals move the slider thumbs without notifying. User input goes the
 * other way, from slider or switch to the console property, and its echo returns along the first
 * path. Automatic brightness also decides whether the screen slider takes the mouse. The child
 * controls must exist before the page registers as a listener and until it has unregistered.
 */
#include "ui/console/settings/display/BrightnessConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/looks/BrightnessConfigLookAndFeel.h"
#include "ui/console/settings/display/BrightnessIcons.h"

namespace {

constexpr int brightnessCaptionColumn = 146, brightnessSmallColumn = 40, brightnessLargeColumn = 80;
constexpr double brightnessLowest = 8.0, brightnessHighest = 255.0;
// The console's steps, as the float they are given in.
constexpr double brightnessStep = double(2.55f);

void styleBrightnessCaption(juce::Label& l, int weight, float points, juce::Justification j)
{
    l.setFont(getAppFont(weight, 1.0f).withPointHeight(points));
    l.setJustificationType(j);
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setInterceptsMouseClicks(false, false);
    l.setAccessible(false);
}

} // namespace

BrightnessSliderBlock::BrightnessSliderBlock(MxSyncTypes::Brightness& b, const char* captionText,
                                             const char* description, juce::Slider::SliderStyle style, Sizes s)
    : brightness(b), lookAndFeel(std::make_unique<BrightnessConfigLookAndFeel>()), sizes(s)
{
    setOpaque(false);
    styleBrightnessCaption(caption, 0, 16.0f, juce::Justification::centred);
    caption.setText(TRANS(captionText), juce::dontSendNotification);
    addAndMakeVisible(caption);
    slider.setSliderStyle(style);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // Steps count from 8, so 97 of them would end at 255.35; JUCE caps that at 255 and full
    // brightness stays reachable.
    slider.setRange(brightnessLowest, brightnessHighest, brightnessStep);
    // The slider only borrows this object, so the destructor has to detach it before it is freed.
    slider.setLookAndFeel(lookAndFeel.get());
    slider.addListener(this);
    slider.setWantsKeyboardFocus(true);
    slider.setDescription(TRANS(description));
    addAndMakeVisible(slider);
}

BrightnessSliderBlock::~BrightnessSliderBlock()
{
    links.clear();
    slider.removeListener(this);
    slider.setLookAndFeel(nullptr);
}

// At width 600 the caption column takes 146 and the small icon 40, the large icon's column starts
// at 520, and the slider gets 186 to 520. At 266 or less nothing is left between the icons, and
// the slider's width is 0 rather than negative.
void BrightnessSliderBlock::resized()
{
    const int w = getWidth(), h = getHeight();
    const int column = juce::jmin(w, brightnessCaptionColumn);
    const int iconBand = juce::jmin(h, sizes.captionIconHeight);
    captionIconArea = { (column - sizes.captionIconWidth) / 2, (iconBand - sizes.captionIconHeight) / 2,
                        sizes.captionIconWidth, sizes.captionIconHeight };
    caption.setBounds(0, iconBand, column, h - iconBand);

    const int smallX = column;
    const int smallW = juce::jmin(w - smallX, brightnessSmallColumn);
    const int smallY = sizes.smallIconCentred ? h / 2 - sizes.smallIcon / 2 : (h - sizes.smallIcon) / 2;
    smallIconArea = { smallX + (smallW - sizes.smallIcon) / 2, smallY, sizes.smallIcon, sizes.smallIcon };
    const int largeX = juce::jmax(smallX + smallW, w - brightnessLargeColumn);
    largeIconArea = { largeX + (brightnessSmallColumn - sizes.largeIcon) / 2, (h - sizes.largeIcon) / 2,
                      sizes.largeIcon, sizes.largeIcon };
    slider.setBounds(smallX + smallW, 0, juce::jmax(0, largeX - smallX - smallW), h);
}

void BrightnessSliderBlock::paint(juce::Graphics& g)
{
    for (const auto& [icon, area] :
         { std::pair { captionIcon.get(), captionIconArea }, std::pair { smallIcon.get(), smallIconArea },
           std::pair { largeIcon.get(), largeIconArea } })
        if (icon != nullptr)
            icon->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

DisplayBrightnessComponent::DisplayBrightnessComponent(MxSyncTypes::Brightness& b)
    : BrightnessSliderBlock(b, "Display", "Display brightness", juce::Slider::LinearHorizontal,
                            Sizes { 58, 37, 18, 37, true })
{
    captionIcon = brightness_icons::makeDisplay();
    smallIcon = brightness_icons::makeSun(18.0f);
    largeIcon = brightness_icons::makeSun(37.0f);
    // While disabled the slider ignores the mouse and fades, but console values still move its
    // thumb.
    const auto enable = [this](bool enabled) {
        slider.setInterceptsMouseClicks(enabled, false);
        slider.setAlpha(enabled ? 1.0f : 0.4f);
    };
    links.push_back(displayEnabled.changed.connect(enable));
    // A quiet update keeps the console's value from being written back changed: 50 shows at the
    // nearest step, 48.8, and a notification would send 49.
    links.push_back(
        displayValue.changed.connect([this](int v) { slider.setValue(double(v), juce::dontSendNotification); }));
    enable(displayEnabled.get());
    slider.setValue(double(displayValue.get()), juce::dontSendNotification);
}

// Rounding shifts the value by at most 0.5, less than half a step, so the echo snaps back to the
// step under the thumb: 99.8 goes out as 100 and returns to 99.8.
void DisplayBrightnessComponent::sliderValueChanged(juce::Slider* s)
{
    if (s == &slider)
        brightness.screenBrightness.SetNow(juce::roundToInt(slider.getValue()));
}

ButtonBrightnessComponent::ButtonBrightnessComponent(MxSyncTypes::Brightness& b)
    : BrightnessSliderBlock(b, "Buttons", "Buttons' L.E.D. brightness", juce::Slider::TwoValueHorizontal,
                            Sizes { 48, 44, 28, 28, false })
{
    captionIcon = brightness_icons::makeButtons();
    smallIcon = brightness_icons::makeSun(29.0f);
    largeIcon = brightness_icons::makeSun(29.0f);
    links.push_back(inactiveValue.changed.connect([this](int) { ShowValues(); }));
    links.push_back(activeValue.changed.connect([this](int) { ShowValues(); }));
    ShowValues();
}

// Runs after either value changes and works from both as stored. With inactive 150 and active
// still 100, both thumbs sit at the step for 100; once active becomes 200, the stored 150 counts
// again and the thumbs part.
void ButtonBrightnessComponent::ShowValues()
{
    // A thumb never passes the other, so the one moving towards it goes
    // second; else the console's inactive value would stop at the old
    // active one. An inactive value above the active shows both at the active.
    const double hi = activeValue.get(), lo = juce::jmin(double(inactiveValue.get()), hi);
    // From thumbs at 50 and 100 to 150 and 200, the upper moves first; from 150 and 200 down to 50
    // and 100, the lower does.
    if (lo > slider.getMaxValue())
    {
        slider.setMaxValue(hi, juce::dontSendNotification, false);
        slider.setMinValue(lo, juce::dontSendNotification, false);
    }
    else
    {
        slider.setMinValue(lo, juce::dontSendNotification, false);
        slider.setMaxValue(hi, juce::dontSendNotification, false);
    }
}

// The callback does not tell which thumb moved, so a drag of either writes both values.
void ButtonBrightnessComponent::sliderValueChanged(juce::Slider* s)
{
    if (s != &slider)
        return;
    // Both read first: the first write's echo sets the thumbs to the tree.
    const int inactive = juce::roundToInt(slider.getMinValue()), active = juce::roundToInt(slider.getMaxValue());
    brightness.inactiveButtonsBrightness.SetNow(inactive);
    brightness.activeButtonsBrightness.SetNow(active);
}

// The toggle mirrors the property, here at the start and later in OnChanged. The property must
// outlive the switch, which unregisters in its destructor.
BrightnessConfig::AutoBrightSwitch::AutoBrightSwitch(SyncProperty<bool>& p) : juce::Button({}), autoBrightness(p)
{
    setOpaque(false);
    autoBrightness.AddListener(this);
    setToggleState(autoBrightness.Get(), juce::dontSendNotification);
    setDescription(TRANS("Automatic brightness"));
}

BrightnessConfig::AutoBrightSwitch::~AutoBrightSwitch()
{
    autoBrightness.RemoveListener(this);
}

void BrightnessConfig::AutoBrightSwitch::OnChanged(SyncPropertyBase<bool>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool on = autoBrightness.Get();
    setToggleState(on, juce::dontSendNotification);
    if (isShowing())
        widgetAnnouncer().announce((getDescription() + (on ? " on" : " off")).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
    // The thumb's place is worked out in resized, so a new state needs it run again although the
    // bounds are the same.
    resized();
}

// The track is a 23 wide body with a 26 wide circle centred on each end, 49 by 26 in all. The
// thumb sits 11 right of the centre when on and 11 left when off: in a 146 wide switch, at x 84 or
// 62.
void BrightnessConfig::AutoBrightSwitch::resized()
{
    const auto c = getLocalBounds().toFloat().getCentre();
    body = { c.x - 11.5f, c.y - 13.0f, 23.0f, 26.0f };
    leftEnd = { c.x - 24.5f, c.y - 13.0f, 26.0f, 26.0f };
    rightEnd = { c.x - 1.5f, c.y - 13.0f, 26.0f, 26.0f };
    thumb = juce::Rectangle<float>(22.0f, 22.0f).withCentre({ c.x + (getToggleState() ? 11.0f : -11.0f), c.y });
    repaint();
}

void BrightnessConfig::AutoBrightSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    auto track = GetUIColour(64);
    if (!getToggleState())
    {
        // The off track keeps its alpha, with each colour channel cut to 0.625 and truncated, so
        // 200 becomes 125.
        const auto f = [](juce::uint8 v) { return juce::uint8(float(v) * 0.625f); };
        track = juce::Colour(f(track.getRed()), f(track.getGreen()), f(track.getBlue()), track.getAlpha());
    }
    g.setColour(track);
    g.fillRect(body);
    g.fillEllipse(leftEnd);
    g.fillEllipse(rightEnd);
    g.setColour(GetUIColour(0));
    g.fillEllipse(thumb);
}

BrightnessConfig::BrightnessConfig(MxSyncTypes::Brightness& b)
    : brightness(b),
      autoSwitch(std::make_unique<AutoBrightSwitch>(b.autoBrightness)),
      dimAfter(std::make_unique<DimAfterComponent>(b)),
      buttonBrightness(std::make_unique<ButtonBrightnessComponent>(b)),
      displayBrightness(std::make_unique<DisplayBrightnessComponent>(b))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    // The casts choose between the page's two listener bases, one for bool properties and one for
    // int. Each registration here needs its match in the destructor.
    brightness.autoBrightness.AddListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
    for (auto* p :
         { &brightness.screenBrightness, &brightness.inactiveButtonsBrightness, &brightness.activeButtonsBrightness })
        p->AddListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    styleBrightnessCaption(switchCaption, 1, 18.0f, juce::Justification::centredLeft);
    switchCaption.setText(TRANS("Automatic Brightness"), juce::dontSendNotification);
    autoSwitch->addListener(this);
    for (auto* c : std::initializer_list<juce::Component*> { autoSwitch.get(), &switchCaption, dimAfter.get(),
                                                             buttonBrightness.get(), displayBrightness.get() })
        addAndMakeVisible(c);
    // Right before the next full sync: the screen slider's state too.
    OnChanged(brightness.autoBrightness);
    for (auto* p :
         { &brightness.screenBrightness, &brightness.inactiveButtonsBrightness, &brightness.activeButtonsBrightness })
        OnChanged(*p);
}

BrightnessConfig::~BrightnessConfig()
{
    // Unregistering happens while the child controls still exist, because the callbacks reach
    // straight into them.
    brightness.autoBrightness.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
    for (auto* p :
         { &brightness.screenBrightness, &brightness.inactiveButtonsBrightness, &brightness.activeButtonsBrightness })
        p->RemoveListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    autoSwitch->removeListener(this);
}

// A click does not flip a JUCE button by default, so the toggle still holds the old state and its
// opposite is the request. The switch moves when the property reports the change.
void BrightnessConfig::buttonClicked(juce::Button* b)
{
    if (b == autoSwitch.get())
        brightness.autoBrightness.SetNow(!autoSwitch->getToggleState());
}

void BrightnessConfig::OnChanged(SyncPropertyBase<bool>& p)
{
    // Automatic mode takes over the screen slider only; the button slider stays usable.
    if (&p == &brightness.autoBrightness)
        displayBrightness->displayEnabled.set(!brightness.autoBrightness.Get());
}

// One handler serves three properties and tells them apart by address. It only sets local
// properties, whose signals update the sliders quietly, so nothing is written back to the console.
void BrightnessConfig::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p == &brightness.screenBrightness)
        displayBrightness->displayValue.set(p.Get());
    else if (&p == &brightness.inactiveButtonsBrightness)
        buttonBrightness->inactiveValue.set(p.Get());
    else if (&p == &brightness.activeButtonsBrightness)
        buttonBrightness->activeValue.set(p.Get());
}

void BrightnessConfig::resized()
{
    auto area = getLocalBounds();
    // Rows come off the top and take no more than is left; all of them need 388. At height 300 the
    // button slider still fits, ending at 297, and the last row gets no height.
    const auto take = [&area](int h) { return area.removeFromTop(juce::jmin(h, area.getHeight())); };
    take(48);
    auto row = take(26);
    // The slider blocks use the same column width, which lines the switch up with their captions.
    autoSwitch->setBounds(row.removeFromLeft(juce::jmin(row.getWidth(), brightnessCaptionColumn)));
    switchCaption.setBounds(row);
    take(50);
    displayBrightness->setBounds(take(71));
    take(29);
    buttonBrightness->setBounds(take(73));
    take(36);
    dimAfter->setBounds(take(55));
}
