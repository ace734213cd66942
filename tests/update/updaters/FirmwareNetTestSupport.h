// What the whole-update tests on the loopback HTTPS server share: a fetcher
// trusting the server's CA, the downloader's options over it, and a manifest
// whose program entry announces the running version.
#pragma once

#include "common/Clock.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/update/firmware/FirmwareDataOTATestSupport.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/FirmwareImages.h"
#include "update/app/OrvaneAppUpdater.h"
#include "update/manifest/VersionTriple.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace net_update_test {

inline std::unique_ptr<LinuxHttpsFetcher> trustingFetcher(const testing_support::HttpsTestServer& server)
{
    LinuxHttpsFetcher::Options trusting;
    trusting.caBundle = server.caBundle();
    return std::make_unique<LinuxHttpsFetcher>(trusting);
}

// The downloader's options: the archives in cacheFolder/firmware, the thread running.
inline FirmwareDataOTAOptions downloaderOptions(HttpsFetcher& fetcher, Clock& clock, const std::string& cacheFolder,
                                                const FirmwareImageTable& images)
{
    FirmwareDataOTAOptions options;
    options.fetcher = &fetcher;
    options.clock = &clock;
    options.cacheFolder = cacheFolder + "/firmware";
    options.images = &images;
    return options;
}

// The manifest of the members (Python dict entries, written by json.dumps)
// and a program entry announcing the running version, which is what lets
// start-up allow firmware for products other than the consoles.
inline juce::String manifestWithRunningProgram(const std::string& members)
{
    return juce::String(ota_testing::pythonJson("{" + members
                                                + ", 'mx-app-manifest': {'macos': {'main-version': {'update-version': '"
                                                + formatVersionTriple(runningProgramVersion) + "'}}}}"));
}

// Whether the program's updater finds itself up to date with the manifest.
inline bool programUpToDate(const juce::String& manifest)
{
    AppUpdaterOptions appOptions;
    appOptions.startThread = false;
    return OrvaneAppUpdater(manifest, "", appOptions).IsUpToDate();
}

} // namespace net_update_test
