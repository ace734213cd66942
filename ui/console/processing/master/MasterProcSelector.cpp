/*
 * Lets the user step between the two master processors and switch the chosen one on or off. The
 * arrows only write the shared selection property; its change signal then updates the caption in
 * ProcTypeSelector and the lamp in MasterPower, so neither class calls the other. A click on the
 * power button likewise only writes a flag of the master record, and the lamp follows once the
 * record reports the change. The selection and the record are held by reference and must outlive
 * both components.
 */
#include "ui/console/processing/master/MasterProcSelector.h"

#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view powerSymbolSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="27" height="26" viewBox="0 0 27 26">
<path d="M8.2 5.2 A10 10 0 1 0 18.8 5.2" fill="none" stroke="#000000" stroke-width="2.6" stroke-linecap="round"/>
<rect x="12.2" y="1" width="2.6" height="12" rx="1.3" fill="#000000"/></svg>)svg";

constexpr std::string_view lampOnSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<circle cx="16.5" cy="16.5" r="15.8" fill="#B7E23B"/></svg>)svg";
constexpr std::string_view lampOffSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<circle cx="16.5" cy="16.5" r="15.8" fill="#262626"/></svg>)svg";

// Centred in an inner width, one pixel wider when the difference is odd.
juce::Rectangle<int> centredIn(int left, int inner, int y, int size, int height)
{
    // With an inner width of 101 and a size of 62 the difference is 39, so the area starts 19 in
    // and is 63 wide, leaving 19 on both sides. A size above the inner width gives a difference of
    // 0 and is cut to the inner width.
    const int diff = std::max(inner - size, 0);
    return { left + diff / 2, y, std::min(size, inner) + diff % 2, height };
}

} // namespace

ProcTypeSelector::IncrementButton::IncrementButton(bool isNext) : juce::Button({}), next(isNext)
{
    setOpaque(false);
    arrow.setUsingNonZeroWinding(true);
}

void ProcTypeSelector::IncrementButton::resized()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Adding a triangle appends to the path, so without this clear every resize would leave the
    // old arrow in it.
    arrow.clear();
    if (next)
        arrow.addTriangle(w, h / 2.0f, 0.0f, 0.0f, 0.0f, h);
    else
        arrow.addTriangle(0.0f, h / 2.0f, w, 0.0f, w, h);
}

void ProcTypeSelector::IncrementButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(juce::Colour(down ? 0xff87b600 : 0xffbdff00));
    g.fillPath(arrow);
}

ProcTypeSelector::ProcTypeSelector(Property_Base<MasterProcType>& selection) : selected(selection)
{
    setOpaque(false);
    previous.setDescription("Previous Master Processor");
    // Steps back with wrap-around: 1 goes to 0 and 0 goes to 1. With two values this gives the
    // same result as the forward step.
    previous.onClick = [this] {
        const int v = static_cast<int>(selected.get());
        selected.set(static_cast<MasterProcType>(v <= 0 ? 1 : v - 1));
    };
    following.setDescription("Next Master Processor");
    following.onClick = [this] {
        selected.set(static_cast<MasterProcType>((static_cast<int>(selected.get()) + 1) % 2));
    };
    addAndMakeVisible(previous);
    addAndMakeVisible(following);
    caption.setFont(getAppFont(0, 16.0f));
    caption.setOpaque(false);
    caption.setEditable(false);
    caption.setJustificationType(juce::Justification::centred);
    caption.setColour(juce::Label::textColourId, juce::Colour(0xffbdff00));
    addAndMakeVisible(caption);
    selectionLink = selected.changed.connect([this](MasterProcType t) { OnProcTypeChanged(t); });
    // The signal reports later changes only, so the caption would stay empty without this first
    // call.
    OnProcTypeChanged(selected.get());
}

// A value that is neither processor leaves the previous caption standing.
void ProcTypeSelector::OnProcTypeChanged(MasterProcType t)
{
    if (t == MasterProcType::Levelon)
        caption.setText("MASTER LEVELON", juce::dontSendNotification);
    else if (t == MasterProcType::OutputDelay)
        caption.setText("OUTPUT DELAY", juce::dontSendNotification);
    repaint();
}

void ProcTypeSelector::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In a strip 44 high y is 10, and the arrows take what is left between equal margins, 24
    // rather than 23. A strip lower than 23 gives y 0 and arrows of its full height.
    const int y = std::max((h - 23) / 2, 0);
    const int ah = std::max(h - 2 * y, 0);
    previous.setBounds(std::min(10, w), y, std::max(std::min(14, w - 10), 0), ah);
    following.setBounds(std::max(w - 24, 0), y, std::min(14, std::max(w, 0)), ah);
    // The 24 kept free at either end is the 10 margin plus the 14 of an arrow, so a strip 338 wide
    // leaves the caption 290.
    caption.setBounds(std::min(24, w), 0, std::max(w - 48, 0), std::max(h, 0));
}

void ProcTypeSelector::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(0));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
}

MasterPower::MasterPowerButton::MasterPowerButton() : juce::Button({})
{
    setOpaque(false);
}

void MasterPower::MasterPowerButton::resized()
{
    // The integer halves and odd diameters make the circles concentric: in a 62 by 62 button the
    // ring spans 1 to 62, the centre 12 to 51 and the glint 15 to 48, all around 31.5.
    const float cx = static_cast<float>(getWidth() / 2);
    const float cy = static_cast<float>(getHeight() / 2);
    ring = { cx - 30.0f, cy - 30.0f, 61.0f, 61.0f };
    centre = { cx - 19.0f, cy - 19.0f, 39.0f, 39.0f };
    glint = { cx - 16.0f, cy - 16.0f, 33.0f, 33.0f };
}

void MasterPower::MasterPowerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff9da59c), 0.0f, ring.getY(), juce::Colour(0xffe5e8e7), 0.0f,
                                           ring.getBottom(), false));
    g.fillEllipse(ring);
    g.setColour(juce::Colour(0xff1d1d1d));
    g.fillEllipse(centre);
    const float pi = juce::MathConstants<float>::pi;
    juce::Path segment;
    // Angles run clockwise from twelve o'clock, so the glint is the upper right quarter at rest
    // and the lower left one while pressed. The 0.8 hollows out the inner part, leaving an arc
    // about 3 pixels thick.
    segment.addPieSegment(glint, down ? pi : 0.0f, down ? 1.5f * pi : 0.5f * pi, 0.8f);
    const auto white = GetUIColour(1);
    const auto b = segment.getBounds();
    const auto from = down ? b.getTopLeft() : b.getBottomRight();
    const auto to = down ? b.getBottomRight() : b.getTopLeft();
    g.setGradientFill(juce::ColourGradient(white, from, white.withAlpha(0.0f), to, false));
    g.fillPath(segment);
}

MasterPower::MasterPower(Property_Base<MasterProcType>& selection, MxSyncTypes::MasterChannel<false>& master)
    : selected(selection),
      levelonOn(master.masterLevelonOn),
      delayOn(master.masterDelayOn),
      symbol(createDrawableFromSvg(powerSymbolSvg))
{
    setOpaque(false);
    levelonOn.AddListener(this);
    delayOn.AddListener(this);
    // Negates the cached flag, so a second click before the echo undoes the first.
    button.onClick = [this] {
        if (auto* flag = FlagOf(selected.get()))
            flag->Set(!flag->Get());
    };
    addAndMakeVisible(button);
    // Creates the lamp drawable before anything can paint. If the selection is neither processor,
    // the call to OnProcTypeChanged below sets no state, and paint would otherwise dereference a
    // null lamp.
    UpdateState(false);
    selectionLink = selected.changed.connect([this](MasterProcType t) { OnProcTypeChanged(t); });
    OnProcTypeChanged(selected.get());
}

MasterPower::~MasterPower()
{
    // The selection and the record live on after this object, so both must drop their links to it
    // here.
    selectionLink.disconnect();
    levelonOn.RemoveListener(this);
    delayOn.RemoveListener(this);
}

SyncProperty<bool>* MasterPower::FlagOf(MasterProcType t) const
{
    if (t == MasterProcType::Levelon)
        return &levelonOn;
    if (t == MasterProcType::OutputDelay)
        return &delayOn;
    return nullptr;
}

void MasterPower::OnProcTypeChanged(MasterProcType t)
{
    if (auto* flag = FlagOf(t))
        UpdateState(flag->Get());
    repaint();
}

void MasterPower::OnChanged(SyncPropertyBase<bool>& property)
{
    // Only the flag of the shown processor may move the lamp. A change to the other flag is
    // ignored here and read afresh when that processor is selected.
    if (auto* flag = FlagOf(selected.get()); flag == &property)
        UpdateState(flag->Get());
}

void MasterPower::UpdateState(bool on)
{
    // The flag, the drawable and the accessible description change together, so what is drawn and
    // what is read out agree.
    lampOn = on;
    lamp = createDrawableFromSvg(on ? lampOnSvg : lampOffSvg);
    button.setDescription(on ? "Power button on. Click to turn Off" : "Power button off. Click to turn on");
    repaint();
}

void MasterPower::resized()
{
    // The leftmost 7 pixels stay free. In a column 109 wide d is 102, which puts the symbol at x
    // 45, the button at 27 and the socket at 34.
    const int d = std::max(getWidth() - 7, 0);
    symbolArea = centredIn(7, d, 70, 26, 26);
    button.setBounds(centredIn(7, d, 113, 62, 62));
    socketArea = centredIn(7, d, 191, 48, 48);
    lampArea = socketArea.withSizeKeepingCentre(std::min(32, socketArea.getWidth()), 32);
}

void MasterPower::paint(juce::Graphics& g)
{
    symbol->drawWithin(g, symbolArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    const auto socket = socketArea.toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff9da59c), 0.0f, socket.getY(), juce::Colour(0xffe5e8e7),
                                           0.0f, socket.getBottom(), false));
    g.fillEllipse(socket);
    lamp->drawWithin(g, lampArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
