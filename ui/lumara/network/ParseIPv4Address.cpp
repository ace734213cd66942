#include "ui/lumara/network/ParseIPv4Address.h"

long readLikeAtoi(const juce::String& part)
{
    auto p = part.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin(1000L, value * 10 + static_cast<long>(*p - '0'));
    return negative ? -value : value;
}

juce::String ParseIPv4Address(const juce::String& text, bool allowEmpty)
{
    static const juce::String invalid { "Invalid IPv4 address" };
    if (text.isEmpty())
        return allowEmpty ? juce::String() : invalid;

    juce::StringArray parts;
    parts.addTokens(text, ".", {}); // keeps empty parts, no trimming
    if (parts.size() != 4)
        return invalid;
    for (const auto& part : parts)
        if (part.isEmpty() || readLikeAtoi(part) > 255)
            return invalid;
    return {};
}
