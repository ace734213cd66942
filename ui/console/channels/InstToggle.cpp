/*
 * Shows whether the input type is set to instrument and lets a click change it. The type property
 * is the one source of truth: a click writes only the type, and its change signal brings
 * OnModeChanged() to derive `state` and the switch colour from it.
 */
#include "ui/console/channels/InstToggle.h"

#include "ui/common/SvgDrawable.h"
#include "ui/console/channels/ConfigToggleBase.h"
#include "ui/console/kit/buttons/OnOffButton.h"

namespace {

constexpr int instrument = 1;
constexpr int condenser = 3;
constexpr juce::uint32 instrumentColour = 0xFF00CBF8;
constexpr juce::uint32 microphoneColour = 0xFFD43580;

// A quarter-inch jack plug in outline: tip, ring, sleeve, cable.
constexpr const char* jackSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 15 36" width="15" height="36">
<g fill="none" stroke="#FFFFFF" stroke-width="1.4" stroke-linejoin="round">
<path d="M7.5 1 L9.2 3.2 L9.2 8 L5.8 8 L5.8 3.2 Z"/>
<rect x="5.8" y="9.5" width="3.4" height="6"/>
<rect x="2.5" y="17" width="10" height="11" rx="1.5"/>
<path d="M6 28 L6 35 M9 28 L9 35"/>
</g></svg>)";

} // namespace

std::unique_ptr<juce::Drawable> instrumentJackPicture()
{
    return createDrawableFromSvg(jackSvg);
}

InstToggle::InstToggle(Property_Base<int>& type)
    : picture(instrumentJackPicture()), toggle(std::make_unique<OnOffButton>(state))
{
    setOpaque(false);
    typeConnection = type.changed.connect([this](int t) { OnModeChanged(t); });
    switch_rows::setUpSwitch(*toggle);
    // Type 1 becomes 3, while any other value, such as 2, becomes 1. The earlier type is not
    // remembered, so two clicks from 2 end at 3.
    toggle->onClick = [&type] { type.set(type.get() == instrument ? condenser : instrument); };
    addAndMakeVisible(*toggle);
    setDescription("Instrument Toggle");
    // The signal reports changes only, so the starting type is applied by hand, once the switch
    // exists.
    OnModeChanged(type.get());
}

InstToggle::~InstToggle() = default;

void InstToggle::OnModeChanged(int type)
{
    state.set(type == instrument);
    toggle->SetColour(juce::Colour(type == instrument ? instrumentColour : microphoneColour));
}

void InstToggle::paint(juce::Graphics& g)
{
    if (picture != nullptr)
        picture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void InstToggle::resized()
{
    toggle->setBounds(switch_rows::switchArea(getLocalBounds()));
    // The picture gets what the switch leaves, which is nothing in a row of 78 pixels or less.
    pictureArea = switch_rows::restArea(getLocalBounds());
}
