// The icon of each of the video console's audio source types, and the button
// that shows one on a rounded square of a mix colour, with a gear overlay
// while hovered. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What a source type looks like: its icon (an SVG text), the icon's inset as
// a fraction of the button's larger side, and the source's channel count.
struct AudioSourceTypeLook
{
    const char* svg;
    float inset;
    int channels;
    bool whiteArtwork; // drawn white, recoloured black when loaded
};
// The row of a type; the fallback (inset 0.125, mono) outside 0 to 32.
const AudioSourceTypeLook& audioSourceTypeLook(int type);
// 1 or 2; 1 outside 0 to 32.
int audioSourceChannelCount(int type);

// A built-in SVG text as a drawable with one colour replaced; none when the
// text is not SVG.
std::unique_ptr<juce::Drawable> recolouredIcon(const char* svg, juce::Colour from, juce::Colour to);

// A new drawable of the type's icon; the fallback icon outside 0 to 32.
std::unique_ptr<juce::Drawable> GetAudioSourceIcon(LumaraEnums::AudioSourceType type);

class LumaraAudioSourceButton final : public juce::Button
{
public:
    // overlay may be null: hovering then changes nothing.
    explicit LumaraAudioSourceButton(std::unique_ptr<juce::Drawable> overlay);
    ~LumaraAudioSourceButton() override;

    // 33: no source, no icon.
    Property_Base<LumaraEnums::AudioSourceType> type { LumaraEnums::AudioSourceType(33) };
    // Transparent: no background.
    Property_Base<juce::Colour> colour { juce::Colour(0x00000000) };

    void OnTypeChanged(LumaraEnums::AudioSourceType t);

    const juce::Drawable* getIcon() const { return icon.get(); }
    float getIconInset() const { return iconInset; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> overlay;
    std::unique_ptr<juce::Drawable> icon;
    float iconInset = 0.125f;
    sigslot::scoped_connection typeConnection, colourConnection;
};
