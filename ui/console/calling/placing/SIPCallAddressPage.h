// The calling dialog's call by SIP address: the address with its transport,
// codec and bit rate (a choice for Opus alone), called on the chosen slot
// by Call; the dialog then returns to its home page. The choices and the
// address stay for the next visit. Call is refused while no address is
// entered. Message thread only.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"
#include "sync/records/CallingRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;
namespace SIPUtils {
class CallDetailButton;
}

class SIPCallAddressPage : public juce::Component,
                           public juce::Button::Listener,
                           public juce::Label::Listener,
                           public juce::TextEditor::Listener
{
public:
    static constexpr const char* prompt = "Enter SIP Address";

    SIPCallAddressPage(MxSyncTypes::SIPCalling& calling, Property_Base<SIPUtils::SIPNavigation>& navigation,
                       Property_Base<int>& selectedCallSlot);
    ~SIPCallAddressPage() override;

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    void OnTransportChanged(MxSyncTypes::SIPCalling::TransportType t);
    void OnCodecChanged(MxSyncTypes::SIPPhoneBookEntry::CodecType c);
    void OnBitrateChanged(MxSyncTypes::SIPPhoneBookEntry::Bitrate b);

    Property_Base<MxSyncTypes::SIPCalling::TransportType> transportChoice;
    Property_Base<MxSyncTypes::SIPPhoneBookEntry::CodecType> codecChoice;
    Property_Base<MxSyncTypes::SIPPhoneBookEntry::Bitrate> bitrateChoice;
    std::unique_ptr<SIPUtils::CallDetailButton> transportButton, codecButton, bitrateButton;
    std::unique_ptr<BasicMxButton> callButton;
    juce::Label addressLabel;
    juce::Rectangle<int> titleArea, addressArea;

private:
    void EnableCall(const juce::String& address);

    MxSyncTypes::SIPCalling& calling;
    Property_Base<SIPUtils::SIPNavigation>& navigation;
    Property_Base<int>& selectedCallSlot;
    sigslot::scoped_connection transportConnection, codecConnection, bitrateConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPCallAddressPage)
};
