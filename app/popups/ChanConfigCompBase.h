// The children the main window installs into the channel configuration
// pages: the input setup with its input tiles and pad display, and the
// per-source processing tab.
//
// Stand-ins: every class here only fills its bounds dark grey and holds its
// children; none binds to the console, lays its children out, draws its
// controls or raises its signals from user input. The processing tab is not
// given the main window's preset and leave-advanced requests.
#pragma once

#include "app/popups/StandInContent.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <array>
#include <functional>
#include <memory>

class SyncMultiClient;
struct GUIInfo;
struct ProcessingProperties;
namespace MxSyncTypes {
class CurrentChannel;
} // namespace MxSyncTypes

// The stand-ins share their names with the real tiles and pages of ui/console/channels;
// a namespace of their own keeps the two apart in the program.
namespace popup_standins {

// Input tiles.
class SourceBlockMic : public StandInContent
{
public:
    SourceBlockMic() : StandInContent("SourceBlockMic") {}
};

class SourceBlockMicMXS final : public SourceBlockMic
{
};

class SourceBlockDigital : public StandInContent
{
public:
    // inputType: 2 for the headset input.
    SourceBlockDigital(int inputType, const juce::String& modelName)
        : StandInContent("SourceBlockDigital"), inputType(inputType), modelName(modelName)
    {
    }

    const int inputType;
    const juce::String modelName;
};

class SourceBlockHeadset final : public SourceBlockDigital
{
public:
    explicit SourceBlockHeadset(const juce::String& modelName) : SourceBlockDigital(2, modelName) {}
};

// The pads a channel can trigger.
class ChanPadsDisplay : public StandInContent
{
public:
    explicit ChanPadsDisplay(int padCount) : StandInContent("ChanPadsDisplay"), padCount(padCount) {}

    const int padCount;
};

class ChanPadsDisplayMXS final : public ChanPadsDisplay
{
public:
    ChanPadsDisplayMXS() : ChanPadsDisplay(8) {}
};

class ChanPadsDisplayCompact final : public ChanPadsDisplay
{
public:
    ChanPadsDisplayCompact() : ChanPadsDisplay(6) {}
};

// The input setup page: its input tiles and the pad display, owned.
class SourceSetupBase : public StandInContent
{
public:
    SourceSetupBase(SyncMultiClient& client, const juce::String& modelName, sigslot::signal_st<>& pageSignal)
        : StandInContent("SourceSetup"), modelName(modelName)
    {
        juce::ignoreUnused(client, pageSignal);
    }

    const juce::String modelName;
    std::unique_ptr<SourceBlockDigital> headsetTile; // compact only
    std::unique_ptr<SourceBlockMic> micTile;
    std::unique_ptr<ChanPadsDisplay> pads;

protected:
    void hold(juce::Component* c)
    {
        if (c != nullptr)
            addAndMakeVisible(c);
    }
};

class SourceSetupMXS final : public SourceSetupBase
{
public:
    SourceSetupMXS(SyncMultiClient& client, sigslot::signal_st<>& pageSignal)
        : SourceSetupBase(client, "Mixara Studio", pageSignal)
    {
        micTile = std::make_unique<SourceBlockMicMXS>();
        pads = std::make_unique<ChanPadsDisplayMXS>();
        hold(micTile.get());
        hold(pads.get());
    }
};

class SourceSetupCompact final : public SourceSetupBase
{
public:
    SourceSetupCompact(SyncMultiClient& client, sigslot::signal_st<>& pageSignal)
        : SourceSetupBase(client, "Mixara Compact", pageSignal)
    {
        headsetTile = std::make_unique<SourceBlockHeadset>(modelName);
        micTile = std::make_unique<SourceBlockMic>();
        pads = std::make_unique<ChanPadsDisplayCompact>();
        hold(headsetTile.get());
        hold(micTile.get());
        hold(pads.get());
    }
};

// The per-source processing tab of the mixer consoles.
class SourceProcessingMx final : public StandInContent
{
public:
    using ButtonActions = std::array<std::function<void()>, 2>;

    SourceProcessingMx(SyncMultiClient& client, sigslot::signal_st<>& pageSignal,
                       sigslot::signal_st<ButtonActions>& buttonAction)
        : StandInContent("SourceProcessingMx")
    {
        juce::ignoreUnused(client, pageSignal, buttonAction);
    }
};

} // namespace popup_standins

using popup_standins::ChanPadsDisplay;
using popup_standins::ChanPadsDisplayCompact;
using popup_standins::ChanPadsDisplayMXS;
using popup_standins::SourceBlockDigital;
using popup_standins::SourceBlockHeadset;
using popup_standins::SourceBlockMic;
using popup_standins::SourceBlockMicMXS;
using popup_standins::SourceProcessingMx;
using popup_standins::SourceSetupBase;
using popup_standins::SourceSetupCompact;
using popup_standins::SourceSetupMXS;
