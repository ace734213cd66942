/*
 * Presents and edits the audio processing of one mixer source, either through a few macro controls
 * or block by block. While shown, the panel follows the current device and source: a change first
 * unlinks the old record from the controls, then links the new one. User actions write to the
 * record or to processingType, and change signals carry the result back to the toggles, the power
 * mask and the menu rows. Update turns the record's flags, the hosted device and the chosen type
 * into what is visible, then has resized lay it out. The type selector and the reset dialog share
 * one flag that keeps the surrounding overlay open.
 */
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "session/Session.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"
#include "ui/lumara/mixer/MixerArtwork.h"
#include "ui/lumara/mixer/ProcessingArtwork.h"
#include "ui/lumara/processing/ZarnexBasePanel.h"
#include "ui/lumara/processing/ZarnexDSPPanel.h"
#include "ui/lumara/processing/ZarnexEQPanel.h"
#include "ui/processing/ToggleWithHold.h"

#include <algorithm>

// Named: the library is compiled in batches.
namespace zarnex_processing_panel {

using Panel = ZarnexProcessingPanel;
using Type = ZarnexProcessingPanel::ProcessingType;
namespace art = processing_artwork;

const juce::Colour accent { 0xffbdff00 };
constexpr juce::uint32 iconGrey = 0xFF7C7C7C;

// Guards the index into audioSources. A source type can hold a number outside the array, and that
// counts as having no source.
bool isSource(int s)
{
    return s >= 0 && s < LumaraAudioRecords::audioSourceCount;
}

// For sources 23 to 28 the record's usbPid decides what the panel offers; for other sources
// hostRule ignores it.
bool isHostingSource(int s)
{
    return s >= 23 && s <= 28;
}

// The selector's types: text, icon and the size the icon is drawn at.
struct TypeRow
{
    Type type;
    const char* text;
    const char* svg;
    int width, height;
};

// TypeItem, TypeText and the selector's items draw on this table, so a type missing here has no
// menu row and an empty text. The order of the rows does not set the menu's order, which follows
// offeredTypes.
const std::array<TypeRow, 7>& typeRows()
{
    static const std::array<TypeRow, 7> rows { {
        { Panel::HighPassFilter, "HIGH PASS FILTER", art::typeHighPass, 11, 12 },
        { Panel::DeEsser, "DE-ESSER", art::typeDeEsser, 12, 12 },
        { Panel::NoiseGate, "NOISE GATE", art::typeNoiseGate, 18, 10 },
        { Panel::Compressor, "COMPRESSOR", art::typeCompressor, 14, 17 },
        { Panel::Equaliser, "3-BAND EQ", art::typeEqualiser, 10, 10 },
        { Panel::Exciter, "EXCITER", art::typeExciter, 11, 11 },
        { Panel::Panning, "PANNING", art::typePanning, 16, 6 },
    } };
    return rows;
}

// The block whose on flag a type switches: 0 to 6, or -1 for none.
int blockOfType(int type)
{
    // A block returns its own value, which is also its bit in the power mask. A switch type shares
    // the flag of its block: ExciterSwitch and Exciter both lead to cp.exciter.on. Overview gives
    // -1, for which blockOn returns null and FlipOn does nothing.
    switch (type)
    {
        case Panel::HighPassFilter:
        case Panel::DeEsser:
        case Panel::NoiseGate:
        case Panel::Compressor:
        case Panel::Equaliser:
        case Panel::Exciter:
        case Panel::Panning: return type;
        case Panel::NoiseGateSwitch: return Panel::NoiseGate;
        case Panel::CompressorSwitch: return Panel::Compressor;
        case Panel::ExciterSwitch: return Panel::Exciter;
        default: return -1;
    }
}

// The pointer leads into the record and is valid no longer than the record is. FlipOn uses it at
// once and does not keep it.
Property_Base<bool>* blockOn(AudioChannelProcessing& cp, int block)
{
    switch (block)
    {
        case Panel::HighPassFilter: return &cp.hpf.on;
        case Panel::DeEsser: return &cp.deesser.on;
        case Panel::NoiseGate: return &cp.noiseGate.on;
        case Panel::Compressor: return &cp.compressor.on;
        case Panel::Equaliser: return &cp.eq.on;
        case Panel::Exciter: return &cp.exciter.on;
        case Panel::Panning: return &cp.panning.on;
        default: return nullptr;
    }
}

// The host rule for a source: whether processing is allowed, and whether the
// hosted device takes the whole panel away.
struct HostRule
{
    bool allowed = true;
    bool excluded = false;
};

HostRule hostRule(int source, unsigned short pid)
{
    // Ordinary sources and id 0 keep the defaults, allowed and not excluded. With a device
    // present, 74 is allowed, 38 is not allowed and also excluded, and 21 is neither, which leaves
    // it the overview with its switches.
    if (!isHostingSource(source) || pid == 0)
        return {};
    return { pid == 74 || pid == 84, pid == 38 || pid == 78 };
}

// The record's blocks beside the panel's controls, pair by pair, in the
// order they are chained: the one list that binding and unbinding walk.
// The macro record goes as a whole first.
template <typename Each, typename EachDsp>
void forEachLink(AudioChannelProcessing& cp, Panel& p, Each each, EachDsp eachDsp)
{
    // Both callbacks get the record's side first and the control's second. A pair added here is
    // bound and unbound alike; one chained elsewhere would stay linked after the panel has moved
    // to another source.
    eachDsp(cp.dsp, p.dspPanel->info);
    auto& hpf = *p.hpfPanel;
    each(cp.hpf.on, hpf.power);
    each(cp.hpf.frequency, hpf.frequency);
    each(cp.hpf.slope, hpf.slope);
    auto& de = *p.deesserPanel;
    each(cp.deesser.on, de.power);
    each(cp.deesser.threshold, de.threshold);
    each(cp.deesser.ratio, de.ratio);
    each(cp.deesser.attack, de.attack);
    each(cp.deesser.release, de.release);
    each(cp.deesser.gain, de.gain);
    each(cp.deesser.frequency, de.frequency);
    auto& co = *p.compressorPanel;
    each(cp.compressor.on, co.power);
    each(cp.compressor.threshold, co.threshold);
    each(cp.compressor.ratio, co.ratio);
    each(cp.compressor.attack, co.attack);
    each(cp.compressor.release, co.release);
    each(cp.compressor.gain, co.gain);
    auto& ng = *p.noiseGatePanel;
    each(cp.noiseGate.on, ng.power);
    each(cp.noiseGate.threshold, ng.threshold);
    each(cp.noiseGate.attack, ng.attack);
    each(cp.noiseGate.hold, ng.hold);
    each(cp.noiseGate.release, ng.release);
    each(cp.noiseGate.range, ng.range);
    each(cp.noiseGate.hysteresis, ng.hysteresis);
    auto& eq = *p.eqPanel;
    each(cp.eq.on, eq.power);
    each(cp.eq.lowOn, eq.lowOn);
    each(cp.eq.lowShelf, eq.lowFrequency);
    each(cp.eq.lowGain, eq.lowGain);
    each(cp.eq.lowQ, eq.lowQ);
    each(cp.eq.midOn, eq.midOn);
    each(cp.eq.midBell, eq.midFrequency);
    each(cp.eq.midGain, eq.midGain);
    each(cp.eq.midQ, eq.midQ);
    each(cp.eq.highOn, eq.highOn);
    each(cp.eq.highBell, eq.highFrequency);
    each(cp.eq.highGain, eq.highGain);
    each(cp.eq.highQ, eq.highQ);
    auto& ex = *p.exciterPanel;
    each(cp.exciter.on, ex.power);
    // The two sides use different names here, so the pairing has to be read from these lines:
    // aGMix goes with harmonics, and dWTune with the deepwell frequency.
    each(cp.exciter.aGTune, ex.airglowFrequency);
    each(cp.exciter.aGMix, ex.harmonics);
    each(cp.exciter.dWDrive, ex.drive);
    each(cp.exciter.dWTune, ex.deepwellFrequency);
    auto& pa = *p.panningPanel;
    each(cp.panning.on, pa.power);
    each(cp.panning.pan, pa.pan);
    each(cp.panning.panL, pa.left);
    each(cp.panning.panR, pa.right);
}

std::unique_ptr<ToggleWithHold> makeToggle(const char* svg, int inset, Clock& clock)
{
    // A null svg makes a toggle without an icon, as for the processing, active and advanced
    // toggles.
    auto toggle = std::make_unique<ToggleWithHold>(svg != nullptr ? createDrawableFromSvg(svg) : nullptr, inset, clock);
    toggle->onColour = accent;
    return toggle;
}

void styleLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(GetLumaraFont(16.0f));
    label.setJustificationType(juce::Justification::centredRight);
}

// The depth, sparkle, punch and processing switch a reset gives by input type.
struct SimpleValues
{
    unsigned char depth, sparkle, punch;
    bool processing;
};

SimpleValues simpleValuesFor(int inputType)
{
    // Type 1 gives 75, 80, 70 with processing on, and type 0 the same numbers with it off. Types
    // not listed, such as 11, get 70, 75, 70 with processing off.
    switch (inputType)
    {
        case 0:
        case 12:
        case -1: return { 75, 80, 70, false };
        case 1:
        case 2:
        case 4:
        case 6:
        case 9:
        case 10: return { 75, 80, 70, true };
        case 3:
        case 5:
        case 7:
        case 8: return { 70, 75, 70, true };
        default: return { 70, 75, 70, false };
    }
}

} // namespace zarnex_processing_panel

namespace zpp = zarnex_processing_panel;

// --- the type lists ---------------------------------------------------------------

const ZarnexProcessingPanel::TypeList& ZarnexProcessingPanel::AllBlockTypes()
{
    static const TypeList all { HighPassFilter, DeEsser, NoiseGate, Compressor, Equaliser, Exciter, Panning };
    return all;
}

const ZarnexProcessingPanel::TypeList& ZarnexProcessingPanel::OfferedTypesFor(int productId)
{
    // The lists differ in kind: a block can be opened as a panel, a switch type only flips its
    // block's flag, and Overview matches no toggle, so the grid stays empty. The ids must agree
    // with hostRule: 74 and 84 are allowed there, so in advanced mode Update goes on to a block,
    // while 21 is not allowed and stays on the overview.
    static const TypeList reduced { NoiseGate, Compressor, Exciter };
    static const TypeList switches { NoiseGateSwitch, CompressorSwitch, ExciterSwitch };
    static const TypeList nothing { Overview };
    switch (productId)
    {
        case 74:
        case 84: return reduced;
        case 21:
        case 26:
        case 28:
        case 51:
        case 53:
        case 62: return switches;
        case 10:
        case 35:
        case 42:
        case 46:
        case 70:
        case 88:
        case 97:
        case 106:
        case 112:
        case 125: return nothing;
        default: return AllBlockTypes();
    }
}

juce::String ZarnexProcessingPanel::TypeText(ProcessingType type)
{
    // Overview and the switch types have no row and give an empty text.
    for (const auto& row : zpp::typeRows())
        if (row.type == type)
            return row.text;
    return {};
}

// --- a menu row ---------------------------------------------------------------------

ZarnexProcessingPanel::TypeItem::TypeItem(ProcessingType type)
{
    for (const auto& row : zpp::typeRows())
        if (row.type == type)
        {
            icon = createDrawableFromSvg(row.svg);
            if (icon != nullptr)
            {
                // The recolouring works on a copy, so the grey original remains for the unselected
                // state. It replaces exactly iconGrey, so an icon drawn in another grey would look
                // the same when selected.
                selectedIcon = icon->createCopy();
                selectedIcon->replaceColour(juce::Colour(zpp::iconGrey), juce::Colours::white);
            }
            iconWidth = row.width;
            iconHeight = row.height;
            name = row.text;
        }
    // A row repaints itself when its flags change, so an open menu follows the record without
    // being rebuilt.
    repaints.push_back(on.changed.connect([this](bool) { repaint(); }));
    repaints.push_back(selected.changed.connect([this](bool) { repaint(); }));
}

ZarnexProcessingPanel::TypeItem::~TypeItem() = default;

void ZarnexProcessingPanel::TypeItem::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colours::black);
    // In a row of 258 x 30 an 11 x 12 icon lands at 15, 9, the name starts at 42 and the ON or OFF
    // text fills the last 50 pixels, from 208. Without an icon the name moves to the left edge.
    int iconArea = std::min(w, 42);
    if (auto* drawable = selected.get() ? selectedIcon.get() : icon.get())
        drawable->drawWithin(g,
                             juce::Rectangle<int>((iconArea - iconWidth) / 2, (h - iconHeight) / 2, iconWidth,
                                                  iconHeight)
                                 .toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    else
        iconArea = 0;
    const auto c = selected.get() ? juce::Colours::white : juce::Colour(typeItemColour);
    const int textWidth = w - iconArea;
    g.setFont(GetLumaraFont(14.0f));
    g.setColour(c);
    g.drawText(name, iconArea, 0, textWidth, h, juce::Justification::centredLeft, true);
    g.setColour(on.get() ? c : c.withAlpha(juce::uint8(0x80)));
    const int s = std::min(textWidth, 50);
    g.drawText(on.get() ? "ON" : "OFF", iconArea + textWidth - s, 0, s, h, juce::Justification::centred, true);
}

// --- the selector ---------------------------------------------------------------------

ZarnexProcessingPanel::TypeSelector::TypeSelector(Property_Base<ProcessingType>& type, Property_Base<bool>* hold)
    : processingType(type), keepOpen(hold)
{
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colours::black);
    // The map is keyed by the type's number, which OnPowerMaskChanged reads as a bit index and
    // MakeMenu uses for its look-up.
    for (const auto& row : zpp::typeRows())
        items[int(row.type)] = std::make_unique<TypeItem>(row.type);
    links.push_back(powerMask.changed.connect([this](unsigned char m) { OnPowerMaskChanged(m); }));
    links.push_back(processingType.changed.connect([this](ProcessingType t) { OnProcessingTypeChanged(t); }));
}

ZarnexProcessingPanel::TypeSelector::~TypeSelector()
{
    links.clear();
    if (menuUp)
    {
        // The menu shows our items; it must not outlive them.
        juce::PopupMenu::dismissAllActiveMenus();
        // Once the selector is gone the menu's callback finds a null pointer and returns early, so
        // the hold has to be released here or the overlay would stay open.
        if (keepOpen != nullptr)
            keepOpen->set(false);
    }
}

void ZarnexProcessingPanel::TypeSelector::OnPowerMaskChanged(unsigned char mask)
{
    // Bit n belongs to the item with key n: a mask of 5 turns on items 0 and 2 and turns the
    // others off.
    for (auto& [key, item] : items)
        item->on.set((mask & (1u << key)) != 0);
}

void ZarnexProcessingPanel::TypeSelector::OnProcessingTypeChanged(ProcessingType)
{
    // While the type is Overview or a switch type no key matches, so no row is marked as selected.
    for (auto& [key, item] : items)
        item->selected.set(key == int(processingType.get()));
    repaint();
}

juce::PopupMenu ZarnexProcessingPanel::TypeSelector::MakeMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    for (const auto t : offeredTypes.get())
    {
        const auto found = items.find(int(t));
        if (found == items.end())
            continue; // only blocks have rows
        // The id is the type plus one because JUCE reports 0 for a menu closed without a choice;
        // MenuResult takes the one off again. The item is passed by reference, so the selector
        // keeps owning it and the same rows serve the next menu.
        menu.addCustomItem(int(t) + 1, *found->second, 258, 30, true, nullptr, TypeText(t));
    }
    return menu;
}

void ZarnexProcessingPanel::TypeSelector::MenuResult(int result)
{
    if (result > 0)
        processingType.set(ProcessingType(result - 1));
}

void ZarnexProcessingPanel::TypeSelector::mouseDown(const juce::MouseEvent&)
{
    auto menu = MakeMenu();
    menuUp = true;
    // The menu window takes the focus; the overlay stays open meanwhile.
    if (keepOpen != nullptr)
        keepOpen->set(true);
    // The menu answers later, perhaps after the selector has been destroyed. The safe pointer is
    // null by then, and the answer is dropped.
    juce::Component::SafePointer<TypeSelector> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()),
                       [self](int result) {
                           if (self == nullptr)
                               return;
                           self->menuUp = false;
                           if (self->keepOpen != nullptr)
                               self->keepOpen->set(false);
                           self->MenuResult(result);
                       });
}

void ZarnexProcessingPanel::TypeSelector::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int l = std::min(w, 42);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    const juce::Colour c(typeItemColour);
    g.setColour(c);
    g.setFont(GetLumaraFont(14.0f));
    g.drawText(TypeText(processingType.get()), l, 0, w - l, h, juce::Justification::centredLeft, true);
    // The arrow's box ends 18 pixels before the right edge. At a width of 262, l is 42, r is 202
    // and m is 13, so the triangle runs from x = 231 to 244.
    const int r = (w - l) - std::min(w - l, 18);
    const int m = std::min(r, 13);
    const float x = float(l + r - m - (13 - m) / 2);
    const float top = float((h - 8) / 2);
    juce::Path triangle;
    triangle.addTriangle(x, top, x + 13.0f, top, x + 6.5f, top + 8.0f);
    g.fillPath(triangle);
}

// --- the panel ------------------------------------------------------------------------

ZarnexProcessingPanel::ZarnexProcessingPanel(Session& s, Property_Base<BaseSessionInfo::UID>& device,
                                             Property_Base<SourceType>& source, Property_Base<bool>& hold,
                                             LumaraDialogues& layer)
    : session(s), currentDevice(device), currentSourceType(source), keepOverlayOpen(hold), dialogues(layer)
{
    auto& clock = s.clock();
    const auto font = GetLumaraFont(1.0f);
    logo = createDrawableFromSvg(mixer_artwork::wordmark);
    processingToggle = zpp::makeToggle(nullptr, 0, clock);
    zpp::styleLabel(processingLabel, "PROCESSING");
    dspPanel = std::make_unique<ZarnexDSPPanel>();
    hpfToggle = zpp::makeToggle(zpp::art::toggleHighPass, 5, clock);
    hpfPanel = std::make_unique<ZarnexHPFPanel>(font);
    deesserToggle = zpp::makeToggle(zpp::art::toggleDeEsser, 5, clock);
    deesserPanel = std::make_unique<ZarnexDeesserPanel>(font);
    noiseGateToggle = zpp::makeToggle(zpp::art::toggleNoiseGate, 3, clock);
    noiseGatePanel = std::make_unique<ZarnexNoiseGatePanel>(font, clock);
    compressorToggle = zpp::makeToggle(zpp::art::toggleCompressor, 3, clock);
    compressorPanel = std::make_unique<ZarnexCompressorPanel>(font);
    eqToggle = zpp::makeToggle(zpp::art::toggleEqualiser, 7, clock);
    eqPanel = std::make_unique<ZarnexEQPanel>(font, clock);
    airglowToggle = zpp::makeToggle(zpp::art::toggleAirglow, 5, clock);
    deepwellToggle = zpp::makeToggle(zpp::art::toggleDeepwell, 5, clock);
    exciterPanel = std::make_unique<ZarnexExciterPanel>(font);
    panToggle = zpp::makeToggle(zpp::art::togglePanning, 3, clock);
    panningPanel = std::make_unique<ZarnexPanningPanel>(font);
    noiseGateSwitch = zpp::makeToggle(zpp::art::toggleNoiseGate, 3, clock);
    compressorSwitch = zpp::makeToggle(zpp::art::toggleCompressor, 3, clock);
    airglowSwitch = zpp::makeToggle(zpp::art::toggleAirglow, 5, clock);
    deepwellSwitch = zpp::makeToggle(zpp::art::toggleDeepwell, 5, clock);
    // The order here is the order in the grid. Each tap-only switch stands next to the full toggle
    // of its block, so the sequence of the blocks is the same whichever of the two is offered.
    // resized skips the hidden ones.
    blockToggles = { hpfToggle.get(),        deesserToggle.get(),  noiseGateToggle.get(), noiseGateSwitch.get(),
                     compressorToggle.get(), compressorSwitch.get(), eqToggle.get(),      airglowToggle.get(),
                     airglowSwitch.get(),    deepwellToggle.get(), deepwellSwitch.get(),  panToggle.get() };
    typeSelector = std::make_unique<TypeSelector>(processingType, &keepOverlayOpen);
    activeToggle = zpp::makeToggle(nullptr, 0, clock);
    zpp::styleLabel(activeLabel, "ACTIVE");
    advancedToggle = zpp::makeToggle(nullptr, 0, clock);
    zpp::styleLabel(advancedLabel, "ADVANCED");

    addChildComponent(*dspPanel);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             hpfToggle.get(), hpfPanel.get(), deesserToggle.get(), deesserPanel.get(), noiseGateToggle.get(),
             noiseGatePanel.get(), compressorToggle.get(), compressorPanel.get(), eqToggle.get(), eqPanel.get(),
             airglowToggle.get(), deepwellToggle.get(), exciterPanel.get(), panToggle.get(), panningPanel.get(),
             noiseGateSwitch.get(), compressorSwitch.get(), airglowSwitch.get(), deepwellSwitch.get(),
             typeSelector.get() })
    {
        // These children start hidden; Update decides which of them appear once a source is bound.
        c->setVisible(false);
        addChildComponent(*c);
    }
    addAndMakeVisible(*processingToggle);
    addAndMakeVisible(processingLabel);
    addChildComponent(*activeToggle);
    addChildComponent(activeLabel);
    addAndMakeVisible(*advancedToggle);
    addAndMakeVisible(advancedLabel);
    processingToggle->addListener(this);
    advancedToggle->addListener(this);
    logo->setVisible(false);

    // Taps open a block, holds switch it; the states come back from the record.
    const std::pair<ToggleWithHold*, ProcessingType> blocks[] = {
        { hpfToggle.get(), HighPassFilter }, { deesserToggle.get(), DeEsser },  { noiseGateToggle.get(), NoiseGate },
        { compressorToggle.get(), Compressor }, { eqToggle.get(), Equaliser }, { airglowToggle.get(), Exciter },
        { deepwellToggle.get(), Exciter },      { panToggle.get(), Panning },
    };
    for (const auto& [toggle, type] : blocks)
    {
        // The type is copied into t because a structured binding cannot be captured directly in
        // C++17.
        own.push_back(toggle->onTap.connect([this, t = type] { processingType.set(t); }));
        own.push_back(toggle->onHold.connect([this, t = type] { FlipOn(t); }));
    }
    const std::pair<ToggleWithHold*, ProcessingType> switches[] = {
        { noiseGateSwitch.get(), NoiseGateSwitch },
        { compressorSwitch.get(), CompressorSwitch },
        { airglowSwitch.get(), ExciterSwitch },
        { deepwellSwitch.get(), ExciterSwitch },
    };
    // The switches get no hold action and open no panel: a tap flips the block's flag and the
    // overview stays.
    for (const auto& [toggle, type] : switches)
        own.push_back(toggle->onTap.connect([this, t = type] { FlipOn(t); }));
    // The type is read at the click, so one toggle serves whichever block is open.
    activeToggle->onClick = [this] { FlipOn(processingType.get()); };
    own.push_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    own.push_back(processingType.changed.connect([this](ProcessingType) { Update(); }));
    // A console leaving the session takes its model out of reach of the
    // look-ups: the links to it go at once.
    sessionLink = session.deviceChanged.connect([this](BaseSessionInfo::UID uid) { OnSessionDeviceChanged(uid); });
}

ZarnexProcessingPanel::~ZarnexProcessingPanel()
{
    // The followers of the session, the device and the source go first, so that none of them can
    // bind the panel again while it is being taken down.
    sessionLink.disconnect();
    for (auto& c : sourceConnections)
        c.disconnect();
    // No link of a record may point at the controls once they go.
    OnTargetSourceChanging(currentSourceType.get());
    if (holdingOverlay)
        keepOverlayOpen.set(false);
    own.clear();
    activeToggle->onClick = nullptr;
}

LumaraAudioRecords::AudioSource* ZarnexProcessingPanel::sourceRecord()
{
    // Looks the record up from the current properties instead of using bound, so it also answers
    // while the panel is hidden. Null means no device or a source number outside the array, and
    // callers return early on it.
    const auto uid = currentDevice.get();
    const int s = int(currentSourceType.get());
    if (uid.isNone() || !zpp::isSource(s))
        return nullptr;
    return &GetLumaraInfo(session, uid).audioSources[std::size_t(s)];
}

// --- binding --------------------------------------------------------------------------

void ZarnexProcessingPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The slots have nested lifetimes: 0 follows the device while the panel is shown, 1 and 2
    // follow the source while there is a device, and those from 3 on belong to the bound record.
    // The outer levels are cut here and in OnTargetChanged, the record's in
    // OnTargetSourceChanging.
    sourceConnections[0].disconnect();
    if (isShown)
    {
        sourceConnections[0] = currentDevice.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        // The connection reports later changes only, so the present device is taken on by hand.
        OnTargetChanged(currentDevice.get());
    }
    else
        OnTargetChanged(BaseSessionInfo::UID());
}

void ZarnexProcessingPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    sourceConnections[1].disconnect();
    sourceConnections[2].disconnect();
    if (uid.isNone())
    {
        // Losing the device has to unlink the record too, as no source change follows that would
        // do it.
        OnTargetSourceChanging(currentSourceType.get());
        OnTargetSourceChanged(SourceType(33));
        return;
    }
    sourceConnections[1] = currentSourceType.changed.connect([this](SourceType s) { OnTargetSourceChanged(s); });
    sourceConnections[2] = currentSourceType.changing.connect([this](SourceType s) { OnTargetSourceChanging(s); });
    // A change of device fires neither source signal, so both halves are run by hand. The order
    // matters: linking first would overwrite bound and leave the old record chained to the
    // controls.
    OnTargetSourceChanging(currentSourceType.get());
    OnTargetSourceChanged(currentSourceType.get());
}

void ZarnexProcessingPanel::OnSessionDeviceChanged(BaseSessionInfo::UID uid)
{
    // Reports about other consoles are ignored. So are those that arrive while hidden, when
    // nothing is bound and the next show looks the model up anyway.
    if (!(uid == currentDevice.get()) || !shown.get())
        return;
    // Gone, or back: bind to whatever the look-up answers now.
    if (bound != nullptr && boundModel != &GetLumaraInfo(session, uid))
        OnTargetChanged(currentDevice.get());
}

void ZarnexProcessingPanel::OnTargetSourceChanging(SourceType)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Only a hosting source narrows this list, through OnHostedDeviceChanged. Without the reset,
    // an ordinary source chosen after a hosting one would inherit the device's short list.
    typeSelector->offeredTypes.set(AllBlockTypes());
    togglesPerRow = 4;
    // Slots 1 and 2 must survive, since slot 2 is what calls this on a change of source.
    for (std::size_t i = 3; i < sourceConnections.size(); ++i)
        sourceConnections[i].disconnect();
    // A dialog or menu of the old source no longer holds the overlay open.
    if (holdingOverlay)
    {
        holdingOverlay = false;
        keepOverlayOpen.set(false);
    }
    if (bound == nullptr)
        return;
    // Unlinks through bound, not through sourceRecord, because the current device may already be
    // the new one or its look-up may answer with another model. The walk covers the same pairs
    // that were chained.
    zpp::forEachLink(
        bound->channelProcessing, *this, [](auto& record, auto& control) { unchain(record, control); },
        [](DepthSparklePunchInfo& record, DepthSparklePunchInfo& control) { unchain(record, control); });
    bound = nullptr;
    boundModel = nullptr;
}

void ZarnexProcessingPanel::OnTargetSourceChanged(SourceType sourceType)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int source = int(sourceType);
    if (!zpp::isSource(source) || currentDevice.get().isNone())
        return;
    auto& model = GetLumaraInfo(session, currentDevice.get());
    auto& record = model.audioSources[std::size_t(source)];
    auto& cp = record.channelProcessing;
    // bound is what the next unlinking works on, and boundModel lets OnSessionDeviceChanged notice
    // that the session now answers with a different model. The two are set and cleared together.
    bound = &record;
    boundModel = &model;
    zpp::forEachLink(
        cp, *this, [](auto& r, auto& control) { chain(r, control); },
        [](DepthSparklePunchInfo& r, DepthSparklePunchInfo& control) { chain(r, control, nullptr); });
    panningPanel->stereo.set(audioSourceChannelCount(source) == 2);

    // These slots watch the record itself, so a change from the panel and one from elsewhere reach
    // the toggles by the same path.
    sourceConnections[3] = cp.dsp.processing.changed.connect([this](bool v) { OnProcessingEnabledChanged(v); });
    sourceConnections[4] = cp.dsp.advanced.changed.connect([this](bool v) { OnAdvancedChanged(v); });
    sourceConnections[5] = cp.hpf.on.changed.connect([this](bool v) { OnHPFPowerChanged(v); });
    sourceConnections[6] = cp.deesser.on.changed.connect([this](bool v) { OnDeesserPowerChanged(v); });
    sourceConnections[7] = cp.noiseGate.on.changed.connect([this](bool v) { OnNoiseGatePowerChanged(v); });
    sourceConnections[8] = cp.compressor.on.changed.connect([this](bool v) { OnCompressorPowerChanged(v); });
    sourceConnections[9] = cp.eq.on.changed.connect([this](bool v) { OnEQPowerChanged(v); });
    sourceConnections[10] = cp.exciter.on.changed.connect([this](bool v) { OnExciterPowerChanged(v); });
    sourceConnections[11] = cp.panning.on.changed.connect([this](bool v) { OnPanningPowerChanged(v); });

    // The connections above do not report the values already in the record, so the starting state
    // is applied by hand from here on.
    OnProcessingEnabledChanged(cp.dsp.processing.get());
    advancedToggle->setToggleState(cp.dsp.advanced.get(), juce::dontSendNotification);
    // A simple source has no open block, so a type left over from the previous source is dropped.
    // An advanced one may keep it, as long as Update finds it among the offered types.
    if (!cp.dsp.advanced.get())
        processingType.set(Overview);
    Update();
    SyncPowerStates();
    if (zpp::isHostingSource(source))
    {
        sourceConnections[12] = record.usbPid.changed.connect([this](unsigned short p) { OnHostedDeviceChanged(p); });
        // Runs after the general set-up because it replaces the full list of types with the one
        // for the device now connected.
        OnHostedDeviceChanged(record.usbPid.get());
    }
}

void ZarnexProcessingPanel::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* record = sourceRecord();
    if (record == nullptr)
        return;
    const int source = int(currentSourceType.get());
    const auto& cp = record->channelProcessing;
    const auto rule = zpp::hostRule(source, record->usbPid.get());
    // The macro view needs advanced to be off and a host that allows processing. A device that
    // does not allow it, such as 21, shows no macro controls even while advanced is off.
    const bool simple = !cp.dsp.advanced.get() && rule.allowed && !rule.excluded;
    dspPanel->shown.set(simple);
    dspPanel->setVisible(simple);

    const auto& offered = typeSelector->offeredTypes.get();
    const auto type = processingType.get();
    // In advanced mode an allowed source never rests on the overview, because Overview is in none
    // of its lists. With id 74 the type moves from Overview to NoiseGate, the first one offered. A
    // source that is not allowed skips this and can stay on the overview.
    if (!simple && rule.allowed && !offered.empty() && std::find(offered.begin(), offered.end(), type) == offered.end())
    {
        // Its change runs Update again.
        processingType.set(offered.front());
        return;
    }

    const bool hidden = simple || rule.excluded;
    const std::pair<ZarnexBasePanel*, ProcessingType> panels[] = {
        { hpfPanel.get(), HighPassFilter }, { deesserPanel.get(), DeEsser }, { noiseGatePanel.get(), NoiseGate },
        { compressorPanel.get(), Compressor }, { eqPanel.get(), Equaliser }, { exciterPanel.get(), Exciter },
        { panningPanel.get(), Panning },
    };
    // connected also decides which block panel gets StoreValues calls from tick; at most one panel
    // matches the type.
    for (const auto& [panel, t] : panels)
        panel->connected.set(!hidden && type == t);

    const bool overview = !hidden && type == Overview;
    const auto offers = [&offered](ProcessingType t) { return std::find(offered.begin(), offered.end(), t) != offered.end(); };
    const std::pair<ToggleWithHold*, ProcessingType> toggles[] = {
        { hpfToggle.get(), HighPassFilter },     { deesserToggle.get(), DeEsser },
        { noiseGateToggle.get(), NoiseGate },    { compressorToggle.get(), Compressor },
        { eqToggle.get(), Equaliser },           { deepwellToggle.get(), Exciter },
        { airglowToggle.get(), Exciter },        { panToggle.get(), Panning },
        { noiseGateSwitch.get(), NoiseGateSwitch }, { compressorSwitch.get(), CompressorSwitch },
        { airglowSwitch.get(), ExciterSwitch },  { deepwellSwitch.get(), ExciterSwitch },
    };
    // Exciter appears twice in the table, so offering it shows both the airglow and the deepwell
    // toggle. A device with the three switch types therefore gets four toggles.
    for (const auto& [toggle, t] : toggles)
        toggle->setVisible(overview && offers(t));

    advancedToggle->setVisible(rule.allowed);
    advancedLabel.setVisible(rule.allowed);
    processingToggle->setVisible(rule.allowed && !rule.excluded);
    processingLabel.setVisible(rule.allowed && !rule.excluded);
    // The selector and the active switch go with a single open block, not with the overview, the
    // macro view or an excluded device.
    const bool oneBlock = !overview && !rule.excluded && !simple;
    typeSelector->setVisible(oneBlock);
    activeToggle->setVisible(oneBlock);
    activeLabel.setVisible(oneBlock);
    SyncPowerStates();
    // The logo is not a child component: its visible flag is merely a state that paint reads.
    // Changing the flag therefore needs an explicit repaint, done here only when the flag really
    // changes.
    if (logo->isVisible() != !rule.excluded)
    {
        logo->setVisible(!rule.excluded);
        repaint();
    }
    // The grid depends on which toggles are visible, so it is laid out again even though the size
    // is unchanged.
    resized();
}

void ZarnexProcessingPanel::SyncPowerStates()
{
    auto* record = sourceRecord();
    if (record == nullptr)
        return;
    auto& cp = record->channelProcessing;
    // The handlers are called directly to bring toggles and mask in line with the record, without
    // waiting for a change. They write to the controls alone, not to the record, so running them
    // repeatedly does no harm.
    OnHPFPowerChanged(cp.hpf.on.get());
    OnDeesserPowerChanged(cp.deesser.on.get());
    OnCompressorPowerChanged(cp.compressor.on.get());
    OnNoiseGatePowerChanged(cp.noiseGate.on.get());
    OnEQPowerChanged(cp.eq.on.get());
    OnExciterPowerChanged(cp.exciter.on.get());
    OnPanningPowerChanged(cp.panning.on.get());
}

void ZarnexProcessingPanel::SetPowerBit(int bit, bool on)
{
    // Clears the bit, then sets it again if the block is on: mask 5 with bit 1 on becomes 7, and
    // mask 5 with bit 2 off becomes 1. Blocks 0 to 6 fit into the unsigned char.
    const auto mask = (unsigned(typeSelector->powerMask.get()) & ~(1u << bit)) | (on ? 1u << bit : 0u);
    typeSelector->powerMask.set((unsigned char)(mask));
    // The active toggle shows the open block only; changes of other blocks must leave it alone.
    if (int(processingType.get()) == bit)
        activeToggle->setToggleState(on, juce::dontSendNotification);
}

void ZarnexProcessingPanel::OnHPFPowerChanged(bool on)
{
    hpfToggle->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(HighPassFilter, on);
}

void ZarnexProcessingPanel::OnDeesserPowerChanged(bool on)
{
    deesserToggle->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(DeEsser, on);
}

void ZarnexProcessingPanel::OnNoiseGatePowerChanged(bool on)
{
    noiseGateToggle->setToggleState(on, juce::dontSendNotification);
    // The full toggle and the tap-only switch show the same flag, so both are kept current
    // whichever is visible.
    noiseGateSwitch->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(NoiseGate, on);
}

void ZarnexProcessingPanel::OnCompressorPowerChanged(bool on)
{
    compressorToggle->setToggleState(on, juce::dontSendNotification);
    compressorSwitch->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(Compressor, on);
}

void ZarnexProcessingPanel::OnEQPowerChanged(bool on)
{
    eqToggle->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(Equaliser, on);
}

void ZarnexProcessingPanel::OnExciterPowerChanged(bool on)
{
    // Airglow and deepwell are separate buttons but share the exciter's single flag, so flipping
    // one changes the look of both.
    for (auto* t : { airglowToggle.get(), deepwellToggle.get(), airglowSwitch.get(), deepwellSwitch.get() })
        t->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(Exciter, on);
}

void ZarnexProcessingPanel::OnPanningPowerChanged(bool on)
{
    panToggle->setToggleState(on, juce::dontSendNotification);
    SetPowerBit(Panning, on);
}

void ZarnexProcessingPanel::OnProcessingEnabledChanged(bool enabled)
{
    processingToggle->setToggleState(enabled, juce::dontSendNotification);
    const float alpha = enabled ? 1.0f : 0.5f;
    // The tap-only switches are not in this list and stay usable with processing off.
    for (auto* t : { hpfToggle.get(), deesserToggle.get(), noiseGateToggle.get(), compressorToggle.get(),
                     eqToggle.get(), airglowToggle.get(), deepwellToggle.get(), panToggle.get() })
    {
        t->setEnabled(enabled);
        t->setAlpha(alpha);
    }
    for (juce::Component* p : std::initializer_list<juce::Component*> {
             hpfPanel.get(), deesserPanel.get(), noiseGatePanel.get(), compressorPanel.get(), eqPanel.get(),
             exciterPanel.get(), panningPanel.get() })
    {
        // Both arguments follow the flag, so a dimmed panel blocks clicks on its child controls as
        // well as on itself.
        p->setInterceptsMouseClicks(enabled, enabled);
        p->setAlpha(alpha);
    }
}

void ZarnexProcessingPanel::OnAdvancedChanged(bool advanced)
{
    advancedToggle->setToggleState(advanced, juce::dontSendNotification);
    // Leaving advanced mode closes the open block. The explicit Update is still needed because
    // setting Overview again when it is already set need not signal a change.
    if (!advanced)
        processingType.set(Overview);
    Update();
}

void ZarnexProcessingPanel::OnHostedDeviceChanged(unsigned short productId)
{
    // The new list first, so that the view passes from the old block to
    // the first the new device offers without showing another on the way.
    typeSelector->offeredTypes.set(OfferedTypesFor(productId));
    togglesPerRow = 4;
    // Starting from the overview makes the outcome depend on the new device alone: a device that
    // is not allowed stays there, while an allowed one in advanced mode goes on to its first
    // block.
    processingType.set(Overview);
    Update();
}

void ZarnexProcessingPanel::FlipOn(ProcessingType type)
{
    auto* record = sourceRecord();
    if (record == nullptr)
        return;
    // Only the record is changed here. Its signal then sets the toggles and the mask, so the
    // buttons cannot drift from the model.
    if (auto* on = zpp::blockOn(record->channelProcessing, zpp::blockOfType(int(type))))
        on->set(!on->get());
}

// --- switches and the reset -----------------------------------------------------------

void ZarnexProcessingPanel::buttonClicked(juce::Button* button)
{
    auto* record = sourceRecord();
    if (record == nullptr)
        return;
    auto& dsp = record->channelProcessing.dsp;
    // The click writes to the record, and OnProcessingEnabledChanged sets the toggle's look from
    // there.
    if (button == processingToggle.get())
        dsp.processing.set(!dsp.processing.get());
    else if (button == advancedToggle.get())
    {
        // Going back to simple mode discards the block settings, so it asks first and the flag
        // stays on until the user confirms. Turning advanced on loses nothing and happens at once.
        if (dsp.advanced.get())
        {
            holdingOverlay = true;
            keepOverlayOpen.set(true);
            juce::Component::SafePointer<ZarnexProcessingPanel> self(this);
            // Both answers run this. It checks holdingOverlay because a change of source may
            // already have released the hold, and the shared flag may since have been raised by
            // someone else, such as the type menu.
            const auto release = [self] {
                if (self != nullptr && self->holdingOverlay)
                {
                    self->holdingOverlay = false;
                    self->keepOverlayOpen.set(false);
                }
            };
            // The dialog answers later, so its callbacks go through the safe pointer and do
            // nothing to a panel that is gone.
            dialogues.ShowOkCancel(
                "ALL PARAMETERS WILL BE RESET.", "CONTINUE", "CANCEL",
                [self, release] {
                    release();
                    if (self != nullptr)
                        self->ResetToSimpleProcessing();
                },
                release, juce::Colour(0xff1fef81), juce::Colour(0xffff0055), nullptr, {});
        }
        else
        {
            // The overview first: the advanced flag's own update then moves
            // on to the first offered block, and nothing sets it back.
            processingType.set(Overview);
            dsp.advanced.set(true);
        }
    }
}

void ZarnexProcessingPanel::ResetToSimpleProcessing()
{
    auto* record = sourceRecord();
    if (record == nullptr)
        return;
    auto& cp = record->channelProcessing;
    // Turning advanced off first switches the view to the macro controls through
    // OnAdvancedChanged, before the block values are reset.
    cp.dsp.advanced.set(false);
    cp.ResetBlockDefaults();
    // The macro values depend on the record's input type, so they are set separately from the
    // block defaults.
    const auto values = zpp::simpleValuesFor(int(record->type.get()));
    cp.dsp.depth.set(values.depth);
    cp.dsp.sparkle.set(values.sparkle);
    cp.dsp.punch.set(values.punch);
    cp.dsp.processing.set(values.processing);
    processingType.set(Overview);
}

// --- tick, paint and layout -------------------------------------------------------------

void ZarnexProcessingPanel::tick(float inputLevel)
{
    if (bound == nullptr)
        return;
    // The level goes just to the panels that take one, and only while they are visible, so a
    // hidden panel keeps its last reading.
    if (compressorPanel->isVisible())
        compressorPanel->level.set(inputLevel);
    if (noiseGatePanel->isVisible())
        noiseGatePanel->level.set(inputLevel);
    if (exciterPanel->isVisible())
        exciterPanel->level.set(inputLevel);
    // The macro panel is asked to store on every tick while a record is bound, the block panels
    // only while connected.
    dspPanel->StoreValues();
    for (ZarnexBasePanel* p : std::initializer_list<ZarnexBasePanel*> {
             hpfPanel.get(), deesserPanel.get(), noiseGatePanel.get(), compressorPanel.get(), eqPanel.get(),
             exciterPanel.get(), panningPanel.get() })
        if (p->connected.get())
            p->StoreValues();
}

void ZarnexProcessingPanel::paint(juce::Graphics& g)
{
    if (logo == nullptr || !logo->isVisible())
        return;
    // From 188 x 54 upwards the badge has its full 164 x 34, and the logo gets 148 x 18 inside it.
    // A panel 100 wide has a badge of 76, and the clamps keep the sizes from going negative.
    const int badgeWidth = std::clamp(getWidth() - 24, 0, 164);
    const int badgeHeight = std::clamp(getHeight() - 20, 0, 34);
    g.setColour(juce::Colour(0xff262813));
    g.fillRoundedRectangle(juce::Rectangle<int>(12, 10, badgeWidth, badgeHeight).toFloat(), 21.0f);
    logo->drawWithin(g,
                     juce::Rectangle<int>(20, 18, std::max(badgeWidth - 16, 0), std::max(badgeHeight - 16, 0)).toFloat(),
                     juce::RectanglePlacement::centred, 1.0f);
}

void ZarnexProcessingPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Every block panel fills the whole area, since no two of them are connected at once; the
    // selector and the switches share that area.
    for (juce::Component* p : std::initializer_list<juce::Component*> {
             hpfPanel.get(), deesserPanel.get(), noiseGatePanel.get(), compressorPanel.get(), eqPanel.get(),
             exciterPanel.get(), panningPanel.get() })
        p->setBounds(0, 0, w, h);

    auto area = getLocalBounds();
    area.removeFromTop(12);
    auto top = area.removeFromTop(29);
    {
        // The selector is cut from a copy of the top strip, so its offset from the left does not
        // shift the parts placed from the right edge.
        auto row = top;
        row.removeFromLeft(226);
        typeSelector->setBounds(row.removeFromLeft(262));
    }
    top.removeFromRight(16);
    activeToggle->setBounds(top.removeFromRight(28).withSizeKeepingCentre(28, 28));
    top.removeFromRight(5);
    activeLabel.setBounds(top.removeFromRight(60));

    area.removeFromTop(77);
    {
        auto row = area.removeFromTop(92);
        // With the strips above taken off, the macro panel lies at 130, 118 and measures 350 x 92.
        row.removeFromLeft(130);
        dspPanel->setBounds(row.removeFromLeft(350));
    }

    area.removeFromBottom(18);
    auto bottom = area.removeFromBottom(28);
    // Placed from right to left: at a width of 600 the advanced toggle starts at 556, its label at
    // 461, the processing toggle at 412 and its label at 287.
    bottom.removeFromRight(16);
    advancedToggle->setBounds(bottom.removeFromRight(28));
    bottom.removeFromRight(5);
    advancedLabel.setBounds(bottom.removeFromRight(90));
    bottom.removeFromRight(21);
    processingToggle->setBounds(bottom.removeFromRight(28));
    bottom.removeFromRight(5);
    processingLabel.setBounds(bottom.removeFromRight(120));

    // The grid of visible block toggles: one row in the middle, or two at
    // the top and the bottom of the area; a short row is centred.
    const int toggleSize = 68;
    auto grid = getLocalBounds().reduced(80);
    // Sizes are floored at zero, so a panel smaller than the margins gives an empty grid and not a
    // negative one.
    const int gridWidth = std::max(w - 160, 0), gridHeight = std::max(h - 160, 0);
    grid.setSize(gridWidth, gridHeight);
    std::vector<ToggleWithHold*> visible;
    for (auto* t : blockToggles)
        if (t->isVisible())
            visible.push_back(t);
    const int n = int(visible.size());
    const int c = std::max(togglesPerRow, 1);
    // The gap is worked out for four columns: a width of 600 leaves a grid of 440, and (440 - 272)
    // / 3 = 56 between toggles.
    const int gap = (gridWidth - 4 * toggleSize) / 3;
    if (n <= c)
    {
        // At a height of 400 the grid is 240 high and 86 is trimmed from each end, which leaves
        // exactly the 68 of one centred row.
        const int trim = std::max((gridHeight - toggleSize) / 2, 0);
        grid.removeFromTop(trim);
        grid.removeFromBottom(trim);
    }
    juce::Rectangle<int> row;
    for (int i = 0; i < n; ++i)
    {
        if (i % c == 0)
        {
            row = grid.removeFromTop(std::min(toggleSize, grid.getHeight()));
            // Skips the space between two rows, so the second ends at the bottom of the grid: of
            // 240, the rows take 68 each and 104 lies between them.
            grid.removeFromTop(std::min(grid.getHeight(), std::max(gridHeight - 2 * toggleSize, 0)));
            const int k = std::min(c, n - i);
            // Each missing toggle shifts the row by half a column. Three toggles with a gap of 56
            // are inset by (56 + 68) / 2 = 62 on both sides.
            const int inset = (c - k) * (gap + toggleSize) / 2;
            row = row.withTrimmedLeft(inset).withTrimmedRight(inset);
        }
        visible[std::size_t(i)]->setBounds(row.getX(), row.getY(), toggleSize, row.getHeight());
        // Moves the left edge on by one column, so the next toggle is placed at row.getX().
        row.setLeft(row.getX() + toggleSize + gap);
    }
}
