// Out of line, so that only this source builds a record's and the fixture's
// members (see ChainTestSupport.h).
#include "tests/session/ChainTestSupport.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace chain_test {

void DeleteRecord::operator()(SessionInfo* record) const
{
    delete record;
}

RecordPtr newRecord()
{
    return RecordPtr(new SessionInfo());
}

ChainTest::ChainTest() = default;
ChainTest::~ChainTest() = default;

// Compares links by the addresses of their two sides, since walked links have only numbered names.
// Failures are reported without stopping, so one run names every link that differs.
void expectSameLinks(const chain_probe::Probes& walked, const chain_probe::Probes& listed)
{
    using Sides = std::pair<const void*, const void*>;
    std::map<Sides, std::string> inList;
    std::set<Sides> inTable;
    // Maps each pair of sides to its listed name; for a repeated pair, emplace keeps the first
    // name.
    for (std::size_t i = 0; i < listed.size(); ++i)
        inList.emplace(listed[i].sides(), listed[i].name);
    for (std::size_t i = 0; i < walked.size(); ++i)
        inTable.insert(walked[i].sides());
    const auto swapped = [](Sides s) { return Sides { s.second, s.first }; };

    EXPECT_EQ(walked.size(), listed.size()) << "the table makes a link more or less than the list";
    // Kept apart from the expectation above, because equal sets can still differ in count when a
    // link is repeated.
    bool same = walked.size() == listed.size();
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        const auto sides = listed[i].sides();
        if (inTable.contains(sides))
            continue;
        same = false;
        if (inTable.contains(swapped(sides)))
            ADD_FAILURE() << listed[i].name << ": the table has it the other way round";
        else
            ADD_FAILURE() << listed[i].name << ": listed, but not in the table";
    }
    for (std::size_t i = 0; i < walked.size(); ++i)
    {
        const auto sides = walked[i].sides();
        // A reversed link was already reported by the loop over the list, so it is not reported
        // again as unlisted.
        if (inList.contains(sides) || inList.contains(swapped(sides)))
            continue;
        same = false;
        // It has no name of its own: place it by the link before it.
        std::string where = "the first";
        if (i > 0)
        {
            const auto before = inList.find(walked[i - 1].sides());
            where = before != inList.end() ? "after " + before->second : "after another unlisted one";
        }
        ADD_FAILURE() << "the table's link " << i << " (" << where << ") is not listed";
    }
    // Order is compared only when both hold the same links; an extra or absent one would shift all
    // that follow.
    if (!same)
        return;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (walked[i].sides() != listed[i].sides())
        {
            ADD_FAILURE() << "the table walks " << inList.find(walked[i].sides())->second << " where the list has "
                          << listed[i].name;
            // Stops at the first difference, as one moved link puts others out of place too.
            return;
        }
}

} // namespace chain_test
