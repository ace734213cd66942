#include "lumara/LumaraInfo.h"

#include "common/Chain.h"

LumaraInfo::LumaraInfo()
{
    for (int i = 0; i < audioSourceCount; ++i)
        audiosources[static_cast<std::size_t>(i)].index = i;
}

void LumaraInfo::SetAudioSourceName(int index, const juce::String& text)
{
    if (index < 0 || index >= audioSourceCount)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex.m);
    audiosources[static_cast<std::size_t>(index)].name.set(text);
}

namespace {

template <typename F>
void forEachPair(LumaraInfo& a, LumaraInfo& b, F&& f)
{
    f(a.name, b.name);
    f(a.buttonMode, b.buttonMode);
    for (std::size_t i = 0; i < a.buttons.size(); ++i)
    {
        f(a.buttons[i].value, b.buttons[i].value);
        f(a.buttons[i].pressed, b.buttons[i].pressed);
        f(a.buttons[i].lit, b.buttons[i].lit);
    }
    for (std::size_t i = 0; i < a.audiosources.size(); ++i)
        f(a.audiosources[i].name, b.audiosources[i].name);
    f(a.transitionStatus, b.transitionStatus);
    f(a.switchingMode, b.switchingMode);
    f(a.currentTransition, b.currentTransition);
    f(a.layoutText, b.layoutText);
    f(a.defaultShowFolder, b.defaultShowFolder);
}

} // namespace

void chain(LumaraInfo& device, LumaraInfo& session)
{
    std::scoped_lock lock(device.mutex.m, session.mutex.m);
    forEachPair(device, session, [](auto& d, auto& s) { chain(d, s); });
}

void unchain(LumaraInfo& device, LumaraInfo& session)
{
    std::scoped_lock lock(device.mutex.m, session.mutex.m);
    forEachPair(device, session, [](auto& d, auto& s) { unchain(d, s); });
}
