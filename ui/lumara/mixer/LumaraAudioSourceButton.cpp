/*
 * Maps audio source types to icons and draws the mixer button that shows one of them. A table
 * holds one row per type, and both the free functions and the button read it through
 * audioSourceTypeLook, which falls back for a number without a row. A change of the button's type
 * property runs OnTypeChanged, which loads icon and inset; a change of its colour just repaints.
 * paintButton then layers background, icon and hover overlay from that state and from whether the
 * button is enabled, pressed or hovered.
 */
#include "ui/lumara/mixer/LumaraAudioSourceButton.h"

#include "common/ThreadChecks.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/mixer/MixerArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

namespace art = mixer_artwork;

// One row a type, 0 to 32.
constexpr std::array<AudioSourceTypeLook, 33> typeLooks { {
    { art::combo1, 0.175f, 1, false },     { art::combo2, 0.15f, 1, false },      { art::combo1And2, 0.175f, 2, false },
    { art::wireless1, 0.16f, 1, false },   { art::wireless2, 0.125f, 1, false },  { art::videoClips, 0.2f, 2, false },
    { art::sounds, 0.125f, 2, false },     { art::hdmi, 0.125f, 1, false },       { art::hdmi, 0.125f, 1, false },
    { art::hdmi, 0.125f, 2, false },       { art::hdmi, 0.125f, 1, false },       { art::hdmi, 0.125f, 1, false },
    { art::hdmi, 0.125f, 2, false },       { art::hdmi, 0.125f, 1, false },       { art::hdmi, 0.125f, 1, false },
    { art::hdmi, 0.125f, 2, false },       { art::hdmi, 0.125f, 1, false },       { art::hdmi, 0.125f, 1, false },
    { art::hdmi, 0.125f, 2, false },       { art::bluetooth, 0.125f, 2, false },  { art::usb, 0.125f, 2, false },
    { art::usbChat, 0.125f, 2, false },    { art::usb2, 0.125f, 2, false },       { art::usbHosted4, 0.125f, 2, false },
    { art::usbHosted5, 0.125f, 2, false }, { art::usbHosted4, 0.125f, 1, false }, { art::usbHosted4, 0.125f, 1, false },
    { art::usbHosted5, 0.125f, 1, false }, { art::usbHosted5, 0.125f, 1, false }, { art::network, 0.2f, 2, true },
    { art::network, 0.2f, 2, true },       { art::network, 0.2f, 2, true },       { art::network, 0.2f, 2, true },
} };
// Mono, so the channel count asked for an unknown type comes out as 1.
constexpr AudioSourceTypeLook fallbackLook { art::fallback, 0.125f, 1, false };

} // namespace

const AudioSourceTypeLook& audioSourceTypeLook(int type)
{
    // Both bounds are tested before the cast, as a negative type would turn into a huge index. 33
    // already lies past the last row.
    return type >= 0 && type < int(typeLooks.size()) ? typeLooks[std::size_t(type)] : fallbackLook;
}

int audioSourceChannelCount(int type)
{
    return audioSourceTypeLook(type).channels;
}

std::unique_ptr<juce::Drawable> recolouredIcon(const char* svg, juce::Colour from, juce::Colour to)
{
    auto d = createDrawableFromSvg(svg);
    if (d != nullptr)
        d->replaceColour(from, to);
    return d;
}

std::unique_ptr<juce::Drawable> GetAudioSourceIcon(LumaraEnums::AudioSourceType type)
{
    const auto& look = audioSourceTypeLook(int(type));
    // Parsed anew on each call, so the recolouring touches this caller's copy alone. The white
    // rows are types 29 to 32.
    auto icon = createDrawableFromSvg(look.svg);
    if (icon != nullptr && look.whiteArtwork)
        icon->replaceColour(juce::Colours::white, juce::Colours::black);
    return icon;
}

LumaraAudioSourceButton::LumaraAudioSourceButton(std::unique_ptr<juce::Drawable> o)
    : juce::Button({}), overlay(std::move(o))
{
    // Nothing is loaded here: icon stays null until type first changes, which paintButton allows
    // for.
    typeConnection = type.changed.connect([this](LumaraEnums::AudioSourceType t) { OnTypeChanged(t); });
    colourConnection = colour.changed.connect([this](juce::Colour) { repaint(); });
}

LumaraAudioSourceButton::~LumaraAudioSourceButton() = default;

void LumaraAudioSourceButton::OnTypeChanged(LumaraEnums::AudioSourceType t)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Icon and inset change together, or the new artwork would be drawn with the old type's
    // margin.
    icon = GetAudioSourceIcon(t);
    iconInset = audioSourceTypeLook(int(t)).inset;
    repaint();
}

void LumaraAudioSourceButton::mouseEnter(const juce::MouseEvent& e)
{
    juce::Button::mouseEnter(e);
    if (overlay != nullptr)
        repaint();
}

void LumaraAudioSourceButton::mouseExit(const juce::MouseEvent& e)
{
    juce::Button::mouseExit(e);
    if (overlay != nullptr)
        repaint();
}

void LumaraAudioSourceButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const int w = getWidth(), h = getHeight();
    const bool hoverOverlay = overlay != nullptr && isMouseOver();
    const bool faded = !isEnabled() || hoverOverlay;
    const float alpha = faded ? 0.5f : 1.0f;

    auto fill = colour.get();
    // Tested before the alpha is replaced, since withAlpha would make a transparent colour
    // visible. Faded, the alpha is 255 * 0.5 = 127.5, rounded to 128.
    if (fill.getAlpha() != 0)
    {
        fill = fill.withAlpha(juce::uint8(faded ? std::lround(255.0f * alpha) : 255));
        if (down || hoverOverlay)
            fill = fill.darker(0.4f);
        g.setColour(fill);
        g.fillRoundedRectangle(1.0f, 1.0f, float(std::max(0, w - 2)), float(std::max(0, h - 2)), 0.08f * float(h));
    }
    if (icon != nullptr)
    {
        // The larger side counts: 90 x 60 with inset 0.2 gives 18 px on all sides and leaves 54 x
        // 24. The limit to half of each side keeps the area from turning negative.
        const int inset = int(std::lround(std::max(float(w) * iconInset, float(h) * iconInset)));
        const auto area = getLocalBounds().reduced(std::min(inset, w / 2), std::min(inset, h / 2));
        icon->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, alpha);
    }
    if (hoverOverlay)
    {
        g.setColour(juce::Colour(0xFFFFFFFF));
        g.drawEllipse(16.0f, 16.0f, float(std::max(0, w - 32)), float(std::max(0, h - 32)), 1.5f);
        overlay->drawWithin(
            g, juce::Rectangle<float>(22.0f, 22.0f, float(std::max(0, w - 44)), float(std::max(0, h - 44))),
            juce::RectanglePlacement::centred, 1.0f);
    }
}
