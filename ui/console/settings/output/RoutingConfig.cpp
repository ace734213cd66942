/*
 * Builds a page where a grid of output buttons sits above a panel that edits the chosen output's
 * mix mode. A click on an output writes only the shared selectedMix; the page reacts by lighting
 * the button, and the panel by binding that output's mode property. Mode clicks write that
 * property in turn, and OnChanged turns its value into button colours, visible strips and text.
 * The panel listens only while pageActive is true and reads everything afresh when it becomes so.
 * One output number, 0 to 12, indexes the buttons, descriptions, icons and mode properties, so
 * their orders must agree.
 */
#include "ui/console/settings/output/RoutingConfig.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "records/FirmwareVersion.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/TextButtonWithGradient.h"
#include "ui/console/settings/output/MixStrip.h"
#include "ui/console/settings/output/RoutingIcons.h"

namespace {

// Five button columns of 120 with four gaps of 6 take 624 of the 648 that the page content and the
// mixes panel are wide.
constexpr int rowWidth = 648, buttonW = 120, buttonH = 62, buttonGap = 6;
constexpr juce::uint32 blueTop = 0xFF0645BF, blueFoot = 0xFF2C6AE2;
constexpr int usb2Main = 9, quillonPlus = 53;

// One row per output: its accessible description.
constexpr std::array<const char*, RoutingConfig::outputCount> outputDescriptions {
    "Headphones 1 Mix", "Headphones 2 Mix", "Headphones 3 Mix", "Headphones 4 Mix", "Monitor Mix",
    "Record Mix",       "Bluetooth Mix",    "USB 1 Main Mix",   "USB 1 Comms Mix",  "USB 2 Main Mix",
    "Parlo 1 Mix",      "Parlo 2 Mix",      "Parlo 3 Mix"
};

// An output number must pass this before it indexes outputMixMinus, because selectedMix can hold
// values outside 0 to 12.
bool isInRange(int t)
{
    return t >= 0 && t < RoutingConfig::outputCount;
}

// Outputs 6 to 12 are Bluetooth, the three USB mixes and the three Parlo mixes. The answer also
// decides the echo warning, the three-button layout and the USB microphone button, so a change of
// range moves all of these together.
bool offersMixMinus(int t)
{
    return t >= 6 && t <= 12;
}

// The warning a main mix of output t carries; none for the others.
const juce::String* warningFor(const RoutingConfig::MixesPanel& p, int t)
{
    // The monitor mix warns of feedback and the outputs with a mix minus warn of echo; headphones
    // and record get null. The pointer refers to a member of the panel and is valid only as long
    // as the panel.
    if (t == 4)
        return &p.feedbackWarning;
    if (offersMixMinus(t))
        return &p.echoWarning;
    return nullptr;
}

} // namespace

// Only modes 0 and 1 have a sentence. Modes 2 and 3, and the -1 that output() and mode() return,
// give an empty string, so callers pass those results on unchecked.
juce::String GetMixModeText(int t, int m)
{
    struct Row
    {
        const char* mainMix;
        const char* mixMinus;
    };
    // The rows hold untranslated keys; TRANS runs at each call, so the text follows the
    // translations in force at that moment.
    static const Row rows[] = {
        { "All channels will be included in the Headphone output.", "" },
        { "All channels will be included in the Monitor output.", "" },
        { "All channels will be included in the Recording output.", "" },
        { "All channels will be included in the Bluetooth output.",
          "Bluetooth input will not be included in the Bluetooth output." },
        { "All channels will be included in the USB Main (Stereo) output.",
          "USB Main input will not be included in the USB Main (Stereo) output." },
        { "All channels will be included in the USB Chat output.",
          "USB Chat input will not be included in the USB Chat output." },
        { "All channels will be included in the USB Secondary output.",
          "USB Secondary input will not be included in the USB Secondary output." },
        { "All channels will be included in the SIP output.",
          "The SIP input audio will not be included in the SIP output." },
    };
    if (!isInRange(t) || (m != 0 && m != 1))
        return {};
    // The four headphone outputs share row 0 and outputs 10 to 12 share row 7; those between have
    // a row each. Output 4 gives row 1 and output 9 gives row 6.
    const int row = t <= 3 ? 0 : t <= 9 ? t - 3 : 7;
    const char* text = m == 0 ? rows[row].mainMix : rows[row].mixMinus;
    return *text == 0 ? juce::String() : TRANS(text);
}

// ---------------------------------------------------------------------------

RoutingConfig::MixesPanel::MixesPanel(SyncMultiClient& client, Property_Base<MixType>& mix,
                                      Property_Base<BaseSessionInfo::UID>& currentDevice, HidDevices& hid,
                                      Property_Base<bool>& pageActive)
    : selectedMix(mix),
      usbHostProduct(client, { SyncIds::SYSTEM }, SyncIds::usbHostOnUsb2, 0),
      mainMixButton(std::make_unique<TextButtonWithGradient>(TRANS("Main Mix"))),
      mixMinusButton(std::make_unique<TextButtonWithGradient>(TRANS("Mix Minus"))),
      customButton(std::make_unique<TextButtonWithGradient>(TRANS("Custom"))),
      usbMicButton(std::make_unique<TextButtonWithGradient>(TRANS("USB Microphone Headphone Mix"))),
      warningIcon(routing_icons::warningTriangle())
{
    // The other methods dereference these optionals without a check, so each one must be filled
    // here, before anything can call them.
    for (size_t i = 0; i < outputMixMinus.size(); ++i)
        outputMixMinus[i].emplace(client, int(i), std::vector<juce::Identifier> { SyncIds::MIXMINUSES },
                                  SyncIds::outputMixMinus, MixMinusType {});
    // usbMicButton gets no listener: it names the mode 3 state, and a click on it changes nothing.
    for (auto* b : { mainMixButton.get(), mixMinusButton.get(), customButton.get() })
        b->addListener(this);
    addChildComponent(*mainMixButton);
    addChildComponent(*mixMinusButton);
    addChildComponent(*usbMicButton);
    addAndMakeVisible(*customButton);
    for (size_t i = 0; i < strips.size(); ++i)
    {
        strips[i] = std::make_unique<MixStrip>(client, int(i), selectedMix, currentDevice, hid, pageActive);
        addChildComponent(*strips[i]);
    }
    // Connected last, when the strips and properties that the handler touches exist. Until
    // pageActive turns true no mode property is listened to.
    pageActiveConnection = pageActive.changed.connect([this](bool a) { OnPageActiveChanged(a); });
}

// The page signal goes first so that it cannot bind the panel again; the call with false then
// takes the panel off the mode properties.
RoutingConfig::MixesPanel::~MixesPanel()
{
    pageActiveConnection.disconnect();
    OnPageActiveChanged(false);
    for (auto* b : { mainMixButton.get(), mixMinusButton.get(), customButton.get() })
        b->removeListener(this);
}

int RoutingConfig::MixesPanel::output() const
{
    const int t = int(selectedMix.get());
    return isInRange(t) ? t : -1;
}

int RoutingConfig::MixesPanel::mode() const
{
    const int t = output();
    if (t < 0)
        return -1;
    const int m = int(outputMixMinus[size_t(t)]->Get());
    // Modes run from 0 to 3; a synced value such as 4 becomes -1, which paint and
    // UpdateDescription treat as nothing to explain.
    return m >= 0 && m <= 3 ? m : -1;
}

void RoutingConfig::MixesPanel::OnPageActiveChanged(bool active)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!active)
    {
        selectedMixConnection.disconnect();
        // Each selection made while the page was active may have bound a different output, so the
        // panel is removed from all of them, not just from the current one.
        for (auto& p : outputMixMinus)
            p->RemoveListener(this);
        return;
    }
    selectedMixConnection = selectedMix.changed.connect([this](MixType) { OnSelectedMixChanged(); });
    // Nothing was followed while the page was inactive, so the selection and its mode are read
    // again at once.
    OnSelectedMixChanged();
}

void RoutingConfig::MixesPanel::OnSelectedMixChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int t = output();
    if (t >= 0)
    {
        // Other pages set the selected mix too: an output out of range binds nothing.
        outputMixMinus[size_t(t)]->AddListener(this);
        OnChanged(*outputMixMinus[size_t(t)]);
    }
    // OnChanged has already done this for a valid output. For an invalid one these calls still
    // clear the description and set the strip bounds; UpdateModeButtons returns early there, hence
    // the direct resized().
    UpdateDescription();
    UpdateModeButtons();
    resized();
}

// Ignores its argument and reads the selected output's mode, because outputs selected earlier stay
// bound until the page goes inactive and can call this too.
void RoutingConfig::MixesPanel::OnChanged(SyncPropertyBase<MixMinusType>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int t = output();
    if (t < 0)
        return;
    const int m = int(outputMixMinus[size_t(t)]->Get());
    const auto paint = [](TextButtonWithGradient& b, bool lit) {
        // An unlit button gets the same colour at both ends of its gradient, which makes it look
        // flat.
        b.firstColour.set(lit ? juce::Colour(blueTop) : GetUIColour(0));
        b.secondColour.set(lit ? juce::Colour(blueFoot) : GetUIColour(0));
    };
    // A mode outside 0 to 3 leaves the colours as they were. Mode 3 lights Custom as well, which
    // shows on outputs 0 to 5, where the USB microphone button never replaces it.
    if (m >= 0 && m <= 3)
    {
        paint(*mainMixButton, m == 0);
        paint(*mixMinusButton, m == 1);
        paint(*customButton, m >= 2);
    }
    const int host = usbHostProduct.Get();
    for (auto& strip : strips)
    {
        // In mode 3 the strip fed by source 9 is hidden if the USB 2 host is product 53, and its
        // link is off either way. Every other strip, and this one in other modes, shows in modes 2
        // and 3 with its link on.
        const bool usb2Strip = int(strip->channel.channelInputSource.Get()) == usb2Main;
        if (m == 3 && usb2Strip)
        {
            strip->setVisible(host != quillonPlus);
            strip->linkEnabled = false;
        }
        else
        {
            strip->setVisible(m == 2 || m == 3);
            strip->linkEnabled = true;
        }
        strip->UpdateLinkButton();
    }
    UpdateDescription();
    UpdateModeButtons();
    repaint();
}

void RoutingConfig::MixesPanel::UpdateDescription()
{
    const int t = output(), m = mode();
    auto text = GetMixModeText(t, m);
    // Mode 0 implies a valid output, since mode() is -1 whenever output() is.
    if (m == 0)
    {
        text << " ";
        if (const auto* warning = warningFor(*this, t))
            text << TRANS(*warning);
    }
    setDescription(text);
}

void RoutingConfig::MixesPanel::UpdateModeButtons()
{
    const int t = output();
    if (t < 0)
        return;
    // The USB microphone button stands in for all three mode buttons. The closing resized() is
    // needed because two buttons are laid out wider than three.
    const bool usbMic = offersMixMinus(t) && mode() == 3;
    mainMixButton->setVisible(!usbMic);
    customButton->setVisible(!usbMic);
    mixMinusButton->setVisible(offersMixMinus(t) && !usbMic);
    usbMicButton->setVisible(usbMic);
    resized();
}

void RoutingConfig::MixesPanel::buttonClicked(juce::Button* b)
{
    const int t = output();
    if (t < 0)
        return;
    int m = -1;
    if (b == mainMixButton.get())
        m = 0;
    else if (b == mixMinusButton.get())
        m = 1;
    else if (b == customButton.get())
        m = 2;
    // Only the property is written; the colours and strips follow in OnChanged. The USB microphone
    // mode is never set from here.
    if (m >= 0)
        outputMixMinus[size_t(t)]->Set(MixMinusType(m));
}

void RoutingConfig::MixesPanel::resized()
{
    const int t = output(), m = mode();
    juce::String micText = TRANS("USB Microphone Headphone Mix");
    if (offersMixMinus(t) && m == 3)
    {
        usbMicButton->setBounds(8, 9, 632, 41);
        juce::String name;
        const int host = usbHostProduct.Get();
        // The range check comes before the narrowing cast: 65589 would otherwise wrap to 53 and be
        // shown under another product's name. An unknown product falls back to the generic
        // microphone text.
        if (host >= 0 && host <= 0xFFFF)
            if (const auto known = everyKnownProduct().FindSupportedUsbDevice(makerUsbVendorId, std::uint16_t(host)))
                name = shownDeviceText(juce::String(known->name));
        micText = (name.isEmpty() ? TRANS("USB Microphone") : name) + TRANS(" Headphone Mix");
    }
    else if (offersMixMinus(t))
    {
        mainMixButton->setBounds(8, 9, 196, 41);
        mixMinusButton->setBounds(211, 9, 196, 41);
        customButton->setBounds(414, 9, 196, 41);
    }
    else if (t >= 0)
    {
        mainMixButton->setBounds(8, 9, 302, 41);
        customButton->setBounds(317, 9, 302, 41);
    }
    if (usbMicButton->getButtonText() != micText)
    {
        usbMicButton->setButtonText(micText);
        usbMicButton->repaint();
    }
    // Nine strips 65 wide at a pitch of 72 end at 8 * 72 + 65 = 641, inside the 648 of the panel.
    for (size_t i = 0; i < strips.size(); ++i)
        strips[i]->setBounds(72 * int(i), 86, 65, 225);
}

void RoutingConfig::MixesPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), t = output(), m = mode();
    g.setColour(GetUIColour(131));
    g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, float(juce::jmin(w, rowWidth)), float(juce::jmin(h, 59))),
                           10.0f);
    // In custom mode the strips take up this space. Mode 3 passes this test but has neither a
    // sentence nor a warning, so only the bar behind the buttons is drawn.
    if (m == 2 || m < 0)
        return;
    const int textTop = juce::jmin(h, 93);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    // The text box shrinks with a low panel: at height 120 it starts at 93 and is 27 high instead
    // of 58.
    g.drawText(GetMixModeText(t, m), juce::Rectangle<int>(0, textTop, w, juce::jlimit(0, 58, h - textTop)),
               juce::Justification::centred, true);
    const auto* warning = m == 0 ? warningFor(*this, t) : nullptr;
    if (warning == nullptr)
        return;
    warningIcon->drawWithin(g, juce::Rectangle<float>(float((w - 29) / 2), 182.0f, 29.0f, 26.0f),
                            juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(67));
    g.drawMultiLineText(TRANS(*warning), (w - 390) / 2, 208 + (h - 234) / 2, 390, juce::Justification::centred);
}

// ---------------------------------------------------------------------------

RoutingConfig::RoutingConfig(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice,
                             HidDevices& hid, Property_Base<MixType>& mix)
    : hidDevices(hid),
      selectedMix(mix),
      divider(std::make_unique<FillComponent>(juce::Colour(0xFF303030), FillComponent::rectangle, 3.0f)),
      mixesPanel(std::make_unique<MixesPanel>(client, mix, currentDevice, hid, pageActive))
{
    for (size_t i = 0; i < outputButtons.size(); ++i)
    {
        outputButtons[i] = std::make_unique<ColouredDrawableButton>(0);
        ConfigureOutputButton(int(i), *outputButtons[i]);
    }
    for (size_t i = 0; i < outputButtons.size(); ++i)
        outputButtons[i]->setDescription(TRANS(outputDescriptions[i]));
    addAndMakeVisible(*divider);
    addAndMakeVisible(*mixesPanel);
    selectedMixConnection = selectedMix.changed.connect([this](MixType) { OnSelectedMixChanged(); });
    currentDeviceConnection = currentDevice.changed.connect(
        [this](BaseSessionInfo::UID uid) { OnCurrentDeviceChanged(uid); });
    // The device comes first because OnSelectedMixChanged skips buttons 2 and 3 unless the product
    // is already known to be a flagship.
    OnCurrentDeviceChanged(currentDevice.get());
    OnSelectedMixChanged();
    // Needed when the device has no info: OnCurrentDeviceChanged then returns before its own
    // Update, and no button would be visible.
    Update();
}

// The scoped connections are declared last and so are destroyed first, before the buttons and
// panel their handlers use. pageActive is declared ahead of mixesPanel and outlives it.
RoutingConfig::~RoutingConfig()
{
    for (auto& b : outputButtons)
        b->removeListener(this);
}

void RoutingConfig::ConfigureOutputButton(int i, ColouredDrawableButton& button)
{
    button.edgeIndentProportion.set(0.15f);
    button.setOpaque(false);
    // outputIcon gives null outside 0 to 12 and the result is dereferenced at once, so outputCount
    // must not exceed the number of icons.
    const auto off = routing_icons::outputIcon(i);
    std::unique_ptr<juce::Drawable> on = off->createCopy();
    // replaceColour alters only parts of exactly the given colour, so the toggled picture differs
    // only while GetUIColour(1) equals the colour the icon is drawn in.
    on->replaceColour(GetUIColour(1), juce::Colour(0xFF696969));
    SetDrawableButtonImages(button, off, on, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                            juce::Colours::transparentBlack);
    button.setColours(GetUIColour(119), GetUIColour(113), GetUIColour(2), GetUIColour(2));
    button.repaint();
    button.addListener(this);
    addChildComponent(button);
}

bool RoutingConfig::isFlagship() const
{
    return consoleModelOf(productId) == ConsoleModel::flagship;
}

bool RoutingConfig::isCompact() const
{
    return consoleModelOf(productId) == ConsoleModel::compact;
}

void RoutingConfig::OnCurrentDeviceChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A device without info changes nothing: the last known product and calling support stay in
    // force.
    const auto info = hidDevices.GetDeviceInfo(uid.unit());
    if (!info.has_value())
        return;
    productId = info->productId;
    callingSupported = FirmwareVersion::fromBytes(info->versionMajor, info->versionMinor, info->versionPatch)
                       >= FirmwareVersion::fromBytes(1, 6, 0);
    Update();
}

void RoutingConfig::OnSelectedMixChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int t = int(selectedMix.get());
    for (size_t i = 0; i < outputButtons.size(); ++i)
        if ((i != 2 && i != 3) || isFlagship())
            outputButtons[i]->setToggleState(int(i) == t, juce::dontSendNotification);
}

void RoutingConfig::Update()
{
    for (const int i : { 0, 1, 4, 5, 6, 7, 8, 9 })
        outputButtons[size_t(i)]->setVisible(true);
    for (const int i : { 10, 11, 12 })
        outputButtons[size_t(i)]->setVisible(callingSupported);
    // A model that is neither flagship nor compact leaves buttons 2 and 3 as they were, which is
    // hidden at first.
    if (isFlagship() || isCompact())
        for (const int i : { 2, 3 })
            outputButtons[size_t(i)]->setVisible(isFlagship());
    resized();
}

void RoutingConfig::buttonClicked(juce::Button* b)
{
    // The button's index is the MixType value. The toggle state is not touched here but follows
    // from the selectedMix signal.
    for (size_t i = 0; i < outputButtons.size(); ++i)
        if (outputButtons[i].get() == b && ((i != 2 && i != 3) || isFlagship()))
            selectedMix.set(MixType(int(i)));
}

void RoutingConfig::resized()
{
    const int w = getWidth(), h = getHeight(), x0 = (w - rowWidth) / 2;
    auto area = juce::Rectangle<int>(x0, 0, w - x0, h);
    area.removeFromTop(14);
    std::array<juce::Rectangle<int>, 3> rows;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        rows[r] = area.removeFromTop(buttonH);
        area.removeFromTop(r < 2 ? 6 : 12);
    }
    const auto place = [&](juce::Rectangle<int> row, std::initializer_list<std::pair<int, int>> outputsInColumns) {
        for (const auto& [output, column] : outputsInColumns)
        {
            auto cell = row.withTrimmedLeft(column * (buttonW + buttonGap));
            outputButtons[size_t(output)]->setBounds(cell.removeFromLeft(buttonW));
        }
    };
    // The compact model's three buttons take columns 1 to 3, which centres them under the same
    // five-column grid.
    if (isFlagship())
        place(rows[0], { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } });
    else if (isCompact())
        place(rows[0], { { 0, 1 }, { 1, 2 }, { 4, 3 } });
    place(rows[1], { { 5, 0 }, { 6, 1 }, { 7, 2 }, { 8, 3 }, { 9, 4 } });
    place(rows[2], { { 10, 1 }, { 11, 2 }, { 12, 3 } });
    auto band = area.removeFromTop(2);
    divider->setBounds(x0 + ((w - x0) - rowWidth) / 2, band.getY(), rowWidth, band.getHeight());
    area.removeFromTop(12);
    area.removeFromBottom(18);
    // The width works out at 648: for w = 700, x0 is 26 and 674 - 26 = 648. The rows, gaps and
    // divider above use 238, so at h = 600 the panel is 344 high.
    mixesPanel->setBounds(x0, area.getY(), (w - x0) - (w - rowWidth) / 2, area.getHeight());
}
