/*
 * Holds one custom mix, currentMix, beside the console's preset number and moves levels between
 * the strips, the console and the saved profiles. The strips are handed mixEdited, whose handler
 * marks a saved profile as changed or turns a built-in preset into a custom mix. Buttons, popups
 * and dialogs reach the page through its signals, and a newly chosen preset or profile ends in
 * ApplyMix, which sends through the strips. currentMix has to be filled before the custom preset
 * is requested, because ApplyMix reads it when that change arrives. The layout depends on the
 * visible save buttons and the number of profiles, so changes to either run resized.
 */
#include "ui/console/tidel/TidelAudioSetup.h"

#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "session/Session.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/console/kit/images/SettingsDrawing.h"
#include "ui/console/tidel/CustomMixDialogs.h"
#include "ui/console/tidel/CustomMixesFile.h"
#include "ui/console/tidel/MixProfileSelector.h"
#include "ui/console/tidel/TidelChanStrip.h"

#include <cmath>

namespace {

// Maps slot to input: slot 4 holds input 5 and slot 5 holds input 4. Slots 0 to 2 equal their
// input numbers, which resized relies on when it places the microphone buttons.
constexpr std::array<int, 7> displayOrder { 0, 1, 2, 3, 5, 4, 6 };

// A level read from the console or the device record, as a mix keeps it.
float levelOf(float v)
{
    // NaN is tested for first because it would pass through jlimit, whose comparisons are all
    // false for it. 1.3 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 0.
    return std::isfinite(v) ? juce::jlimit(0.0f, 1.0f, v) : 0.0f;
}

} // namespace

TidelAudioSetup::ChanOnOffButton::ChanOnOffButton() : juce::Button({})
{
    setOpaque(false);
    // The button does not toggle itself; the fill follows when OnChanged sets this property.
    repaints = on.changed.connect([this](bool) { repaint(); });
}

void TidelAudioSetup::ChanOnOffButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(juce::Colours::white);
    if (on.get())
        g.fillEllipse(getLocalBounds().toFloat());
    else
        g.drawEllipse(2.0f, 2.0f, float(std::max(getWidth() - 4, 0)), float(std::max(getHeight() - 4, 0)), 2.0f);
}

TidelAudioSetup::SaveMixButton::SaveMixButton(const juce::String& text) : juce::Button({})
{
    label.setFont(getAppFont(1, 1.0f).withHeight(14.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType(juce::Justification::centred);
    // The label covers the whole button, so it must let clicks through. It is also kept out of
    // accessibility, which leaves the button's own description to be read.
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    label.setText(juce::translate(text), juce::dontSendNotification);
    setDescription(juce::translate(text));
    addAndMakeVisible(label);
}

void TidelAudioSetup::SaveMixButton::resized()
{
    label.setBounds(getLocalBounds());
}

void TidelAudioSetup::SaveMixButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const juce::Colour fill(0xFF656565);
    g.setColour(down ? consoleDarkened(fill) : fill);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
}

TidelAudioSetup::TidelAudioSetup(SyncMultiClient& c, Property_Base<int>& configChannel,
                                 SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& mixes,
                                 Property_Base<bool>& accessible, Property_Base<juce::String>& activeName,
                                 Property_Base<bool>& usb2ConfigVisible, HidDevices& hid, Property_Base<UID>& current,
                                 Session& session, Clock& clock)
    : client(c),
      streamMix(mixes),
      activePreset(c, { SyncIds::AUDIO }, SyncIds::activeTidelMixPreset, 0),
      activeProfileName(activeName),
      hidDevices(hid),
      currentDevice(current),
      deviceSession(session),
      micChannel(c, { SyncIds::SYSTEM }, SyncIds::systemChannelSelected, 0)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (std::size_t k = 0; k < displayOrder.size(); ++k)
    {
        const auto input = TidelMix::ChanTypeTd(displayOrder[k]);
        if (input <= TidelMix::WirelessMicrophone)
            strips[k] = std::make_unique<MicTdChanStrip>(client, input, mixEdited, configChannel, hidDevices,
                                                         currentDevice, deviceSession, clock);
        else if (input == TidelMix::Usb2)
            strips[k] = std::make_unique<Usb2TdChanStrip>(client, input, mixEdited, configChannel, usb2ConfigVisible,
                                                          hidDevices, currentDevice, deviceSession, clock);
        else
            strips[k] = std::make_unique<TidelChanStrip>(client, input, mixEdited, hidDevices, currentDevice,
                                                         deviceSession, clock);
    }
    for (auto& b : micButtons)
        b = std::make_unique<ChanOnOffButton>();
    profileSelector = std::make_unique<MixProfileSelector>(client);
    profiles = std::make_unique<CustomMixList>();
    LoadCustomMixes(*profiles);
    profileListPopup = std::make_unique<CustomMixesPopup>(deleteProfileRequested, applyProfileRequested, modified);
    customMixesSelector = std::make_unique<CustomMixesSelector>(profileListPopup->shown, profileName, modified);
    saveDialog = std::make_unique<SaveProfilePopup>(saveProfileRequested);
    deleteDialog = std::make_unique<DeleteProfilePopup>(deleteProfileConfirmed);
    saveNewButton = std::make_unique<SaveMixButton>("Save new");
    saveButton = std::make_unique<SaveMixButton>("Save");

    setOpaque(false);
    title.setFont(getAppFont(1, 1.0f).withHeight(28.0f));
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setText(juce::translate("Audio Setup") + " | Tidel", juce::dontSendNotification);
    addAndMakeVisible(title);
    for (auto& s : strips)
        addAndMakeVisible(*s);
    const char* const micDescriptions[] = { "Microphone Instrument Channel Select", "Headset Channel Select",
                                            "Wireles Microphone Select" };
    for (int k = 0; k < 3; ++k)
    {
        auto& b = *micButtons[static_cast<std::size_t>(k)];
        b.setDescription(juce::translate(micDescriptions[k]));
        // Only requests the change; the lamps move when OnChanged runs for the new value. A click
        // on the selected channel writes nothing.
        b.onClick = [this, k] {
            if (micChannel.Get() != k)
                micChannel.Set(k);
        };
        addAndMakeVisible(b);
    }
    addAndMakeVisible(*profileSelector);
    addAndMakeVisible(*customMixesSelector);
    addChildComponent(*profileListPopup);
    addChildComponent(*saveDialog);
    addChildComponent(*deleteDialog);

    // A press on a child does not reach the page's mouseDown by itself. Listening to these
    // children, nested ones included, lets a press on them close the profile list.
    title.addMouseListener(this, true);
    for (auto& s : strips)
        s->addMouseListener(this, true);
    for (auto& b : micButtons)
        b->addMouseListener(this, true);
    profileSelector->addMouseListener(this, true);

    connections.push_back(mixEdited.connect([this] { OnMixEdited(); }));
    connections.push_back(shown.changed.connect([this](bool b) { SetStripsActive(b); }));
    connections.push_back(accessible.changed.connect([this](bool b) { setAccessible(b); }));

    // OnChanged for the preset ends in resized, which dereferences the strips, buttons, selectors
    // and dialogs, so all of them must exist by this point. The direct calls take the values
    // already held.
    micChannel.AddListener(this);
    OnChanged(micChannel);
    activePreset.AddListener(this);
    OnChanged(activePreset);

    connections.push_back(saveNewRequested.connect([this] { ShowSaveDialog(); }));
    connections.push_back(deleteProfileRequested.connect([this](juce::String n) { AskDeleteProfile(n); }));
    connections.push_back(saveProfileRequested.connect([this](juce::String n) { SaveProfile(n); }));
    connections.push_back(deleteProfileConfirmed.connect([this](juce::String n) { DeleteProfile(n); }));
    connections.push_back(applyProfileRequested.connect([this](juce::String n) { ApplyProfile(n); }));
    connections.push_back(profiles->changed.connect([this] { RefreshProfileList(); }));
    RefreshProfileList();

    // Has to follow the connections, through which the signal reaches ApplyProfile, and
    // LoadCustomMixes, which fills the list the name is looked up in.
    if (activeProfileName.get().isNotEmpty())
        applyProfileRequested(activeProfileName.get());

    saveNewButton->onClick = [this] { saveNewRequested(); };
    saveButton->onClick = [this] {
        // The name is copied because DeleteProfile may reset profileName to "Custom". Deleting
        // first frees the name: "Live" is saved as "Live" again, not as "Live1", though it moves
        // to the end of the list.
        const auto name = profileName.get();
        deleteProfileConfirmed(name);
        saveProfileRequested(name);
        modified.set(false);
    };
    addChildComponent(*saveNewButton);
    addChildComponent(*saveButton);
    connections.push_back(modified.changed.connect([this](bool) { UpdateSaveButtons(); }));
    UpdateSaveButtons();
}

TidelAudioSetup::~TidelAudioSetup()
{
    // Disconnected first, so that no signal raised during teardown runs a handler on a page that
    // is going away.
    connections.clear();
    micChannel.RemoveListener(this);
    activePreset.RemoveListener(this);
    for (auto& s : strips)
        s->active.set(false);
}

TidelChanStrip& TidelAudioSetup::strip(int input)
{
    // Matches on type because slot and input differ: input 4 is found in slot 5. Any number
    // without a strip yields the first one, so callers keep to 0..6.
    for (auto& s : strips)
        if (s->type == input)
            return *s;
    return *strips.front();
}

MicTdChanStrip* TidelAudioSetup::micStrip(int input)
{
    return dynamic_cast<MicTdChanStrip*>(&strip(input));
}

void TidelAudioSetup::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p == &micChannel)
    {
        const int v = micChannel.Get();
        // A channel outside 0..2 leaves lamps and strips as they were.
        if (v < 0 || v > 2)
            return;
        // Exactly one lamp ends up on: value 1 lights button 1, enables strip 1 and disables
        // strips 0 and 2.
        for (int k = 0; k < 3; ++k)
        {
            micButtons[static_cast<std::size_t>(k)]->on.set(k == v);
            if (auto* m = micStrip(k))
                m->SetChannelEnabled(k == v);
        }
        return;
    }
    if (&p != &activePreset)
        return;
    const int v = activePreset.Get();
    // Until the property is bound, its value is not recorded and cannot count as the console's
    // first report; only the display follows it.
    if (activePreset.isBound())
    {
        // The first value the console reports is what it mixes now: the
        // page takes it, as it takes every repeat of it (a full sync).
        const bool first = !seenPreset.has_value();
        // Reports of 1, 1, 2 are a first value, a repeat and a change, so only the 2 calls
        // ApplyMix.
        const bool changed = !first && *seenPreset != v;
        seenPreset = v;
        // When the console starts on the custom preset, its present levels and links become
        // currentMix, so a later ApplyMix does not send the defaults in their place.
        if (first && v == TidelMix::customPreset)
            currentMix = { profileName.get(), GetCurrentLevels(), GetCurrentLinks() };
        if (changed)
            ApplyMix();
        else if (TidelMix::isBuiltInPreset(v))
            modified.set(false);
    }
    ShowPreset(v);
}

void TidelAudioSetup::ShowPreset(int v)
{
    const bool custom = v == TidelMix::customPreset;
    customMixesSelector->setEnabled(custom);
    customMixesSelector->setAlpha(custom ? 1.0f : 0.5f);
    saveNewButton->setVisible(custom);
    saveButton->setVisible(custom && modified.get());
    if (!custom)
        profileListPopup->shown.set(false);
    // The column's rows depend on which save buttons show, and setVisible alone does not lay the
    // page out again.
    resized();
}

void TidelAudioSetup::ApplyMix()
{
    const int v = activePreset.Get();
    // Only a built-in number may index the preset table below; any other value except the custom
    // one applies nothing.
    if (v != TidelMix::customPreset && !TidelMix::isBuiltInPreset(v))
        return;
    const TidelMixPreset mix = v == TidelMix::customPreset ? currentMix : TidelMixPresets[static_cast<std::size_t>(v)];
    if (v != TidelMix::customPreset)
        modified.set(false);
    // With another kind of device nothing is sent, though modified has already been cleared for a
    // built-in preset.
    if (currentDevice.get().kind() != BaseSessionInfo::Tidel)
        return;
    auto& record = getTidelSessionInfo(deviceSession.devices(), currentDevice.get());
    for (int i = 0; i < TidelMix::inputCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        auto& s = strip(i);
        // levels holds seven stream levels, then seven headphone levels: input 5 takes levels[5],
        // levels[12] and links[5]. The link is written before the send and again after it, so each
        // pass ends with the mix's value in the record whatever the strip calls do to it.
        record.channels[u].channelSwitch1.set(mix.links[u]);
        s.streamFader.slider.setValue(levelOf(mix.levels[u]), juce::sendNotificationAsync);
        s.headphoneFader.slider.setValue(levelOf(mix.levels[7 + u]), juce::sendNotificationAsync);
        s.SendNow();
        record.channels[u].channelSwitch1.set(mix.links[u]);
    }
}

std::array<float, 14> TidelAudioSetup::GetCurrentLevels()
{
    // Starts from the default custom mix, so without a Tidel device the headphone half keeps its
    // defaults. Stream levels come from the console's tree, headphone levels from the device
    // record.
    std::array<float, 14> levels = TidelCustomMixPreset.levels;
    const bool tidel = currentDevice.get().kind() == BaseSessionInfo::Tidel;
    auto* record = tidel ? &getTidelSessionInfo(deviceSession.devices(), currentDevice.get()) : nullptr;
    for (std::size_t i = 0; i < 7; ++i)
    {
        levels[i] = levelOf(streamMix[i].streammixmixLevel.Get());
        if (record != nullptr)
            levels[7 + i] = levelOf(record->channels[i].channelLevel.get());
    }
    return levels;
}

std::array<bool, 7> TidelAudioSetup::GetCurrentLinks()
{
    auto links = TidelCustomMixPreset.links;
    if (currentDevice.get().kind() != BaseSessionInfo::Tidel)
        return links;
    auto& record = getTidelSessionInfo(deviceSession.devices(), currentDevice.get());
    for (std::size_t i = 0; i < 7; ++i)
        links[i] = record.channels[i].channelSwitch1.get();
    return links;
}

void TidelAudioSetup::OnMixEdited()
{
    if (activePreset.Get() == TidelMix::customPreset)
    {
        // Only a saved profile is marked as modified; a mix without an entry in the list has
        // nothing for Save to overwrite.
        for (const auto& m : profiles->mixes)
            if (m.name == profileName.get())
            {
                modified.set(true);
                return;
            }
        return;
    }
    // The edited levels are captured before the preset is set. The change to custom leads to
    // ApplyMix, which would otherwise send the old currentMix over the user's edit.
    currentMix = { "Custom", GetCurrentLevels(), GetCurrentLinks() };
    profileName.set("Custom");
    activePreset.Set(TidelMix::customPreset);
}

void TidelAudioSetup::SetStripsActive(bool b)
{
    for (auto& s : strips)
        s->active.set(b);
}

void TidelAudioSetup::ShowSaveDialog()
{
    saveDialog->show(true);
}

void TidelAudioSetup::AskDeleteProfile(juce::String name)
{
    // Nothing is deleted yet: the dialog holds the name, and DeleteProfile runs only on
    // deleteProfileConfirmed.
    deleteDialog->content.pendingName = name;
    deleteDialog->content.SetMessage(juce::translate("Are you sure you want to delete the") + "\n\"" + name + "\" "
                                     + juce::translate("profile") + "?");
    deleteDialog->show(true);
}

void TidelAudioSetup::SaveProfile(juce::String name)
{
    auto taken = [this](const juce::String& n) {
        return std::any_of(profiles->mixes.begin(), profiles->mixes.end(),
                           [&](const TidelMixPreset& m) { return m.name == n; });
    };
    juce::String candidate = name;
    // The number is added to the name as given, not to the last try: with "Live" and "Live1"
    // taken, the result is "Live2".
    for (int k = 1; taken(candidate); ++k)
        candidate = name + juce::String(k);
    profiles->mixes.push_back({ candidate, GetCurrentLevels(), GetCurrentLinks() });
    // A failed save is not shown and loses nothing: the next change writes again.
    SaveCustomMixes(*profiles);
    profiles->changed();
    // ApplyProfile looks the name up, so the entry must already be in the list. This makes the new
    // profile the current one.
    applyProfileRequested(candidate);
    modified.set(false);
    resized();
}

void TidelAudioSetup::DeleteProfile(juce::String name)
{
    // Deleting the mix in use changes only its name; the levels in currentMix stay and nothing is
    // sent.
    if (currentMix.name == name)
    {
        currentMix.name = "Custom";
        profileName.set("Custom");
        // The next page must not apply a profile that is gone.
        activeProfileName.set({});
    }
    auto& mixes = profiles->mixes;
    // name was passed by value, so it still finds the entry after profileName has been reset.
    const auto it = std::find_if(mixes.begin(), mixes.end(), [&](const TidelMixPreset& m) { return m.name == name; });
    if (it != mixes.end())
        mixes.erase(it);
    SaveCustomMixes(*profiles);
    profiles->changed();
    resized();
}

void TidelAudioSetup::ApplyProfile(juce::String name)
{
    const auto& mixes = profiles->mixes;
    const auto it = std::find_if(mixes.begin(), mixes.end(), [&](const TidelMixPreset& m) { return m.name == name; });
    // A name no profile has any more applies nothing.
    if (it == mixes.end())
        return;
    currentMix = *it;
    profileName.set(name);
    // With the custom preset already active, setting it again would give OnChanged no change to
    // act on, so the mix is sent directly.
    if (activePreset.Get() == TidelMix::customPreset)
    {
        ApplyMix();
        ShowPreset(TidelMix::customPreset);
    }
    else
    {
        // Applied when the console's change comes back; the page's cache
        // reads -1 already.
        activePreset.Set(TidelMix::customPreset);
        ApplyMix();
        ShowPreset(TidelMix::customPreset);
    }
    activeProfileName.set(activePreset.Get() == TidelMix::customPreset ? profileName.get() : juce::String());
}

void TidelAudioSetup::RefreshProfileList()
{
    juce::StringArray names;
    for (const auto& m : profiles->mixes)
        names.add(m.name);
    profileListPopup->list.setNames(names);
    resized();
}

void TidelAudioSetup::UpdateSaveButtons()
{
    const bool custom = activePreset.Get() == TidelMix::customPreset;
    // The same visibility rule as in ShowPreset; the two have to agree.
    saveNewButton->setVisible(custom);
    saveButton->setVisible(custom && modified.get());
    resized();
}

void TidelAudioSetup::mouseDown(const juce::MouseEvent& e)
{
    if (!profileListPopup->isVisible())
        return;
    // The event may come from a child and carry that child's coordinates, while the popup's bounds
    // are in the page's.
    const auto at = e.getEventRelativeTo(this).getPosition();
    if (!profileListPopup->getBounds().contains(at))
        profileListPopup->shown.set(false);
}

void TidelAudioSetup::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0x4CDDDDDD));
    for (const auto& bar : connectorBars)
        g.fillRoundedRectangle(bar.toFloat(), 2.0f);
}

void TidelAudioSetup::resized()
{
    const int w = getWidth(), h = getHeight();
    saveDialog->setBounds(0, 0, w, h);
    deleteDialog->setBounds(0, 0, w, h);

    // The limits here and below keep sizes usable on a small page; resized also runs during
    // construction, before the page has a size.
    const int H = std::min(h, 104);
    const int margin = std::min(w, 37);
    const int columnWidth = std::min(w - margin, 265);
    const int columnX = w - columnWidth;
    title.setBounds(margin, 0, std::max(w - margin - columnWidth, 0), H);
    if (saveNewButton->isVisible())
    {
        // At H = 104 with both buttons, the selector takes 0 to 34, Save new starts at 38 and Save
        // at 73. With Save new alone the block moves down by 17, which puts the button at 55.
        const bool both = saveButton->isVisible();
        const int top = both ? 0 : H / 6;
        int rest = H - top;
        const int selectorHeight = std::min(rest, H / 3);
        customMixesSelector->setBounds(columnX, top, columnWidth, selectorHeight);
        rest -= selectorHeight;
        const int rowHeight = std::min(rest, H / 3);
        const int rowY = top + selectorHeight;
        const int bx = columnX + std::min(columnWidth, 65);
        const int bw = std::max(columnWidth - 65 - 22, 0);
        saveNewButton->setBounds(bx, rowY + (rowHeight - 26) / 2, bw, 26);
        rest -= rowHeight;
        if (both)
            saveButton->setBounds(bx, rowY + rowHeight + (rest - 26) / 2, bw, 26);
    }
    else
        customMixesSelector->setBounds(columnX, 0, columnWidth, H);

    // Read only after the selector has been placed above. The list is 20 high per name plus 20, at
    // most 200: three names give 80, nine or more give 200.
    const auto sel = customMixesSelector->getBounds();
    const int rows = static_cast<int>(profiles->mixes.size());
    profileListPopup->setBounds(sel.getX() + 65, sel.getY() + sel.getHeight() / 2 + 13,
                                std::max(sel.getWidth() - 103, 0), std::min(20 * rows + 20, 200));

    const int G = std::min(h - H, 40);
    const int S = std::max(std::min(h - H - G, 375), 0);
    const int x0 = (w - 824) / 2;
    // An odd remainder widens the row by one pixel, which the last strip takes (99 instead of 98).
    // At width 901 this leaves 38 on both sides.
    const int block = (w - 824) % 2 != 0 ? 825 : 824;
    const int y = H + G;
    for (int k = 0; k < 6; ++k)
        strips[static_cast<std::size_t>(k)]->setBounds(x0 + 121 * k, y, 109, S);
    strips[6]->setBounds(x0 + 726, y, std::min(block - 726, 109), S);

    // At width 900 the centres are 92, 213 and 334. The first bar then runs from 99 to 206, just
    // meeting the buttons at 84 to 100 and 205 to 221.
    std::array<int, 3> centres {};
    for (int k = 0; k < 3; ++k)
    {
        const auto b = strips[static_cast<std::size_t>(k)]->getBounds();
        micButtons[static_cast<std::size_t>(k)]->setBounds(b.getX() + b.getWidth() / 2 - 8, H + G / 2 - 8, 16, 16);
        centres[static_cast<std::size_t>(k)] = b.getCentreX();
    }
    connectorBars[0] = { (centres[0] + centres[1]) / 2 - 53, H + G / 2 - 1, 107, 2 };
    connectorBars[1] = { (centres[1] + centres[2]) / 2 - 53, H + G / 2 - 1, 107, 2 };

    // Of the height left under the strips, 40 percent becomes a gap and the selector takes the
    // rest, up to 49. A page height of 600 leaves 81: a gap of 32 and a selector of 49.
    const int R = h - H - G - S;
    const int R2 = std::min(R, static_cast<int>(R * 0.4));
    const int px = std::min(w, strips[0]->getX());
    profileSelector->setBounds(px, H + G + S + R2, w - px, std::max(std::min(R - R2, 49), 0));
}
