#include "update/firmware/UpdateFailure.h"

#include <array>
#include <cctype>

namespace {

// By UpdateFailure, in its order.
constexpr std::array<const char*, updateFailureCount> texts {
    "",
    "The unit is no longer connected",
    "This program cannot update this unit",
    "The unit's firmware is too old to be updated here",
    "No firmware image for this unit",
    "The firmware image is too short",
    "The firmware image is too large for the unit",
    "The firmware image is damaged",
    "The firmware archive lacks an image for this unit",
    "The unit's loader programs are not built in",
    "The update server offers no firmware for this unit",
    "The firmware download failed",
    "The firmware download took too long",
    "The firmware does not match its checksum",
    "The firmware cache cannot be written",
    "The unit was not found",
    "The unit did not answer",
    "The unit refused the update",
    "The unit's answer could not be used",
    "The unit did not take a command",
    "The unit could not be written to",
    "The unit did not keep what was written",
    "The unit did not take the image",
    "The unit did not come back in time",
    "The update took too long",
    "The console's storage did not appear",
    "The console's storage went away",
    "The update files could not be copied to the console",
    "The console's storage could not be ejected",
    "The video console is no longer on the network",
    "The upload to the video console failed",
    "The console reported a failed install",
    "The update stopped before it ended",
};

} // namespace

const char* updateFailureText(UpdateFailure why)
{
    const auto index = static_cast<std::size_t>(why);
    return index < texts.size() ? texts[index] : texts.back();
}

std::string updateFailureNotice(const std::string& unit, UpdateFailure why)
{
    std::string reason = updateFailureText(why == UpdateFailure::none ? UpdateFailure::stopped : why);
    // Inside a line it reads as a clause.
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return "firmware update of " + (unit.empty() ? std::string("a unit") : unit) + ": " + reason;
}
