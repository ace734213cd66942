// Unit models for the device-session tests: a wireless unit or microphone
// that answers the firmware queries of the request and reply convention.
#pragma once

#include "tools/HidUnitModels.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace hidsim {

// Answers '6' (over-the-air update pending: third reply byte), '8' (firmware
// update flag: third byte, 0 meaning an update is required), 'w' (battery
// profile: third byte not 0 asks for 'v') and 'v'; takes the disk-switch
// command 'Q' without a reply. Faults of RequestReplyModel apply as usual.
class FirmwareQueryModel : public RequestReplyModel
{
public:
    FirmwareQueryModel();

    void setOtaPending(bool pending) { otaPending = pending; }
    void setUpdateFlag(std::uint8_t flag) { updateFlag = flag; }
    void setAsksForProfile(bool asks) { asksForProfile = asks; }

    // Every command byte written, in order (including faulted ones).
    std::vector<std::uint8_t> commands() const;
    int count(std::uint8_t command) const;

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;

private:
    std::atomic<bool> otaPending { false };
    std::atomic<std::uint8_t> updateFlag { 1 };
    std::atomic<bool> asksForProfile { false };
    mutable std::mutex logMutex;
    std::vector<std::uint8_t> log;
};

} // namespace hidsim
