// An effect pad's editor that shows one of the channel's own effect panels:
// the panel on a detached channel, so that its own binding never runs, its
// knobs and power switch wired to the editor, which binds them to the pad's
// record instead. The derived editor follows the selection last in its own
// constructor and unbinds first in its destructor. Message thread only.
#pragma once

#include "ui/console/voicefx/DetachedChannel.h"
#include "ui/console/voicefx/PadEffectEditor.h"

#include <memory>

namespace voicefx {

template <typename Panel>
class ChannelPanelEditor : public PadEffectEditor
{
public:
    using PowerSwitch = typename Panel::PowerSwitch;
    using Knob = typename Panel::Knob;

    ~ChannelPanelEditor() override
    {
        for (auto& k : view.knobs)
            k.removeListener(this);
        view.powerSwitch.removeListener(this);
    }

    void resized() override { view.setBounds(getLocalBounds()); }

    juce::Slider& knob(Knob k) { return view.knobs[size_t(k)]; }
    PowerSwitch& powerSwitch() { return view.powerSwitch; }

    std::unique_ptr<DetachedChannel> detached;
    Panel view;

protected:
    ChannelPanelEditor(SyncMultiClient& c, Property_Base<int>& selected, MxSyncTypes::SoundPads& p, FieldsOf fields)
        : PadEffectEditor(c, selected, p, fields),
          detached(std::make_unique<DetachedChannel>()),
          view(detached->client, detached->channel)
    {
        view.setInterceptsMouseClicks(false, true);
        addAndMakeVisible(view);
        for (auto& k : view.knobs)
            k.addListener(this);
        view.powerSwitch.addListener(this);
    }
};

} // namespace voicefx
