/*
 * Builds the rows that an Airlet2 page shares with its deriving class: battery and power, an
 * optional storage slot, an optional clock and diagnostics, plus LED, gain and mode buttons that
 * start hidden. Changing targetDevice drives the flow: the old unit's links are cut, then the new
 * unit's record is looked up in the session, linked and shown. Clicks write to that record, and
 * the battery, power and clock displays follow its change signals. baseHeight and resized must
 * agree on the rows. The clock helpers at the end convert between Unix time and the local
 * wall-clock seconds the unit stores.
 */
#include "ui/mics/wireless/Airlet2SettingsBase.h"

#include "audio/formats/RecordingMetadata.h"
#include "common/ThreadChecks.h"
#include "platform/desktop/DateFormat.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/WirelessStorage.h"

#include <algorithm>
#include <ctime>

namespace {

// Simple drawings of our own at the sizes the rows give them.
const char* const batteryOutlineSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="21">
<rect x="1" y="1" width="30" height="19" rx="3" fill="none" stroke="#848484" stroke-width="2"/>
<rect x="32" y="7" width="4" height="7" rx="1" fill="#848484"/></svg>)";
// Drawn with stretchToFit, so this plain rectangle can be squeezed to the charge width without
// keeping its proportions.
const char* const batteryFillSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="15">
<rect width="26" height="15" fill="#65C979"/></svg>)";
const char* const powerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="17">
<path d="M4 4.5 A6 6 0 1 0 11 4.5" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>
<rect x="6.5" y="0" width="2" height="8" rx="1" fill="#FFFFFF"/></svg>)";
const char* const clockSyncSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="14">
<path d="M10 5 A4.5 4.5 0 0 0 2 5" fill="none" stroke="#000000" stroke-width="1.5"/>
<path d="M2 9 A4.5 4.5 0 0 0 10 9" fill="none" stroke="#000000" stroke-width="1.5"/>
<path d="M10 1 L10 5 L6 5 Z" fill="#000000"/><path d="M2 13 L2 9 L6 9 Z" fill="#000000"/></svg>)";
const char* const sunSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
<circle cx="10" cy="10" r="4.5" fill="#848484"/>
<g stroke="#848484" stroke-width="1.6" stroke-linecap="round">
<line x1="10" y1="1" x2="10" y2="3"/><line x1="10" y1="17" x2="10" y2="19"/><line x1="1" y1="10" x2="3" y2="10"/>
<line x1="17" y1="10" x2="19" y2="10"/><line x1="3.6" y1="3.6" x2="5" y2="5"/><line x1="15" y1="15" x2="16.4" y2="16.4"/>
<line x1="3.6" y1="16.4" x2="5" y2="15"/><line x1="15" y1="5" x2="16.4" y2="3.6"/></g></svg>)";
// One, two or three filled steps of a staircase.
const char* const gainStepSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><rect x="0" y="12" width="8" height="6" fill="#848484"/>
<rect x="9.5" y="6" width="8" height="12" fill="none" stroke="#848484"/><rect x="19.5" y="0.5" width="7" height="17" fill="none" stroke="#848484"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><rect x="0" y="12" width="8" height="6" fill="#848484"/>
<rect x="9" y="6" width="9" height="12" fill="#848484"/><rect x="19.5" y="0.5" width="7" height="17" fill="none" stroke="#848484"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="18"><rect x="0" y="12" width="8" height="6" fill="#848484"/>
<rect x="9" y="6" width="9" height="12" fill="#848484"/><rect x="19" y="0" width="8" height="18" fill="#848484"/></svg>)",
};
// Translation keys, indexed by the same number as gainStepSvgs: 0 is Low with one filled step, 2
// is High with three. Keep both arrays in the same order and length.
const char* const gainTexts[] = { "Low", "Mid", "High" };
// The svg delimiter on the raw string is needed because url(#m) is followed by a quote, and that
// pair of characters would end a plain R"( string early.
const char* const mergedSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="12">
<defs><linearGradient id="m" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#767676"/>
<stop offset="1" stop-color="#767676" stop-opacity="0.8"/></linearGradient></defs>
<rect width="36" height="12" rx="3" fill="url(#m)"/></svg>)svg";
const char* const splitSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="17">
<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#767676"/>
<stop offset="1" stop-color="#767676" stop-opacity="0.8"/></linearGradient></defs>
<rect width="36" height="7" rx="2" fill="url(#s)"/><rect y="10" width="36" height="7" rx="2" fill="url(#s)"/></svg>)svg";

// iconGrey repeats the #848484 written in the sun and staircase drawings. replaceColour looks for
// an exact match, so changing the shade in one place alone would leave those icons grey.
constexpr juce::uint32 iconGrey = 0xff848484, splitGrey = 0xff767676;

juce::Font labelFont()
{
    return getAppFont(0, 1.0f).withPointHeight(14.0f);
}

void setUpLabel(juce::Label& label, juce::Justification justification)
{
    label.setFont(labelFont());
    label.setJustificationType(justification);
}

// Parses the drawing anew on each call, so the from colour is still there to be found however
// often the theme or value changes. A drawing that fails to parse comes back as null, which
// iconForEveryState accepts.
std::unique_ptr<juce::Drawable> recoloured(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(from, to);
    return d;
}

} // namespace

// --- battery indicator ---------------------------------------------------------

Airlet2SettingsBase::Airlet2BatteryIndicator::Airlet2BatteryIndicator()
    : outline(createDrawableFromSvg(batteryOutlineSvg)), fill(createDrawableFromSvg(batteryFillSvg))
{
    // Setting level is all a caller has to do; the change signal asks for the repaint.
    levelLink = level.changed.connect([this](unsigned char) { repaint(); });
}

void Airlet2SettingsBase::Airlet2BatteryIndicator::paint(juce::Graphics& g)
{
    // The level is a byte and can hold up to 255, so it is capped at 100 for both the bar and the
    // text. OnBatteryChanged applies the same cap to the spoken description, and the two should
    // stay in step.
    const int shown = std::min<int>(level.get(), 100);
    const float y0 = static_cast<float>(getHeight() - 21) / 2.0f;
    if (outline != nullptr)
        outline->drawWithin(g, { 5.0f, y0, 36.0f, 21.0f }, juce::RectanglePlacement::centred, 1.0f);
    // A full bar is 24 pixels wide and scales in whole pixels: level 50 gives 50 * 24 / 100 = 12.
    // The offset of 3 centres the 15-pixel bar in the 21-pixel outline, and at 0 nothing is drawn.
    if (shown > 0 && fill != nullptr)
        fill->drawWithin(g, { 8.0f, y0 + 3.0f, static_cast<float>(shown * 24 / 100), 15.0f },
                         juce::RectanglePlacement::stretchToFit, 1.0f);
    g.setColour(GetUIColour(41));
    g.setFont(labelFont());
    g.drawText(juce::String(shown) + "%", juce::Rectangle<int>(48, 0, getWidth() - 48, getHeight()),
               juce::Justification::centredLeft, true);
}

// --- page base -------------------------------------------------------------------

Airlet2SettingsBase::Airlet2SettingsBase(OrvaneSession& s, sigslot::signal<>& diagnostics, Property_Base<UID>& reselect,
                                         int header, bool clock, Property_Base<bool>& hidden)
    : session(s),
      diagnosticsRequest(diagnostics),
      reselectDevice(reselect),
      pageHidden(hidden),
      mergedIcon(createDrawableFromSvg(mergedSvg)),
      splitIcon(createDrawableFromSvg(splitSvg)),
      batteryLabel({}, juce::translate("Battery")),
      powerLabel({}, juce::translate("Power Toggle")),
      diagnosticsLabel({}, juce::translate("Diagnostics")),
      diagnosticsDescription({}, juce::translate("Run a series of diagnostic tests")),
      diagnosticsButton(juce::translate("Start Diagnostics")),
      headerHeight(std::max(header, 0)),
      clockLabel({}, juce::translate("CLOCK")),
      deviceTimeLabel({}, juce::translate("DEVICE_TIME")),
      hasClock(clock)
{
    setUpLabel(batteryLabel, juce::Justification::right);
    addAndMakeVisible(batteryLabel);
    addAndMakeVisible(batteryIndicator);

    for (auto* l : { &clockLabel, &deviceTimeLabel, &timeLabel })
        setUpLabel(*l, l == &clockLabel ? juce::Justification::right : juce::Justification::left);
    // Without a clock these components get no parent, so they are neither drawn nor laid out,
    // though they still exist as members and may be touched elsewhere.
    if (hasClock)
    {
        for (auto* l : { &clockLabel, &deviceTimeLabel, &timeLabel })
            addAndMakeVisible(*l);
        syncClockButton.edgeIndentProportion.set(0.28f);
        syncClockButton.addListener(this);
        syncClockButton.setDescription("Synchronize Clock");
        addAndMakeVisible(syncClockButton);
    }

    setUpLabel(powerLabel, juce::Justification::right);
    // Screen readers skip the label because OnPowerChanged puts its text into the button's own
    // description.
    powerLabel.setAccessible(false);
    addAndMakeVisible(powerLabel);
    powerButton.edgeIndentProportion.set(0.28f);
    powerButton.addListener(this);
    addAndMakeVisible(powerButton);

    setUpLabel(diagnosticsLabel, juce::Justification::right);
    setUpLabel(diagnosticsDescription, juce::Justification::left);
    addAndMakeVisible(diagnosticsLabel);
    addAndMakeVisible(diagnosticsDescription);
    diagnosticsButton.setComponentID(StyleKeys::regularFontStyle);
    // Goes straight to the signal and not through buttonClicked, so the page itself runs no tests;
    // whatever is connected to the signal does.
    diagnosticsButton.onClick = [this] { diagnosticsRequest(); };
    addAndMakeVisible(diagnosticsButton);

    const auto captionFont = getAppFont(0, 1.0f).withPointHeight(11.0f);
    // Captions and their buttons are added with addChildComponent, which leaves them invisible
    // until a deriving page shows and places them. Mouse clicks pass through the captions to
    // whatever lies beneath.
    for (auto* c : { &ledsCaption, &gainCaption, &modeCaption })
    {
        c->setFont(captionFont);
        c->setJustificationType(juce::Justification::centredTop);
        c->setAccessible(false);
        c->setInterceptsMouseClicks(false, false);
        addChildComponent(*c);
    }
    ledsCaption.setText(juce::translate("LEDS"), juce::dontSendNotification);
    ledsButton.addListener(this);
    ledsButton.setDescription(ledsCaption.getText());
    addChildComponent(ledsButton);
    gainButton.edgeIndentProportion.set(0.2125f);
    gainButton.addListener(this);
    addChildComponent(gainButton);
    modeCaption.setText(juce::translate("Mode"), juce::dontSendNotification);
    modeButton.edgeIndentProportion.set(0.19f);
    modeButton.addListener(this);
    addChildComponent(modeButton);
    // The page shows the device's value; a click only asks for a change.
    for (auto* b : { &ledsButton, &gainButton, &modeButton })
        b->setClickingTogglesState(false);

    // Connected before any target is set here, so the first unit assigned later takes the same
    // path as each following one.
    targetChanging = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    targetChanged = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });

    // Virtual calls made from a constructor stop at this class, so this and the resized triggered
    // by setSize do not reach an override. A deriving page has to colour and lay out its own
    // controls once it is built.
    lookAndFeelChanged();
    // The width of 1 is a placeholder until the owner sizes the page; the height is real, but
    // leaves out the storage row, which this constructor does not create.
    setSize(1, headerHeight + baseHeight());
}

Airlet2SettingsBase::~Airlet2SettingsBase()
{
    // Clearing the target runs OnTargetChanging, which cuts the record's links while the controls
    // they update still exist. The record belongs to the session and can go on signalling after
    // the page is gone.
    targetDevice.set(UID());
    for (auto* b :
         std::initializer_list<juce::Button*> { &syncClockButton, &powerButton, &ledsButton, &gainButton, &modeButton })
        b->removeListener(this);
}

// Adds up the heights that resized takes off below the header, so a row or gap changed in one must
// be changed in the other. A hidden storage panel costs neither its row nor its gap; a visible one
// takes 137 with the recording quality shown and 108 without, a difference of 29.
int Airlet2SettingsBase::baseHeight() const
{
    int h = rowGap + batteryRowHeight;
    if (storage != nullptr && storage->isVisible())
        h += rowGap + (storage->showRecordingQuality.get() ? 137 : 108);
    if (hasClock)
        h += rowGap + clockRowHeight;
    return h + rowGap + diagnosticsRowHeight;
}

// Looks the record up on each call instead of keeping a reference, so a click reaches the unit
// that is the target at that moment.
SessionInfo& Airlet2SettingsBase::targetRecord()
{
    return session.GetDevice(targetDevice.get());
}

// The links are cut here because OnTargetChanged returns early for a unit without a record;
// otherwise the previous unit would go on updating the page.
void Airlet2SettingsBase::OnTargetChanging()
{
    batteryLink.disconnect();
    deviceTimeLink.disconnect();
    powerLink.disconnect();
}

void Airlet2SettingsBase::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& record = session.GetDevice(uid);
    // With no unit there is nothing to link, and the controls keep what they last showed.
    if (record.uid.isNone())
        return;
    // Despite its name, wirelessStatus is used as the battery percentage, and deviceSwitch as the
    // power state.
    batteryLink = record.wirelessStatus.changed.connect([this](unsigned char v) { OnBatteryChanged(v); });
    powerLink = record.deviceSwitch.changed.connect([this](bool on) { OnPowerChanged(on); });
    // The signals report later changes only, so the current values are pushed through the same
    // handlers once by hand.
    OnBatteryChanged(record.wirelessStatus.get());
    OnPowerChanged(record.deviceSwitch.get());
    if (hasClock)
    {
        deviceTimeLink = record.deviceTime.changed.connect([this](unsigned int t) { OnDeviceTimeChanged(t); });
        OnDeviceTimeChanged(record.deviceTime.get());
    }
}

void Airlet2SettingsBase::OnBatteryChanged(unsigned char v)
{
    batteryIndicator.level.set(v);
    batteryIndicator.setDescription(" " + juce::String(std::min<int>(v, 100)) + "%");
}

void Airlet2SettingsBase::OnPowerChanged(bool on)
{
    // The drawing is the same for on and off. The state shows in the button's colour, palette
    // entry 24 for on and 38 for off, and in the description.
    iconForEveryState(powerButton, createDrawableFromSvg(powerSvg));
    const auto c = GetUIColour(on ? 24 : 38);
    powerButton.setColours(c, c, c, GetUIColour(14));
    powerButton.setDescription(powerLabel.getText() + " " + (on ? "On" : "Off"));
}

void Airlet2SettingsBase::OnDeviceTimeChanged(unsigned int t)
{
    // Takes the offset of the present moment, as the sync button does, so a unit that was just
    // synchronized shows the computer's own time.
    const auto now = static_cast<std::int64_t>(juce::Time::currentTimeMillis() / 1000);
    timeLabel.setText(wirelessClockText(t, wirelessClockOffsetSeconds(now), platform::userDateLocale(), {}),
                      juce::dontSendNotification);
}

// Writes the request into the record and leaves the display alone. Power and clock come back
// through the links made in OnTargetChanged; the LED, gain and mode buttons change their look when
// a deriving page calls the Show methods.
void Airlet2SettingsBase::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& record = targetRecord();
    if (b == &syncClockButton)
    {
        const auto now = static_cast<std::int64_t>(juce::Time::currentTimeMillis() / 1000);
        // Stores local wall-clock seconds, not Unix time: at two hours ahead of UTC the value is
        // now + 7200. wirelessClockText takes the same offset off again.
        record.deviceTime.set(static_cast<unsigned int>(now + wirelessClockOffsetSeconds(now)));
    }
    else if (b == &powerButton)
    {
        // The unit's id is published before the switch flips, so code reacting to the switch
        // already finds it in reselectDevice.
        reselectDevice.set(targetDevice.get());
        record.deviceSwitch.set(!record.deviceSwitch.get());
    }
    else if (b == &ledsButton)
    {
        // Anything other than bright, including a value the page does not know, goes to bright
        // first.
        record.ledBrightness.set(record.ledBrightness.get() == WirelessDeviceTypes::ledsBright
                                     ? WirelessDeviceTypes::ledsMid
                                     : WirelessDeviceTypes::ledsBright);
    }
    else if (b == &modeButton)
    {
        // While pairingSwitch is off the click does nothing. Otherwise 0 becomes 1, and any other
        // value returns to 0.
        if (record.pairingSwitch.get())
            record.receiverSetting.set(record.receiverSetting.get() == 0 ? 1 : 0);
    }
    else if (b == &gainButton)
    {
        // A value outside the three steps starts them again.
        const int g = record.coarseGain.get();
        // Steps 0 to 1 and 1 to 2; High fails g < 2 and wraps to Low.
        record.coarseGain.set(WirelessDeviceTypes::CoarseGain(g >= 0 && g < 2 ? g + 1 : 0));
    }
}

void Airlet2SettingsBase::ShowLedsBrightness(WirelessDeviceTypes::LEDsBrightnessType v)
{
    const bool bright = v == WirelessDeviceTypes::ledsBright;
    if (!bright && v != WirelessDeviceTypes::ledsMid)
    {
        // A value the unit should not report: no word for it, the icon kept.
        ledsButton.edgeIndentProportion.set(0.0f);
        ledsButton.setButtonText({});
        return;
    }
    // Mid uses the same accent colour at about half opacity, 128 of 255. The uint8 cast selects
    // the withAlpha overload that counts to 255; the float one expects 0 to 1.
    iconForEveryState(ledsButton, recoloured(sunSvg, juce::Colour(iconGrey),
                                             bright ? GetUIColour(24) : GetUIColour(24).withAlpha(juce::uint8(0x80))));
    // Has to be set each time, because the unknown-value branch above resets the indent to 0.
    ledsButton.edgeIndentProportion.set(0.19f);
    ledsButton.setButtonText(juce::translate(bright ? "LEDS_BRIGHT" : "LEDS_MID"));
}

void Airlet2SettingsBase::ShowCoarseGain(WirelessDeviceTypes::CoarseGain v)
{
    const int n = static_cast<int>(v);
    // Guards the two array lookups below. An unknown gain loses its text but keeps the previous
    // icon.
    if (n < 0 || n > 2)
    {
        gainButton.setButtonText({});
        return;
    }
    iconForEveryState(gainButton, recoloured(gainStepSvgs[n], juce::Colour(iconGrey), GetUIColour(24)));
    gainButton.setButtonText(juce::translate(gainTexts[n]));
}

void Airlet2SettingsBase::ShowOutputMode(unsigned char merged)
{
    auto* icon = merged != 0 ? mergedIcon.get() : splitIcon.get();
    modeButton.setImages(icon);
    modeButton.setButtonText(juce::translate(merged != 0 ? "MERGED" : "SPLIT"));
    // Must follow setButtonText, since the description is read back from the button.
    modeButton.setDescription("Mode " + modeButton.getButtonText());
}

void Airlet2SettingsBase::visibilityChanged()
{
    // isVisible reports this component's own flag, so hiding a parent does not mark the page as
    // hidden.
    pageHidden.set(!isVisible());
}

void Airlet2SettingsBase::lookAndFeelChanged()
{
    // The base constructor does not fill headerItems, so its call colours no captions; a page that
    // adds items has to colour them or call this again.
    for (const auto& item : headerItems)
        if (item.caption != nullptr)
            item.caption->setColour(juce::Label::textColourId, GetUIColour(41));
    batteryLabel.setColour(juce::Label::textColourId, GetUIColour(41));
    for (auto* l :
         { &powerLabel, &diagnosticsLabel, &diagnosticsDescription, &clockLabel, &deviceTimeLabel, &timeLabel })
        l->setColour(juce::Label::textColourId, GetUIColour(41));
    if (hasClock)
    {
        auto icon = recoloured(clockSyncSvg, juce::Colours::black, juce::Colours::white);
        iconForEveryState(syncClockButton, std::move(icon));
        const auto c = GetUIColour(38);
        syncClockButton.setColours(c, c, c, GetUIColour(14));
    }
    for (auto* b : { &ledsButton, &gainButton, &modeButton })
        b->setColours(GetUIColour(14), GetUIColour(14), GetUIColour(22), GetUIColour(14));
    for (auto* icon : { mergedIcon.get(), splitIcon.get() })
        if (icon != nullptr)
            icon->replaceColour(juce::Colour(splitGrey), GetUIColour(24));
}

void Airlet2SettingsBase::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(rowColour));
    // Rectangles come from the last resized. An absent header or clock leaves its rectangle empty
    // and is skipped; the storage panel gets no band here.
    for (const auto& r : { headerBounds, batteryRow, clockRow, diagnosticsRow })
        if (!r.isEmpty())
            g.fillRoundedRectangle(r.toFloat(), 3.0f);
}

void Airlet2SettingsBase::resized()
{
    auto area = getLocalBounds();
    headerBounds = area.removeFromTop(std::min(area.getHeight(), headerHeight));

    area.removeFromTop(rowGap);
    batteryRow = area.removeFromTop(batteryRowHeight);
    auto row = batteryRow;
    const int rowX = row.getX();
    batteryLabel.setBounds(row.removeFromLeft(labelColumn));
    row.removeFromLeft(columnGap);
    auto column = row.removeFromLeft(valueColumn);
    // Remembered relative to the row so that the diagnostics row can line its description and
    // button up with the battery row's columns.
    const int columnX = column.getX() - rowX, columnWidth = column.getWidth();
    batteryIndicator.setBounds(column);
    auto inner = column;
    // The power caption shares the value column with the battery indicator, taking 95 pixels near
    // its right end, one gap short of the button.
    inner.removeFromRight(columnGap);
    powerLabel.setBounds(inner.removeFromRight(95));
    const auto powerSlice = row.removeFromLeft(28);
    // Centring a fixed 28 by 28 square keeps the button's size whatever the row's height.
    powerButton.setBounds(juce::Rectangle<int>(28, 28).withCentre(powerSlice.getCentre()));

    if (storage != nullptr && storage->isVisible())
    {
        area.removeFromTop(rowGap);
        storage->setBounds(area.removeFromTop(storage->showRecordingQuality.get() ? 137 : 108));
    }
    // Cleared first so that paint draws no clock band when there is no clock.
    clockRow = {};
    if (hasClock)
    {
        area.removeFromTop(rowGap);
        LayoutClockRow(area.removeFromTop(clockRowHeight));
    }

    area.removeFromTop(rowGap);
    diagnosticsRow = area.removeFromTop(diagnosticsRowHeight);
    row = diagnosticsRow;
    diagnosticsLabel.setBounds(row.withWidth(std::min(labelColumn, row.getWidth())));
    diagnosticsDescription.setBounds(row.getX() + columnX, row.getY(), columnWidth, row.getHeight());
    // Skips to the end of the value column, where the power button's slice also begins.
    row.removeFromLeft(columnX + columnWidth);
    const auto buttonSlice = row.removeFromLeft(135);
    diagnosticsButton.setBounds(juce::Rectangle<int>(135, 28).withCentre(buttonSlice.getCentre()));
}

void Airlet2SettingsBase::LayoutClockRow(juce::Rectangle<int> r)
{
    clockRow = r;
    // Takes 13 pixels off top and bottom: a 64-pixel row would leave 38, exactly the two 19-pixel
    // text lines. Below 26 there is no room, and the content collapses to zero height at the row's
    // top.
    auto inner = r.reduced(0, 13);
    if (r.getHeight() < 26)
        inner = r.withHeight(0);
    auto row = inner;
    clockLabel.setBounds(row.removeFromLeft(labelColumn).withHeight(std::min(row.getHeight(), 19)));
    row.removeFromLeft(columnGap);
    auto column = row.removeFromLeft(valueColumn);
    deviceTimeLabel.setBounds(column.removeFromTop(19));
    timeLabel.setBounds(column.removeFromTop(19));
    const auto slice = row.removeFromLeft(28);
    syncClockButton.setBounds(juce::Rectangle<int>(28, 28).withCentre(slice.getCentre()));
}

void iconForEveryState(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> icon)
{
    // A null drawing leaves the button's present icon in place, so callers need not check what the
    // SVG parser returned.
    if (icon == nullptr)
        return;
    // SetDrawableButtonImages wants two drawings, so the second is cloned before the first is
    // handed over. Both look alike, which gives the button one icon throughout.
    auto copy = icon->createCopy();
    const auto none = juce::Colours::transparentBlack;
    SetDrawableButtonImages(button, icon, copy, none, none, none);
}

// --- the unit's clock -------------------------------------------------------------

int wirelessClockOffsetSeconds(std::int64_t nowSeconds)
{
    // Finds the local offset by breaking the moment into UTC fields and having mktime read them as
    // local time. Two hours ahead of UTC, 12:00 UTC read as local is 10:00 UTC, so now - asLocal
    // is +7200; west of UTC the result is negative.
    const std::time_t now = static_cast<std::time_t>(nowSeconds);
    std::tm broken {};
    if (::gmtime_r(&now, &broken) == nullptr)
        broken = std::tm {};
    // Lets mktime decide whether daylight saving applies. gmtime_r leaves 0, meaning standard
    // time, which would make a summer offset one hour short.
    broken.tm_isdst = -1;
    const std::time_t asLocal = std::mktime(&broken);
    // When mktime reports failure the offset is 0, so the unit's seconds are then treated as UTC.
    return asLocal == static_cast<std::time_t>(-1) ? 0 : static_cast<int>(now - asLocal);
}

juce::String wirelessClockText(unsigned int deviceTime, int offsetSeconds, const std::string& localeId,
                               const std::string& timeZoneId)
{
    // Undoes the offset to get a true instant, since the formatter applies the time zone itself.
    // With offset 7200, a device time of 7200 is the Unix epoch. Widening to 64 bits comes first:
    // a device time smaller than the offset would wrap as unsigned, and the milliseconds would not
    // fit in 32 bits.
    const auto instant = (static_cast<std::int64_t>(deviceTime) - offsetSeconds) * 1000;
    auto text = FormatRecordingDate(juce::Time(instant), true, true, localeId, timeZoneId, true);
    // Only the no-break spaces become blanks; every other letter stays.
    return text.replaceCharacter(juce::juce_wchar(0x202f), ' ').replaceCharacter(juce::juce_wchar(0x00a0), ' ');
}
