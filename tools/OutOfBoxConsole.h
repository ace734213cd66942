// A simulated console as it comes out of its box: the tree of its model with
// plain values (current firmware, nothing running or locked, buttons on,
// channel one and bank one selected, named presets, shows and pads, four
// sound pads whose files its pad storage holds), and the console's own
// answers to the program: it clears a pad storage remount once done
// (PadRemountResponder). The random tree (FakeConsole::makeConsoleTree)
// stays for the tests that want one. Message thread, as FakeConsole.
#pragma once

#include "engine/KnownUsbDevices.h"
#include "tools/FakeConsole.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>
#include <vector>

namespace hidsim {

class OutOfBoxConsole final : public FakeConsole
{
public:
    // A pad the console comes with: its position, name and the file under
    // its pad storage ("<number>/sound.wav"), a second long.
    struct PadSound
    {
        int pad;
        const char* name;
        const char* file;
        double hz; // the tone the file holds
    };
    static const std::vector<PadSound>& padSounds();
    // Where the console keeps its pad files, as its tree names them.
    static constexpr const char* padStorageRoot = "/Application/emmc-data/pads/";

    // firmware: the version the unit reports ("1.6.0").
    static juce::ValueTree makeTree(ConsoleModel model, const std::string& serial, const std::string& firmware);

    OutOfBoxConsole(ConsoleModel model, const std::string& serial, const std::string& firmware);
    ~OutOfBoxConsole() override;

private:
    std::unique_ptr<PadRemountResponder> remount;
};

} // namespace hidsim
