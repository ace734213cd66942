/*
 * Ties one toggle button to a synced flag and keeps its wording in step with the selected console.
 * Two inputs drive the page: a change of the flag reaches OnChanged, which updates and announces
 * the button, and a change of the current device reaches OnCurrentDeviceChanged, which rewrites
 * the description. The constructor calls both once, after the labels are set up, so the page
 * starts from present values.
 */
#include "ui/console/settings/system/MidiConfig.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

MidiConfig::MidiConfig(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid)
    : devices(hid),
      midiControl(client, 0, std::vector<juce::Identifier> { SyncIds::SYSTEM }, SyncIds::systemMidiControl, false),
      midiButton(std::make_unique<DeviceConfigButton>()),
      description(std::make_unique<MultilineLabel>())
{
    description->fontHeight = 16.0f;
    description->bold = false;
    description->maxLines = 0;
    description->justification = juce::Justification::centred;
    description->textColour = GetUIColour(64);
    description->setOpaque(false);

    setOpaque(false);
    midiControl.RemoveListener(this);
    midiControl.AddListener(this);

    title.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    title.setOpaque(false);
    title.setEditable(false);
    title.setColour(juce::Label::textColourId, GetUIColour(64));
    title.setJustificationType(juce::Justification::centredLeft);
    title.setText(TRANS("MIDI Control"), juce::dontSendNotification);
    title.setAccessible(false);
    addAndMakeVisible(title);

    midiButton->onClick = [this] { midiControl.Set(!midiControl.Get()); };
    addAndMakeVisible(*midiButton);

    // These values replace the ones set at the top: the label ends up with two lines at most and
    // left-aligned text.
    description->fontHeight = 16.0f;
    description->maxLines = 2;
    description->setAccessible(false);
    description->justification = juce::Justification::centredLeft;
    addAndMakeVisible(*description);

    OnChanged(midiControl);
    // deviceLink is the last member and so destroyed first, which ends the calls into this page
    // before the labels go.
    deviceLink = currentDevice.changed.connect([this](BaseSessionInfo::UID uid) { OnCurrentDeviceChanged(uid); });
    OnCurrentDeviceChanged(currentDevice.get());
}

MidiConfig::~MidiConfig()
{
    midiControl.RemoveListener(this);
}

void MidiConfig::OnCurrentDeviceChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // For a unit without device info the page keeps its previous text.
    const auto info = devices.GetDeviceInfo(uid.unit());
    if (!info.has_value())
        return;
    // Any other model leaves name null: the sentence stays as it was, while the button's
    // description is still put together again below.
    const auto model = consoleModelOf(info->productId);
    const char* name = model == ConsoleModel::flagship  ? "Mixara Studio"
                       : model == ConsoleModel::compact ? "Mixara Compact"
                                                        : nullptr;
    if (name != nullptr)
    {
        const auto text = TRANS("Allow bi-directional MIDI communication between your computer and ") + name + ".";
        description->SetText(text.toRawUTF8());
        description->repaint();
    }
    midiButton->setDescription(title.getText() + ". " + description->text);
    repaint();
}

void MidiConfig::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Compares node and property name instead of the address, so a notification counts whichever
    // property object delivers it.
    if (p.getNode() != midiControl.getNode() || p.getPropertyName() != midiControl.getPropertyName())
        return;
    const bool v = midiControl.Get();
    midiButton->isOn = v;
    midiButton->repaint();
    // A page that is not on screen stays silent, which includes the constructor's call. A change
    // made on the console is announced just like a click.
    if (isShowing())
        widgetAnnouncer().announce((title.getText() + TRANS(v ? " active" : " inactive")).toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
}

void MidiConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    const int x0 = juce::jmin(w, 43), y0 = juce::jmin(h, 71);
    const int buttonWidth = juce::jmin(w - x0, 62);
    const int bh = juce::jmin(h - y0, 90);
    midiButton->setBounds(x0, y0, buttonWidth, bh);
    // At 600 wide the button spans 43 to 105, the gap ends at 127 and 473 remain, of which the
    // description takes 400. Each jmin takes from what is left, so no width falls below 0 on a
    // narrow page.
    int rest = w - x0 - buttonWidth;
    const int gap = juce::jmin(rest, 22);
    rest -= gap;
    const int x = x0 + buttonWidth + gap;
    const int titleHeight = juce::jmin(h - y0, 25);
    title.setBounds(x, y0, rest, titleHeight);
    description->setBounds(x, y0 + titleHeight, juce::jmin(rest, 400), bh - titleHeight);
}
