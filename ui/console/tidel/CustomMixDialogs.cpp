/*
 * Builds, lays out and paints the profile selector, the drop-down list and the save and delete
 * dialogs. Clicks change no profile here: they set a shared bool property or emit a signal, and
 * the widgets follow when those properties and signals change. A shown property opens and closes
 * the list, while each dialog has a show signal that its own buttons emit too. Names travel raw
 * through the signals and are made plain only for display. The properties and signals are held by
 * reference, so they must outlive the widgets.
 */
#include "ui/console/tidel/CustomMixDialogs.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/WrappedTextLabel.h"
#include "ui/console/kit/images/SettingsDrawing.h"

namespace {

constexpr int rowHeight = 20;

// These labels are only the faces of the button or panel that holds them. Letting clicks through
// makes a press on the text reach the button beneath, and leaving the labels out of accessibility
// keeps a button's text from being read twice, since the button carries it as its description.
void setUpLabel(juce::Label& l, int weight, float height, juce::Justification j)
{
    l.setFont(getAppFont(weight, 1.0f).withHeight(height));
    l.setJustificationType(j);
    l.setEditable(false);
    l.setInterceptsMouseClicks(false, false);
    l.setAccessible(false);
}

// Takes up to n pixels from the top of what is left.
juce::Rectangle<int> takeTop(int& y, int& rest, int w, int n)
{
    // A panel that is too short squeezes its lower strips to no height instead of a negative one.
    // With rest at 20 and n at 30 the strip is 20 high, and the next call gets nothing.
    const int h = std::min(rest, n);
    juce::Rectangle<int> r(0, y, w, h);
    y += h;
    rest -= h;
    return r;
}

// The two buttons either side of the middle of a row.
void placeButtonRow(juce::Rectangle<int> row, juce::Component& left, juce::Component& right)
{
    // The buttons keep 13 pixels clear on either side of the middle and are at most 97 wide. In a
    // row 317 wide the middle is 158, so left spans 48 to 145 and right 171 to 268. In a narrow
    // row the max with 0 turns a negative width into none.
    const int w = row.getWidth();
    const int c = std::min(w, static_cast<int>(w * 0.5));
    const int lw = std::max(std::min(c - 13, 97), 0);
    left.setBounds(row.getX() + c - 13 - lw, row.getY(), lw, row.getHeight());
    right.setBounds(row.getX() + c + 13, row.getY(), std::max(std::min(w - c - 13, 97), 0), row.getHeight());
}

// Rounds only the left or only the right pair of corners, so two areas side by side read as one
// face with a straight seam.
void fillCorners(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool left)
{
    juce::Path p;
    p.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, left, !left, left, !left);
    g.setColour(c);
    g.fillPath(p);
}

} // namespace

CustomMixesSelector::OpenPopupButton::OpenPopupButton() : juce::Button({})
{
    setOpaque(false);
    setUpLabel(label, 0, 14.0f, juce::Justification::centredLeft);
    addAndMakeVisible(label);
}

void CustomMixesSelector::OpenPopupButton::SetText(const juce::String& text)
{
    label.setText(shownDeviceText(text), juce::dontSendNotification);
    // The button has no text of its own and its label is not accessible, so the description has to
    // follow each change of the name.
    setDescription(shownDeviceText(text));
}

void CustomMixesSelector::OpenPopupButton::SetModified(bool modified)
{
    label.setColour(juce::Label::textColourId, juce::Colour(modified ? 0xFFF4C10D : 0xFFFFFFFF));
}

// Splits the face into a text part and an arrow part at most 15 wide. At 100 by 26 the text takes
// 85, and each arrow box is 9 wide and 7 high, the upper at y 3 and the lower at y 16. Below a
// height of 14 the arrows get no height rather than a negative one.
void CustomMixesSelector::OpenPopupButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int a = std::min(w, 15);
    textArea = { 0, 0, w - a, h };
    arrowArea = { w - a, 0, a, h };
    const int e = std::max(a - 6, 0);
    const int d = h / 2 < 7 ? 0 : h / 2 - 6;
    upArrowArea = { w - a + 3, 3, e, d };
    downArrowArea = { w - a + 3, h / 2 + 3, e, d };
    const int inset = std::min(w - a, 5);
    label.setBounds(inset, 0, w - a - inset, h);
}

void CustomMixesSelector::OpenPopupButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Pressed, both halves drop to 153 of 255, which is 60 percent opacity, while the arrows stay
    // solid black.
    const auto alpha = static_cast<juce::uint8>(down ? 153 : 255);
    fillCorners(g, textArea.toFloat(), juce::Colour(0xFF2D2D2D).withAlpha(alpha), true);
    fillCorners(g, arrowArea.toFloat(), juce::Colour(0xFF656565).withAlpha(alpha), false);
    g.setColour(juce::Colours::black);
    const auto up = upArrowArea.toFloat(), dn = downArrowArea.toFloat();
    juce::Path arrows;
    arrows.addTriangle(up.getCentreX(), up.getY(), up.getRight(), up.getBottom(), up.getX(), up.getBottom());
    arrows.addTriangle(dn.getX(), dn.getY(), dn.getRight(), dn.getY(), dn.getCentreX(), dn.getBottom());
    g.fillPath(arrows);
}

CustomMixesSelector::CustomMixesSelector(Property_Base<bool>& shown, Property_Base<juce::String>& profileName,
                                         Property_Base<bool>& modified)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Set by hand, because the connection below brings only later changes of the name.
    openButton.SetText(profileName.get());
    nameShown = profileName.changed.connect([this](const juce::String& n) { openButton.SetText(n); });
    modifiedShown = modified.changed.connect([this](bool m) { openButton.SetModified(m); });
    setUpLabel(caption, 1, 16.0f, juce::Justification::centredLeft);
    caption.setColour(juce::Label::textColourId, juce::Colours::white);
    caption.setText(juce::translate("Profile"), juce::dontSendNotification);
    // The click only flips the property; whatever listens to it opens or closes the list.
    openButton.onClick = [&shown] { shown.set(!shown.get()); };
    addAndMakeVisible(caption);
    addAndMakeVisible(openButton);
}

// The caption takes up to 62 pixels, then comes a gap of 3, and 22 stay free at the right. At a
// width of 200 the button starts at 65 and is 113 wide.
void CustomMixesSelector::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = std::min(w, 62);
    caption.setBounds(0, 0, c, h);
    const int x = c + 3;
    const int left = std::max(w - x, 0);
    openButton.setBounds(x, (h - 26) / 2, left - std::min(left, 22), 26);
}

CustomMixItem::ItemButton::ItemButton() : juce::Button({})
{
    setOpaque(false);
    setUpLabel(label, 0, 14.0f, juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(label);
}

void CustomMixItem::ItemButton::resized()
{
    label.setBounds(getLocalBounds());
}

void CustomMixItem::ItemButton::paintButton(juce::Graphics& g, bool, bool down)
{
    if (!down)
        return;
    g.setColour(juce::Colour(0x4CFFFFFF));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

CustomMixItem::DeleteButton::DeleteButton() : juce::Button({})
{
    setOpaque(false);
}

void CustomMixItem::DeleteButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // The cross runs from one quarter to three quarters of the button, in a 15 pixel square from
    // 3.75 to 11.25, so the area that takes the click is larger than the drawing.
    const float w = float(getWidth()), h = float(getHeight());
    const juce::Colour c(0xFF656565);
    g.setColour(down ? consoleDarkened(c) : c);
    g.drawLine(w / 4, h / 4, 3 * w / 4, 3 * h / 4, 2.0f);
    g.drawLine(w / 4, 3 * h / 4, 3 * w / 4, h / 4, 2.0f);
}

// The label and the descriptions show the plain form of the name, while both signals carry the
// name itself, so names that look alike once made plain are still told apart.
CustomMixItem::CustomMixItem(juce::String n, sigslot::signal<juce::String>& applyProfileRequested,
                             sigslot::signal<juce::String>& deleteProfileRequested, Property_Base<bool>& shown,
                             Property_Base<bool>& modified)
    : name(std::move(n))
{
    setOpaque(false);
    itemButton.label.setText(shownDeviceText(name), juce::dontSendNotification);
    itemButton.setDescription(shownDeviceText(name));
    deleteButton.setDescription(juce::translate("Delete") + " " + shownDeviceText(name));
    itemButton.onClick = [this, &applyProfileRequested, &shown, &modified] {
        const auto n = name; // the rows may be rebuilt by the signal
        applyProfileRequested(n);
        shown.set(false);
        modified.set(false);
    };
    // This only asks for the deletion: the list stays open, and the row goes when setNames() is
    // next given a list without it.
    deleteButton.onClick = [this, &deleteProfileRequested] {
        const auto n = name;
        deleteProfileRequested(n);
    };
    addAndMakeVisible(itemButton);
    addAndMakeVisible(deleteButton);
}

void CustomMixItem::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

// The delete button is centred on a 5 pixel column and is wider than it. In a row 200 wide the
// column starts at 185, the button spans 180 to 195 and the item button ends at 180, so the two
// touch without overlapping. The min calls keep the widths from going negative in a narrow row.
void CustomMixItem::resized()
{
    const int w = getWidth(), h = getHeight();
    const int margin = std::min(w, 10);
    const int column = std::min(w - margin, 5);
    const int gap = std::min(w - margin - column, 5);
    const int columnX = w - margin - column;
    deleteButton.setBounds(columnX + column / 2 - 7, (h - 15) / 2, 15, 15);
    itemButton.setBounds(0, 0, w - margin - column - gap, h);
}

// The delete signal comes before the apply signal here, while CustomMixItem takes them the other
// way round. Both have the same type, so a swap would compile and make a click on a row delete it.
CustomMixesComponent::CustomMixesComponent(Property_Base<bool>& s, sigslot::signal<juce::String>& deleteRequested,
                                           sigslot::signal<juce::String>& applyRequested, Property_Base<bool>& m)
    : shown(s), deleteProfileRequested(deleteRequested), applyProfileRequested(applyRequested), modified(m)
{
    viewport.setScrollBarsShown(true, false, false, false);
    // The false leaves ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent(&content, false);
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour(juce::ScrollBar::trackColourId, juce::Colour(0xFF3D3D3D));
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF828282));
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0xFF000000));
    addAndMakeVisible(viewport);
}

CustomMixesComponent::~CustomMixesComponent()
{
    // The rows go while content, their parent, still exists. As content is declared after viewport
    // it is destroyed first, so the viewport is made to let go of it here.
    rows.clear();
    viewport.setViewedComponent(nullptr, false);
}

// Rows are not reused: each call destroys them all with their buttons, so a pointer to a row must
// not be kept across it.
void CustomMixesComponent::setNames(const juce::StringArray& names)
{
    rows.clear();
    for (const auto& n : names)
        rows.push_back(
            std::make_unique<CustomMixItem>(n, applyProfileRequested, deleteProfileRequested, shown, modified));
    // The bounds of this component have not changed, so JUCE would not call this by itself, and
    // only there do the new rows get their parent and their place.
    resized();
}

void CustomMixesComponent::paint(juce::Graphics& g)
{
    juce::Path p;
    const auto r = getLocalBounds().toFloat();
    p.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, false, false, true, true);
    g.setColour(juce::Colours::black);
    g.fillPath(p);
}

void CustomMixesComponent::resized()
{
    const int w = getWidth();
    viewport.setBounds(getLocalBounds());
    const int total = rowHeight * static_cast<int>(rows.size());
    // Room for the scroll bar is given up only when the rows do not fit. In a list 100 high five
    // rows fill it exactly and keep the full width; a sixth makes 120 and narrows them all.
    const bool scrolls = total > getHeight();
    const int rowWidth = std::max(w - (scrolls ? viewport.getScrollBarThickness() : 0), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->setBounds(0, rowHeight * static_cast<int>(i), rowWidth, rowHeight);
        // Adding a row that already has this parent changes nothing, so the loop serves new rows
        // and a plain resize alike.
        content.addAndMakeVisible(*rows[i]);
    }
    content.setSize(rowWidth, total);
}

CustomMixesPopup::CustomMixesPopup(sigslot::signal<juce::String>& deleteRequested,
                                   sigslot::signal<juce::String>& applyRequested, Property_Base<bool>& modified)
    : list(shown, deleteRequested, applyRequested, modified)
{
    setName(juce::String());
    setOpaque(false);
    addAndMakeVisible(list);
    // Only a change of shown moves the visibility. A new component starts hidden, which matches
    // the initial false; an owner adding it with addAndMakeVisible would show it while shown is
    // still false.
    visibility = shown.changed.connect([this](bool on) { setVisible(on); });
}

void CustomMixesPopup::resized()
{
    list.setBounds(getLocalBounds());
}

ProfileDialogButton::ProfileDialogButton(const juce::String& text, juce::Colour fill)
    : juce::Button({}), fillColour(fill)
{
    setOpaque(false);
    setUpLabel(label, 0, 12.0f, juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    // Translated once, at construction, so a later change of language does not reach the button.
    label.setText(juce::translate(text), juce::dontSendNotification);
    setDescription(juce::translate(text));
    addAndMakeVisible(label);
}

void ProfileDialogButton::resized()
{
    label.setBounds(getLocalBounds());
}

void ProfileDialogButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(down ? consoleDarkened(fillColour) : fillColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

SaveProfileComp::SaveProfileComp(sigslot::signal<bool>& s, sigslot::signal<juce::String>& requested)
    : show(s), saveProfileRequested(requested)
{
    setOpaque(false);
    setUpLabel(titleLabel, 1, 16.0f, juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    titleLabel.setText(juce::translate("Save Profile"), juce::dontSendNotification);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { show(false); };
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(saveButton);
    addAndMakeVisible(cancelButton);
    // The component listens to the same signal its buttons emit, so Save, Cancel and an outside
    // request all end in showing(), which makes the editor and lets it go.
    shownLink = show.connect([this](bool on) { showing(on); });
}

SaveProfileComp::~SaveProfileComp() = default;

juce::String SaveProfileComp::getName() const
{
    return nameEditor != nullptr ? nameEditor->getText() : name;
}

void SaveProfileComp::showing(bool shown)
{
    if (!shown)
    {
        if (nameEditor == nullptr)
            return;
        // Kept after Cancel as well as after Save, so the next opening starts from what was last
        // typed.
        name = nameEditor->getText();
        // Not from inside the editor's own Return callback.
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<SaveProfileComp>(this)] {
            // By the time this runs the component may be gone, which safe tells, or the dialog may
            // be open again, and then the editor in use must stay.
            if (safe != nullptr && !safe->isShowing())
                safe->nameEditor.reset();
        });
        return;
    }
    // When the dialog reopens before the delayed reset has run, the old editor is still here and
    // is used on with its text.
    if (nameEditor == nullptr)
    {
        nameEditor = std::make_unique<juce::TextEditor>();
        auto& e = *nameEditor;
        e.setMultiLine(false);
        e.setFont(getAppFont(0, 1.0f).withHeight(16.0f));
        e.setJustification(juce::Justification::centred);
        e.setColour(juce::TextEditor::textColourId, juce::Colours::white);
        e.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
        e.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        e.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        e.setColour(juce::TextEditor::highlightColourId, juce::Colour(0x33FFFFFF));
        e.setOpaque(false);
        e.setText(name, false);
        e.setDescription(juce::translate("Profile name"));
        e.onReturnKey = [this] { save(); };
        // resized() may have run while there was no editor, so the area it worked out is applied
        // now.
        e.setBounds(nameArea);
        addAndMakeVisible(e);
    }
}

// Reached from the Save button and from Return in the field. The name goes out as typed, an empty
// one included, and the dialog closes whatever the listener does with it.
void SaveProfileComp::save()
{
    const auto text = getName();
    saveProfileRequested(text);
    show(false);
}

void SaveProfileComp::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF2D2D2D));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
}

// In a panel 151 high the title takes 16 to 41, the field 56 to 86 and the buttons 109 to 132.
// nameArea is worked out without an editor too, for showing() to use.
void SaveProfileComp::resized()
{
    const int w = getWidth();
    int rest = getHeight();
    int y = 0;
    takeTop(y, rest, w, 16);
    titleLabel.setBounds(takeTop(y, rest, w, 25));
    takeTop(y, rest, w, 15);
    const auto field = takeTop(y, rest, w, 30);
    nameArea = { (w - 220) / 2, field.getY(), 220, field.getHeight() };
    if (nameEditor != nullptr)
        nameEditor->setBounds(nameArea);
    takeTop(y, rest, w, 23);
    placeButtonRow(takeTop(y, rest, w, 23), saveButton, cancelButton);
}

DeleteProfileComp::DeleteProfileComp(sigslot::signal<bool>& show, sigslot::signal<juce::String>& confirmed)
    : messageEditor(std::make_unique<WrappedTextLabel>())
{
    setOpaque(false);
    auto& m = *messageEditor;
    m.setFont(getAppFont(0, 1.0f).withHeight(16.0f));
    m.setJustificationType(juce::Justification::centred);
    m.setColour(juce::Label::textColourId, juce::Colours::white);
    m.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(m);
    deleteButton.onClick = [this, &show, &confirmed] {
        const auto n = pendingName;
        confirmed(n);
        show(false);
    };
    cancelButton.onClick = [&show] { show(false); };
    addAndMakeVisible(deleteButton);
    addAndMakeVisible(cancelButton);
}

DeleteProfileComp::~DeleteProfileComp() = default;

// Changes only the text on show. The Delete button sends pendingName, which is set separately, so
// a caller must set both for the same profile.
void DeleteProfileComp::SetMessage(const juce::String& text)
{
    messageEditor->setText(text, juce::dontSendNotification);
}

void DeleteProfileComp::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF2D2D2D));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
}

// Worked out from the bottom up: at a height of 123, 22 pixels stay free, the buttons take 78 to
// 101 and the message gets the 78 above them.
void DeleteProfileComp::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bottom = std::min(h, 22);
    const int row = std::min(h - bottom, 23);
    const int rowY = h - bottom - row;
    placeButtonRow({ 0, rowY, w, row }, deleteButton, cancelButton);
    messageEditor->setBounds(0, 0, w, rowY);
}

SaveProfilePopup::SaveProfilePopup(sigslot::signal<juce::String>& saveProfileRequested)
    : RequestedPopup("Save Custom Profile Popup", nullptr, Look { 0x66, 317, 151 }), content(show, saveProfileRequested)
{
    // The base class is built before content, so its show signal already exists when content takes
    // a reference to it.
    setContent(&content);
}

SaveProfilePopup::~SaveProfilePopup()
{
    // content is a member and is destroyed before the base class, so the base has to drop its
    // pointer now.
    setContent(nullptr);
}

DeleteProfilePopup::DeleteProfilePopup(sigslot::signal<juce::String>& deleteProfileConfirmed)
    : RequestedPopup("Delete Custom Profile Popup", nullptr, Look { 0x66, 317, 123 }),
      content(show, deleteProfileConfirmed)
{
    setContent(&content);
}

DeleteProfilePopup::~DeleteProfilePopup()
{
    // Here too content goes before the base class that points to it.
    setContent(nullptr);
}
