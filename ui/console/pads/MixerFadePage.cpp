/*
 * Ties two time fields and a switch to the selected pad's record, in both directions. A change in
 * the record arrives in OnChanged and is shown; a drag, a wheel turn or typed text passes through
 * the field's value, is clamped and is written to the record. Each value that is shown comes back
 * through the field's signal, and the loop ends because onFieldValue writes only a time that
 * differs. The page listens to one pad at a time, so a bind has to be preceded by unbind(). The
 * two subclasses differ in the switch's caption alone.
 */
#include "ui/console/pads/MixerFadePage.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"
#include "ui/console/pads/DraggableValueLabel.h"

#include "common/ThreadChecks.h"

#include <cmath>

namespace {

using Pad = MxSyncTypes::Pad;

// Five bars, tallest at the left; the fade-in picture mirrors it.
const char* const fadeOutSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 52 28"><g fill="#45CCEA">)"
                               R"(<rect x="1" y="0" width="6" height="28" rx="3"/>)"
                               R"(<rect x="12" y="3" width="6" height="22" rx="3"/>)"
                               R"(<rect x="23" y="6" width="6" height="16" rx="3"/>)"
                               R"(<rect x="34" y="9" width="6" height="10" rx="3"/>)"
                               R"(<rect x="45" y="11" width="6" height="6" rx="3"/></g></svg>)";
const char* const fadeInSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 53 28"><g fill="#45CCEA">)"
                              R"(<rect x="1" y="11" width="6" height="6" rx="3"/>)"
                              R"(<rect x="12" y="9" width="6" height="10" rx="3"/>)"
                              R"(<rect x="23" y="6" width="6" height="16" rx="3"/>)"
                              R"(<rect x="34" y="3" width="6" height="22" rx="3"/>)"
                              R"(<rect x="46" y="0" width="6" height="28" rx="3"/></g></svg>)";

std::unique_ptr<juce::Drawable> fadeIcon(const char* text)
{
    return createDrawableFromSvg(text);
}

const char* const hostOn = "Exclude Host on. Click to turn off.";
const char* const hostOff = "Exclude Host off. Click to turn on.";

} // namespace

// Serves both as the component's accessible description and as the text paint() draws; its line
// break makes the two lines allowed there.
const char* const MixerFadePage::descriptionText =
    "While active, all channels will be faded out, when deactivated they will fade in to the\n"
    "level indicated by the associated fader.";

MixerFadePage::MixerFadePage(MxSyncTypes::SoundPads& p, Property_Base<int>& selected)
    : pads(p), selectedPadIndex(selected)
{
    setOpaque(false);
    setDescription(descriptionText);
    // The fields themselves go up to 5, but the page takes 3 at most: a drag to 3.4 is set back to
    // 3.0 by onFieldValue.
    fadeOutField = std::make_unique<DraggableValueLabel>("Fade Out", 0.0f, 5.0f);
    fadeInField = std::make_unique<DraggableValueLabel>("Fade In", 0.0f, 5.0f);
    fadeOutIcon = fadeIcon(fadeOutSvg);
    fadeInIcon = fadeIcon(fadeInSvg);

    const std::pair<juce::Label*, const char*> texts[] = { { &fadeOutTitle, "Fade Out" },
                                                           { &fadeInTitle, "Fade In" },
                                                           { &fadeOutUnit, "Seconds" },
                                                           { &fadeInUnit, "Seconds" },
                                                           { &switchCaption, "" } };
    for (const auto& [label, text] : texts)
    {
        SetupTextLabel(*label, text, false, 20.0f);
        addAndMakeVisible(*label);
    }
    for (auto* field : { fadeOutField.get(), fadeInField.get() })
    {
        // This blanks the "0.0" the field wrote in its own constructor. Binding a pad fills the
        // text in again; with no pad the field stays blank until its value changes.
        SetupTextLabel(*field, {}, true, 40.0f);
        addAndMakeVisible(*field);
        field->addListener(this);
    }
    excludeSwitch = std::make_unique<DeviceConfigButton>();
    excludeSwitch->onColour = GetUIColour(1);
    excludeSwitch->offColour = GetUIColour(0);
    excludeSwitch->setDescription(hostOff);
    addAndMakeVisible(*excludeSwitch);
    excludeSwitch->addListener(this);

    fadeOutLink = fadeOutField->value.changed.connect([this](float x) { OnFadeOutValueChanged(x); });
    fadeInLink = fadeInField->value.changed.connect([this](float x) { OnFadeInValueChanged(x); });
    selectionLink = selectedPadIndex.changed.connect([this](int n) { OnSelectedPadChanged(n); });
    // The signal reports later changes only, so the selection of the moment is taken up by hand,
    // once the fields and the switch exist to show it.
    OnSelectedPadChanged(selectedPadIndex.get());
    OnFadeOutValueChanged(fadeOutField->value.get());
    OnFadeInValueChanged(fadeInField->value.get());
}

MixerFadePage::~MixerFadePage()
{
    fadeOutLink.disconnect();
    fadeInLink.disconnect();
    selectionLink.disconnect();
    unbind();
}

void MixerFadePage::SetupTextLabel(juce::Label& label, const juce::String& text, bool editable, float height)
{
    label.setOpaque(false);
    // Only a double click opens the editor, as a single one may begin a drag; losing the focus
    // keeps what was typed.
    label.setEditable(false, editable, false);
    if (!editable)
        label.setAccessible(false);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(height));
    label.setColour(juce::Label::textColourId, GetUIColour(64));
    label.setText(text, juce::dontSendNotification);
}

// Does nothing without a pad. The listeners have to go before the pointer is dropped: the record
// is shared and may outlive the page, which it would then still call.
void MixerFadePage::unbind()
{
    if (pad == nullptr)
        return;
    pad->padMixerFadeInSeconds.RemoveListener(this);
    pad->padMixerFadeOutSeconds.RemoveListener(this);
    pad->padMixerFadeExcludeHost.RemoveListener(this);
    pad.reset();
}

// Unbinding first means that selecting the same pad again does not register the page twice. An
// index without a record leaves the page unbound: the controls keep their last look, and the
// handlers return early until another pad is bound.
void MixerFadePage::OnSelectedPadChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (index < 0)
        return;
    unbind();
    if ((pad = pads.GetPad(index)) == nullptr)
        return;
    pad->padMixerFadeInSeconds.AddListener(this);
    pad->padMixerFadeOutSeconds.AddListener(this);
    pad->padMixerFadeExcludeHost.AddListener(this);
    // Shows the record's present state by hand. The pad is already the new one here, so a time
    // that comes back from a field, perhaps clamped, is written to the right record.
    OnChanged(static_cast<SyncPropertyBase<float>&>(pad->padMixerFadeInSeconds));
    OnChanged(static_cast<SyncPropertyBase<float>&>(pad->padMixerFadeOutSeconds));
    OnChanged(static_cast<SyncPropertyBase<bool>&>(pad->padMixerFadeExcludeHost));
}

// NaN from the console counts as no time at all: compared, it would never
// settle and be written back for ever.
float MixerFadePage::clampSeconds(float x) const
{
    return std::isnan(x) ? minimumSeconds : juce::jlimit(minimumSeconds, maximumSeconds, x);
}

// The member pointer picks which of the pad's two times the field stands for. For x = 3.4, v is
// 3.0 and the field is set to it; its signal calls this again with x = 3.0, which now equals v and
// goes on to the record.
void MixerFadePage::onFieldValue(DraggableValueLabel& field, SyncProperty<float> Pad::*seconds, float x)
{
    if (pad == nullptr)
        return;
    const float v = clampSeconds(x);
    // A field dragged (or told) beyond what the pad takes shows the limit at
    // once; that change comes back here and is written then.
    if (v != x)
    {
        field.value.set(v);
        return;
    }
    auto& property = (*pad).*seconds;
    // The comparison ends the round trip: a time that came from the record returns here equal and
    // is not written again.
    if (v != property.Get())
        property.Set(v);
}

void MixerFadePage::OnFadeOutValueChanged(float x)
{
    onFieldValue(*fadeOutField, &Pad::padMixerFadeOutSeconds, x);
}

void MixerFadePage::OnFadeInValueChanged(float x)
{
    onFieldValue(*fadeInField, &Pad::padMixerFadeInSeconds, x);
}

// Runs when an edit is committed. The text is checked as a whole because the editor's filter looks
// at single characters and the length: "1.." can be typed but is not a number.
void MixerFadePage::labelTextChanged(juce::Label* l)
{
    if (pad == nullptr || (l != fadeOutField.get() && l != fadeInField.get()))
        return;
    auto& field = *static_cast<DraggableValueLabel*>(l);
    auto& property = l == fadeOutField.get() ? pad->padMixerFadeOutSeconds : pad->padMixerFadeInSeconds;
    if (!IsValidNumberText(field.getText()))
    {
        // The value itself has not changed, only the text over it, so the signal has to be forced
        // for the pad's time to be written back into the label.
        field.value.setAlways(property.Get());
        return;
    }
    const float v = clampSeconds(float(field.getText().getDoubleValue()));
    // Shown again with its one decimal whatever was typed ("2" as "2.0").
    field.value.setAlways(v);
    property.Set(v);
}

// Flips the record, not the switch; the switch's look and description follow in OnChanged.
void MixerFadePage::buttonClicked(juce::Button* b)
{
    if (b != excludeSwitch.get() || pad == nullptr)
        return;
    pad->padMixerFadeExcludeHost.Set(!pad->padMixerFadeExcludeHost.Get());
}

void MixerFadePage::OnChanged(SyncPropertyBase<bool>& p)
{
    if (pad == nullptr || &p != &pad->padMixerFadeExcludeHost)
        return;
    const bool on = pad->padMixerFadeExcludeHost.Get();
    excludeSwitch->isOn = on;
    excludeSwitch->repaint();
    // The host on every model, the streaming console's caption aside.
    excludeSwitch->setDescription(on ? hostOn : hostOff);
    // Binding a pad comes through here too, so a page that is not on screen would otherwise speak
    // at each selection.
    if (isShowing())
        widgetAnnouncer().announce(excludeSwitch->getDescription().toStdString(),
                                   AccessibilityAnnouncer::Priority::medium);
}

// Both times share this overload and are told apart by address. The show is forced because the
// time may equal what the field already holds: a pad at 0.0 would otherwise leave the field blank
// after construction.
void MixerFadePage::OnChanged(SyncPropertyBase<float>& p)
{
    if (pad == nullptr)
        return;
    if (&p == &pad->padMixerFadeOutSeconds)
        fadeOutField->value.setAlways(pad->padMixerFadeOutSeconds.Get());
    else if (&p == &pad->padMixerFadeInSeconds)
        fadeInField->value.setAlways(pad->padMixerFadeInSeconds.Get());
}

// Hands out the height from the top down, each part taking at most its full size from `rest`, so a
// low page loses its lower parts first. Everything fits from 76 + 112 + 30 + 66 + 10 + 32 = 326
// pixels.
void MixerFadePage::resized()
{
    const int w = getWidth(), h = getHeight();
    int rest = std::max(0, h);
    const int b = std::min(rest, 76);
    rest -= b;
    descriptionArea = { 0, 0, w, b };

    const int rowH = juce::jlimit(0, 112, rest);
    rest -= rowH;
    // The row is 481 wide, or 482 when the margins do not divide evenly: w = 600 gives m = 59 and
    // rowW = 482. On a page narrower than that m is negative and the row runs over both sides.
    const int m = (w - 481) / 2;
    const int rowX = m, rowW = std::max(0, w - 2 * m);
    const int left = std::min(rowW, 169);
    const int right = std::min(rowW - left, 169);
    const struct
    {
        int x, width;
        juce::Label& title;
        DraggableValueLabel& field;
        juce::Label& unit;
        juce::Path& outline;
    } columns[] = { { rowX, left, fadeOutTitle, *fadeOutField, fadeOutUnit, fadeOutOutline },
                    { rowX + rowW - right, right, fadeInTitle, *fadeInField, fadeInUnit, fadeInOutline } };
    for (const auto& c : columns)
    {
        c.title.setBounds(c.x, b, c.width, std::min(rowH, 39));
        const int fieldWidth = int(std::ceil(c.field.getFont().getStringWidthFloat("000")));
        c.field.setBounds(c.x + (c.width - fieldWidth) / 2, b + 39, fieldWidth, juce::jlimit(0, 40, rowH - 39));
        c.unit.setBounds(c.x, b + 89, c.width, std::max(0, rowH - 89));
        c.outline.clear();
        // Frames the title and the field, from 4 to 85 below the row's top; the unit starts under
        // it at 89.
        c.outline.addRoundedRectangle(float(c.x + 4), float(b + 4), float(std::max(0, c.width - 8)), 81.0f, 8.0f);
    }

    const int gapStart = rowX + left, gap = rowX + rowW - right - gapStart;
    const int centre = gapStart + gap / 2;
    // The icons are 28 high and centred 44 below the row's top, about the middle of the outlines,
    // or halfway down a row too low for that.
    const int iconTop = b + (rowH < 89 ? rowH / 2 : 44) - 14;
    // Each icon's centre lies a quarter of the gap from the middle: a gap of 144 puts them 36 to
    // either side, with 20 pixels between the two pictures.
    fadeOutIconArea = { centre - gap / 4 - 26, iconTop, 52, 28 };
    fadeInIconArea = { centre + gap / 4 - 26, iconTop, 52, 28 };

    int y = b + rowH;
    const int below = std::min(rest, 30);
    y += below;
    rest -= below;
    const int switchHeight = std::min(rest, 66);
    // One pixel wider when the rest is odd, which keeps both margins equal: w = 601 gives 267, 67
    // and 267.
    excludeSwitch->setBounds((w - 66) / 2, y, (w - 66) % 2 != 0 ? 67 : 66, switchHeight);
    y += switchHeight;
    rest -= switchHeight;
    const int gapBelow = std::min(rest, 10);
    y += gapBelow;
    rest -= gapBelow;
    switchCaption.setBounds(0, y, w, std::min(rest, 32));
}

void MixerFadePage::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(70));
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath(fadeOutOutline, stroke);
    g.strokePath(fadeInOutline, stroke);
    if (fadeOutIcon != nullptr)
        fadeOutIcon->drawWithin(g, fadeOutIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (fadeInIcon != nullptr)
        fadeInIcon->drawWithin(g, fadeInIconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
    g.drawFittedText(descriptionText, descriptionArea, juce::Justification::centred, 2);
}

MixerFadePageMXSCompact::MixerFadePageMXSCompact(MxSyncTypes::SoundPads& p, Property_Base<int>& selected)
    : MixerFadePage(p, selected)
{
    switchCaption.setText("Exclude Host", juce::dontSendNotification);
}

// The switch still writes padMixerFadeExcludeHost and is announced as the host's; just the visible
// caption is another.
MixerFadePageTidel::MixerFadePageTidel(MxSyncTypes::SoundPads& p, Property_Base<int>& selected)
    : MixerFadePage(p, selected)
{
    switchCaption.setText("Exclude Microphone", juce::dontSendNotification);
}
