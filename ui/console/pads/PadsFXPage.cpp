/*
 * Shows and edits the effect settings of the selected pad: the trigger mode, the input and which
 * effects are on. Selecting a pad binds two records, the pad's own and its effects, and their
 * listeners then light the buttons. Clicks do not light anything themselves: the mode and input
 * are written to the pad and come back as changes, while an effect button merely sets
 * `effectType`. The base class has no input buttons; PadsFXPageMx adds them and lays them out. The
 * model classes' resized() starts from the base's, which works out `effectArea`.
 */
#include "ui/console/pads/PadsFXPage.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include "common/ThreadChecks.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadEffects.h"

#include <algorithm>

namespace {

using Pad = MxSyncTypes::Pad;
using Effects = MxSyncEffects::EffectsParameters<false>;

// The effects in button order (the effect type each requests), with the
// switch that lights each.
struct EffectRow
{
    const char* caption;
    const char* svg;
    float iconWidth, iconHeight;
    // Gives the switch inside a particular record. As it returns a reference, the same row serves
    // to add and remove the listener and to recognise the switch by its address.
    SyncProperty<bool>& (*on)(Effects&);
};
// A row's index is used in three ways: as the button's and caption's index, as the number cast to
// EffectType on a click, and for the place on the page, with 0 to 2 in the upper row and 3 to 5 in
// the lower.
const EffectRow effectRows[PadsFXPage::effectCount] = {
    { "Reverb",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 34 26"><g fill="none" stroke="#FFFFFF" stroke-width="2">)"
      R"(<path d="M3 13 Q9 3 15 13 T27 13"/><path d="M7 20 Q13 12 19 20 T31 20" opacity="0.6"/></g></svg>)",
      33.0f, 26.0f, [](Effects& e) -> SyncProperty<bool>& { return e.reverb.reverbOn; } },
    { "Echo",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 33 25"><g fill="none" stroke="#FFFFFF" stroke-width="2">)"
      R"(<path d="M4 4 V21"/><path d="M13 7 V18" opacity="0.7"/><path d="M22 9 V16" opacity="0.45"/>)"
      R"(<path d="M30 11 V14" opacity="0.25"/></g></svg>)",
      31.0f, 23.0f, [](Effects& e) -> SyncProperty<bool>& { return e.echo.echoOn; } },
    { "Megaphone",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 212 155"><path fill="#FFFFFF" )"
      R"(d="M10 55 H60 L170 8 V147 L60 100 H10 Z M70 108 L90 150 H115 L98 112 Z"/></svg>)",
      24.0f, 21.0f, [](Effects& e) -> SyncProperty<bool>& { return e.distortion.distortionOn; } },
    { "Robot",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 28 29"><g fill="none" stroke="#FFFFFF" stroke-width="2">)"
      R"(<rect x="4" y="8" width="20" height="18" rx="3"/><path d="M14 8 V3"/><circle cx="14" cy="2.5" r="1.5"/>)"
      R"(<circle cx="10" cy="15" r="2"/><circle cx="18" cy="15" r="2"/><path d="M10 21 H18"/></g></svg>)",
      27.0f, 29.0f, [](Effects& e) -> SyncProperty<bool>& { return e.robot.robotOn; } },
    { "Disguise",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 34 23"><path fill="#FFFFFF" )"
      R"(d="M1 6 Q17 0 33 6 Q33 19 24 21 Q19 21 17 15 Q15 21 10 21 Q1 19 1 6 Z M7 9 Q10 7 13 10 Q10 12 7 9 Z )"
      R"(M21 10 Q24 7 27 9 Q24 12 21 10 Z" fill-rule="evenodd"/></svg>)",
      33.0f, 22.0f, [](Effects& e) -> SyncProperty<bool>& { return e.voiceDisguise.voiceDisguiseOn; } },
    { "Pitch",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 31 22"><g fill="none" stroke="#FFFFFF" stroke-width="2">)"
      R"(<path d="M2 19 H10 V12 H19 V5 H29"/><path d="M24 2 L29 5 L24 8"/></g></svg>)",
      31.0f, 21.0f, [](Effects& e) -> SyncProperty<bool>& { return e.pitchShift.pitchShiftOn; } },
};

// The inputs' pictures: a jack socket with the input's number of bars.
struct InputRow
{
    const char* svg;
    float iconWidth, iconHeight;
};
const InputRow inputRows[4] = {
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 27 20"><g fill="#FFFFFF"><circle cx="9" cy="10" r="8" )"
      R"(fill="none" stroke="#FFFFFF" stroke-width="2"/><circle cx="9" cy="10" r="3"/><rect x="21" y="3" width="3" )"
      R"(height="14"/></g></svg>)",
      26.0f, 19.0f },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 31 21"><g fill="#FFFFFF"><circle cx="9" cy="10.5" r="8" )"
      R"(fill="none" stroke="#FFFFFF" stroke-width="2"/><circle cx="9" cy="10.5" r="3"/><rect x="21" y="3" width="3" )"
      R"(height="15"/><rect x="26" y="3" width="3" height="15"/></g></svg>)",
      30.0f, 20.0f },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 21"><g fill="#FFFFFF"><circle cx="8" cy="10.5" r="7" )"
      R"(fill="none" stroke="#FFFFFF" stroke-width="2"/><circle cx="8" cy="10.5" r="2.5"/><rect x="18" y="3" width="2.5" )"
      R"(height="15"/><rect x="22" y="3" width="2.5" height="15"/><rect x="26" y="3" width="2.5" height="15"/></g></svg>)",
      30.0f, 20.0f },
    { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 31 20"><g fill="#FFFFFF"><circle cx="7" cy="10" r="6" )"
      R"(fill="none" stroke="#FFFFFF" stroke-width="2"/><circle cx="7" cy="10" r="2"/><rect x="16" y="3" width="2" )"
      R"(height="14"/><rect x="20" y="3" width="2" height="14"/><rect x="24" y="3" width="2" height="14"/>)"
      R"(<rect x="28" y="3" width="2" height="14"/></g></svg>)",
      30.0f, 19.0f },
};

std::unique_ptr<juce::Drawable> effectIcon(const char* text)
{
    return createDrawableFromSvg(text);
}

// The input a button at list position p chooses: the fourth and later all 3.
int inputOfPosition(size_t p)
{
    return int(std::min<size_t>(p, 3));
}

// The lower colour of a plate's gradient: 5/7 of the way to black when
// selected, to white when not.
juce::Colour plateFoot(juce::Colour c, bool selected)
{
    // A channel of 140 becomes 100 when selected, and 255 - 115 * 5/7 = 172 (cut to a whole
    // number) when not. The alpha is kept.
    constexpr float k = 0.71428573f;
    const auto f = [&](juce::uint8 v) { return juce::uint8(selected ? float(v) * k : 255.0f - float(255 - v) * k); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// Effect buttons above their captions (upper row) or above captions along
// the row's foot (lower row), in three columns.
void placeRow(std::array<std::unique_ptr<DeviceConfigButton>, PadsFXPage::effectCount>& buttons,
              std::array<juce::Label, PadsFXPage::effectCount>& captions, size_t first, const int (&xs)[3],
              const int (&ws)[3], int top, int height, int buttonHeight, bool captionsAtFoot)
{
    for (size_t i = 0; i < 3; ++i)
    {
        auto& button = *buttons[first + i];
        auto& caption = captions[first + i];
        if (!captionsAtFoot)
        {
            // The button comes first here and the caption takes what is left: a height of 100
            // gives 62 and 20 with the slack below, a height of 70 gives 62 and 8.
            const int bh = std::min(height, buttonHeight);
            button.setBounds(xs[i], top, ws[i], bh);
            caption.setBounds(xs[i], top + bh, ws[i], std::max(0, std::min(height - bh, 20)));
        }
        else
        {
            // Here the caption comes first and the button stands directly on it: a height of 100
            // puts the caption at 80 and a 62 pixel button at 18, while a height of 70 cuts the
            // button to 50.
            const int ch = std::min(height, 20);
            const int bh = std::max(0, std::min(height - ch, buttonHeight));
            caption.setBounds(xs[i], top + height - ch, ws[i], ch);
            button.setBounds(xs[i], top + height - ch - bh, ws[i], bh);
        }
    }
}

} // namespace

// A mode other than 0 or 1 leaves the button without text. The label lets clicks through and is
// hidden from accessibility, so the button takes the text as its own description.
TriggerModeButton::TriggerModeButton(int mode) : juce::Button({})
{
    setOpaque(false);
    label.setOpaque(false);
    label.setAccessible(false);
    label.setEditable(false);
    label.setInterceptsMouseClicks(false, false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    if (mode == 0 || mode == 1)
        label.setText(juce::translate(mode == 0 ? "Momentary" : "Latching"), juce::dontSendNotification);
    addAndMakeVisible(label);
    setDescription(label.getText());
}

void TriggerModeButton::resized()
{
    label.setBounds(getLocalBounds());
}

void TriggerModeButton::paintButton(juce::Graphics& g, bool, bool)
{
    // `selected` is a plain field that the page sets, so whoever changes it has to ask for the
    // repaint, as UpdateTriggerModeButtons does.
    const auto top = GetUIColour(selected ? 113 : 112);
    g.setGradientFill(juce::ColourGradient::vertical(top, 0.0f, plateFoot(top, selected), float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

PadsFXPage::PadsFXPage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected, Property_Base<EffectType>& effect,
                       SyncMultiClient& c)
    : client(c), pads(p), selectedPadIndex(selected), effectType(effect)
{
    for (auto& b : effectButtons)
        b = std::make_unique<DeviceConfigButton>();
    momentaryButton = std::make_unique<TriggerModeButton>(0);
    latchingButton = std::make_unique<TriggerModeButton>(1);
    setOpaque(false);
    for (auto* b : { momentaryButton.get(), latchingButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    for (size_t i = 0; i < effectButtons.size(); ++i)
    {
        const auto& row = effectRows[i];
        SetUpEffectButton(*effectButtons[i], effectIcon(row.svg), juce::translate(row.caption), true, row.iconWidth,
                          row.iconHeight);
    }
    for (size_t i = 0; i < captions.size(); ++i)
        SetUpEffectLabel(captions[i], juce::translate(effectRows[i].caption));
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    // Comes last because binding lights the buttons, which have to exist by then. The signal
    // itself reports later changes only.
    OnSelectedPadChanged(selectedPadIndex.get());
}

// The selection goes first, so that no new pad can be bound; then the page leaves both records,
// which are shared and may live on without it.
PadsFXPage::~PadsFXPage()
{
    selectionLink.disconnect();
    unbindPad();
    ReleaseEffects();
}

// Used for the effect buttons and, by PadsFXPageMx, for the input buttons. The page becomes the
// button's listener, so its clicks arrive in buttonClicked.
void PadsFXPage::SetUpEffectButton(DeviceConfigButton& button, std::unique_ptr<juce::Drawable> icon,
                                   const juce::String& caption, bool visible, float iconWidth, float iconHeight)
{
    button.onColour = GetUIColour(105);
    button.repaint();
    button.offColour = GetUIColour(2);
    button.repaint();
    button.icon = std::move(icon);
    button.iconSize = { iconWidth, iconHeight };
    // Setting the icon and its size does not lay the button out by itself, so this is asked for by
    // hand.
    button.resized();
    button.setDescription(caption);
    button.addListener(this);
    addChildComponent(button);
    button.setVisible(visible);
}

void PadsFXPage::SetUpEffectLabel(juce::Label& label, const juce::String& caption)
{
    label.setOpaque(false);
    label.setEditable(false);
    label.setInterceptsMouseClicks(false, false);
    // The button already has the same caption as its description; a screen reader would otherwise
    // meet it twice.
    label.setAccessible(false);
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setJustificationType(juce::Justification::centred);
    label.setText(caption, juce::dontSendNotification);
    addAndMakeVisible(label);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(13.5f));
}

// Needs the pointer to reach the two properties, so it is dropped last. Does nothing when no pad
// is bound.
void PadsFXPage::unbindPad()
{
    if (pad == nullptr)
        return;
    pad->padEffectTriggerMode.RemoveListener(this);
    pad->padEffectInput.RemoveListener(this);
    pad.reset();
}

// Rebinds both records, each let go before the next is taken. The two are looked up separately, so
// a pad may be bound without effects; buttons whose record was not found keep their last look.
void PadsFXPage::OnSelectedPadChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    unbindPad();
    if (index != -1 && (pad = pads.GetPad(index)) != nullptr)
    {
        pad->padEffectTriggerMode.AddListener(this);
        pad->padEffectInput.AddListener(this);
        UpdateTriggerModeButtons();
        OnChanged(static_cast<SyncPropertyBase<int>&>(pad->padEffectInput));
    }
    // Has to run before `effects` is overwritten: the listeners are removed through the old
    // pointer.
    ReleaseEffects();
    effects = MxSyncTypes::PadEffects::FindEffects(client, index);
    if (effects == nullptr)
        return;
    for (const auto& row : effectRows)
        row.on(*effects).AddListener(this);
    // A listener hears of changes only, so each switch is passed through the handler once to show
    // its present state.
    for (const auto& row : effectRows)
        OnChanged(static_cast<SyncPropertyBase<bool>&>(row.on(*effects)));
}

void PadsFXPage::ReleaseEffects()
{
    if (effects == nullptr)
        return;
    for (const auto& row : effectRows)
        row.on(*effects).RemoveListener(this);
    effects.reset();
}

// Lights one of the two buttons, or neither if the mode is some other value. Runs when a pad is
// bound as well as when its mode changes.
void PadsFXPage::UpdateTriggerModeButtons()
{
    if (selectedPadIndex.get() == -1 || pad == nullptr)
        return;
    const auto t = pad->padEffectTriggerMode.Get();
    momentaryButton->selected = t == Pad::triggerMomentary;
    latchingButton->selected = t == Pad::triggerLatching;
    for (auto* b : { momentaryButton.get(), latchingButton.get() })
    {
        b->label.setColour(juce::Label::textColourId, GetUIColour(b->selected ? 65 : 64));
        b->repaint();
    }
    // Showing a latching pad can write to it: one that is not active is made active, on mere
    // selection too. The test spares an active pad a needless write.
    if (t == Pad::triggerLatching && !pad->padActive.Get())
        pad->padActive.Set(true);
    repaint();
}

// A mode button writes the pad's mode if it differs, and its look follows through the listener. An
// effect button puts its index into `effectType`, so the third, Megaphone, sets EffectType(2); the
// effect's own switch is not touched here.
void PadsFXPage::buttonClicked(juce::Button* b)
{
    if (selectedPadIndex.get() == -1 || pad == nullptr)
        return;
    if (b == momentaryButton.get() || b == latchingButton.get())
    {
        const auto wanted = b == momentaryButton.get() ? Pad::triggerMomentary : Pad::triggerLatching;
        if (pad->padEffectTriggerMode.Get() != wanted)
            pad->padEffectTriggerMode.Set(wanted);
        return;
    }
    for (size_t k = 0; k < effectButtons.size(); ++k)
        if (b == effectButtons[k].get())
            effectType.set(EffectType(k));
}

void PadsFXPage::OnChanged(SyncPropertyBase<Pad::TriggerMode>&)
{
    UpdateTriggerModeButtons();
}

// All six switches share this handler, so the one that changed is found by comparing addresses,
// and its button alone is repainted.
void PadsFXPage::OnChanged(SyncPropertyBase<bool>& p)
{
    if (effects == nullptr)
        return;
    for (size_t i = 0; i < effectButtons.size(); ++i)
    {
        auto& on = effectRows[i].on(*effects);
        if (&p != &on)
            continue;
        effectButtons[i]->isOn = on.Get();
        effectButtons[i]->repaint();
    }
}

// Lights the buttons whose position stands for the pad's input. With five buttons, input 3 lights
// positions 3 and 4, as inputOfPosition maps both to 3. Without input buttons there is nothing to
// do.
void PadsFXPage::OnChanged(SyncPropertyBase<int>& p)
{
    if (pad == nullptr || &p != &pad->padEffectInput)
        return;
    const int v = pad->padEffectInput.Get();
    for (size_t i = 0; i < inputButtons.size(); ++i)
    {
        inputButtons[i]->isOn = v == inputOfPosition(i);
        inputButtons[i]->repaint();
    }
}

void PadsFXPage::paintGroup(juce::Graphics& g) const
{
    g.setColour(GetUIColour(139).withAlpha(juce::uint8(0x80)));
    g.fillRoundedRectangle(groupArea.toFloat(), 4.0f);
}

void PadsFXPage::paint(juce::Graphics& g)
{
    paintGroup(g);
}

// Momentary stands at the right and takes its width first, Latching at the left gets the rest,
// each at most 280 wide. At w = 700 they start at 402 and 18 with 104 between them; at w = 500
// Momentary keeps 280 and Latching shrinks to 184.
void PadsFXPage::resized()
{
    const int w = getWidth(), h = getHeight();
    const int row = std::max(0, std::min(h - 28, 46));
    const int d = std::max(w - 36, 0);
    const int m = std::min(d, 280);
    momentaryButton->setBounds(18 + d - m, 28, m, row);
    latchingButton->setBounds(18, 28, std::min(d - m, 280), row);
    // What is left below the mode buttons. The model classes place their controls in it, so they
    // have to call this method first.
    effectArea = { 0, 28 + row, w, std::max(0, h - 28 - row) };
}

// The new buttons are set up hidden and shown together once all are in the list. Captions count
// from 1, and the fourth picture serves for any further button.
void PadsFXPageMx::AddInputButtons(int count)
{
    const auto first = inputButtons.size();
    for (int i = 0; i < count; ++i)
    {
        const auto& row = inputRows[size_t(std::clamp(i, 0, 3))];
        inputButtons.push_back(std::make_unique<DeviceConfigButton>());
        SetUpEffectButton(*inputButtons.back(), effectIcon(row.svg),
                          juce::translate("Input") + " " + juce::String(i + 1) + " " + juce::translate("effects"),
                          false, row.iconWidth, row.iconHeight);
    }
    for (size_t i = first; i < inputButtons.size(); ++i)
        inputButtons[i]->setVisible(true);
    // Buttons added after the pad was bound show its input at once.
    if (pad != nullptr)
        OnChanged(static_cast<SyncPropertyBase<int>&>(pad->padEffectInput));
    // The width of a cell depends on the number of buttons, so the row has to be laid out anew.
    resized();
}

// The base handles the mode and effect buttons and finds no match for an input button, so both can
// look at each click. The lit button changes when the pad reports its new input.
void PadsFXPageMx::buttonClicked(juce::Button* b)
{
    PadsFXPage::buttonClicked(b);
    if (pad == nullptr)
        return;
    for (size_t p = 0; p < inputButtons.size(); ++p)
        if (b == inputButtons[p].get())
            pad->padEffectInput.Set(inputOfPosition(p));
}

void PadsFXPageMx::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(139));
    g.fillRect(separatorArea);
    paintGroup(g);
}

// Splits a centred row of about 484 pixels into cellsPerInput * count cells and puts each 62 pixel
// button in the middle of its own, starting at firstCell. At w = 700 with two buttons and (2, 1),
// a cell is 121 wide and the buttons use the cells at 229 and 350.
void PadsFXPageMx::layOut(int cellsPerInput, int firstCell)
{
    PadsFXPage::resized();
    const int w = getWidth();
    auto area = effectArea;
    // Without any room the earlier bounds stay as they were.
    if (w <= 0 || area.getHeight() <= 0)
        return;
    const auto band = area.removeFromTop(std::min(area.getHeight(), 145));
    const int rowX = (w - 484) / 2;
    const int rowW = w - 2 * rowX;
    const int count = int(inputButtons.size());
    // Also keeps the division below from dividing by zero before any button has been added.
    if (count > 0)
    {
        const int cell = rowW / (cellsPerInput * count);
        for (int i = 0; i < count; ++i)
        {
            const juce::Rectangle<int> c(rowX + (firstCell + i) * cell, band.getY(), cell, band.getHeight());
            inputButtons[size_t(i)]->setBounds(c.withSizeKeepingCentre(62, 62));
        }
    }
    LayOutEffects(area);
}

// Takes the separator, 56 pixels above the rows and 80 below them off the height first, and halves
// the rest between the two rows. A height of 400 leaves 262, so 131 for each; at 138 or less
// nothing remains for the rows.
void PadsFXPageMx::LayOutEffects(juce::Rectangle<int> area)
{
    const int x0 = area.getX(), aw = area.getWidth();
    int y = area.getY(), rest = area.getHeight();
    const int sepH = std::min(rest, 2);
    const int sepX = (aw - 420) / 2;
    separatorArea = { x0 + sepX, y, aw - 2 * sepX, sepH };
    y += sepH;
    rest -= sepH;
    const int top = std::min(rest, 56);
    const int foot = std::min(rest - top, 80);
    const int g = std::max(0, rest - top - foot);
    y += top;

    const int gx = x0 + (aw - 363) / 2;
    const int gw = aw - 2 * ((aw - 363) / 2);
    const int c = gw / 3;
    const int xs[3] = { gx, gx + c, gx + 2 * c };
    // The last column takes the pixels the division leaves over: a width of 364 gives 121, 121 and
    // 122.
    const int ws[3] = { c, c, gw - 2 * c };
    const int upper = g / 2, lower = g - upper;
    placeRow(effectButtons, captions, 0, xs, ws, y, upper, 62, false);
    placeRow(effectButtons, captions, 3, xs, ws, y + upper, lower, 62, true);
    const int inset = std::min(lower, 25);
    // The plate behind the lower row. With a row 131 high it begins 15 below the row's top and
    // ends 10 past its foot, so it reaches around the buttons and the captions at the foot.
    groupArea = { gx, y + upper + inset - 10, gw, lower - inset + 20 };
}

void PadsFXPageMXS::resized()
{
    layOut(1, 0);
}

// Two inputs sit in the middle two of four cells, under the flagship's inputs 2 and 3.
void PadsFXPageCompact::resized()
{
    layOut(2, 1);
}

// Has no band of inputs: the two effect rows take the whole area, with larger buttons of up to 82
// pixels.
void PadsFXPageTidel::resized()
{
    PadsFXPage::resized();
    const int w = getWidth(), e = effectArea.getHeight();
    if (w <= 0 || e <= 0)
        return;
    // The rows and their margins use 85% of the height and are centred in it: for e = 400, g is
    // 340 and the block starts 30 down. Less 56 and 80, that leaves 204, or 102 for each row, just
    // enough for a button of 82 and a caption of 20.
    const int g = int(e * 0.85);
    const int t = std::min(g, 56);
    const int foot = std::min(g - t, 80);
    const int r = std::max(0, g - t - foot);
    const int y = effectArea.getY() + t + (e - g) / 2;
    const int xs[3] = { w / 2 - 200, w / 2 - 67, w / 2 + 66 };
    const int ws[3] = { 133, 133, 134 };
    const int u = r / 2;
    // Keeps the rows equally high: of an odd r = 205 both get 102 and one pixel is left unused.
    const int l = std::min(r - u, u);
    placeRow(effectButtons, captions, 0, xs, ws, y, u, 82, false);
    placeRow(effectButtons, captions, 3, xs, ws, y + u, l, 82, true);
    const int inset = std::min(l, 25);
    groupArea = { w / 2 - 200, y + u + inset - 10, 400, l - inset + 20 };
}
