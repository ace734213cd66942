#include "ui/lumara/scenebuilder/SceneAudioPanel.h"

#include "lumara/model/LumaraInfo.h"
#include "session/Session.h"
#include "ui/lumara/kit/TextToggle.h"

#include <algorithm>

namespace {

constexpr int sceneAudioSourceCount = LumaraAudioRecords::audioSourceCount;

template <typename Masks>
Property_Base<std::uint64_t>* maskAt(Masks& masks, int index)
{
    return index >= 0 && index < int(masks.size()) ? &masks[std::size_t(index)] : nullptr;
}

} // namespace

Property_Base<std::uint64_t>& SceneAudioMask(Session& session, BaseSessionInfo::UID uid)
{
    static Property_Base<std::uint64_t> placeholder { 0 };
    if (uid.isNone())
        return placeholder;
    auto& info = GetLumaraInfo(session, uid);
    auto& settings = info.mixerSettings;
    const int id = info.selectedScene.get();
    Property_Base<std::uint64_t>* mask = nullptr;
    if (id >= -65 && id <= -60)
        mask = maskAt(settings.input_audio_mask, id + 65);
    else if (id >= 0 && id <= 6)
        mask = maskAt(settings.scene_audio_mask, id);
    else if (id >= -1065 && id <= -1059)
        mask = maskAt(settings.media_audio_mask, id + 1065);
    return mask != nullptr ? *mask : placeholder;
}

SceneAudioPanel::SceneAudioPanel(Session& s) : session(s)
{
    for (int i = 0; i < sceneAudioSourceCount; ++i)
    {
        toggles.push_back(std::make_unique<TextToggle>(TextToggle::Style::Switch));
        toggleLinks.push_back(toggles.back()->state.changed.connect([this, i](bool on) {
            auto& mask = SceneAudioMask(session, target.get());
            const auto bit = std::uint64_t(1) << i;
            mask.set(on ? (mask.get() & ~bit) : (mask.get() | bit));
        }));
        addChildComponent(*toggles.back());
    }
    shownConnection = shown.changed.connect([this](bool now) { OnShownChanged(now); });
}

SceneAudioPanel::~SceneAudioPanel()
{
    connections.clear();
    toggleLinks.clear();
}

void SceneAudioPanel::OnShownChanged(bool now)
{
    targetConnection.disconnect();
    if (now)
    {
        targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
        OnTargetChanged(target.get());
    }
    else
        OnTargetChanged(BaseSessionInfo::UID());
    setVisible(now);
}

void SceneAudioPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    sceneConnection.disconnect();
    maskConnection.disconnect();
    connections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    sceneConnection = info.selectedScene.changed.connect([this](int n) { OnCurrentSceneChanged(n); });
    OnCurrentSceneChanged(info.selectedScene.get());
    for (int i = 0; i < sceneAudioSourceCount; ++i)
    {
        auto& source = info.audioSources[std::size_t(i)];
        auto& toggle = *toggles[std::size_t(i)];
        connections.push_back(source.enabled.changed.connect([this, &toggle](bool on) {
            toggle.setVisible(on);
            UpdateContentHeight();
        }));
        connections.push_back(source.name.changed.connect(
            [&toggle](const std::string& name) { toggle.text.set(juce::String::fromUTF8(name.c_str())); }));
        connections.push_back(
            source.position.changed.connect([this, i](int position) { SetTogglePosition(i, position); }));
        toggle.setVisible(source.enabled.get());
        UpdateContentHeight();
        toggle.text.set(juce::String::fromUTF8(source.name.get().c_str()));
        SetTogglePosition(i, source.position.get());
    }
}

void SceneAudioPanel::OnCurrentSceneChanged(int)
{
    maskConnection.disconnect();
    auto& mask = SceneAudioMask(session, target.get());
    maskConnection = mask.changed.connect([this](std::uint64_t m) { OnMaskChanged(m); });
    OnMaskChanged(mask.get());
}

void SceneAudioPanel::OnMaskChanged(std::uint64_t mask)
{
    for (int i = 0; i < sceneAudioSourceCount; ++i)
        toggles[std::size_t(i)]->state.set(((mask >> i) & 1) == 0);
}

void SceneAudioPanel::SetTogglePosition(int index, int position)
{
    if (index < 0 || index >= int(toggles.size()))
        return;
    toggles[std::size_t(index)]->getProperties().set("positionKey", position);
    resized();
}

void SceneAudioPanel::UpdateContentHeight()
{
    const auto visible = std::count_if(toggles.begin(), toggles.end(), [](const auto& t) { return t->isVisible(); });
    contentHeight.set(9 + 26 * int(visible));
}

void SceneAudioPanel::resized()
{
    const int width = std::max(getWidth() - 6, 0);
    for (auto& toggle : toggles)
        if (toggle->isVisible())
        {
            const int position = toggle->getProperties().getWithDefault("positionKey", 0);
            // Whatever row the console names, the sum stays an int.
            const auto y = std::clamp(9 + 26 * std::int64_t(position), std::int64_t(-(1 << 30)), std::int64_t(1 << 30));
            toggle->setBounds(3, int(y), width, 18);
        }
}
