/*
 * Lays out the echo panel for the pad popup and ties its controls to the selected pad's record.
 * User input goes from the button and slider callbacks into the record, and record changes come
 * back through the OnChanged overloads. Both directions find their field through the same ordered
 * list, and both do nothing while no record is bound.
 */
#include "ui/console/voicefx/EchoInterface.h"

#include "ui/console/processing/effects/EffectPanelKit.h"

#include <cmath>

namespace {

// The record's fields in the panel's knob order (level, delay, decay, low
// cut, high cut).
std::vector<SyncPropertyBase<float>*> echoKnobFields(voicefx::PadEffectsRecord& r)
{
    // The position in this list is the knob index in the handlers below, so the order must match
    // the panel's knobs or a knob would drive another field.
    return { &r.echo.echoMix, &r.echo.echoDelay, &r.echo.echoDecay, &r.echo.echoLowCut, &r.echo.echoHighCut };
}

} // namespace

void EchoPanelInPopup::resized()
{
    // The panel's own pass builds its gradients and sizes the labels; the
    // places follow.
    ChannelEcho::resized();
    const int W = getWidth(), H = getHeight();
    const int h = std::min(H, 55), B = H - h;
    titleArea = { W / 2 - 111, h / 2 - 15, 223, 30 };
    const int L = std::min(W, 138);
    powerSwitch.setBounds((L - 40) / 2, h + (B - 105) / 2, 40, 105);
    // Centres a height of 117 below the header. With H = 244, B is 189 and the margin 36, so top
    // is 91 and height 117; an even B gives 118.
    const int top = h + (B - 117) / 2, height = std::max(0, B - 2 * ((B - 117) / 2));

    int rest = std::max(0, W - L);
    const int levelWidth = std::min(rest, 117);
    rest -= levelWidth;
    int right = W;
    const auto takeRight = [&rest, &right](int want) {
        const int w = std::max(0, std::min(rest, want));
        rest -= w;
        right -= w;
        return juce::Range<int>(right, right + w);
    };
    // Space is handed out from the right edge inwards after the level knob has its share, so when
    // width runs short the delay knob loses it before the decay knob.
    takeRight(20);
    const auto decayX = takeRight(117);
    takeRight(30);
    const auto delayX = takeRight(117);
    knobs[level].setBounds(L, top, levelWidth, height);
    knobs[delay].setBounds(delayX.getStart(), top, delayX.getLength(), height);
    knobs[decay].setBounds(decayX.getStart(), top, decayX.getLength(), height);

    // The cut knobs share what is left between level and delay, less 20 on either side. With W =
    // 800, rest is 261, x is 275 and M is 221, which puts the centres at 330 and 441.
    const int x = L + levelWidth + 20, M = std::max(0, rest - 40);
    const int lowCentre = x + (M - M / 2) / 2, highCentre = x + M - M / 2 + (M / 2) / 2;
    knobs[lowCut].setBounds(lowCentre - 28, h + B / 2 - 56, 57, 57);
    knobs[highCut].setBounds(highCentre - 28, h + B / 2 - 56, 57, 57);

    for (const auto k : { level, delay, decay })
    {
        const auto c = knobs[size_t(k)].getBounds().getCentre();
        labels[size_t(k)].setCentrePosition(c.x, c.y + 58);
    }
    // The small knobs sit higher than the large ones, but their captions take the level caption's
    // line.
    const int captionY = labels[level].getBounds().getCentreY();
    labels[lowCut].setCentrePosition(lowCentre, captionY);
    labels[highCut].setCentrePosition(highCentre, captionY);

    constexpr float pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < 4; ++i)
    {
        // This is the small knob's own centre. The even i gives its lower left mark, the odd i its
        // lower right, each about 27 across and down from there.
        const float cx = float(i < 2 ? lowCentre : highCentre), cy = float(h + B / 2 - 28);
        const float a = i % 2 == 0 ? 1.25f * pi : 0.75f * pi;
        const int px = int(cx + 38.0f * std::sin(a)), py = int(cy - 38.0f * std::cos(a));
        dots[size_t(i)] = juce::Rectangle<int>(px - 2, py - 2, 5, 5).toFloat();
        auto& mark = labels[size_t(knobCount + i)];
        mark.setCentrePosition(px, py + 5 + mark.getHeight() / 2);
    }
}

EchoInterface::EchoInterface(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p)
    : ChannelPanelEditor(c, selected, p,
                         [](voicefx::PadEffectsRecord& r) {
                             return Fields { &r.echo.echoOn, echoKnobFields(r) };
                         })
{
    // Called here and not in a base constructor, where virtual calls would not yet reach this
    // class's OnChanged overrides.
    FollowSelection();
}

EchoInterface::~EchoInterface()
{
    // Must come before the base destructor destroys the panel that the callbacks write to.
    UnbindEffects();
}

void EchoInterface::buttonClicked(juce::Button* b)
{
    if (b == &view.powerSwitch && Effects() != nullptr)
        voicefx::togglePower(*Effects(), Effects()->echo.echoOn, false);
}

void EchoInterface::sliderValueChanged(juce::Slider* s)
{
    if (Effects() == nullptr)
        return;
    const auto fields = echoKnobFields(*Effects());
    for (size_t k = 0; k < fields.size(); ++k)
        if (s == &view.knobs[k])
        {
            // What the record holds already is not written again: a console
            // value's echo would otherwise come back as its nearest float.
            effect_panel::store(*fields[k], float(s->getValue()));
            return;
        }
}

void EchoInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() != nullptr && &property == &Effects()->echo.echoOn)
        view.powerSwitch.SetOn(property.Get());
}

void EchoInterface::OnChanged(SyncPropertyBase<float>& property)
{
    if (Effects() == nullptr)
        return;
    const auto fields = echoKnobFields(*Effects());
    for (size_t k = 0; k < fields.size(); ++k)
        if (&property == fields[k])
        {
            const double v = effect_panel::knobValue(property.Get(), property.getDefaultValue());
            // Setting only a differing value avoids a needless notification. The one that is sent
            // arrives later in sliderValueChanged, where store skips a value the record already
            // holds.
            if (view.knobs[k].getValue() != v)
                view.knobs[k].setValue(v, juce::sendNotificationAsync);
            return;
        }
}
