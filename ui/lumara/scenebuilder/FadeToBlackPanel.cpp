/*
 * Shows a heading, a line, one switch and a note, and ties the switch to the console's FtbEnable
 * setting while the panel is shown. Setting shown drives the rest: it starts or stops listening to
 * target, links or unlinks the switch, and then changes the visibility. Link is the one place
 * where the setting's connections are made, so a new target while shown goes through it too.
 */
#include "ui/lumara/scenebuilder/FadeToBlackPanel.h"

#include "common/Chain.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/TextToggle.h"

#include <algorithm>

namespace {

// A white disc with the letter i cut out, recoloured after loading.
constexpr const char* fadeToBlackInfoIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="25" viewBox="0 0 25 25">)svg"
    R"svg(<path fill="#FFFFFF" fill-rule="evenodd" d="M12.5 0A12.5 12.5 0 1 0 12.5 25A12.5 12.5 0 1 0 12.5 0Z)svg"
    R"svg(M11 5H14V8H11ZM11 10H14V20H11Z"/></svg>)svg";

// Clamps a wanted length to what remains: leftOf(10, 4) gives 4 and leftOf(10, -2) gives 0, so no
// band has a negative size.
int leftOf(int length, int left)
{
    return std::max(0, std::min(length, left));
}

} // namespace

FadeToBlackPanel::FadeToBlackPanel(Session& session) : session(session)
{
    settingsLabel.setText("SETTINGS", juce::dontSendNotification);
    settingsLabel.setFont(GetLumaraFont(16.0f));
    settingsLabel.setColour(juce::Label::textColourId, juce::Colour(0xff6c6c6c));
    settingsLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(settingsLabel);
    separator = std::make_unique<FillComponent>(juce::Colour(0xff6c6c6c), FillComponent::rectangle, 3.0f);
    addAndMakeVisible(*separator);
    ftbToggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
    ftbToggle->text.set("FTB BUTTON");
    addAndMakeVisible(*ftbToggle);
    infoIcon = createDrawableFromSvg(fadeToBlackInfoIconSvg);
    if (infoIcon != nullptr)
        infoIcon->replaceColour(juce::Colours::white, juce::Colour(0xff6c6c6c));
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool now) { OnShownChanged(now); });
}

FadeToBlackPanel::~FadeToBlackPanel() = default;

void FadeToBlackPanel::OnShownChanged(bool now)
{
    targetConnection.disconnect();
    // While hidden, the target's changes are not heard, so its current value is read at each
    // showing.
    BaseSessionInfo::UID uid;
    if (now)
    {
        targetConnection = target.changed.connect([this](BaseSessionInfo::UID u) { OnTargetChanged(u); });
        uid = target.get();
    }
    Link(uid);
    setVisible(now);
}

void FadeToBlackPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    Link(uid);
}

void FadeToBlackPanel::Link(BaseSessionInfo::UID uid)
{
    // Cleared before linking, so the switch is not tied to two consoles at once.
    connections.clear();
    if (!uid.isNone())
        chainCopy(GetLumaraInfo(session, uid).FtbEnable, ftbToggle->state, connections);
}

void FadeToBlackPanel::resized()
{
    const int w = getWidth();
    int y = 0, rest = getHeight();
    // Cuts bands from the top. At full height the switch gets 37 to 55; at height 30 the gap takes
    // the last 3 and the switch gets none.
    const auto take = [&](int length) {
        const int n = leftOf(length, rest);
        const juce::Rectangle<int> band(0, y, w, n);
        y += n;
        rest -= n;
        return band;
    };
    settingsLabel.setBounds(take(26));
    separator->setBounds(take(1));
    take(10);
    ftbToggle->setBounds(take(18));
}

void FadeToBlackPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The note starts at 82, below the switch that ends at 55. At full height the icon takes 17
    // and a gap 4, so the text starts at 103.
    const int y0 = leftOf(82, h);
    const int r = h - y0;
    const int iconHeight = leftOf(17, r);
    if (infoIcon != nullptr)
        infoIcon->drawWithin(g, juce::Rectangle<int>(0, y0, leftOf(17, w), iconHeight).toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xff6c6c6c));
    g.setFont(GetLumaraFont(15.5f));
    const int y = y0 + iconHeight + leftOf(4, r - iconHeight);
    g.drawFittedText("TURNING THE FTB BUTTON OFF WILL DISABLE FEATURE",
                     juce::Rectangle<int>(0, y, w, leftOf(60, h - y)), juce::Justification::centredLeft, 2, 1.0f);
}
