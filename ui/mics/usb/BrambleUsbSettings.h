// The page of the two USB microphones without settings of their own: a
// title, the product's picture and the button that opens the audio set-up.
//
// Stand-in: it shows none of these; it keeps the set-up request, the title
// and the picture. It follows no device: the settings page only shows and
// hides it.
#pragma once

#include "common/Property.h"
#include "ui/mics/controls/StandInPage.h"

#include <memory>

class BrambleUsbSettings final : public StandInPage
{
public:
    BrambleUsbSettings(Property_Base<bool>& audioSetupRequest, juce::String title,
                       std::unique_ptr<juce::Drawable> picture)
        : StandInPage(0), audioSetupRequest(audioSetupRequest), title(std::move(title)), picture(std::move(picture))
    {
    }

    Property_Base<bool>& audioSetupRequest;
    const juce::String title;
    const std::unique_ptr<juce::Drawable> picture;
};
