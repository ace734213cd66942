#include "ui/mics/usb/InputProcessingPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/usb/FindDeviceRecord.h"
#include "ui/processing/ParameterRotary.h"

#include <algorithm>

// Named: the library is compiled in batches.
namespace input_processing {

// Our own artwork, at the sizes the page was drawn for.
constexpr const char* logoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="136" height="16">
<path fill="#C2D500" d="M0 16 L6 0 L12 0 L18 16 L14 16 L9 4 L4 16 Z M24 0 H40 V4 H28 V6 H38 V10 H28 V16 H24 Z
M46 0 H50 V12 H62 V16 H46 Z M68 0 H84 V16 H68 Z M72 4 V12 H80 V4 Z M90 0 H106 V4 H94 V16 H90 Z
M112 0 H136 V4 H126 V16 H122 V4 H112 Z"/></svg>)svg";
constexpr const char* barSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="532">
<defs><linearGradient id="b" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#838383"/>
<stop offset="1" stop-color="#B3B3B3"/></linearGradient></defs>
<path fill="url(#b)" d="M0 0 H27 V520 Q27 532 15 532 H12 Q0 532 0 520 Z"/></svg>)svg";
constexpr const char* lowerCapSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="28">
<defs><linearGradient id="c" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#838383"/>
<stop offset="1" stop-color="#B3B3B3"/></linearGradient></defs>
<path fill="url(#c)" d="M0 0 H30 V13 Q30 28 15 28 Q0 28 0 13 Z"/></svg>)svg";
constexpr const char* upperCapSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="37">
<defs><linearGradient id="d" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#838383"/>
<stop offset="1" stop-color="#B3B3B3"/></linearGradient></defs>
<path fill="url(#d)" d="M0 37 H30 V15 Q30 0 15 0 Q0 0 0 15 Z"/></svg>)svg";
constexpr const char* leftArrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="40">
<path fill="#BDFF00" d="M24 0 V40 L0 20 Z"/></svg>)svg";
constexpr const char* rightArrowSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="22">
<path fill="#BDFF00" d="M0 0 V22 L14 11 Z"/></svg>)svg";
constexpr const char* ringSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44">
<circle cx="22" cy="22" r="19" fill="none" stroke="#000000" stroke-width="6"/></svg>)svg";
constexpr const char* powerSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="105" height="105">
<defs><linearGradient id="p" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#E5E8E7"/>
<stop offset="1" stop-color="#9DA59C"/></linearGradient></defs>
<circle cx="52.5" cy="52.5" r="52.5" fill="url(#p)"/><circle cx="52.5" cy="52.5" r="40" fill="#1D1D1D"/>
<path fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"
d="M40 36 A22 22 0 1 0 65 36 M52.5 28 V52"/></svg>)svg";
constexpr const char* knobSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80">
<circle cx="40" cy="40" r="38" fill="#2A2A2A"/><circle cx="40" cy="40" r="30" fill="#3A3A3A"/></svg>)svg";

// A lamp of 81 x 81: lit green with a glow, or dark.
juce::Image lamp(bool lit)
{
    juce::Image image(juce::Image::ARGB, 81, 81, true);
    juce::Graphics g(image);
    if (lit)
    {
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xffb7ff3b), 40.5f, 40.5f, juce::Colour(0x0024ff00), 40.5f, 0.0f, true));
        g.fillEllipse(0.0f, 0.0f, 81.0f, 81.0f);
        g.setColour(juce::Colour(0xff24ff00));
    }
    else
    {
        g.setColour(juce::Colour(0xff262626));
    }
    g.fillEllipse(20.0f, 20.0f, 41.0f, 41.0f);
    return image;
}

const juce::Rectangle<float> ringArea { 31.0f, 70.0f, 23.0f, 23.0f };
const juce::Rectangle<float> lampArea { 21.0f, 180.0f, 43.0f, 43.0f };

} // namespace input_processing

using namespace input_processing;

// --- PowerSwitch ----------------------------------------------------------

PowerSwitch::PowerSwitch()
    : ring(createDrawableFromSvg(ringSvg)),
      button("power", juce::DrawableButton::ImageFitted),
      lampOn(lamp(true)),
      lampOff(lamp(false))
{
    const auto image = createDrawableFromSvg(input_processing::powerSvg);
    button.setImages(image.get());
    button.onClick = [this] { on.set(!on.get()); };
    addAndMakeVisible(button);
    repaintLink = on.changed.connect([this](bool) { repaint(); });
}

PowerSwitch::~PowerSwitch() = default;

void PowerSwitch::paint(juce::Graphics& g)
{
    ring->drawWithin(g, ringArea, juce::RectanglePlacement::centred, 1.0f);
    g.drawImage(on.get() ? lampOn : lampOff, lampArea, juce::RectanglePlacement::centred);
}

void PowerSwitch::resized()
{
    button.setBounds(14, 110, 57, 57);
}

// --- Navigation -----------------------------------------------------------

InputProcessingPanel::Navigation::Navigation(Property_Base<PanelID>& p, juce::String t, PanelID left, PanelID right)
    : page(p),
      title(std::move(t)),
      leftTarget(left),
      rightTarget(right),
      leftButton("previous", juce::DrawableButton::ImageFitted),
      rightButton("next", juce::DrawableButton::ImageFitted)
{
    const auto leftImage = createDrawableFromSvg(leftArrowSvg);
    const auto rightImage = createDrawableFromSvg(rightArrowSvg);
    leftButton.setImages(leftImage.get());
    rightButton.setImages(rightImage.get());
    leftButton.setEdgeIndent(7);
    rightButton.setEdgeIndent(7);
    leftButton.onClick = [this] { page.set(leftTarget); };
    rightButton.onClick = [this] { page.set(rightTarget); };
    addAndMakeVisible(leftButton);
    addAndMakeVisible(rightButton);
}

void InputProcessingPanel::Navigation::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    g.setColour(juce::Colour(0xffbdff00));
    g.setFont(getAppFont(1, 17.0f));
    g.drawText(title.toUpperCase(), getLocalBounds(), juce::Justification::centred, true);
}

void InputProcessingPanel::Navigation::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int left = std::min(w, h);
    leftButton.setBounds(0, 0, left, h);
    const int r = std::min(w - left, h);
    rightButton.setBounds(w - r, 0, r, h);
}

// --- the base page ----------------------------------------------------------

InputProcessingPanel::InputProcessingPanel(Session& s, Property_Base<BaseSessionInfo::UID>& uid,
                                           Property_Base<PanelID>& page, juce::String title, PanelID left,
                                           PanelID right, int topOffset)
    : session(s),
      deviceUID(uid),
      navigation(page, juce::translate(title), left, right),
      logo(createDrawableFromSvg(logoSvg)),
      bar(createDrawableFromSvg(barSvg)),
      lowerCap(createDrawableFromSvg(lowerCapSvg)),
      upperCap(createDrawableFromSvg(upperCapSvg)),
      rotaryTopOffset(topOffset)
{
    addAndMakeVisible(powerSwitch);
    addAndMakeVisible(navigation);
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
    powerLink = powerSwitch.on.changed.connect([this](bool v) { SetEnabled(v); });
}

InputProcessingPanel::~InputProcessingPanel()
{
    shownLink.disconnect();
    uidLink.disconnect();
    powerLink.disconnect();
}

SessionInfo* InputProcessingPanel::record()
{
    return FindDeviceRecord(session, deviceUID.get());
}

void InputProcessingPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (isShown)
    {
        uidLink = deviceUID.changed.connect([this](BaseSessionInfo::UID u) { BindDevice(u); });
        BindDevice(deviceUID.get());
    }
    else
    {
        uidLink.disconnect();
        BindDevice(BaseSessionInfo::UID());
    }
}

void InputProcessingPanel::style(ParameterRotary& r)
{
    r.icon = createDrawableFromSvg(knobSvg);
    r.arcColour = juce::Colour(0xffbdff00);
    r.knobColour = juce::Colour(0xff000000);
    r.trackColour = juce::Colour(0xff000000);
    r.nameLabel.setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    r.valueLabel.setColour(juce::Label::textColourId, juce::Colour(0xff6b6b6b));
    addAndMakeVisible(r);
}

void InputProcessingPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = std::min(h, 287);
    g.setColour(juce::Colour(0xffd4d7d6));
    g.fillRect(0, 0, w, top);
    g.setColour(juce::Colour(0xff6d6f6e));
    g.fillRect(0, top, w, h - top);

    g.setColour(juce::Colour(0xff262813));
    g.fillRoundedRectangle(54.0f, 127.0f, 146.0f, 30.0f, 12.0f);
    const auto place = [&g](juce::Drawable& d, juce::Rectangle<float> area) {
        d.drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    };
    place(*logo, { 63.0f, 136.0f, 128.0f, 12.0f });
    place(*bar, { 248.0f, 0.0f, 14.5f, 290.0f });
    place(*bar, { 348.0f, 0.0f, 14.5f, 290.0f });
    place(*lowerCap, { 437.0f, 0.0f, 16.0f, 15.0f });
    place(*lowerCap, { 611.0f, 0.0f, 16.0f, 15.0f });
    place(*upperCap, { 437.0f, 280.0f, 16.0f, 15.0f });
    place(*upperCap, { 611.0f, 280.0f, 16.0f, 15.0f });
}

void InputProcessingPanel::resized()
{
    powerSwitch.setBounds(263, 7, 86, 280);
    navigation.setBounds(378, 28, 312, 40);

    const int gridW = std::max(contentArea.getWidth() - 54, 0);
    const int gridH = std::max(contentArea.getHeight() - 54, 0);
    const int top = std::min(gridH, rotaryTopOffset + 50);
    juce::Rectangle<int> area(contentArea.getX() + 27, contentArea.getY() + 27 + top, gridW, gridH - top);
    juce::Rectangle<int> row;
    juce::Rectangle<int> previous;
    bool second = false;
    for (auto& r : rotaries)
    {
        if (!r->isVisible())
        {
            r->setBounds(previous);
            continue;
        }
        if (!second)
        {
            row = area.removeFromTop(std::min(area.getHeight(), 53));
            previous = row.removeFromLeft(std::min(gridW, gridW / 2));
        }
        else
        {
            previous = row.removeFromLeft(std::min(row.getWidth(), gridW / 2));
            area.removeFromTop(std::min(area.getHeight(), 10));
        }
        r->setBounds(previous);
        second = !second;
    }
}

// --- one processor of the first chain --------------------------------------

template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
InputFxPanel<Params, field>::~InputFxPanel()
{
    recordLink.disconnect();
}

template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
void InputFxPanel<Params, field>::BindDevice(BaseSessionInfo::UID uid)
{
    recordLink.disconnect();
    if (uid.isNone())
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    auto& property = r->zarnexFx[0].*field;
    recordLink = property.changed.connect([this](Params p) { OnParamsChanged(p); });
    OnParamsChanged(property.get());
}

template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
void InputFxPanel<Params, field>::OnParamsChanged(Params p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    powerSwitch.on.set(p.enabled);
    ShowParams(p);
}

template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
void InputFxPanel<Params, field>::SetEnabled(bool on)
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& property = r->zarnexFx[0].*field;
    auto p = property.get();
    p.enabled = on;
    property.set(p);
}

template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
void InputFxPanel<Params, field>::Commit()
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& property = r->zarnexFx[0].*field;
    auto p = property.get();
    TakeRotaries(p);
    property.set(p); // emits only on a change, as the record's == counts one
}

template class InputFxPanel<CompressorParams, &AllAudioFxParams::compressor>;
template class InputFxPanel<NoiseGateParams, &AllAudioFxParams::noiseGate>;

// --- compressor -------------------------------------------------------------

InputCompressorPanel::InputCompressorPanel(Session& s, Property_Base<BaseSessionInfo::UID>& uid,
                                           Property_Base<PanelID>& page)
    : InputFxPanel(s, uid, page, "Compressor", PanelID::Exciter, PanelID::NoiseGate, 0)
{
    AddRotary(MakeParameterRotary(juce::translate("Threshold"), "dB", -60.0f, 0.0f));
    AddRotary(MakeRatioRotary(juce::translate("Ratio"), ":1", 1.5f, 4.5f));
    AddRotary(MakeAttackRotary(juce::translate("Attack"), "ms", 0.1f, 10.0f));
    AddRotary(MakeAttackRotary(juce::translate("Release"), "ms", 5.0f, 200.0f));
    AddRotary(MakeParameterRotary(juce::translate("Gain"), "dB", 0.0f, 9.0f));
}

void InputCompressorPanel::ShowParams(const CompressorParams& p)
{
    const float fields[] = { p.threshold, p.ratio, p.attack, p.release, p.gain };
    for (size_t i = 0; i < rotaries.size(); ++i)
    {
        rotaries[i]->value.set(fields[i]);
        // Only the parameter layout carries these five fields: in the other
        // layouts an edit would be dropped while the knob kept it.
        rotaries[i]->setEnabled(p.enabled && p.mode == 2);
    }
}

void InputCompressorPanel::TakeRotaries(CompressorParams& p)
{
    p.threshold = rotaries[0]->value.get();
    p.ratio = rotaries[1]->value.get();
    p.attack = rotaries[2]->value.get();
    p.release = rotaries[3]->value.get();
    p.gain = rotaries[4]->value.get();
}

// --- noise gate -------------------------------------------------------------

InputNoiseGatePanel::InputNoiseGatePanel(Session& s, Property_Base<BaseSessionInfo::UID>& uid,
                                         Property_Base<PanelID>& page)
    : InputFxPanel(s, uid, page, "Noise Gate", PanelID::Compressor, PanelID::HighPass, 0)
{
    AddRotary(MakeParameterRotary(juce::translate("Threshold"), "dB", -60.0f, 0.0f));
    AddRotary(MakeAttackRotary(juce::translate("Attack"), "ms", 0.1f, 1000.0f));
    AddRotary(MakeAttackRotary(juce::translate("Hold"), "s", 0.05f, 2.0f));
    AddRotary(MakeAttackRotary(juce::translate("Release"), "s", 0.05f, 2.0f));
    AddRotary(MakeGateRangeRotary(juce::translate("Range"), "dB", true, 0.0f, 100.0f));
    AddRotary(MakeHysteresisRotary(juce::translate("Hysteresis"), 0.0f, 1.0f));
}

void InputNoiseGatePanel::ShowParams(const NoiseGateParams& p)
{
    const float fields[] = { p.threshold, p.attack, p.hold, p.release, -p.range, p.hysteresis };
    for (size_t i = 0; i < rotaries.size(); ++i)
    {
        rotaries[i]->value.set(fields[i]);
        rotaries[i]->setEnabled(p.enabled);
    }
}

void InputNoiseGatePanel::TakeRotaries(NoiseGateParams& p)
{
    p.threshold = rotaries[0]->value.get();
    p.attack = rotaries[1]->value.get();
    p.hold = rotaries[2]->value.get();
    p.release = rotaries[3]->value.get();
    p.range = -rotaries[4]->value.get();
    p.hysteresis = rotaries[5]->value.get();
}

// --- high-pass --------------------------------------------------------------

InputHighPassPanel::InputHighPassPanel(Session& s, Property_Base<BaseSessionInfo::UID>& uid,
                                       Property_Base<PanelID>& page)
    : InputProcessingPanel(s, uid, page, "High-Pass Filter", PanelID::NoiseGate, PanelID::Exciter, 70)
{
    for (auto* t : { &firstToggle, &secondToggle })
    {
        t->onColour = juce::Colour(0xffbdff00);
        t->addListener(this);
    }
    secondLabel.setText("150 Hz", juce::dontSendNotification);
    for (auto* l : { &firstLabel, &secondLabel })
    {
        l->setFont(getAppFont(1, 16.0f));
        l->setJustificationType(juce::Justification::centredLeft);
        l->setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    }
    addAndMakeVisible(firstToggle);
    addAndMakeVisible(firstLabel);
    addChildComponent(secondToggle);
    addChildComponent(secondLabel);
}

InputHighPassPanel::~InputHighPassPanel()
{
    recordLink.disconnect();
    firstToggle.removeListener(this);
    secondToggle.removeListener(this);
}

void InputHighPassPanel::BindDevice(BaseSessionInfo::UID uid)
{
    recordLink.disconnect();
    if (uid.isNone())
        return;
    const bool broadcast = uid.kind() == BaseSessionInfo::BrambleUsb;
    firstLabel.setText(broadcast ? "60 Hz" : "75 Hz", juce::dontSendNotification);
    secondToggle.setVisible(!broadcast);
    secondLabel.setVisible(!broadcast);
    auto* r = record();
    if (r == nullptr)
        return;
    recordLink = r->highPass[0].changed.connect([this](HighPassFiltrable v) { OnHighPassChanged(v); });
    OnHighPassChanged(r->highPass[0].get());
}

void InputHighPassPanel::OnHighPassChanged(HighPassFiltrable v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool was = updating;
    updating = true;
    powerSwitch.on.set(v != highPassOff);
    firstToggle.setToggleState(v == highPass75Hz, juce::dontSendNotification);
    secondToggle.setToggleState(v == highPass150Hz, juce::dontSendNotification);
    updating = was;
}

void InputHighPassPanel::buttonClicked(juce::Button* b)
{
    auto* r = record();
    if (r == nullptr)
        return;
    const auto now = r->highPass[0].get();
    if (b == &firstToggle)
        r->highPass[0].set(now != highPass75Hz ? highPass75Hz : highPassOff);
    else if (b == &secondToggle)
        r->highPass[0].set(now != highPass150Hz ? highPass150Hz : highPassOff);
}

void InputHighPassPanel::SetEnabled(bool on)
{
    if (updating)
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    r->highPass[0].set(on ? highPass75Hz : highPassOff);
}

void InputHighPassPanel::resized()
{
    InputProcessingPanel::resized();
    firstToggle.setBounds(463, 122, 36, 36);
    firstLabel.setBounds(514, 122, 90, 36);
    secondToggle.setBounds(463, 175, 36, 36);
    secondLabel.setBounds(514, 175, 90, 36);
}
