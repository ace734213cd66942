/*
 * Checks which app versions are offered and which firmware may come from manifests. The table
 * cases build an OrvaneAppUpdater from a manifest and a skipped version, then read its decision
 * straight after construction. An offer needs a version newer than both the running and the
 * skipped one, so the expectations depend on the program being 2.0.105. The firmware test compares
 * two FirmwareDataOTA objects whose flag decides for some product ids and not for others.
 */
#include "engine/KnownUsbDevices.h"
#include "update/FirmwareDataOTA.h"
#include "update/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

namespace {

juce::String devicesManifest(const char* version, const char* url = "dl.example/app.zip")
{
    return juce::String(R"({"mx-app-manifest": {"macos": {"main-version": {"update-version": ")") + version
           + R"(", "download-URL": ")" + url + R"("}}}})";
}

// The two results are not opposites: a skipped or unreadable version is neither offered nor up to
// date.
struct OfferCase
{
    const char* announced; // nullptr: no manifest
    const char* skipped;
    bool offered;
    bool upToDate;
};

class AppUpdateOffer : public testing::TestWithParam<OfferCase>
{
};

TEST_P(AppUpdateOffer, OffersOnlyWhatIsNewerThanTheProgramAndTheSkippedVersion)
{
    const auto& c = GetParam();
    OrvaneAppUpdater updater(c.announced ? devicesManifest(c.announced) : juce::String(), c.skipped);
    EXPECT_EQ(updater.updateAvailable, c.offered);
    EXPECT_EQ(updater.IsUpToDate(), c.upToDate);
    // Without an offer the address must stay empty, even where the manifest names one.
    EXPECT_EQ(updater.downloadUrl, c.offered ? juce::String("https://dl.example/app.zip") : juce::String());
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, AppUpdateOffer,
    testing::Values(OfferCase {"2.0.106", "", true, false},         // newer, nothing skipped
                    OfferCase {"2.0.106", "2.0.106", false, false}, // the skipped one
                    OfferCase {"2.0.110", "2.1.0", false, false},   // older than the skipped one
                    OfferCase {"2.1.0", "2.0.110", true, false},    // newer than the skipped one
                    OfferCase {"2.0.105", "", false, true},         // the running version
                    OfferCase {"2.0.104", "", false, true},
                    OfferCase {"2.1", "", false, false},            // does not parse: 0.0.0
                    OfferCase {nullptr, "", false, false}));        // no manifest

TEST(AppUpdateOffer, ReadsNothingFromAManifestThatIsNotJson)
{
    OrvaneAppUpdater updater(R"({"mx-app-manifest": {"macos": )", "");
    EXPECT_EQ(updater.latestVersion, (VersionTriple {}));
    EXPECT_FALSE(updater.updateAvailable);
    // An unread version must not pass for an old one, which would count as up to date as 2.0.104
    // does.
    EXPECT_FALSE(updater.IsUpToDate());
}

TEST(FirmwareDataOTA, TakesConsoleFirmwareFromTheManifestsAlwaysAndOtherFirmwareOnlyWhenAllowed)
{
    const FirmwareDataOTA notAllowed(false, "{}", "", "");
    const FirmwareDataOTA allowed(true, "", "", "");
    namespace P = ProductIds;
    for (std::uint16_t id : {P::mixaraStudio, P::mixaraStudioB, P::tidel, P::mixaraCompact, P::mixaraCompactB,
                             P::tidelB, P::mixaraStudioC, P::mixaraCompactC, P::mixaraStudioD, P::mixaraCompactD})
    {
        EXPECT_TRUE(notAllowed.MayUseManifestFirmware(id)) << id;
        EXPECT_TRUE(allowed.MayUseManifestFirmware(id)) << id;
    }
    // These ids follow the flag alone.
    for (std::uint16_t id : {P::dunlin, P::sable2, P::quillonPlus, P::lumaraUsb})
    {
        EXPECT_FALSE(notAllowed.MayUseManifestFirmware(id)) << id;
        EXPECT_TRUE(allowed.MayUseManifestFirmware(id)) << id;
    }
    EXPECT_TRUE(notAllowed.WouldStartDownloader());
    EXPECT_FALSE(allowed.WouldStartDownloader());
}

} // namespace
