// DocumentOpener that records what it was asked to open, applying the same
// rule as the real one.
#pragma once

#include "platform/desktop/DocumentOpener.h"

#include <vector>

class FakeDocumentOpener final : public DocumentOpener
{
public:
    bool open(const std::string& target) override
    {
        asked.push_back(target);
        if (!isOpenable(target) || !opens)
            return false;
        opened.push_back(target);
        return true;
    }

    bool opens = true; // false: the opener fails to start
    std::vector<std::string> asked, opened;
};
