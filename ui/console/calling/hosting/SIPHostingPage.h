// The calling dialog's hosting page: turns the console's hosting on and off
// and, while it is on, shows the console's calling code, the portal and a QR
// code of the join address. What it shows follows the dialog's calling
// record alone; its button only writes the flag. Message thread only.
#pragma once

#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasicMxButton;
namespace MxSyncTypes {
struct SIPCalling;
}

class SIPHostingPage : public juce::Component,
                       public juce::Button::Listener,
                       private SyncPropertyBase<bool>::Listener,
                       private SyncPropertyBase<juce::String>::Listener
{
public:
    // calling is the dialog's record and outlives the page.
    explicit SIPHostingPage(MxSyncTypes::SIPCalling& calling);
    ~SIPHostingPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Shows the lines of the hosting flag, lays out, repaints.
    void Refresh();

    std::unique_ptr<juce::Drawable> qrImage;
    juce::Rectangle<int> qrArea;
    std::unique_ptr<BasicMxButton> hostingButton;
    juce::Label joinLine, codeLabel, portalLine, otherConsoleLine, offLine, purposeLine;
    // "https://" + the portal's host + "/"; empty without a portal host.
    const juce::String portalAddress;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    bool HostingOn() const;

    MxSyncTypes::SIPCalling& calling;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPHostingPage)
};
