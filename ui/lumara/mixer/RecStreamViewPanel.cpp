/*
 * Shows recording and streaming for the target console as two rows, each a button with a running
 * time beside it. State flows one way: a click only writes the model, and the model's change
 * signals then set the button states and texts. On a change of target the old console's links are
 * dropped, the new one's are made and its current values are pushed through the same slots. The
 * times are painted by the panel itself, in a colour taken from the button's toggle state, so
 * resized and paint must agree on the row geometry.
 */
#include "ui/lumara/mixer/RecStreamViewPanel.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

namespace {

constexpr int buttonColumn = 84;
// Leaves 3 pixels between the buttons' right edge at 84 and the time boxes.
constexpr int timeColumnLeft = 87;
const juce::Colour timeBox { 0xff131313 };
const juce::Colour timeOn { 0xffff0055 };
const juce::Colour timeOff { 0xff6c6c6c };
const juce::Colour buttonBorder { 0xff686868 };
const juce::Colour buttonOn { 0xffff0055 };
const juce::Colour buttonOff { 0xff575757 };

// The letters R, E, C across the full width, black (drawn white).
constexpr const char* recIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="17" viewBox="0 0 40 17">
<g id="icn_rec" fill="#000000">
<path d="M0 0h7.5c3 0 5 2 5 4.8 0 2.2-1.2 3.8-3.2 4.4L13 17H9.6L6.5 9.6H3V17H0zm3 2.6v4.6h4.3c1.4 0 2.2-.9 2.2-2.3S8.7 2.6 7.3 2.6z"/>
<path d="M15.5 0h10.5v2.7h-7.5v4.4h6.8v2.6h-6.8v4.6h7.6V17H15.5z"/>
<path d="M36.6 11.6l3.1.9C38.8 15.3 36.5 17 33.6 17c-3.9 0-6.6-3.5-6.6-8.5S29.7 0 33.6 0c2.9 0 5.1 1.6 6 4.4l-3 1C36 3.7 35 2.7 33.6 2.7c-2.1 0-3.6 2.4-3.6 5.8s1.5 5.8 3.6 5.8c1.4 0 2.5-1 3-2.7z"/>
</g></svg>)svg";

// A dot with two arcs on each side opening outwards, black (drawn white).
constexpr const char* streamIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="21" viewBox="0 0 31 21">
<g id="inc_stream" fill="#000000"><path fill-rule="evenodd" d="M14.96 8.03a2.5 2.5 0 1 1 0 5a2.5 2.5 0 1 1 0-5z
M9.3 4.9l1.5 1.5a5.9 5.9 0 0 0 0 8.3l-1.5 1.5a8 8 0 0 1 0-11.3z
M20.6 4.9a8 8 0 0 1 0 11.3l-1.5-1.5a5.9 5.9 0 0 0 0-8.3z
M5.5 1.1L7 2.6a11.2 11.2 0 0 0 0 15.9l-1.5 1.5a13.3 13.3 0 0 1 0-18.9z
M24.4 1.1a13.3 13.3 0 0 1 0 18.9l-1.5-1.5a11.2 11.2 0 0 0 0-15.9z"/></g></svg>)svg";

// Swaps exact black only, so artwork passed in has to be filled with black to come out white. An
// SVG that cannot be parsed gives null.
std::unique_ptr<juce::Drawable> whiteIcon(const char* svg)
{
    auto icon = createDrawableFromSvg(svg);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
    return icon;
}

juce::String orZeroTime(const juce::String& text)
{
    return text.isEmpty() ? juce::String("00:00:00") : text;
}

} // namespace

RecStreamViewPanel::RecStreamButton::RecStreamButton() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted) {}

// Replaces just the background; the icon is a child component of the DrawableButton and so appears
// on top. The border is the one-pixel rim left by the second, inset rectangle, whose size is held
// at zero or more for tiny buttons.
void RecStreamViewPanel::RecStreamButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(buttonBorder);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.8f);
    g.setColour(getToggleState() ? buttonOn : buttonOff);
    g.fillRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), 3.8f);
}

// The clickLock callback stops its own timer, which makes it a one-shot: while it runs, clicks are
// locked out.
RecStreamViewPanel::RecStreamViewPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      recordButton(std::make_unique<RecStreamButton>()),
      streamButton(std::make_unique<RecStreamButton>()),
      clickLock(s.clock(), [this] { clickLock.stop(); })
{
    // The number is the edge indent, the margin in pixels kept around the icon.
    const std::pair<RecStreamButton*, std::pair<const char*, int>> buttons[] = {
        { recordButton.get(), { recIcon, 9 } },
        { streamButton.get(), { streamIcon, 7 } },
    };
    for (const auto& [button, look] : buttons)
    {
        // setImages makes its own copy, so the icon may go at the end of this scope.
        if (auto icon = whiteIcon(look.first))
            button->setImages(icon.get());
        button->setEdgeIndent(look.second);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

RecStreamViewPanel::~RecStreamViewPanel()
{
    // The slots use the buttons and times, so the links go before any member does.
    connections.clear();
}

void RecStreamViewPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Dropped before the check for none, so the previous console can no longer change the display.
    connections.clear();
    if (uid.isNone())
        return;
    auto& m = GetLumaraInfo(session, uid);
    connections.emplace_back(m.activeTimes.changed.connect([this](auto times) { OnActiveTimesChanged(times); }));
    connections.emplace_back(m.record.changed.connect([this](bool on) { OnRecordChanged(on); }));
    connections.emplace_back(m.recordEnabled.changed.connect([this](bool on) { OnRecordEnabledChanged(on); }));
    connections.emplace_back(m.live.changed.connect([this](bool on) { OnLiveChanged(on); }));
    connections.emplace_back(m.liveEnabled.changed.connect([this](bool on) { OnLiveEnabledChanged(on); }));
    // The signals report only later changes, so the present values are pushed in by hand.
    OnActiveTimesChanged(m.activeTimes.get());
    OnRecordChanged(m.record.get());
    OnRecordEnabledChanged(m.recordEnabled.get());
    OnLiveChanged(m.live.get());
    OnLiveEnabledChanged(m.liveEnabled.get());
}

// The first string is the recording time, the second the streaming time.
void RecStreamViewPanel::OnActiveTimesChanged(std::pair<juce::String, juce::String> times)
{
    recordTime = orZeroTime(times.first);
    streamTime = orZeroTime(times.second);
    repaint();
}

void RecStreamViewPanel::OnRecordChanged(bool on)
{
    // With a notification this would reach buttonClicked as if the user had clicked, and flip the
    // model back.
    recordButton->setToggleState(on, juce::dontSendNotification);
    // The whole panel is repainted because the time beside the button changes colour as well.
    repaint();
}

void RecStreamViewPanel::OnRecordEnabledChanged(bool enabled)
{
    recordButton->setEnabled(enabled);
}

void RecStreamViewPanel::OnLiveChanged(bool on)
{
    streamButton->setToggleState(on, juce::dontSendNotification);
    repaint();
}

void RecStreamViewPanel::OnLiveEnabledChanged(bool enabled)
{
    streamButton->setEnabled(enabled);
}

void RecStreamViewPanel::buttonClicked(juce::Button* button)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& m = GetLumaraInfo(session, target.get());
    // One lock serves both buttons: after a click on record, a click on stream within clickLockMs
    // is dropped too.
    if (clickLock.isRunning())
        return;
    clickLock.start(clickLockMs);
    // The button's own toggle state is left alone here; it follows when the model reports the
    // change.
    if (button == recordButton.get())
        m.record.set(!m.record.get());
    else if (button == streamButton.get())
        m.live.set(!m.live.get());
}

// Two equal rows with a 2-pixel gap. For a height of 70, r is 34 and the rows start at 0 and 36;
// for 71, r is still 34 and the last pixel line stays empty.
void RecStreamViewPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int r = (h - 2) / 2;
    const int b = std::min(w, buttonColumn);
    const int r1 = std::min(h, r);
    recordButton->setBounds(0, 0, b, r1);
    const int m = h - r1;
    const int g = std::min(m, 2);
    streamButton->setBounds(0, r1 + g, b, std::min(m - g, r));
}

void RecStreamViewPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The same arithmetic as in resized; a change to one must be made in the other or the times
    // drift from their buttons.
    const int r = (h - 2) / 2;
    const int r1 = std::min(h, r);
    const int gap = std::min(h - r1, 2);
    const int y2 = r1 + gap;
    const int r2 = std::min(h - r1 - gap, r);
    const int x0 = std::min(w, timeColumnLeft);
    const int tw = w - x0;
    // At 87 pixels or narrower there is no room for the time column; at 300 it is 213 wide.
    if (tw <= 0)
        return;
    g.setFont(GetLumaraFont(22.33f));
    const struct
    {
        juce::Rectangle<int> box;
        // A reference is enough, as the rows live only as long as this call.
        const juce::String& text;
        bool on;
    } rows[] = {
        { { x0, 0, tw, r1 }, recordTime, recordButton->getToggleState() },
        { { x0, y2, tw, r2 }, streamTime, streamButton->getToggleState() },
    };
    for (const auto& row : rows)
    {
        g.setColour(timeBox);
        g.fillRoundedRectangle(row.box.toFloat(), 4.0f);
        g.setColour(row.on ? timeOn : timeOff);
        // One line at a minimum scale of 1.0, so the digits are never squeezed.
        g.drawFittedText(row.text, row.box, juce::Justification::centred, 1, 1.0f);
    }
}
