// The media-scene layer of the live preview, in the preview's own pixels:
// for a sound, a large audio glyph and, near the lower edge, the strip of
// its in, out and fade points; for an ".mp4" clip, the in/out strip over
// the picture. It follows the edit selection's media scene only while
// shown. Message thread only.
#pragma once

#include "common/Property.h"
#include "ui/lumara/editors/FadeEnvelope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct MediaSceneWithIndex;

class MediaDisplay final : public juce::Component
{
public:
    static constexpr juce::uint32 iconColour = 0xffb946ff;

    class AudioDisplay final : public juce::Component
    {
    public:
        explicit AudioDisplay(MediaSceneWithIndex& scene);
        ~AudioDisplay() override;

        Property_Base<bool> shown { false };
        LumaraAudioEnvelope envelope;

        void paint(juce::Graphics&) override;
        void resized() override;
        juce::Rectangle<float> getIconArea() const;

    private:
        std::unique_ptr<juce::Drawable> icon;
        sigslot::scoped_connection shownLink;
    };

    class VideoDisplay final : public juce::Component
    {
    public:
        explicit VideoDisplay(MediaSceneWithIndex& scene);
        ~VideoDisplay() override;

        Property_Base<bool> shown { false };
        LumaraVideoEnvelope envelope;

        void resized() override;

    private:
        sigslot::scoped_connection shownLink;
    };

    explicit MediaDisplay(MediaSceneWithIndex& scene);
    ~MediaDisplay() override;

    Property_Base<bool> shown { false };
    std::unique_ptr<AudioDisplay> audioDisplay;
    std::unique_ptr<VideoDisplay> videoDisplay;

    void OnShownChanged(bool isShown);
    void Update();
    void resized() override;

    // The strip's bounds in a display of that size.
    static juce::Rectangle<int> envelopeBounds(int width, int height);

private:
    MediaSceneWithIndex& mediaSceneWithIndex;
    sigslot::scoped_connection indexLink, filePathLink, shownLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaDisplay)
};
