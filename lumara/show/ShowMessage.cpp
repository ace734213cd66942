#include "lumara/show/ShowMessage.h"

#include "common/ThreadChecks.h"
#include "common/XmlWriter.h"
#include "lumara/show/LumaraShowState.h"

#include <cereal/archives/xml.hpp>

#include <array>
#include <exception>
#include <sstream>

namespace {

// The sections the show-state loader reads, in the order they are gathered.
constexpr std::array<const char*, 9> archiveSections = {
    "version",     "VideoInputs", "Overlays",  "NDISources", "NDISender",
    "NDIReceiver", "NDIGeneral",  "Developer", "AudioMixer",
};

// The sections of the show root under a new "cereal" root, as text. Later
// duplicates of a section stay behind.
bool gatherArchive(const XmlNode& root, std::string& out)
{
    XmlWriter archive;
    archive.open("cereal");
    for (const char* name : archiveSections)
        if (const auto section = root.child(name); section.exists())
            archive.copy(section);
    archive.close();
    auto text = archive.text(XmlWriter::Layout::raw);
    if (!text)
        return false;
    out = std::move(*text);
    return true;
}

} // namespace

juce::Result readShowMessage(const juce::String& text, ShowMessage& out, RefusedTextNotices& notices)
{
    const auto refuse = [&notices](const std::string& why) {
        notices.refused("the video console's show text", why, "nothing of it is applied");
        return juce::Result::fail("The show text is refused: " + juce::String(why));
    };
    const auto tree = readShowText(text);
    if (!tree.wasRead())
        return refuse(tree.refusal());
    const auto root = tree.root();

    ShowMessage message;
    const auto rootName = root.name();
    if (rootName == "LmrShow" || rootName == "LmrProject")
        message.show.ReadDocument(root);
    if (!gatherArchive(root, message.archiveText))
        return refuse("no memory to gather its show state");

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
