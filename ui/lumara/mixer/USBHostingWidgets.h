// Widgets of a source's settings page for a device plugged into one of the
// video console's USB host ports: the plate naming it, the switch of its
// high-pass filter, and the notice covering the page while its firmware must
// be updated. The page feeds them; they only present and cycle values.
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/ZarnexParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ToggleWithHold;

// What the page knows of each device the console may host, by USB product id.
struct HostedUsbDevice
{
    enum class HighPass : int
    {
        none,
        offLow60Hz, // OFF and 60 Hz
        offLowHigh, // OFF, 75 Hz and 150 Hz
    };
    unsigned short productId;
    const char* name;
    HighPass highPass = HighPass::none;
    bool hfBoost = false;
    bool pad = false;
    int gainOffset = 0; // added to the gain where it is shown
};
const std::vector<HostedUsbDevice>& hostedUsbDevices();
// The row of a product id; null for 0 and ids without a row.
const HostedUsbDevice* findHostedUsbDevice(int productId);

class USBHostingTypePanel final : public juce::Component
{
public:
    USBHostingTypePanel();
    ~USBHostingTypePanel() override;

    Property_Base<unsigned short> productId { 0 };
    // The name of productId; empty for ids without a row.
    juce::String deviceName;

    void paint(juce::Graphics& g) override;

private:
    sigslot::scoped_connection productConnection;
};

class USBHostingHPFPanel final : public juce::Component
{
public:
    explicit USBHostingHPFPanel(Clock& clock = systemClock());
    ~USBHostingHPFPanel() override;

    // The device offers the high setting (150 Hz).
    Property_Base<bool> hasHighStep { false };
    // The low setting reads "60Hz", else "75Hz".
    Property_Base<bool> lowStepIs60Hz { false };
    Property_Base<HighPassFiltrable> value { HighPassFiltrable(0) };
    std::unique_ptr<ToggleWithHold> toggle;
    juce::Label caption;
    juce::Label state;

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;

private:
    void Refresh();
    std::vector<sigslot::scoped_connection> own;
};

// Opaque: placed over the page it takes every click on it.
class USBHostUpdateRequiredOverlay final : public juce::Component
{
public:
    static constexpr int iconTop = 50, iconBox = 70, textGap = 30;
    static constexpr const char* message = "The firmware of your USB device is not fully compatible.\n"
                                           "Please update your firmware using Mixara App to continue.";

    USBHostUpdateRequiredOverlay();
    ~USBHostUpdateRequiredOverlay() override;

    std::unique_ptr<juce::Drawable> icon;

    juce::Rectangle<int> iconBounds() const;
    void paint(juce::Graphics& g) override;
};
