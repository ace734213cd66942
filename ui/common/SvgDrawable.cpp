#include "ui/common/SvgDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

std::unique_ptr<juce::Drawable> createDrawableFromSvg(std::string_view svgText)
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
