// Accepted XML elements as the juce::XmlElement that JUCE's reader made of
// them, for the callers that work on JUCE's elements, and the one way a
// caller reads an outside text.
#pragma once

#include "common/XmlReader.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

class RefusedTextNotices;

// element with its attributes in order (a repeated name kept, as JUCE's
// reader keeps it) and its children: elements, and each text (a CDATA
// section's too) as a text element. Built without recursion, in time linear
// in the text. Nothing for a node that is no element.
std::unique_ptr<juce::XmlElement> xmlElementOf(const XmlNode& element);

// Whether element is named name, ignoring letter case as JUCE's elements
// compare their tag names.
bool hasTagNameOf(const XmlNode& element, const char* name);

// Where an outside text comes from and what its refusal means, for the line
// the refusal gets: "refused <source> (<why>): <outcome>".
struct XmlSource
{
    std::string_view source;
    std::string_view outcome;
};

// text read under limits; when it is refused, notices tells so under from.
// A caller that only reads values reads them from the tree: its elements
// made JUCE's cost several times the parse.
XmlTree readOutsideXml(std::string_view text, const XmlLimits& limits, const XmlSource& from,
                       RefusedTextNotices& notices);
