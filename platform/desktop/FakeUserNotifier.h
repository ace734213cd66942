// UserNotifier that records what would have been shown and returns at once.
#pragma once

#include "common/ThreadChecks.h"
#include "platform/desktop/UserNotifier.h"

#include <vector>

class FakeUserNotifier final : public UserNotifier
{
public:
    struct Message
    {
        std::string title, text;
    };

    void showBlockingWarning(const std::string& title, const std::string& text) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        shown.push_back({title, text});
    }

    std::vector<Message> shown;
};
