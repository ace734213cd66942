#include "ui/console/voicefx/RobotInterface.h"

#include "sync/records/MxSyncEffects.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/looks/RobotLookAndFeel.h"
#include "ui/console/processing/effects/EffectPanelKit.h"

namespace {

constexpr float robotPi = juce::MathConstants<float>::pi;

// Our own robot figures, one black path each, at three sizes.
constexpr const char* robotSvgs[3] = {
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="71" viewBox="0 0 70 71"><path fill="#000000" d="M33 0h4v8h12a6 6 0 0 1 6 6v18a6 6 0 0 1-6 6H21a6 6 0 0 1-6-6V14a6 6 0 0 1 6-6h12zM25 18v6h6v-6zM39 18v6h6v-6zM18 41h34v20H18zM6 43h9v14H6zM55 43h9v14h-9zM22 62h9v9h-9zM39 62h9v9h-9z"/></svg>)svg",
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="109" height="107" viewBox="0 0 109 107"><path fill="#000000" d="M52 0h5v12h20a8 8 0 0 1 8 8v28a8 8 0 0 1-8 8H32a8 8 0 0 1-8-8V20a8 8 0 0 1 8-8h20zM38 26v10h10V26zM61 26v10h10V26zM28 60h53v30H28zM8 62h16v22H8zM85 62h16v22H85zM34 92h14v15H34zM61 92h14v15H61z"/></svg>)svg",
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="93" height="132" viewBox="0 0 93 132"><path fill="#000000" d="M44 0h5v12h16a7 7 0 0 1 7 7v26a7 7 0 0 1-7 7H28a7 7 0 0 1-7-7V19a7 7 0 0 1 7-7h16zM32 24v9h9v-9zM52 24v9h9v-9zM20 56h53v46H20zM4 58h14v34H4zM75 58h14v34H75zM26 104h15v28H26zM52 104h15v28H52z"/></svg>)svg",
};
constexpr int buttonSizes[3][2] = { { 45, 45 }, { 55, 55 }, { 56, 76 } };
constexpr int iconSizes[3][2] = { { 35, 36 }, { 55, 54 }, { 46, 66 } };
constexpr const char* buttonNames[3] = { "Little Robot", "Medium Robot", "Big Robot" };

constexpr const char* robotTitleSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="187" height="36" viewBox="0 0 187 36">
<g fill="none" stroke="#D8CFB8" stroke-width="5" stroke-linejoin="round">
<path d="M8 33V4h16q10 0 10 9t-10 9H8M22 22l12 11"/><path d="M60 4q-14 0-14 14.5T60 33t14-14.5T60 4z"/>
<path d="M88 33V4h14q8 0 8 7t-8 7h-14h16q8 0 8 7.5T104 33z"/><path d="M138 4q-14 0-14 14.5T138 33t14-14.5T138 4z"/>
<path d="M160 4h26M173 4v29"/></g></svg>)svg";

constexpr const char* barSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="33" viewBox="0 0 5 33"><rect width="5" height="33" rx="2" fill="#FFFFFF"/></svg>)svg";
constexpr const char* ringSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="34" viewBox="0 0 28 34"><ellipse cx="14" cy="17" rx="11" ry="14" fill="none" stroke="#FFFFFF" stroke-width="5"/></svg>)svg";

} // namespace

RobotInterface::RobotTypeButton::RobotTypeButton(SyncMultiClient& c, int t)
    : juce::Button({}), type(t), client(c), icon(createDrawableFromSvg(robotSvgs[juce::jlimit(0, 2, t)]))
{
    setOpaque(false);
}

RobotInterface::RobotTypeButton::~RobotTypeButton()
{
    if (effects != nullptr)
        effects->robot.robotMix.RemoveListener(this);
}

int RobotInterface::RobotTypeButton::typeShown(float x)
{
    return x == 0.0f ? 0 : x == 0.33333334f ? 1 : 2;
}

float RobotInterface::RobotTypeButton::storedFor(int t)
{
    return t == 0 ? 0.0f : t == 1 ? 0.33333334f : 0.6666667f;
}

void RobotInterface::RobotTypeButton::BindToPad(int n)
{
    if (effects != nullptr)
        effects->robot.robotMix.RemoveListener(this);
    effects = voicefx::lookUpEffects(client, n);
    if (effects != nullptr)
    {
        effects->robot.robotMix.AddListener(this);
        OnChanged(effects->robot.robotMix);
    }
    repaint();
}

void RobotInterface::RobotTypeButton::OnChanged(SyncPropertyBase<float>& property)
{
    if (effects == nullptr || &property != &effects->robot.robotMix)
        return;
    const bool now = typeShown(property.Get()) == type;
    if (icon != nullptr && now != selected)
        icon->replaceColour(GetUIColour(now ? 0 : 226), GetUIColour(now ? 226 : 0));
    selected = now;
    repaint();
}

void RobotInterface::RobotTypeButton::resized()
{
    const auto* s = iconSizes[juce::jlimit(0, 2, type)];
    iconArea = getLocalBounds().toFloat().withSizeKeepingCentre(float(s[0]), float(s[1]));
}

void RobotInterface::RobotTypeButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (icon == nullptr)
        return;
    if (selected)
    {
        auto outline = icon->getOutlineAsPath();
        outline.applyTransform(juce::RectanglePlacement(juce::RectanglePlacement::centred)
                                   .getTransformToFit(outline.getBounds(), iconArea));
        juce::DropShadow(juce::Colour(0x99FFA800), 4, {}).drawForPath(g, outline);
    }
    icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, 1.0f);
}

RobotInterface::PowerSwitch::PowerSwitch()
    : bar(createDrawableFromSvg(barSvg)),
      ring(createDrawableFromSvg(ringSvg)),
      base(effect_panel::nutPicture()),
      lever(effect_panel::leverPicture(false))
{
}

void RobotInterface::PowerSwitch::resized()
{
    const int W = getWidth(), H = getHeight();
    const int t = std::min(H, 12), b = std::min(H - t, 12), m = H - t - b;
    topStrip = juce::Rectangle<int>(0, 0, W, t).toFloat();
    lowerStrip = juce::Rectangle<int>(0, H - b, W, b).toFloat();
    middle = juce::Rectangle<int>(0, t, W, m).toFloat();
    leverArea = (isOn() ? juce::Rectangle<int>(0, t + 5, W, m / 2 - 5)
                        : juce::Rectangle<int>(0, t + m / 2, W, m / 2 - 5))
                    .toFloat();
}

void RobotInterface::PowerSwitch::powerStateChanged()
{
    lever = effect_panel::leverPicture(isOn());
    resized();
}

void RobotInterface::PowerSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    const auto draw = [&g](const std::unique_ptr<juce::Drawable>& d, juce::Rectangle<float> r) {
        if (d != nullptr)
            d->drawWithin(g, r, juce::RectanglePlacement::centred, 1.0f);
    };
    draw(bar, topStrip);
    draw(ring, lowerStrip);
    draw(base, middle);
    draw(lever, leverArea);
}

RobotInterface::RobotInterface(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p)
    : PadEffectEditor(c, selected, p,
                      [](voicefx::PadEffectsRecord& r) {
                          return Fields { &r.robot.robotOn, { &r.robot.robotMix } };
                      }),
      lookAndFeel(std::make_unique<RobotLookAndFeel>()),
      powerSwitch(std::make_unique<PowerSwitch>()),
      title(createDrawableFromSvg(robotTitleSvg))
{
    knob.setLookAndFeel(lookAndFeel.get());
    knob.setOpaque(false);
    knob.setSize(77, 77);
    knob.addListener(this);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    knob.setRotaryParameters(robotPi * 5.0f / 3.0f, robotPi * 7.0f / 3.0f, true);
    knob.setRange(0.0, 2.0 / 3.0, 1.0 / 3.0);
    knob.setDescription(TRANS("Robot Type"));
    addAndMakeVisible(knob);

    for (int t = 0; t < 3; ++t)
    {
        auto& b = typeButtons[size_t(t)];
        b = std::make_unique<RobotTypeButton>(c, t);
        b->setSize(buttonSizes[t][0], buttonSizes[t][1]);
        b->addListener(this);
        b->setDescription(TRANS(buttonNames[t]));
        addAndMakeVisible(*b);
    }
    powerSwitch->addListener(this);
    addAndMakeVisible(*powerSwitch);
    FollowSelection();
}

RobotInterface::~RobotInterface()
{
    knob.setLookAndFeel(nullptr);
    UnbindEffects();
}

void RobotInterface::effectsBound(int pad)
{
    for (auto& b : typeButtons)
        b->BindToPad(pad);
    OnChanged(Effects()->robot.robotMix);
}

void RobotInterface::buttonClicked(juce::Button* b)
{
    if (Effects() == nullptr)
        return;
    if (b == powerSwitch.get())
    {
        voicefx::togglePower(*Effects(), Effects()->robot.robotOn, true);
        return;
    }
    for (const auto& t : typeButtons)
        if (b == t.get())
        {
            Effects()->robot.robotMix.Set(RobotTypeButton::storedFor(t->type));
            knob.setValue(knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * t->type / 2.0,
                          juce::sendNotificationAsync);
        }
}

void RobotInterface::sliderValueChanged(juce::Slider* s)
{
    if (s == &knob && Effects() != nullptr)
        Effects()->robot.robotMix.Set(float(knob.getValue()));
}

void RobotInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() != nullptr && &property == &Effects()->robot.robotOn)
        powerSwitch->SetPowerState(property.Get());
}

void RobotInterface::OnChanged(SyncPropertyBase<float>& property)
{
    if (Effects() == nullptr || &property != &Effects()->robot.robotMix)
        return;
    const double v = voicefx::clampedKnobValue(property.Get(), property.getDefaultValue(), 0.0, 2.0 / 3.0);
    if (knob.getValue() != v)
        knob.setValue(v, juce::sendNotificationAsync);
    repaint();
}

void RobotInterface::resized()
{
    const int W = getWidth(), H = getHeight();
    const int hdr = std::min(H, 34);
    titleArea = juce::Rectangle<int>((W - 114) / 2, (hdr - 20) / 2, 114, 20).toFloat();
    const int x = (W - 743) / 2, width = 743 + (W - 743) % 2, g = std::min(H - hdr, 4);
    upperSeparator.clear();
    upperSeparator.addRoundedRectangle(float(x), float(hdr), float(width), float(g / 2), 2.0f, 2.0f, true, true, false,
                                       false);
    lowerSeparator.clear();
    lowerSeparator.addRoundedRectangle(float(x), float(hdr + g / 2), float(width), float(g / 2), 2.0f, 2.0f, false,
                                       false, true, true);
    const int yc = hdr + g + (H - hdr - g) / 2;
    bar.clear();
    bar.addRoundedRectangle(0.0f, float(yc) - 66.5f, 5.4f, 133.0f, 2.0f);

    const juce::Point<int> c { W / 2, hdr + g + knob.getHeight() / 2 + 107 };
    knobCentre = c.toFloat();
    knob.setCentrePosition(c);
    dot.clear();
    dot.addEllipse(knobCentre.x - 2.5f, knobCentre.y - 42.5f, 5.0f, 5.0f);

    typeButtons[1]->setCentrePosition(c.x, c.y - 80);
    const juce::Point<float> side { knobCentre.x, knobCentre.y - 75.0f };
    for (const auto& [t, angle] : { std::pair { 0, -robotPi / 3.0f }, std::pair { 2, robotPi / 3.0f } })
    {
        const auto p = side.transformedBy(juce::AffineTransform::rotation(angle, knobCentre.x, knobCentre.y));
        typeButtons[size_t(t)]->setCentrePosition(int(p.x), int(p.y));
    }
    powerSwitch->setBounds(W - 75, yc - 52, 40, 105);
}

void RobotInterface::paint(juce::Graphics& g)
{
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(0xFF575148), 0.0f, juce::Colour(0xFF28251D), float(getHeight())));
    g.fillAll();
    if (title != nullptr)
        title->drawWithin(g, titleArea, juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xFF312C21));
    g.fillPath(upperSeparator);
    g.setColour(juce::Colour(0xFF676051));
    g.fillPath(lowerSeparator);
    for (int i = 0; i < 18; ++i)
    {
        auto b = bar;
        b.applyTransform(juce::AffineTransform::translation(float(i < 9 ? 150 + 13 * i : 412 + 13 * i), 0.0f));
        const auto r = b.getBounds();
        g.setGradientFill(
            juce::ColourGradient::vertical(juce::Colour(0xFF343028), r.getY(), juce::Colours::black, r.getBottom()));
        g.fillPath(b);
    }
    g.setColour(juce::Colour(0xFFC4C4C4));
    for (const float a : { -robotPi / 3.0f, 0.0f, robotPi / 3.0f })
    {
        auto d = dot;
        d.applyTransform(juce::AffineTransform::rotation(a, knobCentre.x, knobCentre.y));
        g.fillPath(d);
    }
}
