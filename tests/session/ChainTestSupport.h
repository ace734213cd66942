// The fixture of the chain tests: a device table over the virtual HID
// backend, a console client and a record, and the run of a probed chain and
// unchain over a family's table, or over a list of links written by hand
// that the table must match.
//
// Records are made and destroyed in ChainTestSupport.cpp, and so is the
// fixture: SessionInfo's inline constructor and destructor build and drop the
// signals of every member type, which would cost each test source as much as
// all its tests.
#pragma once

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "session/ChainSupport.h"
#include "session/SessionInfo.h"
#include "sync/tree/SyncTree.h"
#include "tests/session/ChainProbe.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace chain_test {

struct DeleteRecord
{
    void operator()(SessionInfo* record) const;
};

using RecordPtr = std::unique_ptr<SessionInfo, DeleteRecord>;

RecordPtr newRecord();

// Both directions, the second taking the first's value.
template <typename M, typename T>
void link(chain_probe::Probes& p, std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second)
{
    const auto [a, b] = chain_probe::samples<T>();
    p.link(std::move(name), first, second, a, b);
}

// The second takes the first's value and follows it; nothing flows back.
template <typename M, typename T>
void oneWay(chain_probe::Probes& p, std::string name, BasicProperty<M, T>& first, BasicProperty<M, T>& second)
{
    const auto [a, b] = chain_probe::samples<T>();
    p.oneWay(std::move(name), first, second, a, b);
}

// Fails, naming the link, unless the table walked exactly the listed links
// (the same two sides, the same one taking the other's value) in the listed
// order.
void expectSameLinks(const chain_probe::Probes& walked, const chain_probe::Probes& listed);

class ChainTest : public ::testing::Test
{
protected:
    ChainTest();
    ~ChainTest() override;

    // Prime, chain, check, unchain, check again and compare the census.
    template <typename Chain, typename Unchain>
    static void run(chain_probe::Probes& probes, Chain&& chainIt, Unchain&& unchainIt)
    {
        probes.primeAll();
        const auto before = probes.census();
        chainIt();
        probes.checkLinked();
        unchainIt();
        probes.checkUnlinked();
        EXPECT_EQ(probes.census(), before) << "the unchain left slots behind";
    }

    // The same over every link of a family's table, through the chain and
    // unchain the session uses. The table's definition must be in view.
    template <typename Links, typename Device, typename Record>
    static void runTable(const Links& links, Device& device, Record& record)
    {
        chain_probe::Probes p;
        p.collect(links, device, record);
        EXPECT_GT(p.size(), 0u);
        run(p, [&] { chains::link(links, device, record); }, [&] { chains::unlink(links, device, record); });
    }

    // A family's links against a list written out by hand: the table holds
    // exactly the listed links, in their order, and the chain and unchain the
    // session uses make and remove every one of them. The table's definition
    // must be in view.
    template <typename D, typename R, typename T>
    static void runList(const chains::FamilyLinks<D, R, T>& links, std::type_identity_t<D>& device,
                        std::type_identity_t<R>& record, chain_probe::Probes& listed)
    {
        expectTableHolds(links, device, record, listed);
        const auto chainIt = [&] { chains::link(links, device, record); };
        const auto unchainIt = [&] { chains::unlink(links, device, record); };
        run(listed, chainIt, unchainIt);
    }

    // The first half of runList alone: the table against the list.
    template <typename D, typename R, typename T>
    static void expectTableHolds(const chains::FamilyLinks<D, R, T>& links, std::type_identity_t<D>& device,
                                 std::type_identity_t<R>& record, const chain_probe::Probes& listed)
    {
        chain_probe::Probes walked;
        walked.collect(links, device, record);
        expectSameLinks(walked, listed);
    }

    // The same on a fresh record and a device object from make, with the list
    // that list(probes, device, record) writes.
    template <typename Links, typename List, typename Make>
    static void familyList(const char* name, const Links& links, List&& list, Make&& make)
    {
        SCOPED_TRACE(name);
        auto device = make();
        const auto r = newRecord();
        chain_probe::Probes listed;
        list(listed, *device, *r);
        runList(links, *device, *r, listed);
    }

    template <typename Links, typename Make>
    static void family(const char* name, const Links& links, Make&& make)
    {
        SCOPED_TRACE(name);
        auto device = make();
        const auto r = newRecord();
        runTable(links, *device, *r);
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    HidDevices table { backend, clock };
    SyncMultiClient client;
    const RecordPtr ownRecord = newRecord();
    SessionInfo& record = *ownRecord;
};

} // namespace chain_test
