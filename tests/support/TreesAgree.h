// Whether a simulated console's tree and the program's mirror of it agree,
// waited for on the message loop.
#pragma once

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <string>

namespace testing_support {

// Where two trees first differ, empty where they agree: the properties in
// any order, a NaN equal to a NaN and an infinity to itself (JUCE's own
// comparison holds neither equal).
inline std::string treeDifference(const juce::ValueTree& console, const juce::ValueTree& program,
                                  const std::string& at = {})
{
    const auto here = at + "/" + console.getType().toString().toStdString();
    if (console.getType() != program.getType())
        return here + " (the program has " + program.getType().toString().toStdString() + ")";
    const auto same = [](const juce::var& x, const juce::var& y) {
        if (!x.isDouble() && !y.isDouble())
            return x == y;
        const double a = x, b = y;
        return a == b || (std::isnan(a) && std::isnan(b)) || x == y;
    };
    for (const auto* from : { &console, &program })
        for (int i = 0; i < from->getNumProperties(); ++i)
        {
            const auto name = from->getPropertyName(i);
            if (!console.hasProperty(name) || !program.hasProperty(name)
                || !same(console.getProperty(name), program.getProperty(name)))
                return here + "." + name.toString().toStdString() + ": console "
                       + console.getProperty(name, "(none)").toString().toStdString() + ", program "
                       + program.getProperty(name, "(none)").toString().toStdString();
        }
    if (console.getNumChildren() != program.getNumChildren())
        return here + ": " + std::to_string(console.getNumChildren()) + " children at the console, "
               + std::to_string(program.getNumChildren()) + " in the program";
    for (int i = 0; i < console.getNumChildren(); ++i)
        if (auto d = treeDifference(console.getChild(i), program.getChild(i), here + "[" + std::to_string(i) + "]");
            !d.empty())
            return d;
    return {};
}

// Until the console's tree and the program's agree once everything posted so
// far has run: every change either side made (the defaults records write as
// they bind, a page's scheduled writes, the console's own edits) has landed
// on the other, however slow the machine. A test clears the console's log,
// or edits the console, only after this: an edit crossing a write still on
// its way would leave the two apart.
template <typename Backend>
[[nodiscard]] ::testing::AssertionResult pumpUntilTreesAgree(Backend& backend, const juce::ValueTree& console,
                                                             const juce::ValueTree& program)
{
    if (pumpUntil([&] {
            backend.flush();
            return pumpPosted() && treeDifference(console, program).empty();
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the console's tree and the program's differ at "
                                         << treeDifference(console, program);
}

} // namespace testing_support
