/*
 * Shows two effects of the record's first chain on one page and keeps three things in step with
 * it: a toggle per effect, the shared power switch and four rotaries. Clicks and the switch write
 * only to the record; its change signals then come back through OnAirglowChanged and
 * OnDeepwellChanged, which redraw the controls. Rotary values go the other way in Commit. Three
 * flags stop the switch and the toggles from driving each other in that loop.
 */
#include "ui/mics/usb/InputZarnexExciterPanel.h"

#include "common/ThreadChecks.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/processing/ParameterRotary.h"

InputZarnexExciterPanel::InputZarnexExciterPanel(Session& s, Property_Base<BaseSessionInfo::UID>& uid,
                                                 Property_Base<PanelID>& page)
    : InputProcessingPanel(s, uid, page, "Exciter", PanelID::HighPass, PanelID::Compressor, 63)
{
    for (auto* t : { &airglowToggle, &deepwellToggle })
    {
        t->onColour = juce::Colour(0xffbdff00);
        // A click does not flip the button itself: buttonClicked writes the record, and the change
        // signal sets the state shown. With no record the toggle therefore stays as it was.
        t->setClickingTogglesState(false);
        t->addListener(this);
    }
    for (auto* l : { &airglowLabel, &deepwellLabel })
    {
        l->setText(juce::translate("Active"), juce::dontSendNotification);
        l->setFont(getAppFont(1, 16.0f));
        l->setJustificationType(juce::Justification::centredLeft);
        l->setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    }
    addAndMakeVisible(airglowToggle);
    addAndMakeVisible(airglowLabel);
    addAndMakeVisible(deepwellToggle);
    addAndMakeVisible(deepwellLabel);

    // The order of these four calls must match Knob, since every access to rotaries goes by that
    // index: the 60 to 312 Hz tune is Deepwell's, the 600 to 5000 Hz one Airglow's.
    AddRotary(MakeFrequencyRotary(juce::translate("Tune"), "Hz", 60.0f, 312.0f));
    AddRotary(MakeFrequencyRotary(juce::translate("Tune"), "Hz", 600.0f, 5000.0f));
    AddRotary(MakeParameterRotary(juce::translate("Drive"), "%", 0.0f, 100.0f));
    AddRotary(MakeParameterRotary(juce::translate("Harmonics"), "%", 0.0f, 100.0f));
}

InputZarnexExciterPanel::~InputZarnexExciterPanel()
{
    airglowLink.disconnect();
    deepwellLink.disconnect();
    airglowToggle.removeListener(this);
    deepwellToggle.removeListener(this);
}

void InputZarnexExciterPanel::BindDevice(BaseSessionInfo::UID uid)
{
    // Dropped before the lookup, so an empty UID or a missing record leaves the page following
    // nothing rather than the previous device.
    airglowLink.disconnect();
    deepwellLink.disconnect();
    if (uid.isNone())
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    airglowLink = fx.airglow.changed.connect([this](AirglowParams a) { OnAirglowChanged(a); });
    deepwellLink = fx.deepwell.changed.connect([this](DeepwellParams d) { OnDeepwellChanged(d); });
    // Fills the controls from the values the record already holds, without waiting for a first
    // change.
    OnAirglowChanged(fx.airglow.get());
    OnDeepwellChanged(fx.deepwell.get());
}

void InputZarnexExciterPanel::showPower()
{
    // While SetEnabled is between its two writes the record is half updated. Switching off with
    // both effects on, Airglow is off but Deepwell still on, and the switch would jump back to on.
    if (powerUpdate)
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    const auto& fx = r->zarnexFx[0];
    // The switch follows the record here; moving it must not write back.
    const bool was = following;
    following = true;
    powerSwitch.on.set(fx.airglow.get().enabled || fx.deepwell.get().enabled);
    following = was;
}

void InputZarnexExciterPanel::OnAirglowChanged(AirglowParams a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    showPower();
    airglowToggle.setToggleState(a.enabled, juce::dontSendNotification);
    rotaries[airglowTune]->value.set(a.tune);
    rotaries[airglowHarmonics]->value.set(a.harmonics);
    rotaries[airglowTune]->setEnabled(a.enabled);
    rotaries[airglowHarmonics]->setEnabled(a.enabled);
}

void InputZarnexExciterPanel::OnDeepwellChanged(DeepwellParams d)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    showPower();
    deepwellToggle.setToggleState(d.enabled, juce::dontSendNotification);
    rotaries[deepwellTune]->value.set(d.tune);
    rotaries[deepwellDrive]->value.set(d.drive);
    rotaries[deepwellTune]->setEnabled(d.enabled);
    rotaries[deepwellDrive]->setEnabled(d.enabled);
}

void InputZarnexExciterPanel::Commit()
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    auto a = fx.airglow.get();
    // Both Airglow rotaries are read before the set below, whose signal writes them again.
    // Starting from the record's copy keeps its enabled field.
    a.harmonics = rotaries[airglowHarmonics]->value.get();
    a.tune = rotaries[airglowTune]->value.get();
    auto d = fx.deepwell.get();
    d.drive = rotaries[deepwellDrive]->value.get();
    d.tune = rotaries[deepwellTune]->value.get();
    fx.airglow.set(a); // each emits only on a change
    fx.deepwell.set(d);
}

void InputZarnexExciterPanel::SetEnabled(bool on)
{
    // Without this, turning on Airglow alone would move the switch to on, and that would enable
    // Deepwell too.
    if (toggleUpdate || following)
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    const bool was = powerUpdate;
    powerUpdate = true;
    auto a = fx.airglow.get();
    a.enabled = on;
    fx.airglow.set(a);
    auto d = fx.deepwell.get();
    d.enabled = on;
    fx.deepwell.set(d);
    powerUpdate = was;
}

void InputZarnexExciterPanel::buttonClicked(juce::Button* b)
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    const bool was = toggleUpdate;
    toggleUpdate = true;
    if (b == &airglowToggle)
    {
        auto a = fx.airglow.get();
        a.enabled = !a.enabled;
        fx.airglow.set(a);
    }
    else if (b == &deepwellToggle)
    {
        auto d = fx.deepwell.get();
        d.enabled = !d.enabled;
        fx.deepwell.set(d);
    }
    // Puts back the earlier value rather than false, so a nested call cannot clear the flag for an
    // outer one.
    toggleUpdate = was;
}

void InputZarnexExciterPanel::resized()
{
    InputProcessingPanel::resized();
    deepwellToggle.setBounds(398, 103, 36, 36);
    deepwellLabel.setBounds(449, 103, 90, 36);
    // Airglow's pair repeats Deepwell's 142 pixels to the right: 398 + 142 = 540 and 449 + 142 =
    // 591.
    airglowToggle.setBounds(540, 103, 36, 36);
    airglowLabel.setBounds(591, 103, 90, 36);
}

void InputZarnexExciterPanel::paint(juce::Graphics& g)
{
    InputProcessingPanel::paint(g);
    g.setColour(juce::Colour(0xff121212));
    g.setFont(getAppFont(1, 18.0f));
    g.drawText(juce::translate("DEEPWELL"), juce::Rectangle<int>(362, 70, 163, 26), juce::Justification::centred);
    g.drawText(juce::translate("AIRGLOW"), juce::Rectangle<int>(539, 70, 163, 26), juce::Justification::centredLeft);
}
