// The button that names the console's current show (`currentShowName`),
// drawn from its look and feel when that is an `MXSLookAndFeel`.
//
// Stand-in: clicking it does nothing. The show list, and loading, creating,
// importing or exporting shows, are not here.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MxSyncTypes {
struct CurrentShow;
}
class MXSLookAndFeel;

class ShowSelectButton final : public juce::Button, private SyncPropertyBase<juce::String>::Listener
{
public:
    explicit ShowSelectButton(MxSyncTypes::CurrentShow& currentShow);
    ~ShowSelectButton() override;

    // The name shown, as last read from the console.
    juce::String getShowName() const;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;

    MxSyncTypes::CurrentShow& currentShow;
    std::unique_ptr<MXSLookAndFeel> ownLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ShowSelectButton)
};
