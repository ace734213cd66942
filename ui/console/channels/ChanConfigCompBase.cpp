/*
 * Draws and drives the settings page of one selected channel: a main view with two panels, or a
 * processor or effects view in its place. The selection lives in two synced properties kept equal;
 * a change binds records for the channel and its input source, whose listeners then refresh
 * pictures, layout and enabled state. Colour picks run from the slider into the source's record
 * and by signal to the button. Two page properties decide the view, and UpdateView turns them into
 * visibility. Many handlers do nothing unless the current device's kind matches the page's type.
 */
#include "ui/console/channels/ChanConfigCompBase.h"

#include "ui/console/processing/processors/ZarnexProcessingUI.h"

#include "common/ThreadChecks.h"
#include "engine/KnownUsbDevices.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/channels/ChannelSource.h"
#include "ui/console/channels/PageDots.h"
#include "ui/console/kit/buttons/BackArrowButton.h"
#include "ui/console/kit/buttons/CloseWindowButton.h"
#include "ui/console/kit/looks/ConsoleGradients.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/processing/effects/ChannelEffects.h"

#include <algorithm>

namespace {

constexpr int configPageWidth = 780;
constexpr int configPanelWidth = 344;
// Five sixths: a swatch whose red is 240 at the top fades to 200 at its foot, with alpha
// unchanged.
constexpr float swatchFootShade = 0.8333333f;
constexpr float configDisabledAlpha = 0.4f;

juce::Colour swatchShaded(juce::Colour c, float f)
{
    return juce::Colour::fromFloatRGBA(c.getFloatRed() * f, c.getFloatGreen() * f, c.getFloatBlue() * f,
                                       c.getFloatAlpha());
}

// A grey chevron pointing left or right, the picture's own colour.
class ConfigChevronButton final : public juce::Button
{
public:
    ConfigChevronButton(const juce::String& name, bool pointsLeft) : juce::Button(name), left(pointsLeft) {}

    void paintButton(juce::Graphics& g, bool, bool down) override
    {
        // The insets scale with the button: at 22 by 22 they take 6.6 from each side and 4.4 from
        // top and bottom, leaving the chevron 8.8 by 13.2.
        const auto r = getLocalBounds().toFloat().reduced(getWidth() * 0.3f, getHeight() * 0.2f);
        juce::Path p;
        // Swapping the tip and back edges mirrors the chevron, so both directions share one path.
        const float tipX = left ? r.getX() : r.getRight(), backX = left ? r.getRight() : r.getX();
        p.startNewSubPath(backX, r.getY());
        p.lineTo(tipX, r.getCentreY());
        p.lineTo(backX, r.getBottom());
        g.setColour(juce::Colour(0xFFC4C4C4).withMultipliedAlpha(down ? 0.7f : 1.0f));
        g.strokePath(p, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

private:
    const bool left;
};

// A ring of dots in a 17 by 17 square: the palette icon.
void paintPaletteIcon(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = area.withSizeKeepingCentre(17.0f, 17.0f);
    const auto& palette = ChanConfigCompBase::Palette();
    for (int i = 0; i < 8; ++i)
    {
        // Sine for x and minus cosine for y start the ring at the top and run clockwise: i = 0 is
        // straight up, i = 2 is to the right. The centres lie 6 out and the dots have radius 2, so
        // the ring reaches 8 of the box's 8.5.
        const float a = juce::MathConstants<float>::twoPi * float(i) / 8.0f;
        const juce::Point<float> c { box.getCentreX() + 6.0f * std::sin(a), box.getCentreY() - 6.0f * std::cos(a) };
        // Takes palette entries 4 to 11. The palette has 16, so with this offset more than 12 dots
        // would read past its end.
        g.setColour(palette[size_t(4 + i)]);
        g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre(c));
    }
}

// The circular warning sign, its red to be replaced by the dialog's amber.
constexpr const char* configWarningSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
    R"(<circle cx="24" cy="24" r="22" fill="none" stroke="#D12A2A" stroke-width="4"/>)"
    R"(<rect x="21.5" y="11" width="5" height="18" rx="2.5" fill="#D12A2A"/>)"
    R"(<circle cx="24" cy="36" r="3" fill="#D12A2A"/></svg>)";

// The source pictures, white on a 24 by 24 square, drawn by us.
constexpr const char* configSvgHead =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)";
struct ConfigPicture
{
    // Both ends are included: the row 16 to 18 serves three sources, which the badge then tells
    // apart.
    int first, last; // the sources it stands for
    const char* body;
};
// The ranges must not overlap: UpdateSourceImage scans all rows without stopping, so a later match
// would replace an earlier one. Sources 0 to 6 have no row, because they are drawn from the input
// mode or by the variants.
constexpr ConfigPicture configSourcePictures[] = {
    { 7, 7, R"(<path fill="#FFFFFF" d="M11 2h2v14l4-3v-3h-1V7h3v3h-1v4l-5 4v4h-2v-4l-5-4V9a2 2 0 1 1 2 0v4l3 2z"/>)" },
    { 8, 8, R"(<path fill="#FFFFFF" d="M3 3h18v13H9l-5 5v-5H3z"/>)" },
    { 9, 9,
      R"(<path fill="#FFFFFF" d="M11 2h2v14l4-3v-3h-1V7h3v3h-1v4l-5 4v4h-2v-4l-5-4V9a2 2 0 1 1 2 0v4l3 2z"/><circle cx="20" cy="20" r="3" fill="#FFFFFF"/>)" },
    { 10, 10, R"(<path fill="none" stroke="#FFFFFF" stroke-width="2" d="M7 7l10 10-5 5V2l5 5L7 17"/>)" },
    { 11, 11, R"(<path fill="#FFFFFF" d="M2 9h2v6H2zM7 5h2v14H7zM12 8h2v8h-2zM17 4h2v16h-2zM22 10h-1v4h1z"/>)" },
    { 12, 12, R"(<path fill="#FFFFFF" d="M6 7h12a5 5 0 0 1 0 10H6A5 5 0 0 1 6 7z"/>)" },
    { 13, 13, R"(<path fill="#FFFFFF" d="M10 3h10v4h-8v10a3 3 0 1 1-2-3z"/>)" },
    { 14, 14, R"(<path fill="#FFFFFF" d="M11 3h2l7 18h-2.5l-2-5h-7l-2 5H4zm-1.6 11h5.2L12 7z"/>)" },
    { 15, 15,
      R"(<path fill="#FFFFFF" d="M6 3h7a4.5 4.5 0 0 1 3 8 5 5 0 0 1-3 10H6zm2.5 2.5v5H13a2.5 2.5 0 0 0 0-5zm0 7.5v5.5H13a2.75 2.75 0 0 0 0-5.5z"/>)" },
    { 16, 18, R"(<path fill="#FFFFFF" d="M8 2l5 6H10v8H6V8H3zM16 22l-5-6h3V8h4v8h3z"/>)" },
};
// The input-mode pictures: microphone, instrument plug, line-in arrow,
// wireless arcs.
constexpr const char* configInputModePictures[] = {
    R"(<path fill="#FFFFFF" d="M9 2h6v11H9zM6 10h2v3a4 4 0 0 0 8 0v-3h2v3a6 6 0 0 1-5 6v3h-2v-3a6 6 0 0 1-5-6z"/>)",
    R"(<path fill="#FFFFFF" d="M10 2h4v4h-1v10l2 2v4H9v-4l2-2V6h-1z"/>)",
    R"(<path fill="#FFFFFF" d="M2 11h12V6l8 6-8 6v-5H2z"/>)",
    R"(<path fill="none" stroke="#FFFFFF" stroke-width="2" d="M8 16a5 5 0 0 1 8 0M5 13a9 9 0 0 1 14 0M2 10a13 13 0 0 1 20 0"/><circle cx="12" cy="19" r="2" fill="#FFFFFF"/>)",
};
constexpr const char* configHeadsetPicture =
    R"(<path fill="#000000" d="M4 14a8 8 0 0 1 16 0v5h-4v-6h2a6 6 0 0 0-12 0h2v6H4z"/>)";

std::unique_ptr<juce::Drawable> configPicture(const char* body)
{
    // A body holds just the inner elements; the shared head and the closing tag are added here, so
    // a table entry must not bring its own.
    return createDrawableFromSvg(std::string(configSvgHead) + body + "</svg>");
}

// A circular badge with a number, or a pill with two.
std::unique_ptr<juce::Drawable> configBadge(const juce::String& text)
{
    // Length decides the shape: "3" gets a 24 by 24 circle, "1 2" counts three characters and gets
    // a pill 40 wide.
    const bool pill = text.length() > 1;
    auto badge = std::make_unique<juce::DrawableComposite>();
    auto ring = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    const juce::Rectangle<float> box(0.0f, 0.0f, pill ? 40.0f : 24.0f, 24.0f);
    // Inset by 1 so that the ring's stroke of width 2 stays inside the box. That leaves a height
    // of 22, and a corner radius of 11 is exactly half of it, which rounds the ends fully.
    p.addRoundedRectangle(box.reduced(1.0f), 11.0f);
    ring->setPath(p);
    ring->setFill(juce::FillType(juce::Colours::transparentBlack));
    // Ring and label use UI colour 1 because RecolourSourceImages looks for that colour. In a
    // colour that is neither this nor a palette entry the badge would not take the source's tint.
    ring->setStrokeFill(juce::FillType(GetUIColour(1)));
    ring->setStrokeType(juce::PathStrokeType(2.0f));
    auto label = std::make_unique<juce::DrawableText>();
    label->setText(text);
    label->setColour(GetUIColour(1));
    label->setFont(juce::Font(14.0f, juce::Font::bold), true);
    label->setJustification(juce::Justification::centred);
    label->setBoundingBox(juce::Parallelogram<float>(box));
    // The composite deletes its children, so ownership passes to it here; keeping the unique_ptr
    // as owner too would delete the parts twice.
    badge->addAndMakeVisible(ring.release());
    badge->addAndMakeVisible(label.release());
    badge->setContentArea(box);
    badge->setBoundingBox(juce::Parallelogram<float>(box));
    return badge;
}

// Wants an exact match. A colour missing from the list, or an empty list, gives 0, which puts the
// slider on its first step without changing the stored colour.
int configColourIndexIn(const ColorsSliderLookAndFeel& look, juce::Colour c)
{
    const auto it = std::find(look.colours.begin(), look.colours.end(), c);
    return it == look.colours.end() ? 0 : int(it - look.colours.begin());
}

} // namespace

// Built on the first call and shared by reference afterwards. Besides the icon's dots it serves
// RecolourSourceImages, which treats each entry as a possible earlier tint. A tint that is neither
// here nor UI colour 1 could not be swapped out of a picture again.
const std::array<juce::Colour, 16>& ChanConfigCompBase::Palette()
{
    static const std::array<juce::Colour, 16> palette {
        juce::Colour(0xFFD43580), juce::Colour(0xFF59DD20), juce::Colour(0xFF00C0E0), juce::Colour(0xFFFDBA0E),
        juce::Colour(0xFFDD1919), juce::Colour(0xFFFF7A00), juce::Colour(0xFFFFB800), juce::Colour(0xFFFFE600),
        juce::Colour(0xFF7ECC00), juce::Colour(0xFF00B800), juce::Colour(0xFF00DAA6), juce::Colour(0xFF00CBF8),
        juce::Colour(0xFF0047FF), juce::Colour(0xFF7000FF), juce::Colour(0xFFAD00FF), juce::Colour(0xFFFF00E5),
    };
    return palette;
}

// ---- ColorPickButton -------------------------------------------------------

ChanConfigCompBase::ColorPickButton::ColorPickButton(SyncMultiClient& c, MxSyncTypes::CurrentChannel& channel)
    : juce::Button("Color Selector"), client(c), currentChannel(channel), colour(GetUIColour(2))
{
    setOpaque(false);
    currentChannel.selectedChannel.AddListener(this);
    // Reads the present selection by hand, so the swatch need not wait for the next change. With
    // no valid channel it keeps the starting UI colour 2.
    ShowChannel(currentChannel.selectedChannel.Get());
}

ChanConfigCompBase::ColorPickButton::~ColorPickButton()
{
    // The property belongs to the caller and can outlive the button, so it must not keep a pointer
    // to it.
    currentChannel.selectedChannel.RemoveListener(this);
}

void ChanConfigCompBase::ColorPickButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // Centres a 23 by 23 square in each half. At 62 by 34 the icon lands at x 4 and the swatch at
    // x 35, both at y 5.
    iconArea = { ((w / 2) - 23) / 2, (h - 23) / 2, 23, 23 };
    swatchArea = { w / 2 + (w - w / 2 - 23) / 2, (h - 23) / 2, 23, 23 };
}

void ChanConfigCompBase::ColorPickButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto all = getLocalBounds().toFloat();
    g.setGradientFill(MakeColourGradient(GetGradientStops(3), true, all));
    g.fillRoundedRectangle(all, 8.0f);
    paintPaletteIcon(g, iconArea.toFloat());
    const auto swatch = swatchArea.toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(colour, swatch.getY(), swatchShaded(colour, swatchFootShade),
                                                     swatch.getBottom()));
    g.fillRoundedRectangle(swatch, 4.5f);
    // A press lays UI colour 0 over the whole button at 0x33 of 0xFF, one fifth opaque, so the
    // colours stay readable beneath it.
    if (down)
    {
        g.setColour(GetUIColour(0).withAlpha(juce::uint8(0x33)));
        g.fillRoundedRectangle(all, 8.0f);
    }
}

void ChanConfigCompBase::ColorPickButton::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p == &currentChannel.selectedChannel)
        ShowChannel(currentChannel.selectedChannel.Get());
}

// A number out of range, such as the -1 set by Close, leaves the last colour standing. The records
// are local and nothing listens to them, so later colour picks reach the swatch through SetColour
// instead.
void ChanConfigCompBase::ColorPickButton::ShowChannel(int n)
{
    if (n < 0 || n >= channelCount)
        return;
    const MxSyncTypes::Channel record(client, n);
    const MxSyncTypes::InputSource source(client, channelSourceOf(record));
    SetColour(source.inputColour.Get());
}

void ChanConfigCompBase::ColorPickButton::SetColour(juce::Colour c)
{
    colour = c;
    repaint();
}

// ---- ColorPickSlider -------------------------------------------------------

ChanConfigCompBase::ColorPickSlider::ColorPickSlider(SyncMultiClient& c, MxSyncTypes::CurrentChannel& channel,
                                                     sigslot::signal_st<juce::Colour>& changed)
    : client(c), currentChannel(channel), colourChanged(changed)
{
    setOpaque(false);
    // Type -1 and the range 0 to 11 are the state before any channel is bound; the OnChanged call
    // at the end replaces them if a valid channel is already selected.
    lookAndFeel.SetColourType(-1);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 11.0, 1.0);
    slider.setOpaque(false);
    slider.addListener(this);
    addAndMakeVisible(slider);
    currentChannel.selectedChannel.AddListener(this);
    OnChanged(currentChannel.selectedChannel);
}

ChanConfigCompBase::ColorPickSlider::~ColorPickSlider()
{
    currentChannel.selectedChannel.RemoveListener(this);
    // No record exists until a valid channel has been selected, so there may be no source listener
    // to remove.
    if (channelRecord != nullptr)
        channelRecord->channelInputSource.RemoveListener(this);
    slider.removeListener(this);
    // JUCE requires a component to let go of its look and feel before that object is destroyed.
    slider.setLookAndFeel(nullptr);
}

void ChanConfigCompBase::ColorPickSlider::paint(juce::Graphics& g)
{
    const auto all = getLocalBounds().toFloat();
    g.setGradientFill(MakeColourGradient(GetGradientStops(3), true, all));
    g.fillRoundedRectangle(all, 8.0f);
}

void ChanConfigCompBase::ColorPickSlider::resized()
{
    slider.setBounds(getLocalBounds());
}

void ChanConfigCompBase::ColorPickSlider::OnChanged(SyncPropertyBase<int>& p)
{
    if (&p != &currentChannel.selectedChannel)
        return;
    const int n = currentChannel.selectedChannel.Get();
    if (n < 0 || n >= channelCount)
        return;
    // The listener has to leave before the next line destroys the record that holds the property.
    // A selection out of range returned earlier, so the previous channel stays bound in that case.
    if (channelRecord != nullptr)
        channelRecord->channelInputSource.RemoveListener(this);
    channelRecord = std::make_unique<MxSyncTypes::Channel>(client, n);
    channelRecord->channelInputSource.AddListener(this);
    BindSource();
}

void ChanConfigCompBase::ColorPickSlider::OnChanged(SyncPropertyBase<InputSourceType>& p)
{
    // Another source on the selected channel: the list and the record are
    // that source's, or a pick would recolour the old one.
    if (channelRecord != nullptr && &p == &channelRecord->channelInputSource)
        BindSource();
}

// Points the slider at the source of the bound channel. Needs channelRecord to be set, which both
// callers make sure of.
void ChanConfigCompBase::ColorPickSlider::BindSource()
{
    const int t = channelSourceOf(*channelRecord);
    // The record is kept when the new channel has the same source, since the colour belongs to the
    // source and not to the channel.
    if (sourceRecord == nullptr || sourceRecord->source != t)
        sourceRecord = std::make_unique<MxSyncTypes::InputSource>(client, t);
    lookAndFeel.SetColourType(t);
    // Sources 0 to 6 get 13 steps and the rest 12: source 3 runs from 0 to 12, source 9 or -1 from
    // 0 to 11. SetColourType comes first so that the list matches when the colour is looked up.
    slider.setRange(0.0, t < 0 || t > 6 ? 11.0 : 12.0, 1.0);
    ShowSourceColour();
}

void ChanConfigCompBase::ColorPickSlider::ShowSourceColour()
{
    if (sourceRecord == nullptr)
        return;
    // Silent: placing the slider is no pick.
    slider.setValue(configColourIndexIn(lookAndFeel, sourceRecord->inputColour.Get()), juce::dontSendNotification);
    repaint();
}

void ChanConfigCompBase::ColorPickSlider::sliderValueChanged(juce::Slider* s)
{
    if (s != &slider || sourceRecord == nullptr || lookAndFeel.colours.empty())
        return;
    // The slider's range and the list's length are set separately, so the position is clamped to
    // the list: step 12 on a list of 12 colours picks entry 11.
    const int last = int(lookAndFeel.colours.size()) - 1;
    const auto picked = lookAndFeel.colours[size_t(std::clamp(int(slider.getValue()), 0, last))];
    // A move that ends on the stored colour neither writes nor signals.
    if (picked == sourceRecord->inputColour.Get())
        return;
    // Written before the signal, so a slot that reads the record already finds the new colour.
    sourceRecord->inputColour.Set(picked);
    if (!colourChanged.blocked())
        colourChanged(picked);
}

// ---- ChanConfigCompBase ----------------------------------------------------

ChanConfigCompBase::ChanConfigCompBase(int pageType, SyncMultiClient& c, sigslot::signal<bool>& shown,
                                       MxSyncTypes::CurrentChannel& channel, Property_Base<UID>& device,
                                       Property_Base<bool>& flagA, GUIInfo& gui, Property_Base<bool>& usb2,
                                       ProcessingProperties& channelProcessing, ProcessingProperties& hostedProcessing,
                                       Property_Base<bool>& hostFlag, Property_Base<bool>& flagD,
                                       Property_Base<bool>& interactionFlag)
    : type(pageType),
      client(c),
      windowShown(shown),
      currentChannel(channel),
      selectedChannel(c, { SyncIds::SYSTEM }, SyncIds::systemChannelSelected, 0),
      boardType(c, { SyncIds::SYSTEM }, SyncIds::boardType, 0),
      currentDevice(device),
      sourceIsUsb2(usb2),
      usb2HostFlag(hostFlag)
{
    setOpaque(false);
    closeButton = std::make_unique<CloseWindowButton>();
    backButton = std::make_unique<BackArrowButton>();
    colourButton = std::make_unique<ColorPickButton>(c, currentChannel);
    // A pick on the slider reaches the swatch this way. The slot below covers the other case,
    // where the channel's source changes and the button has to read a different source's colour.
    colourSlot = colourChanged.connect([this](juce::Colour col) { colourButton->SetColour(col); });
    sourceSlot = sourceChannelChanged.connect([this](int ch) { colourButton->ShowChannel(ch); });
    colourSelector = std::make_unique<ColorPickSlider>(c, currentChannel, colourChanged);
    previousButton = std::make_unique<ConfigChevronButton>("Previous channel", true);
    nextButton = std::make_unique<ConfigChevronButton>("Next channel", false);
    // The processor page follows its own type; the page's number and it mirror each other.
    processorTypeSlot = processorType.changed.connect(
        [this](ChannelProcessorType t) { processorPage.set(static_cast<int>(t)); });
    // Each slot sets the other property, so this mirror depends on a set to the current value
    // raising no change; otherwise the two would keep calling each other.
    processorPageSlot = processorPage.changed.connect(
        [this](int page) { processorType.set(static_cast<ChannelProcessorType>(page)); });
    processorView = std::make_unique<ZarnexProcessingMx>(processorType, c, hideColourSelector, flagA, gui, usb2,
                                                         channelProcessing, hostedProcessing, hostFlag, flagD);
    effectsView = std::make_unique<ChannelEffects>(c, effectsPage);
    overwriteDialog = std::make_unique<MxDialogPopup>(IconSmall, interactionFlag);
    // One record for each channel, kept for the page's lifetime, lets Steppable ask about channels
    // that are not selected.
    for (int i = 0; i < channelCount; ++i)
        channels[size_t(i)] = std::make_unique<MxSyncTypes::Channel>(c, i);

    closeButton->setSize(34, 34);
    closeButton->setDescription("Close Channel Configuration");
    closeButton->onClick = [this] { Close(); };
    backButton->setSize(34, 34);
    backButton->setDescription("Back to Channel Configuration");
    backButton->onClick = [this] { BackToMainView(); };
    colourButton->setDescription("Color Selector");
    previousButton->setDescription("Previous channel");
    nextButton->setDescription("Next channel");
    for (juce::Button* b :
         std::initializer_list<juce::Button*> { colourButton.get(), previousButton.get(), nextButton.get() })
        b->addListener(this);
    for (juce::Component* k : std::initializer_list<juce::Component*> {
             closeButton.get(), backButton.get(), colourButton.get(), previousButton.get(), nextButton.get(),
             processorView.get(), effectsView.get() })
    {
        k->setOpaque(false);
        addAndMakeVisible(k);
    }
    // Added hidden; ToggleColourSelector is what brings it up.
    addChildComponent(*colourSelector);

    auto& dialog = overwriteDialog->getContent();
    dialog.icon = createDrawableFromSvg(configWarningSvg);
    if (dialog.icon != nullptr)
        dialog.icon->replaceColour(juce::Colour(0xFFD12A2A), GetUIColour(118));
    dialog.button1->label.setText("Overwrite", juce::dontSendNotification);
    dialog.button1->colour = GetUIColour(118);
    dialog.button2->label.setText("Cancel", juce::dontSendNotification);
    dialog.button2->colour = GetUIColour(2);
    dialog.text = "Preset name already exists.\nOverwrite?";
    overwriteDialog->textChanged();
    addChildComponent(*overwriteDialog);
    overwriteSlot = presetOverwriteRequest.connect([this](ButtonActions a) { ShowOverwritePrompt(std::move(a)); });
    // The window closed over the question answers it as cancelled: no
    // question stays open, holding the pages' interaction, behind it.
    windowSlot = windowShown.connect([this](bool open) {
        if (!open && overwriteDialog->isVisible())
            overwriteDialog->getContent().button2->onClick();
    });

    selectedChannel.AddListener(this);
    currentChannel.selectedChannel.AddListener(this);
    hideSlot = hideColourSelector.connect([this] { colourSelector->setVisible(false); });
    // Connected after the views and buttons are built, because UpdateView uses them without null
    // tests. While another device kind is current a page change leaves this view alone.
    processorSlot = processorPage.changed.connect([this](int) {
        if (!OnShow())
            return;
        if (effectsPage.get() != noEffectsPage)
            effectsPage.set(noEffectsPage);
        UpdateView();
    });
    effectsSlot = effectsPage.changed.connect([this](int) {
        if (!OnShow())
            return;
        if (processorPage.get() != noProcessorPage)
            processorPage.set(noProcessorPage);
        UpdateView();
    });
    // The handler returns early when another device kind is current or no channel is selected, so
    // UpdateView is called separately to give the buttons and views their first visibility.
    OnChanged(currentChannel.selectedChannel);
    UpdateView();
}

ChanConfigCompBase::~ChanConfigCompBase()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Must come while the records still exist, as the listeners sit on properties inside them.
    UnbindChannel();
    currentChannel.selectedChannel.RemoveListener(this);
    selectedChannel.RemoveListener(this);
    for (juce::Button* b :
         std::initializer_list<juce::Button*> { colourButton.get(), previousButton.get(), nextButton.get() })
        b->removeListener(this);
    // Reset by hand so that the dialog and the installed parts are destroyed while the page's
    // other members are still alive.
    overwriteDialog.reset();
    pageDots.reset();
    processingTab.reset();
    sourceSetup.reset();
}

ChanConfigMXS::~ChanConfigMXS() = default;
ChanConfigCompact::~ChanConfigCompact() = default;

// Takes ownership of the variant's parts. Any of the three may be null, which is why later uses
// test them. Their bounds come from resized(), reached through RefreshSourceImage.
void ChanConfigCompBase::Install(std::unique_ptr<juce::Component> setup, std::unique_ptr<juce::Component> tab,
                                 std::unique_ptr<PageDotsBase> dots)
{
    sourceSetup = std::move(setup);
    processingTab = std::move(tab);
    pageDots = std::move(dots);
    for (juce::Component* k :
         std::initializer_list<juce::Component*> { sourceSetup.get(), processingTab.get(), pageDots.get() })
        if (k != nullptr)
        {
            k->setOpaque(false);
            addAndMakeVisible(k);
        }
    // New children are added in front of older ones, so the two overlays are raised again. The
    // dialog goes last and therefore ends up on top of the colour selector.
    colourSelector->toFront(false);
    overwriteDialog->toFront(false);
    // The variants' pictures: not reachable from the base's constructor.
    RefreshSourceImage();
    UpdateView();
}

// Compares the current device's kind with the page's type; it says nothing about whether the
// component is visible.
bool ChanConfigCompBase::OnShow() const
{
    return int(currentDevice.get().kind()) == type;
}

bool ChanConfigCompBase::MainView() const
{
    return processorPage.get() == noProcessorPage && effectsPage.get() == noEffectsPage;
}

// Gives -1 with no channel bound. That value matches no picture, badge or layout case, so callers
// can compare it without a null test first.
int ChanConfigCompBase::BoundSource() const
{
    return boundChannel == nullptr ? -1 : channelSourceOf(*boundChannel);
}

void ChanConfigCompBase::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The synced selection only passes its value on; binding is left to the other property's
    // notification. If it becomes 5, currentChannel is set to 5, and that call finds the two equal
    // and goes on to bind channel 5. The equality tests stop the pair from echoing. This direction
    // also works while another device kind is current.
    if (&p == &selectedChannel)
    {
        if (selectedChannel.Get() != currentChannel.selectedChannel.Get())
            currentChannel.selectedChannel.Set(selectedChannel.Get());
        return;
    }
    if (&p != &currentChannel.selectedChannel || !OnShow())
        return;
    const int n = currentChannel.selectedChannel.Get();
    if (selectedChannel.Get() != n)
        selectedChannel.Set(n);
    // Tested after the mirroring, so a -1 still reaches the synced selection. The records of the
    // last valid channel stay bound.
    if (n < 0 || n >= channelCount)
        return;
    // The old records must lose their listeners before the new ones take their place.
    UnbindChannel();
    boundChannel = std::make_shared<MxSyncTypes::Channel>(client, n);
    boundSource = std::make_shared<MxSyncTypes::InputSource>(client, channelSourceOf(*boundChannel));
    boundSource->inputType.AddListener(this);
    BindChannel();
    RefreshSourceImage();
    resized();
    repaint();
    UpdateView();
}

void ChanConfigCompBase::BindChannel()
{
    if (!OnShow() || boundChannel == nullptr)
        return;
    boundChannel->channelInputSource.AddListener(this);
    // Calls the handler by hand, so a newly bound channel takes the same path as a changed source,
    // down to the signal that updates the colour button.
    OnChanged(boundChannel->channelInputSource);
}

// The source is unchanged here and only its mode differs, so a new picture is enough and no record
// is rebound.
void ChanConfigCompBase::OnChanged(SyncPropertyBase<InputModeType>& p)
{
    if (OnShow() && boundSource != nullptr && &p == &boundSource->inputType)
        RefreshSourceImage();
}

// Accepts either record being null, so it can run before the first binding and more than once.
void ChanConfigCompBase::UnbindChannel()
{
    if (boundChannel != nullptr)
        boundChannel->channelInputSource.RemoveListener(this);
    if (boundSource != nullptr)
        boundSource->inputType.RemoveListener(this);
    boundChannel.reset();
    boundSource.reset();
}

void ChanConfigCompBase::OnChanged(SyncPropertyBase<InputSourceType>& p)
{
    if (!OnShow() || boundChannel == nullptr || &p != &boundChannel->channelInputSource)
        return;
    // The source record follows the channel's source, not only selections.
    const int s = channelSourceOf(*boundChannel);
    // When called through BindChannel the record was just made for this source and is kept. When
    // the source itself changed, the listener moves from the old record to the new one.
    if (boundSource == nullptr || boundSource->source != s)
    {
        if (boundSource != nullptr)
            boundSource->inputType.RemoveListener(this);
        boundSource = std::make_shared<MxSyncTypes::InputSource>(client, s);
        boundSource->inputType.AddListener(this);
    }
    RefreshSourceImage();
    resized();
    repaint();
    UpdateView();
    // Sent last, after the page has its new state. The button reads the colour again because
    // another source brings another colour, even on the same channel.
    sourceChannelChanged(currentChannel.selectedChannel.Get());
}

// Derives everything shown from the two page properties and the bound channel, so it can be called
// at any time after construction.
void ChanConfigCompBase::UpdateView()
{
    // Two open pages cannot share the space, so both are closed. The sets can run this method
    // again through the page slots; main is read afterwards and sees both closed.
    if (processorPage.get() != noProcessorPage && effectsPage.get() != noEffectsPage)
    {
        processorPage.set(noProcessorPage);
        effectsPage.set(noEffectsPage);
    }
    const bool main = MainView();
    closeButton->setVisible(main);
    backButton->setVisible(!main);
    for (juce::Component* k : { sourceSetup.get(), processingTab.get() })
        if (k != nullptr)
            k->setVisible(main);
    processorView->setVisible(processorPage.get() != noProcessorPage && effectsPage.get() == noEffectsPage);
    effectsView->setVisible(processorPage.get() == noProcessorPage && effectsPage.get() != noEffectsPage);

    // With both flags set the channel's own settings are not consulted: effects are disabled and
    // the processor view is enabled.
    if (sourceIsUsb2.get() && usb2HostFlag.get())
    {
        effectsView->setEnabled(false);
        processorView->setEnabled(true);
    }
    else if (boundChannel != nullptr)
    {
        // Reached with a channel bound; without one the views keep their previous enabled state.
        const int s = BoundSource();
        const bool bypass = boundChannel->channelBypassProcessing.Get();
        const bool advanced = boundChannel->channelAdvancedProcessing.Get();
        // Source 11 is left out because it rules out both views, while these rule out effects
        // alone. Source 8 with advanced processing on and no bypass gives processor but no
        // effects; source 0 without advanced processing gives the reverse.
        const bool digital = (s >= 7 && s <= 10) || (s >= 12 && s <= 15);
        effectsView->setEnabled(!digital && s != 11 && !bypass);
        processorView->setEnabled(s != 11 && advanced && !bypass);
    }
    // isEnabled is also false when a parent is disabled, so the dimming follows the effective
    // state and not just the flags set above.
    for (juce::Component* v : { processorView.get(), effectsView.get() })
        v->setAlpha(v->isEnabled() ? 1.0f : configDisabledAlpha);
    repaint();
}

// Steppable uses an accepted number as an index into channels, so this and its override must
// accept nothing outside 0 to channelCount - 1.
bool ChanConfigCompBase::HasChannel(int channel) const
{
    return Channels::onModel(ConsoleModel::flagship, channel);
}

bool ChanConfigCompact::HasChannel(int channel) const
{
    return Channels::onModel(ConsoleModel::compact, channel);
}

bool ChanConfigCompBase::Steppable(int channel) const
{
    // A number outside the source table is no source, whatever the console says.
    return HasChannel(channel) && InputSources::isSource(channelSourceOf(*channels[size_t(channel)]));
}

void ChanConfigCompBase::SelectPreviousChannel()
{
    Step(-1);
}

void ChanConfigCompBase::SelectNextChannel()
{
    Step(+1);
}

// Wraps at both ends: going back from 0 starts at channelCount - 1, going forward from the last
// channel starts at 0.
void ChanConfigCompBase::Step(int direction)
{
    const int c = currentChannel.selectedChannel.Get();
    // From a channel the console has not, there is no next or previous one.
    if (c != -1 && !HasChannel(c))
        return;
    // A page with nothing selected starts the way back at channel 7.
    int candidate = direction < 0 ? (c < 0 ? 7 : (c + channelCount - 1) % channelCount)
                                  : (c < 0 ? 0 : (c + 1) % channelCount);
    // At most one full round, so it ends even if no channel qualifies, and then the selection
    // stays. The last candidate is the starting channel itself, if there was one.
    for (int visited = 0; visited < channelCount; ++visited)
    {
        if (Steppable(candidate))
        {
            // Closed before the selection changes, so the new channel appears in the main view.
            if (!MainView())
            {
                processorPage.set(noProcessorPage);
                effectsPage.set(noEffectsPage);
            }
            currentChannel.selectedChannel.Set(candidate);
            return;
        }
        // Adding channelCount keeps the left side from going negative, since C++ would give -1 % n
        // as -1 and not as n - 1.
        candidate = (candidate + direction + channelCount) % channelCount;
    }
}

void ChanConfigCompBase::ToggleColourSelector()
{
    if (!OnShow())
        return;
    if (colourSelector->isVisible())
    {
        colourSelector->setVisible(false);
        return;
    }
    colourSelector->setVisible(true);
    colourSelector->toFront(false);
    // The slider does not listen to the source's colour, so it is placed afresh at each opening.
    colourSelector->ShowSourceColour();
}

void ChanConfigCompBase::OnColourChanged(juce::Colour c)
{
    if (OnShow())
        RecolourSourceImages(c);
}

void ChanConfigCompBase::Close()
{
    // Announced before the selection is cleared, so an open overwrite question is cancelled while
    // the channel is still selected. With boardType 2 the selection is kept.
    windowShown(false);
    if (boardType.Get() != 2)
        currentChannel.selectedChannel.Set(-1);
}

void ChanConfigCompBase::BackToMainView()
{
    processorPage.set(noProcessorPage);
    effectsPage.set(noEffectsPage);
}

void ChanConfigCompBase::OnHostedDeviceChanged(int)
{
    BackToMainView();
    // If both pages were already closed, the sets above bring no change of page, so the enabled
    // states are worked out again here.
    UpdateView();
}

std::unique_ptr<juce::Drawable> ChanConfigCompBase::InputModePicture() const
{
    // Without a source record the mode is -1, which fails the range test below. The result is then
    // null, and paint draws nothing for it.
    const int mode = boundSource == nullptr ? -1 : int(boundSource->inputType.Get());
    if (mode < 0 || mode >= int(std::size(configInputModePictures)))
        return nullptr;
    return configPicture(configInputModePictures[mode]);
}

void ChanConfigCompBase::UpdateSourceImage()
{
    if (boundChannel == nullptr || boundSource == nullptr)
        return;
    // Cleared first, so a source with no picture or badge does not keep those of the previous one.
    badgeImage.reset();
    sourceImage.reset();
    const int s = BoundSource();
    if (s == 0 || s == 1 || s == 4)
    {
        sourceImage = InputModePicture();
        // Sources 0 and 1 show "1" and "2"; source 4 shows the pair "1 2" as a pill.
        badgeImage = configBadge(s == 4 ? "1 2" : juce::String(s + 1));
        return;
    }
    for (const auto& row : configSourcePictures)
        if (s >= row.first && s <= row.last)
            sourceImage = configPicture(row.body);
    // These three share one picture, so the number carries the difference: source 17 shows "2".
    if (s >= 16 && s <= 18)
        badgeImage = configBadge(juce::String(s - 15));
}

// The order matters: the pictures are rebuilt in their base colours, then tinted, and resized()
// comes last because the split between badge and picture depends on the source.
void ChanConfigCompBase::RefreshSourceImage()
{
    UpdateSourceImage();
    if (boundSource != nullptr)
        RecolourSourceImages(boundSource->inputColour.Get());
    resized();
}

void ChanConfigCompBase::RecolourSourceImages(juce::Colour c)
{
    for (auto* d : { sourceImage.get(), badgeImage.get() })
    {
        if (d == nullptr)
            continue;
        d->replaceColour(GetUIColour(1), c);
        // After a first tint UI colour 1 is gone from the picture, so each palette colour is tried
        // as the earlier tint. A picture in 0xFFDD1919 can thus turn to 0xFF0047FF without being
        // rebuilt.
        for (const auto& entry : Palette())
            d->replaceColour(entry, c);
    }
    repaint();
}

// Adds badges for four sources that the base leaves without a picture: 2 gives "3", 3 gives "4", 5
// gives "2 3" and 6 gives "3 4". The rest goes to the base.
void ChanConfigMXS::UpdateSourceImage()
{
    const int s = BoundSource();
    if (boundSource != nullptr && (s == 2 || s == 3 || s == 5 || s == 6))
    {
        sourceImage = InputModePicture();
        badgeImage = configBadge(s == 2 ? "3" : s == 3 ? "4" : s == 5 ? "2 3" : "3 4");
    }
    else
        ChanConfigCompBase::UpdateSourceImage();
}

void ChanConfigCompact::UpdateSourceImage()
{
    const int s = BoundSource();
    // These show nothing on this variant, so the images are cleared here; the base is not called
    // and would not do it.
    if (s == 3 || s == 5 || s == 6)
    {
        sourceImage.reset();
        badgeImage.reset();
    }
    else if (s == 2)
    {
        badgeImage.reset();
        sourceImage = configPicture(configHeadsetPicture);
        // Moves the headset from UI colour 0 to colour 1, the one RecolourSourceImages searches
        // for.
        if (sourceImage != nullptr)
            sourceImage->replaceColour(GetUIColour(0), GetUIColour(1));
    }
    else
        ChanConfigCompBase::UpdateSourceImage();
}

// Needs the full image area and must run once a layout pass, as a second call would halve it
// again. From 85 by 60 the badge gets 32 by 50 on the left and the picture 33 by 50 on the right.
void ChanConfigCompBase::SplitImageArea()
{
    badgeArea = imageArea.withWidth(imageArea.getWidth() / 2).reduced(5);
    imageArea = imageArea.withTrimmedLeft(imageArea.getWidth() / 2).reduced(5);
}

void ChanConfigMXS::resized()
{
    // The base comes first because it resets both areas. It does not split for these four sources,
    // so the split below is the single one.
    ChanConfigCompBase::resized();
    const int s = BoundSource();
    if (s == 2 || s == 3 || s == 5 || s == 6)
        SplitImageArea();
}

void ChanConfigCompact::resized()
{
    // Base first here too, since it sets imageArea afresh; shrinking it before would be lost.
    // Source 2 then gets 71 by 46 instead of 85 by 60.
    ChanConfigCompBase::resized();
    if (BoundSource() == 2)
        imageArea = imageArea.reduced(7);
}

// The first action belongs to Overwrite, the second to Cancel. While another device kind is
// current the request is dropped and neither action runs.
void ChanConfigCompBase::ShowOverwritePrompt(ButtonActions actions)
{
    if (!OnShow())
        return;
    auto& dialog = overwriteDialog->getContent();
    // An empty action becomes one that does nothing, so the buttons always have something to call.
    dialog.button1Function = actions[0] ? std::move(actions[0]) : [] {};
    dialog.button2Function = actions[1] ? std::move(actions[1]) : [] {};
    overwriteDialog->toFront(false);
    overwriteDialog->shown(true);
}

void ChanConfigCompBase::buttonClicked(juce::Button* b)
{
    if (b == previousButton.get() || b == nextButton.get())
    {
        // The selector is hidden before the step, so it does not stay open over a newly selected
        // channel.
        if (!hideColourSelector.blocked())
            hideColourSelector();
        if (b == previousButton.get())
            SelectPreviousChannel();
        else
            SelectNextChannel();
    }
    else if (b == colourButton.get())
        ToggleColourSelector();
}

void ChanConfigCompBase::mouseDown(const juce::MouseEvent& e)
{
    // A press beside the open selector dismisses it. Child bounds and the position of a press on
    // the page share the page's coordinates, so no conversion is needed.
    if (colourSelector->isVisible() && !colourSelector->getBounds().contains(e.getPosition()))
        hideColourSelector();
}

void ChanConfigCompBase::paint(juce::Graphics& g)
{
    if (!OnShow())
        return;
    const auto all = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(137), 0.0f, GetUIColour(138), all.getBottom()));
    g.fillRoundedRectangle(all, 8.0f);
    // The panels belong to the main view, while the source's picture and badge are drawn in the
    // other views too.
    if (MainView())
    {
        g.setColour(GetUIColour(91));
        g.fillRoundedRectangle(leftPanelArea.toFloat(), 4.6f);
        g.fillRoundedRectangle(rightPanelArea.toFloat(), 4.6f);
    }
    // A source may have no image and resized() may leave an area empty, so both are tested before
    // drawing.
    if (sourceImage != nullptr && !imageArea.isEmpty())
        sourceImage->drawWithin(g, imageArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (badgeImage != nullptr && !badgeArea.isEmpty())
        badgeImage->drawWithin(g, badgeArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

// Recomputes each area from the page's size and the bound source. The variants run it first and
// then adjust imageArea and badgeArea.
void ChanConfigCompBase::resized()
{
    const int w = getWidth(), h = getHeight();
    overwriteDialog->setBounds(getLocalBounds());
    closeButton->setBounds(juce::Rectangle<int>(34, 34).withCentre({ 38, 28 }));
    // Close and back share one place, because UpdateView shows exactly one of them.
    backButton->setBounds(closeButton->getBounds());
    colourButton->setBounds(w - 82, 10, 62, 34);
    // Hangs directly below the colour button, whose bottom is at 44, with the same right edge at w
    // - 20.
    colourSelector->setBounds(w - 532, 44, 512, 35);
    imageArea = { w / 2 - 42, 2, 85, 60 };
    // Centres the strip of dots: at a width of 780 g is 303 and the strip 174 wide. The arrows
    // then start at 330 and 428, each 27 in from its end of the strip.
    const int g = (w - 173) / 2;
    dotsArea = { g, 63, std::max(w - 2 * g, 0), 7 };
    if (pageDots != nullptr)
        pageDots->setBounds(dotsArea);
    previousButton->setBounds(g + 27, 24, 22, 22);
    nextButton->setBounds(g + dotsArea.getWidth() - 49, 24, 22, 22);
    effectsView->setBounds(0, 80, w, std::max(h - 80, 0));
    processorView->setBounds(ZarnexProcessingUI::placedIn(getLocalBounds()));
    const int panelHeight = std::max(h - 104, 0);
    // At a width of 780 the left panel covers 40 to 384 and the right one 399 to 743. The clamp
    // narrows the left panel on a small page. A height of h - 104 leaves 24 free below, and max
    // keeps it from going negative.
    leftPanelArea = { 40, 80, std::clamp(w - 40, 0, configPanelWidth), panelHeight };
    rightPanelArea = { w - 381, 80, std::clamp(w - 37 - (w - 381), 0, configPanelWidth), panelHeight };
    if (sourceSetup != nullptr)
        sourceSetup->setBounds(leftPanelArea);
    if (processingTab != nullptr)
        processingTab->setBounds(rightPanelArea);
    // Emptied on each pass, so a badge area from an earlier source is not reused; only a split
    // fills it again.
    badgeArea = {};
    const int s = BoundSource();
    // These sources have a picture and no badge, so the picture keeps the middle and just shrinks
    // by 7 on each side. The sources below carry a badge and share the area with it.
    if ((s >= 7 && s <= 15))
        imageArea = imageArea.reduced(7);
    else if (s == 0 || s == 1 || s == 4 || (s >= 16 && s <= 18))
        SplitImageArea();
    juce::ignoreUnused(configPageWidth);
}
