/*
 * Looks up input types in one fixed table, offers them in a drop-down and draws the framed link
 * buttons. The selector turns types into combo box ids and back: a change of its type property
 * selects the item silently, while a pick by the user arrives in comboBoxChanged and sets the
 * property. While its menu is up, and for a short settling time after, the box holds a shared flag
 * true; its timer or its destructor lets go of it. The link buttons rebuild their icon when
 * enabled or disabled and repaint when their suffix changes.
 */
#include "ui/lumara/mixer/InputTypeWidgets.h"

#include "ui/common/StyleKeys.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>
#include <cmath>

const std::vector<InputComboTypeRow>& inputComboTypes()
{
    // Built on the first call and constant from then on, so the row pointers findType returns stay
    // valid.
    static const std::vector<InputComboTypeRow> rows {
        { 0, "Line-in", false }, { 1, "Instrument", false }, { 2, "Dynamic", true }, { 3, "Condenser", true },
        { 4, "Bramble", true },  { 5, "Bittern", true },     { 6, "Plover", true },  { 7, "Linnet", true },
        { 8, "Linnet-A", true }, { 9, "RE20", true },        { 10, "SM7B", true },   { 11, "Wireless", false },
    };
    return rows;
}

namespace {

// Returns null for a value without a row, -1 included; callers have to test for it.
const InputComboTypeRow* findType(int value)
{
    for (const auto& row : inputComboTypes())
        if (row.value == value)
            return &row;
    return nullptr;
}

const juce::Colour disabledGrey { 0x80808080 };

} // namespace

juce::String inputComboTypeText(int value)
{
    const auto* row = findType(value);
    return row != nullptr ? juce::String(row->text) : juce::String();
}

bool inputComboTypeOffersPhantomPower(int value)
{
    const auto* row = findType(value);
    return row != nullptr && row->phantomPower;
}

// --- the selector -------------------------------------------------------------------

InputComboTypeSelector::HeldComboBox::HeldComboBox(Property_Base<bool>* hold, Clock& clock)
    : keepOpen(hold), settleTimer(clock, [this] {
          settleTimer.stop();
          release();
      })
{
}

// The timer stops first, as its callback uses this box. The flag is released last, or it would
// stay true with nobody left to clear it.
InputComboTypeSelector::HeldComboBox::~HeldComboBox()
{
    settleTimer.stop();
    if (holding)
        juce::PopupMenu::dismissAllActiveMenus();
    release();
}

// Clears the flag only if this box holds it, so a repeated call does not take away a hold set by
// someone else.
void InputComboTypeSelector::HeldComboBox::release()
{
    if (holding && keepOpen != nullptr)
        keepOpen->set(false);
    holding = false;
}

// As juce::ComboBox shows its list, with the hold around it.
void InputComboTypeSelector::HeldComboBox::showPopup()
{
    juce::PopupMenu menu;
    const int selectedId = getSelectedId();
    for (int i = 0; i < getNumItems(); ++i)
        menu.addItem(getItemId(i), getItemText(i), isItemEnabled(getItemId(i)), getItemId(i) == selectedId);
    if (menu.getNumItems() == 0)
        menu.addItem(1, getTextWhenNoChoicesAvailable(), false, false);
    // If the list is reopened within the settling time, the pending timer would release the hold
    // under the new menu.
    settleTimer.stop();
    if (keepOpen != nullptr && !holding)
        keepOpen->set(true);
    holding = true;
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel(&lf);
    // The menu runs asynchronously and the box may be deleted before the result arrives; the safe
    // pointer then reads null.
    juce::Component::SafePointer<HeldComboBox> self(this);
    // The base class keeps its text label private, so it is looked for among the children.
    juce::Label* label = nullptr;
    for (auto* child : getChildren())
        if (label == nullptr)
            label = dynamic_cast<juce::Label*>(child);
    const auto options = label != nullptr
                             ? lf.getOptionsForComboBoxPopupMenu(*this, *label)
                             : juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth());
    menu.showMenuAsync(options, [self](int result) {
        if (self == nullptr)
            return;
        self->hidePopup();
        // Zero means the menu was dismissed without a choice.
        if (result != 0)
            self->setSelectedId(result);
        // The window is brought to the front again after the menu has gone,
        // and its focus goes and comes back: let go once that has settled.
        self->settleTimer.start(settleMs);
    });
}

InputComboTypeSelector::InputComboTypeSelector(Property_Base<bool>* keepOpen, Clock& clock) : comboBox(keepOpen, clock)
{
    comboBox.setJustificationType(juce::Justification::centredLeft);
    comboBox.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff414141));
    comboBox.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffb7b7b7));
    comboBox.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 14.0);
    comboBox.addListener(this);
    addAndMakeVisible(comboBox);
    own.push_back(type.changed.connect(
        [this](InputComboType t) { comboBox.setSelectedId(int(t) + 1, juce::dontSendNotification); }));
    own.push_back(lastType.changed.connect([this](InputComboType last) { PopulateItems(int(last)); }));
    // No signal has fired yet, so the first list is filled by hand: types 0 to 10 as ids 1 to 11,
    // which leaves out type 11, Wireless.
    PopulateItems(defaultLastType);
}

InputComboTypeSelector::~InputComboTypeSelector()
{
    own.clear();
    comboBox.removeListener(this);
}

// Ids are the type plus one, because a combo box uses id 0 for no selection. Clearing the list
// drops the selection, so it is restored from the type property; a type above last has no item and
// shows as blank.
void InputComboTypeSelector::PopulateItems(int last)
{
    comboBox.clear(juce::dontSendNotification);
    for (int i = 0; i <= last; ++i)
        comboBox.addItem(inputComboTypeText(i).toUpperCase(), i + 1);
    comboBox.setSelectedId(int(type.get()) + 1, juce::dontSendNotification);
}

void InputComboTypeSelector::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &comboBox)
        return;
    const int id = comboBox.getSelectedId();
    if (id == 0)
        return; // nothing chosen: the list was cleared or holds no such type
    type.set(InputComboType(id - 1));
}

void InputComboTypeSelector::resized()
{
    comboBox.setBounds(getLocalBounds());
}

// --- the link buttons -------------------------------------------------------------------

LumaraLinkButtonBase::LumaraLinkButtonBase(juce::String w, juce::Colour a, const char* text, int box)
    : juce::Button({}), word(std::move(w)), accent(a), iconBox(box), svg(text)
{
    suffixConnection = suffix.changed.connect([this](const juce::String&) { repaint(); });
    // Makes the first icon, which would otherwise wait for a change of the enabled state.
    enablementChanged();
}

LumaraLinkButtonBase::~LumaraLinkButtonBase() = default;

juce::Colour LumaraLinkButtonBase::stateColour(bool down) const
{
    if (!isEnabled())
        return disabledGrey;
    if (!down)
        return accent;
    // Each colour part falls to about 71 percent and alpha stays: the LINK accent goes from 62,
    // 139, 255 to 44, 99, 182.
    constexpr float factor = 1.0f / 1.4f;
    const auto scale = [](juce::uint8 v) { return juce::uint8(float(v) * factor); };
    return juce::Colour(scale(accent.getRed()), scale(accent.getGreen()), scale(accent.getBlue()), accent.getAlpha());
}

// Centres icon, gap and text as one block. In a button 100 wide, a 13 pixel icon and 40 pixels of
// text give (100 - 40 - 13 - 10) / 2 = 18, so the text starts at 41. A text too long for the
// button makes the result negative.
int LumaraLinkButtonBase::blockLeft() const
{
    const auto label = word + suffix.get();
    // Measured in the font paintButton draws with; the two have to change together.
    const int t = int(std::ceil(GetLumaraFont(14.0f).getStringWidthFloat(label)));
    const int w = getWidth();
    return std::min(w, (w - t - iconBox - 10) / 2);
}

void LumaraLinkButtonBase::enablementChanged()
{
    icon = recolouredIcon(svg, juce::Colours::white, isEnabled() ? accent : disabledGrey);
    repaint();
}

void LumaraLinkButtonBase::paintButton(juce::Graphics& g, bool, bool down)
{
    const float w = float(getWidth()), h = float(getHeight());
    const auto colour = stateColour(down);
    g.setColour(colour);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 3.0f, 1.0f);
    const int x = blockLeft();
    if (icon != nullptr)
        icon->drawWithin(
            g, juce::Rectangle<float>(float(x), float((getHeight() - iconBox) / 2), float(iconBox), float(iconBox)),
            juce::RectanglePlacement::centred, 1.0f);
    g.setFont(GetLumaraFont(14.0f));
    const int labelLeft = x + iconBox + 10;
    g.drawText(word + suffix.get(), labelLeft, 0, std::max(getWidth() - labelLeft, 0), getHeight(),
               juce::Justification::centredLeft, true);
}

LumaraLinkButton::LumaraLinkButton() : LumaraLinkButtonBase("LINK", juce::Colour(0xff3e8bff), mixer_artwork::linkOn, 13)
{
}

LumaraUnlinkButton::LumaraUnlinkButton()
    : LumaraLinkButtonBase("UNLINK", juce::Colour(0xffff4747), mixer_artwork::linkOff, 14)
{
}
