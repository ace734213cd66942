/*
 * Stacks the live picture and four edit displays, and decides which display is on. While shown is
 * true the panel follows mode and switches on the display that matches it; a mode with no match
 * leaves all four off. The preview surface is handed target itself, while the composition display
 * gets a copy kept up to date by a link. The layout scales three displays by one shared transform;
 * the picture and the media display take the panel's plain bounds.
 */
#include "ui/lumara/scenebuilder/VideoPanel.h"

#include "lumara/model/LumaraValues.h"
#include "ui/lumara/editors/CompositionDisplay.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/scenebuilder/PreviewDisplays.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/sceneedit/SceneEditRecords.h"

// --- VideoPanel --------------------------------------------------------------

juce::AffineTransform canvasFitTransform(float w, float h)
{
    const auto canvas = kFullFrame().toFloat();
    if (canvas.getWidth() <= 0.0f || canvas.getHeight() <= 0.0f)
        return {};
    const float s = std::min(w / canvas.getWidth(), h / canvas.getHeight());
    // A panel not laid out yet (no width or height) has nothing to fit, and
    // a zero scale would be a transform without inverse.
    if (!(s > 0.0f))
        return {};
    // Example: a 1920 x 1080 canvas in 960 x 600 gives s = 0.5, tx = 0 and ty = 30. Subtracting
    // the scaled canvas origin keeps a canvas that does not start at 0 centred too.
    const float tx = (w - canvas.getWidth() * s) * 0.5f - canvas.getX() * s;
    const float ty = (h - canvas.getHeight() * s) * 0.5f - canvas.getY() * s;
    return { s, 0.0f, tx, 0.0f, s, ty };
}

VideoPanel::VideoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& scene,
                       VideoSourceWithTransform& input, OverlaySceneWithIndex& overlay, MediaSceneWithIndex& media,
                       Property_Base<sigslot::detail::null_mutex, UIVideoModeType>& m)
    : mode(m)
{
    previewSurface = std::make_unique<RTSPComponent>(session, target, openGLAvailable);
    // The editors' handles and bars join the Scene Builder itself, which is
    // not scaled and spans the whole window.
    compositionDisplay = std::make_unique<CompositionDisplay>(session, scene);
    keyingDisplay = std::make_unique<KeyingDisplay>(input, session.clock());
    overlayDisplay = std::make_unique<OverlayDisplay>(overlay, session.clock());
    mediaDisplay = std::make_unique<MediaDisplay>(media);
    addAndMakeVisible(*previewSurface);
    for (juce::Component* display :
         { static_cast<juce::Component*>(compositionDisplay.get()), static_cast<juce::Component*>(keyingDisplay.get()),
           static_cast<juce::Component*>(overlayDisplay.get()), static_cast<juce::Component*>(mediaDisplay.get()) })
        addChildComponent(display);
    // The signal reports later changes only, so the present target is copied once here.
    compositionDisplay->target.set(target.get());
    targetConnection = target.changed.connect(
        [this](BaseSessionInfo::UID uid) { compositionDisplay->target.set(uid); });
    shownConnection = shown.changed.connect([this](bool visible) { OnShownChanged(visible); });
}

VideoPanel::~VideoPanel()
{
    modeConnection.disconnect();
    targetConnection.disconnect();
    shownConnection.disconnect();
}

void VideoPanel::OnShownChanged(bool visible)
{
    previewSurface->shown.set(visible);
    // Hiding drops the mode link, so the displays stay as they were and mode changes go unseen;
    // showing catches up by applying the present mode.
    modeConnection.disconnect();
    if (!visible)
        return;
    modeConnection = mode.changed.connect([this](UIVideoModeType m) { OnUIVideoModeChanged(m); });
    OnUIVideoModeChanged(mode.get());
}

void VideoPanel::OnUIVideoModeChanged(UIVideoModeType m)
{
    const auto show = [](auto& display, bool on) {
        display.shown.set(on);
        display.setVisible(on);
    };
    // In this order: a switch shows the new display before it hides the old.
    show(*compositionDisplay, m == UIVideoModeType::SceneComposition);
    show(*keyingDisplay, m == UIVideoModeType::InputKeying);
    show(*overlayDisplay, m == UIVideoModeType::OverlayEdit);
    show(*mediaDisplay, m == UIVideoModeType::MediaSceneEdit);
}

void VideoPanel::resized()
{
    previewSurface->setBounds(getLocalBounds());
    const auto fit = canvasFitTransform(float(getWidth()), float(getHeight()));
    // The canvas displays get no bounds here, only the transform, so their own sizes stay in
    // canvas units.
    compositionDisplay->setTransform(fit);
    keyingDisplay->setTransform(fit);
    overlayDisplay->setTransform(fit);
    mediaDisplay->setBounds(getLocalBounds());
}
