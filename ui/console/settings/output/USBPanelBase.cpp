/*
 * Implements two panels that edit the same synced mode: one picks off, pre-fader or post-fader
 * multitrack output, the other standard or expanded USB 1 inputs. Each panel changes its own half
 * of the mode and carries the other half over. A click first sends the warning text, then
 * SwitchWarning either writes the mode or passes a callback to confirmRequest, which sets the
 * reconnect marker and writes it. The display is refreshed from the property in OnChanged, not
 * from the click.
 */
#include "ui/console/settings/output/USBPanelBase.h"

#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <vector>

const char* const interruptWarning = "USB audio will be interrupted\nto apply this change.";
const char* const unassignWarning = "All extended inputs will be unassigned.\nUSB audio will be interrupted\nto apply "
                                    "this change.";

namespace {

// The four extra USB 1 inputs: the console's game, music and two virtual sources.
const std::vector<InputSourceType> extendedInputs { InputSourceType(12), InputSourceType(13), InputSourceType(14),
                                                    InputSourceType(15) };

// The mode packs two choices into 0 to 5: three for expanded inputs plus 0, 1 or 2 for the output.
// Mode 5 is therefore expanded inputs with post-fader output.
bool isExpanded(int mode)
{
    return mode >= 3 && mode <= 5;
}

// 0 off, 1 pre-fader, 2 post-fader; -1 for a value the console should not send.
int outputChoiceOf(int mode)
{
    return mode >= 0 && mode <= 5 ? mode % 3 : -1;
}

// Off is output choice 0, which is mode 0 with standard inputs and mode 3 with expanded ones.
bool isMultitrackOff(int mode)
{
    return mode == 0 || mode == 3;
}

} // namespace

USBPanelBase::USBPanelBase(MxSyncTypes::Output& o, sigslot::signal_st<std::function<void()>>& confirm,
                           ReconnectMarker& marker, Property_Base<UID>& device,
                           sigslot::signal_st<juce::String>& warning)
    : output(o), confirmRequest(confirm), reconnectMarker(marker), currentDevice(device), warningText(warning)
{
    setOpaque(false);
}

USBOutPanel::USBOutPanel(MxSyncTypes::Output& o, sigslot::signal_st<std::function<void()>>& confirm,
                         ReconnectMarker& marker, Property_Base<UID>& device, sigslot::signal_st<juce::String>& warning)
    : USBPanelBase(o, confirm, marker, device, warning), choice(*this, "Multitrack for USB is disabled")
{
    using ModeListener = SyncPropertyBase<OutputMultiModeType>::Listener;
    using BoolListener = SyncPropertyBase<bool>::Listener;
    // The casts pick one of the panel's two Listener bases, one per property type. Removing before
    // adding keeps the panel from being registered twice.
    output.outputMultiMode.RemoveListener(static_cast<ModeListener*>(this));
    output.outputMultiMode.AddListener(static_cast<ModeListener*>(this));
    output.outputMultiBypass.RemoveListener(static_cast<BoolListener*>(this));
    output.outputMultiBypass.AddListener(static_cast<BoolListener*>(this));
    choice.offButton->onClick = [this] { Choose(0); };
    choice.preFaderButton->onClick = [this] { Choose(1); };
    choice.postFaderButton->onClick = [this] { Choose(2); };
    // The bypass is written at once, without a confirmation, as the inverse of the synced value
    // and not of the button's own state.
    choice.bypassToggle->onClick = [this] { output.outputMultiBypass.Set(!output.outputMultiBypass.Get()); };
    // Fills the panel with the current values without waiting for a change. The panel is not
    // showing yet, so the bypass call announces nothing.
    OnChanged(static_cast<SyncPropertyBase<OutputMultiModeType>&>(output.outputMultiMode));
    OnChanged(static_cast<SyncPropertyBase<bool>&>(output.outputMultiBypass));
}

// The properties belong to an output the panel only refers to, so the panel must take itself off
// them before it goes.
USBOutPanel::~USBOutPanel()
{
    output.outputMultiMode.RemoveListener(static_cast<SyncPropertyBase<OutputMultiModeType>::Listener*>(this));
    output.outputMultiBypass.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
}

// Adds the output choice to the base of the current inputs: in mode 4, choosing 2 gives 3 + 2 = 5,
// while in mode 1 it gives 2.
void USBOutPanel::Choose(int outputChoice)
{
    warningText(juce::String(interruptWarning));
    // The input choice stays; an unknown mode counts as standard inputs.
    const int base = isExpanded(int(output.outputMultiMode.Get())) ? 3 : 0;
    SwitchWarning(&output.outputMultiMode, OutputMultiModeType(base + outputChoice));
}

void USBOutPanel::SwitchWarning(SyncPropertyBase<OutputMultiModeType>* p, OutputMultiModeType target)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (p == nullptr)
        return;
    // Pre-fader and post-fader swap without interrupting USB audio.
    if (isMultitrackOff(int(target)) == isMultitrackOff(int(p->Get())))
    {
        // Going from 4 to 5 takes this path, as does choosing the mode already set; going from 3
        // to 4 turns the multitrack on and has to be confirmed.
        p->Set(target);
        return;
    }
    // Taken when the question is asked, so the marker names that device even if another becomes
    // current before the answer.
    const UID uid = currentDevice.get();
    // The answer may come after the panel is gone; the SafePointer is then null and neither the
    // marker nor the mode is touched.
    confirmRequest([self = juce::Component::SafePointer<USBOutPanel>(this), p, target, uid] {
        if (self == nullptr)
            return;
        // The marker is set before the mode, so it is already in place when the change interrupts
        // USB audio.
        self->reconnectMarker.set({ uid, true });
        p->Set(target);
    });
}

void USBOutPanel::OnChanged(SyncPropertyBase<OutputMultiModeType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &output.outputMultiMode)
        return;
    choice.Show(outputChoiceOf(int(output.outputMultiMode.Get())));
    UpdateDescription();
    resized();
    repaint();
}

void USBOutPanel::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &output.outputMultiBypass)
        return;
    const bool on = output.outputMultiBypass.Get();
    choice.SetBypass(on);
    // Only a panel on screen speaks. The announcement joins the toggle's description, its new
    // state and the matching explanation.
    if (isShowing())
    {
        const auto& d = choice.bypassToggle->getDescription();
        const auto text = on ? d + " active. " + choice.allExcludedText.getText()
                             : d + " inactive. " + choice.faderExcludedText.getText();
        widgetAnnouncer().announce(text.toStdString(), AccessibilityAnnouncer::Priority::medium);
    }
    UpdateDescription();
    repaint();
}

void USBOutPanel::UpdateDescription()
{
    setDescription(
        choice.Description(outputChoiceOf(int(output.outputMultiMode.Get())), output.outputMultiBypass.Get()));
}

void USBOutPanel::paint(juce::Graphics& g)
{
    choice.Paint(g, outputChoiceOf(int(output.outputMultiMode.Get())), output.outputMultiBypass.Get());
}

void USBOutPanel::resized()
{
    choice.Layout(getWidth(), getHeight());
}

USBInPanel::USBInPanel(MxSyncTypes::Output& o, sigslot::signal_st<std::function<void()>>& confirm,
                       ReconnectMarker& marker, Property_Base<UID>& device, sigslot::signal_st<juce::String>& warning,
                       SyncMultiClient& c)
    : USBPanelBase(o, confirm, marker, device, warning),
      client(c),
      standardButton(std::make_unique<MultiButton>("Standard", GetUIColour(1))),
      expandedButton(std::make_unique<MultiButton>("Expanded", GetUIColour(115)))
{
    for (auto* b : { standardButton.get(), expandedButton.get() })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    using ModeListener = SyncPropertyBase<OutputMultiModeType>::Listener;
    output.outputMultiMode.RemoveListener(static_cast<ModeListener*>(this));
    output.outputMultiMode.AddListener(static_cast<ModeListener*>(this));
    // Selects the right button and builds the text at once; both buttons must exist by now because
    // OnChanged uses them.
    OnChanged(static_cast<SyncPropertyBase<OutputMultiModeType>&>(output.outputMultiMode));
}

USBInPanel::~USBInPanel()
{
    output.outputMultiMode.RemoveListener(static_cast<SyncPropertyBase<OutputMultiModeType>::Listener*>(this));
    standardButton->removeListener(this);
    expandedButton->removeListener(this);
}

void USBInPanel::OnChanged(SyncPropertyBase<OutputMultiModeType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p != &output.outputMultiMode)
        return;
    // A mode outside 0 to 5 counts as not expanded, so Standard appears selected.
    const bool expanded = isExpanded(int(output.outputMultiMode.Get()));
    standardButton->SetSelected(!expanded);
    expandedButton->SetSelected(expanded);
    infoText.clear();
    const char* const expandedLines[] = { "USB 1 will feature four additional channels alongside Main and Chat",
                                          "\n",
                                          "inputs, when used with the ",
                                          "Mixara Virtual Device Driver",
                                          "\n",
                                          "for macOS/Windows" };
    const char* const standardLines[] = { "USB 1 will feature Main and Chat inputs that can be assigned to", "\n",
                                          "individual faders." };
    if (expanded)
        for (const auto* part : expandedLines)
            infoText.append(part);
    else
        for (const auto* part : standardLines)
            infoText.append(part);
    // The font and colour apply to text already in infoText, so they have to be set after the
    // parts are appended, and again on each rebuild because clear() drops them.
    infoText.setJustification(juce::Justification::centred);
    infoText.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    infoText.setColour(GetUIColour(64));
    repaint();
}

// Swaps the inputs and keeps the output choice: Standard in mode 5 asks for mode 2, and Expanded
// in mode 1 asks for mode 4. A click on the choice already in force returns before any warning is
// sent.
void USBInPanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int mode = int(output.outputMultiMode.Get());
    // An unknown mode counts as standard inputs with the multitrack off.
    const int outputChoice = juce::jmax(0, outputChoiceOf(mode));
    if (b == standardButton.get())
    {
        if (!isExpanded(mode))
            return;
        warningText(juce::String(unassignWarning));
        SwitchWarning(&output.outputMultiMode, OutputMultiModeType(outputChoice));
    }
    else if (b == expandedButton.get())
    {
        if (isExpanded(mode))
            return;
        warningText(juce::String(interruptWarning));
        SwitchWarning(&output.outputMultiMode, OutputMultiModeType(outputChoice + 3));
    }
}

// Unlike the output panel's version this has no direct path: every change that gets here is put to
// confirmRequest.
void USBInPanel::SwitchWarning(SyncPropertyBase<OutputMultiModeType>* p, OutputMultiModeType target)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (p == nullptr)
        return;
    const UID uid = currentDevice.get();
    // Worked out from the target when asked, and decides whether the callback also unassigns
    // channels from the four extra inputs.
    const bool toStandard = !isExpanded(int(target));
    confirmRequest([self = juce::Component::SafePointer<USBInPanel>(this), p, target, uid, toStandard] {
        if (self == nullptr)
            return;
        // Channels on the inputs about to go are unassigned before the console drops them.
        if (toStandard)
            clearChannelsUsingSources(self->client, extendedInputs);
        self->reconnectMarker.set({ uid, true });
        p->Set(target);
    });
}

void USBInPanel::paint(juce::Graphics& g)
{
    infoText.draw(g, textArea.toFloat());
}

void USBInPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Centres a block 570 wide: 17 + 250 + 35 + 250 leaves 18 on the right. At a width of 648 the
    // buttons start at 56 and 341.
    const int left = (w - 570) / 2;
    const int top = juce::jmin(h, 22);
    const int band = juce::jmax(0, juce::jmin(h - top, 95));
    const int y = top + (band - 50) / 2;
    standardButton->setBounds(left + 17, y, 250, 50);
    expandedButton->setBounds(left + 302, y, 250, 50);
    // Each part takes what the height has left, never less than 0. At 300 the text starts at 132
    // with its full 100; at 200 it keeps 68.
    const int gap = juce::jmax(0, juce::jmin(h - top - band, 15));
    textArea = { 0, top + band + gap, w, juce::jmax(0, juce::jmin(h - top - band - gap, 100)) };
}
