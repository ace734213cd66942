#include "ui/lumara/scenebuilder/ControlPanel.h"

#include "session/Session.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"
#include "ui/lumara/scenebuilder/FadeToBlackPanel.h"

#include <algorithm>
#include <functional>

namespace {

// A picture moving from the outlined square to the dotted one and back.
constexpr const char* inspectorMoveIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="74" height="79" viewBox="0 0 74 79">)svg"
    R"svg(<path fill="none" stroke="#FFDF37" stroke-width="4" d="M14.3 21C18 6 50 2 58 19"/>)svg"
    R"svg(<path fill="#FFDF37" d="M51 17L62 24L64 11Z"/>)svg"
    R"svg(<path fill="none" stroke="#FFDF37" stroke-width="4" d="M59.7 58C56 73 24 77 16 60"/>)svg"
    R"svg(<path fill="#FFDF37" d="M23 62L12 55L10 68Z"/>)svg"
    R"svg(<rect x="4.3" y="29.1" width="20" height="20" fill="none" stroke="#FFDF37" stroke-width="4"/>)svg"
    R"svg(<path fill="#FFDF37" d="M45.7 25.1h4v4h-4zM57.7 25.1h4v4h-4zM69.7 25.1h4v4h-4zM45.7 37.1h4v4h-4z)svg"
    R"svg(M69.7 37.1h4v4h-4zM45.7 49.1h4v4h-4zM57.7 49.1h4v4h-4zM69.7 49.1h4v4h-4z"/></svg>)svg";

// A waste bin, drawn black and recoloured after loading.
constexpr const char* inspectorBinIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="15" viewBox="0 0 14 15">)svg"
    R"svg(<path fill="#000000" d="M5 0H9V1H14V3H0V1H5ZM1 4H13L12 15H2ZM4 6V13H5.5V6ZM8.5 6V13H10V6Z"/></svg>)svg";

int clipped(int length, int left)
{
    return std::max(0, std::min(length, left));
}

// The band that a circle of size d centred on what is left of it takes,
// t pixels down: the circle box's top.
int bandTop(int t, int d, int b)
{
    return t - (d - b) / 2;
}

void drawConfirmation(juce::Graphics& g, int w, int h, juce::Colour ring, const juce::String& text,
                      const std::function<void(int x, int y)>& drawSymbol)
{
    g.fillAll(juce::Colours::black);
    const int t = clipped(183, h);
    const int b = clipped(103, h - t);
    const int x = (w - 103) / 2;
    const int y = bandTop(t, 103, b);
    g.setColour(ring);
    g.drawEllipse(juce::Rectangle<int>(x, y, 103, 103).toFloat(), 4.0f);
    drawSymbol(x, y);
    const int gap = clipped(19, h - t - b);
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(28.0f));
    g.drawText(text, juce::Rectangle<int>(0, t + b + gap, w, clipped(30, h - t - b - gap)),
               juce::Justification::centred, true);
}

} // namespace

ControlPanel::ControlPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                           SceneWithLayer& sceneWithLayer, VideoSourceWithTransform& videoSourceWithTransform,
                           MediaSceneWithIndex& mediaSceneWithIndex, OverlaySceneWithIndex& overlaySceneWithIndex,
                           LumaraInfo::NDISource& ndiSource, EditProp<UIVideoModeType>& uiVideoMode,
                           Property_Base<bool>& moveMode, EditProp<bool>& inspect, PadDroppedSignal& mediaDropSignal,
                           LumaraDialogues& dialogues)
    : session(session),
      target(target),
      sceneWithLayer(sceneWithLayer),
      videoSourceWithTransform(videoSourceWithTransform),
      mediaSceneWithIndex(mediaSceneWithIndex),
      overlaySceneWithIndex(overlaySceneWithIndex),
      ndiSource(ndiSource),
      uiVideoMode(uiVideoMode),
      moveMode(moveMode),
      inspect(inspect),
      mediaDropSignal(mediaDropSignal),
      dialogues(dialogues)
{
    setOpaque(true);
    inspectPanel = std::make_unique<InspectPanel>();
    movePanel = std::make_unique<MovePanel>();
    savedPanel = std::make_unique<SavedPanel>();
    deletedPanel = std::make_unique<DeletedPanel>();
    newSceneMessage = std::make_unique<NewSceneMessage>();
    emptyScenePanel = std::make_unique<EmptyScenePanel>(session, target, sceneWithLayer);
    fadeToBlackPanel = std::make_unique<FadeToBlackPanel>(session);
    fadeToBlackPanel->target.set(target.get());
    constructorLinks.push_back(
        target.changed.connect([this](BaseSessionInfo::UID uid) { fadeToBlackPanel->target.set(uid); }));
    juce::Component* const panels[] = { inspectPanel.get(),    movePanel.get(),       savedPanel.get(),
                                        deletedPanel.get(),    newSceneMessage.get(), emptyScenePanel.get(),
                                        fadeToBlackPanel.get() };
    for (auto* c : panels)
        addChildComponent(c);
}

ControlPanel::~ControlPanel() = default;

ControlPanel::InspectPanel::InspectPanel()
{
    setInterceptsMouseClicks(false, false);
}

void ControlPanel::InspectPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int t = clipped(35, h);
    g.setColour(juce::Colour(0xff1fef81));
    g.setFont(GetLumaraFont(24.0f));
    g.drawText("INSPECT", juce::Rectangle<int>(0, 0, w, t), juce::Justification::centred, true);
    const int gap = clipped(13, h - t);
    const int r = h - t - gap;
    g.setColour(juce::Colour(0xff6c6c6c));
    g.setFont(GetLumaraFont(16.0f));
    g.drawFittedText("SELECT A BUTTON TO INSPECT", juce::Rectangle<int>(0, t + gap, w, clipped(91, r)),
                     juce::Justification::centredTop, 2, 1.0f);
}

ControlPanel::MovePanel::MovePanel() : icon(createDrawableFromSvg(inspectorMoveIconSvg))
{
    setInterceptsMouseClicks(false, false);
    textConnection = text.changed.connect([this](const juce::String&) { repaint(); });
}

void ControlPanel::MovePanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colours::black);
    const int t = clipped(117, h);
    const int b = clipped(75, h - t);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>((w - 74) / 2, bandTop(t, 75, b), 74, 75).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(0xff1fd6ef));
    g.setFont(GetLumaraFont(15.0f));
    g.drawMultiLineText(text.get(), 0, 236, w, juce::Justification::centred, 0.0f);
}

ControlPanel::SavedPanel::SavedPanel()
{
    setInterceptsMouseClicks(false, false);
}

void ControlPanel::SavedPanel::paint(juce::Graphics& g)
{
    const juce::Colour green(0xff1fef81);
    drawConfirmation(g, getWidth(), getHeight(), green, "SAVED", [&](int x, int y) {
        auto tick = getLookAndFeel().getTickShape(0.75f);
        const juce::Rectangle<float> box(float(x + 29), float(y + 37), 44.0f, 28.0f);
        tick.applyTransform(tick.getTransformToScaleToFit(box, false));
        g.setColour(green);
        g.fillPath(tick);
    });
}

ControlPanel::DeletedPanel::DeletedPanel() : icon(createDrawableFromSvg(inspectorBinIconSvg))
{
    setInterceptsMouseClicks(false, false);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colour(0xffff0055));
}

void ControlPanel::DeletedPanel::paint(juce::Graphics& g)
{
    drawConfirmation(g, getWidth(), getHeight(), juce::Colour(0xffff0055), "DELETED", [&](int x, int y) {
        if (icon != nullptr)
            icon->drawWithin(g, juce::Rectangle<int>(x + 33, y + 29, 37, 44).toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    });
}

ControlPanel::NewSceneMessage::NewSceneMessage()
{
    setInterceptsMouseClicks(false, false);
    const auto font = GetLumaraFont(15.0f);
    message.append("SCENE CREATED.", font, juce::Colour(0xff1fef81));
    message.append("\n", font, juce::Colour(0xff1fef81));
    message.append("PRESS AND HOLD EMPTY\nSCENE BUTTON TO SAVE", font, juce::Colour(0xff1fd6ef));
    message.setJustification(juce::Justification::centred);
    message.setWordWrap(juce::AttributedString::byWord);
    message.setLineSpacing(0.0f);
    message.setReadingDirection(juce::AttributedString::natural);
}

void ControlPanel::NewSceneMessage::paint(juce::Graphics& g)
{
    message.draw(g, getLocalBounds().toFloat());
}

ControlPanel::EmptyScenePanel::EmptyScenePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                                               SceneWithLayer& sceneWithLayer)
    : session(session), target(target), sceneWithLayer(sceneWithLayer)
{
    for (auto* b : { &templateButton, &customButton })
    {
        b->getProperties().set("fontSizeKey", 16.0);
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff383838));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff383838));
        b->addListener(this);
        addAndMakeVisible(*b);
    }
}

ControlPanel::EmptyScenePanel::~EmptyScenePanel()
{
    templateButton.removeListener(this);
    customButton.removeListener(this);
}

void ControlPanel::EmptyScenePanel::resized()
{
    auto area = getLocalBounds().reduced(9, 0);
    area.removeFromTop(54);
    templateButton.setBounds(area.removeFromTop(62));
    area.removeFromTop(6);
    customButton.setBounds(area.removeFromTop(62));
}

void ControlPanel::EmptyScenePanel::buttonClicked(juce::Button* b)
{
    if (b != &templateButton && b != &customButton)
        return;
    auto& model = GetLumaraInfo(session, target.get());
    // The console knows scenes 0 to 6 only; a new scene has no index yet.
    const int scene = sceneWithLayer.sceneIndex.get();
    if (scene >= 0 && scene < int(LumaraInfo::sceneCount))
        (b == &templateButton ? model.createSceneA : model.createSceneB)(scene);
    model.selectedScene.notify();
}
