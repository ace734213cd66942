// What the shell tells from where the program's binary lies.
#include "app/LinuxShellPlatform.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(InstalledUdevRule, IsTheRuleAnInstallPutInItsPrefixAndNoneInABuildFolder)
{
    const testing_support::TempFolder temp;
    const fs::path install = fs::path(temp.path()) / "usr/local", build = fs::path(temp.path()) / "build/asan";
    fs::create_directories(install / "bin");
    fs::create_directories(install / "lib/udev/rules.d");
    testing_support::writeWhole((install / "lib/udev/rules.d/70-mixara-app.rules").string(), "rule\n");
    // The build folder makes the rule in udev/, beside its app/ with the binary.
    fs::create_directories(build / "app");
    fs::create_directories(build / "udev");
    testing_support::writeWhole((build / "udev/70-mixara-app.rules").string(), "rule\n");
    // A folder in the rule's place is no rule.
    const fs::path odd = fs::path(temp.path()) / "odd";
    fs::create_directories(odd / "lib/udev/rules.d/70-mixara-app.rules");

    EXPECT_EQ(installedUdevRuleBeside(install), (install / "lib/udev/rules.d/70-mixara-app.rules").string());
    EXPECT_EQ(installedUdevRuleBeside(build), "");
    EXPECT_EQ(installedUdevRuleBeside(odd), "");
    EXPECT_EQ(installedUdevRuleBeside(fs::path(temp.path()) / "gone"), "");
}
