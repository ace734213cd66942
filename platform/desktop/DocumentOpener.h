// Hands a web address or a local file or folder to the user's default
// application for it (browser, file manager, viewer).
#pragma once

#include <string>

class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;

    // Opens an http or https address, or an existing file or folder given by
    // its absolute path. False for anything else, and when the opener could
    // not be started; whether the application then shows it is not known.
    virtual bool open(const std::string& target) = 0;

    // The rule open() applies before starting anything.
    static bool isOpenable(const std::string& target);
};
