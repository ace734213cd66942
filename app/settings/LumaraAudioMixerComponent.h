// The Audio Mixer window's content: the console's show name, the recording
// and stream outputs and the mixer view, a dialog layer and a busy overlay
// following the page's shared busy text, rebound to each console its
// window's device property names.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LumaraDialogues;
class MixerPanel;
class OrvaneSession;
class RecStreamViewPanel;

class LumaraAudioMixerComponent final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int defaultWidth = 1197, defaultHeight = 644;
    static constexpr juce::uint32 backgroundColour = 0xFF383838;

    // device: the window's; sharedText: the page's shared text.
    LumaraAudioMixerComponent(OrvaneSession& session, Property_Base<UID>& device,
                              Property_Base<juce::String>& sharedText);
    // Drops the connections before anything else goes.
    ~LumaraAudioMixerComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Binds the content to the console uid names (none: unbound).
    void OnTargetChanged(UID uid);
    // A non-empty text covers everything with it over an endless bar.
    void OnBusyMessageChanged(const juce::String& text);
    void OnShowNameChanged(const juce::String& name);

    OrvaneSession& session;
    Property_Base<UID>& device;
    Property_Base<juce::String>& sharedText;
    std::unique_ptr<LumaraDialogues> dialogues;
    juce::Label titleLabel;
    std::unique_ptr<RecStreamViewPanel> recStreamPanel;
    std::unique_ptr<MixerPanel> mixerPanel;
    LMRProgressOverlay progressOverlay;

private:
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> channelConnections, outputConnections;
    sigslot::scoped_connection nameConnection, busyConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraAudioMixerComponent)
};
