// OpenSSH's sshd on loopback standing in for the console's file service, the
// program's own key authorised on it. A program story takes it as a second
// base and starts it before the program, whose threads read XDG_CONFIG_HOME
// (the key is made under it).
#pragma once

#include "lumara/link/LumaraSshKeys.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace app_test {

class FileServiceOnLoopback
{
protected:
    FileServiceOnLoopback() = default;
    explicit FileServiceOnLoopback(testing_support::SshdServer::Options options) : server(std::move(options)) {}

    // Fails the test when sshd is missing, the key is not made or the server
    // does not start; the caller checks HasFatalFailure().
    void startFileService()
    {
        const auto why = testing_support::SshdServer::unavailableReason();
        ASSERT_TRUE(why.empty()) << why;
        configHome.emplace("XDG_CONFIG_HOME", config.path().c_str());
        const auto id = LumaraSshKeys().loadOrCreate();
        ASSERT_TRUE(id.ok()) << id.error;
        server.authorize(id.publicLine);
        ASSERT_TRUE(server.start()) << server.error();
    }

    testing_support::TempFolder config;
    std::optional<testing_support::ScopedEnv> configHome;
    testing_support::SshdServer server;
};

} // namespace app_test
