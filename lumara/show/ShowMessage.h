// The one reader of a "/show" text from the video console: the text is read
// once by the bounded XML reader, the show document is filled from that
// tree, and the show-state sections of the same tree are gathered under a
// "cereal" root for the show-state loader.
#pragma once

#include "common/RefusedTextNotices.h"
#include "lumara/show/LmrShow.h"

#include <juce_core/juce_core.h>

#include <string>

class LumaraInfo;

struct ShowMessage
{
    LmrShow show;
    // The show-state sections under a "cereal" root as XML text (UTF-8),
    // written by us from the accepted tree: nothing in it nests deeper than
    // that tree did.
    std::string archiveText;
};

// Fills out from a "/show" text. The text must pass readShowText; with the
// root "LmrShow" or "LmrProject" it fills out.show, under any other root
// out.show is the empty document. The archive takes the first "version",
// "VideoInputs", "Overlays", "NDISources", "NDISender", "NDIReceiver",
// "NDIGeneral", "Developer" and "AudioMixer" children of the root, in this
// order, each when present. A refused text leaves out as it was, is named by
// notices with the reason (never the content) and gives the reason.
juce::Result readShowMessage(const juce::String& text, ShowMessage& out,
                             RefusedTextNotices& notices = refusedTextNotices());

// Loads the message's archive into the model (LoadShowState). Fails, with the
// model untouched, only when the archive cannot be opened. Message thread
// only.
juce::Result LoadShowMessage(const ShowMessage& message, LumaraInfo& model);
