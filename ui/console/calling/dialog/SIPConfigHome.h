// The calling dialog's home page: the console's three calling slots side by
// side, and below them the ways to hosting and to the advanced calling
// settings, both usable only while the console allows it. Message thread
// only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BasicMxButton;
class ParloSlot;
class SyncMultiClient;
enum class MXSUIMode : int;
namespace MxSyncTypes {
struct SIPCalling;
}

class SIPConfigHome : public juce::Component, private SyncPropertyBase<bool>::Listener
{
public:
    SIPConfigHome(SyncMultiClient& client, sigslot::signal<bool>& showRequest, Property_Base<MXSUIMode>& uiMode,
                  Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
                  Property_Base<SIPUtils::SIPNavigation>& navigation, Property_Base<int>& selectedCallSlot,
                  MxSyncTypes::SIPCalling& calling, Clock& clock = systemClock());
    ~SIPConfigHome() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<BasicMxButton> advanced, hosting;
    std::array<std::unique_ptr<ParloSlot>, 3> slots;
    juce::Rectangle<int> separator;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;

    MxSyncTypes::SIPCalling& calling;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SIPConfigHome)
};
