#include "ui/common/SvgDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

using Drawing = std::shared_ptr<juce::Drawable>;

std::unique_ptr<juce::Drawable> parse(std::string_view svgText)
{
    if (svgText.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    // JUCE's parser returns the elements read before a cut-off; only a text
    // without a parse error counts.
    juce::XmlDocument document(juce::String::fromUTF8(svgText.data(), static_cast<int>(svgText.size())));
    const auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || !xml->hasTagName("svg"))
        return nullptr;
    return juce::Drawable::createFromSVG(*xml);
}

// The drawings made so far, by their text, and their recoloured forms, until
// JUCE shuts down (a drawable holding one keeps it). The program's own
// pictures come to some 200 kB of text; what is made at run time (a code, a
// colour the user chose) beyond the bounds is made afresh each time.
class Drawings final : private juce::DeletedAtShutdown
{
public:
    static Drawings& get()
    {
        if (current == nullptr)
            current = new Drawings();
        return *current;
    }

    // The kept drawing of text, null when it is not SVG; false when the
    // bound leaves no room for it.
    bool ofText(std::string_view text, Drawing& drawing)
    {
        std::string key(text);
        if (const auto found = byText.find(key); found != byText.end())
        {
            drawing = found->second;
            return true;
        }
        if (keptBytes + key.size() > maxKeptBytes)
            return false;
        keptBytes += key.size();
        drawing = Drawing(parse(text).release());
        byText.emplace(std::move(key), drawing);
        return true;
    }

    // drawing with from replaced by to, and whether anything changed.
    std::pair<Drawing, bool> recoloured(const Drawing& drawing, juce::Colour from, juce::Colour to)
    {
        const Key key { drawing.get(), from.getARGB(), to.getARGB() };
        if (const auto found = byColour.find(key); found != byColour.end())
            return found->second;
        Drawing copy(drawing->createCopy().release());
        const bool changed = copy->replaceColour(from, to);
        std::pair<Drawing, bool> result { changed ? copy : drawing, changed };
        if (byColour.size() < maxRecoloured)
            byColour.emplace(key, result);
        return result;
    }

private:
    using Key = std::tuple<const juce::Drawable*, std::uint32_t, std::uint32_t>;

    static constexpr std::size_t maxKeptBytes = 2 * 1024 * 1024;
    static constexpr std::size_t maxRecoloured = 4096;

    ~Drawings() override
    {
        if (current == this)
            current = nullptr;
    }

    static inline Drawings* current = nullptr;
    std::unordered_map<std::string, Drawing> byText;
    std::map<Key, std::pair<Drawing, bool>> byColour;
    std::size_t keptBytes = 0;
};

// Stands where a copy of a parsed drawing would, a composite as that is, with
// its bounds, origin and transform, but paints the shared drawing in place
// of children of its own.
class SharedDrawing final : public juce::DrawableComposite
{
public:
    explicit SharedDrawing(Drawing d) : drawing(std::move(d))
    {
        setTransform(drawing->getTransform());
        takeDrawingsBounds();
    }
    SharedDrawing(const SharedDrawing& other) : juce::DrawableComposite(other), drawing(other.drawing)
    {
        takeDrawingsBounds();
    }

    std::unique_ptr<juce::Drawable> createCopy() const override { return std::make_unique<SharedDrawing>(*this); }

    juce::Rectangle<float> getDrawableBounds() const override { return drawing->getDrawableBounds(); }

    juce::Path getOutlineAsPath() const override
    {
        // The drawing's outline carries its own transform, which this one
        // carries as a component.
        auto outline = drawing->getOutlineAsPath();
        outline.applyTransform(drawing->getTransform().inverted().followedBy(getTransform()));
        return outline;
    }

    bool replaceColour(juce::Colour from, juce::Colour to) override
    {
        auto [recoloured, changed] = Drawings::get().recoloured(drawing, from, to);
        if (changed)
        {
            drawing = std::move(recoloured);
            repaint();
        }
        return changed;
    }

    void paint(juce::Graphics& g) override
    {
        // draw() applies the drawing's transform, which this component's own
        // transform already is, and the drawing's origin; this one's is ours.
        drawing->draw(g, 1.0f,
                      drawing->getTransform().inverted().followedBy(
                          juce::AffineTransform::translation(originRelativeToComponent.toFloat())));
    }

private:
    // As the drawing lies, never moved since it was parsed: its origin is
    // the negated position of its bounds.
    void takeDrawingsBounds()
    {
        setBounds(drawing->getBounds());
        originRelativeToComponent = -drawing->getPosition();
    }

    Drawing drawing;
};

} // namespace

std::unique_ptr<juce::Drawable> createDrawableFromSvg(std::string_view svgText)
{
    Drawing drawing;
    if (!Drawings::get().ofText(svgText, drawing))
        return parse(svgText);
    if (drawing == nullptr)
        return nullptr;
    return std::make_unique<SharedDrawing>(std::move(drawing));
}
