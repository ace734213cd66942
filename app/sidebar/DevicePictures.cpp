#include "app/sidebar/DevicePictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace {

struct KindText
{
    int kind;
    const char* role;
    const char* defaultName;
};

// The wireless kinds and the video console; every other kind has neither.
constexpr std::array<KindText, 19> kindTexts { {
    { 5, "RX", "Airlet II" },
    { 6, "TX", "Airlet II" },
    { 7, "RX", "Minnow" },
    { 8, "TX", "Minnow" },
    { 10, "RX", "Vesper" },
    { 11, "TX", "Vesper" },
    { 12, "TX", "Airlet" },
    { 13, "RX", "Airlet" },
    { 14, "TX", "Sedge" },
    { 15, "", "Pipit" },
    { 16, "", "Pipit" },
    { 17, "", "" },
    { 18, "", "" },
    { 19, "RX", "KELMLink II" },
    { 20, "TX", "KELMLink II" },
    { 21, "", "" },
    { 22, "", "" },
    { 23, "", "" },
    { 32, "", "Lumara" },
} };

const KindText* textsOf(int kind)
{
    for (const auto& k : kindTexts)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

juce::String getDeviceRoleText(int kind)
{
    const auto* texts = textsOf(kind);
    return texts != nullptr ? juce::String(texts->role) : juce::String();
}

juce::String getDeviceKindName(const juce::String& name, int kind)
{
    const auto* texts = textsOf(kind);
    if (texts == nullptr || name.isNotEmpty())
        return name;
    return texts->defaultName;
}

// The pictures are not built in yet: every device is drawn without one.
std::unique_ptr<juce::Drawable> getDevicePicture(BaseSessionInfo::UID, HidDevices&, Session&)
{
    return nullptr;
}
