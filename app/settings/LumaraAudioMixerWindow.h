// The Audio Mixer's window: a video-console window owning its content,
// which it shows without handing it to JUCE. Message thread only.
#pragma once

#include "app/settings/LumaraAudioMixerComponent.h"
#include "ui/lumara/kit/LumaraWindow.h"

#include <memory>

class LumaraAudioMixerWindow final : public LumaraWindow
{
public:
    explicit LumaraAudioMixerWindow(OrvaneSession& session)
        : LumaraWindow(session, LumaraAudioMixerComponent::defaultWidth, LumaraAudioMixerComponent::defaultHeight)
    {
    }
    // Unbound first, so that every part of the content lets go of the
    // console (the levelling page unchains) before it goes.
    ~LumaraAudioMixerWindow() override
    {
        device.set(BaseSessionInfo::UID());
        clearContentComponent();
    }

    // Kept and shown, the window sized to fit it.
    void setContent(std::unique_ptr<LumaraAudioMixerComponent> c)
    {
        content = std::move(c);
        setContentNonOwned(content.get(), true);
    }

    std::unique_ptr<LumaraAudioMixerComponent> content;
};
