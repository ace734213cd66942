// The inspector's content while the console's fade-to-black menu is open: a
// switch for the show setting that enables the console's fade-to-black
// button, and a note on what turning it off does. Linked to the target
// console only while shown. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FillComponent;
class Session;
class TextToggle;

class FadeToBlackPanel final : public juce::Component
{
public:
    explicit FadeToBlackPanel(Session& session);
    ~FadeToBlackPanel() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    Property_Base<bool> shown { false };
    Property_Base<BaseSessionInfo::UID> target;

    Session& session;
    juce::Label settingsLabel;
    std::unique_ptr<FillComponent> separator;
    std::unique_ptr<TextToggle> ftbToggle;

private:
    void OnShownChanged(bool now);
    void OnTargetChanged(BaseSessionInfo::UID uid);
    void Link(BaseSessionInfo::UID uid);

    std::unique_ptr<juce::Drawable> infoIcon;
    sigslot::scoped_connection shownConnection, targetConnection;
    std::vector<sigslot::scoped_connection> connections;
};
