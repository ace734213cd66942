/*
 * Binds labels, buttons and switches to properties of the settings record. A row registers itself
 * as listener in its constructor, then calls its own OnChanged once to fill in the current value;
 * later reports take the same path. User input goes the other way, from a control callback to Set
 * on the property. Destructors unregister, because the properties belong to the record and live on
 * after the row. The jitter row adds a local edit mode that holds two numbers back until they are
 * confirmed together.
 */
#include "ui/console/calling/advanced/SipAdvancedRows.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SipButton.h"
#include "ui/console/kit/buttons/BasicMxButton.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

juce::Font appFont(int weight, float points)
{
    return getAppFont(weight, 1.0f).withPointHeight(points);
}

// The value of a digits-only text, 0 for none; saturates instead of
// overflowing on a long text.
int numberIn(const juce::String& text)
{
    // Wider than the result: the largest step, 2147483647 * 10 + 9, still fits before it is cut
    // back to the int maximum.
    long long v = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Ends at the first other character, so "12a" gives 12 and "-5" gives 0.
        if (c < '0' || c > '9')
            break;
        v = std::min<long long>(v * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(v);
}

// The look every editor of these rows shares.
void styleEditor(juce::TextEditor& e)
{
    e.setFont(appFont(0, 16.0f));
    // setFont covers text added from now on; the text already in the editor needs this call.
    e.applyFontToAllText(appFont(0, 16.0f));
    e.setColour(juce::TextEditor::backgroundColourId, GetUIColour(2));
    e.setColour(juce::TextEditor::highlightColourId, GetUIColour(108));
    e.setColour(juce::TextEditor::textColourId, GetUIColour(64));
    e.setColour(juce::TextEditor::highlightedTextColourId, GetUIColour(64));
    // Same colour as the background, focused or not, so the editor adds no frame inside the
    // outline that the row paints.
    e.setColour(juce::TextEditor::outlineColourId, GetUIColour(2));
    e.setColour(juce::TextEditor::focusedOutlineColourId, GetUIColour(2));
    e.setJustification(juce::Justification::centred);
    e.setMultiLine(false);
}

// A label that edits on one click and keeps its edit when focus goes.
void styleLabel(juce::Label& l)
{
    l.setEditable(true, false, false);
    l.setJustificationType(juce::Justification::centred);
    l.setFont(appFont(0, 16.0f));
    l.setColour(juce::Label::textColourId, GetUIColour(64));
}

constexpr juce::juce_wchar maskCharacter = 0x25CF; // "●"

// The order in these lists is the menu order. Rows keep a span onto the array, not a copy, which
// works because the arrays live as long as the program.
constexpr std::array routingChoices { SipChoice { "Parlo Slot 1", "parlo1" }, SipChoice { "Parlo Slot 2", "parlo2" },
                                      SipChoice { "Parlo Slot 3", "parlo3" }, SipChoice { "Drop", "drop" },
                                      SipChoice { "First Available", "nextavailable" } };
constexpr std::array dtmfChoices { SipChoice { "Auto", "auto" }, SipChoice { "RTP (RFC 4733)", "rtpevent" },
                                   SipChoice { "SIP INFO", "info" } };
constexpr std::array transportChoices { SipChoice { "Auto", "auto" }, SipChoice { "UDP", "udp" },
                                        SipChoice { "TCP", "tcp" }, SipChoice { "TLS", "tls" } };
// The first entry matters here: NatTraversItem falls back to it for an unlisted value, so "None"
// has to stay in front.
constexpr std::array natChoices { SipChoice { "None", "none" }, SipChoice { "STUN", "stun" },
                                  SipChoice { "ICE", "ice" } };
constexpr std::array registerChoices { SipChoice { "Enabled", "enabled" },
                                       SipChoice { "Enabled (No Keepalive)", "enabledNoKeepAlive" },
                                       SipChoice { "Disabled", "disabled" } };
constexpr std::array qualityChoices { SipChoice { "Good", "good" }, SipChoice { "Excellent", "excellent" } };

} // namespace

// A fixed count, so the dots don't give away the length of the secret.
juce::String sipMaskText()
{
    return juce::String::repeatedString(juce::String::charToString(maskCharacter), 6);
}

juce::String sipPlainLine(const juce::String& text)
{
    juce::String out;
    // A replaced character is one byte in UTF-8 and so is the space, so the result needs no more
    // room than the input.
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // One space per character, without merging: a carriage return and line feed become two
        // spaces.
        out += (c < 0x20 || c == 0x7f) ? juce::juce_wchar(' ') : c;
    }
    return out;
}

// ---------------------------------------------------------------------------

SipPropertyItem::SipPropertyItem(juce::StringRef c) : caption(c)
{
    setOpaque(false);
}

// Subclasses that use these areas call this first and then place their control. At 200 by 100 the
// caption gets 200 by 50 and the control 192 by 42 at (4, 54); the clamps keep a tiny row from
// getting negative sizes.
void SipPropertyItem::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = std::min(h, h / 2);
    captionArea = { 0, 0, w, hh };
    controlArea = { 4, hh + 4, std::max(0, w - 8), std::max(0, h - hh - 8) };
}

void SipPropertyItem::paint(juce::Graphics& g)
{
    paintCaption(g);
}

// Separate from paint so that the jitter row can leave the caption out while editing.
void SipPropertyItem::paintCaption(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(appFont(1, 16.0f));
    g.drawText(caption, captionArea, juce::Justification::centredBottom, true);
}

void SipPropertyItem::paintOutline(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(GetUIColour(108));
    // The 2 pixel stroke is centred on its path; moving the path in by 1 keeps the whole line
    // inside the area.
    g.drawRoundedRectangle(area.toFloat().reduced(1.0f), 6.0f, 2.0f);
}

// ---------------------------------------------------------------------------

SipButtonItem<juce::String>::SipButtonItem(juce::StringRef c, SyncProperty<juce::String>& p,
                                           std::span<const SipChoice> list, SipOutsideList o)
    : SipPropertyItem(c), button(std::make_unique<SipButton>()), property(p), choices(list), outside(o)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    button->addListener(this);
    addAndMakeVisible(*button);
    property.AddListener(this);
    // Fills the button now, since registering is not relied on to report the current value.
    OnChanged(property);
}

SipButtonItem<juce::String>::~SipButtonItem()
{
    property.RemoveListener(this);
    button->removeListener(this);
}

void SipButtonItem<juce::String>::resized()
{
    SipPropertyItem::resized();
    button->setBounds(controlArea);
}

// Looks the stored value up in the list. An unlisted one gives 0 under FirstEntry, if the list has
// entries, and -1 otherwise; the property itself is left as it is.
int SipButtonItem<juce::String>::TickedEntry() const
{
    const auto value = property.Get();
    for (size_t i = 0; i < choices.size(); ++i)
        if (value == choices[i].value) // exact: case counts
            return static_cast<int>(i);
    return outside == SipOutsideList::FirstEntry && !choices.empty() ? 0 : -1;
}

juce::PopupMenu SipButtonItem<juce::String>::BuildMenu() const
{
    juce::PopupMenu menu;
    const int ticked = TickedEntry();
    // Ids start at 1 because a popup menu reports 0 when it is dismissed.
    for (size_t i = 0; i < choices.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(choices[i].label), true,
                     static_cast<int>(i) == ticked);
    return menu;
}

void SipButtonItem<juce::String>::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b != button.get())
        return;
    // The menu answers later, and the row may be gone by then; the safe pointer turns null in that
    // case and the answer is dropped.
    juce::Component::SafePointer<SipButtonItem> self(this);
    BuildMenu().showMenuAsync(juce::PopupMenu::Options(), [self](int result) {
        if (self != nullptr)
            self->OnMenuResult(result);
    });
}

void SipButtonItem<juce::String>::OnMenuResult(int itemId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (itemId < 1 || itemId > static_cast<int>(choices.size()))
        return;
    // Stores the value, not the label: id 2 of the transport list writes "udp". The button text is
    // left to OnChanged.
    property.Set(juce::String::fromUTF8(choices[static_cast<size_t>(itemId - 1)].value));
}

void SipButtonItem<juce::String>::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Shown as stored even when the value is listed, so the button reads "udp" where the menu
    // reads "UDP".
    if (outside == SipOutsideList::RawValue)
        button->text = sipPlainLine(property.Get());
    else
    {
        const int ticked = TickedEntry();
        button->text = ticked >= 0 ? juce::String::fromUTF8(choices[static_cast<size_t>(ticked)].label)
                                   : juce::String();
    }
    // Setting the text and asking for the redraw are separate steps here.
    button->repaint();
}

SipRoutingItem::SipRoutingItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, routingChoices, SipOutsideList::Empty)
{
}

SipDTMFItem::SipDTMFItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, dtmfChoices, SipOutsideList::Empty)
{
}

// A transport that is not in the list stays readable on the button, though no menu entry is
// ticked.
SipTransportItem::SipTransportItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, transportChoices, SipOutsideList::RawValue)
{
}

// An unlisted mode appears as "None" and ticked, but nothing is written until the user picks an
// entry.
NatTraversItem::NatTraversItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, natChoices, SipOutsideList::FirstEntry)
{
}

SipRegisterItem::SipRegisterItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, registerChoices, SipOutsideList::Empty)
{
}

SipQualityItem::SipQualityItem(juce::StringRef c, SyncProperty<juce::String>& p)
    : SipButtonItem(c, p, qualityChoices, SipOutsideList::Empty)
{
}

// ---------------------------------------------------------------------------

SipJitterItem::SipJitterItem(juce::StringRef c, MxSyncTypes::SIPAdvanced& r)
    : SipPropertyItem(c),
      record(r),
      rangeButton(std::make_unique<BasicMxButton>("", GetUIColour(2), GetUIColour(2))),
      doneButton(std::make_unique<BasicMxButton>(TRANS("Done").toRawUTF8(), GetUIColour(260), GetUIColour(261)))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The buttons only set the mode; OnBoxModeChanged then swaps the controls.
    rangeButton->onClick = [this] { boxMode.set(BoxMode::Edit); };
    // Takes both numbers from the labels, where labelTextChanged has left its clamped results.
    // Leaving edit mode doesn't rebuild the range text; that waits for OnChanged.
    doneButton->onClick = [this] {
        record.receiveJitterBufferMin.Set(numberIn(lowerLabel.getText()));
        record.receiveJitterBufferMax.Set(numberIn(upperLabel.getText()));
        boxMode.set(BoxMode::Display);
    };
    // Added hidden, like the labels below; the OnBoxModeChanged call at the end decides what is
    // seen first.
    addChildComponent(*rangeButton);
    addChildComponent(*doneButton);
    for (auto* l : { &lowerLabel, &upperLabel })
    {
        styleLabel(*l);
        l->addListener(this);
        addChildComponent(*l);
    }
    record.receiveJitterBufferMin.AddListener(this);
    record.receiveJitterBufferMax.AddListener(this);
    // Both labels need a value before the row is used: the range text and the clamping read them.
    OnChanged(record.receiveJitterBufferMin);
    OnChanged(record.receiveJitterBufferMax);
    modeConnection = boxMode.changed.connect([this](BoxMode m) { OnBoxModeChanged(m); });
    // The signal reports later changes, so the starting mode is applied by hand.
    OnBoxModeChanged(boxMode.get());
}

SipJitterItem::~SipJitterItem()
{
    record.receiveJitterBufferMax.RemoveListener(this);
    record.receiveJitterBufferMin.RemoveListener(this);
    upperLabel.removeListener(this);
    lowerLabel.removeListener(this);
}

// Shows either the range button or the two labels with the done button. The repaint is needed
// because paint draws different outlines in the two modes.
void SipJitterItem::OnBoxModeChanged(BoxMode mode)
{
    const bool editing = mode == BoxMode::Edit;
    rangeButton->setVisible(!editing);
    doneButton->setVisible(editing);
    lowerLabel.setVisible(editing);
    upperLabel.setVisible(editing);
    repaint();
}

void SipJitterItem::resized()
{
    SipPropertyItem::resized();
    rangeButton->setBounds(controlArea);
    // The done button takes the caption's place, inset by a fifth of the width and a tenth of the
    // height on each side: a caption of 200 by 50 gives 120 by 40 at (40, 5).
    const int dx = captionArea.getWidth() / 5, dy = captionArea.getHeight() / 10;
    doneButton->setBounds(captionArea.getX() + dx, captionArea.getY() + dy,
                          std::max(0, captionArea.getWidth() - 2 * dx), std::max(0, captionArea.getHeight() - 2 * dy));
    const int x = controlArea.getX(), y = controlArea.getY(), cw = controlArea.getWidth(), ch = controlArea.getHeight();
    // Both boxes take 48% of the inner width and sit at its ends. A control area 192 wide at x 4
    // has a margin of 19 and an inner width of 154, so the boxes are 73 wide at x 23 and x 104,
    // with 8 between them.
    const int m = cw / 10, iw = std::max(0, cw - 2 * m), b = (iw * 48) / 100;
    const int lowerWidth = std::min(iw, b), upperWidth = std::min(iw - lowerWidth, b);
    lowerBox = { x + m, y, lowerWidth, std::max(0, ch) };
    upperBox = { x + m + iw - upperWidth, y, upperWidth, std::max(0, ch) };
    lowerLabel.setBounds(lowerBox);
    upperLabel.setBounds(upperBox);
}

void SipJitterItem::paint(juce::Graphics& g)
{
    // The caption is drawn in display mode only, since the done button covers its area during
    // editing.
    if (boxMode.get() == BoxMode::Display)
    {
        paintOutline(g, controlArea);
        paintCaption(g);
    }
    else
    {
        paintOutline(g, lowerBox);
        paintOutline(g, upperBox);
    }
}

void SipJitterItem::UpdateRangeText()
{
    // Built from the labels, so OnChanged has to update them before it calls this. The local also
    // keeps the bytes behind toRawUTF8 alive during the call.
    const auto text = lowerLabel.getText() + " - " + upperLabel.getText();
    rangeButton->SetText(text.toRawUTF8(), GetUIColour(64));
    rangeButton->repaint();
}

void SipJitterItem::OnChanged(SyncPropertyBase<int>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // One listener serves both bounds, so the address tells which one reported. Without a
    // notification the reported number doesn't run through the clamping in labelTextChanged.
    if (&p == &record.receiveJitterBufferMin)
        lowerLabel.setText(juce::String(p.Get()), juce::dontSendNotification);
    else if (&p == &record.receiveJitterBufferMax)
        upperLabel.setText(juce::String(p.Get()), juce::dontSendNotification);
    UpdateRangeText();
}

void SipJitterItem::editorShown(juce::Label* l, juce::TextEditor& e)
{
    if (l != &lowerLabel && l != &upperLabel)
        return;
    // The filter is a member of this row; false keeps the editor from taking ownership and
    // deleting it. It admits up to four digits.
    e.setInputFilter(&inputFilter, false);
    styleEditor(e);
}

// Clamps a committed number against the other label as well as the reported bound, and writes
// nothing to the record.
void SipJitterItem::labelTextChanged(juce::Label* l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (l != &lowerLabel && l != &upperLabel)
        return;
    const int v = numberIn(l->getText());
    int result = 0;
    // Below 100, empty text included, becomes 100. Otherwise the smallest of the three wins: 250
    // typed with 300 in the upper label and a reported maximum of 200 gives 200.
    if (l == &lowerLabel)
        result = v < 100 ? 100 : std::min({ v, numberIn(upperLabel.getText()), record.receiveJitterBufferMax.Get() });
    else
    {
        // The upper number can't go below the larger of the two lower bounds: with both at 100, 50
        // becomes 100 and 9999 becomes 5000.
        const int lo = std::max(numberIn(lowerLabel.getText()), record.receiveJitterBufferMin.Get());
        result = v < lo ? lo : std::min(v, 5000);
    }
    // Silent, so that the correction doesn't call this method again.
    l->setText(juce::String(result), juce::dontSendNotification);
}

// ---------------------------------------------------------------------------

SipStringItem::SipStringItem(juce::StringRef c, SyncProperty<juce::String>& p, bool isPassword)
    : SipPropertyItem(c), property(p), password(isPassword)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    styleLabel(label);
    label.addListener(this);
    addAndMakeVisible(label);
    property.AddListener(this);
    // Puts the stored value, or its mask, into the label before the row is first shown.
    OnChanged(property);
}

SipStringItem::~SipStringItem()
{
    property.RemoveListener(this);
    label.removeListener(this);
}

void SipStringItem::resized()
{
    SipPropertyItem::resized();
    label.setBounds(controlArea);
}

void SipStringItem::paint(juce::Graphics& g)
{
    paintCaption(g);
    paintOutline(g, controlArea);
}

void SipStringItem::editorShown(juce::Label* l, juce::TextEditor& e)
{
    if (l != &label)
        return;
    styleEditor(e);
    if (password)
    {
        // Starting from the dots would write them into the password.
        e.setPasswordCharacter(maskCharacter);
        // Committing this editor while it is still empty leaves a stored password as it was.
        e.clear();
    }
}

void SipStringItem::labelTextChanged(juce::Label* l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (l != &label)
        return;
    // Copied before the masked branch overwrites the label; the write at the end still needs the
    // typed text.
    const auto text = label.getText();
    if (!password)
    {
        // Empty text is written too, so a plain setting can be cleared, unlike a masked one.
        property.Set(text);
        return;
    }
    // The label took the typed secret: back to the mask at once.
    label.setText(property.Get().isEmpty() && text.isEmpty() ? juce::String() : sipMaskText(),
                  juce::dontSendNotification);
    if (text.isNotEmpty())
        property.Set(text);
}

void SipStringItem::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto value = property.Get();
    // Masked, the label shows only whether a value is stored, not what it is.
    if (password)
        label.setText(value.isEmpty() ? juce::String() : sipMaskText(), juce::dontSendNotification);
    else
        label.setText(sipPlainLine(value), juce::dontSendNotification);
}

// ---------------------------------------------------------------------------

SipStringSignalItem::SipStringSignalItem(juce::StringRef c, SyncSignal<juce::String>& s, bool isPassword)
    : SipPropertyItem(c), signal(s), password(isPassword)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    styleLabel(label);
    label.addListener(this);
    addAndMakeVisible(label);
    signal.AddListener(this);
    OnChanged(signal);
}

SipStringSignalItem::~SipStringSignalItem()
{
    signal.RemoveListener(this);
    label.removeListener(this);
}

void SipStringSignalItem::resized()
{
    SipPropertyItem::resized();
    label.setBounds(controlArea);
}

void SipStringSignalItem::paint(juce::Graphics& g)
{
    paintCaption(g);
    paintOutline(g, controlArea);
}

void SipStringSignalItem::editorShown(juce::Label* l, juce::TextEditor& e)
{
    if (l != &label)
        return;
    styleEditor(e);
    if (password)
    {
        e.setPasswordCharacter(maskCharacter);
        e.clear();
    }
}

// Differs from SipStringItem in its mask: the dots return without looking at a stored value, even
// after an empty commit.
void SipStringSignalItem::labelTextChanged(juce::Label* l)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (l != &label)
        return;
    const auto text = label.getText();
    if (!password)
    {
        signal.Set(text);
        return;
    }
    label.setText(sipMaskText(), juce::dontSendNotification);
    // An empty commit sends nothing when masked, whereas the plain branch above sends empty text
    // as well.
    if (text.isNotEmpty())
        signal.Set(text);
}

void SipStringSignalItem::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Masked, the signal's value isn't even read.
    label.setText(password ? sipMaskText() : sipPlainLine(signal.Get()), juce::dontSendNotification);
}

// ---------------------------------------------------------------------------

SipBoolItem::SipBoolItem(juce::StringRef c, SyncProperty<bool>& p, juce::String second)
    : SipPropertyItem(c),
      property(p),
      toggle(std::make_unique<DeviceConfigButton>()),
      title(c),
      secondText(std::move(second))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The cache, not the switch: two quick clicks each invert what was last written.
    toggle->onClick = [this] { property.Set(!property.Get()); };
    addAndMakeVisible(*toggle);
    property.AddListener(this);
    OnChanged(property);
}

SipBoolItem::~SipBoolItem()
{
    property.RemoveListener(this);
}

// Doesn't call the base class, so the caption and control areas stay empty; this row paints from
// its own title areas instead.
void SipBoolItem::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 200 by 100 the switch is 50 by 50 at (0, 25) and the text column starts at x 60, 140
    // wide. In a row narrower than the switch, the switch is centred on the width and cut at both
    // sides.
    const int s = h / 2, c = std::min(w, s);
    toggle->setBounds((c - s) / 2, (h - s) / 2, s, s);
    const int g = std::min(w - c, 10);
    const juce::Rectangle<int> column(c + g, 0, w - c - g, h);
    if (secondText.isNotEmpty())
    {
        // The lower half goes to the second text; an odd pixel of height goes to the title.
        const int lower = std::min(h, s);
        titleArea = column.withHeight(h - lower);
        secondTextArea = column.withY(h - lower).withHeight(lower);
    }
    else
    {
        titleArea = column;
        secondTextArea = {};
    }
}

void SipBoolItem::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(64));
    g.setFont(appFont(1, 16.0f));
    const bool twoLines = secondText.isNotEmpty();
    // With two lines, the title sits at the bottom of its area and the second text at the top of
    // its own, so they meet in the middle.
    g.drawText(title, titleArea, twoLines ? juce::Justification::bottomLeft : juce::Justification::centredLeft, true);
    if (twoLines && !secondTextArea.isEmpty())
    {
        g.setFont(appFont(0, 12.0f));
        g.drawText(secondText, secondTextArea, juce::Justification::topLeft, true);
    }
}

void SipBoolItem::OnChanged(SyncPropertyBase<bool>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The switch takes its state from the property here; the click handler doesn't flip it.
    toggle->isOn = property.Get();
    toggle->repaint();
}
