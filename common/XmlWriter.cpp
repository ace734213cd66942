/*
 * Builds a pugixml document in memory, with current on the node that takes the next addition: open
 * moves it down, close moves it up. Serialising leaves the document unchanged and includes
 * elements still open.
 */
#include "common/XmlWriter.h"

#include <pugixml.hpp>

#include <exception>

namespace {

class TextSink : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

XmlWriter::XmlWriter() : document(std::make_unique<pugi::xml_document>()), current(document->internal_object()) {}

// Defined here because unique_ptr needs the complete xml_document to delete it.
XmlWriter::~XmlWriter() = default;

void XmlWriter::open(std::string_view name)
{
    // The copy supplies the terminating NUL that a string_view may lack.
    const auto element = pugi::xml_node(current).append_child(std::string(name).c_str());
    if (element)
        current = element.internal_object();
}

void XmlWriter::attribute(std::string_view name, std::string_view value)
{
    pugi::xml_node(current).append_attribute(std::string(name).c_str()).set_value(std::string(value).c_str());
}

void XmlWriter::close()
{
    // The document node has no parent, so one close too many leaves current there.
    if (const auto parent = pugi::xml_node(current).parent())
        current = parent.internal_object();
}

void XmlWriter::copy(const XmlNode& node)
{
    // pugixml copies a subtree in a loop of its own.
    pugi::xml_node(current).append_copy(pugi::xml_node(node.node));
}

std::optional<std::string> XmlWriter::text(Layout layout) const
{
    TextSink sink;
    try
    {
        if (layout == Layout::tabs)
            document->save(sink, "\t", pugi::format_default, pugi::encoding_utf8);
        else
            document->save(sink, "", pugi::format_raw, pugi::encoding_utf8);
    }
    catch (const std::exception&) // the text outgrew memory
    {
        return std::nullopt;
    }
    // A local's member is not moved implicitly; without std::move the text would be copied.
    return std::move(sink.text);
}
