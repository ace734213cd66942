/*
 * Stacks four pages in one area and shows the one that mode selects, and supplies the styling and
 * address helpers the NDI pages share. The receiver and discovery pages work alike: a new target
 * drops the old subscriptions, subscribes to the new console's record and pushes its present
 * values through the handlers. User input is written to the record, whose signal brings it back as
 * the stored baseline that decides whether Apply is enabled. The receiver's type and the discovery
 * switch are written at once, while the group list and the address wait for a button.
 */
#include "ui/lumara/network/LumaraNetworkPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/network/ComposeGroupNames.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"
#include "ui/lumara/network/NetworkArtwork.h"
#include "ui/lumara/network/NetworkTexts.h"
#include "ui/lumara/network/PageAlert.h"
#include "ui/lumara/network/ParseIPv4Address.h"

// --- the container ---------------------------------------------------------

LumaraNetworkPanel::LumaraNetworkPanel(Session& session, Property_Base<UID>& target)
    : connectionsPanel(std::make_unique<LumaraNetworkConnectionsPanel>(session, target)),
      senderPanel(std::make_unique<NDISenderPanel>(session, target)),
      receiverPanel(std::make_unique<NDIReceiverPanel>(session, target)),
      generalPanel(std::make_unique<NDIGeneralPanel>(session, target))
{
    for (juce::Component* page : std::initializer_list<juce::Component*> { connectionsPanel.get(), senderPanel.get(),
                                                                           receiverPanel.get(), generalPanel.get() })
    {
        // addChildComponent leaves visibility alone, so the pages stay hidden until OnModeChanged
        // picks one.
        page->setVisible(false);
        addChildComponent(page);
    }
    modeConnection = mode.changed.connect([this](Mode m) { OnModeChanged(m); });
    // The signal reports changes only, so the initial mode is applied by hand. A new JUCE
    // component is not yet visible, so the connections page stays inactive until visibilityChanged
    // runs.
    OnModeChanged(mode.get());
}

LumaraNetworkPanel::~LumaraNetworkPanel()
{
    // Disconnected first because OnModeChanged dereferences all four pages, which are then
    // destroyed in the reverse order of their making.
    modeConnection.disconnect();
    generalPanel.reset();
    receiverPanel.reset();
    senderPanel.reset();
    connectionsPanel.reset();
}

void LumaraNetworkPanel::OnModeChanged(Mode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // This page is driven through its active property, which also needs the panel itself to be
    // visible. The other three need only setVisible, since a hidden parent hides them anyway.
    connectionsPanel->active.set(m == Mode::Connections && isVisible());
    senderPanel->setVisible(m == Mode::NDISender);
    receiverPanel->setVisible(m == Mode::NDIReceiver);
    generalPanel->setVisible(m == Mode::NDIGeneral);
}

void LumaraNetworkPanel::visibilityChanged()
{
    // Whether the connections page is active depends on isVisible() too, and showing or hiding the
    // panel does not change mode, so the mode logic is run again here.
    OnModeChanged(mode.get());
}

void LumaraNetworkPanel::resized()
{
    // Hidden pages are sized as well, so a change of mode needs no new layout.
    for (juce::Component* page : std::initializer_list<juce::Component*> { connectionsPanel.get(), senderPanel.get(),
                                                                           receiverPanel.get(), generalPanel.get() })
        page->setBounds(getLocalBounds());
}

// --- shared pieces -----------------------------------------------------------

namespace network_texts {

void styleLabel(juce::Label& label, const juce::String& text, float points)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(points));
    label.setJustificationType(juce::Justification::centredLeft);
}

void styleNote(juce::Label& note)
{
    // The colour is set here because styleLabel handles only text, font and alignment.
    styleLabel(note, "Multicast should only be enabled if the network router supports Multicast operation", 11.42f);
    note.setColour(juce::Label::textColourId, juce::Colour(0xFFF4C10D));
}

void styleCombo(juce::ComboBox& combo, std::initializer_list<std::pair<const char*, int>> items)
{
    combo.setComponentID("LumaraStyle");
    combo.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xFF283237));
    // The ids are the caller's and must be non-zero and distinct within one combo, as JUCE reads 0
    // as nothing selected.
    for (const auto& [text, id] : items)
        combo.addItem(text, id);
}

void styleButton(juce::TextButton& button)
{
    button.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 15.0);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF308FFF));
}

void enableButton(juce::Button& button, bool enabled)
{
    // The toggle state copies the enabled state, so a usable button is drawn in the on colour from
    // styleButton. It is read back because isEnabled() also answers false while a parent is
    // disabled.
    button.setEnabled(enabled);
    button.setToggleState(button.isEnabled(), juce::dontSendNotification);
}

void styleGroupEditor(juce::TextEditor& editor)
{
    editor.setMultiLine(true, true);
    editor.setJustification(juce::Justification::topLeft);
    editor.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    editor.setTextToShowWhenEmpty("<>,<>...", juce::Colour(0xFF808080));
}

juce::String normalisedIPv4(const juce::String& text)
{
    juce::StringArray fields;
    fields.addTokens(text, ".", {});
    juce::String out;
    for (int i = 0; i < 4; ++i)
        out << (i > 0 ? "." : "") << juce::String(i < fields.size() ? fields[i].getIntValue() & 255 : 0);
    return out;
}

std::unique_ptr<AlertWindowLookAndFeel> makeAlertLook()
{
    // Each caller gets a look of its own, so one page can destroy its look without affecting
    // another.
    return std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(network_artwork::warningSvg),
                                                    std::pair { 54, 47 });
}

} // namespace network_texts

using namespace network_texts;

// --- the receiver ------------------------------------------------------------

LumaraNetworkPanel::NDIReceiverPanel::NDIReceiverPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      connectionRule(juce::Colours::white, FillComponent::rectangle, 0.0f),
      groupRule(juce::Colours::white, FillComponent::rectangle, 0.0f)
{
    styleLabel(connectionHeading, "CONNECTION");
    styleLabel(typeLabel, "Type");
    styleCombo(connectionCombo, { { "TCP", 1 }, { "Multicast", 4 } });
    connectionCombo.addListener(this);
    styleNote(multicastNote);
    styleLabel(groupHeading, "RECEIVER GROUP");
    styleLabel(publicLabel, "Public");
    publicToggle.setComponentID(StyleKeys::iosStyle);
    publicToggle.onClick = [this] { UpdateApplyButton(); };
    styleGroupEditor(groupNamesEditor);
    groupNamesEditor.addListener(this);
    styleButton(applyButton);
    // Sends the list that UpdateApplyButton compared. The record's signal then updates the
    // baseline through OnGroupNamesChanged.
    applyButton.onClick = [this] {
        GetLumaraInfo(session, target.get())
            .ndiReceiver.groupNames.set(ComposeGroupNames(groupNamesEditor.getText(), publicToggle.getToggleState()));
    };
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &connectionHeading, &connectionRule, &typeLabel, &connectionCombo, &groupHeading, &groupRule, &publicLabel,
             &publicToggle, &groupNamesEditor, &applyButton })
        addAndMakeVisible(c);
    addChildComponent(multicastNote);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

LumaraNetworkPanel::NDIReceiverPanel::~NDIReceiverPanel()
{
    // Both kinds of connection call handlers that use the controls, so they are cut before any
    // member is destroyed.
    connections.clear();
    targetConnection.disconnect();
}

void LumaraNetworkPanel::NDIReceiverPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Done even when no console is selected, so that the previous record can no longer reach the
    // controls.
    connections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid).ndiReceiver;
    connections.emplace_back(
        info.connection.changed.connect([this](LumaraEnums::NDIConnectionType v) { OnConnectionChanged(int(v)); }));
    connections.emplace_back(
        info.groupNames.changed.connect([this](const juce::String& g) { OnGroupNamesChanged(g); }));
    // Connecting does not replay the present values, so they are passed to the handlers once here.
    OnConnectionChanged(int(info.connection.get()));
    OnGroupNamesChanged(info.groupNames.get());
}

void LumaraNetworkPanel::NDIReceiverPanel::OnConnectionChanged(int t)
{
    connectionCombo.setSelectedId(t + 1, juce::sendNotificationAsync);
    // The note follows the record, not the combo. A choice by the user shows it only after
    // comboBoxChanged has written the type and the signal has come back; 3 is Multicast, id 4.
    multicastNote.setVisible(t == 3);
}

void LumaraNetworkPanel::NDIReceiverPanel::comboBoxChanged(juce::ComboBox* combo)
{
    // The type has no Apply; an unknown selection writes nothing.
    const int id = combo->getSelectedId();
    // A record with value 1 or 2 matches no item and reads back as id 0. The notification that
    // follows must not overwrite that value, so only ids 1 and 4 are written, as 0 and 3.
    if (id == 1 || id == 4)
        GetLumaraInfo(session, target.get()).ndiReceiver.connection.set(LumaraEnums::NDIConnectionType(id - 1));
}

void LumaraNetworkPanel::NDIReceiverPanel::OnGroupNamesChanged(const juce::String& g)
{
    // The baselines are set before the update compares against them. The switch and the text
    // change silently, so that update has to be called by hand.
    storedGroupNames = g;
    storedPublic = publicGroupIn(g);
    publicToggle.setToggleState(storedPublic, juce::dontSendNotification);
    groupNamesEditor.setText(shownGroupNames(g), false);
    UpdateApplyButton();
}

void LumaraNetworkPanel::NDIReceiverPanel::textEditorTextChanged(juce::TextEditor&)
{
    UpdateApplyButton();
}

void LumaraNetworkPanel::NDIReceiverPanel::UpdateApplyButton()
{
    const bool on = publicToggle.getToggleState();
    const auto list = ComposeGroupNames(groupNamesEditor.getText(), on);
    // With the switch off, clearing the last name leaves nothing to send and Apply stays disabled.
    // Turning the switch on lifts that limit, and the change from storedPublic then enables the
    // button.
    enableButton(applyButton, (on || list.isNotEmpty()) && (list != storedGroupNames || on != storedPublic));
}

void LumaraNetworkPanel::NDIReceiverPanel::resized()
{
    // At a width of 800 the rule ends at 620, and so does the combo, which starts at 180 and is
    // 440 wide. Widths are held at 0 or more on a narrow page.
    const int w = getWidth(), rule = juce::jmax(0, w - 180);
    connectionHeading.setBounds(0, 64, w, 25);
    connectionRule.setBounds(0, 89, rule, 1);
    typeLabel.setBounds(0, 100, 175, 25);
    connectionCombo.setBounds(180, 100, juce::jmax(0, w - 360), 25);
    multicastNote.setBounds(0, 125, w, 24);
    groupHeading.setBounds(0, 145, w, 25);
    groupRule.setBounds(0, 170, rule, 1);
    publicLabel.setBounds(0, 181, 66, 26);
    publicToggle.setBounds(66, 181, 46, 26);
    applyButton.setBounds(0, 230, 110, 28);
    groupNamesEditor.setBounds(175, 181, juce::jmax(0, w - 360), 75);
}

// --- discovery -----------------------------------------------------------------

LumaraNetworkPanel::NDIGeneralPanel::NDIGeneralPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      rule(juce::Colours::white, FillComponent::rectangle, 0.0f),
      addressEditor("IP Address", {}, std::make_pair(15, juce::String("0123456789.")), 175),
      alertLookAndFeel(makeAlertLook())
{
    styleLabel(heading, "DISCOVERY SERVER");
    discoverySwitch.setComponentID(StyleKeys::iosStyle);
    // The new state is the opposite of the record's, not of the button's, which JUCE has already
    // flipped by the time onClick runs. The record's signal then sets the switch again.
    discoverySwitch.onClick = [this] {
        auto& enable = GetLumaraInfo(session, target.get()).ndiGeneral.discoveryEnable;
        enable.set(!enable.get());
    };
    styleButton(defaultButton);
    // The default is no address at all: the record is emptied, and OnDiscoveryIPChanged clears the
    // field.
    defaultButton.onClick = [this] { GetLumaraInfo(session, target.get()).ndiGeneral.discoveryIP.set({}); };
    styleButton(applyButton);
    applyButton.onClick = [this] { ApplyDiscoveryIP(); };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &heading, &discoverySwitch, &rule,
                                                                        &addressEditor, &defaultButton, &applyButton })
        addAndMakeVisible(c);
    setLookAndFeel(alertLookAndFeel.get());
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

LumaraNetworkPanel::NDIGeneralPanel::~NDIGeneralPanel()
{
    // The alert draws with this page's look, so it is closed before the look is detached and
    // destroyed.
    if (alert != nullptr)
        alert->exitModalState(0);
    setLookAndFeel(nullptr);
    connections.clear();
    targetConnection.disconnect();
}

void LumaraNetworkPanel::NDIGeneralPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid).ndiGeneral;
    // Held with the record's connections, so while no console is selected typing does not refresh
    // the buttons.
    connections.emplace_back(
        addressEditor.value.changed.connect([this](const juce::String&) { UpdateDiscoveryButtons(); }));
    connections.emplace_back(info.discoveryEnable.changed.connect([this](bool on) { OnDiscoveryEnableChanged(on); }));
    connections.emplace_back(
        info.discoveryIP.changed.connect([this](const juce::String& a) { OnDiscoveryIPChanged(a); }));
    // The switch is handled first because the address handler ends in UpdateDiscoveryButtons,
    // which reads its state.
    OnDiscoveryEnableChanged(info.discoveryEnable.get());
    OnDiscoveryIPChanged(info.discoveryIP.get());
}

void LumaraNetworkPanel::NDIGeneralPanel::OnDiscoveryEnableChanged(bool on)
{
    discoverySwitch.setToggleState(on, juce::dontSendNotification);
    addressEditor.setEnabled(on);
    // Runs the address handler again to refresh the buttons for the new switch state. This also
    // replaces an edit that was not applied with the record's address.
    OnDiscoveryIPChanged(GetLumaraInfo(session, target.get()).ndiGeneral.discoveryIP.get());
}

void LumaraNetworkPanel::NDIGeneralPanel::OnDiscoveryIPChanged(const juce::String& a)
{
    storedDiscoveryIP = a.isEmpty() ? a : normalisedIPv4(a);
    addressEditor.value.set(storedDiscoveryIP);
    UpdateDiscoveryButtons();
}

void LumaraNetworkPanel::NDIGeneralPanel::UpdateDiscoveryButtons()
{
    const auto& text = addressEditor.value.get();
    const bool differ = text.isEmpty() ? storedDiscoveryIP.isNotEmpty()
                                       : storedDiscoveryIP.isEmpty() || normalisedIPv4(text) != storedDiscoveryIP;
    const bool on = discoverySwitch.getToggleState();
    enableButton(applyButton, on && differ);
    // Default looks at the stored address alone, so typing does not enable it while the record has
    // nothing to clear.
    enableButton(defaultButton, on && storedDiscoveryIP.isNotEmpty());
}

void LumaraNetworkPanel::NDIGeneralPanel::ApplyDiscoveryIP()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A copy, because the write at the end can lead back to OnDiscoveryIPChanged, which sets the
    // editor's value.
    const auto text = addressEditor.value.get();
    if (text.isNotEmpty())
        if (const auto error = ParseIPv4Address(text, false); error.isNotEmpty())
        {
            alertMessage = error;
            alert = showPageAlert(*this, *alertLookAndFeel, error, "Dismiss");
            return;
        }
    GetLumaraInfo(session, target.get()).ndiGeneral.discoveryIP.set(text.isEmpty() ? text : normalisedIPv4(text));
}

void LumaraNetworkPanel::NDIGeneralPanel::resized()
{
    const int w = getWidth();
    heading.setBounds(0, 65, juce::jmax(0, w - 226), 25);
    // At a width of 800 the switch covers 574 to 620 and Apply 542 to 620, so both end where the
    // rule and the address field end.
    discoverySwitch.setBounds(w - 226, 64, 46, 26);
    rule.setBounds(0, 95, juce::jmax(0, w - 180), 1);
    addressEditor.setBounds(0, 106, juce::jmax(0, w - 180), 27);
    applyButton.setBounds(w - 258, 143, 78, 27);
    defaultButton.setBounds(w - 351, 143, 78, 27);
}
