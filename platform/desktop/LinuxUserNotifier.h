// UserNotifier on JUCE's AlertWindow with its icon drawn whole, run in a
// modal loop of its own.
#pragma once

#include "platform/desktop/UserNotifier.h"

class LinuxUserNotifier final : public UserNotifier
{
public:
    void showBlockingWarning(const std::string& title, const std::string& text) override;
};
