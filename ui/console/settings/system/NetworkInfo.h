// The Network page of the console settings, read only: address, mask and
// gateway of the wired, Wi-Fi and (with a cellular modem) cellular
// connection, the DNS servers and DHCP, from the console's NETWORK node, and
// a foot line the settings panel sets per model. Console texts are shown on
// one line as plain text (`shownDeviceText`). Message thread only.
#pragma once

#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class NetworkInfo : public juce::Component,
                    private SyncPropertyBase<juce::String>::Listener,
                    private SyncPropertyBase<bool>::Listener
{
public:
    explicit NetworkInfo(Mx2NetworkData& network);
    ~NetworkInfo() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    bool isCellularPresent() const { return cellularPresent; }

    juce::Label footLabel;
    Mx2NetworkData& network;
    juce::Label ipAddressHeading, subnetMaskHeading, gatewayHeading;
    juce::Label primaryDnsCaption, secondaryDnsCaption, dhcpCaption;
    juce::Label primaryDnsValue, secondaryDnsValue, dhcpValue;
    std::unique_ptr<juce::Drawable> wiredIcon, wifiIcon, cellIcon;
    std::array<juce::Rectangle<int>, 3> iconAreas;
    std::array<juce::Label, 9> gridValues;

private:
    void OnChanged(SyncPropertyBase<juce::String>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;

    // The grid's properties, row by row (wired, Wi-Fi, cellular).
    std::array<SyncProperty<juce::String>*, 9> gridProperties() const;

    bool cellularPresent = false;
};

// The per-model pages differ only in the foot line the panel sets.
class NetworkInfoMXS final : public NetworkInfo
{
public:
    using NetworkInfo::NetworkInfo;
};

class NetworkInfoCompact final : public NetworkInfo
{
public:
    using NetworkInfo::NetworkInfo;
};
