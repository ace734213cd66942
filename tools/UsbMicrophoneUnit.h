// A simulated USB microphone or two-input interface of the maker: one byte
// per microphone command, the macros, the reset, the studio microphone's
// float-mode query and a raw store of the Zarnex processing chain. Every
// scripted fault of RequestReplyModel applies to it.
//
// Reports it takes (bytes exclude the report id; replies are [command, 'A',
// data...], padded to the unit's input size):
//   report 8, or 10 for the interface (product 35), 27 bytes:
//     [c, 1]        -> [c, 'A', setting c]       c = 0..13 but 9 and 12
//     [c, 0, v]     -> [c, 'A'], setting c = v
//     [12, 1, i]    -> [12, 'A', i, macro i]
//     [12, 0, i, v] -> [12, 'A'], macro i = v
//     [9]           -> [9, 'A'], a reset (counted; restores the reset defaults)
//   report 2: [0x4E, 1] -> [0x4E, 'A', float mode]
//   report 4, or 6 for the interface, 28 bytes, c = chain * 4 + processor (0..7):
//     [c, 0, 26 bytes]    -> [c, 'A'], block c = the 26 bytes
//     [c, 1]              -> [c, 'A', block c]
//     [c, 2, i, 25 bytes] -> [c, 'A'], parameter (c, i) = the 25 bytes
//     [c, 3, i]           -> [c, 'A', parameter (c, i)]
//   So a parameter value written from request byte 3 comes back from reply
//   byte 2. Entries never written answer zeros. Anything else goes unanswered.
//
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/HidUnitModels.h"
#include "tools/SettingObserver.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hidsim {

class UsbMicrophoneUnit : public RequestReplyModel, public sim::ReportsSettings
{
public:
    static constexpr std::uint8_t commandCount = 14;
    static constexpr std::uint8_t resetCommand = 9;
    static constexpr std::uint8_t macroCommand = 12;
    static constexpr std::uint8_t floatModeCommand = 0x4E;
    static constexpr std::uint8_t floatModeReport = 2;
    static constexpr std::uint8_t zarnexCommands = 8;
    static constexpr std::size_t zarnexParameterBytes = 25;
    static constexpr std::size_t zarnexBlockBytes = 26;

    using ZarnexParameter = std::array<std::uint8_t, zarnexParameterBytes>;
    using ZarnexBlock = std::array<std::uint8_t, zarnexBlockBytes>;

    // With a product id the unit takes its commands only on that product's
    // report ids (8 and 4; 10 and 6 for product 35); without, on all of them.
    explicit UsbMicrophoneUnit(std::optional<std::uint16_t> productId = std::nullopt);

    // Microphone settings, one byte per command 0..13 (9 and 12 are not settings).
    std::uint8_t setting(std::uint8_t command) const;
    void setSetting(std::uint8_t command, std::uint8_t value);

    // Macros by index (0 Depth, 1 Sparkle, 2 Punch; any index is kept).
    std::uint8_t macro(std::uint8_t index) const;
    void setMacro(std::uint8_t index, std::uint8_t value);

    int resetCount() const;
    // What a reset puts back: settings by command, macros by index. Empty
    // (the default): a reset changes nothing.
    void setResetDefaults(std::map<std::uint8_t, std::uint8_t> settings,
                          std::map<std::uint8_t, std::uint8_t> macros = {});

    // The byte the float-mode query answers; answered unless switched off.
    std::uint8_t floatMode() const;
    void setFloatMode(std::uint8_t value);
    void setAnswersFloatMode(bool on);

    // Raw Zarnex store. Setters take up to the entry's size, zero-filling the rest.
    ZarnexParameter zarnexParameter(std::uint8_t command, std::uint8_t index) const;
    void setZarnexParameter(std::uint8_t command, std::uint8_t index, const std::vector<std::uint8_t>& bytes);
    // A little-endian int32 at the start of a parameter entry (reply bytes 2..5).
    std::int32_t zarnexInt32(std::uint8_t command, std::uint8_t index) const;
    void setZarnexInt32(std::uint8_t command, std::uint8_t index, std::int32_t value);
    ZarnexBlock zarnexBlock(std::uint8_t command) const;
    void setZarnexBlock(std::uint8_t command, const std::vector<std::uint8_t>& bytes);

    // The Zarnex writes taken (block and parameter), in order: report id and
    // the request's bytes as written.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> zarnexWrites() const;
    void clearZarnexWrites();

protected:
    bool answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;

private:
    enum class Channel
    {
        none,
        microphone,
        floatMode,
        zarnex,
    };
    Channel channelOf(std::uint8_t reportId, const std::vector<std::uint8_t>& request) const;
    std::vector<std::uint8_t> microphoneReply(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> zarnexReply(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    // What a write sets, for the observer; empty for a read.
    static std::pair<std::string, std::string> settingOf(Channel channel, const std::vector<std::uint8_t>& request);

    const std::optional<std::uint16_t> product;
    mutable std::mutex stateMutex;
    std::array<std::uint8_t, commandCount> settings {};
    std::array<std::uint8_t, 256> macros {};
    int resets = 0;
    std::map<std::uint8_t, std::uint8_t> resetSettings;
    std::map<std::uint8_t, std::uint8_t> resetMacros;
    std::uint8_t floatModeByte = 0;
    bool floatModeAnswered = true;
    std::map<std::pair<std::uint8_t, std::uint8_t>, ZarnexParameter> parameters;
    std::array<ZarnexBlock, zarnexCommands> blocks {};
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> writes;
};

} // namespace hidsim
