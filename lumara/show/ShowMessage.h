// The one reader of a "/show" text from the video console: the text is
// checked and parsed once, the show document is filled from that tree, and
// the show-state sections of the same tree are gathered under a "cereal"
// root for the show-state loader.
#pragma once

#include "lumara/show/LmrShow.h"

#include <juce_core/juce_core.h>

#include <string>

class LumaraInfo;

struct ShowMessage
{
    LmrShow show;
    // The show-state sections under a "cereal" root as XML text (UTF-8),
    // written by us from the checked tree.
    std::string archiveText;
};

// Fills out from a "/show" text. The text must pass checkShowText, parse
// without error as UTF-8 and have the root "LmrShow" or "LmrProject"; the
// archive takes the first "version", "VideoInputs", "Overlays", "NDISources",
// "NDISender", "NDIReceiver", "NDIGeneral", "Developer" and "AudioMixer"
// children of the root, in this order, each when present. A refused text
// leaves out as it was, writes one log line with the reason (never the
// content) and gives the reason.
juce::Result readShowMessage(const juce::String& text, ShowMessage& out);

// The show-state sections of root, whatever its name, gathered into
// archiveText as readShowMessage gathers them; false only when memory ran out.
bool gatherShowState(const pugi::xml_node& root, std::string& archiveText);

// Loads the message's archive into the model (LoadShowState). Fails, with the
// model untouched, only when the archive cannot be opened. Message thread
// only.
juce::Result LoadShowMessage(const ShowMessage& message, LumaraInfo& model);
