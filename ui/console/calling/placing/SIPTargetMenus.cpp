/*
 * Builds three pop-up pickers from row counts and label functions and shows them without blocking.
 * Each Show function gets its menu from the matching Make function, so both routes offer the same
 * rows and ids.
 */
#include "ui/console/calling/placing/SIPTargetMenus.h"

#include "ui/console/calling/placing/SIPCallCommand.h"

namespace SIPUtils {

namespace {

juce::PopupMenu menuOf(int count, int current, const std::function<juce::String(int)>& label)
{
    juce::PopupMenu menu;
    // A current outside 0 to count - 1 ticks no row; with current 0 the first row, id 1, is
    // ticked.
    for (int row = 0; row < count; ++row)
        menu.addItem(row + 1, label(row), true, row == current);
    return menu;
}

void showAsync(juce::PopupMenu menu, std::function<void(int)> chosen)
{
    // The call returns before a choice is made, so the lambda must own the callback. An empty
    // callback simply drops the choice.
    menu.showMenuAsync(juce::PopupMenu::Options(), [chosen = std::move(chosen)](int id) {
        if (chosen)
            chosen(id);
    });
}

} // namespace

juce::PopupMenu MakeTransportMenu(int current)
{
    return menuOf(transportCount, current, [](int r) { return transportLabel(TransportType(r)); });
}
juce::PopupMenu MakeCodecMenu(int current)
{
    return menuOf(codecCount, current, [](int r) { return codecLabel(CodecType(r)); });
}
juce::PopupMenu MakeBitrateMenu(int current)
{
    return menuOf(bitrateCount, current, [](int r) { return bitrateLabel(Bitrate(r)); });
}

void ShowTransportMenu(int current, std::function<void(int)> chosen)
{
    showAsync(MakeTransportMenu(current), std::move(chosen));
}
void ShowCodecMenu(int current, std::function<void(int)> chosen)
{
    showAsync(MakeCodecMenu(current), std::move(chosen));
}
void ShowBitrateMenu(int current, std::function<void(int)> chosen)
{
    showAsync(MakeBitrateMenu(current), std::move(chosen));
}

} // namespace SIPUtils
