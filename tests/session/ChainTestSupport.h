// The fixture of the chain tests: a device table over the virtual HID
// backend, a console client and a record, and the run of a probed chain and
// unchain over a family's table.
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
