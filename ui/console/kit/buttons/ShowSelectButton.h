// The button that names the console's current show (`currentShowName`): the
// name on the left, white, 0.7 of the height. It draws no face of its own.
// Its show menu (`MXSLookAndFeel`) is built but never opened, and the button
// takes no clicks: nothing says yet what the menu's items do. Message thread.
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
    // name must outlive the button.
    explicit ShowSelectButton(SyncProperty<juce::String>& name);
    // On the show's name.
    explicit ShowSelectButton(MxSyncTypes::CurrentShow& currentShow);
    ~ShowSelectButton() override;

    // The name shown, as last read from the console.
    juce::String getShowName() const { return label.getText(); }

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    SyncProperty<juce::String>& currentShowName;
    juce::Label label;
    std::unique_ptr<juce::Drawable> arrowIcon;
    juce::Rectangle<int> iconArea;
    juce::PopupMenu menu;
    std::unique_ptr<MXSLookAndFeel> lookAndFeel;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void buttonStateChanged() override;
    void rebuildArrow();

    bool arrowUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ShowSelectButton)
};
