/*
 * Binds the controls of the NDI output page to the ndiSender record of the console that target
 * names. A new target drops the old record's subscriptions, makes new ones and pushes the present
 * values through the handlers that later changes also use. The stream combos write to the record
 * at once, while the connection block and the group list wait for a button. For those, the stored
 * fields keep what the record last reported, and the Update methods compare the controls with
 * them. ApplyConnection checks the texts and may ask first; CommitConnection and ApplyDefaults
 * write them, with ignoreModelChanges raised while the texts are blanked.
 */
#include "ui/lumara/network/LumaraNetworkPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/StyleKeys.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/network/ComposeGroupNames.h"
#include "ui/lumara/network/NetworkTexts.h"
#include "ui/lumara/network/PageAlert.h"
#include "ui/lumara/network/ParseIPv4Address.h"

using namespace network_texts;

namespace {

// These are record values, not combo ids. An id is the value plus one, since JUCE keeps id 0 for
// no selection, so multicast is 3 here and 4 in the combo.
constexpr int tcpType = 0, multicastType = 3;

// The multicast settings of a record as it is made.
struct MulticastDefaults
{
    juce::String address, netmask, ttl;
};

const MulticastDefaults& multicastDefaults()
{
    // Read from a default-constructed record, so the page follows the record's own initial values.
    // The static is filled on first use and then stays, which lets callers hold the returned
    // reference.
    static const MulticastDefaults defaults = [] {
        const LumaraSystemRecords::NDISenderInfo fresh;
        return MulticastDefaults { fresh.multicastIP.get(), fresh.multicastNetmask.get(), fresh.multicastTTL.get() };
    }();
    return defaults;
}

// The first check the multicast block fails, or empty.
juce::String multicastError(const juce::String& address, const juce::String& netmask, const juce::String& ttl)
{
    if (const auto form = ParseIPv4Address(address, false); form.isNotEmpty())
        return form;
    juce::StringArray fields;
    fields.addTokens(address, ".", {});
    for (int i = 0; i < fields.size(); ++i)
    {
        const long v = readLikeAtoi(fields[i]);
        if (i == 0 ? (v < 224 || v > 239) : (v < 0 || v > 255))
            return "Multicast IPv4 not in range 224.0.0.0 to 239.255.255.255";
    }
    // The parser's own message is replaced by one that names the netmask, so the user can tell
    // which field failed.
    if (ParseIPv4Address(netmask, false).isNotEmpty())
        return "Invalid IPv4 multicast netmask";
    // Saturated: the console's text reaches the field unchecked.
    if (const long v = readLikeAtoi(ttl); v < 1 || v > 254)
        return "Multicast TTL not in range 1 - 254";
    return {};
}

} // namespace

LumaraNetworkPanel::NDISenderPanel::NDISenderPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      connectionRule(juce::Colours::white, FillComponent::rectangle, 0.0f),
      streamRule(juce::Colours::white, FillComponent::rectangle, 0.0f),
      groupRule(juce::Colours::white, FillComponent::rectangle, 0.0f),
      multicastIPEditor("Multicast Ip", {}, std::make_pair(15, juce::String("0123456789.")), 175),
      multicastNetmaskEditor("Multicast Netmask", {}, std::make_pair(15, juce::String("0123456789.")), 175),
      multicastTTLEditor("Multicast TTL", {}, std::make_pair(3, juce::String("0123456789")), 175),
      alertLookAndFeel(makeAlertLook())
{
    styleLabel(connectionHeading, "CONNECTION");
    styleLabel(typeLabel, "Type");
    // Only values 0 and 3 have an item. A record with value 1 or 2 asks for id 2 or 3, which the
    // combo lacks, and getSelectedId then answers 0.
    styleCombo(connectionCombo, { { "TCP", 1 }, { "Multicast", 4 } });
    for (auto* b : { &defaultButton, &applyButton, &groupApplyButton })
        styleButton(*b);
    styleNote(multicastNote);
    styleLabel(streamHeading, "NDI STREAM");
    styleLabel(hxLabel, "NDI|HX");
    styleCombo(hxCombo, { { "HX(v2)", 1 }, { "HX3", 2 } });
    styleLabel(videoCodecLabel, "Video Codec");
    styleCombo(videoCodecCombo, { { "H264", 1 }, { "HEVC", 2 } });
    styleLabel(qualityLabel, "Encoding Quality");
    // Listed from High down, but the ids still follow the record: Low is value 0 and High is value
    // 2.
    styleCombo(qualityCombo, { { "High", 3 }, { "Medium", 2 }, { "Low", 1 } });
    styleLabel(audioCodecLabel, "Audio Codec");
    styleCombo(audioCodecCombo, { { "AAC", 1 }, { "PCM", 2 } });
    styleLabel(groupHeading, "SENDER GROUP");
    styleLabel(publicLabel, "Public");
    publicToggle.setComponentID(StyleKeys::iosStyle);
    styleGroupEditor(groupNamesEditor);

    for (auto* combo : { &connectionCombo, &hxCombo, &videoCodecCombo, &qualityCombo, &audioCodecCombo })
        combo->addListener(this);
    groupNamesEditor.addListener(this);
    defaultButton.onClick = [this] { ApplyDefaults(); };
    applyButton.onClick = [this] { ApplyConnection(); };
    publicToggle.onClick = [this] { UpdateGroupApplyButton(); };
    groupApplyButton.onClick = [this] { ApplyGroupNames(); };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &connectionHeading, &connectionRule, &typeLabel, &connectionCombo, &multicastIPEditor,
             &multicastNetmaskEditor, &multicastTTLEditor, &defaultButton, &applyButton })
        addAndMakeVisible(c);
    // Added without being shown; UpdateConnectionButtons reveals it while Multicast is selected.
    addChildComponent(multicastNote);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &streamHeading, &streamRule, &hxLabel, &hxCombo, &videoCodecLabel, &videoCodecCombo, &qualityLabel,
             &qualityCombo, &audioCodecLabel, &audioCodecCombo, &groupHeading, &groupRule, &publicLabel, &publicToggle,
             &groupNamesEditor, &groupApplyButton })
        addAndMakeVisible(c);

    // Child components without a look of their own inherit this one. JUCE does not take ownership,
    // so the panel keeps the object and the destructor detaches it.
    setLookAndFeel(alertLookAndFeel.get());
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    // These three report through their value property, not through the listener the group editor
    // uses. The connections last as long as the panel, unlike the model ones, which are remade for
    // each target.
    for (auto* e : { &multicastIPEditor, &multicastNetmaskEditor, &multicastTTLEditor })
        editorConnections.emplace_back(
            e->value.changed.connect([this](const juce::String&) { UpdateConnectionButtons(); }));
}

LumaraNetworkPanel::NDISenderPanel::~NDISenderPanel()
{
    // The alert draws with this panel's look and its callback captures this, so it is closed
    // before either goes. Result 0 is not the 1 that confirms, so closing it here commits nothing.
    // The pointer is null once the window has already gone.
    if (alert != nullptr)
        alert->exitModalState(0);
    setLookAndFeel(nullptr);
    modelConnections.clear();
    editorConnections.clear();
    targetConnection.disconnect();
}

void LumaraNetworkPanel::NDISenderPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cleared before the test for no target, so a console that is no longer selected cannot change
    // the fields.
    modelConnections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid).ndiSender;
    auto& c = modelConnections;
    c.emplace_back(
        info.connection.changed.connect([this](LumaraEnums::NDIConnectionType v) { OnConnectionChanged(int(v)); }));
    c.emplace_back(info.multicastIP.changed.connect([this](const juce::String& v) { OnMulticastIPChanged(v); }));
    c.emplace_back(
        info.multicastNetmask.changed.connect([this](const juce::String& v) { OnMulticastNetmaskChanged(v); }));
    c.emplace_back(info.multicastTTL.changed.connect([this](const juce::String& v) { OnMulticastTTLChanged(v); }));
    // The stream combos need no stored copy because they have no Apply. The deferred notification
    // returns through comboBoxChanged, which sets the record from the combo's selection.
    c.emplace_back(info.hx.changed.connect(
        [this](LumaraEnums::NDISenderHxType v) { hxCombo.setSelectedId(int(v) + 1, juce::sendNotificationAsync); }));
    c.emplace_back(info.videoCodec.changed.connect([this](LumaraEnums::NDISenderVideoCodecType v) {
        videoCodecCombo.setSelectedId(int(v) + 1, juce::sendNotificationAsync);
    }));
    c.emplace_back(info.bitrate.changed.connect([this](LumaraEnums::NDISenderBitrateType v) {
        qualityCombo.setSelectedId(int(v) + 1, juce::sendNotificationAsync);
    }));
    c.emplace_back(info.audioCodec.changed.connect([this](LumaraEnums::NDISenderAudioCodecType v) {
        audioCodecCombo.setSelectedId(int(v) + 1, juce::sendNotificationAsync);
    }));
    c.emplace_back(info.groupNames.changed.connect([this](const juce::String& v) { OnGroupNamesChanged(v); }));

    // The signals report later changes only, so the present values are fed in once by hand. During
    // the first calls some stored fields may still belong to the previous console; the TTL call is
    // the last of the four and leaves the connection buttons right.
    OnConnectionChanged(int(info.connection.get()));
    OnMulticastIPChanged(info.multicastIP.get());
    OnMulticastNetmaskChanged(info.multicastNetmask.get());
    OnMulticastTTLChanged(info.multicastTTL.get());
    hxCombo.setSelectedId(int(info.hx.get()) + 1, juce::sendNotificationAsync);
    videoCodecCombo.setSelectedId(int(info.videoCodec.get()) + 1, juce::sendNotificationAsync);
    qualityCombo.setSelectedId(int(info.bitrate.get()) + 1, juce::sendNotificationAsync);
    audioCodecCombo.setSelectedId(int(info.audioCodec.get()) + 1, juce::sendNotificationAsync);
    OnGroupNamesChanged(info.groupNames.get());
}

void LumaraNetworkPanel::NDISenderPanel::OnConnectionChanged(int v)
{
    if (ignoreModelChanges)
        return;
    storedConnection = v;
    // The id changes at once and only the listener call is deferred, so the update below already
    // compares the new selection with the new baseline.
    connectionCombo.setSelectedId(v + 1, juce::sendNotificationAsync);
    UpdateConnectionButtons();
}

void LumaraNetworkPanel::NDISenderPanel::OnMulticastIPChanged(const juce::String& v)
{
    if (ignoreModelChanges)
        return;
    storedMulticastIP = normalisedIPv4(v);
    multicastIPEditor.value.set(storedMulticastIP);
    // Called directly as well, because after an Apply the field may already show this text. The
    // baseline has still moved, and Apply has to be disabled.
    UpdateConnectionButtons();
}

void LumaraNetworkPanel::NDISenderPanel::OnMulticastNetmaskChanged(const juce::String& v)
{
    if (ignoreModelChanges)
        return;
    storedMulticastNetmask = normalisedIPv4(v);
    multicastNetmaskEditor.value.set(storedMulticastNetmask);
    UpdateConnectionButtons();
}

void LumaraNetworkPanel::NDISenderPanel::OnMulticastTTLChanged(const juce::String& v)
{
    if (ignoreModelChanges)
        return;
    // The TTL is kept and compared as plain text, so 08 counts as different from 8.
    storedMulticastTTL = v;
    multicastTTLEditor.value.set(v);
    UpdateConnectionButtons();
}

// Splits the record's single list into a switch and a text. Both controls are set silently, hence
// the explicit update at the end. There is no ignoreModelChanges test because the group list is
// not blanked before it is written.
void LumaraNetworkPanel::NDISenderPanel::OnGroupNamesChanged(const juce::String& v)
{
    storedGroupNames = v;
    storedPublic = publicGroupIn(v);
    publicToggle.setToggleState(storedPublic, juce::dontSendNotification);
    groupNamesEditor.setText(shownGroupNames(v), false);
    UpdateGroupApplyButton();
}

void LumaraNetworkPanel::NDISenderPanel::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &connectionCombo)
    {
        // The connection type is not written here; it waits for Apply, so a new choice only
        // refreshes the block.
        UpdateConnectionButtons();
        return;
    }
    // No selection gives 0 - 1 = -1, which must not be cast into one of the record's enums.
    const int v = combo->getSelectedId() - 1;
    if (v < 0)
        return;
    auto& info = GetLumaraInfo(session, target.get()).ndiSender;
    if (combo == &hxCombo)
        info.hx.set(LumaraEnums::NDISenderHxType(v));
    else if (combo == &videoCodecCombo)
        info.videoCodec.set(LumaraEnums::NDISenderVideoCodecType(v));
    else if (combo == &qualityCombo)
        info.bitrate.set(LumaraEnums::NDISenderBitrateType(v));
    else if (combo == &audioCodecCombo)
        info.audioCodec.set(LumaraEnums::NDISenderAudioCodecType(v));
}

void LumaraNetworkPanel::NDISenderPanel::textEditorTextChanged(juce::TextEditor&)
{
    UpdateGroupApplyButton();
}

void LumaraNetworkPanel::NDISenderPanel::UpdateConnectionButtons()
{
    if (ignoreModelChanges)
        return;
    const int t = connectionCombo.getSelectedId() - 1;
    const auto& address = multicastIPEditor.value.get();
    const auto& netmask = multicastNetmaskEditor.value.get();
    const auto& ttl = multicastTTLEditor.value.get();
    const bool multicast = t == multicastType;
    for (auto* e : { &multicastIPEditor, &multicastNetmaskEditor, &multicastTTLEditor })
        e->setEnabled(multicast);

    // TCP sends the type alone, so only the type counts for it.
    const bool fieldsChanged = normalisedIPv4(address) != storedMulticastIP
                               || normalisedIPv4(netmask) != storedMulticastNetmask || ttl != storedMulticastTTL;
    // With TCP stored, choosing Multicast gives 3 != 0, so the type alone is a change. With
    // Multicast stored and chosen, a TTL edited from 1 to 5 counts through fieldsChanged.
    const bool changed = t != storedConnection || (multicast && fieldsChanged);
    const bool filled = address.isNotEmpty() && netmask.isNotEmpty() && ttl.isNotEmpty();
    enableButton(applyButton, changed && (t == tcpType || (multicast && filled)));
    const auto& d = multicastDefaults();
    // Default depends on what the fields show, not on what the console holds. Both sides are
    // normalised, so a different spelling of the default address does not enable it.
    enableButton(defaultButton, multicast
                                    && (normalisedIPv4(address) != normalisedIPv4(d.address)
                                        || normalisedIPv4(netmask) != normalisedIPv4(d.netmask) || ttl != d.ttl));
    multicastNote.setVisible(multicast);
}

void LumaraNetworkPanel::NDISenderPanel::UpdateGroupApplyButton()
{
    const bool on = publicToggle.getToggleState();
    const auto list = ComposeGroupNames(groupNamesEditor.getText(), on);
    // With the switch off and no name left, Apply stays disabled even when the record holds a
    // list, so the button cannot send an empty one.
    enableButton(groupApplyButton, (on || list.isNotEmpty()) && (list != storedGroupNames || on != storedPublic));
}

void LumaraNetworkPanel::NDISenderPanel::ApplyGroupNames()
{
    // Composes the list just as UpdateGroupApplyButton does for its comparison. The record's
    // signal then returns through OnGroupNamesChanged and makes it the baseline.
    GetLumaraInfo(session, target.get())
        .ndiSender.groupNames.set(ComposeGroupNames(groupNamesEditor.getText(), publicToggle.getToggleState()));
}

void LumaraNetworkPanel::NDISenderPanel::ShowAlert(const juce::String& message, bool confirm)
{
    // Kept beside the pointer for getShownAlert, which stops returning it once the alert has gone.
    alertMessage = message;
    if (!confirm)
    {
        alert = showPageAlert(*this, *alertLookAndFeel, message, "Dismiss");
        return;
    }
    // The fields and the target are read by CommitConnection when the answer comes, not when the
    // question is put. The type is fixed because only the multicast path asks.
    alert = showPageAlert(*this, *alertLookAndFeel, message, "Cancel", "Continue", [this](int result) {
        if (result == 1)
            CommitConnection(multicastType);
    });
}

void LumaraNetworkPanel::NDISenderPanel::ApplyConnection()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int t = connectionCombo.getSelectedId() - 1;
    if (t != tcpType && t != multicastType)
        return;
    // The fields are disabled for TCP: checking them then would keep a
    // console showing 0.0.0.0 from ever going to TCP.
    if (t == tcpType)
    {
        CommitConnection(t);
        return;
    }
    const auto& address = multicastIPEditor.value.get();
    const auto& netmask = multicastNetmaskEditor.value.get();
    const auto& ttl = multicastTTLEditor.value.get();
    if (const auto error = multicastError(address, netmask, ttl); error.isNotEmpty())
    {
        ShowAlert(error, false);
        return;
    }
    const auto& d = multicastDefaults();
    // The question comes only if the fields hold the defaults exactly and the console holds
    // something else. Going from TCP to Multicast with the defaults already stored replaces no
    // text, so it commits directly.
    const bool typedDefaults = address == d.address && netmask == d.netmask && ttl == d.ttl;
    const bool offConsole = normalisedIPv4(address) != storedMulticastIP
                            || normalisedIPv4(netmask) != storedMulticastNetmask || ttl != storedMulticastTTL;
    if (typedDefaults && offConsole)
        ShowAlert("Applying default multicast configuration", true);
    else
        CommitConnection(t);
}

void LumaraNetworkPanel::NDISenderPanel::CommitConnection(int type)
{
    auto& info = GetLumaraInfo(session, target.get()).ndiSender;
    // Copies, taken before the first write: each set can run handlers that put the record's text
    // back into the editors.
    const auto address = normalisedIPv4(multicastIPEditor.value.get());
    const auto netmask = normalisedIPv4(multicastNetmaskEditor.value.get());
    const auto ttl = multicastTTLEditor.value.get();
    // TCP ends after this write and leaves the record's multicast texts as they are.
    info.connection.set(LumaraEnums::NDIConnectionType(type));
    if (type != multicastType)
        return;
    // Emptied first, so that each text is a change and reaches the console.
    const bool was = std::exchange(ignoreModelChanges, true);
    info.multicastIP.set({});
    info.multicastNetmask.set({});
    info.multicastTTL.set({});
    // Restored before the real texts are written, so that the handlers take them as the new
    // baselines. Going back to the earlier value, not simply to false, keeps an outer caller's
    // setting.
    ignoreModelChanges = was;
    info.multicastIP.set(address);
    info.multicastNetmask.set(netmask);
    info.multicastTTL.set(ttl);
}

void LumaraNetworkPanel::NDISenderPanel::ApplyDefaults()
{
    // Goes straight to the record without reading, checking or asking about the fields, which
    // follow through the handlers. The texts are blanked first for the same reason as in
    // CommitConnection.
    auto& info = GetLumaraInfo(session, target.get()).ndiSender;
    const auto& d = multicastDefaults();
    const bool was = std::exchange(ignoreModelChanges, true);
    info.multicastIP.set({});
    info.multicastNetmask.set({});
    info.multicastTTL.set({});
    ignoreModelChanges = was;
    info.multicastIP.set(d.address);
    info.multicastNetmask.set(d.netmask);
    info.multicastTTL.set(d.ttl);
    // Set after the texts, so the record already holds the defaults when the type is reported.
    info.connection.set(LumaraEnums::NDIConnectionType::multicast);
}

void LumaraNetworkPanel::NDISenderPanel::resized()
{
    // At a width of 800, column is 620 and combo is 440, so a combo starting at 180 also ends at
    // 620. The lower limit of 0 keeps a narrow page from giving negative widths.
    const int w = getWidth(), column = juce::jmax(0, w - 180), combo = juce::jmax(0, w - 360);
    connectionHeading.setBounds(0, 14, w, 25);
    connectionRule.setBounds(0, 39, column, 1);
    typeLabel.setBounds(0, 60, 175, 25);
    connectionCombo.setBounds(180, 60, combo, 25);
    multicastIPEditor.setBounds(0, 95, column, 25);
    multicastNetmaskEditor.setBounds(0, 130, column, 25);
    multicastTTLEditor.setBounds(0, 165, column, 25);
    defaultButton.setBounds(w - 351, 200, 78, 27);
    applyButton.setBounds(w - 258, 200, 78, 27);
    multicastNote.setBounds(0, 227, w, 24);
    streamHeading.setBounds(0, 251, w, 25);
    streamRule.setBounds(0, 276, column, 1);
    const std::pair<juce::Label*, juce::ComboBox*> rows[] = { { &hxLabel, &hxCombo },
                                                              { &videoCodecLabel, &videoCodecCombo },
                                                              { &qualityLabel, &qualityCombo },
                                                              { &audioCodecLabel, &audioCodecCombo } };
    // The rows start at 287, 322, 357 and 392, and the last ends at 417. A fifth would start at
    // 427 and run into the group heading at 437.
    int y = 287;
    for (auto [label, box] : rows)
    {
        label->setBounds(0, y, 175, 25);
        box->setBounds(180, y, combo, 25);
        y += 35;
    }
    groupHeading.setBounds(0, 437, w, 25);
    groupRule.setBounds(0, 462, column, 1);
    publicLabel.setBounds(0, 473, 66, 26);
    publicToggle.setBounds(66, 473, 46, 26);
    groupNamesEditor.setBounds(175, 473, combo, 75);
    groupApplyButton.setBounds(0, 522, 110, 28);
}
