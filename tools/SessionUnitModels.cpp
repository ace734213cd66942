/*
 * Logs the first byte of each written report, then lets RequestReplyModel handle it with a
 * responder that reads the flags anew for each request, so a changed flag shows in the next
 * answer.
 */
#include "tools/SessionUnitModels.h"

#include <algorithm>

namespace hidsim {

FirmwareQueryModel::FirmwareQueryModel()
{
    setSilent('Q');
    setResponder([this](std::uint8_t, const std::vector<std::uint8_t>& request) -> std::vector<std::uint8_t> {
        switch (request.empty() ? 0 : request[0])
        {
            case '6':
                return { std::uint8_t(otaPending.load() ? 1 : 0) };
            case '8':
                return { updateFlag.load() };
            case 'w':
                return { std::uint8_t(asksForProfile.load() ? 1 : 0) };
            // 'v' ends up here and is answered without data of its own.
            default:
                return {};
        }
    });
}

std::vector<std::uint8_t> FirmwareQueryModel::commands() const
{
    std::lock_guard<std::mutex> lock(logMutex);
    return log;
}

int FirmwareQueryModel::count(std::uint8_t command) const
{
    std::lock_guard<std::mutex> lock(logMutex);
    return static_cast<int>(std::count(log.begin(), log.end(), command));
}

bool FirmwareQueryModel::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    {
        // The lock ends before the base class runs, so reading the log does not wait for the reply
        // handling.
        std::lock_guard<std::mutex> lock(logMutex);
        if (!bytes.empty())
            log.push_back(bytes[0]);
    }
    return RequestReplyModel::onOutputReport(reportId, bytes, reply);
}

} // namespace hidsim
