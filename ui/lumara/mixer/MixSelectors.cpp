/*
 * Fixed per-mix data feeds two selectors, and the controls here paint themselves. One table,
 * indexed by the mix's number, supplies captions and icons; a separate order list is filtered by
 * the console model's layout to give the menu. The first selector opens that menu asynchronously
 * and writes the choice to the mix property, whose change signal then refreshes the caption and
 * icon. The second writes its clicks to a selection property and paints the highlight from it,
 * resizing when its third button comes or goes. The round button at the end draws its states from
 * two copies of one icon.
 */
#include "ui/lumara/mixer/MixSelectors.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraModelLayout.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>
#include <array>

namespace {

namespace art = mixer_artwork;

// When a mix is in its console model's menu.
enum class Offered
{
    always,
    withMonitor, // the layout has a monitor output
    withUvc4,    // the layout's source list holds id 7
    withHdmiB,   // the layout has two HDMI outputs
};

struct MixRow
{
    const char* text;
    const char* svg;
    bool black; // drawn black, recoloured white
    Offered offered;
};

// One row a mix, 0 to 13.
const std::array<MixRow, 14> mixRows { {
    { "LIVE MIX", art::liveMix, true, Offered::always },
    { "HEADPHONE 1", art::headphone, false, Offered::always },
    { "HEADPHONE 2", art::headphone, false, Offered::always },
    { "MONITOR", art::monitor, false, Offered::withMonitor },
    { "RECORDING", art::recording, false, Offered::always },
    { "BLUETOOTH", art::bluetooth, true, Offered::always },
    { "USB 1", art::usbMix, false, Offered::always },
    { "USB 1 CHAT", art::usbChatMix, false, Offered::always },
    { "USB 2", art::usbMix, false, Offered::always },
    { "USB 4", art::usbMix, false, Offered::always },
    { "USB 5", art::usbMix, false, Offered::withUvc4 },
    { "HDMI A", art::hdmi, true, Offered::always },
    { "HDMI B", art::hdmi, true, Offered::withHdmiB },
    { "NETWORK", art::network, false, Offered::always },
} };

// Maps a mix to its table row by position, so the rows must stay in numeric order. A value outside
// 0 to 13 gives nullptr, which callers turn into an empty caption or no icon.
const MixRow* rowOf(LumaraEnums::MixType mix)
{
    const int m = int(mix);
    return m >= 0 && m < int(mixRows.size()) ? &mixRows[std::size_t(m)] : nullptr;
}

// Recolours after parsing, so only parts that are exactly black change. A failed parse is passed
// on as null, and the paint code checks for that.
std::unique_ptr<juce::Drawable> whiteIcon(const char* svg)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(juce::Colours::black, juce::Colours::white);
    return d;
}

// The lookup uses the text exactly as written and upper-casing comes after it, so a translation in
// mixed case still ends up in capitals.
juce::String translatedUpper(const char* text)
{
    return TRANS(text).toUpperCase();
}

} // namespace

const std::vector<LumaraEnums::MixType>& MixMenuOrder()
{
    static const std::vector<LumaraEnums::MixType> order = [] {
        std::vector<LumaraEnums::MixType> v;
        // Menu order differs from numeric order: 11 and 12, the HDMI mixes, follow MONITOR. Each
        // number here needs a row in the table, because mixMenuFor dereferences the looked-up row
        // without a null check.
        for (int m : { 0, 1, 2, 3, 11, 12, 4, 5, 6, 7, 8, 9, 10, 13 })
            v.push_back(LumaraEnums::MixType(m));
        return v;
    }();
    return order;
}

juce::String mixText(LumaraEnums::MixType mix)
{
    const auto* row = rowOf(mix);
    return row != nullptr ? juce::String(row->text) : juce::String();
}

std::unique_ptr<juce::Drawable> CreateMixIcon(LumaraEnums::MixType mix)
{
    const auto* row = rowOf(mix);
    if (row == nullptr)
        return nullptr;
    return row->black ? whiteIcon(row->svg) : createDrawableFromSvg(row->svg);
}

// Drops entries whose condition the layout fails and keeps the menu order. A layout with no
// monitor output, no source id 7 and one HDMI output loses MONITOR, USB 5 and HDMI B, leaving 11
// of the 14.
std::vector<LumaraEnums::MixType> mixMenuFor(LumaraBoardConfig::Model model)
{
    const auto layout = GetLumaraModelLayout(model);
    const bool uvc4 = std::find(layout.sourceTypes.begin(), layout.sourceTypes.end(), LumaraEnums::VideoSourceType(7))
                      != layout.sourceTypes.end();
    std::vector<LumaraEnums::MixType> offered;
    for (auto m : MixMenuOrder())
    {
        const auto when = rowOf(m)->offered;
        if ((when == Offered::withMonitor && !layout.hasMonitorOutput) || (when == Offered::withUvc4 && !uvc4)
            || (when == Offered::withHdmiB && layout.hdmiOutputCount < 2))
            continue;
        offered.push_back(m);
    }
    return offered;
}

// True for BLUETOOTH, USB 1, USB 1 CHAT and USB 2, by table position; USB 4, at 9, is already
// outside the range.
bool mixMinusAvailableFor(LumaraEnums::MixType mix)
{
    const int m = int(mix);
    return m >= 5 && m <= 8;
}

// --- the mix selector --------------------------------------------------------------

MixerPanel::MixSelector::MixSelector(Property_Base<LumaraEnums::MixType>& m)
    : juce::Button({}),
      mix(m),
      chevronUp(whiteIcon(art::chevronUp)),
      chevronDown(whiteIcon(art::chevronDown)),
      menuLookAndFeel(std::make_shared<LumaraLookAndFeel>())
{
    connections.push_back(mix.changed.connect([this](LumaraEnums::MixType v) { OnMixChanged(v); }));
    // Setting the property to false from elsewhere closes the menu too. The dismissal is JUCE's
    // global one, so it closes other popup menus as well.
    connections.push_back(open.changed.connect([this](bool now) {
        if (!now)
            juce::PopupMenu::dismissAllActiveMenus();
        repaint();
    }));
    // Fills the caption and icon for the starting value, before any change has been signalled.
    OnMixChanged(mix.get());
}

MixerPanel::MixSelector::~MixSelector()
{
    // Connections go first, so the dismissal is called directly here and does not depend on the
    // open handler.
    connections.clear();
    if (open.get())
        juce::PopupMenu::dismissAllActiveMenus();
}

void MixerPanel::MixSelector::OnMixChanged(LumaraEnums::MixType v)
{
    icon = CreateMixIcon(v);
    caption = mixText(v);
    repaint();
}

// Replaces juce::Button's own press handling: the menu opens on press, not on release. The menu is
// rebuilt each time, so it follows the current model.
void MixerPanel::MixSelector::mouseDown(const juce::MouseEvent&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::PopupMenu menu;
    menu.setLookAndFeel(menuLookAndFeel.get());
    // JUCE reports 0 when a menu is dismissed without a choice, so ids are shifted by one: LIVE
    // MIX, 0, gets id 1 and NETWORK, 13, gets 14. The callback subtracts it again.
    for (auto m : mixMenuFor(model.get()))
        menu.addItem(juce::PopupMenu::Item(mixText(m)).setID(int(m) + 1).setImage(CreateMixIcon(m)));
    open.set(true);
    // The callback runs later, when this component may already be deleted; the safe pointer then
    // reads as null.
    juce::Component::SafePointer<MixSelector> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()),
                       [self, look = menuLookAndFeel](int result) {
                           (void) look; // held only to outlive the menu's window
                           if (self == nullptr)
                               return;
                           if (result != 0)
                               self->mix.set(LumaraEnums::MixType(result - 1));
                           // Checked again because listeners run by setting the mix could delete
                           // this selector.
                           if (self != nullptr)
                               self->open.set(false);
                       });
}

void MixerPanel::MixSelector::paintButton(juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    const float w = bounds.getWidth(), h = bounds.getHeight();
    g.setColour(juce::Colour(0xff171717));
    g.fillRoundedRectangle(bounds, 3.0f);
    g.setColour(juce::Colour(0xffffffff));
    g.setFont(GetLumaraFont(18.0f));
    g.drawFittedText(caption, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
    if (icon != nullptr)
    {
        const float m = std::min(w, 17.0f);
        // The icon shrinks once the selector is narrower than 47 pixels. At 47 both branches give
        // 20; at 40 the width is 40 - 17 - 10 = 13. Negative results at tiny sizes are clamped to
        // 0 below.
        const float iw = (w - m >= 30.0f) ? 20.0f : w - m - 10.0f;
        icon->drawWithin(g, { m + 5.0f, 5.0f, std::max(0.0f, iw), std::max(0.0f, h - 10.0f) },
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    auto* chevron = open.get() ? chevronUp.get() : chevronDown.get();
    if (chevron != nullptr)
        chevron->drawWithin(g, { w - 25.0f, (h - 7.0f) / 2.0f, 12.0f, 7.0f }, juce::RectanglePlacement::centred, 1.0f);
}

// --- the output-mix selector ------------------------------------------------------------

MixerPanel::OutputMixSelector::OutputMixSelector()
{
    const std::pair<juce::TextButton*, const char*> buttons[] = { { &liveMixButton, "LIVE MIX" },
                                                                  { &customButton, "CUSTOM" },
                                                                  { &mixMinusButton, "MIX MINUS" } };
    for (const auto& [button, text] : buttons)
    {
        button->setButtonText(translatedUpper(text));
        button->getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 16.0);
        // Transparent in both states, so the highlight that the parent paints behind the buttons
        // shows through.
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
        button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x00000000));
    }
    addAndMakeVisible(liveMixButton);
    addAndMakeVisible(customButton);
    // Starts hidden, which matches the two-button width set at the end of the constructor.
    addChildComponent(mixMinusButton);
    // The stored values do not follow the left-to-right order: CUSTOM is 2 and MIX MINUS is 1. The
    // switch in paint must use the same numbers.
    liveMixButton.onClick = [this] { selection.set(LumaraEnums::OutputMixSelection(0)); };
    customButton.onClick = [this] { selection.set(LumaraEnums::OutputMixSelection(2)); };
    mixMinusButton.onClick = [this] { selection.set(LumaraEnums::OutputMixSelection(1)); };
    connections.push_back(selection.changed.connect([this](LumaraEnums::OutputMixSelection) { repaint(); }));
    connections.push_back(mixMinusAvailable.changed.connect([this](bool on) { OnMixMinusAvailableChanged(on); }));
    setSize(214, 35);
}

void MixerPanel::OutputMixSelector::OnMixMinusAvailableChanged(bool shown)
{
    // Visibility changes before the size, because the resize triggers the layout, which reads it.
    // The widths are 104 a button plus 3 at each end: 2 * 104 + 6 = 214 and 3 * 104 + 6 = 318.
    mixMinusButton.setVisible(shown);
    setSize(shown ? 318 : 214, 35);
}

void MixerPanel::OutputMixSelector::resized()
{
    const int w = getWidth(), h = std::max(0, getHeight() - 6);
    int x = 3;
    int left = std::max(0, w - 6);
    for (auto* b : { &liveMixButton, &customButton, &mixMinusButton })
    {
        if (!b->isVisible() && b == &mixMinusButton)
            continue;
        // Buttons take their width from what is left, so a narrow selector squeezes the last ones.
        // At 150 wide, 144 is available: the first gets 104 and the second 40.
        const int bw = std::min(left, 104);
        b->setBounds(x, 3, bw, h);
        x += bw;
        left -= bw;
    }
}

void MixerPanel::OutputMixSelector::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xffb7b7b7));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, float(getWidth()) - 1.0f),
                           std::max(0.0f, float(getHeight()) - 1.0f), 3.0f, 1.0f);
    // A component paints before its children, so this fill lies under the button text. An unknown
    // selection lights nothing.
    const juce::TextButton* lit = nullptr;
    switch (int(selection.get()))
    {
        case 0: lit = &liveMixButton; break;
        case 1: lit = &mixMinusButton; break;
        case 2: lit = &customButton; break;
        default: break;
    }
    if (lit != nullptr)
    {
        g.setColour(juce::Colour(0xff375266));
        g.fillRoundedRectangle(lit->getBounds().toFloat(), 1.0f);
    }
}

// --- the round button ------------------------------------------------------------------

MixerPanel::Button::Button(std::unique_ptr<juce::Drawable> i, Clock& clock) : ToggleWithHold(std::move(i), 0, clock)
{
    // Tests the member, since the parameter has been moved from. The copy is needed because
    // recolouring alters the drawable itself, and the plain icon is still drawn when the button is
    // off.
    if (icon != nullptr)
    {
        activeIcon = icon->createCopy();
        activeIcon->replaceColour(juce::Colour(0xffffffff), juce::Colour(0xff1fef81));
    }
}

void MixerPanel::Button::paintButton(juce::Graphics& g, bool, bool down)
{
    const int w = getWidth(), h = getHeight();
    const bool on = getToggleState();
    g.setColour(on ? juce::Colour(0xffffffff) : juce::Colour(0xff383838));
    g.fillEllipse(getLocalBounds().toFloat());
    g.setColour(juce::Colour(0xff555555));
    g.fillEllipse(2.0f, 2.0f, float(std::max(0, w - 4)), float(std::max(0, h - 4)));
    // The floor of 2 keeps the face from getting a negative size. At 40 wide, iw is 36, the face
    // spans 3 to 37, and the image starts at 3 + 12 / 2 = 9, so its 22 pixels are centred on 20.
    const int iw = std::max(w - 4, 2), ih = std::max(h - 4, 2);
    const auto face = juce::Colour(0xff383838);
    g.setColour(down ? face.darker(0.4f) : face);
    g.fillEllipse(3.0f, 3.0f, float(iw - 2), float(ih - 2));
    auto* image = on ? activeIcon.get() : icon.get();
    if (image != nullptr)
        image->drawWithin(g, juce::Rectangle<float>(float(3 + (iw - 24) / 2), float(3 + (ih - 24) / 2), 22.0f, 22.0f),
                          juce::RectanglePlacement::centred, 1.0f);
}
