// The calling service of a simulated console, as the program meets it: only
// through the console tree. A call command written into SIPCALLING's
// sipOutgoingCallDetails rings on its slot ("Connecting", the peer's
// address) and ringMs later connects ("Active", with its quality and rates),
// or ends with the reason a console gives: "404 Not Found" for an address
// that is none, "486 Rejected" for the console's own code. A slot's
// sipSlotCallDisconnect ends or cancels its call ("Local drop"). A command
// for no slot (-1) takes the first idle one; one for a busy slot is not
// placed. The answers are the console's own changes, sent to the program
// answerMs after what caused them. Its one timer, on the clock it is given,
// runs only while an answer is due.
// Message thread, as FakeConsole.
#pragma once

#include "common/Clock.h"
#include "tools/FakeConsole.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hidsim {

class FakeConsoleCalling final : private juce::ValueTree::Listener
{
public:
    // ownCode: the console's calling code ("" when it has none).
    FakeConsoleCalling(FakeConsole& console, Clock& clock, std::string ownCode);
    ~FakeConsoleCalling() override;

    static constexpr int answerMs = 1;
    static constexpr int ringMs = 3000;

private:
    static constexpr int slots = 3;

    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& property) override;
    void place(const juce::var& command);
    void hangUp(int slot);
    juce::ValueTree slotNode(int slot) const;

    // An answer falls due at a time; the timer is armed for the earliest.
    void after(int ms, std::function<void()> answer);
    void runDue();

    juce::ValueTree tree;
    Clock& clock;
    std::string ownCode;
    // Each slot's call, counted so that an answer of an ended call is dropped.
    std::array<std::uint32_t, slots> call {};
    std::array<bool, slots> placed {};
    struct Due
    {
        std::int64_t at;
        std::function<void()> answer;
    };
    std::vector<Due> due;
    ClockTimer timer;
};

} // namespace hidsim
