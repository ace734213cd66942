#include "ui/common/ShownDeviceText.h"

namespace {

bool isHidden(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

juce::String shownDeviceText(const juce::String& t)
{
    bool clean = true;
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
        if (isHidden(*p))
        {
            clean = false;
            break;
        }
    if (clean)
        return t;

    juce::String out;
    out.preallocateBytes(t.getNumBytesAsUTF8() + 16);
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
        out += isHidden(*p) ? juce::juce_wchar(0xfffd) : *p;
    return out;
}
