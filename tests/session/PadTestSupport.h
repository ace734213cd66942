// Pieces the pad tests share: the console tree they start from and the
// reading of ffprobe's key=value output.
#pragma once

#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"

#include <map>
#include <string>

namespace pad_test {

// Eight sound pads with no file yet, the console in its first transfer mode
// and not remounting its pad storage.
inline juce::ValueTree padTransferTree()
{
    using namespace SyncIds;
    auto t = hidsim::FakeConsole::makeConsoleTree(5);
    auto pads = t.getChildWithName(SOUNDPADS);
    pads.removeAllChildren(nullptr);
    for (int i = 0; i < 8; ++i)
    {
        juce::ValueTree pad(PAD);
        pad.setProperty(padIdx, i, nullptr)
            .setProperty(padType, int(MxSyncTypes::Pad::padTypeSound), nullptr)
            .setProperty(padName, "Pad " + juce::String(i), nullptr)
            .setProperty(padFilePath, "", nullptr)
            .setProperty(padIsInternal, true, nullptr);
        pads.appendChild(pad, nullptr);
    }
    t.getChildWithName(SYSTEM).setProperty(remountPadStorage, false, nullptr).setProperty(transferModeType, 1, nullptr);
    return t;
}

// The fields of ffprobe's `-of default=nw=1` output, one key=value a line.
inline std::map<std::string, std::string> probeFields(const std::string& output)
{
    std::map<std::string, std::string> fields;
    for (const auto& line : juce::StringArray::fromLines(juce::String(output)))
        if (line.contains("="))
            fields[line.upToFirstOccurrenceOf("=", false, false).toStdString()] =
                line.fromFirstOccurrenceOf("=", false, false).toStdString();
    return fields;
}

} // namespace pad_test
