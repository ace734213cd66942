#include "ui/mics/wireless/MinnowSettings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"

namespace {

// Simple marks of our own at the sizes the rows draw them, in black for the
// look to recolour.
const char* const transmitterMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="45" height="20">
<rect x="1" y="1" width="43" height="18" rx="4" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="8" y="6" width="29" height="8" rx="2" fill="#000000"/></svg>)";
const char* const receiverMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="20">
<rect x="1" y="1" width="42" height="18" rx="4" fill="none" stroke="#000000" stroke-width="2"/>
<circle cx="22" cy="10" r="4" fill="#000000"/></svg>)";
const char* const batteryMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="15">
<rect x="1" y="1" width="17" height="13" rx="2" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="18" y="5" width="3" height="5" fill="#000000"/></svg>)";
const char* const infoIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="11">
<circle cx="5.5" cy="5.5" r="5" fill="none" stroke="#000000"/>
<rect x="5" y="4.5" width="1" height="4" fill="#000000"/><rect x="5" y="2.5" width="1" height="1" fill="#000000"/></svg>)";

constexpr float captionHeight = 11.0f;

// A caption that only shows its text: never focused or edited, clear of
// every frame and backdrop, with the arrow cursor.
void makePassive(WrappedTextLabel& caption, const juce::Font& font)
{
    caption.setFont(font);
    caption.setEditable(false, false, false);
    caption.setWantsKeyboardFocus(false);
    caption.setMouseCursor(juce::MouseCursor::NormalCursor);
    caption.setJustificationType(juce::Justification::centredTop);
    for (const int id : { juce::Label::backgroundColourId, juce::Label::outlineColourId,
                          juce::Label::backgroundWhenEditingColourId, juce::Label::outlineWhenEditingColourId })
        caption.setColour(id, juce::Colour(0x00000000));
}

} // namespace

MinnowSettings::MinnowSettings(OrvaneSession& s, sigslot::signal<>& diagnosticsRequest,
                               Property_Base<UID>& pendingDevice, Property_Base<bool>& interactionEnabled)
    : Airlet2SettingsBase(s, diagnosticsRequest, pendingDevice, 137, false, interactionEnabled),
      marks { createDrawableFromSvg(transmitterMarkSvg), createDrawableFromSvg(receiverMarkSvg),
              createDrawableFromSvg(batteryMarkSvg) },
      levelmateInfoIcon(createDrawableFromSvg(infoIconSvg)),
      txThruRows { std::make_unique<TxThruSettings>(s, 0), std::make_unique<TxThruSettings>(s, 1) }
{
    // The stand-in's rows, as the base no longer lays them out.
    for (auto* c : { &firstCaption, &levelCaption, &secondCaption })
    {
        c->setAccessible(false);
        addChildComponent(*c);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*> { &firstControl, &levelControl, &secondControl })
        addChildComponent(*c);
    firstCaption.setText(juce::translate("Mode"), juce::dontSendNotification);
    secondCaption.setText(juce::translate("Lock"), juce::dontSendNotification);
    for (auto& mark : marks)
        if (mark != nullptr)
            addChildComponent(*mark);
    const auto font = getAppFont(0, captionHeight);

    firstCaption.setVisible(true);
    firstCaption.setAccessible(false);
    firstControl.setVisible(true);
    firstControl.setDescription(firstCaption.getText());

    levelCaption.setText(juce::translate("Level"), juce::dontSendNotification);
    levelCaption.setAccessible(false);
    levelControl.setDescription(levelCaption.getText());

    minnowMicCaption.setText(juce::translate("MINNOW_MIC"), juce::dontSendNotification);
    minnowMicCaption.setAccessible(false);
    addChildComponent(minnowMicCaption);
    minnowMicButton.drawingValue.set(0.19f);
    minnowMicButton.addListener(this);
    minnowMicButton.setDescription(minnowMicCaption.getText());
    addChildComponent(minnowMicButton);

    levelmateCaption.setText(juce::translate("Levelmate"), juce::dontSendNotification);
    levelmateCaption.setAccessible(false);
    addAndMakeVisible(levelmateCaption);
    levelmateButton.drawingValue.set(0.19f);
    levelmateButton.addListener(this);
    levelmateButton.setDescription(levelmateCaption.getText());
    addAndMakeVisible(levelmateButton);

    if (levelmateInfoIcon != nullptr)
    {
        levelmateInfoIcon->replaceColour(juce::Colours::black, juce::Colours::white);
        levelmateInfoIcon->setInterceptsMouseClicks(true, false);
        levelmateInfoIcon->addMouseListener(this, false);
        addAndMakeVisible(*levelmateInfoIcon);
    }
    for (auto& row : txThruRows)
        addChildComponent(*row);

    rows.push_back({ &levelmateButton, &levelmateCaption, levelmateRowHeight });
    rows.push_back({ &levelControl, &levelCaption, levelRowHeight });
    rows.push_back({ &minnowMicButton, &minnowMicCaption, minnowMicRowHeight });
    rows.push_back({ &secondControl, &secondCaption, secondRowHeight });
    rows.push_back({ &firstControl, &firstCaption, firstRowHeight });
    for (const auto& row : rows)
        makePassive(*row.caption, font);

    connections[0] = session.deviceChanged.connect([this](UID uid) { OnDeviceChanged(uid); });
    lookAndFeelChanged();
}

MinnowSettings::~MinnowSettings()
{
    if (levelmateInfoIcon != nullptr)
        levelmateInfoIcon->removeMouseListener(this);
    minnowMicButton.removeListener(this);
    levelmateButton.removeListener(this);
}

void MinnowSettings::mouseDown(const juce::MouseEvent&) {}

void MinnowSettings::resized()
{
    Airlet2SettingsBase::resized();
    int y = getHeaderBounds().getBottom();
    for (const auto& row : rows)
    {
        row.caption->setBounds(20, y + 10, 180, row.height - 20);
        row.control->setBounds(220, y + 10, 60, row.height - 20);
        y += row.height;
    }
    // The info icon after the Levelmate caption.
    if (levelmateInfoIcon != nullptr)
        levelmateInfoIcon->setTopLeftPosition(levelmateCaption.getRight() + 4, levelmateCaption.getY());
}

void MinnowSettings::OnDeviceChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (uid == targetDevice.get() && uid.kind() == BaseSessionInfo::MinnowRx)
        repaint();
}
