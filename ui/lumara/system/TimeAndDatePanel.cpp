/*
 * Shows a console's date, time, 24-hour setting and time zone, and writes the user's choices into
 * that console's device settings. OnTargetChanged does the binding: it connects the settings'
 * change signals, copies their present values to the controls and starts the timer that keeps
 * asking for the time. Changes then come back through those signals, which refresh the text, the
 * 24H switch and the zone list. Zone detection is a free function that tries the computer's zone
 * name first and its standard offset second. Its result is an index into LumaraTimeZones, the same
 * number that time_zone holds.
 */
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraTimeZones.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/FillComponent.h"
#include "ui/lumara/kit/FollowTargetWhile.h"
#include "ui/lumara/system/LumaraSystemSections.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

using UID = BaseSessionInfo::UID;

// The computer's zone name under a zoneinfo folder: TZ's, else the target of
// /etc/localtime; empty when neither names one.
juce::String computerZoneName()
{
    juce::String name;
    // An empty TZ counts as unset and falls through to the link. A leading colon is legal in TZ,
    // so ":Europe/Paris" becomes "Europe/Paris".
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != 0)
        name = juce::String::fromUTF8(tz).trimCharactersAtStart(":");
    else
    {
        char link[4096];
        // readlink writes no terminating null, so the string below is built from the returned
        // length. 0 or -1, as when the file is not a link, gives the empty name.
        const auto n = ::readlink("/etc/localtime", link, sizeof(link) - 1);
        if (n <= 0)
            return {};
        name = juce::String::fromUTF8(link, int(n));
    }
    // "/usr/share/zoneinfo/Europe/Berlin" becomes "Europe/Berlin". Text without the folder is
    // returned as it stands and simply has to match a table entry or not.
    if (name.contains("zoneinfo/"))
        name = name.fromLastOccurrenceOf("zoneinfo/", false, false);
    return name;
}

// The offset in minutes east of UTC in force at t on this computer.
std::optional<int> offsetAt(std::time_t t)
{
    std::tm local {};
    if (::localtime_r(&t, &local) == nullptr)
        return std::nullopt;
    // tm_gmtoff is in seconds: 19800 gives 330, five and a half hours east.
    return int(local.tm_gmtoff / 60);
}

// Noon UTC of the day of year's month (0-based) month.
std::optional<std::time_t> noonOf(int year, int month, int day)
{
    std::tm utc {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month;
    utc.tm_mday = day;
    utc.tm_hour = 12;
    // timegm reads the fields as UTC, whatever the local zone. Its error value -1 is also the
    // second before 1970 began, but that is never a noon, so the test below is unambiguous.
    const auto t = ::timegm(&utc);
    if (t == std::time_t(-1))
        return std::nullopt;
    return t;
}

} // namespace

// Index into LumaraTimeZones for this computer's zone, or nullopt when neither name nor offset can
// be settled. utcSeconds only picks the year whose offsets are compared. tzset comes first because
// localtime_r, used by offsetAt, need not reread TZ by itself.
std::optional<int> detectLumaraTimeZone(std::int64_t utcSeconds)
{
    ::tzset();
    const auto name = computerZoneName();
    for (std::size_t i = 0; i < LumaraTimeZones.size(); ++i)
        if (name.isNotEmpty() && name == LumaraTimeZones[i].zone)
            return int(i);
    // Daylight saving may add an hour, half an hour, or (Dublin's winter)
    // take one off: the standard offset is the smaller of winter's and
    // summer's on either hemisphere.
    const auto now = std::time_t(utcSeconds);
    std::tm utc {};
    if (::gmtime_r(&now, &utc) == nullptr)
        return std::nullopt;
    const int year = utc.tm_year + 1900;
    // Mid-month days lie well away from the usual clock changes. Berlin gives 60 and 120, so 60 is
    // looked up; Sydney gives 660 and 600, so 600.
    const auto january = noonOf(year, 0, 15), july = noonOf(year, 6, 15);
    if (!january || !july)
        return std::nullopt;
    const auto winter = offsetAt(*january), summer = offsetAt(*july);
    if (!winter || !summer)
        return std::nullopt;
    auto index = firstTimeZoneWithOffset(std::min(*winter, *summer));
    // The list's plain UTC entry gives way to the one that names places.
    if (index && juce::String(LumaraTimeZones[size_t(*index)].zone) == "Etc/GMT"
        && size_t(*index) + 1 < LumaraTimeZones.size())
        index = *index + 1;
    return index;
}

LumaraSystemPanel::TimeAndDatePanel::TimeAndDatePanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      title({}, "Date and Time"),
      label24H({}, "24H"),
      zoneCaption({}, "Select Time Zone"),
      separator(std::make_unique<FillComponent>(juce::Colour(0xff6c6c6c), 0, 0.0f)),
      timeGetTimer(s.clock(), [this] {
          // Runs only between start and stop in OnTargetChanged, so bound names a console here. A
          // tick that finds timeGet blocked is skipped, and the next one tries again.
          auto& info = GetLumaraInfo(session, bound);
          if (!info.deviceSettings.timeGet.blocked())
              info.deviceSettings.timeGet();
      })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto font = getAppFont(0, 1.0f).withPointHeight(17.0f);
    for (auto* label : { &title, &label24H, &zoneCaption })
    {
        // The labels are constructed with the English text, which serves as the translation key
        // here.
        label->setText(juce::translate(label->getText()), juce::dontSendNotification);
        label->setFont(font);
        label->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(*label);
    }
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    zoneCaption.setColour(juce::Label::textColourId, juce::Colours::white);
    toggle24H.setComponentID("iosStyle");
    toggle24H.setLookAndFeel(&switchLook);
    // A click must not flip the switch itself: buttonClicked changes time24H, and UpdateTimeText
    // then sets the switch from the setting.
    toggle24H.setClickingTogglesState(false);
    toggle24H.addListener(this);
    addAndMakeVisible(toggle24H);
    addAndMakeVisible(*separator);
    // Item ids are the table index plus one, because a ComboBox keeps id 0 for "nothing selected".
    for (std::size_t i = 0; i < LumaraTimeZones.size(); ++i)
        zoneList.addItem(LumaraTimeZones[i].displayName, int(i) + 1);
    zoneList.getProperties().set("fontSizeKey", 17);
    zoneList.setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    zoneList.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff535353));
    zoneList.setColour(juce::ComboBox::buttonColourId, juce::Colour(0xff308fff));
    zoneList.setColour(juce::ComboBox::arrowColourId, juce::Colours::white);
    zoneList.setJustificationType(juce::Justification::centred);
    zoneList.addListener(this);
    addAndMakeVisible(zoneList);
    autoDetectButton.setButtonText(juce::translate(autoDetectButton.getButtonText()));
    autoDetectButton.getProperties().set("fontSizeKey", 17);
    autoDetectButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff308fff));
    autoDetectButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff308fff));
    autoDetectButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    autoDetectButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    autoDetectButton.addListener(this);
    addAndMakeVisible(autoDetectButton);
    timeText.setJustification(juce::Justification::centred);
    timeText.setWordWrap(juce::AttributedString::byWord);
    timeText.setLineSpacing(0.0f);
    activeConnection = active.changed.connect([this](bool a) { OnActiveChanged(a); });
    setVisible(false);
}

LumaraSystemPanel::TimeAndDatePanel::~TimeAndDatePanel()
{
    // The toggle must let go of switchLook before that look is destroyed. The connections and the
    // timer capture this, so they are ended here too.
    toggle24H.setLookAndFeel(nullptr);
    activeConnection.disconnect();
    targetConnection.disconnect();
    for (auto& c : consoleConnections)
        c.disconnect();
    timeGetTimer.stop();
}

void LumaraSystemPanel::TimeAndDatePanel::OnActiveChanged(bool a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    followTargetWhile(a, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    setVisible(a);
}

// Moves the panel to another console. The timer and the old connections end before bound changes,
// so no callback of the former console runs against the new one. With no console the panel stays
// disconnected and the timer stopped.
void LumaraSystemPanel::TimeAndDatePanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    timeGetTimer.stop();
    for (auto& c : consoleConnections)
        c.disconnect();
    bound = uid;
    if (uid.isNone())
        return;
    auto& settings = GetLumaraInfo(session, uid).deviceSettings;
    consoleConnections[0] = settings.time24H.changed.connect([this](bool) { UpdateTimeText(); });
    consoleConnections[1] = settings.timeDateTime.changed.connect([this](const juce::Time&) { UpdateTimeText(); });
    consoleConnections[2] = settings.time_zone.changed.connect([this](int i) { OnTimeZoneChanged(i); });
    // The signals report changes only, so the present values are fetched by hand.
    UpdateTimeText();
    OnTimeZoneChanged(settings.time_zone.get());
    timeGetTimer.start(timeGetMs);
    if (!settings.timeGet.blocked())
        settings.timeGet();
}

// Shows the console's zone without notifying, or comboBoxChanged would write it straight back.
// Index 0 selects id 1; an index outside the table, such as -1, clears the selection.
void LumaraSystemPanel::TimeAndDatePanel::OnTimeZoneChanged(int index)
{
    if (index >= 0 && index < int(LumaraTimeZones.size()))
        zoneList.setSelectedId(index + 1, juce::dontSendNotification);
    else
        zoneList.setSelectedId(0, juce::dontSendNotification);
}

// Rebuilds the two lines of text that paint draws, date above clock, and sets the switch without
// triggering a click.
void LumaraSystemPanel::TimeAndDatePanel::UpdateTimeText()
{
    const auto& settings = GetLumaraInfo(session, bound).deviceSettings;
    const bool use24 = settings.time24H.get();
    toggle24H.setToggleState(use24, juce::dontSendNotification);
    const auto time = settings.timeDateTime.get();
    timeText.clear();
    timeText.append(time.toString(true, false), getAppFont(0, 1.0f).withPointHeight(20.0f), juce::Colours::white);
    timeText.append("\n");
    // The 12-hour form "3:05pm" becomes "3:05 PM"; the 24-hour form has no suffix, so the
    // replacements leave it alone.
    const auto clock = time.toString(false, true, false, use24).replace("pm", " PM").replace("am", " AM");
    timeText.append(clock, getAppFont(0, 1.0f).withPointHeight(30.0f), juce::Colours::white);
    repaint();
}

void LumaraSystemPanel::TimeAndDatePanel::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The console may have left the session while the panel still holds its UID.
    if (bound.isNone() || session.FindDevice(bound) == nullptr)
        return;
    auto& settings = GetLumaraInfo(session, bound).deviceSettings;
    if (b == &toggle24H)
        settings.time24H.set(!settings.time24H.get());
    else if (b == &autoDetectButton)
        AutoDetect();
}

// Called from buttonClicked after its checks on bound. When no zone is found, time_zone keeps its
// value, but the computer's time is still set.
void LumaraSystemPanel::TimeAndDatePanel::AutoDetect()
{
    auto& settings = GetLumaraInfo(session, bound).deviceSettings;
    if (const auto index = detectLumaraTimeZone(session.clock().wallMs() / 1000))
        settings.time_zone.set(*index);
    settings.timeDateTime.set(juce::Time(session.clock().wallMs()));
}

void LumaraSystemPanel::TimeAndDatePanel::comboBoxChanged(juce::ComboBox* box)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (box != &zoneList || bound.isNone() || session.FindDevice(bound) == nullptr)
        return;
    // The items were added in table order, so the item index is already the table index: id 5
    // gives 4.
    GetLumaraInfo(session, bound).deviceSettings.time_zone.set(zoneList.getSelectedItemIndex());
}

void LumaraSystemPanel::TimeAndDatePanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The band shrinks with the panel: a height of 150 leaves 20 of the 65 pixels, and below 130
    // nothing remains.
    timeText.draw(g, juce::Rectangle<int>(0, 130, w, std::clamp(h - 130, 0, 65)).toFloat());
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    g.drawText(juce::translate("The time is set automatically based on the time zone"),
               juce::Rectangle<int>(0, 223, w, 20).getIntersection(getLocalBounds()), juce::Justification::centred,
               true);
}

void LumaraSystemPanel::TimeAndDatePanel::resized()
{
    // cw is the width inside margins of 21, and centred the left edge of a 522-wide column in the
    // middle. A width of 700 gives cw 658 and centred 89. At 500, centred is -11, and the clipping
    // in at trims the column to the full panel width.
    const int w = getWidth(), cw = std::max(0, w - 42), centred = 21 + (cw - 522) / 2;
    const auto area = getLocalBounds();
    const auto at = [&](int x, int y, int width, int height) {
        return juce::Rectangle<int>(x, y, width, height).getIntersection(area);
    };
    title.setBounds(at(21, 63, cw, 26));
    toggle24H.setBounds(at(21 + cw - 86, 128, 46, 26));
    label24H.setBounds(at(21 + cw - 86, 162, 46, 16));
    separator->setBounds(at(centred, 269, 522, 1));
    zoneCaption.setBounds(at(21, 298, cw, 26));
    zoneList.setBounds(at(centred, 330, 522, 49));
    autoDetectButton.setBounds(at(centred, 396, 522, 49));
}
