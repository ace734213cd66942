/*
 * Runs the effects popup of a pad: a row of tabs, one editor per effect and a Done button. Two
 * outside values steer it, the selected pad, which decides the record the tabs show, and the
 * edited effect, which decides the visible editor. Clicks on tabs write the effect value or an on
 * switch in the record, and the display follows from the resulting signals. Tabs, editors and
 * table rows share one index, so their orders must agree.
 */
#include "ui/console/voicefx/EffectsComponent.h"

#include "common/ThreadChecks.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadEffects.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/voicefx/EchoInterface.h"
#include "ui/console/voicefx/MegaPhoneInterface.h"
#include "ui/console/voicefx/PitchShiftInterface.h"
#include "ui/console/voicefx/ReverbInterface.h"
#include "ui/console/voicefx/RobotInterface.h"
#include "ui/console/voicefx/VoiceDisguiseInterface.h"

namespace {

// One row an effect, in tab order.
struct EffectRow
{
    const char* caption;
    const char* iconSvg; // null: the megaphone picture
    int iconWidth, iconHeight;
    // Finds this effect's on switch in whichever record is passed, which lets binding, display and
    // clicks run as plain loops over the rows.
    SyncPropertyBase<bool>& (*power)(voicefx::PadEffectsRecord&);
    // Handed to togglePower with the switch; set for Robot, Disguise and Pitch.
    bool exclusive;
};

const std::array<EffectRow, EffectsComponent::effectCount>& effectRows()
{
    // The row index must equal both the editor index set in the constructor and the number of the
    // effect type, as the three are compared directly.
    static const std::array<EffectRow, EffectsComponent::effectCount> rows { {
        { "Reverb",
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="34" height="26" viewBox="0 0 34 26"><g fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"><path d="M5 13h4M11 6v14M17 2v22M23 6v14M29 13h-4"/></g></svg>)svg",
          33, 26, [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.reverb.reverbOn; }, false },
        { "Echo",
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="25" viewBox="0 0 33 25"><g fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"><path d="M4 6q5 6.5 0 13M12 3q7 9.5 0 19M21 6q5 6.5 0 13M29 9q2 3.5 0 7"/></g></svg>)svg",
          31, 23, [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.echo.echoOn; }, false },
        { "Megaphone", nullptr, 24, 21,
          [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.distortion.distortionOn; }, false },
        { "Robot",
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="29" viewBox="0 0 28 29"><path fill="#FFFFFF" d="M12 0h4v4h6a3 3 0 0 1 3 3v8a3 3 0 0 1-3 3H6a3 3 0 0 1-3-3V7a3 3 0 0 1 3-3h6zM8 8v4h4V8zM16 8v4h4V8zM6 20h16v9H6z"/></svg>)svg",
          27, 29, [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.robot.robotOn; }, true },
        { "Disguise",
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="34" height="23" viewBox="0 0 34 23"><path fill="#FFFFFF" fill-rule="evenodd" d="M1 6q16-10 32 0v6q-4 10-12 10l-4-4-4 4Q5 22 1 12zM7 9v3h7V9zM20 9v3h7V9z"/></svg>)svg",
          33, 22,
          [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.voiceDisguise.voiceDisguiseOn; },
          true },
        { "Pitch",
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="22" viewBox="0 0 31 22"><g fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"><path d="M2 18l7-8 6 5 7-11 7 7"/><path d="M22 4h-5M22 4v5"/></g></svg>)svg",
          31, 21, [](voicefx::PadEffectsRecord& r) -> SyncPropertyBase<bool>& { return r.pitchShift.pitchShiftOn; },
          true },
    } };
    return rows;
}

} // namespace

EffectsComponent::DoneButton::DoneButton() : juce::Button({})
{
    setOpaque(false);
    setDescription(TRANS("Done"));
}

void EffectsComponent::DoneButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(juce::Colour(down ? 0xFF141414 : 0xFF1D1D1D));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(GetUIColour(down ? 70 : 64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(12.0f));
    g.drawText(getDescription(), getLocalBounds(), juce::Justification::centred, true);
}

EffectsComponent::EffectsComponent(Property_Base<int>& pad, Property_Base<EffectType>& e, SyncMultiClient& c,
                                   MxSyncTypes::SoundPads& p)
    : client(c), pads(p), effect(e)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& t : tabs)
        t = std::make_unique<DeviceConfigButton>();
    editors[0] = std::make_unique<ReverbInterface>(c, pad, p);
    editors[1] = std::make_unique<EchoInterface>(c, pad, p);
    editors[2] = std::make_unique<MegaPhoneInterface>(c, pad, p);
    editors[3] = std::make_unique<RobotInterface>(c, pad, p);
    editors[4] = std::make_unique<VoiceDisguiseInterface>(c, pad, p);
    editors[5] = std::make_unique<PitchShiftInterface>(c, pad, p);
    done = std::make_unique<DoneButton>();
    // The background has rounded corners, so the component does not cover its whole area and the
    // parent has to be drawn behind it.
    setOpaque(false);

    for (size_t i = 0; i < tabs.size(); ++i)
    {
        const auto& row = effectRows()[i];
        auto& tab = *tabs[i];
        tab.onColour = juce::Colour(0xFF24FF00);
        tab.offColour = juce::Colours::black;
        tab.icon = row.iconSvg != nullptr ? createDrawableFromSvg(row.iconSvg) : MegaPhoneInterface::createPicture();
        if (row.iconSvg == nullptr && tab.icon != nullptr) // white on the dark face, like the other icons
            tab.icon->replaceColour(juce::Colour(MegaPhoneInterface::pictureInk), juce::Colours::white);
        tab.iconSize = { float(row.iconWidth), float(row.iconHeight) };
        // The icon and its size were set after the tab was built, so its layout is run again by
        // hand.
        tab.resized();
        tab.setDescription(TRANS(row.caption));
        tab.addListener(this);
        addAndMakeVisible(tab);
    }
    // Editors start hidden; the call to OnEffectTypeChanged at the end shows the one in use, if
    // any.
    for (auto& editor : editors)
        addChildComponent(*editor);
    done->onClick = [this] { effect.set(noEffectEdited); };
    addAndMakeVisible(*done);

    // Connected only once tabs and editors exist, since both handlers use them. The two direct
    // calls afterwards apply the values already held.
    effectLink = effect.changed.connect([this](EffectType t) { OnEffectTypeChanged(t); });
    padLink = pad.changed.connect([this](int n) { SetPad(n); });
    SetPad(pad.get());
    OnEffectTypeChanged(effect.get());
}

EffectsComponent::~EffectsComponent()
{
    // The signals go first, so that no pad change can bind a record again during teardown. Unbind
    // then takes this listener off the switches.
    effectLink.disconnect();
    padLink.disconnect();
    Unbind();
    for (auto& t : tabs)
        t->removeListener(this);
}

void EffectsComponent::Unbind()
{
    if (effects == nullptr)
        return;
    // The listeners must come off while the record is still held; after the reset there is nothing
    // left to reach the switches through. Calling this with no record does nothing.
    for (const auto& row : effectRows())
        row.power(*effects).RemoveListener(this);
    effects.reset();
}

void EffectsComponent::SetPad(int n)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A negative number returns before Unbind, so the record of the previous pad stays bound.
    if (n < 0)
        return;
    Unbind();
    // Only an effect pad may have a record made: any other pad's would add
    // a node to the console's tree.
    const auto pad = pads.GetPad(n);
    if (pad != nullptr && pad->padType.Get() == MxSyncTypes::Pad::padTypeEffect)
    {
        // An existing record is preferred and one is added only if none is found. After an
        // addition each editor is told the pad again, because its own lookup came too early to
        // find the new record.
        effects = MxSyncTypes::PadEffects::FindEffects(client, n);
        if (effects == nullptr && (effects = MxSyncTypes::PadEffects(client).Add(n)) != nullptr)
            for (auto& editor : editors) // they looked before the node was made
                editor->OnSelectedPadChanged(n);
    }
    if (effects != nullptr)
        for (const auto& row : effectRows())
            row.power(*effects).AddListener(this);
    for (const auto& row : effectRows())
        if (effects != nullptr)
            OnChanged(row.power(*effects));
    // With no record, OnChanged returns at once and no switch can report a change, so the tabs are
    // turned off here. Otherwise they would keep showing the previous pad.
    if (effects == nullptr)
        for (auto& t : tabs)
        {
            t->isOn = false;
            t->repaint();
        }
}

void EffectsComponent::OnEffectTypeChanged(EffectType type)
{
    // At most one editor matches. A type whose number is no editor index hides them all.
    for (size_t k = 0; k < editors.size(); ++k)
        editors[k]->setVisible(int(type) == int(k));
}

void EffectsComponent::OnChanged(SyncPropertyBase<bool>&)
{
    // Whichever switch reported, all tabs are read again from the record, so the argument is not
    // needed.
    if (effects == nullptr)
        return;
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        tabs[i]->isOn = effectRows()[i].power(*effects).Get();
        tabs[i]->repaint();
    }
}

void EffectsComponent::buttonClicked(juce::Button* b)
{
    if (effects == nullptr)
        return;
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        if (b != tabs[i].get())
            continue;
        // The first click on a tab opens its editor, and a click on the tab already open switches
        // the effect. With Echo open, clicking Robot sets the type to 3 and leaves its power
        // alone; clicking it again toggles robotOn.
        if (int(effect.get()) != int(i))
            effect.set(EffectType(int(i)));
        else
            voicefx::togglePower(*effects, effectRows()[i].power(*effects), effectRows()[i].exclusive);
        return;
    }
}

void EffectsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The tab strip is served first, then the editors, and the Done button gets the rest. At a
    // height of 400 these are 104, 244 and 52.
    const int top = std::min(h, 104), e = std::min(h - top, 244);
    // Six tabs at a step of 98 span 5 * 98 + 57 = 547, which the 548 centres. The tops come to y0
    // = 12 and, for the tabs themselves, 23.
    const int x0 = (w - 548) / 2, y0 = (top - 79) / 2;
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setBounds(x0 + 98 * int(i), y0 + 11, 57, 57);
    // Lies behind the last three tabs, the exclusive ones: they run from x0 + 294 to x0 + 547, the
    // plate from x0 + 285 to x0 + 555.
    plate = { x0 + 285, y0 + 3, 270, 73 };
    for (auto& editor : editors)
        editor->setBounds(0, top, w, e);
    // Centred in the space below the editors: at a height of 400, (52 - 39) / 2 = 6 puts it at y
    // 354.
    done->setBounds((w - 118) / 2, top + e + ((h - top - e) - 39) / 2, 118, 39);
}

void EffectsComponent::paint(juce::Graphics& g)
{
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(0xFF3A3A3A), 0.0f, juce::Colour(0xFF252525), float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    // An alpha of 0x33 is 51 of 255, a fifth, so the plate only darkens the gradient. Being
    // painted here, it stays beneath the tabs, which are children.
    g.setColour(juce::Colours::black.withAlpha(juce::uint8(0x33)));
    g.fillRoundedRectangle(plate.toFloat(), 4.0f);
}
