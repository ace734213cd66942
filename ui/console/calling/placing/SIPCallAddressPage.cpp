/*
 * Collects an address, transport, codec and bit rate for one call and sends them as a single
 * command through the dialog's calling record. The pickers write to choice properties, whose
 * handlers update the captions and tie the bit rate to the codec. The address lives in the label
 * and its editor, and both report to EnableCall, so Call follows the typing. After a call the
 * navigation is reset.
 */
#include "ui/console/calling/placing/SIPCallAddressPage.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/placing/CallDetailButton.h"
#include "ui/console/calling/placing/SIPCallCommand.h"
#include "ui/console/calling/placing/SIPEnterCode.h"
#include "ui/console/calling/placing/SIPTargetMenus.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
// Repaints only on a real change, as the button does not watch its text.
void caption(SIPUtils::CallDetailButton& button, const juce::String& text)
{
    if (button.text == text)
        return;
    button.text = text;
    button.repaint();
}
} // namespace

SIPCallAddressPage::SIPCallAddressPage(MxSyncTypes::SIPCalling& c, Property_Base<SIPUtils::SIPNavigation>& nav,
                                       Property_Base<int>& selection)
    : transportChoice(SIPUtils::defaultTransport),
      codecChoice(SIPUtils::defaultCodec),
      bitrateChoice(SIPUtils::defaultBitrate),
      calling(c),
      navigation(nav),
      selectedCallSlot(selection)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    transportButton = std::make_unique<SIPUtils::CallDetailButton>();
    codecButton = std::make_unique<SIPUtils::CallDetailButton>();
    bitrateButton = std::make_unique<SIPUtils::CallDetailButton>();
    callButton = std::make_unique<BasicMxButton>("Call", GetUIColour(262), GetUIColour(263));
    for (auto* b : { static_cast<juce::Button*>(transportButton.get()), static_cast<juce::Button*>(codecButton.get()),
                     static_cast<juce::Button*>(bitrateButton.get()), static_cast<juce::Button*>(callButton.get()) })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    addressLabel.setEditable(true, false, false);
    addressLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    addressLabel.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    addressLabel.setJustificationType(juce::Justification::centred);
    addressLabel.addListener(this);
    addAndMakeVisible(addressLabel);
    // Connected once the buttons exist. The handlers are then run by hand, so the captions and the
    // state of the bit-rate picker match the defaults from the start.
    transportConnection = transportChoice.changed.connect([this](auto t) { OnTransportChanged(t); });
    codecConnection = codecChoice.changed.connect([this](auto codec) { OnCodecChanged(codec); });
    bitrateConnection = bitrateChoice.changed.connect([this](auto b) { OnBitrateChanged(b); });
    OnTransportChanged(transportChoice.get());
    OnCodecChanged(codecChoice.get());
    OnBitrateChanged(bitrateChoice.get());
    EnableCall({});
}

SIPCallAddressPage::~SIPCallAddressPage()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The page listens to the open editor as well as to the label, so it leaves the editor before
    // closing it. The unfinished text is discarded.
    if (auto* editor = addressLabel.getCurrentTextEditor())
        editor->removeListener(this);
    addressLabel.hideEditor(true);
    addressLabel.removeListener(this);
    for (auto* b : { static_cast<juce::Button*>(transportButton.get()), static_cast<juce::Button*>(codecButton.get()),
                     static_cast<juce::Button*>(bitrateButton.get()), static_cast<juce::Button*>(callButton.get()) })
        b->removeListener(this);
}

void SIPCallAddressPage::EnableCall(const juce::String& address)
{
    // Spaces alone do not count as an address: three blanks leave Call dimmed and disabled.
    const bool some = address.trim().isNotEmpty();
    callButton->setEnabled(some);
    callButton->setAlpha(some ? 1.0f : 0.4f);
}

void SIPCallAddressPage::visibilityChanged()
{
    // The visible flag can be set while a parent is still hidden, so the editor is opened only
    // when the page is really on screen.
    if (isShowing())
        addressLabel.showEditor();
}

void SIPCallAddressPage::labelTextChanged(juce::Label*)
{
    EnableCall(addressLabel.getText());
    repaint();
}

// Prepares the editor the label has just created. The prompt is its empty text, the old address is
// selected so that typing replaces it, and the listener reports every keystroke.
void SIPCallAddressPage::editorShown(juce::Label*, juce::TextEditor& editor)
{
    styleCallEditor(editor);
    editor.setTextToShowWhenEmpty(prompt, GetUIColour(64).withMultipliedAlpha(0.6f));
    editor.selectAll();
    editor.addListener(this);
}

void SIPCallAddressPage::editorHidden(juce::Label*, juce::TextEditor& editor)
{
    editor.removeListener(this);
    repaint();
}

// Follows the text while it is being typed, before the label has taken it over.
void SIPCallAddressPage::textEditorTextChanged(juce::TextEditor& editor)
{
    EnableCall(editor.getText());
}

void SIPCallAddressPage::OnTransportChanged(MxSyncTypes::SIPCalling::TransportType t)
{
    caption(*transportButton, SIPUtils::transportLabel(t));
}

void SIPCallAddressPage::OnBitrateChanged(MxSyncTypes::SIPPhoneBookEntry::Bitrate b)
{
    caption(*bitrateButton, SIPUtils::bitrateLabel(b));
}

// Codec 0 resets the rate to the default and unlocks its picker; the other known codecs set the
// fixed rate and lock it. A value outside the range changes the caption alone.
void SIPCallAddressPage::OnCodecChanged(MxSyncTypes::SIPPhoneBookEntry::CodecType c)
{
    caption(*codecButton, SIPUtils::codecLabel(c));
    const int codec = int(c);
    if (codec == 0)
    {
        bitrateChoice.set(SIPUtils::defaultBitrate);
        bitrateButton->setEnabled(true);
        bitrateButton->setAlpha(1.0f);
    }
    else if (codec > 0 && codec < SIPUtils::codecCount)
    {
        bitrateChoice.set(SIPUtils::fixedBitrate);
        bitrateButton->setEnabled(false);
        bitrateButton->setAlpha(0.4f);
    }
}

void SIPCallAddressPage::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A menu may answer after the page is gone.
    juce::Component::SafePointer<SIPCallAddressPage> self(this);
    if (button == transportButton.get())
        SIPUtils::ShowTransportMenu(int(transportChoice.get()), [self](int id) {
            // Ids are the choice plus one and 0 means no pick, so id 2 sets value 1.
            if (self != nullptr && id > 0)
                self->transportChoice.set(MxSyncTypes::SIPCalling::TransportType(id - 1));
        });
    else if (button == codecButton.get())
        SIPUtils::ShowCodecMenu(int(codecChoice.get()), [self](int id) {
            if (self != nullptr && id > 0)
                self->codecChoice.set(MxSyncTypes::SIPPhoneBookEntry::CodecType(id - 1));
        });
    else if (button == bitrateButton.get())
        SIPUtils::ShowBitrateMenu(int(bitrateChoice.get()), [self](int id) {
            if (self != nullptr && id > 0)
                self->bitrateChoice.set(MxSyncTypes::SIPPhoneBookEntry::Bitrate(id - 1));
        });
    else if (button == callButton.get())
    {
        const auto address = addressLabel.getText();
        // getText returns the label's committed text, while the button may have been enabled by
        // text still in the editor, so emptiness is tested again here.
        if (address.trim().isEmpty())
            return;
        // Setting this property places the call. The values come from the choice properties, not
        // from the captions, together with the currently selected call slot.
        calling.sipOutgoingCallDetails.Set(
            SIPUtils::sipAddressCallCommand(address, MxSyncTypes::codecTypeText(codecChoice.get()),
                                            MxSyncTypes::transportTypeText(transportChoice.get()),
                                            MxSyncTypes::bitsPerSecond(bitrateChoice.get()), selectedCallSlot.get()));
        ResetSIPNavigation(navigation);
    }
}

void SIPCallAddressPage::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    g.drawText("Please enter details below:", titleArea, juce::Justification::centred, true);
    g.setColour(GetUIColour(0));
    // The fill is inset so it does not show outside the outline's rounded corners.
    g.fillRoundedRectangle(addressArea.reduced(2).toFloat(), 8.0f);
    g.setColour(GetUIColour(108));
    g.drawRoundedRectangle(addressArea.toFloat(), 8.0f, 2.0f);
    // The prompt is drawn under the empty label, never its text: it is
    // never sent.
    if (addressLabel.getText().isEmpty() && !addressLabel.isBeingEdited())
    {
        g.setColour(GetUIColour(64).withMultipliedAlpha(0.6f));
        g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        g.drawText(prompt, addressLabel.getBounds(), juce::Justification::centred, true);
    }
}

void SIPCallAddressPage::resized()
{
    const int w = getWidth(), h = getHeight();
    const int contentWidth = std::max(w - 150, 0);
    // The 100 covers the margins and gaps: 20 at the top, 15, 15 and 30 between the rows, 20 at
    // the bottom. A height of 420 gives rows of 80, with Call from 320 to 400.
    const int r = std::max((h - 100) / 4, 0);
    int y = 20;
    titleArea = { 75, y, contentWidth, r };
    y += r + 15;
    addressArea = { 75, y, contentWidth, r };
    // Inset so that the label and its editor do not cover the outline drawn around addressArea.
    addressLabel.setBounds(addressArea.reduced(4));
    y += r + 15;
    const int picker = std::max((w - 170) / 3, 0);
    transportButton->setBounds(75, y, picker, r);
    codecButton->setBounds(75 + picker + 10, y, picker, r);
    // The last picker takes the remaining width, including what the division by three dropped: at
    // a width of 472 the pickers are 100, 100 and 102 wide.
    bitrateButton->setBounds(75 + 2 * (picker + 10), y, std::max(contentWidth - 2 * (picker + 10), 0), r);
    y += r + 30;
    callButton->setBounds(150, y, std::max(w - 300, 0), r);
}
