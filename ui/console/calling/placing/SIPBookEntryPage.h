// The calling dialog's phone-book entry editor: one entry of the console's
// phone book (or a blank new one at the edited index) with its call type,
// name, address and, for SIP addresses, transport, codec and bit rate. A
// saved, unchanged entry offers Delete and Call; a new or edited one Cancel
// and Save. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/records/CallingRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;
namespace SIPUtils {
class CallDetailButton;
}

class SIPBookEntryPage : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Label::Listener,
                         private SyncPropertyBase<juce::String>::Listener,
                         private SyncPropertyBase<int>::Listener
{
public:
    using TransportType = MxSyncTypes::SIPCalling::TransportType;
    using CodecType = MxSyncTypes::SIPPhoneBookEntry::CodecType;
    using Bitrate = MxSyncTypes::SIPPhoneBookEntry::Bitrate;
    using CallType = MxSyncTypes::SIPPhoneBookEntry::CallType;

    SIPBookEntryPage(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                     Property_Base<int>& bookEntryIndex, Property_Base<int>& selectedCallSlot,
                     sigslot::signal_st<int>& bookEntryDeleted);
    ~SIPBookEntryPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;

    // Shows entry n, or a blank entry where the phone book has none.
    void OnEditedEntryChanged(int n);
    // Removes entry n from the console's phone book.
    void DeleteEntry(int n);

    Property_Base<juce::String> name, address;
    Property_Base<TransportType> transport;
    Property_Base<CodecType> codec;
    Property_Base<Bitrate> bitrate;
    Property_Base<CallType> callType;

    std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> shown;
    bool newEntry = true, nameMissing = true, addressEmpty = true, callTypeMatches = false;
    bool nameChanged = false, addressChanged = false, transportChanged = false, codecChanged = false,
         bitrateChanged = false;
    bool nameEditorOpen = false, addressEditorOpen = false;

    std::unique_ptr<BasicMxButton> sipToggle, codeToggle, deleteButton, cancelButton, callButton, saveButton;
    juce::Label nameField, addressField;
    std::unique_ptr<SIPUtils::CallDetailButton> transportButton, codecButton, bitrateButton;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnNameChanged(const juce::String& value);
    void OnAddressChanged(const juce::String& value);
    void OnTransportChanged(TransportType t);
    void OnCodecChanged(CodecType c);
    void OnBitrateChanged(Bitrate b);
    void OnCallTypeChanged(CallType t);
    void UpdateControls();
    void ResetFields();
    void ListenToEntry();
    void StopListening();
    void Save();
    void Call();
    void StyleEditor(juce::Label& field, juce::TextEditor& editor);

    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& bookEntryIndex;
    Property_Base<int>& selectedCallSlot;
    std::unique_ptr<MxSyncTypes::SIPCalling> calling;
    std::unique_ptr<MxSyncTypes::SIPPhoneBookEntries> phoneBook;
    std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> codeLimit;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPBookEntryPage)
};
