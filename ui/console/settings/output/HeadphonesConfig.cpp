/*
 * Builds one row per headphone output and keeps it in step with the tree. Clicks write the type
 * property, directly or through the warning dialog, and the OnChanged overloads then repaint the
 * kind buttons and the number. The colour button sets selectedOutput, fills the strip and shows
 * it; the closeColourPopup signal hides it again. While the warning is up, controlsAccessible is
 * false, which takes the buttons out of the accessibility tree. UpdateOutChans has to create the
 * buttons before resized can place them.
 */
#include "ui/console/settings/output/HeadphonesConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/images/SettingsDrawing.h"
#include "ui/console/kit/windows/MxDialogPopup.h"
#include "ui/console/settings/output/HeadphoneColorPopup.h"

#include <algorithm>

namespace {

// One row a kind: column title, the end of its accessible description,
// what announcements say, and the icon's drawn size.
struct KindRow
{
    // A row's index is at once the column, the button's kind and the HeadphonesType value written
    // by a click, so the order of the table must match that enum.
    const char* title;
    // Starts with a space because it is appended straight to the channel number, as in "Headphones
    // channel 1 High Sensitivity".
    const char* description;
    const char* spoken;
    int iconWidth, iconHeight;
};

constexpr std::array<KindRow, 3> kindRows { {
    { "KELM\nCocoon", " KELM Cocoon", " KELM Cocoon ", 53, 66 },
    { "High\nSensitivity", " High Sensitivity", " high sensitivity ", 30, 44 },
    { "Low\nSensitivity", " Low Sensitivity", " low sensitivity ", 44, 43 },
} };

// The kind that needs the warning when it is left; it is also the index of its row in kindRows.
constexpr int highSensitivity = 1;
// The icons' own colour, black at 80 %, and the unselected one.
const juce::Colour iconInk(0xCC000000);

// The maker's headphones, a picture of our own at 54 x 67: band, cups, cushions.
std::unique_ptr<juce::Drawable> makeCocoonPicture()
{
    auto group = std::make_unique<juce::DrawableComposite>();
    juce::Path band;
    // Angles count clockwise from twelve o'clock, so -1.45 to 1.45 radians passes over the top of
    // the head.
    band.addCentredArc(27.0f, 30.0f, 22.0f, 26.0f, 0.0f, -1.45f, 1.45f, true);
    auto bandShape = std::make_unique<juce::DrawablePath>();
    bandShape->setPath(band);
    bandShape->setFill(juce::Colours::transparentBlack);
    bandShape->setStrokeFill(juce::Colour(0xFF6A6A6A));
    bandShape->setStrokeType(juce::PathStrokeType(5.0f));
    // The composite deletes its children, hence the release: ownership passes to it here and for
    // the cups below.
    group->addAndMakeVisible(bandShape.release());
    for (const float x : { 2.0f, 40.0f })
    {
        juce::Path cup;
        cup.addRoundedRectangle(x, 34.0f, 12.0f, 31.0f, 5.0f);
        auto cupShape = std::make_unique<juce::DrawablePath>();
        cupShape->setPath(cup);
        cupShape->setFill(juce::Colour(0xFF2B2B2B));
        cupShape->setStrokeFill(juce::Colour(0xFF8A8A8A));
        cupShape->setStrokeType(juce::PathStrokeType(1.5f));
        group->addAndMakeVisible(cupShape.release());
    }
    return group;
}

std::unique_ptr<juce::Drawable> filled(juce::Path p)
{
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(std::move(p));
    // SetSelected finds this exact colour to replace it, so a different ink here would leave the
    // icon out of the recolouring.
    d->setFill(iconInk);
    return d;
}

// High sensitivity, 31 x 45: an earbud with three rising bars.
std::unique_ptr<juce::Drawable> makeHighIcon()
{
    juce::Path p;
    p.addEllipse(2.0f, 2.0f, 20.0f, 20.0f);
    p.addRoundedRectangle(9.0f, 18.0f, 6.0f, 25.0f, 3.0f);
    // The bars share the bottom edge 26 and grow upwards: tops at 20, 15 and 10 with heights 6, 11
    // and 16.
    for (int k = 0; k < 3; ++k)
        p.addRectangle(22.0f + 3.0f * float(k), 20.0f - 5.0f * float(k), 2.0f, 6.0f + 5.0f * float(k));
    return filled(p);
}

// Low sensitivity, 44 x 44: an over-ear headphone with one low bar.
std::unique_ptr<juce::Drawable> makeLowIcon()
{
    juce::Path p;
    p.addCentredArc(22.0f, 24.0f, 18.0f, 18.0f, 0.0f, -1.6f, 1.6f, true);
    p.addRoundedRectangle(2.0f, 24.0f, 10.0f, 18.0f, 4.0f);
    p.addRoundedRectangle(32.0f, 24.0f, 10.0f, 18.0f, 4.0f);
    p.addRectangle(18.0f, 36.0f, 8.0f, 4.0f);
    return filled(p);
}

// The colour button's icon, 28 x 28: a light palette drop at 30 %.
std::unique_ptr<juce::Drawable> makePickerIcon()
{
    juce::Path p;
    p.addEllipse(2.0f, 2.0f, 24.0f, 24.0f);
    juce::Path hole;
    hole.addEllipse(15.0f, 14.0f, 7.0f, 7.0f);
    p.addPath(hole);
    // Even-odd filling makes the small ellipse a hole; with non-zero winding it could be filled
    // along with the large one.
    p.setUsingNonZeroWinding(false);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    d->setFill(juce::FillType(juce::ColourGradient::vertical(juce::Colours::white.withAlpha(0.3f), 2.0f,
                                                             juce::Colour(0xFFCFCFCF).withAlpha(0.3f), 26.0f)));
    return d;
}

} // namespace

HeadphonesConfig::HeadphoneTypeButton::HeadphoneTypeButton(int k) : juce::Button({}), kind(k)
{
    setOpaque(false);
    if (k == 0)
        icon = makeCocoonPicture();
    else if (k == 1)
        icon = makeHighIcon();
    else if (k == 2)
        icon = makeLowIcon();
    // A kind outside the table keeps a null icon and a zero size; paintButton then draws just the
    // face.
    if (k >= 0 && k < int(kindRows.size()))
        iconSize = { kindRows[size_t(k)].iconWidth, kindRows[size_t(k)].iconHeight };
    // Run after the icon exists, so that its ink is swapped for the unselected colour from the
    // start.
    SetSelected(false);
}

void HeadphonesConfig::HeadphoneTypeButton::SetSelected(bool s)
{
    selected = s;
    // The picture of kind 0 has several colours of its own and is left as it is; the other two
    // icons have a single ink.
    const bool recolour = icon != nullptr && kind != 0;
    if (s)
    {
        upperColour = GetUIColour(113);
        // Moves a channel two sevenths of the way to 255: 100 becomes 255 - 110 = 145, and 255
        // stays 255.
        const auto bright = [](juce::uint8 c) { return juce::uint8(255 - int(float(255 - c) * 0.7142857f)); };
        lowerColour = juce::Colour(bright(upperColour.getRed()), bright(upperColour.getGreen()),
                                   bright(upperColour.getBlue()), upperColour.getAlpha());
        if (recolour)
            icon->replaceColour(GetUIColour(121), GetUIColour(0).withAlpha(juce::uint8(0xCC)));
    }
    else
    {
        upperColour = lowerColour = GetUIColour(120);
        if (recolour)
            icon->replaceColour(GetUIColour(0).withAlpha(juce::uint8(0xCC)), GetUIColour(121));
    }
    repaint();
}

void HeadphonesConfig::HeadphoneTypeButton::resized()
{
    iconPosition = { getWidth() / 2 - iconSize.x / 2, getHeight() / 2 - iconSize.y / 2 };
}

void HeadphonesConfig::HeadphoneTypeButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(GetUIColour(121));
    g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), 9.0f);
    g.setGradientFill(juce::ColourGradient::vertical(upperColour, 0.0f, lowerColour, float(h)));
    // The face lies 2 pixels inside the first rectangle, which stays visible as the frame. The
    // jmax keeps sizes under 4 pixels from going negative.
    g.fillRoundedRectangle(2.0f, 2.0f, float(juce::jmax(w - 4, 0)), float(juce::jmax(h - 4, 0)), 9.0f);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>(iconPosition.x, iconPosition.y, iconSize.x, iconSize.y).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
}

HeadphonesConfig::PickerButton::PickerButton() : juce::Button({}), icon(makePickerIcon())
{
    setOpaque(false);
}

void HeadphonesConfig::PickerButton::resized()
{
    iconPosition = { (getWidth() - 27) / 2, (getHeight() - 27) / 2 };
}

void HeadphonesConfig::PickerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Invisible until hovered, yet still clickable. The button's own hover is read here, while
    // showIcon carries the hover over the number.
    if (!(isMouseOver() || showIcon))
        return;
    icon->drawWithin(g, juce::Rectangle<int>(iconPosition.x, iconPosition.y, iconSize.x, iconSize.y).toFloat(),
                     juce::RectanglePlacement::centred, down ? 0.4f : 1.0f);
}

HeadphonesConfig::HeadphonesConfig(MxSyncTypes::Output& o, Property_Base<bool>& accessible, int count)
    : output(o),
      controlsAccessible(accessible),
      outputCount(juce::jlimit(0, 4, count)),
      warningDialog(std::make_unique<MxDialogPopup>(IconSmall, accessible)),
      colourPopup(std::make_unique<HeadphoneColorPopup>(o, selectedOutput))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    for (size_t k = 0; k < columnTitles.size(); ++k)
        columnTitles[k] = TRANS(kindRows[k].title);

    auto& content = warningDialog->getContent();
    content.icon = warningSign(GetUIColour(98));
    content.icon->replaceColour(GetUIColour(98), GetUIColour(118));
    content.resized();
    content.text = TRANS("This will increase the headphone output. Please turn down your headphones first.");
    warningDialog->textChanged();
    content.resized();
    content.numButtons = 1;
    content.resized();
    content.button1->label.setText(TRANS("OK"), juce::dontSendNotification);
    content.button1->setDescription(TRANS("OK"));
    content.button1->colour = GetUIColour(118);
    content.button1->resized();
    addChildComponent(*warningDialog);

    // The signal drives a chain: shown sets controlsAccessible through OnWarningShown, and its
    // change then reaches the buttons through SetControlsAccessible.
    warningConnection = warningDialog->shown.connect([this](bool s) { OnWarningShown(s); });
    accessibilityConnection = controlsAccessible.changed.connect([this](bool a) { SetControlsAccessible(a); });
    closeConnection = closeColourPopup.connect([this] { HideColourPopup(); });
    addChildComponent(*colourPopup);

    // Creates the buttons first; a layout run before this would have no buttons to place.
    UpdateOutChans();
    resized();
}

HeadphonesConfig::~HeadphonesConfig()
{
    // Cut before HideDialogs, so that hiding a warning still on screen no longer calls back into
    // OnWarningShown while the page is being destroyed.
    closeConnection.disconnect();
    warningConnection.disconnect();
    HideDialogs();
    accessibilityConnection.disconnect();
    // Goes through every headphone record, not just the first outputCount that UpdateOutChans
    // listens to.
    for (auto& h : output.headphones)
    {
        h->headphoneType.RemoveListener(this);
        h->headphoneColour.RemoveListener(this);
    }
    for (auto& l : channelLabels)
        l.removeMouseListener(this);
    for (auto& b : pickerButtons)
        b->removeListener(this);
}

void HeadphonesConfig::UpdateOutChans()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Deletes the buttons of an earlier build, so this must not be called from one of their own
    // click handlers, and pointers to them do not survive it.
    for (auto& b : pickerButtons)
        b->removeListener(this);
    pickerButtons.clear();
    cocoonButtons.clear();
    highButtons.clear();
    lowButtons.clear();

    for (int i = 0; i < outputCount; ++i)
    {
        auto& record = *output.headphones[size_t(i)];
        const juce::String n(i + 1);
        record.headphoneType.AddListener(this);
        record.headphoneColour.AddListener(this);

        auto& label = channelLabels[size_t(i)];
        label.setFont(getAppFont(0, 1.0f).withPointHeight(47.0f));
        label.setOpaque(false);
        label.setEditable(false);
        label.setColour(juce::Label::textColourId, GetUIColour(64));
        label.setJustificationType(juce::Justification::centred);
        label.setText(n, juce::dontSendNotification);
        // The labels are members that outlive a rebuild, unlike the buttons; removing first keeps
        // a single registration. The false leaves out events of nested children.
        label.removeMouseListener(this);
        label.addMouseListener(this, false);
        addAndMakeVisible(label);

        auto picker = std::make_unique<PickerButton>();
        picker->addListener(this);
        // The finished sentence is looked up, number included, so a translation needs its own
        // entry for each channel.
        picker->setDescription(TRANS("Headphones channel " + n + " color picker"));
        addAndMakeVisible(*picker);
        pickerButtons.push_back(std::move(picker));

        // The click handlers, and later the warning's button, keep this raw pointer, so the record
        // has to outlive them.
        auto* type = &record.headphoneType;
        const int current = int(type->Get());
        std::array<std::vector<std::unique_ptr<HeadphoneTypeButton>>*, 3> columns { &cocoonButtons, &highButtons,
                                                                                    &lowButtons };
        for (int k = 0; k < 3; ++k)
        {
            auto b = std::make_unique<HeadphoneTypeButton>(k);
            // Going to high sensitivity needs no warning, so this button writes at once; the other
            // two leave the decision to SwitchWithWarning.
            if (k == highSensitivity)
                b->onClick = [this, type] {
                    closeColourPopup();
                    type->Set(HeadphonesType(highSensitivity));
                };
            else
                b->onClick = [this, type, k] { SwitchWithWarning(type, HeadphonesType(k)); };
            b->SetSelected(current == k);
            b->setDescription(TRANS("Headphones channel " + n + kindRows[size_t(k)].description));
            addAndMakeVisible(*b);
            columns[size_t(k)]->push_back(std::move(b));
        }
        // Called after the row's buttons are stored, since the handler skips rows beyond
        // cocoonButtons.size(). The two calls bring the new row to the tree's present kind and
        // colour.
        OnChanged(record.headphoneType);
        OnChanged(record.headphoneColour);
    }
    // Above the rows: the strip, then the warning over everything.
    colourPopup->toFront(false);
    warningDialog->toFront(false);
    // New buttons know nothing of a warning that may already be up, so the present state is
    // applied to them.
    SetControlsAccessible(controlsAccessible.get());
}

void HeadphonesConfig::SwitchWithWarning(SyncPropertyBase<HeadphonesType>* property, HeadphonesType newType)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    closeColourPopup();
    const int current = int(property->Get());
    // Direct cases: 0 to 2, 2 to 0, and anything to 1. Just 1 to 0 and 1 to 2 go on to the
    // warning.
    if (int(newType) == highSensitivity || current != highSensitivity)
    {
        property->Set(newType);
        return;
    }
    // The write waits inside the button's function. If the dialog is hidden without it, the type
    // stays as it was and so do the selected buttons.
    warningDialog->getContent().SetButton1Function([property, newType] { property->Set(newType); });
    warningDialog->shown(true);
}

void HeadphonesConfig::OnWarningShown(bool shown)
{
    // The property belongs to the caller, so other controls that watch it follow the warning too.
    controlsAccessible.set(!shown);
}

void HeadphonesConfig::SetControlsAccessible(bool accessible)
{
    // Affects assistive technology, not the mouse. The numbers are missing here because resized
    // makes them inaccessible for good.
    for (auto* column : { &cocoonButtons, &highButtons, &lowButtons })
        for (auto& b : *column)
            b->setAccessible(accessible);
    for (auto& b : pickerButtons)
        b->setAccessible(accessible);
}

void HeadphonesConfig::HideColourPopup()
{
    colourPopup->setVisible(false);
}

void HeadphonesConfig::HideDialogs()
{
    // Without this test, closing the page with no warning up would still send shown(false) and set
    // controlsAccessible to true.
    if (warningDialog->isVisible())
        warningDialog->shown(false);
    HideColourPopup();
}

juce::String HeadphonesConfig::spokenKind(int kind)
{
    return kind >= 0 && kind < int(kindRows.size()) ? juce::String(kindRows[size_t(kind)].spoken) : juce::String();
}

void HeadphonesConfig::OnChanged(SyncPropertyBase<HeadphonesType>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < outputCount && size_t(i) < cocoonButtons.size(); ++i)
    {
        // The property is recognised by its address, which also gives the row; a property of
        // another output changes nothing.
        if (&p != &output.headphones[size_t(i)]->headphoneType)
            continue;
        const int t = int(p.Get());
        // The three calls make the row exclusive: type 2 lights the low button and clears the
        // others. A value outside 0 to 2 clears all three.
        cocoonButtons[size_t(i)]->SetSelected(t == 0);
        highButtons[size_t(i)]->SetSelected(t == 1);
        lowButtons[size_t(i)]->SetSelected(t == 2);
        // Keeps the calls made while the page is being built, before it is on screen, from being
        // spoken.
        if (isShowing())
            widgetAnnouncer().announce(
                ("Headphones channel " + juce::String(i + 1) + spokenKind(t) + " selected").toStdString(),
                AccessibilityAnnouncer::Priority::medium);
    }
}

void HeadphonesConfig::OnChanged(SyncPropertyBase<juce::Colour>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < outputCount; ++i)
        if (&p == &output.headphones[size_t(i)]->headphoneColour)
            channelLabels[size_t(i)].setColour(juce::Label::textColourId, p.Get());
    repaint();
}

void HeadphonesConfig::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (size_t i = 0; i < pickerButtons.size(); ++i)
    {
        if (pickerButtons[i].get() != b)
            continue;
        // Set before the strip is filled and shown, because the picker uses it to decide which
        // output to write and which changes to follow.
        selectedOutput.set(int(i));
        colourPopup->setBounds(popupAreas[i]);
        resized();
        // Placed silently: opening the strip writes nothing.
        colourPopup->picker->ShowColour(output.headphones[i]->headphoneColour.Get());
        colourPopup->setVisible(true);
        // Passing true also asks for keyboard focus, which Escape needs; the strip must be visible
        // by then to receive it.
        colourPopup->toFront(true);
    }
}

void HeadphonesConfig::updateIconHover(const juce::MouseEvent& e)
{
    // From the event itself: the pointer is over number i when the event is
    // number i's and lies inside it (an exit lies outside).
    for (size_t i = 0; i < pickerButtons.size(); ++i)
    {
        auto& label = channelLabels[i];
        // Events of the page itself, or of another number, give false, so at most one number's
        // icon stays on.
        const bool over = e.eventComponent == &label
                          && label.getLocalBounds().toFloat().contains(e.getEventRelativeTo(&label).position);
        if (pickerButtons[i]->showIcon != over)
        {
            pickerButtons[i]->showIcon = over;
            pickerButtons[i]->repaint();
        }
    }
}

void HeadphonesConfig::mouseMove(const juce::MouseEvent& e)
{
    updateIconHover(e);
}

void HeadphonesConfig::mouseEnter(const juce::MouseEvent& e)
{
    updateIconHover(e);
}

void HeadphonesConfig::mouseExit(const juce::MouseEvent& e)
{
    updateIconHover(e);
}

void HeadphonesConfig::mouseDown(const juce::MouseEvent& e)
{
    if (!colourPopup->isVisible())
        return;
    // Events from a number carry that label's coordinates, so they are converted to the page's
    // before the comparison. Clicks on buttons do not arrive here; the kind buttons close the
    // strip themselves.
    if (colourPopup->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        return;
    closeColourPopup();
}

void HeadphonesConfig::paint(juce::Graphics& g)
{
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.setColour(GetUIColour(64));
    for (size_t k = 0; k < columnTitles.size(); ++k)
        g.drawFittedText(columnTitles[k], titleAreas[k], juce::Justification::centred, 2);
}

void HeadphonesConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    warningDialog->setBounds(0, 0, w, h);
    for (auto& a : popupAreas)
        a.setSize(w, 35);

    int rest = w;
    // Hands out width from left to right until none is left. At 400 wide the parts are 138, 130,
    // 23, 109, 0 and 0, so the right columns shrink first.
    const auto take = [&rest](int n) {
        const int t = juce::jlimit(0, n, rest);
        rest -= t;
        return t;
    };
    const int c0 = take(138), c1 = take(130), gap1 = take(23), c2 = take(130), gap2 = take(23), c3 = take(130);
    const int headerH = juce::jmin(h, 77);
    titleAreas[0] = { c0 + 10, 0, juce::jmax(c1 - 20, 0), headerH };
    titleAreas[1] = { c0 + c1 + gap1 + 10, 0, juce::jmax(c2 - 20, 0), headerH };
    titleAreas[2] = { c0 + c1 + gap1 + c2 + gap2 + 10, 0, juce::jmax(c3 - 20, 0), headerH };

    // With c0 = 138, half is 69 and m is 46: the number covers x 69 to 115 and the colour button
    // 23 to 69, side by side.
    const int half = c0 / 2, m = (2 * half) / 3;
    int y = headerH, r = juce::jmax(0, h - headerH);
    for (int i = 0; i < outputCount; ++i)
    {
        const auto u = size_t(i);
        // Rows take what height remains: at 300 high, 223 is left under the header, giving rows of
        // 89, 89, 5 and 0.
        const int rowH = juce::jmin(r, 89);
        channelLabels[u].setBounds(c0 - half, y, juce::jmin(half, m), rowH);
        channelLabels[u].setAccessible(false);
        const int pickerW = juce::jmin(c0 - half, m);
        if (u < pickerButtons.size())
            pickerButtons[u]->setBounds(c0 - half - pickerW, y, pickerW, rowH);
        // A full row of 89 puts the strip 67 below the row's top, so it covers the last 22 pixels
        // and, at 35 high, reaches 13 into the gap.
        popupAreas[u].setPosition(0, y + rowH - rowH / 4);
        if (u < cocoonButtons.size())
        {
            cocoonButtons[u]->setBounds(c0, y, c1, rowH);
            highButtons[u]->setBounds(c0 + c1 + gap1, y, c2, rowH);
            lowButtons[u]->setBounds(c0 + c1 + gap1 + c2 + gap2, y, c3, rowH);
        }
        r -= rowH;
        if (i + 1 < outputCount)
        {
            const int gap = juce::jmin(r, 20);
            r -= gap;
            y += rowH + gap;
        }
    }
}
