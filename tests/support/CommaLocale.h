// LC_NUMERIC with a decimal comma, built from the system's locale sources
// into a folder of the test's own: texts of numbers must not follow it.
#pragma once

#include "tests/support/SpawnedTool.h"

#include <juce_core/juce_core.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace testing_support {

class CommaLocale
{
public:
    explicit CommaLocale(const juce::File& folder)
    {
        testing_support::SpawnedTool def;
        // start runs localedef to its end.
        if (def.start(juce::StringArray { "/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8",
                                          folder.getChildFile("de_DE.utf8").getFullPathName() }))
        {
            setenv("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr
                     && std::string(std::localeconv()->decimal_point) == ",";
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether the comma locale was built and is current.
    bool isActive() const { return active; }

private:
    bool active = false;
};

} // namespace testing_support
