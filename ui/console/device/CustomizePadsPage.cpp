#include "ui/console/device/CustomizePadsPage.h"

#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/MxDialogPopup.h"

BackChannelPage::BackChanButton::BackChanButton(int i) : juce::Button({}), index(i) {}

void BackChannelPage::BackChanButton::SetActive()
{
    active = true;
}

BackChannelPage::BackChannelPage(SyncMultiClient& client, MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad)
{
    juce::ignoreUnused(client, pads, selectedPad);
}

BackChannelPage::~BackChannelPage() = default;

PadsMixerPage::PadsMixerPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad,
                             juce::AudioFormatManager& formats, Session& session,
                             Property_Base<BaseSessionInfo::UID>& currentDevice, PadAssigner& assigner,
                             Property_Base<int>& editorValue, FilePlayer& player, sigslot::signal_st<>& padsExit,
                             SyncMultiClient& client)
{
    juce::ignoreUnused(pads, selectedPad, formats, session, currentDevice, assigner, editorValue, player, padsExit,
                       client);
}

PadsMixerPage::~PadsMixerPage() = default;

PadsFXPage::PadsFXPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad, Property_Base<EffectType>& effect,
                       SyncMultiClient& client)
{
    juce::ignoreUnused(pads, selectedPad, effect, client);
}

PadsFXPage::~PadsFXPage() = default;

void PadsFXPage::AddInputEffectButtons(int count)
{
    for (int i = 0; i < count; ++i)
    {
        buttons.push_back(std::make_unique<juce::TextButton>("Input " + juce::String(i + 1) + " effects"));
        addChildComponent(*buttons.back());
    }
}

CustomizePadsPage::CustomizePadsPage(MxSyncTypes::SoundPads& pads, Property_Base<int>& selectedPad,
                                     juce::AudioFormatManager& formats, Session& session,
                                     Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                                     PadAssigner& assigner, Property_Base<EffectType>& effect, SyncMultiClient& client,
                                     Property_Base<bool>& interactionEnabled, MxSyncTypes::MiscSystem& miscSystem,
                                     sigslot::signal<bool>& presentationInfoRequest, SyncProperty<int>& selectedBank,
                                     int columns, bool presenterFlag)
    : padColumns(columns),
      presenter(presenterFlag),
      dialog(std::make_unique<MxDialogPopup>(1, interactionEnabled)),
      modeOverlay(session, currentDevice)
{
    juce::ignoreUnused(pads, selectedPad, formats, hid, assigner, effect, client, miscSystem, presentationInfoRequest,
                       selectedBank);
    addChildComponent(*dialog);
    addChildComponent(modeOverlay);
}

CustomizePadsPage::~CustomizePadsPage()
{
    padConnection.disconnect();
    // The pages go before the signals they were given.
    mixerPage.reset();
    fxPage.reset();
    bankView.reset();
}
