/*
 * Turns console property callbacks and device changes into a fresh set of links between the pages'
 * properties and one session record. Reselect is the main path: it cuts the old links, replaces
 * the source record, updates the source flags and binds again through BindConsole or
 * BindStreamingConsole. Both choose a record and hand it to BindHosted and then BindChannel, which
 * keep their links in bindings, so emptying that vector undoes a binding. The device uid and
 * currentSource have to be stored before binding, because the records are looked up by them.
 */
#include "session/OrvanePropertyEngine.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "engine/KnownUsbDevices.h"
#include "sync/tree/Vocabulary.h"

#include <algorithm>

namespace {

using UID = BaseSessionInfo::UID;

// The console record the bindings use when the session has none for the
// device: edits made through it reach no device.
MixaraSessionInfo& defaultConsoleRecord()
{
    // Built on the first call and shared by all later ones, so values edited without a session
    // record stay here until the program ends.
    static MixaraSessionInfo record;
    return record;
}

bool isMixaraKind(std::uint32_t kind)
{
    return kind == BaseSessionInfo::MixaraStudio || kind == BaseSessionInfo::MixaraCompact;
}

// The console's channel numbers the bindings index records by.
constexpr int consoleChannels = 9;  // channel models 0 to 8 (9 is the hosted device's)
constexpr int streamingChannels = 7; // channel models 0 to 6 (7 is the hosted device's)

InputSourceType normalised(InputSourceType s)
{
    // Whatever isSource rejects becomes None, so callers have a single no-source value to compare
    // with.
    return InputSources::isSource(s) ? s : InputSources::None;
}

} // namespace

TidelSessionInfo& getTidelSessionInfo(const Session::Device* first, const Session::Device* last, UID uid)
{
    // The first match wins, so a second record with the same UID is not reached. Writing through
    // the result is defined only if the devices were not declared const, as with the vector
    // overload below.
    for (auto* r = first; r != last; ++r)
        if (r->info.uid == uid)
            return const_cast<Session::Device*>(r)->info.tidel;
    // Unmatched UIDs all get this one object, so an edit made for one missing device is also seen
    // for the next.
    static TidelSessionInfo shared;
    return shared;
}

TidelSessionInfo& getTidelSessionInfo(std::vector<Session::Device>& devices, UID uid)
{
    return getTidelSessionInfo(devices.data(), devices.data() + devices.size(), uid);
}

void clearChannelsUsingSources(SyncMultiClient& client, const std::vector<InputSourceType>& sources)
{
    const auto has = [&](int s) { return std::find(sources.begin(), sources.end(), InputSourceType { s }) != sources.end(); };
    SyncProperty<InputSourceType> source(client, 0, { SyncIds::CHANNEL }, SyncIds::channelInputSource, InputSourceType {});
    // One property walks the channel nodes, starting on node 0 from its constructor, instead of
    // one being made for each channel.
    for (int ch = 0; ch < consoleChannels; ++ch)
    {
        // With only Stereo23 in the list, a channel on source 1, 2 or Stereo23 itself is cleared,
        // while a channel on source 0 keeps its source.
        const int d = source.Get();
        // A stereo pair also takes its two combo inputs.
        const bool taken = has(d) || (has(InputSources::Stereo12) && (d == 0 || d == 1))
                           || (has(InputSources::Stereo23) && (d == 1 || d == 2))
                           || (has(InputSources::Stereo34) && (d == 2 || d == 3));
        if (taken)
            source.SetNow(InputSources::None);
        // After channel 8 the property is not moved on, as index 9 is beyond the channels to be
        // cleared.
        if (ch + 1 < consoleChannels)
            source.Retarget(ch + 1, std::vector<juce::Identifier> { SyncIds::CHANNEL }, SyncIds::channelInputSource);
    }
}

OrvanePropertyEngine::OrvanePropertyEngine(Property_Base<UID>& current, Session& s, SyncMultiClient& c, ChannelSignal& selected)
    : session(s),
      client(c),
      channelSelected(selected),
      channels(std::make_unique<MxSyncTypes::ChannelTable>()),
      phoneBook(c),
      currentDevice(current)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    MxSyncTypes::buildChannels(*channels, client);
    currentChannel = std::make_unique<MxSyncTypes::CurrentChannel>(client);
    calling = std::make_unique<MxSyncTypes::SIPCalling>(client);

    // Connections kept in links last until the destructor, whereas those in bindings are replaced
    // at each reselection.
    client.addListener(this);
    links.emplace_back(currentDevice.changing.connect(&OrvanePropertyEngine::OnCurrentDeviceChanging, this));
    links.emplace_back(currentDevice.changed.connect(&OrvanePropertyEngine::OnCurrentDeviceChanged, this));

    // The device current at construction binds as if it had just been chosen.
    const UID now = currentDevice.get();
    // For a Mixara kind this pair only stores the uid, since currentSource is still None and
    // BindConsole returns early; the OnChanged call that ends the constructor does the binding. A
    // streaming console can bind here already, as it needs no source.
    OnCurrentDeviceChanging(now);
    OnCurrentDeviceChanged(now);

    for (auto& channel : *channels)
    {
        channel->channelInputSource.AddListener(this);
        // Called by hand so that a calling source already assigned at this point switches call
        // hosting on.
        OnChanged(channel->channelInputSource);
    }
    currentChannel->selectedChannel.AddListener(this);
    currentChannel->channelInputSource.AddListener(this);
    calling->sipIncomingCallDetails.AddListener(this);

    links.emplace_back(usb2HostedProductId.changed.connect(&OrvanePropertyEngine::OnUsb2HostedProductChanged, this));
    links.emplace_back(sourceColour.changed.connect(&OrvanePropertyEngine::OnSourceColourEdited, this));
    // A streaming console bound above may have filled in the product id before this handler was
    // connected, so the flags are worked out once here.
    OnUsb2HostedProductChanged(usb2HostedProductId.get());

    // Runs the whole selection path, so a source record exists when the constructor returns. With
    // a channel selected on a console other than a streaming one, channelSelected may therefore be
    // raised during construction.
    OnChanged(currentChannel->selectedChannel);
}

OrvanePropertyEngine::~OrvanePropertyEngine()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Listeners and links go before the bindings and the channel table, so that no callback starts
    // a new binding in the middle of the teardown.
    client.removeListener(this);
    links.clear();
    for (auto& channel : *channels)
        channel->channelInputSource.RemoveListener(this);
    currentChannel->selectedChannel.RemoveListener(this);
    currentChannel->channelInputSource.RemoveListener(this);
    calling->sipIncomingCallDetails.RemoveListener(this);
    DetachSource();
    ReleaseBindings();
    MxSyncTypes::destroyChannelArray(*channels);
}

void OrvanePropertyEngine::ReleaseBindings()
{
    // The newest link is cut first; the vector's own clear promises no such order.
    while (!bindings.empty())
        bindings.pop_back();
}

InputSourceType OrvanePropertyEngine::SelectedSource() const
{
    if (!Channels::isChannel(currentChannel->selectedChannel.Get()))
        return InputSources::None;
    return normalised(currentChannel->channelInputSource.Get());
}

// --- the source record -------------------------------------------------------

void OrvanePropertyEngine::DetachSource()
{
    // Null until the first ReplaceSource, which has nothing to detach.
    if (sourceRecord == nullptr)
        return;
    sourceRecord->inputType.RemoveListener(this);
    sourceRecord->inputColour.RemoveListener(this);
}

void OrvanePropertyEngine::AttachSource()
{
    sourceRecord->inputType.AddListener(this);
    sourceRecord->inputColour.AddListener(this);
    // The new record's values are passed on by hand, so that currentInputMode and sourceColour
    // show the new source even if the console sends no further change.
    OnChanged(sourceRecord->inputType);
    OnChanged(sourceRecord->inputColour);
}

void OrvanePropertyEngine::ReplaceSource(InputSourceType source)
{
    DetachSource();
    // A record for no source binds no node: a colour or mix edit for a
    // channel without a source must not land on the first source.
    auto fresh = std::make_unique<MxSyncTypes::InputSource>(client, source);
    // After the swap sourceRecord already holds the new record while the old one is destroyed, so
    // the member is neither null nor dangling at that moment.
    std::swap(sourceRecord, fresh);
    fresh.reset();
    AttachSource();
}

// --- listeners ----------------------------------------------------------------

void OrvanePropertyEngine::OnChanged(SyncPropertyBase<int>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property != &currentChannel->selectedChannel)
        return;
    Reselect(true);
}

void OrvanePropertyEngine::Reselect(bool selectionChanged)
{
    // The old links go first: the shared processing properties are about to be linked to another
    // record, and links still in place would write its values into the one being left.
    ReleaseBindings();
    const int ch = currentChannel->selectedChannel.Get();
    const auto src = SelectedSource();
    ReplaceSource(src);

    const bool selected = Channels::isChannel(ch);
    if (selectionChanged && !selected && !selectionCleared.blocked())
        selectionCleared();

    const auto again = SelectedSource();
    // The combo inputs are numbered 0 to 3, below Stereo12, so one comparison separates them from
    // the other sources: source 2 gives false, Stereo12 gives true.
    nonComboSource.set(static_cast<int>(again) >= InputSources::Stereo12);
    usb2MainSelected.set(src == InputSources::Usb2Main);
    // Has to be stored before BindConsole runs, which picks the source-level values by
    // currentSource.
    if (src != currentSource.get())
        currentSource.set(src);

    // A streaming console binds by channel number alone and leaves here, before channelSelected,
    // which is raised for the other kinds.
    if (device.kind() == BaseSessionInfo::Tidel)
    {
        BindStreamingConsole();
        return;
    }
    BindConsole();
    // A new source on the same channel is no new selection.
    if (selected && selectionChanged)
        channelSelected(ch);
}

void OrvanePropertyEngine::OnChanged(SyncPropertyBase<InputSourceType>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property == &currentChannel->channelInputSource)
    {
        const auto src = SelectedSource();
        // Raised here because Reselect(false) below does not raise it.
        if (src == InputSources::None && !selectionCleared.blocked())
            selectionCleared();
        // The console gave the selected channel another source: every value
        // that follows the source is bound afresh. The same source again (a
        // selection's rebinding, a new full tree) only renews the record.
        if (src != currentSource.get() || sourceRecord == nullptr || sourceRecord->source != src)
            Reselect(false);
        else
            ReplaceSource(src);
        return;
    }

    // One of the nine channels: call hosting is switched on once when a
    // calling source is assigned, and may be again after all are gone.
    bool calls = false;
    // All the channels are scanned, not just the one that changed, as the latch opens only when
    // none has a calling source. If channels 2 and 5 both have one, clearing 2 leaves the latch
    // closed and clearing 5 as well opens it.
    for (auto& channel : *channels)
        calls = calls || InputSources::isCallingSource(channel->channelInputSource.Get());
    if (!calls)
        callHostingLatched = false;
    else if (!callHostingLatched)
    {
        // Sent for the first calling source only, so hosting that is switched off later is not
        // forced on again by the next channel change.
        calling->sipCallHostingEnabled.Set(true);
        callHostingLatched = true;
    }
}

void OrvanePropertyEngine::OnChanged(SyncPropertyBase<InputModeType>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The sender is not looked at: the mode is read afresh from the source record, and a record
    // for no source gives noInputMode whatever its property holds.
    const bool hasSource = sourceRecord != nullptr && InputSources::isSource(sourceRecord->source);
    currentInputMode.set(hasSource ? sourceRecord->inputType.Get() : noInputMode);
}

void OrvanePropertyEngine::OnChanged(SyncPropertyBase<juce::Colour>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (sourceRecord == nullptr || &property != &sourceRecord->inputColour)
        return;
    const auto c = sourceRecord->inputColour.Get();
    // Comparing the colours ends the round trip: the set below calls OnSourceColourEdited, which
    // finds the record already equal and writes nothing back.
    if (c.getARGB() != sourceColour.get().getARGB())
        sourceColour.set(c);
}

void OrvanePropertyEngine::OnSourceColourEdited(juce::Colour colour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (sourceRecord != nullptr && sourceRecord->inputColour.Get().getARGB() != colour.getARGB())
        sourceRecord->inputColour.Set(colour);
}

void OrvanePropertyEngine::OnChanged(SyncPropertyBase<juce::String>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property == &calling->sipIncomingCallDetails)
        incomingCallDetails.set(calling->sipIncomingCallDetails.Get());
}

void OrvanePropertyEngine::OnCommsStopped()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ValueTree book = phoneBook.getNode();
    // Removal runs from the last entry to the first, so the indices still to come stay valid:
    // three entries go as 2, 1, 0. With no undo manager passed, the removal cannot be undone.
    for (int i = book.getNumChildren(); i-- > 0;)
        book.removeChild(i, nullptr);
}

void OrvanePropertyEngine::OnUsb2HostedProductChanged(int value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The three flags are cleared first, so each case sets only its own. A listener may see false
    // for a moment when one hosted device replaces another.
    usb2HostedSupported.set(false);
    usb2HostedFlagA.set(false);
    usb2HostedFlagB.set(false);
    // Only the low 16 bits count, so -1 is looked up as 65535, the value for nothing hosted.
    switch (consoleHostingOf(value & 0xFFFF))
    {
        case ConsoleHosting::hosted:
            usb2HostedSupported.set(true);
            break;
        case ConsoleHosting::hostedFlagB:
            usb2HostedSupported.set(true);
            usb2HostedFlagB.set(true);
            break;
        case ConsoleHosting::hostedFlagA:
            usb2HostedFlagA.set(true);
            usb2HostedSupported.set(true);
            break;
        case ConsoleHosting::notHosted:
            break;
    }
    // Copied from the finished flag, so this has to stay after the switch.
    hostedGain.set(usb2HostedSupported.get());
}

// --- the current device ---------------------------------------------------------

void OrvanePropertyEngine::OnCurrentDeviceChanging(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // For a uid that is no console the links are left in place; the next reselection cuts them.
    if (isMixaraKind(uid.kind()) || uid.kind() == BaseSessionInfo::Tidel)
        ReleaseBindings();
    // Forgets the old console, so a reselection that comes before the next uid is stored cannot
    // look up the record being left.
    device = noDeviceUid;
}

void OrvanePropertyEngine::OnCurrentDeviceChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Stored first: the binding looks its record up by it.
    if (isMixaraKind(uid.kind()))
    {
        device = uid;
        BindConsole();
    }
    else if (uid.kind() == BaseSessionInfo::Tidel)
    {
        device = uid;
        BindStreamingConsole();
    }
}

// --- the bindings ---------------------------------------------------------------

void OrvanePropertyEngine::BindHosted(ConsoleChannelInfo& hostedSource, ChannelProcessingProperties& m)
{
    auto* keep = &bindings;
    auto& h = usb2HostedProcessing;
    auto& hc = h.channel;

    // Linked first, because the product id read at the end of this method must already be this
    // record's.
    chain(hostedSource.channelValue5, usb2HostedProductId, keep);

    chain(m.fx.noiseGate, hc.fx.noiseGate, keep);
    chain(m.fx.compressor, hc.fx.compressor, keep);
    chain(m.fx.airglow, hc.fx.airglow, keep);
    chain(m.fx.deepwell, hc.fx.deepwell, keep);
    chain(m.hpf.on, hc.hpf.on, keep);
    chain(m.hpf.frequency, hc.hpf.frequency, keep);
    chain(m.hpf.slope, hc.hpf.slope, keep);
    chain(m.hpf.option1, hc.hpf.option1, keep);
    chain(m.hpf.option2, hc.hpf.option2, keep);
    chain(m.eq, hc.eq, keep);
    chain(m.deesser, hc.deesser, keep);
    chain(m.panning, hc.panning, keep);

    // The macro values come from the record once; from then on the engine's
    // side leads.
    hc.dsp.advanced.set(m.dsp.advanced.get());
    hc.dsp.depth.set(m.dsp.depth.get());
    hc.dsp.sparkle.set(m.dsp.sparkle.get());
    hc.dsp.punch.set(m.dsp.punch.get());
    hc.dsp.processing.set(m.dsp.processing.get());
    chain(hc.dsp, m.dsp, keep);

    // The numbers do not follow the order of the gains: value 3 is the microphone gain and value 2
    // the instrument gain, here and in BindChannel.
    chain(hostedSource.channelValue1, h.digitalGain, keep);
    chain(hostedSource.channelValue3, h.microphoneGain, keep);
    chain(hostedSource.channelValue2, h.instrumentGain, keep);

    // Devices without their own processing are driven in advanced mode, and
    // a hosted device gets its processing switched on.
    const int v = usb2HostedProductId.get();
    // These writes come after the dsp link, so they reach the session's record as well as the
    // page.
    if (!keepsOwnProcessingWhenHosted(v))
        hc.dsp.advanced.set(true);
    if (v > 0 && !hc.dsp.processing.get())
        hc.dsp.processing.set(true);
}

void OrvanePropertyEngine::BindChannel(ConsoleChannelInfo& s, ChannelProcessingProperties& m,
                                       std::array<Property_Base<MxSyncTypes::EqParam::EQParamMode>, 3>& eqModes)
{
    auto* keep = &bindings;
    auto& p = channelProcessing;
    auto& c = p.channel;

    chain(s.channelLevel, p.level, keep);
    chain(s.channelSwitch2, p.power, keep);
    chain(s.channelSwitch3, p.phaseFlip, keep);
    chain(s.channelValue4, p.microphoneType, keep);
    chain(s.channelValue1, p.digitalGain, keep);
    chain(s.channelValue3, p.microphoneGain, keep);
    chain(s.channelValue2, p.instrumentGain, keep);

    // The record is named first here, unlike in BindHosted, so its macro values lead when the link
    // is made.
    chain(m.dsp.depth, c.dsp.depth, keep);
    chain(m.dsp.sparkle, c.dsp.sparkle, keep);
    chain(m.dsp.punch, c.dsp.punch, keep);
    chain(m.dsp.processing, c.dsp.processing, keep);
    chain(m.dsp.advanced, c.dsp.advanced, keep);
    chain(m.fx.noiseGate, c.fx.noiseGate, keep);
    chain(m.fx.compressor, c.fx.compressor, keep);
    chain(m.fx.airglow, c.fx.airglow, keep);
    chain(m.fx.deepwell, c.fx.deepwell, keep);
    chain(m.hpf.on, c.hpf.on, keep);
    chain(m.hpf.frequency, c.hpf.frequency, keep);
    chain(m.hpf.slope, c.hpf.slope, keep);
    chain(m.eq, c.eq, keep);
    chain(m.deesser, c.deesser, keep);
    chain(m.panning, c.panning, keep);

    // The modes belong to the console and not to a channel: both callers pass the record's one set
    // whichever channel is selected.
    for (size_t i = 0; i < eqModes.size(); ++i)
        chain(eqModes[i], gui[i], keep);
}

void OrvanePropertyEngine::BindConsole()
{
    const int ch = currentChannel->selectedChannel.Get();
    const auto src = currentSource.get();
    // Both numbers index arrays below. Returning here skips the hosted device's links too, and
    // after Reselect has cut the old ones the pages stay unlinked.
    if (ch < 0 || ch >= consoleChannels || !InputSources::isSource(src))
        return;
    auto* record = session.FindDevice(device);
    auto& info = record != nullptr ? record->info.mixara : defaultConsoleRecord();

    // The hosted device has the entry after the regular ones: index count among the sources and
    // index 9 among the processing chains.
    BindHosted(info.channels[static_cast<size_t>(InputSources::count)], info.processing[static_cast<size_t>(consoleChannels)]);
    // Channel 4 on source 1 binds channels[1] and processing[4], so two channels on one source
    // share level and gains but keep their own processing.
    BindChannel(info.channels[static_cast<size_t>(src)], info.processing[static_cast<size_t>(ch)], info.eqModes);
}

void OrvanePropertyEngine::BindStreamingConsole()
{
    const int ch = currentChannel->selectedChannel.Get();
    if (ch < 0 || ch >= streamingChannels)
        return;
    auto& info = getTidelSessionInfo(session.devices(), device);
    // Here both arrays are indexed by channel: channel 3 binds entry 3 of each, and the hosted
    // device has entry 7 of each.
    BindHosted(info.channels[static_cast<size_t>(streamingChannels)], info.processing[static_cast<size_t>(streamingChannels)]);
    BindChannel(info.channels[static_cast<size_t>(ch)], info.processing[static_cast<size_t>(ch)], info.eqModes);
}
