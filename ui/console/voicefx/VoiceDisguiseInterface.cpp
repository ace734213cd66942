#include "ui/console/voicefx/VoiceDisguiseInterface.h"

#include "sync/records/MxSyncEffects.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

namespace {

// Our own artwork: a masked face, a voice wave, the title.
constexpr const char* faceSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="215" height="214" viewBox="0 0 215 214">
<circle cx="107" cy="107" r="100" fill="#1A1A1A" stroke="#9A9A9A" stroke-width="6"/>
<path d="M40 90q67-40 135 0v20q-67 40-135 0z" fill="#2E2E2E" stroke="#BDBDBD" stroke-width="4"/>
<ellipse cx="78" cy="100" rx="16" ry="9" fill="#000000"/><ellipse cx="137" cy="100" rx="16" ry="9" fill="#000000"/>
<path d="M70 160q37 18 75 0" fill="none" stroke="#BDBDBD" stroke-width="6" stroke-linecap="round"/></svg>)svg";
constexpr const char* waveSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="102" height="69" viewBox="0 0 102 69">
<path d="M4 35h10l6-20 10 40 10-50 10 60 10-50 10 40 8-20h20" fill="none" stroke="#CFCFCF" stroke-width="5" stroke-linejoin="round"/></svg>)svg";
constexpr const char* disguiseTitleSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="175" height="22" viewBox="0 0 175 22">
<g fill="none" stroke="#DBDBDB" stroke-width="3" transform="translate(25 0)">
<path d="M3 3v16h5q7 0 7-8t-7-8z"/><path d="M22 3v16"/><path d="M40 5q-2-2-6-2-5 0-5 4t6 4 6 4-5 4q-4 0-7-2"/>
<path d="M60 5q-2-2-6-2-7 0-7 8t7 8q6 0 6-6h-5"/><path d="M68 3v11q0 5 6 5t6-5V3"/><path d="M88 3v16"/>
<path d="M106 5q-2-2-6-2-5 0-5 4t6 4 6 4-5 4q-4 0-7-2"/><path d="M114 3h11M114 19h11M114 3v16M114 11h9"/></g></svg>)svg";

} // namespace

VoiceDisguiseInterface::PowerSwitch::PowerSwitch()
{
    SetupLabel(onLabel, "ON");
    SetupLabel(offLabel, "OFF");
}

void VoiceDisguiseInterface::PowerSwitch::SetupLabel(juce::Label& label, const juce::String& text)
{
    label.setOpaque(false);
    label.setEditable(false, false, false);
    label.setWantsKeyboardFocus(false);
    label.setAccessible(false);
    label.setInterceptsMouseClicks(false, false);
    label.setFont(getAppFont(1, 1.0f).withPointHeight(20.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFDBDBDB));
    label.setBorderSize({});
    label.setText(TRANS(text), juce::dontSendNotification);
    addAndMakeVisible(label);
}

void VoiceDisguiseInterface::PowerSwitch::resized()
{
    const int W = getWidth(), H = getHeight();
    const int x0 = std::min(W, 77), cw = std::min(W - x0, 80);
    const int top = std::min(H, (H - 140) / 2);
    const int B = H - top - std::min(H - top, (H - 140) / 2);
    onLabel.setBounds(x0, 0, cw, top);
    offLabel.setBounds(x0, top + B, cw, H - top - B);
    const int cu = std::min(B, 11), cl = std::min(B - cu, 11);
    upperCap.clear();
    upperCap.addRoundedRectangle(float(x0), float(top), float(cw), float(cu), 3.6f, 3.6f, true, true, false, false);
    lowerCap.clear();
    lowerCap.addRoundedRectangle(float(x0), float(top + B - cl), float(cw), float(cl), 3.6f, 3.6f, false, false, true,
                                 true);
    body = juce::Rectangle<int>(x0, top + cu, cw, B - cu - cl).toFloat();
    const auto c = body.getCentre();
    const juce::Rectangle<float> s { c.x - 2.95f, c.y - 48.85f, 5.9f, 97.7f };
    slot.clear();
    for (const float dx : { 0.0f, s.getWidth() + 13.98f, -(s.getWidth() + 13.98f) })
        slot.addRectangle(s.translated(dx, 0.0f));
    lever = { c.x - 36.84f, isOn() ? s.getY() : s.getBottom() - 26.58f, 73.68f, 26.58f };
    const float lampX = float(x0 + cw + std::min(W - x0 - cw, 53) / 2 - 11);
    upperLamp.clear();
    upperLamp.addEllipse(lampX, 73.0f, 23.0f, 23.0f);
    lowerLamp.clear();
    lowerLamp.addEllipse(lampX, 137.0f, 23.0f, 23.0f);
}

void VoiceDisguiseInterface::PowerSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    const auto vertical = [](juce::Rectangle<float> r, std::initializer_list<std::pair<double, juce::uint32>> stops) {
        juce::ColourGradient grad(juce::Colour(stops.begin()->second), 0.0f, r.getY(),
                                  juce::Colour((stops.end() - 1)->second), 0.0f, r.getBottom(), false);
        for (const auto& [at, argb] : stops)
            if (at > 0.0 && at < 1.0)
                grad.addColour(at, juce::Colour(argb));
        return grad;
    };
    g.setGradientFill(vertical(upperCap.getBounds(), { { 0.0, 0xFF606060 }, { 1.0, 0xFF646464 } }));
    g.fillPath(upperCap);
    g.setGradientFill(vertical(lowerCap.getBounds(), { { 0.0, 0xFF6D6D6D }, { 1.0, 0xFF828282 } }));
    g.fillPath(lowerCap);
    g.setGradientFill(vertical(body, { { 0.0, 0xFF464646 }, { 0.497, 0xFFBABABA }, { 1.0, 0xFF7B7B7B } }));
    g.fillRect(body);
    g.setColour(juce::Colours::black);
    g.fillPath(slot);
    g.setGradientFill(
        vertical(lever, { { 0.0, 0xFFFF0F00 }, { 0.256, 0xFFB82100 }, { 0.724, 0xFFDF5E00 }, { 1.0, 0xFFA73C00 } }));
    g.fillRect(lever);

    // The lit lamp glows in its own colour; the other stays dark.
    const auto lamp = [&g](const juce::Path& p, bool lit, juce::uint32 litEdge, juce::uint32 darkCentre) {
        const auto r = p.getBounds();
        const juce::Point<float> edge { r.getCentreX(), r.getBottom() };
        g.setGradientFill(juce::ColourGradient(juce::Colour(lit ? 0xFFFFFFFF : darkCentre), r.getCentre(),
                                               juce::Colour(lit ? litEdge : 0xFF000000), edge, true));
        g.fillPath(p);
        if (lit)
            juce::DropShadow(juce::Colour(litEdge), 11, {}).drawForPath(g, p);
    };
    lamp(upperLamp, isOn(), 0xFFD6FFCF, 0xFF0B5100);
    lamp(lowerLamp, !isOn(), 0xFFE8CACA, 0xFF510000);
}

VoiceDisguiseInterface::VoiceDisguiseInterface(SyncMultiClient& c, Property_Base<int>& selected,
                                               MxSyncTypes::SoundPads& p)
    : PadEffectEditor(c, selected, p,
                      [](voicefx::PadEffectsRecord& r) {
                          return Fields { &r.voiceDisguise.voiceDisguiseOn, {} };
                      }),
      powerSwitch(std::make_unique<PowerSwitch>()),
      picture(createDrawableFromSvg(faceSvg)),
      smallPicture(createDrawableFromSvg(waveSvg)),
      title(createDrawableFromSvg(disguiseTitleSvg))
{
    powerSwitch->addListener(this);
    addAndMakeVisible(*powerSwitch);
    FollowSelection();
}

VoiceDisguiseInterface::~VoiceDisguiseInterface()
{
    UnbindEffects();
}

void VoiceDisguiseInterface::buttonClicked(juce::Button* b)
{
    if (b == powerSwitch.get() && Effects() != nullptr)
        voicefx::togglePower(*Effects(), Effects()->voiceDisguise.voiceDisguiseOn, true);
}

void VoiceDisguiseInterface::OnChanged(SyncPropertyBase<bool>& property)
{
    if (Effects() == nullptr || &property != &Effects()->voiceDisguise.voiceDisguiseOn)
        return;
    powerSwitch->SetPowerState(property.Get());
    resized();
    repaint();
}

void VoiceDisguiseInterface::resized()
{
    ++layouts;
    const int W = getWidth(), H = getHeight();
    background = juce::ColourGradient::vertical(juce::Colours::black, 0.0f, juce::Colours::black, float(H));
    background.addColour(0.0312, juce::Colour(0xFF414141));
    background.addColour(0.9635, juce::Colour(0xFF717171));
    const int s = (W - 199) / 2;
    pictureArea = juce::Rectangle<int>(W / 2 - 99, H / 2 - 99, 199, 199).toFloat();
    const int d = std::min(W, s);
    smallPictureArea = juce::Rectangle<int>(d / 2 - 51, H / 2 - 64, 102, 68).toFloat();
    titleArea = juce::Rectangle<int>(d / 2 - 119, H / 2 + 18, 239, 24).toFloat();
    const int g = std::min(W - d, s);
    powerSwitch->setBounds(W - g, 0, g, H);
}

void VoiceDisguiseInterface::paint(juce::Graphics& g)
{
    g.setGradientFill(background);
    g.fillAll();
    for (const auto& [d, r] :
         { std::pair { picture.get(), pictureArea }, std::pair { smallPicture.get(), smallPictureArea },
           std::pair { title.get(), titleArea } })
        if (d != nullptr)
            d->drawWithin(g, r, juce::RectanglePlacement::centred, 1.0f);
}
