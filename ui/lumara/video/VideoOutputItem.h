// One video output of the video page: a framed tile with the output's icon
// and name above a box of the sources it can carry (off where offered, the
// program, preview and multi-view pictures, then each camera input). The
// page chains outputType to the console and feeds the other properties; the
// box lists from them alone. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraEnums.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class PopupLookAndFeel;

class VideoOutputItem final : public juce::Component, private juce::ComboBox::Listener
{
public:
    using OutputType = LumaraEnums::VideoOutputType;
    static constexpr int maxCameras = 6;
    static constexpr int tileHeight = 117, captionHeight = 33, boxGap = 11;

    VideoOutputItem(const juce::String& name, std::unique_ptr<juce::Drawable> icon, int iconHeight, bool offerOff);
    ~VideoOutputItem() override;

    Property_Base<OutputType> outputType { OutputType::program };
    // While true "Preview" is listed but cannot be chosen.
    Property_Base<bool> previewUnavailable { false };
    // Camera choices listed; more than six lists six.
    Property_Base<int> cameraCount { 0 };
    std::array<Property_Base<juce::String>, maxCameras> cameraNames;

    // Refills the box from the properties, keeping the selection.
    void UpdateChoices();
    void OnOutputTypeChanged(OutputType t);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Drawn at half opacity (or fully again), from an image of the row kept
    // until something in it changes: a layer made anew at every paint of the
    // page costs more than the rest of the row.
    void setFaded(bool faded);

    juce::ComboBox& getComboBox() { return comboBox; }
    const juce::String& getName() const { return name; }

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void drawOutline(juce::Graphics& g, int width, int boxHeight);
    // Where the row draws nothing: inside the tile beside its icon and arrow,
    // and between the tile and the box.
    juce::RectangleList<int> emptyAreas() const;
    juce::Rectangle<float> iconArea(int width, int boxHeight) const;
    class FadedImage;

    juce::String name;
    std::unique_ptr<juce::Drawable> icon, outputArrow;
    juce::ComboBox comboBox;
    std::unique_ptr<PopupLookAndFeel> popupLookAndFeel;
    int iconHeight;
    bool offerOff;
    juce::Font captionFont; // kept: taking the font at every paint costs more than drawing it
    juce::Path outline;     // the stroked frame of outlineSize at outlineScale
    juce::Point<int> outlineSize { -1, -1 };
    float outlineScale = 0.0f;
    std::vector<sigslot::scoped_connection> ownConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VideoOutputItem)
};
