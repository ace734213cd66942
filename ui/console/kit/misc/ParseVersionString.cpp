/*
 * Counts the dots before parsing, so only texts of three parts reach the parser; empty parts count
 * too, as in "1..2".
 */
#include "ui/console/kit/misc/ParseVersionString.h"

#include "records/FirmwareVersion.h"
#include "update/manifest/VersionTriple.h"

int ParseVersionString(const juce::String& version)
{
    const auto text = version.toStdString();
    int parts = 1;
    for (const char c : text)
        parts += c == '.' ? 1 : 0;
    const auto v = parts == 3 ? parseVersionTriple(text) : FirmwareVersion::unknown();
    return static_cast<int>(v.packed());
}
