// A caption that is never edited, wrapped over as many lines as it needs:
// its words fall on the lines, at the places and with the glyphs that a
// read-only multi-line juce::TextEditor with word wrap and the same font,
// justification and size gives them (an editor's default border and
// indents), so it stands in for one. Unlike an editor it starts no timer:
// every TextEditor keeps Desktop's 100 ms mouse poll running while it
// exists. It never scrolls: a text taller than the label is cut where the
// editor would show a scroll bar. Text colour: juce::Label::textColourId.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WrappedTextLabel : public juce::Label
{
public:
    WrappedTextLabel();

    // The height the text takes at the label's present size, as
    // juce::TextEditor::getTextHeight() tells it (its top indent included;
    // for a text taller than the label, laid out beside the scroll bar the
    // editor would show).
    int getTextHeight() const;

    void paint(juce::Graphics&) override;
};
