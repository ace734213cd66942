/*
 * Builds a settings page from a row table and binds it to one device record. The constructor turns
 * the rows into controls and hooks up their signals; after that a target change drives the page,
 * dropping the old record's connections, connecting to the new record and showing its values.
 * Clicks write only to the record, and the record's change signals redraw the controls. The
 * fromDevice flag keeps values coming from the record from being written to it again, so code that
 * sets a level or monitor control from the record has to hold it.
 */
#include "ui/mics/usb/UsbSettingsPage.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/mics/controls/DirectMonitorControl.h"
#include "ui/mics/controls/HpfControl.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/usb/FindDeviceRecord.h"
#include "ui/mics/usb/LevelGain.h"

#include <cmath>

namespace {

// Our own drawings: the channel-mode bars, a switch, a treble mark and the
// processors' marks, each filled in one colour.
std::unique_ptr<juce::Drawable> drawing(const juce::Path& path, juce::Colour colour)
{
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(path);
    d->setFill(juce::FillType(colour));
    return d;
}

juce::Path stroked(const juce::Path& p, float width)
{
    juce::Path out;
    juce::PathStrokeType(width).createStrokedPath(out, p);
    return out;
}

juce::Path barsIcon(int bars)
{
    juce::Path p;
    const float h = bars == 1 ? 12.0f : 17.0f;
    for (int b = 0; b < bars; ++b)
        p.addRoundedRectangle(0.0f, float(b) * 9.0f, 36.0f, 8.0f, 3.0f);
    // A bare point draws nothing but stretches the path's bounds: one bar ends at 8 yet counts as
    // 12 high, while two bars already end at 17.
    p.startNewSubPath(0.0f, h);
    return p;
}

juce::Path switchIcon()
{
    juce::Path p;
    p.addRoundedRectangle(0.0f, 6.0f, 24.0f, 11.0f, 5.5f);
    // Even-odd filling makes the ellipse inside the bar a hole, the knob, instead of more of the
    // same colour.
    p.setUsingNonZeroWinding(false);
    p.addEllipse(14.0f, 7.5f, 8.0f, 8.0f);
    p.startNewSubPath(0.0f, 0.0f);
    p.startNewSubPath(24.0f, 23.0f);
    return p;
}

juce::Path trebleIcon()
{
    juce::Path rise;
    rise.startNewSubPath(0.0f, 9.0f);
    rise.lineTo(10.0f, 9.0f);
    rise.quadraticTo(16.0f, 9.0f, 20.0f, 1.0f);
    return stroked(rise, 1.5f);
}

// Only showSwitch calls this, and only after isProcessor has agreed, so the default branch is
// reached for deepwell alone. A new processor needs its own case here, or it would get the low
// bump.
juce::Path processorIcon(UsbSettingsPage::Setting s)
{
    using S = UsbSettingsPage::Setting;
    juce::Path p;
    switch (s)
    {
        case S::noiseGate: // a gate: two posts and a bar
            p.addRectangle(0.0f, 0.0f, 4.0f, 21.0f);
            p.addRectangle(24.0f, 0.0f, 4.0f, 21.0f);
            p.addRectangle(4.0f, 9.0f, 20.0f, 3.0f);
            break;
        case S::compressor: // a knee
        {
            juce::Path knee;
            knee.startNewSubPath(0.0f, 56.0f);
            knee.lineTo(30.0f, 26.0f);
            knee.lineTo(62.0f, 14.0f);
            p = stroked(knee, 5.0f);
            p.startNewSubPath(0.0f, 0.0f);
            break;
        }
        case S::airglow: // a rising wave
        {
            juce::Path wave;
            wave.startNewSubPath(0.0f, 12.0f);
            for (int i = 0; i < 3; ++i)
                wave.quadraticTo(4.5f + 9.0f * float(i), 12.0f - 4.0f * float(i + 1), 9.0f * float(i + 1),
                                 12.0f - 3.5f * float(i + 1));
            p = stroked(wave, 1.5f);
            p.startNewSubPath(0.0f, 0.0f);
            p.startNewSubPath(27.0f, 13.0f);
            break;
        }
        default: // Deepwell: a low bump
        {
            juce::Path bump;
            bump.startNewSubPath(0.0f, 13.0f);
            bump.quadraticTo(8.0f, -6.0f, 16.0f, 13.0f);
            bump.lineTo(31.0f, 13.0f);
            p = stroked(bump, 1.5f);
            p.startNewSubPath(31.0f, 14.0f);
            break;
        }
    }
    return p;
}

// Gives the button one drawing for its four off states and one for its four on states. JUCE's
// DrawableButton copies what it is handed, so the local drawables may go when this returns.
void setImages(juce::DrawableButton& button, const juce::Path& off, juce::Colour offColour, const juce::Path& on,
               juce::Colour onColour)
{
    auto a = drawing(off, offColour);
    auto b = drawing(on, onColour);
    button.setImages(a.get(), a.get(), a.get(), a.get(), b.get(), b.get(), b.get(), b.get());
}

void setText(juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText(text);
}

bool isProcessor(UsbSettingsPage::Setting s)
{
    using S = UsbSettingsPage::Setting;
    return s == S::noiseGate || s == S::compressor || s == S::airglow || s == S::deepwell;
}

} // namespace

// Wires the target handlers first, then builds one caption and control per table row in table
// order, which is also the column order on screen. The table is read only here; captions and
// controls own the components, and the raw pointers in rows, switches, levels and highPasses rely
// on them.
UsbSettingsPage::UsbSettingsPage(OrvaneSession& s, std::uint32_t k, std::span<const RowSpec> table, bool describe)
    : FixedHeightPage(pageHeight), session(s), kind(k), describeSwitches(describe), pump(s.clock(), [this] { pumpTick(); })
{
    ownConnections.emplace_back(targetDevice.changing.connect([this](UID) { OnTargetChanging(); }));
    ownConnections.emplace_back(targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); }));
    const auto font = getAppFont(0, captionHeight);
    for (const auto& spec : table)
    {
        auto caption = std::make_unique<juce::Label>(juce::String(),
                                                     juce::translate(spec.captionKey) + spec.captionSuffix);
        caption->setFont(font);
        caption->setAccessible(false);
        addAndMakeVisible(*caption);

        std::unique_ptr<juce::Component> control;
        // Inputs 0 and 1 both use slot 0; only input 2 goes to slot 1 and turns the page into a
        // two-input one.
        const int index = spec.input == 2 ? 1 : 0;
        twoInputs = twoInputs || spec.input == 2;
        switch (spec.control)
        {
            case Control::inputLevel:
            {
                auto level = std::make_unique<InputLevelControl>(spec.input);
                level->setDescription(caption->getText());
                // This fires for changes from the device and from the user alike; OnUserLevel
                // tells them apart by fromDevice.
                ownConnections.emplace_back(
                    level->level.changed.connect([this, index](unsigned char v) { OnUserLevel(index, v); }));
                ownConnections.emplace_back(level->calloutOpened.connect([this] { startPump(); }));
                levels[index] = level.get();
                levelCaptions[index] = caption.get();
                control = std::move(level);
                break;
            }
            case Control::directMonitor:
            {
                auto m = std::make_unique<DirectMonitorControl>();
                m->setDescription(caption->getText());
                ownConnections.emplace_back(m->enabled.changed.connect([this](bool on) { OnUserMonitor(on); }));
                ownConnections.emplace_back(
                    m->level.changed.connect([this](unsigned char v) { OnUserMonitorLevel(v); }));
                ownConnections.emplace_back(m->calloutOpened.connect([this] { startPump(); }));
                monitor = m.get();
                control = std::move(m);
                break;
            }
            case Control::highPass:
            case Control::switchButton:
            {
                std::unique_ptr<ColouredDrawableButton> button;
                if (spec.control == Control::highPass)
                {
                    auto hpf = std::make_unique<HpfControl>(spec.input);
                    highPasses[index] = hpf.get();
                    highPassCaptions[index] = caption.get();
                    button = std::move(hpf);
                }
                else
                {
                    auto settingsButton = std::make_unique<SettingsButton>();
                    if (spec.drawingValue > 0.0f)
                        settingsButton->drawingValue.set(spec.drawingValue);
                    switches.push_back({ spec.setting, settingsButton.get() });
                    button = std::move(settingsButton);
                }
                button->addListener(this);
                if (describeSwitches)
                    button->setDescription(caption->getText());
                control = std::move(button);
                break;
            }
        }
        addAndMakeVisible(*control);
        rows.push_back({ control.get(), caption.get() });
        captions.push_back(std::move(caption));
        controls.push_back(std::move(control));
    }
    for (const auto& row : rows)
    {
        row.caption->setFont(font);
        row.caption->setJustificationType(juce::Justification::centredTop);
    }
    lookAndFeelChanged();
}

// Clearing the target comes first, while the page's own connections still stand, so that the
// change handlers let go of the record and close the call-outs. Listeners are removed while the
// buttons still exist, because members are destroyed only after this body.
UsbSettingsPage::~UsbSettingsPage()
{
    targetDevice.set(UID());
    pump.stop();
    deviceConnections.clear();
    stereoLink.clear();
    ownConnections.clear();
    for (const auto& row : rows)
        if (auto* button = dynamic_cast<juce::Button*>(row.control))
            button->removeListener(this);
}

SettingsButton* UsbSettingsPage::switchFor(Setting s) const
{
    for (const auto& sw : switches)
        if (sw.setting == s)
            return sw.button;
    return nullptr;
}

// Looks the record up anew at each use instead of keeping a pointer. The result is null when the
// target is of another kind or the lookup finds nothing, so callers test it.
SessionInfo* UsbSettingsPage::record()
{
    return targetDevice.get().kind() == kind ? FindDeviceRecord(session, targetDevice.get()) : nullptr;
}

// Stopping the pump and dropping the links here keeps an open call-out or a late signal of the old
// device from reaching the page while the target changes.
void UsbSettingsPage::OnTargetChanging()
{
    pump.stop();
    stereoLink.clear();
    deviceConnections.clear();
}

void UsbSettingsPage::closeCallouts()
{
    for (auto* level : levels)
        if (level != nullptr)
            level->closeCallout();
    if (monitor != nullptr)
        monitor->closeCallout();
}

// Connects to the new record's signals and shows its present values, since a change signal alone
// would not deliver those. A target of another kind, or one without a record, leaves the page
// unbound: the controls keep their last values and user changes go nowhere, because record() is
// null.
void UsbSettingsPage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    closeCallouts();
    auto* r = uid.kind() == kind ? FindDeviceRecord(session, uid) : nullptr;
    if (r == nullptr)
        return;
    // Held to the end of the function, so setting the controls from the record does not come back
    // through the OnUser handlers as a user change.
    const juce::ScopedValueSetter<bool> quiet(fromDevice, true);
    for (int i = 0; i < (twoInputs ? 2 : 1); ++i)
    {
        if (levels[i] == nullptr)
            continue;
        // The value is ignored because a level also depends on the minimum and maximum gain;
        // showGain reads all three. The lambda needs its own guard, since it runs long after the
        // outer one has gone.
        deviceConnections.emplace_back(r->audioInputGain[i].inputGain.changed.connect([this, i](float) {
            const juce::ScopedValueSetter<bool> q(fromDevice, true);
            showGain(i);
        }));
    }
    // No guard is needed here: a high-pass value is written to the record only from buttonClicked.
    for (int i = 0; i < 2; ++i)
        if (highPasses[i] != nullptr)
            deviceConnections.emplace_back(
                r->highPass[i].changed.connect([this, i](HighPassFiltrable v) { showHighPass(i, int(v)); }));
    if (monitor != nullptr)
    {
        // The monitor control follows input 0 alone, although a user's change is written to both
        // inputs on a two-input page.
        deviceConnections.emplace_back(r->inputControl[0].inputSwitch.changed.connect([this](bool on) {
            const juce::ScopedValueSetter<bool> q(fromDevice, true);
            showMonitor(on);
        }));
        deviceConnections.emplace_back(r->inputControl[0].inputLevel.changed.connect([this](unsigned char v) {
            const juce::ScopedValueSetter<bool> q(fromDevice, true);
            showMonitorLevel(v);
        }));
    }
    for (const auto& sw : switches)
    {
        const auto s = sw.setting;
        switch (s)
        {
            case Setting::channelMode:
                deviceConnections.emplace_back(r->karstMiniChannelMode.changed.connect(
                    [this](KarstMiniTypes::ChannelModeType m) { showChannelMode(int(m)); }));
                showChannelMode(int(r->karstMiniChannelMode.get()));
                break;
            case Setting::pad:
            case Setting::hfBoost:
            {
                // Slot 0 holds the pad and slot 1 the boost; clickSwitch uses the same mapping,
                // and the two have to agree.
                auto& flag = r->sable2Switch[s == Setting::pad ? 0 : 1];
                deviceConnections.emplace_back(flag.changed.connect([this, s](bool on) { showSwitch(s, on); }));
                showSwitch(s, flag.get());
                break;
            }
            case Setting::noiseGate:
                deviceConnections.emplace_back(r->zarnexFx[0].noiseGate.changed.connect(
                    [this](const NoiseGateParams& p) { showSwitch(Setting::noiseGate, p.enabled); }));
                showSwitch(s, r->zarnexFx[0].noiseGate.get().enabled);
                break;
            case Setting::compressor:
                deviceConnections.emplace_back(r->zarnexFx[0].compressor.changed.connect(
                    [this](const CompressorParams& p) { showSwitch(Setting::compressor, p.enabled); }));
                showSwitch(s, r->zarnexFx[0].compressor.get().enabled);
                break;
            case Setting::airglow:
                deviceConnections.emplace_back(r->zarnexFx[0].airglow.changed.connect(
                    [this](const AirglowParams& p) { showSwitch(Setting::airglow, p.enabled); }));
                showSwitch(s, r->zarnexFx[0].airglow.get().enabled);
                break;
            case Setting::deepwell:
                deviceConnections.emplace_back(r->zarnexFx[0].deepwell.changed.connect(
                    [this](const DeepwellParams& p) { showSwitch(Setting::deepwell, p.enabled); }));
                showSwitch(s, r->zarnexFx[0].deepwell.get().enabled);
                break;
            case Setting::none: break;
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        if (levels[i] != nullptr && (i == 0 || twoInputs))
            showGain(i);
        if (highPasses[i] != nullptr)
            showHighPass(i, int(r->highPass[i].get()));
    }
    if (monitor != nullptr)
    {
        showMonitor(r->inputControl[0].inputSwitch.get());
        showMonitorLevel(r->inputControl[0].inputLevel.get());
    }
    // Runs with fromDevice still set, so values a derived page puts into these controls are not
    // written back. Connections made there belong in keepBinding, which has them dropped at the
    // next target change.
    OnBound(*r);
}

void UsbSettingsPage::startPump()
{
    if (record() != nullptr && !pump.isRunning())
        pump.start(pumpMs);
}

// Copies the call-out sliders into the level properties, from where OnUserLevel and
// OnUserMonitorLevel carry them to the record. fromDevice must stay clear here, or the user's
// movements would not arrive. The cast drops the fraction, so 49.7 becomes 49.
void UsbSettingsPage::pumpTick()
{
    bool open = false;
    for (auto* level : levels)
        if (level != nullptr && level->isCalloutOpen())
        {
            open = true;
            level->level.set(static_cast<unsigned char>(level->callout.slider.getValue()));
        }
    if (monitor != nullptr && monitor->isCalloutOpen())
    {
        open = true;
        if (monitor->enabled.get())
            monitor->level.set(static_cast<unsigned char>(monitor->callout.slider.getValue()));
    }
    // Nothing to copy until a call-out opens again.
    if (!open)
        pump.stop();
}

// Turns the record's gain into a level through its minimum and maximum. The control keeps its old
// level when the unit reports no input gain or the mapping yields nothing. Callers hold
// fromDevice.
void UsbSettingsPage::showGain(int i)
{
    auto* r = record();
    if (r == nullptr || levels[i] == nullptr)
        return;
    const auto& gain = r->audioInputGain[i];
    if (!gain.hasInputGain.get())
        return;
    if (const auto level = levelgain::gainToLevel(gain.inputGain.get(), gain.inputGainMin.get(),
                                                  gain.inputGainMax.get()))
        levels[i]->level.set(*level);
}

// The reverse of showGain. Without the first test, a gain reported by the device would be turned
// into a whole-number level, mapped back and written over the device's own value.
void UsbSettingsPage::OnUserLevel(int i, unsigned char level)
{
    if (fromDevice)
        return;
    auto* r = record();
    if (r == nullptr)
        return;
    auto& gain = r->audioInputGain[i];
    if (!gain.hasInputGain.get())
        return;
    if (const auto g = levelgain::levelToGain(level, gain.inputGainMin.get(), gain.inputGainMax.get()))
        gain.inputGain.set(*g);
}

void UsbSettingsPage::showMonitor(bool on)
{
    monitor->enabled.set(on);
}

void UsbSettingsPage::showMonitorLevel(unsigned char level)
{
    // The type allows values up to 255 but the control is kept to 100, so 180 is shown as 100.
    monitor->level.set(std::min<unsigned char>(level, 100));
}

void UsbSettingsPage::OnUserMonitor(bool on)
{
    if (fromDevice)
        return;
    if (auto* r = record())
        for (int c = 0; c < (twoInputs ? 2 : 1); ++c)
            r->inputControl[c].inputSwitch.set(on);
}

void UsbSettingsPage::OnUserMonitorLevel(unsigned char level)
{
    if (fromDevice)
        return;
    if (auto* r = record())
        for (int c = 0; c < (twoInputs ? 2 : 1); ++c)
            r->inputControl[c].inputLevel.set(level);
}

// highPasses[i] has to exist; callers check that. Values 1 and 2 are described as plain
// frequencies, 0 as a translated word and anything else by an empty name, which also keeps the
// index inside names.
void UsbSettingsPage::showHighPass(int i, int value)
{
    auto& button = *highPasses[i];
    static const char* const names[] = { "Disabled", "75Hz", "150Hz" };
    button.showSetting(value);
    if (!describeSwitches)
    {
        const juce::String name = value == 0                 ? juce::translate(names[0])
                                  : value == 1 || value == 2 ? juce::String(names[value])
                                                             : juce::String();
        button.setDescription(highPassCaptions[i]->getText() + " " + name);
    }
}

// Shows the mode and adapts input 2 to it. Mode 0 gets one bar, modes 1 and 2 get two, and an
// unknown mode gets neither text nor icon. It runs only for a page whose table has a channelMode
// row, so the button exists.
void UsbSettingsPage::showChannelMode(int mode)
{
    auto* button = switchFor(Setting::channelMode);
    static const char* const keys[] = { "MERGED", "SPLIT", "STEREO_INPUT_1" };
    const bool known = mode >= 0 && mode <= 2;
    const juce::String text = known ? juce::translate(keys[mode]) : juce::String();
    setText(*button, text);
    if (known)
    {
        const auto icon = barsIcon(mode == 0 ? 1 : 2);
        setImages(*button, icon, juce::Colours::white, icon, juce::Colours::white);
    }
    else
    {
        const juce::DrawablePath empty;
        button->setImages(&empty);
    }
    for (const auto& row : rows)
        if (row.control == button)
            button->setDescription(row.caption->getText() + " " + text);

    const bool stereo = mode == KarstMiniTypes::stereoInput1;
    for (juce::Component* c :
         { static_cast<juce::Component*>(levelCaptions[1]), static_cast<juce::Component*>(levels[1]),
           static_cast<juce::Component*>(highPassCaptions[1]), static_cast<juce::Component*>(highPasses[1]) })
        if (c != nullptr)
            c->setAlpha(stereo ? 0.5f : 1.0f);
    if (levels[1] != nullptr)
        levels[1]->setEnabled(!stereo);
    if (highPasses[1] != nullptr)
        highPasses[1]->setEnabled(!stereo);
    // In stereo both inputs move together, input 2 taking input 1's level.
    stereoLink.clear();
    // The old link is dropped first, so showing stereo twice does not leave two links, and leaving
    // stereo frees input 2.
    if (stereo && levels[0] != nullptr && levels[1] != nullptr)
        chain(levels[0]->level, levels[1]->level, &stereoLink);
}

void UsbSettingsPage::showSwitch(Setting s, bool on)
{
    auto* button = switchFor(s);
    if (button == nullptr)
        return;
    // Processors keep their toggle state and description as they are; on and off differ in text
    // and colour only.
    if (isProcessor(s))
    {
        setText(*button, juce::translate(on ? "ON" : "OFF"));
        const auto icon = processorIcon(s);
        const auto colour = on ? GetUIColour(24) : GetUIColour(1);
        setImages(*button, icon, colour, icon, colour);
        button->repaint();
        return;
    }
    button->setToggleState(on, juce::dontSendNotification);
    setText(*button, juce::translate(on ? "On" : "Off"));
    const auto icon = s == Setting::pad ? switchIcon() : trebleIcon();
    setImages(*button, icon, s == Setting::pad ? GetUIColour(22) : juce::Colour(0xff848484), icon, GetUIColour(24));
    for (const auto& row : rows)
        if (row.control == button)
            button->setDescription(row.caption->getText() + " " + button->getButtonText());
}

// Writes only to the record; the page redraws when the record's signals come back to the show
// methods. Cases that return skip OnProcessingChanged, which only the four processors reach.
void UsbSettingsPage::clickSwitch(Setting s)
{
    auto* r = record();
    if (r == nullptr)
        return;
    auto& fx = r->zarnexFx[0];
    switch (s)
    {
        case Setting::channelMode:
        {
            const int old = int(r->karstMiniChannelMode.get());
            // Steps 0, 1, 2 and back to 0; an unexpected value such as 7 also goes to 0.
            r->karstMiniChannelMode.set(KarstMiniTypes::ChannelModeType(old >= 0 && old < 2 ? old + 1 : 0));
            return;
        }
        case Setting::pad:
        case Setting::hfBoost:
        {
            auto& flag = r->sable2Switch[s == Setting::pad ? 0 : 1];
            flag.set(!flag.get());
            return;
        }
        // Switching a processor on or off first puts back its default set.
        case Setting::noiseGate:
        {
            // The default set is written with the old on/off state and the flip follows as a
            // second write, so the record has the defaults before the processor is switched.
            auto p = fx.noiseGate.get();
            p.threshold = -40.0f, p.attack = 30.0f, p.hold = 0.05f, p.release = 0.2f, p.range = -9.0f,
            p.hysteresis = 0.2f;
            fx.noiseGate.set(p);
            p.enabled = !p.enabled;
            fx.noiseGate.set(p);
            break;
        }
        case Setting::compressor:
        {
            auto p = fx.compressor.get();
            // Defaults are put back only in mode 2; other modes keep their values. The commas keep
            // the five assignments in one statement under this if, and turning them into
            // semicolons would make all but the first unconditional.
            if (p.mode == 2)
                p.threshold = -25.0f, p.ratio = 2.0f, p.attack = 0.7f, p.release = 21.0f, p.gain = 3.0f;
            fx.compressor.set(p);
            p = fx.compressor.get();
            p.enabled = !p.enabled;
            fx.compressor.set(p);
            break;
        }
        case Setting::airglow:
        {
            auto p = fx.airglow.get();
            p.harmonics = 85.0f, p.tune = 3500.0f, p.aux = 200.0f;
            fx.airglow.set(p);
            p.enabled = !p.enabled;
            fx.airglow.set(p);
            break;
        }
        case Setting::deepwell:
        {
            auto p = fx.deepwell.get();
            p.drive = 80.0f, p.tune = 90.0f, p.aux = 110.0f;
            fx.deepwell.set(p);
            p.enabled = !p.enabled;
            fx.deepwell.set(p);
            break;
        }
        case Setting::none: return;
    }
    OnProcessingChanged();
}

void UsbSettingsPage::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // High-pass buttons are not in switches, so they are handled first and the function returns. A
    // missing control is a null entry and matches no button. Each click steps 0, 1, 2 and back to
    // 0.
    for (int i = 0; i < 2; ++i)
        if (button == highPasses[i])
        {
            if (auto* r = record())
            {
                const int old = int(r->highPass[i].get());
                r->highPass[i].set(HighPassFiltrable(old >= 0 && old < 2 ? old + 1 : 0));
            }
            return;
        }
    for (const auto& sw : switches)
        if (sw.button == button)
            clickSwitch(sw.setting);
}

void UsbSettingsPage::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(14));
}

void UsbSettingsPage::lookAndFeelChanged()
{
    for (const auto& row : rows)
        row.caption->setColour(juce::Label::textColourId, GetUIColour(64));
    for (const auto& row : rows)
        if (auto* button = dynamic_cast<ColouredDrawableButton*>(row.control))
        {
            button->setColours(GetUIColour(14), GetUIColour(14), GetUIColour(22), GetUIColour(14));
            button->repaint();
        }
}

void UsbSettingsPage::resized()
{
    int n = 0;
    for (const auto& row : rows)
        n += row.control->isVisible() ? 1 : 0;
    // A row is 78 per column less the last gap of 22. With width 500 and five columns x is (500 -
    // 390 + 22) / 2 = 66, and the last control ends at 434, leaving 66 on the right as well.
    int x = (getWidth() - columnStep * n + 22) / 2;
    for (const auto& row : rows)
    {
        if (!row.control->isVisible())
            continue;
        row.control->setBounds(x, controlY, controlSize, controlSize);
        const auto font = row.caption->getLookAndFeel().getLabelFont(*row.caption);
        const int w = std::max(int(std::ceil(font.getStringWidthFloat(row.caption->getText()))), captionMinWidth);
        // The caption stays centred on its control as it grows. At the minimum of 51 it starts at
        // x and is 56 wide like the control; at 71 it starts at x - 10 and is 76 wide, so both
        // centres are x + 28.
        row.caption->setBounds(x - (w - captionMinWidth) / 2, captionY, w + 5, 40);
        x += columnStep;
    }
}
