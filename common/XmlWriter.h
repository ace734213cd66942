// Writes XML texts of the program's own (the show text sent to the video
// console, the archive of an accepted show text's settings) through the
// library that reads them, so that both sides of a text escape alike and
// pugixml stays behind this header and XmlReader.h. One element is open at a
// time: what is added goes into it. One thread at a time.
#pragma once

#include "common/XmlReader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class XmlWriter
{
public:
    enum class Layout
    {
        raw,  // no white space between the elements
        tabs, // one element a line, indented by a tab a level
    };

    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // A new element at the end of the open one (at the top while none is
    // open), which is then the open one.
    void open(std::string_view name);
    // An attribute at the end of the open element's.
    void attribute(std::string_view name, std::string_view value);
    // The open element's parent is open again.
    void close();
    // A copy of node and of everything inside it at the end of the open
    // element. Without recursion.
    void copy(const XmlNode& node);

    // Everything as UTF-8, after the line <?xml version="1.0"?> (and a line
    // end unless raw); nothing when memory ran out.
    std::optional<std::string> text(Layout layout) const;

private:
    std::unique_ptr<pugi::xml_document> document;
    pugi::xml_node_struct* current = nullptr; // the open element, or the document
};
