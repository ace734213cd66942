// The Scene Builder's window: a video-console window owning its content,
// which it shows without handing it to JUCE. Message thread only.
#pragma once

#include "ui/lumara/kit/LumaraWindow.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"

#include <memory>

class LumaraSceneBuilderWindow final : public LumaraWindow
{
public:
    explicit LumaraSceneBuilderWindow(OrvaneSession& session) : LumaraWindow(session, 1323, 45) {}
    // The content drops its links to the console while it still exists, and
    // goes while it is still in the window: its OpenGL context must let go of
    // the window's peer before the peer goes (JUCE cleans up the context's X
    // window only while the peer is there).
    ~LumaraSceneBuilderWindow() override
    {
        device.set(BaseSessionInfo::UID());
        content.reset();
        clearContentComponent();
    }

    // Kept and shown, the window sized to fit it.
    void setContent(std::unique_ptr<LumaraSceneBuilderComponent> c)
    {
        content = std::move(c);
        setContentNonOwned(content.get(), true);
    }

    std::unique_ptr<LumaraSceneBuilderComponent> content;
};
