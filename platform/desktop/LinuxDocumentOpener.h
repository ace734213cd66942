// DocumentOpener that starts xdg-open with the target as its one argument,
// by posix_spawn of an absolute path: never through a shell, so no character
// of the target can become a command.
#pragma once

#include "platform/desktop/DocumentOpener.h"

class LinuxDocumentOpener final : public DocumentOpener
{
public:
    explicit LinuxDocumentOpener(std::string program = "/usr/bin/xdg-open");

    bool open(const std::string& target) override;

private:
    std::string program;
};
