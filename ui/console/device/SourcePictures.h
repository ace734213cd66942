// The pictures of the input setup: the numbered combo inputs, the compact
// console's headset, one per other source, and the unlink symbol. Each is an
// SVG text of the program's own, built into it, at its natural size (a
// transparent frame keeps the size however little the picture fills).
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SourcePictures {

// Combo input n (1 to 4), 31 x 51; none for another n.
std::unique_ptr<juce::Drawable> numberedInput(int n);
// A headset, 142 x 171, drawn black.
std::unique_ptr<juce::Drawable> headset();
// Sources 7 to 18 (USB, chat, Bluetooth, pads, game, music, A, B, the three
// calling inputs); none for any other type.
std::unique_ptr<juce::Drawable> ofSource(int type);
// The link and unlink symbol, 22 x 21.
std::unique_ptr<juce::Drawable> linkSymbol();
// The channel strip's: configure cog 17 x 18, unassign cross 10 x 10,
// colour picker ring 28 x 28, number badge n (1 to 4) 21 x 21.
std::unique_ptr<juce::Drawable> cog();
std::unique_ptr<juce::Drawable> cross();
std::unique_ptr<juce::Drawable> pickerRing();
std::unique_ptr<juce::Drawable> badge(int n);
// An input type: 0 microphone 27 x 37, 1 instrument 15 x 36, 2 line 28 x 24,
// 3 wireless 40 x 30; none for another type.
std::unique_ptr<juce::Drawable> inputType(int type);
// The warning triangle of the confirmation dialogs, 58 x 51.
std::unique_ptr<juce::Drawable> warningTriangle();

} // namespace SourcePictures
