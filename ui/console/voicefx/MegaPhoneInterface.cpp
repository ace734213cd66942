/*
 * Ties the power button and the intensity knob to the distortion fields of the selected pad's
 * effect record, and draws the panel around them. A click or a knob turn only writes to the
 * record; the lamp changes when the record reports back through OnChanged. The base class supplies
 * the record and calls OnChanged for both fields after a bind, so the constructor builds the
 * controls before it calls FollowSelection. resized computes the geometry and paint draws from
 * what it stored.
 */
#include "ui/console/voicefx/MegaPhoneInterface.h"

#include "sync/records/MxSyncEffects.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/console/kit/looks/MegaPhoneLookAndFeel.h"

#include <cmath>

namespace {

constexpr juce::uint32 amber = 0xFFB57F22;
// Angles run clockwise from twelve o'clock: 1.25 pi is 225 degrees, at the lower left, and 2.75 pi
// is 495, the same as 135 at the lower right. Going past a full turn keeps the end above the
// start, for a sweep of 270 degrees.
constexpr float knobStart = juce::MathConstants<float>::pi * 1.25f;
constexpr float knobEnd = juce::MathConstants<float>::pi * 2.75f;

// Our own artwork at the canvas sizes the layout expects.
constexpr const char* megaphoneSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="212" height="155" viewBox="0 0 212 155">
<path d="M30 55 L150 8 L150 147 L30 100 Z" fill="#3A2A10"/>
<rect x="6" y="50" width="28" height="55" rx="6" fill="#3A2A10"/>
<path d="M60 100 L72 145 L92 145 L84 108 Z" fill="#3A2A10"/>
<path d="M168 45 Q190 78 168 110 M182 30 Q212 78 182 125" fill="none" stroke="#3A2A10" stroke-width="8" stroke-linecap="round"/>
</svg>)svg";

constexpr const char* megaphoneTitleSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="311" height="34" viewBox="0 0 311 34">
<g fill="none" stroke="#3A2A10" stroke-width="5" stroke-linejoin="round">
<path d="M6 30 V4 L20 20 L34 4 V30"/><path d="M64 4 H46 V30 H64 M46 17 H60"/>
<path d="M98 10 Q92 4 84 4 Q74 4 74 17 Q74 30 84 30 Q96 30 96 19 H86"/>
<path d="M108 30 L120 4 L132 30 M112 21 H128"/><path d="M144 30 V4 H156 Q164 4 164 12 Q164 20 156 20 H144"/>
<path d="M176 4 V30 M198 4 V30 M176 17 H198"/><path d="M222 4 Q210 4 210 17 Q210 30 222 30 Q234 30 234 17 Q234 4 222 4 Z"/>
<path d="M246 30 V4 L266 30 V4"/><path d="M298 4 H280 V30 H298 M280 17 H294"/>
</g></svg>)svg";

// p turned by angle (clockwise on screen) about c.
juce::Point<float> turned(juce::Point<float> p, float angle, juce::Point<float> c)
{
    return p.transformedBy(juce::AffineTransform::rotation(angle, c.x, c.y));
}

} // namespace

MegaPhoneInterface::MegaPhoneInterface(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p)
    : PadEffectEditor(c, selected, p,
                      [](voicefx::PadEffectsRecord& r) {
                          // The pointers reach into the record, so they hold only while the base
                          // class keeps it. The lambda captures nothing, since FieldsOf is a plain
                          // function pointer.
                          return Fields { &r.distortion.distortionOn, { &r.distortion.distortionIntensity } };
                      }),
      lookAndFeel(std::make_unique<MegaPhoneLookAndFeel>()),
      powerButton(std::make_unique<PowerButton>()),
      picture(createPicture()),
      title(createDrawableFromSvg(megaphoneTitleSvg))
{
    SetupLabel(powerLabel, "POWER", 14.5f, 0xFFFFFFFF);
    SetupLabel(intensityLabel, "INTENSITY", 14.5f, amber);

    knob.setLookAndFeel(lookAndFeel.get());
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // Nine steps make ten positions, so number n stands for (n - 1) / 9. A stored 0.4 lies 3.6
    // steps up and snaps to step 4, which is 0.444 and number 5.
    knob.setRange(0.0, 1.0, 1.0 / 9.0);
    knob.setRotaryParameters(knobStart, knobEnd, true);
    knob.setDescription(TRANS("Intensity"));
    knob.addListener(this);
    addAndMakeVisible(knob);

    for (size_t i = 0; i < numbers.size(); ++i)
        SetupLabel(numbers[i], juce::String(int(i) + 1), 13.5f, amber);

    powerButton->addListener(this);
    addAndMakeVisible(*powerButton);
    FollowSelection();
}

std::unique_ptr<juce::Drawable> MegaPhoneInterface::createPicture()
{
    return createDrawableFromSvg(megaphoneSvg);
}

MegaPhoneInterface::~MegaPhoneInterface()
{
    // lookAndFeel is declared after knob and so is destroyed first; the knob must let go of it
    // here.
    knob.setLookAndFeel(nullptr);
    // The base destructor runs only after the controls that OnChanged touches are gone. Its own
    // call to this then finds no record and returns.
    UnbindEffects();
}

void MegaPhoneInterface::SetupLabel(juce::Label& label, const juce::String& text, float points, juce::uint32 colour)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setWantsKeyboardFocus(false);
    label.setAccessible(false);
    label.setFont(getAppFont(1, 1.0f).withPointHeight(points));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
    label.setBorderSize({});
    label.setText(TRANS(text), juce::dontSendNotification);
    addAndMakeVisible(label);
}

void MegaPhoneInterface::resized()
{
    const int W = getWidth(), H = getHeight();
    background = juce::ColourGradient::vertical(juce::Colour(0xFFC09D43), 0.0f, juce::Colour(0xFFD17E31), float(H));
    background.addColour(0.15, juce::Colour(0xFFB48221));
    background.addColour(0.88, juce::Colour(0xFFB57A22));

    // The power column takes up to 188 pixels at the right edge, the knob panel up to 190 beside
    // it, and the artwork is centred in what remains. With W = 600 the two start at 412 and 222.
    const int R = std::min(W, 188);
    const int cx = R / 2 + (W - R);
    powerButton->setBounds(cx - 65 / 2, H / 2 + 20 - 65 / 2, 65, 65);
    const auto textWidth = [](const juce::Label& l) {
        return int(std::ceil(l.getFont().getStringWidthFloat(l.getText())));
    };
    const int fh = int(std::ceil(powerLabel.getFont().getHeight()));
    powerLabel.setBounds(juce::Rectangle<int>(textWidth(powerLabel) + 4, fh).withCentre({ cx, H / 2 - 60 }));

    const int L = W - R;
    knobPanel = { L - std::min(L, 190), 0, std::min(L, 190), H };
    const auto pc = knobPanel.getCentre();
    const juce::Point<int> kc { pc.x, pc.y + 20 };
    knob.setBounds(juce::Rectangle<int>(79, 79).withCentre(kc));
    intensityLabel.setBounds(
        juce::Rectangle<int>(textWidth(intensityLabel) + 4, fh + 4).withCentre({ pc.x, pc.y - 60 }));

    const juce::Point<float> knobCentre = kc.toFloat();
    for (int i = 0; i < 10; ++i)
    {
        // The knob's own angles, 30 degrees apart: a point straight above its centre is turned
        // about that centre. Dot 0 lies 39 + 7 = 46 pixels out at 225 degrees, about 33 pixels
        // left of the centre and 33 below it.
        const float a = knobStart + float(i) * (knobEnd - knobStart) / 9.0f;
        const auto d = turned({ float(kc.x), float(kc.y - 39 - 7) }, a, knobCentre);
        // A Path adds to what it holds, so without clear each new layout would leave the old dots
        // in place.
        dots[size_t(i)].clear();
        dots[size_t(i)].addEllipse(float(int(d.x) - 2), float(int(d.y) - 2), 5.0f, 5.0f);
        auto& n = numbers[size_t(i)];
        const auto at = turned({ float(kc.x), float(kc.y - 39 - 19) }, a, knobCentre);
        const int nh = int(std::ceil(n.getFont().getHeight()));
        n.setBounds(juce::Rectangle<int>(2 * textWidth(n), 2 * nh).withCentre(at.roundToInt()));
    }

    const int X0 = knobPanel.getX();
    pictureArea = juce::Rectangle<int>(X0 / 2 - 64, H / 2 - 67, 129, 94).toFloat();
    titleArea = juce::Rectangle<int>(X0 / 2 - 96, H / 2 + 33, 193, 35).toFloat();
}

void MegaPhoneInterface::paint(juce::Graphics& g)
{
    // fillAll without a colour uses the current fill, so the gradient has to be set first.
    g.setGradientFill(background);
    g.fillAll();
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::white, float(knobPanel.getY()),
                                                     juce::Colour(0xFFE0E0E0), float(knobPanel.getBottom())));
    g.fillRect(knobPanel);
    g.setColour(juce::Colour(amber));
    for (const auto& d : dots)
        g.fillPath(d);
    if (picture != nullptr)
        picture->drawWithin(g, pictureArea, juce::RectanglePlacement::centred, 1.0f);
    if (title != nullptr)
        title->drawWithin(g, titleArea, juce::RectanglePlacement::centred, 1.0f);
}

void MegaPhoneInterface::buttonClicked(juce::Button* b)
{
    // The megaphone is not one of the mutually exclusive effects, so switching it on leaves robot,
    // voice disguise and pitch shift as they are.
    if (b == powerButton.get() && Effects() != nullptr)
        voicefx::togglePower(*Effects(), Effects()->distortion.distortionOn, false);
}

void MegaPhoneInterface::sliderValueChanged(juce::Slider* s)
{
    // Every call writes, the snapped value a console change set off too.
    if (s == &knob && Effects() != nullptr)
        Effects()->distortion.distortionIntensity.Set(float(knob.getValue()));
}

void MegaPhoneInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() == nullptr || &property != &Effects()->distortion.distortionOn)
        return;
    powerButton->SetPowerState(property.Get());
    repaint();
}

void MegaPhoneInterface::OnChanged(SyncPropertyBase<float>& property)
{
    if (Effects() == nullptr || &property != &Effects()->distortion.distortionIntensity)
        return;
    const double v = voicefx::clampedKnobValue(property.Get(), property.getDefaultValue(), 0.0, 1.0);
    // The knob snaps what it is given, so 0.4 becomes 0.444 and its notification writes that
    // through sliderValueChanged. Should that come back here, the float may differ from the knob's
    // double, but it snaps to the same step, and a JUCE slider sends nothing for an unchanged
    // value, which ends the round.
    if (knob.getValue() != v)
        knob.setValue(v, juce::sendNotificationAsync);
}

void MegaPhoneInterface::PowerButton::resized()
{
    // The face is served first and the lamp gets the height left over. At 65 by 65, h is 55, the
    // face takes the lower 35 from y = 25, and the lamp sits at y = 5. At height 45 the face needs
    // all 35 and the lamp's height is 0.
    const int h = std::max(getHeight() - 10, 0);
    const int s = std::min(h, 35);
    face = juce::Rectangle<int>((getWidth() - 35) / 2, 5 + h - s, 35, s).toFloat();
    lamp = juce::Rectangle<int>((getWidth() - 7) / 2, 5, 7, std::min(h - s, 7)).toFloat();
}

void MegaPhoneInterface::PowerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    auto centreColour = juce::Colour(0xFF626262);
    if (down)
        centreColour = centreColour.darker(0.4f);
    g.setGradientFill(juce::ColourGradient(centreColour, face.getCentre(), juce::Colours::black,
                                           { face.getRight(), face.getCentreY() }, true));
    g.fillEllipse(face);
    // The glow is drawn before the lamp, so the lamp's fill covers its middle.
    juce::Path lampPath;
    lampPath.addEllipse(lamp);
    if (isOn())
        juce::DropShadow(juce::Colour(0xCCFFF0F0), 4, {}).drawForPath(g, lampPath);
    g.setColour(juce::Colour(isOn() ? 0xFFFFF0F0 : 0xFF430A0A));
    g.fillPath(lampPath);
}
