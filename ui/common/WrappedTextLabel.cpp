#include "ui/common/WrappedTextLabel.h"

#include <vector>

namespace {

// A read-only editor's geometry (JUCE 7's defaults): the border around its
// viewport, the indents of its text, the room kept for the caret.
constexpr int borderTop = 1, borderLeft = 1, borderBottom = 1, borderRight = 3;
constexpr int leftIndent = 4, topIndent = 4;
constexpr int rightEdgeSpace = 2;

// One run of the text as the editor splits it: a word, a run of blanks, or
// one line break.
struct Atom
{
    juce::String text;
    float width = 0.0f;
    int numChars = 0;

    bool isWhitespace() const { return juce::CharacterFunctions::isWhitespace(text[0]); }
    bool isNewLine() const { return text[0] == '\r' || text[0] == '\n'; }
};

std::vector<Atom> atomsOf(const juce::String& source, const juce::Font& font)
{
    std::vector<Atom> atoms;
    auto text = source.getCharPointer();
    while (!text.isEmpty())
    {
        int numChars = 0;
        auto start = text;
        if (text.isWhitespace() && *text != '\r' && *text != '\n')
        {
            do
            {
                ++text;
                ++numChars;
            } while (text.isWhitespace() && *text != '\r' && *text != '\n');
        }
        else if (*text == '\r')
        {
            ++text;
            ++numChars;
            if (*text == '\n')
            {
                ++start; // "\r\n" is one break, kept as "\n"
                ++text;
            }
        }
        else if (*text == '\n')
        {
            ++text;
            ++numChars;
        }
        else
        {
            while (!(text.isEmpty() || text.isWhitespace()))
            {
                ++text;
                ++numChars;
            }
        }
        Atom atom;
        atom.text = juce::String(start, static_cast<size_t>(numChars));
        atom.width = atom.isNewLine() ? 0.0f : font.getStringWidthFloat(atom.text);
        atom.numChars = numChars;
        atoms.push_back(std::move(atom));
    }
    return atoms;
}

// The editor's walk over its text (juce::TextEditor::Iterator, for the one
// section of a text set in one font), atom by atom: where each lands, when
// a line breaks, how a word wider than the line is cut.
class Lines
{
public:
    Lines(const std::vector<Atom>& a, const juce::Font& f, juce::Justification j, float maxWidth, float maxHeight)
        : atoms(a), font(f), justification(j), right(maxWidth), bottom(maxHeight), wrapWidth(maxWidth)
    {
        if (!atoms.empty())
            beginNewLine();
        lineHeight = font.getHeight();
    }

    bool next()
    {
        if (atom == &longAtom && chunkLongAtom(true))
            return true;
        if (done)
        {
            moveToEndOfLastAtom();
            return false;
        }
        if (atomIndex >= static_cast<int>(atoms.size()))
        {
            done = true;
            moveToEndOfLastAtom();
            return false;
        }

        bool isInPreviousAtom = false;
        if (atom != nullptr)
        {
            atomX = atomRight;
            if (atom->isNewLine())
                beginNewLine();
            else
                isInPreviousAtom = true;
        }
        atom = &atoms[static_cast<std::size_t>(atomIndex)];
        atomRight = atomX + atom->width;
        ++atomIndex;

        if (shouldWrap(atomRight))
        {
            if (atom->isWhitespace())
            {
                // Blanks stay at the end of their line, cut to its width.
                atomRight = std::min(atomRight, wrapWidth);
            }
            else if (shouldWrap(atom->width))
            {
                longAtom = *atom;
                longAtom.numChars = 0;
                atom = &longAtom;
                chunkLongAtom(isInPreviousAtom);
            }
            else
            {
                beginNewLine();
                atomRight = atomX + atom->width;
            }
        }
        return true;
    }

    float yOffset()
    {
        if (justification.testFlags(juce::Justification::top) || lineY >= bottom)
            return 0.0f;
        while (next())
            if (lineY >= bottom)
                return 0.0f;
        const auto space = std::max(0.0f, bottom - lineY - lineHeight);
        return justification.testFlags(juce::Justification::bottom) ? space : space * 0.5f;
    }

    int totalTextHeight()
    {
        while (next())
        {
        }
        auto height = lineY + lineHeight + yOffset();
        if (atom != nullptr && atom->isNewLine())
            height += lineHeight;
        return juce::roundToInt(height);
    }

    // The editor draws every atom, blanks too, each on its line's baseline.
    void drawAtom(juce::Graphics& g, const juce::AffineTransform& transform) const
    {
        if (atom == nullptr)
            return;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, atom->text.substring(0, atom->numChars), atomX,
                             static_cast<float>(juce::roundToInt(lineY + lineHeight - maxDescent)));
        glyphs.draw(g, transform);
    }

    float lineY = 0.0f, lineHeight = 0.0f, maxDescent = 0.0f;

private:
    bool shouldWrap(float x) const { return (x - 0.0001f) >= wrapWidth; }

    float offsetX(float lineWidth) const
    {
        if (justification.testFlags(juce::Justification::horizontallyCentred))
            return std::max(0.0f, (right - lineWidth) * 0.5f);
        if (justification.testFlags(juce::Justification::right))
            return std::max(0.0f, right - lineWidth);
        return 0.0f;
    }

    void beginNewLine()
    {
        lineY += lineHeight;
        lineHeight = font.getHeight();
        maxDescent = font.getDescent();

        // The line's width, for its justification: atoms up to a break or
        // to the wrap width.
        float lineWidth = 0.0f;
        float nextLineWidth = atom != nullptr ? atom->width : 0.0f;
        for (int i = atomIndex; !shouldWrap(nextLineWidth); ++i)
        {
            lineWidth = nextLineWidth;
            if (i >= static_cast<int>(atoms.size()))
                break;
            const auto& nextAtom = atoms[static_cast<std::size_t>(i)];
            nextLineWidth += nextAtom.width;
            if (shouldWrap(nextLineWidth) || nextAtom.isNewLine())
                break;
        }
        atomX = offsetX(lineWidth);
    }

    bool chunkLongAtom(bool shouldStartNewLine)
    {
        const int remaining = longAtom.text.length() - longAtom.numChars;
        if (remaining <= 0)
            return false;
        longAtom.text = longAtom.text.substring(longAtom.numChars);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, longAtom.text, 0.0f, 0.0f);
        int split = 0;
        for (; split < glyphs.getNumGlyphs(); ++split)
            if (shouldWrap(glyphs.getGlyph(split).getRight()))
                break;
        longAtom.numChars = std::max(1, split);
        longAtom.width = glyphs.getGlyph(longAtom.numChars - 1).getRight();
        atomX = offsetX(longAtom.width);
        if (shouldStartNewLine)
        {
            if (split == remaining)
                beginNewLine();
            else
                lineY += lineHeight;
        }
        atomRight = atomX + longAtom.width;
        return true;
    }

    void moveToEndOfLastAtom()
    {
        if (atom == nullptr)
            return;
        atomX = atomRight;
        if (atom->isNewLine())
        {
            atomX = offsetX(0.0f);
            lineY += lineHeight;
        }
    }

    const std::vector<Atom>& atoms;
    const juce::Font font;
    const juce::Justification justification;
    const float right, bottom, wrapWidth;
    int atomIndex = 0;
    bool done = false;
    float atomX = 0.0f, atomRight = 0.0f;
    const Atom* atom = nullptr;
    Atom longAtom;
};

struct Area
{
    float maxWidth, maxHeight;
};

// The editor's viewport inside its border, its text area inside the indents,
// narrowed by a scroll bar of thickness barWidth when one shows.
Area textArea(const juce::Component& c, int barWidth)
{
    const int viewportWidth = c.getWidth() - borderLeft - borderRight - barWidth;
    const int viewportHeight = c.getHeight() - borderTop - borderBottom;
    return { static_cast<float>(std::max(1, viewportWidth - leftIndent - rightEdgeSpace)),
             static_cast<float>(std::max(1, viewportHeight - topIndent)) };
}

int holderHeight(const std::vector<Atom>& atoms, const juce::Font& font, juce::Justification j, Area area)
{
    return Lines(atoms, font, j, area.maxWidth, area.maxHeight).totalTextHeight() + topIndent;
}

} // namespace

WrappedTextLabel::WrappedTextLabel()
{
    setEditable(false, false, false);
}

int WrappedTextLabel::getTextHeight() const
{
    const auto atoms = atomsOf(getText(), getFont());
    const auto font = getFont();
    const auto justification = getJustificationType();
    const int height = holderHeight(atoms, font, justification, textArea(*this, 0));
    // Taller than its box, the editor lays its text out again beside the
    // vertical scroll bar it then shows (where the box has room for one).
    const int bar = const_cast<WrappedTextLabel*>(this)->getLookAndFeel().getDefaultScrollbarWidth();
    const int viewportWidth = getWidth() - borderLeft - borderRight;
    const int viewportHeight = getHeight() - borderTop - borderBottom;
    if (height <= viewportHeight || viewportWidth <= bar || viewportHeight <= bar)
        return height;
    return holderHeight(atoms, font, justification, textArea(*this, bar));
}

void WrappedTextLabel::paint(juce::Graphics& g)
{
    const auto atoms = atomsOf(getText(), getFont());
    if (atoms.empty())
        return;
    const auto font = getFont();
    const auto justification = getJustificationType();
    const auto area = textArea(*this, 0);

    // Clipped as the editor's text holder is: to its viewport and to the
    // text's own height.
    const int viewportWidth = getWidth() - borderLeft - borderRight;
    const int viewportHeight = getHeight() - borderTop - borderBottom;
    g.reduceClipRegion(borderLeft, borderTop, viewportWidth,
                       std::min(viewportHeight, holderHeight(atoms, font, justification, area)));
    g.setOrigin(borderLeft + leftIndent, borderTop + topIndent);

    auto clip = g.getClipBounds();
    const auto yOffset = Lines(atoms, font, justification, area.maxWidth, area.maxHeight).yOffset();
    juce::AffineTransform transform;
    if (yOffset > 0.0f)
    {
        transform = juce::AffineTransform::translation(0.0f, yOffset);
        clip.setY(juce::roundToInt(static_cast<float>(clip.getY()) - yOffset));
    }

    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(font);
    Lines lines(atoms, font, justification, area.maxWidth, area.maxHeight);
    while (lines.next() && lines.lineY < static_cast<float>(clip.getBottom()))
        if (lines.lineY + lines.lineHeight >= static_cast<float>(clip.getY()))
            lines.drawAtom(g, transform);
}
