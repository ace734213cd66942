// Why a firmware update cannot be had, or why a run did not end well: one
// list of reasons, each with the sentence the user reads. The sentence is
// English and is its own key in the translation table. Any thread.
#pragma once

#include <cstdint>
#include <string>

enum class UpdateFailure : std::uint8_t
{
    none = 0,
    // The unit and what serves it.
    notListed,
    noUpdater,
    unitTooOld,
    // The image.
    noImage,
    imageTooShort,
    imageTooLarge,
    imageDamaged,
    imageIncomplete,
    noLoader,
    // Its download.
    noServerFiles,
    downloadFailed,
    downloadTimedOut,
    checksum,
    cacheUnusable,
    // The unit during the run.
    unitNotFound,
    noAnswer,
    refused,
    badReply,
    commandFailed,
    writeFailed,
    notVerified,
    transferBroken,
    notBack,
    tookTooLong,
    // A console's storage.
    noVolume,
    volumeGone,
    copyFailed,
    ejectFailed,
    // The video console.
    consoleGone,
    uploadFailed,
    installFailed,
    // A run that ended failed without saying why.
    stopped,
};

// One past the last reason.
inline constexpr int updateFailureCount = static_cast<int>(UpdateFailure::stopped) + 1;

// The reason's sentence ("" for none), untranslated.
const char* updateFailureText(UpdateFailure why);

// The line the program prints when an update of unit ended for why:
// "firmware update of <unit>: <reason>".
std::string updateFailureNotice(const std::string& unit, UpdateFailure why);
