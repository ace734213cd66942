// The veil over the pad editor while the console is not in transfer mode:
// a panel with the owner's message and a "Continue" button that asks the
// console for transfer mode. Shown and hidden only through `shown`. Message
// thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Session;

class PadsModeOverlay final : public juce::Component
{
public:
    PadsModeOverlay(Session& session, Property_Base<BaseSessionInfo::UID>& currentDevice);
    ~PadsModeOverlay() override;

    // True shows the overlay, false hides it; the bank panel follows it too.
    sigslot::signal<bool> shown;
    juce::TextButton continueButton { "Continue" };
    // Set by the owner; may hold line breaks.
    juce::String message;

    // The panel's origin at this size (negative when the overlay is smaller).
    juce::Point<int> panelOrigin() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Session& session;
    Property_Base<BaseSessionInfo::UID>& currentDevice;
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection shownLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsModeOverlay)
};
