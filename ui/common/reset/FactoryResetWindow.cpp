/*
 * Leads the user through resetting one USB device, with the state property at the centre:
 * OnStateChanged derives pages, texts, buttons and picture from it. Bus changes move it between
 * the steps before the reset; confirming stores the target and hands it to the updater. When the
 * update succeeds, a wireless unit goes on to the resetter, a microphone is awaited and has its
 * settings written to its session record, and other kinds are complete. Updater and resetter
 * signals pass through one poster, which keeps their order. The window opens the component at a
 * fresh step and hides it again.
 */
#include "ui/common/reset/FactoryResetWindow.h"

#include "ui/common/SecondaryWindow.h"

#include "devices/wireless/Airlet2FactoryResetter.h"
#include "engine/UsbVendorIds.h"
#include "records/ZarnexParams.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/reset/WizardPictures.h"
#include "update/updaters/FirmwareUpdater.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace {

using State = FactoryResetComponent::State;

// What each step shows: its title and message keys, and its own picture.
enum class StepPicture
{
    none,
    unplug,
    connect,
    product,
};

struct StepRow
{
    const char* title;
    const char* message;
    StepPicture picture;
};

// The order is that of State's values, because stepRow uses the state as the index; a state moved
// or inserted without its row would show another step's text.
constexpr std::array<StepRow, 8> steps { {
    { "UNPLUG_ALL_TITLE", "UNPLUG_ALL_MESSAGE", StepPicture::unplug },
    { "CONNECT_A_DEVICE_TITLE", "CONNECT_A_DEVICE_MESSAGE", StepPicture::connect },
    { "FACTORY_RESET", "FACTORY_RESET_MESSAGE", StepPicture::product },
    { "FACTORY_RESET", "FACTORY_RESET_CONFIRMATION_MESSAGE", StepPicture::product },
    { "Firmware Update", "FACTORY_RESET_IN_PROGRESS_MESSAGE", StepPicture::none },
    { "FACTORY_RESET", "FACTORY_RESET_IN_PROGRESS_MESSAGE", StepPicture::none },
    { "FACTORY_RESET", "FACTORY_RESET_ERROR_MESSAGE", StepPicture::none },
    { "FACTORY_RESET", "FACTORY_RESET_COMPLETE_MESSAGE", StepPicture::none },
} };

// Null for a state outside the table, negative ones included; callers then show empty texts and
// choose no picture.
const StepRow* stepRow(State s)
{
    return s >= 0 && s < State(steps.size()) ? &steps[std::size_t(s)] : nullptr;
}

// Bootloader-side interfaces that stay listed during an update; they are
// never a device of their own here.
bool isIgnoredProduct(std::uint16_t productId)
{
    return productId == 0x65 || productId == 0x67;
}

bool isWirelessUnitKind(std::uint32_t kind)
{
    // Two ranges with 9 left out. A kind accepted here goes to the resetter after its update,
    // before the microphone check is reached.
    return (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 23);
}

// Wireless units that come back from their update under another product id.
std::optional<std::uint16_t> productIdAfterUpdate(std::uint16_t productId)
{
    if (productId == 0x1E)
        return 0x2D;
    if (productId == 0x1F)
        return 0x2E;
    // No new id: the target keeps the unit chosen at confirmation.
    return std::nullopt;
}

// --- the USB microphones' factory settings ---------------------------------

void setChannel(SessionInfo& r, std::size_t channel, std::optional<float> gain, bool monitoring)
{
    // A missing gain leaves the record's gain alone, whereas 0.0f is a real value and is written,
    // as writeSable2 needs.
    if (gain)
        r.audioInputGain[channel].inputGain.set(*gain);
    r.highPass[channel].set(highPassOff);
    // False does not switch monitoring off; it leaves the input switch and level as the record has
    // them.
    if (monitoring)
    {
        r.inputControl[channel].inputSwitch.set(true);
        r.inputControl[channel].inputLevel.set(40);
    }
}

void writeKarstMini(SessionInfo& r)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const auto& g = r.audioInputGain[channel];
        const double min = g.inputGainMin.get();
        const double max = g.inputGainMax.get();
        // One fifth of the way up the channel's own range, rounded to a whole number: with limits
        // of 0 and 60 the gain becomes 12, with 10 and 60 it becomes 20.
        setChannel(r, channel, float(std::round(min + 0.2 * (max - min))), true);
    }
    r.karstMiniChannelMode.set(KarstMiniTypes::ChannelModeType(0));
}

void writeSable2(SessionInfo& r)
{
    setChannel(r, 0, 0.0f, true);
    r.sable2Switch[0].set(false);
    r.sable2Switch[1].set(false);
}

// Switches one processing step of a record on or off, its settings kept.
template <typename Step>
void setEnabled(Step& step, bool on)
{
    auto value = step.get();
    value.enabled = on;
    step.set(value);
}

void writeQuillonPlus(SessionInfo& r)
{
    setChannel(r, 0, 12.0f, false);
    auto& fx = r.zarnexFx[0];
    constexpr int defaultsProduct = 53;
    ApplyNoiseGateDefaults(fx.noiseGate, defaultsProduct);
    ApplyCompressorDefaults(fx.compressor, defaultsProduct);
    ApplyDeepwellDefaults(fx.deepwell, defaultsProduct);
    ApplyAirglowDefaults(fx.airglow, defaultsProduct);
    // The switches come after the defaults, so they hold whatever the defaults wrote to the same
    // flags.
    setEnabled(fx.noiseGate, false);
    setEnabled(fx.compressor, true);
    setEnabled(fx.deepwell, true);
    setEnabled(fx.airglow, true);
}

// The broadcast microphone's two models: every value in the records'
// declaration order, switches kept.
struct BroadcastMicrophoneRow
{
    std::uint32_t kind;
    float gain;
    // Positions are threshold, attack, hold, release, range, hysteresis; writeBroadcastMicrophone
    // copies them by index, so a reordered row would still compile.
    std::array<float, 6> gate;
    std::optional<std::array<float, 6>> blockSet; // compressor mode 1; its flag cleared
    // Threshold, ratio, attack, release, gain.
    std::array<float, 5> parameterSet;            // compressor mode 2
    std::array<float, 3> deepwell;
    std::array<float, 3> airglow;
    std::array<unsigned char, 3> macros; // Depth, Sparkle, Punch
    bool processing;
};

// Looked up by kind in writeMicrophoneSettings. The second model has no blockSet, so if its
// compressor is in mode 1 the compressor values stay as they are.
const std::array<BroadcastMicrophoneRow, 2> broadcastMicrophoneRows { {
    { BaseSessionInfo::BrambleUsb,
      50.0f,
      { -38.0f, 0.3f, 0.05f, 0.2f, -9.0f, 0.2f },
      std::array<float, 6> { -25.0f, 2.0f, 0.7f, 0.21f, 0.21f, 2.0f },
      { -25.0f, 2.0f, 0.7f, 21.0f, 2.0f },
      { 65.0f, 90.0f, 110.0f },
      { 70.0f, 3500.0f, 200.0f },
      { 75, 80, 70 },
      true },
    { BaseSessionInfo::LinnetFifthGen,
      24.0f,
      { -38.0f, 30.0f, 0.05f, 0.2f, -9.0f, 0.2f },
      std::nullopt,
      { -25.0f, 2.0f, 0.7f, 21.0f, 2.0f },
      { 63.0f, 90.0f, 110.0f },
      { 66.6f, 3500.0f, 200.0f },
      { 70, 74, 70 },
      false },
} };

void writeBroadcastMicrophone(SessionInfo& r, const BroadcastMicrophoneRow& row)
{
    setChannel(r, 0, row.gain, false);
    auto& fx = r.zarnexFx[0];

    // Each step is read, changed and written back whole, which keeps the fields that the row does
    // not hold, such as the enabled switch.
    auto gate = fx.noiseGate.get();
    gate.threshold = row.gate[0];
    gate.attack = row.gate[1];
    gate.hold = row.gate[2];
    gate.release = row.gate[3];
    gate.range = row.gate[4];
    gate.hysteresis = row.gate[5];
    fx.noiseGate.set(gate);

    auto compressor = fx.compressor.get();
    // The mode already in the record picks which group of fields is filled and is not changed
    // itself; in other modes the compressor is written back as it was read.
    if (compressor.mode == 1 && row.blockSet)
    {
        const auto& b = *row.blockSet;
        compressor.blockThreshold = b[0];
        compressor.blockRatio = b[1];
        compressor.blockAttack = b[2];
        compressor.blockFourth = b[3];
        compressor.blockRelease = b[4];
        compressor.blockGain = b[5];
        compressor.blockFlag = 0;
    }
    else if (compressor.mode == 2)
    {
        const auto& p = row.parameterSet;
        compressor.threshold = p[0];
        compressor.ratio = p[1];
        compressor.attack = p[2];
        compressor.release = p[3];
        compressor.gain = p[4];
    }
    fx.compressor.set(compressor);

    auto deepwell = fx.deepwell.get();
    deepwell.drive = row.deepwell[0];
    deepwell.tune = row.deepwell[1];
    deepwell.aux = row.deepwell[2];
    fx.deepwell.set(deepwell);

    auto airglow = fx.airglow.get();
    airglow.harmonics = row.airglow[0];
    airglow.tune = row.airglow[1];
    airglow.aux = row.airglow[2];
    fx.airglow.set(airglow);

    auto& macros = r.depthSparklePunch;
    macros.advanced.set(false);
    macros.depth.set(row.macros[0]);
    macros.sparkle.set(row.macros[1]);
    macros.punch.set(row.macros[2]);
    macros.processing.set(row.processing);
}

// The USB microphone kinds, each with the factory settings it gets; other
// kinds have no settings step.
bool writeMicrophoneSettings(std::uint32_t kind, SessionInfo* record)
{
    switch (kind)
    {
        case BaseSessionInfo::KarstMini:
            // With a null record nothing is written and the answer is just whether the kind is
            // known. Asking and writing share this one list, so they cannot disagree.
            if (record)
                writeKarstMini(*record);
            return true;
        case BaseSessionInfo::Sable2:
            if (record)
                writeSable2(*record);
            return true;
        case BaseSessionInfo::QuillonPlus:
            if (record)
                writeQuillonPlus(*record);
            return true;
        default: break;
    }
    // Kinds that the switch does not name are looked for in the table, so a further broadcast
    // model needs a row and no new case.
    for (const auto& row : broadcastMicrophoneRows)
        if (row.kind == kind)
        {
            if (record)
                writeBroadcastMicrophone(*record, row);
            return true;
        }
    return false;
}

bool isMicrophoneKind(std::uint32_t kind)
{
    return writeMicrophoneSettings(kind, nullptr);
}

// The progress bar and, over it, the status line.
const juce::Rectangle<int> barArea { 21, 81, 404, 28 };

void styleLabel(juce::Label& label, int weight, float height, juce::Justification justification)
{
    label.setFont(getAppFont(weight, 1.0f).withHeight(height));
    label.setJustificationType(justification);
    label.setInterceptsMouseClicks(false, false);
}

} // namespace

// --- the component -----------------------------------------------------------

FactoryResetComponent::FactoryResetComponent(HidDevices& hidDevices, Airlet2FactoryResetter& resetter,
                                             FirmwareUpdater& updater, Session& session, Property_Base<bool>& busy,
                                             Clock& clock)
    : hidDevices(hidDevices),
      resetter(resetter),
      updater(updater),
      session(session),
      busy(busy),
      clock(clock),
      microphoneTimer(clock, [this] { OnMicrophoneTick(); })
{
    // Every read of device information in this component goes through this function. It is
    // assigned first because lookAndFeelChanged, at the end of the constructor, may already call
    // it through FindTargetDevice, and calling an empty std::function throws.
    readDeviceInfo = [&hidDevices](int id) { return hidDevices.GetDeviceInfo(id); };
    styleLabel(titleLabel, 1, 14.0f, juce::Justification::centredLeft);
    messageBox.setFont(getAppFont(0, 1.0f).withHeight(13.0f));
    messageBox.setJustificationType(juce::Justification::centredLeft);
    messageBox.setInterceptsMouseClicks(false, false);
    messageBox.setColour(juce::Label::textColourId, juce::Colours::white);
    styleLabel(deviceNameLabel, 0, 14.0f, juce::Justification::centred);
    styleLabel(versionLabel, 0, 13.0f, juce::Justification::centred);

    cancelButton.setButtonText(TRANS("CANCEL"));
    imSureButton.setButtonText(TRANS("IM_SURE"));
    factoryResetButton.setButtonText(TRANS("FACTORY_RESET"));
    doneButton.setButtonText(TRANS("DONE"));

    styleLabel(progressTitleLabel, 1, 14.0f, juce::Justification::centred);
    styleLabel(inProgressLabel, 0, 14.0f, juce::Justification::centred);
    inProgressLabel.setText(TRANS("FACTORY_RESET_IN_PROGRESS_MESSAGE"), juce::dontSendNotification);
    styleLabel(statusLabel, 1, 14.0f, juce::Justification::centred);
    statusLabel.setColour(juce::Label::textColourId, juce::Colour(0xFF555555));
    statusLabel.setAlpha(0.8f);

    for (auto* c :
         std::initializer_list<juce::Component*> { &titleLabel, &messageBox, &deviceNameLabel, &versionLabel })
        mainPage.addAndMakeVisible(c);
    for (auto* b : { &cancelButton, &imSureButton, &factoryResetButton, &doneButton })
    {
        b->addListener(this);
        mainPage.addAndMakeVisible(b);
    }
    for (auto* c : std::initializer_list<juce::Component*> { &progressTitleLabel, &inProgressLabel, &statusLabel })
        progressPage.addAndMakeVisible(c);
    addAndMakeVisible(mainPage);
    addChildComponent(progressPage);
    setSize(445, 139);

    // Own signals run at once; the updater's and resetter's come through the
    // poster, in the order they were raised, whatever thread raised them.
    links.emplace_back(state.changed.connect([this](State s) { OnStateChanged(s); }));
    const auto later = [this](std::function<void()> fn) { poster.post(std::move(fn)); };
    // Resetting is entered on this signal and not where Start is called. As started and finished
    // are posted in order, OnResetterFinished finds the state it expects.
    links.emplace_back(resetter.started.connect(
        [this, later](Airlet2FactoryResetter::State) { later([this] { state.set(Resetting); }); }));
    links.emplace_back(resetter.finished.connect([this, later](Airlet2FactoryResetter::State result) {
        later([this, result] { OnResetterFinished(result); });
    }));
    // The progress bar holds a reference to progressValue and polls it, so storing the number is
    // enough; posting keeps the write on the thread that reads it.
    links.emplace_back(resetter.progress.changed.connect(
        [this, later](double value) { later([this, value] { progressValue = value; }); }));
    links.emplace_back(updater.stateChanged.connect(
        [this, later](FirmwareUpdater::State) { later([this] { OnUpdaterStateChanged(); }); }));
    links.emplace_back(updater.finished.connect(
        [this, later](FirmwareUpdater::State result) { later([this, result] { OnUpdaterFinished(result); }); }));
    links.emplace_back(updater.progress.changed.connect(
        [this, later](double value) { later([this, value] { progressValue = value; }); }));
    links.emplace_back(updater.message.changed.connect([this, later](const juce::String& text) {
        later([this, text] { statusLabel.setText(text, juce::dontSendNotification); });
    }));
    // Not posted: the count is taken inside the signal, on the thread that raised it.
    links.emplace_back(hidDevices.deviceAdded.connect([this](int) { OnDevicesChanged(); }));
    links.emplace_back(hidDevices.deviceRemoved.connect([this](int) { OnDevicesChanged(); }));

    // Sets colours and picture only. Titles, messages and button visibility are filled by
    // OnStateChanged, which first runs when the window is opened.
    lookAndFeelChanged();
}

FactoryResetComponent::~FactoryResetComponent()
{
    // Order matters: with the links gone no signal can post again, so cancel leaves nothing behind
    // that would run on a destroyed component.
    links.clear();
    poster.cancel();
    microphoneTimer.stop();
}

int FactoryResetComponent::CountDevices() const
{
    int count = 0;
    for (const int id : collectDeviceIds(hidDevices))
    {
        const auto info = readDeviceInfo(id);
        // A device whose information cannot be read still counts here, while FindTargetDevice
        // passes over it. The count can therefore be 1 with no target to be found.
        if (!info || !isIgnoredProduct(info->productId))
            ++count;
    }
    return count;
}

void FactoryResetComponent::OnDevicesChanged()
{
    // With two devices plugged in the step is UnplugAll. Removing one leaves a count of 1 and
    // changes nothing; removing the other gives 0 and ConnectDevice; plugging one in gives 1 and
    // Ready. Going through zero means that the device named next is one the user has just
    // connected.
    const int count = CountDevices();
    const State s = state.get();
    switch (s)
    {
        case UnplugAll:
            if (count == 0)
                state.set(ConnectDevice);
            break;
        case ConnectDevice:
            if (count == 1)
                state.set(Ready);
            else if (count >= 2)
                state.set(UnplugAll);
            break;
        // A count of 1 keeps the step, so a confirmation page stays up when a signal comes for an
        // ignored interface.
        case Ready:
        case Confirm:
            if (count == 0)
                state.set(ConnectDevice);
            else if (count >= 2)
                state.set(UnplugAll);
            break;
        default: break; // a running or ended reset ignores the bus
    }
}

int FactoryResetComponent::FindTargetDevice()
{
    // The information goes into a local: the device under reset keeps the
    // information read when it was chosen, even while the bus shows only
    // its bootloader.
    for (const int id : collectDeviceIds(hidDevices))
    {
        const auto info = readDeviceInfo(id);
        if (info && !isIgnoredProduct(info->productId))
            return id;
    }
    // Zero means no device, and callers test for it before using the id.
    return 0;
}

void FactoryResetComponent::ChooseStepPicture(State s, int device)
{
    const auto* row = stepRow(s);
    const auto picture = row ? row->picture : StepPicture::none;
    switch (picture)
    {
        case StepPicture::unplug: stateImage = createDrawableFromSvg(getUnplugPictureSvg()); break;
        case StepPicture::connect: stateImage = createDrawableFromSvg(getConnectPictureSvg()); break;
        case StepPicture::product:
            if (device != 0)
                if (const auto info = readDeviceInfo(device))
                    stateImage = createDrawableFromSvg(getProductPictureSvg(info->productId));
            break;
        // The earlier picture is kept. On the Error and Complete pages paint therefore goes on
        // showing the product, even if the device is off the bus by then.
        case StepPicture::none: break;
    }
}

void FactoryResetComponent::OnStateChanged(State s)
{
    // True for both running steps, so going from the update to the reset does not make it flicker
    // and the bar built for the first serves the second. It is set first because the page
    // switching below reads it back.
    busy.set(s == FirmwareUpdate || s == Resetting);
    mainPage.setVisible(!busy.get());
    ShowProgressBar(busy.get());
    progressPage.setVisible(busy.get());

    const auto* row = stepRow(s);
    const juce::String title = row ? TRANS(row->title) : juce::String();
    titleLabel.setText(title, juce::dontSendNotification);
    progressTitleLabel.setText(title, juce::dontSendNotification);
    messageBox.setText(row ? TRANS(row->message) : juce::String(), juce::dontSendNotification);

    // This and the test against Ready below rely on the order of State: the steps up to Confirm
    // come before the running ones.
    cancelButton.setVisible(s >= 0 && s <= Confirm);
    imSureButton.setVisible(s == Confirm);
    factoryResetButton.setEnabled(s == Ready);
    // Visible but disabled while a device is awaited, then enabled in the same place once one is
    // there.
    factoryResetButton.setVisible(s == ConnectDevice || s == Ready);
    doneButton.setVisible(s == Error || s == Complete);

    const int device = FindTargetDevice();
    const auto info = device != 0 ? readDeviceInfo(device) : std::nullopt;
    deviceNameLabel.setVisible(s >= Ready);
    versionLabel.setVisible(deviceNameLabel.isVisible());
    // At the end, and whenever no device can be read, the labels keep their last text. The name
    // and version thus stay those read before the update or reset finished.
    if (s != Error && s != Complete && info)
    {
        deviceNameLabel.setText(juce::String(info->name), juce::dontSendNotification);
        versionLabel.setText(TRANS("VERSION") + " "
                                 + juce::String::formatted("%d.%d.%d", int(info->versionMajor), int(info->versionMinor),
                                                           int(info->versionPatch)),
                             juce::dontSendNotification);
    }

    ChooseStepPicture(s, device);

    if (s == Complete)
    {
        // Must come before targetUid is cleared below. The list is a copy, written back only if
        // something was removed: for unit 7, a list of 7, 9, 7 becomes 9, and a list of just 9 is
        // not set again.
        auto ids = session.removeDeviceIds.get();
        const auto end = std::remove(ids.begin(), ids.end(), targetUid.unit());
        if (end != ids.end())
        {
            ids.erase(end, ids.end());
            session.removeDeviceIds.set(ids);
        }
    }
    if (s == Error || s == Complete)
    {
        StopWaitingForMicrophone();
        // Forgetting the target makes OnUpdaterStateChanged ignore the updater until the user
        // confirms again.
        targetUid = noDeviceUid;
        targetInfo.reset();
    }
    repaint();
}

void FactoryResetComponent::ShowProgressBar(bool shown)
{
    if (!shown)
    {
        progressBar.reset();
        return;
    }
    if (progressBar)
        return; // the reset after the update goes on with the same bar
    // The bar keeps a reference to progressValue, which buttonClicked set to 0 before the update
    // was asked for, so it does not open at the last run's end.
    progressBar.emplace(progressValue);
    progressBar->setPercentageDisplay(false);
    progressBar->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::white);
    progressBar->setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xFF65C979));
    progressBar->setInterceptsMouseClicks(false, false);
    progressBar->setBounds(barArea);
    // Under the status line, which lies over it.
    progressPage.addAndMakeVisible(*progressBar, progressPage.getIndexOfChildComponent(&statusLabel));
}

void FactoryResetComponent::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton || button == &doneButton)
    {
        // The state is left alone; the next Open chooses the step anew.
        closeRequested();
        return;
    }
    if (button == &factoryResetButton)
    {
        state.set(Confirm);
        return;
    }
    if (button != &imSureButton || state.get() != Confirm)
        return;
    const int device = FindTargetDevice();
    // The device may have gone since the page was shown; the click is then dropped and the page
    // stays.
    if (device == 0)
        return;
    // Kept for the whole run: the product id and serial number are needed after the update, when
    // the device may no longer be listed under the same id.
    targetInfo = readDeviceInfo(device);
    if (!targetInfo)
        return;
    // Set before the updater is told, since OnUpdaterStateChanged moves on only when there is a
    // target. The page itself changes when the updater first reports a state, not on the click.
    targetUid = BaseSessionInfo::UID(deviceKindForProductId(targetInfo->productId), device);
    progressValue = 0.0;
    updater.targetId.set(device);
    updater.SetRetryFlag();
}

void FactoryResetComponent::OnUpdaterStateChanged()
{
    // The target test separates this reset from an update started elsewhere while the confirmation
    // page is open. Further state changes find FirmwareUpdate and do nothing.
    if (state.get() == Confirm && !targetUid.isNone())
        state.set(FirmwareUpdate);
}

void FactoryResetComponent::OnUpdaterFinished(int result)
{
    // Results that arrive in another step do not belong to this reset and are dropped.
    if (state.get() != FirmwareUpdate)
        return;
    // Only the updaters' success counts as one: a result they never give is
    // no reason to tell the user the device was reset.
    if (result != FirmwareUpdater::Succeeded)
    {
        state.set(Error);
        return;
    }
    const auto kind = targetUid.kind();
    if (isWirelessUnitKind(kind))
    {
        // A unit chosen as product 0x1E returns as 0x2D, so its id is built again from the maker's
        // vendor id, 0x2D and the serial number read at confirmation. The resetter and the
        // clean-up on Complete both use this new id.
        if (targetInfo)
            if (const auto productId = productIdAfterUpdate(targetInfo->productId))
                targetUid = BaseSessionInfo::UID(
                    kind, HidDevices::MakeDeviceId(makerUsbVendorId, *productId, targetInfo->serialNumber));
        if (resetter.state() != Airlet2FactoryResetter::idle)
        {
            // A reset already running elsewhere would never report this one.
            state.set(Error);
            return;
        }
        // The target goes in before Start. The state stays FirmwareUpdate until the resetter's
        // started signal comes through the poster.
        resetter.target.set(targetUid.unit());
        resetter.Start();
        return;
    }
    if (isMicrophoneKind(kind))
    {
        // Done before the wait, whose first look at the session's records follows at once. The
        // state stays FirmwareUpdate meanwhile, so the progress page remains and OnMicrophoneTick
        // keeps going.
        session.suspended.set(false);
        StartWaitingForMicrophone();
        return;
    }
    // For the remaining kinds a successful update is the whole reset.
    state.set(Complete);
}

void FactoryResetComponent::OnResetterFinished(int result)
{
    if (state.get() != Resetting)
        return;
    // Any result other than reset, whatever its cause, ends on the error page.
    state.set(result == Airlet2FactoryResetter::reset ? Complete : Error);
}

void FactoryResetComponent::StartWaitingForMicrophone()
{
    updateFinishedMs = clock.nowMs();
    // Started before the first look, because that look may already find the microphone and stop
    // the timer; in the other order the timer would be left running. Looking at once also spares a
    // returned microphone one poll interval.
    microphoneTimer.start(microphonePollMs);
    OnMicrophoneTick();
}

void FactoryResetComponent::StopWaitingForMicrophone()
{
    microphoneTimer.stop();
}

void FactoryResetComponent::OnMicrophoneTick()
{
    if (state.get() != FirmwareUpdate)
    {
        StopWaitingForMicrophone();
        return;
    }
    // Tested before the record, so a microphone first seen at exactly the limit counts as too
    // late.
    if (clock.nowMs() - updateFinishedMs >= microphoneReturnLimitMs)
    {
        StopWaitingForMicrophone();
        state.set(Error);
        return;
    }
    auto* record = session.FindDevice(targetUid);
    // Not back yet: the timer stays on and the next tick looks again.
    if (record == nullptr || !record->info.connected.get())
        return;
    // Written before Complete is set, because OnStateChanged clears targetUid on that change and
    // the kind would be lost.
    writeMicrophoneSettings(targetUid.kind(), &record->info);
    StopWaitingForMicrophone();
    state.set(Complete);
}

void FactoryResetComponent::lookAndFeelChanged()
{
    messageBox.setColour(juce::Label::textColourId, juce::Colours::white);
    for (auto* b : { &cancelButton, &factoryResetButton })
    {
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF787C7C));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF787C7C));
    }
    const auto colourButton = [](juce::TextButton& b, juce::uint32 fill) {
        b.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        b.setColour(juce::TextButton::buttonColourId, juce::Colour(fill));
        b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(fill));
    };
    colourButton(doneButton, 0xFF3D8AE4);
    colourButton(imSureButton, 0xFFCD5E46);

    // Cleared first because ChooseStepPicture keeps the old picture when a step has none of its
    // own; after this call such a step shows an empty box.
    stateImage.reset();
    ChooseStepPicture(state.get(), FindTargetDevice());
    repaint();
}

void FactoryResetComponent::resized()
{
    const int w = getWidth();
    mainPage.setBounds(getLocalBounds());
    progressPage.setBounds(getLocalBounds());
    titleLabel.setBounds(133, 16, w - 113, 20);
    messageBox.setBounds(133, 35, 300, 56);
    cancelButton.setBounds(138, 91, 84, 21);
    // The same place as the cancel button; OnStateChanged never shows both. The reset and confirm
    // buttons below share a place in the same way.
    doneButton.setBounds(138, 91, 84, 21);
    for (auto* b : { &factoryResetButton, &imSureButton })
        b->setBounds(228, 91, std::max(144, b->getBestWidthForHeight(21)), 21);
    deviceNameLabel.setBounds(15, 72, 102, 16);
    versionLabel.setBounds(15, 92, 102, 11);
    progressTitleLabel.setBounds(0, 16, w, 20);
    inProgressLabel.setBounds(0, 41, w, 20);
    // The bar exists only during a run; ShowProgressBar places it itself when it is made.
    if (progressBar)
        progressBar->setBounds(barArea);
    statusLabel.setBounds(barArea);
}

void FactoryResetComponent::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    g.fillAll(juce::Colour(0xFF1E1E1E));
    const State s = state.get();
    // The progress page's own children draw everything else in these steps, so the picture box is
    // left out.
    if (s == FirmwareUpdate || s == Resetting)
        return;
    const auto box = pictureBox().toFloat();
    g.setColour(juce::Colour(0xFF444548));
    g.fillRoundedRectangle(box, 3.0f);
    // Half a pixel in, so that the one-pixel line covers the box's own edge pixels.
    g.setColour(juce::Colour(0xFF656565));
    g.drawRoundedRectangle(box.reduced(0.5f), 3.0f, 1.0f);
    if (!stateImage)
        return;
    juce::Rectangle<float> area;
    if (s == UnplugAll)
        area = box.reduced(5.0f);
    else if (s == ConnectDevice)
        area = juce::Rectangle<float>(40.0f, 40.0f).withCentre(box.getCentre());
    else
        area = { 43.0f, 22.0f, 46.0f, 46.0f };
    stateImage->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
}

// --- the window ----------------------------------------------------------------

FactoryResetWindow::FactoryResetWindow(HidDevices& hidDevices, Airlet2FactoryResetter& resetter,
                                       FirmwareUpdater& updater, Session& session, Clock& clock)
    : juce::DocumentWindow({}, juce::Colours::transparentBlack, 0, false),
      content(std::make_unique<FactoryResetComponent>(hidDevices, resetter, updater, session, busy, clock))
{
    setUsingNativeTitleBar(false);
    // Set before the content, as fitting the window to it adds the title bar: 139 + 21 high, plus
    // the border.
    setTitleBarHeight(21);
    setContentNonOwned(content.get(), true);
    closeLink = content->closeRequested.connect([this] { OnCloseRequested(); });
}

FactoryResetWindow::~FactoryResetWindow()
{
    // The window does not own the content, so it lets go of the link and the pointer here, before
    // the member is destroyed.
    closeLink.disconnect();
    clearContentComponent();
}

void FactoryResetWindow::Open(juce::Component* over)
{
    const int count = content->CountDevices();
    // Even a single connected device starts at UnplugAll, so that it is unplugged and connected
    // again. OnStateChanged has to run even if the state already has this value, since it fills in
    // the page and clears away the previous run's end.
    content->state.setAlways(count == 0 ? FactoryResetComponent::ConnectDevice : FactoryResetComponent::UnplugAll);
    openSecondaryWindow(*this, desktopStyleFlags, over);
    shown.set(true);
}

void FactoryResetWindow::OnCloseRequested()
{
    // The window and its content live on, still following the bus and the services, until the next
    // Open sets a new step.
    removeFromDesktop();
    shown.set(false);
}
