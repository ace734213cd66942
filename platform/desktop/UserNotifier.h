// The blocking message box that ends a failed start-up, before any window
// of the program exists.
#pragma once

#include <string>

class UserNotifier
{
public:
    virtual ~UserNotifier() = default;

    // Message thread. Shows a warning with title, text and one "OK" button
    // and returns when the user has dismissed it.
    virtual void showBlockingWarning(const std::string& title, const std::string& text) = 0;
};
