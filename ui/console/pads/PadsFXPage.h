// The settings of an effect pad: latching or momentary, on the consoles the
// input its effects act on, and the six voice effects, each lit while it is
// on, each opening its editor through the shared effect type. The editor
// shows it while the selected pad is an effect pad. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/records/PadRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class DeviceConfigButton;
class SyncMultiClient;
namespace MxSyncEffects {
template <bool Shared>
struct EffectsParameters;
}

// Latching or momentary: a shaded plate, light while selected, with its
// caption. The effect and mixer pad pages share it.
class TriggerModeButton : public juce::Button
{
public:
    // 0 "Momentary", 1 "Latching"; any other mode has no caption.
    explicit TriggerModeButton(int mode);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Label label;
    bool selected = false; // the owner sets it and the label's colour
};

class PadsFXPage : public juce::Component,
                   public juce::Button::Listener,
                   public SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>::Listener,
                   public SyncPropertyBase<bool>::Listener,
                   public SyncPropertyBase<int>::Listener
{
public:
    static constexpr int effectCount = 6;

    PadsFXPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPadIndex, Property_Base<EffectType>& effect,
               SyncMultiClient& client);
    ~PadsFXPage() override;

    // Binds the page to the pad and to its effect settings.
    void OnSelectedPadChanged(int index);
    // Shows the bound pad's trigger mode; a latching pad is made active.
    void UpdateTriggerModeButtons();
    // Lets the bound effect settings go.
    void ReleaseEffects();

    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<MxSyncTypes::Pad::TriggerMode>& p) override;
    void OnChanged(SyncPropertyBase<bool>& p) override;
    void OnChanged(SyncPropertyBase<int>& p) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // One button an input, in input order; none on the streaming console.
    std::vector<std::unique_ptr<DeviceConfigButton>> inputButtons;
    // Reverb, Echo, Megaphone, Robot, Disguise, Pitch (the effect types 0 to 5).
    std::array<std::unique_ptr<DeviceConfigButton>, effectCount> effectButtons;
    std::array<juce::Label, effectCount> captions;
    juce::Rectangle<int> effectArea, groupArea, separatorArea;
    std::unique_ptr<TriggerModeButton> momentaryButton, latchingButton;

protected:
    void SetUpEffectButton(DeviceConfigButton& button, std::unique_ptr<juce::Drawable> icon,
                           const juce::String& caption, bool visible, float iconWidth, float iconHeight);
    void SetUpEffectLabel(juce::Label& label, const juce::String& caption);
    // Fills the effect group's plate.
    void paintGroup(juce::Graphics& g) const;

    std::shared_ptr<MxSyncTypes::Pad> pad;
    std::shared_ptr<MxSyncEffects::EffectsParameters<false>> effects;

private:
    void unbindPad();

    SyncMultiClient& client;
    MxSyncTypes::SoundPads& pads;
    Property_Base<int>& selectedPadIndex;
    Property_Base<EffectType>& effectType;
    sigslot::scoped_connection selectionLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsFXPage)
};

// The consoles' form: a row of input buttons above a separator and the grid.
class PadsFXPageMx : public PadsFXPage
{
public:
    using PadsFXPage::PadsFXPage;

    // Appends the buttons of inputs 1 to count (2 to 4) and shows them.
    void AddInputButtons(int count);

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* b) override;

protected:
    // The input band at the effect area's top, cut into cells: input i in
    // cell firstCell + i of cellsPerInput × count; then the grid below.
    void layOut(int cellsPerInput, int firstCell);
    void LayOutEffects(juce::Rectangle<int> area);
};

struct PadsFXPageMXS final : PadsFXPageMx
{
    using PadsFXPageMx::PadsFXPageMx;
    void resized() override;
};

struct PadsFXPageCompact final : PadsFXPageMx
{
    using PadsFXPageMx::PadsFXPageMx;
    void resized() override;
};

// The streaming console: no inputs, a larger grid.
struct PadsFXPageTidel final : PadsFXPage
{
    using PadsFXPage::PadsFXPage;
    void resized() override;
};
