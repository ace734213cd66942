// The Ethernet address editor shown in a call-out by the Ethernet page: DHCP
// or static with five address fields. It edits its own copy of the settings
// and asks its owner to apply them; it never writes the console model and
// validates nothing. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraSystemRecords.h"
#include "ui/lumara/kit/LMRTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class DHCPPopover final : public juce::Component, private juce::Button::Listener
{
public:
    using DHCPInfo = LumaraSystemRecords::DHCPInfo;

    // What the apply request asks for: the static fields ("Apply"; the owner
    // closes the call-out on success) or DHCP (the owner keeps it open).
    enum class ApplyMode
    {
        Static = 0,
        Dhcp = 1
    };

    DHCPPopover();
    ~DHCPPopover() override;

    // The settings edited; the owner loads the console's before showing.
    Property_Base<DHCPInfo> dhcpInfo;
    sigslot::signal_st<ApplyMode> apply;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::TextButton& getDhcpButton() { return dhcpButton; }
    juce::TextButton& getStaticButton() { return staticButton; }
    juce::TextButton& getDoneButton() { return doneButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getApplyButton() { return applyButton; }
    // 0 IP address, 1 netmask, 2 gateway, 3 primary DNS, 4 secondary DNS.
    LMRTextEditor& getEditor(int i) { return *editors[static_cast<std::size_t>(i)]; }

private:
    void buttonClicked(juce::Button*) override;
    void OnDHCPInfoChanged(const DHCPInfo& info);

    juce::TextButton dhcpButton { "DHCP (Automatic)" };
    juce::TextButton staticButton { "Static" };
    std::array<std::unique_ptr<LMRTextEditor>, 5> editors;
    juce::TextButton doneButton { "Done" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton applyButton { "Apply" };
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DHCPPopover)
};
