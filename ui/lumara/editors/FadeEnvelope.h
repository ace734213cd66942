// The editors of a media scene's four envelope points (in, fade-in end,
// fade-out start, out; fractions of the clip): the percentage field, the
// fade rules, and the strips on the preview whose handles drag the points.
// A drag holds the scene's envelope_hold from press to release, so the
// console hears the points once, at release. Message thread only.
#pragma once

#include "lumara/model/LumaraSceneRecords.h"
#include "ui/lumara/editors/Spinner.h"

#include <functional>
#include <optional>
#include <vector>

struct MediaSceneWithIndex;

// The fade points held inside in..out; moving one pushes the other.
void SetFadeInEnd(LumaraSceneRecords::MediaScene& scene, float v);
void SetFadeOutStart(LumaraSceneRecords::MediaScene& scene, float v);

// A point as a whole percentage; typed and dragged values go to setter,
// which writes the point. Caption drags hold editing.
class EnvelopeSpinner final : public FloatSpinner
{
public:
    EnvelopeSpinner(Property_Base<float>& point, Property_Base<bool>& editing, juce::String caption,
                    std::function<void(float)> setter);
    ~EnvelopeSpinner() override;

    void SetValue(float v) override;
    // The nearest whole percentage; empty when not finite.
    void UpdateText() override;
    // The leading whole number typed, as a percentage.
    void editorHidden(juce::Label*, juce::TextEditor&) override;

    juce::Label& getValueLabel() { return valueLabel; }
    juce::Label& getCaption() { return nameLabel; }

private:
    Property_Base<bool>& editing;
    std::function<void(float)> setter;
    sigslot::scoped_connection draggingLink;
};

// An 8 x 17 bracket: a 2-pixel bar with a 6 x 8 flag at the corner named
// (9 top-left, 10 top-right, 17 bottom-left, 18 bottom-right). Holds editing
// from press to release; its envelope moves the point.
class LumaraEnvelopeHandle final : public juce::Component
{
public:
    LumaraEnvelopeHandle(Property_Base<bool>& editing, int corner, juce::Colour colour);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    const int corner;
    const juce::Colour colour;

private:
    Property_Base<bool>& editing;
};

// What both strips share: the perforated track (8, 17, width - 16,
// height - 34), the pointer's value and the links while shown.
class LumaraEnvelopeBase : public juce::Component
{
public:
    ~LumaraEnvelopeBase() override;

    Property_Base<bool> shown { false };

    // The pointer's x over the envelope as a value 0..1; none while the
    // envelope is too narrow to map it.
    std::optional<float> ValueAt(int x) const;
    // x of a value on the track; not a number counts as 0.
    int TrackX(float v) const;
    int TrackWidth() const;
    int TrackHeight() const;
    void paint(juce::Graphics&) override;

protected:
    explicit LumaraEnvelopeBase(MediaSceneWithIndex& scene);
    // From the derived constructor, once its handles exist: the handles in
    // member order and the points the strip follows while shown.
    void Attach(std::vector<LumaraEnvelopeHandle*> handles, std::vector<Property_Base<float>*> followed);
    LumaraSceneRecords::MediaScene& Scene() const;
    void OnShownChanged(bool isShown);

    MediaSceneWithIndex& mediaSceneWithIndex;

private:
    std::vector<LumaraEnvelopeHandle*> handles;
    std::vector<Property_Base<float>*> followed;
    std::vector<sigslot::scoped_connection> connections;
    sigslot::scoped_connection shownLink;
};

// The in/out strip of a video clip, handles hanging from the track.
class LumaraVideoEnvelope final : public LumaraEnvelopeBase
{
public:
    static constexpr juce::uint32 handleColour = 0xffffdf37;
    explicit LumaraVideoEnvelope(MediaSceneWithIndex& scene);

    void mouseDrag(const juce::MouseEvent&) override;
    void resized() override;

    LumaraEnvelopeHandle inHandle, outHandle;
};

// The in/out and fade strip of a sound: in and out below the track, the
// fades above it, and the fade shape between them.
class LumaraAudioEnvelope final : public LumaraEnvelopeBase
{
public:
    static constexpr juce::uint32 handleColour = 0xffb946ff;
    static constexpr juce::uint32 shapeColour = 0x99b946ff;
    explicit LumaraAudioEnvelope(MediaSceneWithIndex& scene);

    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    LumaraEnvelopeHandle inHandle, outHandle, fadeInHandle, fadeOutHandle;
};
