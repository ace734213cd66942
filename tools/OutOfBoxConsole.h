// A simulated console as it comes out of its box: the tree of its model with
// plain values (current firmware and its builds, nothing running or locked,
// buttons on, bank one selected, each channel on a source the model has,
// colours of its palette, voice effects as it resets them, named presets,
// shows and pads, four sound pads whose files its pad storage holds, the
// Mixaras' calling service set up with their codes, names and a phone book,
// every node where the program's records read it), and the console's own answers
// to the program: it clears a pad storage remount once done
// (PadRemountResponder), tells when it offers its pad storage and answers
// calls (FakeConsoleCalling), all on the clock it is given. The random tree
// (FakeConsole::makeConsoleTree) stays for the tests that want one. Message
// thread, as FakeConsole.
#pragma once

#include "common/Clock.h"
#include "engine/KnownUsbDevices.h"
#include "platform/system/MessageThreadPoster.h"
#include "tools/ConsoleUpdateUnit.h"
#include "tools/FakeConsole.h"
#include "tools/FakeConsoleCalling.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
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

    OutOfBoxConsole(ConsoleModel model, const std::string& serial, const std::string& firmware,
                    Clock& clock = systemClock());
    ~OutOfBoxConsole() override;

    // The firmware it reports from now on: its version and its builds'.
    // Message thread.
    void reportFirmware(const std::string& version);

    // Before it is plugged: it takes its operating-system update through
    // channel (report 1), and once one is installed reports the version it
    // brought, in its tree and to its setting observer as its "firmware".
    void takeUpdates(std::shared_ptr<ConsoleUpdateChannel> channel);
    ConsoleUpdateChannel* updates() const { return updateChannel.get(); }

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

    // Told when the console offers its pad storage on USB and when it takes
    // it back: a second after it enters pad transfer mode (SYSTEM's
    // transferModeType 2, as the program or the console sets it), the time
    // it takes to mount the storage, and at once when it leaves it.
    // Message thread.
    std::function<void(bool offered)> padStorageOffered;
    static constexpr int padStorageMountMs = 1000;

private:
    // Follows SYSTEM's transfer mode for padStorageOffered.
    class TransferModeWatch final : public juce::ValueTree::Listener
    {
    public:
        explicit TransferModeWatch(OutOfBoxConsole& owner);
        ~TransferModeWatch() override;

    private:
        void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property) override;

        OutOfBoxConsole& owner;
        juce::ValueTree system;
        ClockTimer mounting;
    };

    ConsoleModel consoleModel;
    Clock& clock;
    std::unique_ptr<PadRemountResponder> remount;
    std::unique_ptr<TransferModeWatch> watch;
    std::unique_ptr<FakeConsoleCalling> calling;
    std::shared_ptr<ConsoleUpdateChannel> updateChannel; // set before plugging
    MessageThreadPoster poster;
};

} // namespace hidsim
