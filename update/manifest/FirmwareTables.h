// What start-up learns about firmware before the engine exists, handed down
// to the engine, its session and its HID table: the oldest firmware each
// console may run before it must be updated, the products the HID table
// recognises, and the video-console firmware limits of each model group
// (group 0: the first model; group 1: every other model).
//
// Written on the message thread only: start-up fills it before it hands it
// on, afterwards the video-console manifests write the minimums and the main
// window the maximums. The recognised products are only read from then on.
#pragma once

#include "engine/KnownUsbDevices.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What start-up writes as both video-console versions before any
// video-console manifest has been read.
inline constexpr const char* defaultLatestLumaraVersion = "1.2.07.1190";

class FirmwareTables
{
public:
    // As at program load: no required versions, every built-in product
    // recognised, no video-console limits.
    FirmwareTables() = default;

    // --- required console firmware --------------------------------------------
    const std::vector<RequiredFirmwareVersion>& requiredFirmwareVersions() const { return required; }
    void setRequiredFirmwareVersions(std::vector<RequiredFirmwareVersion> entries);
    // The first entry of productId.
    std::optional<RequiredFirmwareVersion> requiredFirmwareVersionFor(std::uint16_t productId) const;

    // --- the products the HID table takes on ----------------------------------
    RecognisedProducts recognisedProducts;

    // --- video consoles ---------------------------------------------------------
    // The lowest accepted version of each group. Start-up sets both to the
    // newest version it knows of; each video-console manifest replaces its
    // group's.
    const std::array<juce::String, 2>& minimumLumaraVersions() const { return minimums; }
    const std::array<juce::String, 2>& latestLumaraVersions() const { return minimums; }
    void setLatestLumaraVersions(const juce::String& firstModel, const juce::String& secondModel);
    void setMinimumLumaraVersion(int group, const juce::String& text);

    // The highest version each group is known to work with; empty: no limit.
    const std::array<juce::String, 2>& maximumLumaraVersions() const { return maximums; }
    void setMaximumLumaraVersion(int group, const juce::String& text);

    // False when either text does not read; else older than the group's
    // minimum (a build number of 0 in the text is not compared).
    bool isLumaraFirmwareTooOld(const juce::String& version, int group) const;
    // Whether the console should be offered its model's newest firmware: the
    // same comparison with the group of secondModel.
    bool IsLumaraUpdateAvailable(const juce::String& version, bool secondModel) const
    {
        return isLumaraFirmwareTooOld(version, secondModel ? 1 : 0);
    }

    // True when the group has no maximum; false when either text does not
    // read; else not newer than the maximum (a text without build number, or
    // with 0, counts as within an equal maximum).
    bool isLumaraFirmwareSupported(const juce::String& version, int group) const;

private:
    std::vector<RequiredFirmwareVersion> required;
    std::array<juce::String, 2> minimums;
    std::array<juce::String, 2> maximums;
};
