// Which handler takes a message from the console. The tests run in a fixed
// order and the first that matches decides: exact addresses before the
// prefixes that contain them, the bridges' own handlers only for what no
// prefix took. Addresses compare as text, case-sensitive.
#include "lumara/remote/LumaraOscRemoteControl.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraParameterNames.h"
#include "lumara/osc/OscMediaBridges.h"
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include <juce_osc/juce_osc.h>

namespace {

juce::String firstStringArgument(const juce::OSCMessage& message)
{
    if (message.isEmpty() || !message[0].isString())
        return {};
    return message[0].getString();
}

} // namespace

bool LumaraOscRemoteControl::HandleOscMessage(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto address = message.getAddressPattern().toString();

    // The meters client takes these on its own slot; they come often, so
    // they leave after one comparison.
    if (address == LumaraParameterNames::metersValues())
        return true;
    if (wiredAddressBridge != nullptr
        && (address == wiredAddressBridge->prefix + "dhcp" || address == wiredAddressBridge->prefix + "static"))
    {
        ApplyWiredAddress(address, message);
        return true;
    }
    if (address == LumaraParameterNames::targetLocked())
    {
        ApplyTargetLocked(message);
        return true;
    }
    if (address.startsWith(LumaraParameterNames::ndistreams()))
    {
        ApplyNdiStreams(address, message);
        return true;
    }
    if (address == "/show")
    {
        HandleShowDocument(firstStringArgument(message));
        return true;
    }
    if (address == "/pipLayouts")
    {
        ApplyPipLayouts(message);
        return true;
    }
    if (address.startsWith("/show/"))
        return HandleShowMessage(address, message);
    if (address.startsWith("/showlist/"))
    {
        ApplyShowList(address, message);
        return true;
    }
    if (address.startsWith("/diskStatus/"))
        return HandleDiskStatusMessage(address, message);
    if (address.startsWith("/device/"))
        return HandleDeviceMessage(address, message);
    if (address.startsWith("/videoIn/"))
        return HandleVideoInMessage(address, message);
    if (mixerControl != nullptr && mixerControl->HandleOscMessage(address, message))
        return true;
    if (audioSettingsControl != nullptr && audioSettingsControl->HandleMessage(address, message))
        return true;
    if (logsControl != nullptr && logsControl->HandleMessage(address, message))
        return true;
    if (address.startsWith("/wifiAPs/"))
    {
        ApplyWifiAccessPoints(address, message);
        return true;
    }
    if (address == "/menuSelected")
    {
        ApplyMenuSelected(message);
        return true;
    }
    if (address == "/uiButtonMode")
    {
        ApplyUiButtonMode(message);
        return true;
    }
    if (address == "/mediameta")
    {
        if (mediaMetaDataBridge != nullptr)
            mediaMetaDataBridge->HandleOscMessage(message);
        return true;
    }
    // Accepted and of no effect.
    return address.startsWith(LumaraParameterNames::developer());
}
