// The inspector's messages: the inspect and move prompts, the saved and
// deleted confirmations, the new-scene message and the choice between a
// template and a custom scene for an empty scene. The inspector builds each
// once, hidden, and shows them. Message thread only.
#pragma once

#include "ui/lumara/scenebuilder/ControlPanel.h"

#include <memory>

class ControlPanel::InspectPanel final : public juce::Component
{
public:
    InspectPanel();
    void paint(juce::Graphics& g) override;
};

class ControlPanel::MovePanel final : public juce::Component
{
public:
    MovePanel();
    void paint(juce::Graphics& g) override;

    // Carries its own line break; every change repaints.
    Property_Base<juce::String> text;

private:
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection textConnection;
};

class ControlPanel::SavedPanel final : public juce::Component
{
public:
    SavedPanel();
    void paint(juce::Graphics& g) override;
};

class ControlPanel::DeletedPanel final : public juce::Component
{
public:
    DeletedPanel();
    void paint(juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Drawable> icon;
};

class ControlPanel::NewSceneMessage final : public juce::Component
{
public:
    NewSceneMessage();
    void paint(juce::Graphics& g) override;

    juce::AttributedString message;
};

// Shown only for an empty previewed scene: TEMPLATE and CUSTOM ask the
// console to start that scene, then the previewed scene is re-announced so
// that the Scene Builder and the inspector look at it again.
class ControlPanel::EmptyScenePanel final : public juce::Component, public juce::Button::Listener
{
public:
    EmptyScenePanel(Session& session, Property_Base<BaseSessionInfo::UID>& target, SceneWithLayer& sceneWithLayer);
    ~EmptyScenePanel() override;

    void resized() override;
    void buttonClicked(juce::Button* b) override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    SceneWithLayer& sceneWithLayer;
    juce::TextButton templateButton { "TEMPLATE" };
    juce::TextButton customButton { "CUSTOM" };
};
