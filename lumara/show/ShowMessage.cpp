#include "lumara/show/ShowMessage.h"

#include "common/ThreadChecks.h"
#include "lumara/show/LumaraShowState.h"

#include <cereal/archives/xml.hpp>
#include <pugixml.hpp>

#include <array>
#include <exception>
#include <sstream>

namespace {

// The sections the show-state loader reads, in the order they are gathered.
constexpr std::array<const char*, 9> archiveSections = {
    "version",     "VideoInputs", "Overlays",  "NDISources", "NDISender",
    "NDIReceiver", "NDIGeneral",  "Developer", "AudioMixer",
};

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

juce::Result refuse(const juce::String& reason)
{
    juce::Logger::writeToLog("Show message refused: " + reason);
    return juce::Result::fail(reason);
}

// The sections of the show root under a new "cereal" root, as text. Later
// duplicates of a section stay behind.
bool gatherArchive(const pugi::xml_node& root, std::string& out)
{
    pugi::xml_document archive;
    auto cereal = archive.append_child("cereal");
    for (const char* name : archiveSections)
        if (const auto section = root.child(name))
            cereal.append_copy(section);
    StringWriter writer;
    try
    {
        archive.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    catch (const std::exception&) // the text outgrew memory
    {
        return false;
    }
    out = std::move(writer.text);
    return true;
}

} // namespace

bool gatherShowState(const pugi::xml_node& root, std::string& archiveText)
{
    return gatherArchive(root, archiveText);
}

juce::Result readShowMessage(const juce::String& text, ShowMessage& out)
{
    pugi::xml_document document;
    if (auto parsed = parseShowText(text, document); parsed.failed())
        return refuse(parsed.getErrorMessage());
    const auto root = document.document_element();
    if (!root)
        return refuse("The show text has no root element");

    ShowMessage message;
    if (auto read = message.show.ReadDocument(document); read.failed())
        return refuse(read.getErrorMessage());
    if (!gatherArchive(root, message.archiveText))
        return refuse("The show state could not be gathered: out of memory");

    out.show = std::move(message.show);
    out.archiveText = std::move(message.archiveText);
    return juce::Result::ok();
}

juce::Result LoadShowMessage(const ShowMessage& message, LumaraInfo& model)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::istringstream stream(message.archiveText);
    try
    {
        // The archive parses the whole text here; a failure leaves the model
        // as it was.
        cereal::XMLInputArchive archive(stream);
        LoadShowState(archive, model);
    }
    catch (const std::exception& e) // cereal::Exception, or memory
    {
        juce::Logger::writeToLog(juce::String("Show state not loaded: ") + e.what());
        return juce::Result::fail(juce::String("The show state could not be read: ") + e.what());
    }
    return juce::Result::ok();
}
