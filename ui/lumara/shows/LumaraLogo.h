// The active show's logo of the selected console: fetched from the console's
// logos folder into a private folder here and shown, a picture symbol on
// black while there is none. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;
class OrvaneSession;

class LumaraLogo final : public juce::Component
{
public:
    LumaraLogo(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~LumaraLogo() override;

    // The logo could not be fetched (or its name cannot be a file here).
    sigslot::signal<> missingFile;

    void paint(juce::Graphics& g) override;
    void resized() override;

    bool showsPicture() const { return picture.isVisible(); }
    juce::Image getPicture() const { return picture.getImage(); }
    // Where this process keeps the console's logos; created 0700 on first use.
    static juce::File folderFor(BaseSessionInfo::UID uid);

private:
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void OnLogoFileChanged(const juce::String& file);
    void updatePicture();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    juce::ImageComponent picture;
    std::unique_ptr<juce::Drawable> placeholder;
    juce::String fileName;
    juce::File localCopy; // of fileName; none when the name was refused
    bool awaitingDownload = false;
    BaseSessionInfo::UID bound;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> modelConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraLogo)
};
