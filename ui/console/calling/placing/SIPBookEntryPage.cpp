/*
 * Edits one phone-book entry in local properties and leaves the synced record alone until Save.
 * Typing, picking and incoming changes of the record meet in those properties; their change
 * handlers refresh the widgets, compare the value with the record in shown, and end in
 * UpdateControls, which picks the buttons to offer. A null shown means a blank entry. Setting the
 * edited index loads or blanks the page, so Save and Cancel finish by setting it to -1. Call does
 * not touch the entry: it writes a command to the calling record.
 */
#include "ui/console/calling/placing/SIPBookEntryPage.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/placing/CallDetailButton.h"
#include "ui/console/calling/placing/SIPCallCommand.h"
#include "ui/console/calling/placing/SIPEnterCode.h"
#include "ui/console/calling/placing/SIPTargetMenus.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
// Save writes to indices 0 to 7 and to no others.
constexpr int bookPlaces = 8;
constexpr int codeLimitLength = 6;
const auto codeCall = MxSyncTypes::SIPPhoneBookEntry::CallType(0);
const auto sipCall = MxSyncTypes::SIPPhoneBookEntry::CallType(1);

std::unique_ptr<BasicMxButton> bookButton(const juce::String& text, unsigned upper, unsigned lower)
{
    return std::make_unique<BasicMxButton>(text.toRawUTF8(), GetUIColour(upper), GetUIColour(lower));
}

// Gives the lower gradient colour by scaling red, green and blue and keeping alpha. The casts cut
// off the fraction: a channel of 120 becomes 99.996 and so 99.
juce::Colour footOf(juce::Colour upper)
{
    constexpr float f = 0.8333f;
    return juce::Colour(juce::uint8(upper.getRed() * f), juce::uint8(upper.getGreen() * f),
                        juce::uint8(upper.getBlue() * f), upper.getAlpha());
}

// The caption is more than decoration: Call reads the codec, transport and bit rate back from
// these texts, so it has to follow the properties.
void captionPicker(SIPUtils::CallDetailButton& button, const juce::String& text)
{
    if (button.text == text)
        return;
    button.text = text;
    button.repaint();
}
} // namespace

SIPBookEntryPage::SIPBookEntryPage(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& nav,
                                   Property_Base<int>& index, Property_Base<int>& selection,
                                   sigslot::signal_st<int>& deleted)
    : transport(SIPUtils::defaultTransport),
      codec(SIPUtils::defaultCodec),
      bitrate(SIPUtils::defaultBitrate),
      callType(codeCall),
      navigation(nav),
      bookEntryIndex(index),
      selectedCallSlot(selection),
      calling(std::make_unique<MxSyncTypes::SIPCalling>(client)),
      phoneBook(std::make_unique<MxSyncTypes::SIPPhoneBookEntries>(client)),
      codeLimit(std::make_unique<juce::TextEditor::LengthAndCharacterRestriction>(codeLimitLength, juce::String()))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sipToggle = bookButton("SIP", 108, 108);
    codeToggle = bookButton(juce::translate("Mixara"), 108, 108);
    deleteButton = bookButton(juce::translate("Delete"), 264, 265);
    cancelButton = bookButton(juce::translate("Cancel"), 264, 265);
    callButton = bookButton(juce::translate("Call"), 262, 263);
    saveButton = bookButton(juce::translate("Save"), 262, 263);
    transportButton = std::make_unique<SIPUtils::CallDetailButton>();
    codecButton = std::make_unique<SIPUtils::CallDetailButton>();
    bitrateButton = std::make_unique<SIPUtils::CallDetailButton>();
    for (auto* field : { &nameField, &addressField })
    {
        // One click opens the editor, and losing the focus keeps the typed text instead of
        // discarding it.
        field->setEditable(true, false, false);
        field->setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        field->setJustificationType(juce::Justification::centred);
        field->setColour(juce::Label::textColourId, GetUIColour(64));
        field->addListener(this);
        addAndMakeVisible(*field);
    }
    for (juce::Button* b :
         { static_cast<juce::Button*>(sipToggle.get()), static_cast<juce::Button*>(codeToggle.get()),
           static_cast<juce::Button*>(deleteButton.get()), static_cast<juce::Button*>(cancelButton.get()),
           static_cast<juce::Button*>(callButton.get()), static_cast<juce::Button*>(saveButton.get()),
           static_cast<juce::Button*>(transportButton.get()), static_cast<juce::Button*>(codecButton.get()),
           static_cast<juce::Button*>(bitrateButton.get()) })
    {
        b->addListener(this);
        // Added without being shown; UpdateControls decides which buttons are visible.
        addChildComponent(*b);
    }
    // The handlers use the buttons, so they are connected after those exist. Running each once by
    // hand then brings captions, colours and flags in line with the starting values.
    connections.emplace_back(name.changed.connect([this](const juce::String& v) { OnNameChanged(v); }));
    connections.emplace_back(address.changed.connect([this](const juce::String& v) { OnAddressChanged(v); }));
    connections.emplace_back(transport.changed.connect([this](TransportType t) { OnTransportChanged(t); }));
    connections.emplace_back(codec.changed.connect([this](CodecType c) { OnCodecChanged(c); }));
    connections.emplace_back(bitrate.changed.connect([this](Bitrate b) { OnBitrateChanged(b); }));
    connections.emplace_back(callType.changed.connect([this](CallType t) { OnCallTypeChanged(t); }));
    OnNameChanged(name.get());
    OnAddressChanged(address.get());
    OnTransportChanged(transport.get());
    OnCodecChanged(codec.get());
    OnBitrateChanged(bitrate.get());
    OnCallTypeChanged(callType.get());
    // Connected after the field handlers, because loading an entry works by setting the properties
    // they listen to. The direct call loads the index that is already set.
    connections.emplace_back(bookEntryIndex.changed.connect([this](int n) { OnEditedEntryChanged(n); }));
    OnEditedEntryChanged(bookEntryIndex.get());
    connections.emplace_back(deleted.connect([this](int n) { DeleteEntry(n); }));
    setOpaque(false);
}

SIPBookEntryPage::~SIPBookEntryPage()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Cut first, so nothing that happens during teardown can reach the property handlers.
    connections.clear();
    StopListening();
    for (auto* field : { &nameField, &addressField })
    {
        // Discards unfinished text and closes the editor while the page is still whole. The
        // address editor may hold a plain pointer to codeLimit, which is destroyed before the
        // labels are.
        field->hideEditor(true);
        field->removeListener(this);
    }
    for (juce::Button* b :
         { static_cast<juce::Button*>(sipToggle.get()), static_cast<juce::Button*>(codeToggle.get()),
           static_cast<juce::Button*>(deleteButton.get()), static_cast<juce::Button*>(cancelButton.get()),
           static_cast<juce::Button*>(callButton.get()), static_cast<juce::Button*>(saveButton.get()),
           static_cast<juce::Button*>(transportButton.get()), static_cast<juce::Button*>(codecButton.get()),
           static_cast<juce::Button*>(bitrateButton.get()) })
        b->removeListener(this);
}

// Takes the page off the record in shown. It has to run before shown is replaced or reset, or the
// page would stay registered with a record it can no longer reach.
void SIPBookEntryPage::StopListening()
{
    if (shown == nullptr)
        return;
    for (auto* p : { &shown->entryName, &shown->phoneBookCallAddress, &shown->transportType, &shown->codecType })
        p->RemoveListener(this);
    shown->bitRate.RemoveListener(this);
    shown->phoneBookCallType.RemoveListener(this);
}

// Loads entry n into the properties. A negative n, or a place where the phone book returns
// nothing, leaves shown null and the page blank as a new entry.
void SIPBookEntryPage::OnEditedEntryChanged(int n)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    StopListening();
    shown = n >= 0 ? phoneBook->GetEntry(n) : nullptr;
    newEntry = shown == nullptr;
    if (shown == nullptr)
        ResetFields();
    else
    {
        name.set(shown->entryName.Get());
        address.set(shown->phoneBookCallAddress.Get());
        transport.set(SIPUtils::transportOfValue(shown->transportType.Get()));
        // The codec goes before the bit rate, because OnCodecChanged puts in a rate of its own;
        // the stored rate must land after that.
        codec.set(SIPUtils::codecOfValue(shown->codecType.Get()));
        bitrate.set(SIPUtils::bitrateOfValue(shown->bitRate.Get()));
        // The call type handler has to run for the newly loaded entry even if the type is the same
        // as before, since it works out callTypeMatches and the address from shown.
        callType.setAlways(CallType(shown->phoneBookCallType.Get()));
    }
    ListenToEntry();
    UpdateControls();
}

// The address is not set here: with shown null, the call type handler finds no match and empties
// it. Callers therefore clear shown first; otherwise the stored address would be put back.
void SIPBookEntryPage::ResetFields()
{
    name.set({});
    transport.set(SIPUtils::defaultTransport);
    codec.set(SIPUtils::defaultCodec);
    bitrate.set(SIPUtils::defaultBitrate);
    callType.setAlways(codeCall);
}

// Registers with the record in shown and passes its present values through OnChanged, so the page
// starts level with it. The bit rate again follows the codec, whose handler may overwrite it.
void SIPBookEntryPage::ListenToEntry()
{
    if (shown == nullptr)
        return;
    for (auto* p : { &shown->entryName, &shown->phoneBookCallAddress, &shown->transportType, &shown->codecType })
    {
        p->AddListener(this);
        OnChanged(*p);
    }
    shown->bitRate.AddListener(this);
    shown->phoneBookCallType.AddListener(this);
    OnChanged(shown->bitRate);
    OnChanged(shown->phoneBookCallType);
}

// Tells the fields apart by the property's address, as one listener serves four of them. A change
// arriving from the record replaces an unsaved edit of the same field.
void SIPBookEntryPage::OnChanged(SyncPropertyBase<juce::String>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (shown == nullptr)
        return;
    if (&p == &shown->entryName)
        name.set(p.Get());
    else if (&p == &shown->phoneBookCallAddress)
        address.set(p.Get());
    else if (&p == &shown->transportType)
        transport.set(SIPUtils::transportOfValue(p.Get()));
    else if (&p == &shown->codecType)
        codec.set(SIPUtils::codecOfValue(p.Get()));
}

void SIPBookEntryPage::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (shown == nullptr)
        return;
    if (&p == &shown->bitRate)
        bitrate.set(SIPUtils::bitrateOfValue(p.Get()));
    else if (&p == &shown->phoneBookCallType)
        callType.set(CallType(p.Get()));
}

// Takes over the text when a label commits it. The handlers set label text without notification,
// so the plain text shown for a stored name or address is not written back over the original.
void SIPBookEntryPage::labelTextChanged(juce::Label* label)
{
    if (label == &nameField)
        name.set(nameField.getText());
    else if (label == &addressField)
        address.set(addressField.getText());
}

void SIPBookEntryPage::OnNameChanged(const juce::String& value)
{
    // Console texts show as one plain line; the model keeps them as stored.
    if (const auto plain = shownDeviceText(value); nameField.getText() != plain)
        nameField.setText(plain, juce::dontSendNotification);
    // The prompt's own wording counts as no name.
    nameMissing = value.isEmpty() || value == juce::translate("Enter Name");
    nameChanged = shown != nullptr && value != shown->entryName.Get();
    UpdateControls();
}

void SIPBookEntryPage::OnAddressChanged(const juce::String& value)
{
    if (const auto plain = shownDeviceText(value); addressField.getText() != plain)
        addressField.setText(plain, juce::dontSendNotification);
    addressEmpty = value.isEmpty();
    addressChanged = shown != nullptr && value != shown->phoneBookCallAddress.Get();
    UpdateControls();
}

void SIPBookEntryPage::OnTransportChanged(TransportType t)
{
    captionPicker(*transportButton, SIPUtils::transportLabel(t));
    // Compared in the form the record stores. If the text for the shown choice differs from the
    // stored text, it counts as a change, even when nobody has picked anything.
    transportChanged = shown != nullptr && MxSyncTypes::transportTypeText(t) != shown->transportType.Get();
    UpdateControls();
}

void SIPBookEntryPage::OnBitrateChanged(Bitrate b)
{
    captionPicker(*bitrateButton, SIPUtils::bitrateLabel(b));
    bitrateChanged = shown != nullptr && MxSyncTypes::bitsPerSecond(b) != shown->bitRate.Get();
    UpdateControls();
}

// Codec 0 leaves the bit rate open to choice and starts it at the default; the other known codecs
// fix it. A value outside the known range leaves the rate as it is, but still locks the picker.
void SIPBookEntryPage::OnCodecChanged(CodecType c)
{
    captionPicker(*codecButton, SIPUtils::codecLabel(c));
    codecChanged = shown != nullptr && MxSyncTypes::codecTypeText(c) != shown->codecType.Get();
    const int n = int(c);
    if (n == 0)
        bitrate.set(SIPUtils::defaultBitrate);
    else if (n > 0 && n < SIPUtils::codecCount)
        bitrate.set(SIPUtils::fixedBitrate);
    const bool opus = n == 0;
    bitrateButton->setEnabled(opus);
    bitrateButton->setAlpha(opus ? 1.0f : 0.4f);
    UpdateControls();
}

// The address belongs to its call type. With a stored SIP entry, switching to the code type
// empties the address, and switching back to SIP restores the stored one, not what was typed in
// between.
void SIPBookEntryPage::OnCallTypeChanged(CallType t)
{
    const bool sip = t == sipCall;
    auto colour = [](BasicMxButton& b, bool selected) {
        b.firstColour = GetUIColour(selected ? 113 : 108);
        b.secondColour = footOf(b.firstColour);
        b.SetTextColour(GetUIColour(selected ? 65 : 64));
    };
    colour(*sipToggle, sip);
    colour(*codeToggle, !sip);
    // Worked out before the address is set, as it chooses between the stored address and an empty
    // one. It stays false for a new entry.
    callTypeMatches = shown != nullptr && int(t) == shown->phoneBookCallType.Get();
    if (callTypeMatches)
        address.set(shown->phoneBookCallAddress.Get());
    else
        address.set({});
    UpdateControls();
    // The address prompt that paint draws depends on the call type, so the page must be redrawn
    // too.
    resized();
    repaint();
}

// Derives visibility and enabling from the flags, so it has to run after a change to any of them.
void SIPBookEntryPage::UpdateControls()
{
    if (saveButton == nullptr)
        return;
    // A new entry never counts as unchanged. Delete and Call therefore need a record whose values
    // match the page; in other cases Cancel and Save take the same two places.
    const bool unchanged = !nameChanged && !addressChanged && !transportChanged && !codecChanged && !bitrateChanged
                           && !newEntry && callTypeMatches;
    deleteButton->setVisible(unchanged);
    callButton->setVisible(unchanged);
    cancelButton->setVisible(!unchanged);
    saveButton->setVisible(!unchanged);
    // Either a name or an address is enough: a name alone can be saved, and Save is off when both
    // are lacking.
    const bool savable = !(nameMissing && addressEmpty);
    saveButton->setEnabled(savable);
    saveButton->setAlpha(savable ? 1.0f : 0.5f);
    // Judged by the stored address, not the one being typed. A stream entry loses the type toggles
    // as well as the pickers, so its type cannot be switched here.
    const bool stream = shown != nullptr && SIPUtils::isStreamAddress(shown->phoneBookCallAddress.Get());
    const bool pickers = callType.get() == sipCall && !stream;
    for (auto* b : { transportButton.get(), codecButton.get(), bitrateButton.get() })
        b->setVisible(pickers);
    sipToggle->setVisible(!stream);
    codeToggle->setVisible(!stream);
    // The length limit depends on the call type, so an editor that is already open is given the
    // matching filter.
    if (addressEditorOpen)
        if (auto* editor = addressField.getCurrentTextEditor())
            StyleEditor(addressField, *editor);
}

void SIPBookEntryPage::StyleEditor(juce::Label& field, juce::TextEditor& editor)
{
    styleCallEditor(editor);
    // A console's code has six characters; a SIP address any length.
    const bool limited = &field == &addressField && callType.get() == codeCall;
    // A null filter lifts the limit. The false keeps ownership of codeLimit with the page, which
    // reuses it for later editors.
    editor.setInputFilter(limited ? codeLimit.get() : nullptr, false);
}

// The open flags keep paint from drawing a prompt behind the text being typed.
void SIPBookEntryPage::editorShown(juce::Label* label, juce::TextEditor& editor)
{
    (label == &nameField ? nameEditorOpen : addressEditorOpen) = true;
    StyleEditor(*label, editor);
    repaint();
}

void SIPBookEntryPage::editorHidden(juce::Label* label, juce::TextEditor&)
{
    (label == &nameField ? nameEditorOpen : addressEditorOpen) = false;
    repaint();
}

void SIPBookEntryPage::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The menu callbacks may run after the page has been destroyed; the safe pointer is null by
    // then.
    juce::Component::SafePointer<SIPBookEntryPage> self(this);
    if (button == transportButton.get())
        SIPUtils::ShowTransportMenu(int(transport.get()), [self](int id) {
            // Menu ids are the choice plus one, so that 0 can mean nothing was picked: id 3 sets
            // value 2.
            if (self != nullptr && id > 0)
                self->transport.set(TransportType(id - 1));
        });
    else if (button == codecButton.get())
        SIPUtils::ShowCodecMenu(int(codec.get()), [self](int id) {
            if (self != nullptr && id > 0)
                self->codec.set(CodecType(id - 1));
        });
    else if (button == bitrateButton.get())
        SIPUtils::ShowBitrateMenu(int(bitrate.get()), [self](int id) {
            if (self != nullptr && id > 0)
                self->bitrate.set(Bitrate(id - 1));
        });
    else if (button == sipToggle.get())
        callType.set(sipCall);
    else if (button == codeToggle.get())
        callType.set(codeCall);
    else if (button == deleteButton.get())
        PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::DeleteEntry);
    else if (button == cancelButton.get())
    {
        // Blanks the page through OnEditedEntryChanged, which drops the edits; the record was
        // never touched.
        bookEntryIndex.set(-1);
        PopSIPNavigation(navigation);
    }
    else if (button == saveButton.get())
        Save();
    else if (button == callButton.get())
        Call();
}

// Writes the properties to the entry at the edited index, creating it if the place is empty. If no
// record can be had, nothing is written, but the page still closes.
void SIPBookEntryPage::Save()
{
    // The cast folds negative indices into the upper limit: -1 becomes 4294967295, fails the test
    // against 8, and nothing is written.
    const auto n = unsigned(bookEntryIndex.get());
    if (n < unsigned(bookPlaces))
    {
        // Detached while writing, so that the single Set calls do not come back through OnChanged
        // before the record is complete.
        StopListening();
        auto record = phoneBook->GetEntry(int(n));
        const bool created = record == nullptr;
        if (created)
            record = phoneBook->Add(int(n));
        shown = record;
        if (shown != nullptr)
        {
            if (created)
                shown->phoneBookIdx.Set(int(n)); // the console finds the entry by it
            shown->entryName.Set(name.get());
            shown->phoneBookCallAddress.Set(address.get());
            shown->transportType.Set(MxSyncTypes::transportTypeText(transport.get()));
            shown->codecType.Set(MxSyncTypes::codecTypeText(codec.get()));
            shown->bitRate.Set(MxSyncTypes::bitsPerSecond(bitrate.get()));
            shown->phoneBookCallType.Set(int(callType.get()));
            ListenToEntry();
        }
    }
    bookEntryIndex.set(-1);
    PopSIPNavigation(navigation);
}

// Builds the command from what the page shows. The form of the address decides between a SIP call
// and a code call, not the call type toggle.
void SIPBookEntryPage::Call()
{
    const auto target = addressField.getText();
    const int slot = selectedCallSlot.get();
    juce::String command;
    if (SIPUtils::isSipAddress(target))
    {
        const auto codecValue = SIPUtils::CodecLabelToValue(codecButton->text);
        // The chosen rate counts for opus alone; any other codec is sent with 64000 bits per
        // second.
        const int bps = codecValue == "opus" ? SIPUtils::BitrateLabelToValue(bitrateButton->text).getIntValue() : 64000;
        command = SIPUtils::sipAddressCallCommand(target, codecValue,
                                                  SIPUtils::TransportLabelToValue(transportButton->text), bps, slot);
    }
    else
        command = SIPUtils::codeCallCommand(target, slot);
    calling->sipOutgoingCallDetails.Set(command);
    ResetSIPNavigation(navigation);
}

// Runs when the deleted signal arrives; the Delete button itself only opens the DeleteEntry
// navigation step. A negative n removes nothing, yet the page is blanked all the same.
void SIPBookEntryPage::DeleteEntry(int n)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    StopListening();
    if (n >= 0)
        phoneBook->Remove(n);
    // Cleared before ResetFields, which needs a null shown to empty the address.
    shown.reset();
    newEntry = true;
    ResetFields();
    UpdateControls();
}

void SIPBookEntryPage::paint(juce::Graphics& g)
{
    for (auto* field : { &nameField, &addressField })
    {
        const auto area = field->getBounds().toFloat();
        g.setColour(GetUIColour(0));
        g.fillRoundedRectangle(area.reduced(2.0f), 8.0f);
        g.setColour(GetUIColour(108));
        g.drawRoundedRectangle(area, 8.0f, 2.0f);
    }
    // Prompts are painted by the page and never become label text, so they cannot be saved or
    // called.
    g.setColour(GetUIColour(70));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    if (nameField.getText().isEmpty() && !nameEditorOpen)
        g.drawText(juce::translate("Enter Name"), nameField.getBounds(), juce::Justification::centred, true);
    if (addressField.getText().isEmpty() && !addressEditorOpen)
        g.drawText(callType.get() == sipCall ? "Enter SIP Address" : "Enter unique code", addressField.getBounds(),
                   juce::Justification::centred, true);
}

void SIPBookEntryPage::resized()
{
    if (saveButton == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    const int cw = std::max(w - 150, 0);
    // The 60 is the gaps: 10, 15 and 15 between the rows and 20 above the foot. At a height of 360
    // a row is 60, the pickers end at 280 and the foot starts at 300.
    const int rowHeight = std::max((h - 60) / 5, 0);
    int y = 0;
    // Hands out the next row from the top and moves y past it and its gap. The height is cut to
    // what is left, never below zero.
    auto row = [&](int gapAfter) {
        const int r = std::max(std::min(h - y, rowHeight), 0);
        const juce::Rectangle<int> area(75, y, cw, r);
        y += r + gapAfter;
        return area;
    };
    const auto toggles = row(10);
    const int halfToggle = std::max((cw - 10) / 2, 0);
    sipToggle->setBounds(toggles.withWidth(halfToggle));
    codeToggle->setBounds(toggles.withTrimmedLeft(halfToggle + 10));
    nameField.setBounds(row(15));
    addressField.setBounds(row(15));
    const auto pickers = row(0);
    const int third = std::max((cw - 20) / 3, 0);
    transportButton->setBounds(pickers.withWidth(third));
    codecButton->setBounds(pickers.withX(75 + third + 10).withWidth(third));
    // Takes the rest of the row, so pixels lost in the division end up here: a content width of
    // 322 gives 100, 100 and 102.
    bitrateButton->setBounds(pickers.withTrimmedLeft(2 * (third + 10)));
    const int footHeight = std::max(std::min(h, rowHeight), 0);
    const int half = cw / 2;
    const juce::Rectangle<int> left(75, h - footHeight, std::max(half - 10, 0), footHeight);
    const juce::Rectangle<int> right(75 + half, h - footHeight, cw - half, footHeight);
    deleteButton->setBounds(left);
    cancelButton->setBounds(left);
    callButton->setBounds(right);
    saveButton->setBounds(right);
}
