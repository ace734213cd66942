/*
 * Lets the user select, edit, enable, add and delete the console's stream profiles and choose the
 * stream quality. OnTargetChanged connects the page to one console's records; an id or name change
 * there rebuilds the rows, and a pressed row sets selectedProfile, which fills the three editors.
 * Typed text stays in the edit properties until save copies it to the record. The selection is a
 * slot index, -1 for none; it and the quality view exclude each other, since selecting a row
 * closes the view and opening the view clears the selection. While the console is live, an overlay
 * covers the page.
 */
#include "ui/lumara/settings/LumaraStreamProfiles.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

namespace {

using Quality = LumaraEnums::StreamQuality;

// A warning triangle, #FFDF37, 56 x 47.
constexpr const char* alertIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="47" viewBox="0 0 56 47">)"
                              R"(<path d="M28 2 L54 45 L2 45 Z" fill="#FFDF37"/>)"
                              R"(<rect x="26" y="16" width="4" height="16" fill="#000"/>)"
                              R"(<rect x="26" y="36" width="4" height="4" fill="#000"/></svg>)";

// The position is the quality value: buttonClicked casts the button's index to Quality and
// OnStreamQualityChanged compares the index with it, so this order must follow the enum.
const char* const qualityNames[] = { "Low", "Medium", "High" };
const juce::Colour labelGrey { 0xff6c6c6c };
const juce::Colour darkButton { 0xff2c2c2c };
const juce::Colour outline { 0xff797979 };
constexpr juce::juce_wchar bullet = 0x2022;

} // namespace

// --- one row --------------------------------------------------------------------------

void LumaraStreamProfiles::ProfileItem::Toggle::paintButton(juce::Graphics& g, bool, bool down)
{
    const bool on = getToggleState();
    auto face = juce::Colour(on ? 0xffffffff : 0xffd9d9d9);
    if (down)
        face = face.darker(0.4f);
    g.setColour(face);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    if (on)
    {
        // The inset leaves a two pixel white rim: on the 16 by 16 toggle the blue square is 12 by
        // 12. The lower bound of zero keeps a smaller button from giving a negative size.
        g.setColour(juce::Colour(0xff1d6aff));
        g.fillRoundedRectangle(juce::Rectangle<float>(2.0f, 2.0f, std::max(0.0f, float(getWidth() - 4)),
                                                      std::max(0.0f, float(getHeight() - 4))),
                               3.0f);
    }
}

LumaraStreamProfiles::ProfileItem::ProfileItem(const juce::String& n, int s) : name(n), slot(s)
{
    addAndMakeVisible(toggle);
    connections.emplace_back(selected.changed.connect([this](bool) { repaint(); }));
    // The toggle only mirrors the property. Without dontSendNotification, a change coming from the
    // console could be taken for a click.
    connections.emplace_back(
        enabled.changed.connect([this](bool on) { toggle.setToggleState(on, juce::dontSendNotification); }));
}

LumaraStreamProfiles::ProfileItem::~ProfileItem() = default;

void LumaraStreamProfiles::ProfileItem::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(selected.get() ? 0xffffffff : 0x99ffffff));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    // The toggle ends at x 24, so the text starts 8 pixels after it. In a row narrower than 32 the
    // minimum keeps the text width at zero instead of negative.
    const int x = std::min(32, getWidth());
    // A name from the console: its control characters are not drawn.
    juce::String shown;
    for (auto c : name)
        if (c >= 0x20 && c != 0x7f)
            shown += c;
    g.drawText(name.isEmpty() ? juce::String("Profile") : shown,
               juce::Rectangle<int>(x, 0, getWidth() - x, getHeight()), juce::Justification::centredLeft, true);
}

void LumaraStreamProfiles::ProfileItem::resized()
{
    toggle.setBounds(8, (getHeight() - 16) / 2, 16, 16);
}

// The row sets only its own flag. The link made in UpdateProfiles passes it on to selectedProfile,
// whose handler then clears the flag of the other rows.
void LumaraStreamProfiles::ProfileItem::mouseDown(const juce::MouseEvent& e)
{
    // Beside the toggle a press selects nothing.
    if (juce::roundToInt(e.position.x) >= 33)
        selected.set(true);
}

// --- the overlay while streaming --------------------------------------------------------

LumaraStreamProfiles::DisabledOverlay::DisabledOverlay(Property_Base<LumaraUIMode>& uiMode)
    : back(juce::translate("BACK").toUpperCase()), look(std::make_unique<LumaraLookAndFeel>())
{
    back.setComponentID(StyleKeys::outlinedStyle);
    back.setColour(juce::TextButton::textColourOffId, juce::Colour(0xffff0055));
    back.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffff0055));
    back.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff272727));
    back.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff272727));
    back.setLookAndFeel(look.get());
    // The lambda keeps a reference to uiMode, so that property must outlive the overlay.
    back.onClick = [&uiMode] { uiMode.set(LumaraUIModes::Home); };
    addAndMakeVisible(back);
    textConnection = text.changed.connect([this](const juce::String&) { repaint(); });
}

LumaraStreamProfiles::DisabledOverlay::~DisabledOverlay()
{
    // JUCE components do not own their look-and-feel, so the button lets go of it before the
    // members are destroyed.
    back.setLookAndFeel(nullptr);
}

void LumaraStreamProfiles::DisabledOverlay::paint(juce::Graphics& g)
{
    // The box is centred with the same arithmetic in resized, which places the button inside it;
    // change both together. In a page 901 wide the box starts at x 220 and the button at 364.
    const int x0 = (getWidth() - 461) / 2, y0 = (getHeight() - 163) / 2;
    g.fillAll(juce::Colour(0x80000000));
    g.setColour(juce::Colour(0xff272727));
    g.fillRoundedRectangle(juce::Rectangle<int>(x0, y0, 461, 163).toFloat(), 4.0f);
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(18.0f));
    g.drawText(text.get(), juce::Rectangle<int>(x0, y0 + 21, 461, 79), juce::Justification::centred, true);
}

void LumaraStreamProfiles::DisabledOverlay::resized()
{
    const int x0 = (getWidth() - 461) / 2, y0 = (getHeight() - 163) / 2;
    back.setBounds(x0 + 144, y0 + 100, 172, 34);
}

// --- the page -----------------------------------------------------------------------------

LumaraStreamProfiles::LumaraStreamProfiles(OrvaneSession& s, Property_Base<BaseSessionInfo::UID>& t,
                                           Property_Base<LumaraUIMode>& uiMode)
    : LumaraStreamProfiles(static_cast<Session&>(s), t, uiMode)
{
}

LumaraStreamProfiles::LumaraStreamProfiles(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                           Property_Base<LumaraUIMode>& uiMode)
    : session(s),
      target(t),
      nameLabel({}, juce::translate("Name")),
      serverLabel({}, juce::translate("Server")),
      keyLabel({}, juce::translate("Stream Key")),
      qualityLabel({}, juce::translate("Streaming Quality")),
      addButton(juce::translate("Add Profile")),
      settingsButton(juce::translate("Stream Settings")),
      deleteButton(juce::translate("Delete")),
      saveButton(juce::translate("Save")),
      overlay(std::make_unique<DisabledOverlay>(uiMode)),
      look(std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(alertIcon), std::pair<int, int> { 54, 47 }))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // False leaves ownership with the page: listContent is a member, and the viewport must not
    // delete it.
    list.setViewedComponent(&listContent, false);
    list.setScrollBarsShown(true, false);
    list.setScrollBarThickness(scrollBarThickness);
    list.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, outline);
    addAndMakeVisible(list);
    for (auto* l : { &nameLabel, &serverLabel, &keyLabel, &qualityLabel })
    {
        l->setColour(juce::Label::textColourId, labelGrey);
        l->setBorderSize({});
        l->setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        l->setJustificationType(juce::Justification::centredLeft);
    }
    for (auto* e : { &nameEditor, &serverEditor, &keyEditor })
    {
        e->setMultiLine(false);
        e->setJustification(juce::Justification::centredLeft);
        e->setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        e->setColour(juce::TextEditor::outlineColourId, outline);
        e->setColour(juce::TextEditor::focusedOutlineColourId, outline);
        e->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
        e->setComponentID("LumaraStyle");
        e->addListener(this);
    }
    // This masks the display only. The editor's getText still returns the real key, which is what
    // textEditorTextChanged stores.
    keyEditor.setPasswordCharacter(bullet);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameEditor);
    addAndMakeVisible(serverLabel);
    addAndMakeVisible(serverEditor);
    addAndMakeVisible(keyLabel);
    addAndMakeVisible(keyEditor);
    // The quality controls start hidden; OnStreamSettingsShownChanged swaps them with the editors.
    addChildComponent(qualityLabel);
    for (const auto* q : qualityNames)
    {
        qualityButtons.push_back(std::make_unique<juce::TextButton>(juce::translate(q)));
        addChildComponent(*qualityButtons.back());
    }
    for (auto* b : { &addButton, &settingsButton, &deleteButton, &saveButton })
    {
        b->setColour(juce::TextButton::buttonColourId, darkButton);
        b->setColour(juce::TextButton::buttonOnColourId, darkButton);
        addAndMakeVisible(b);
    }
    for (auto& b : qualityButtons)
        b->addListener(this);
    for (auto* b : { &addButton, &settingsButton, &deleteButton, &saveButton })
        b->addListener(this);
    for (auto* b : { &addButton, &settingsButton, &deleteButton, &saveButton, qualityButtons[0].get(),
                     qualityButtons[1].get(), qualityButtons[2].get() })
        b->getProperties().set(StyleKeys::fontSizeKey, 16.0);
    // Added last so that it lies above the other children, and hidden until UpdateStreamingState
    // finds the console live.
    addChildComponent(*overlay);

    // Connecting does not run the handler, so the page binds to a console at the target's next
    // change.
    ownConnections.emplace_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    ownConnections.emplace_back(selectedProfile.changed.connect([this](int n) { OnSelectedProfileChanged(n); }));
    const std::pair<Property_Base<juce::String>*, juce::TextEditor*> fields[] = { { &editName, &nameEditor },
                                                                                  { &editServer, &serverEditor },
                                                                                  { &editKey, &keyEditor } };
    // The pointer is copied into the lambda because the loop's variables are gone when it runs.
    // The silent setText keeps a programmatic fill from reaching textEditorTextChanged and
    // enabling Save. While the user types, the text coming back equals the editor's own, and JUCE
    // then leaves the editor and its caret alone.
    for (const auto& [field, editor] : fields)
        ownConnections.emplace_back(field->changed.connect(
            [editor = editor](const juce::String& text) { editor->setText(text, juce::dontSendNotification); }));
    // Puts the editors and the Delete and Save buttons into their state for no selection, which
    // the connection above would do only at the next change.
    OnSelectedProfileChanged(-1);
    ownConnections.emplace_back(
        streamSettingsShown.changed.connect([this](bool s) { OnStreamSettingsShownChanged(s); }));
    setLookAndFeel(look.get());
}

LumaraStreamProfiles::~LumaraStreamProfiles()
{
    // Connections go first so that no signal reaches a page that is being taken apart. The rows
    // follow, because their links and click handlers capture this page.
    modelConnections.clear();
    ownConnections.clear();
    rows.clear();
    setLookAndFeel(nullptr);
}

void LumaraStreamProfiles::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old console's connections and rows go before anything is bound, so the former target can
    // no longer call into the page. An empty UID stops there, leaving the list without rows.
    modelConnections.clear();
    rows.clear();
    if (uid == BaseSessionInfo::UID())
        return;
    auto& model = GetLumaraInfo(session, uid);
    auto& streams = model.streams;
    modelConnections.emplace_back(model.live.changed.connect([this](bool) { UpdateStreamingState(); }));
    modelConnections.emplace_back(
        streams.streamQuality.changed.connect([this](Quality q) { OnStreamQualityChanged(int(q)); }));
    modelConnections.emplace_back(streams.profilesLoading.changed.connect([this](bool) { UpdateProfiles(); }));
    for (int slot = 0; slot < int(streams.profiles.size()); ++slot)
    {
        auto& p = streams.profiles[std::size_t(slot)];
        modelConnections.emplace_back(p.id.changed.connect([this](int) { UpdateProfiles(); }));
        modelConnections.emplace_back(p.name.changed.connect([this](const juce::String&) { UpdateProfiles(); }));
        // The slot is captured, not the row: UpdateProfiles replaces the row objects, so a pointer
        // kept here would dangle. A slot without a row is ignored.
        modelConnections.emplace_back(p.enabled.changed.connect([this, slot](bool on) {
            if (auto* row = rowOf(slot))
                row->enabled.set(on);
        }));
    }
    // The connections report later changes only, so the console's present values are read once
    // here.
    OnStreamQualityChanged(int(streams.streamQuality.get()));
    UpdateProfiles();
    UpdateStreamingState();
}

// A row's position is not its slot, because empty slots get no row: with slots 0 and 2 in use,
// rows[1] holds slot 2. Returns null when the slot has no row.
LumaraStreamProfiles::ProfileItem* LumaraStreamProfiles::rowOf(int slot)
{
    for (auto& r : rows)
        if (r->slot == slot)
            return r.get();
    return nullptr;
}

void LumaraStreamProfiles::UpdateProfiles()
{
    auto& streams = GetLumaraInfo(session, target.get()).streams;
    // A clear in progress: one rebuild when it ends.
    if (streams.profilesLoading.get())
        return;
    ++rebuilds;
    // Writing the name in save comes back here through the name connection. Clearing the selection
    // at that moment would empty the edit properties before save has copied the server and the key
    // from them.
    if (!saving)
        selectedProfile.set(-1);
    rows.clear();
    for (int slot = 0; slot < int(streams.profiles.size()); ++slot)
    {
        auto& p = streams.profiles[std::size_t(slot)];
        if (p.id.get() == -1)
            continue;
        auto row = std::make_unique<ProfileItem>(p.name.get(), slot);
        // Set before the enabled link is made, so showing the stored state does not run
        // exclusiveSwitch and write to the console.
        row->enabled.set(p.enabled.get());
        auto* r = row.get();
        // Only a row turning on counts. Rows are turned off as a result of a selection change,
        // which must not start another one.
        r->links.emplace_back(r->selected.changed.connect([this, slot](bool on) {
            if (!on)
                return;
            // Brings the editors back into view before the selection fills them.
            streamSettingsShown.set(false);
            selectedProfile.set(slot);
        }));
        r->links.emplace_back(r->enabled.changed.connect([this, slot](bool on) { exclusiveSwitch(slot, on); }));
        // The raw pointer stays good as long as the handler: the row owns its toggle, and moving
        // the unique_ptr into the vector does not move the row itself.
        r->toggle.onClick = [this, r] { toggleClicked(*r); };
        listContent.addAndMakeVisible(*r);
        rows.push_back(std::move(row));
    }
    // Marks the selection on the new rows. After a rebuild caused by save that is the slot being
    // saved; otherwise the selection is -1 and matches no row.
    for (auto& r : rows)
        r->selected.set(r->slot == selectedProfile.get());
    // Add is offered only while some slot is still empty.
    addButton.setEnabled(rows.size() < streams.profiles.size());
    // New rows have no bounds, and listContent still has its old height, until the layout runs.
    resized();
}

void LumaraStreamProfiles::exclusiveSwitch(int slot, bool on)
{
    auto& profiles = GetLumaraInfo(session, target.get()).streams.profiles;
    if (on)
        for (auto& p : profiles)
            if (p.enabled.get() && p.id.get() != slot)
            {
                p.enabled.set(false);
                break;
            }
    // Writes the row's state to the console's record; a slot outside the array is ignored.
    if (slot >= 0 && slot < int(profiles.size()))
        profiles[std::size_t(slot)].enabled.set(on);
}

void LumaraStreamProfiles::toggleClicked(ProfileItem& row)
{
    // The profile that is on stays on: another one's toggle switches.
    if (row.enabled.get())
    {
        // Puts the button back on in case the click turned it off. The enabled property has not
        // changed, so its connection would not do this.
        row.toggle.setToggleState(true, juce::dontSendNotification);
        return;
    }
    // The slot is copied so that the row can be looked up again below instead of used through the
    // reference, which a rebuild of the rows would leave dangling.
    const int slot = row.slot;
    // Off comes before on, so two profiles are not on together. With slot 0 on and slot 2 clicked,
    // the links first write off to record 0 and then on to record 2.
    for (auto& r : rows)
        r->enabled.set(false);
    if (auto* clicked = rowOf(slot))
        clicked->enabled.set(true);
}

void LumaraStreamProfiles::OnSelectedProfileChanged(int n)
{
    for (auto& r : rows)
        r->selected.set(r->slot == n);
    auto& profiles = GetLumaraInfo(session, target.get()).streams.profiles;
    // Without a valid slot and a bound console, the three fields are emptied instead of read from
    // a record.
    const bool some = n >= 0 && n < int(profiles.size()) && target.get() != BaseSessionInfo::UID();
    editName.set(some ? profiles[std::size_t(n)].name.get() : juce::String());
    editServer.set(some ? profiles[std::size_t(n)].server.get() : juce::String());
    editKey.set(some ? profiles[std::size_t(n)].stream_key.get() : juce::String());
    for (auto* e : { &nameEditor, &serverEditor, &keyEditor })
    {
        e->setText(e == &nameEditor     ? editName.get()
                   : e == &serverEditor ? editServer.get()
                                        : editKey.get(),
                   juce::dontSendNotification);
        // Without a selection the editors take no input and lose their "Enter" hint.
        e->setEnabled(n != -1);
        e->setTextToShowWhenEmpty(n != -1 ? juce::translate("Enter") : juce::String(), labelGrey);
    }
    deleteButton.setEnabled(n != -1);
    // Freshly filled editors hold nothing to save. The fill above is silent, so Save stays off
    // until the user types.
    saveButton.setEnabled(false);
}

void LumaraStreamProfiles::OnStreamQualityChanged(int quality)
{
    // A value outside 0 to 2 highlights no button. Both toggle states get the same colours, so the
    // look depends on the console's quality alone and follows its signal, not the click.
    for (int i = 0; i < 3; ++i)
    {
        auto& b = *qualityButtons[std::size_t(i)];
        const bool chosen = i == quality;
        b.setColour(juce::TextButton::buttonColourId, chosen ? juce::Colours::white : darkButton);
        b.setColour(juce::TextButton::buttonOnColourId, chosen ? juce::Colours::white : darkButton);
        b.setColour(juce::TextButton::textColourOffId, chosen ? juce::Colours::black : juce::Colours::white);
        b.setColour(juce::TextButton::textColourOnId, chosen ? juce::Colours::black : juce::Colours::white);
    }
}

void LumaraStreamProfiles::UpdateStreamingState()
{
    const bool live = GetLumaraInfo(session, target.get()).live.get();
    if (live)
        overlay->text.set(juce::translate("STREAMING ACTIVE").toUpperCase());
    overlay->setVisible(live);
    // False raises the overlay without giving it the keyboard focus.
    if (live)
        overlay->toFront(false);
    for (auto& b : qualityButtons)
        b->setEnabled(!live);
    settingsButton.setEnabled(!live);
    // The quality view must not stay open while live, as its buttons have just been disabled.
    // Closing it brings the editors back beneath the overlay.
    if (live)
        streamSettingsShown.set(false);
}

void LumaraStreamProfiles::OnStreamSettingsShownChanged(bool shown)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &nameLabel, &nameEditor, &serverLabel, &serverEditor, &keyLabel, &keyEditor, &deleteButton, &saveButton })
        c->setVisible(!shown);
    qualityLabel.setVisible(shown);
    for (auto& b : qualityButtons)
        b->setVisible(shown);
    // Clearing the selection also empties the editors and unmarks the row. Closing the view leaves
    // the selection as it is.
    if (shown)
        selectedProfile.set(-1);
}

void LumaraStreamProfiles::buttonClicked(juce::Button* b)
{
    auto& streams = GetLumaraInfo(session, target.get()).streams;
    // The rows are not touched here or for Delete: the list follows once the records' id or name
    // signals reach UpdateProfiles.
    if (b == &addButton)
        streams.addStreamProfile();
    else if (b == &settingsButton)
        streamSettingsShown.set(true);
    else if (b == &deleteButton)
    {
        if (selectedProfile.get() != -1)
            streams.deleteStreamProfile(selectedProfile.get());
    }
    else if (b == &saveButton)
        save();
    else
        for (int i = 0; i < 3; ++i)
            if (b == qualityButtons[std::size_t(i)].get())
                streams.streamQuality.set(Quality(i));
}

void LumaraStreamProfiles::save()
{
    const int n = selectedProfile.get();
    auto& profiles = GetLumaraInfo(session, target.get()).streams.profiles;
    if (n < 0 || n >= int(profiles.size()))
        return;
    // The former value is put back at the end rather than false, so a nested call would not end
    // the outer one's protection.
    const bool was = saving;
    saving = true;
    auto& p = profiles[std::size_t(n)];
    p.name.set(editName.get());
    p.server.set(editServer.get());
    p.stream_key.set(editKey.get());
    // When just one slot is in use, saving also switches that profile on; its row follows through
    // the enabled connection made in OnTargetChanged.
    if (rows.size() == 1)
        p.enabled.set(true);
    saveButton.setEnabled(false);
    saving = was;
}

void LumaraStreamProfiles::textEditorTextChanged(juce::TextEditor& e)
{
    if (&e == &nameEditor)
        editName.set(e.getText());
    else if (&e == &serverEditor)
        editServer.set(e.getText());
    else if (&e == &keyEditor)
        editKey.set(e.getText());
    // Any typed change enables Save, even one that restores the stored text, since nothing is
    // compared with the record.
    saveButton.setEnabled(true);
}

void LumaraStreamProfiles::paint(juce::Graphics& g)
{
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(0xff212121), 0.0f, juce::Colour(0xff000000), float(getHeight())));
    // Without a colour argument, fillAll uses the gradient set just before.
    g.fillAll();
    // One black panel backs the list and the buttons below it. With the bounds from resized, the
    // list (17, 15, 321 x 565) and the Add button (21, 595, 147 x 40) join to 17, 15, 321 x 620,
    // which also takes in the settings button. Empty bounds are left out of the union.
    auto area = list.getBounds();
    if (area.isEmpty())
        area = addButton.getBounds();
    else if (!addButton.getBounds().isEmpty())
        area = area.getUnion(addButton.getBounds());
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(area.toFloat(), 2.0f);
}

void LumaraStreamProfiles::resized()
{
    const int w = getWidth(), h = getHeight();
    overlay->setBounds(0, 0, w, h);
    list.setBounds(17, 15, 321, 565);
    // The rows stop short of the scroll bar, so it does not cover them.
    const int rowWidth = 321 - scrollBarThickness;
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k]->setBounds(0, rowPitch * int(k), rowWidth, rowHeight);
    // This height decides the scrolling: the list scrolls once the rows together need more than
    // its 565 pixels.
    listContent.setSize(rowWidth, rowPitch * int(rows.size()));
    // The column starts at 363 and keeps 25 pixels free on the right: a page 900 wide gives it
    // 512. Each removeFromTop below consumes part of it, so the order of the calls is the order on
    // screen.
    juce::Rectangle<int> column(363, 15, std::max(0, w - 388), std::max(0, h - 15));
    nameLabel.setBounds(column.removeFromTop(25));
    nameEditor.setBounds(column.removeFromTop(29));
    column.removeFromTop(2);
    serverLabel.setBounds(column.removeFromTop(25));
    serverEditor.setBounds(column.removeFromTop(29));
    column.removeFromTop(2);
    keyLabel.setBounds(column.removeFromTop(25));
    keyEditor.setBounds(column.removeFromTop(29));
    // The quality controls take the place of the name field; the two sets are never shown
    // together.
    qualityLabel.setBounds(nameLabel.getBounds());
    // Three buttons with two gaps of 5. An editor 512 wide gives 167 each, at x 363, 535 and 707;
    // the division drops the remainder, so the last one ends a pixel before the editor does.
    const int qw = (nameEditor.getWidth() - 10) / 3;
    for (int i = 0; i < 3; ++i)
        qualityButtons[std::size_t(i)]->setBounds(nameEditor.getX() + i * (qw + 5), nameEditor.getY() + 10, qw, 40);
    addButton.setBounds(21, 595, 147, 40);
    settingsButton.setBounds(173, 595, 147, 40);
    // The bottom buttons have fixed places and do not follow the page size. Save ends at 864,
    // which meets the column's right edge only when the page is 889 wide.
    deleteButton.setBounds(532, 595, 163, 40);
    saveButton.setBounds(701, 595, 163, 40);
}
