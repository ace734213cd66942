// The link between a video console's device-side and session-side models,
// walked over every property of the model (the model's own property walk)
// and every request signal (typed in the walk, with the members the link
// must leave alone), so that no member is linked, echoed or left behind by
// accident.
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraRecordChains.h"
#include "tests/lumara/model/ModelLinkWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace model_link_walk;

// Gives each test a fresh pair of unlinked models and a walk over both. Tests that link the pair
// also unlink it before they end.
class ModelChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = std::make_unique<LumaraInfo>();
        session = std::make_unique<LumaraInfo>();
        w = std::make_unique<ModelLinkWalk>(*device, *session);
    }

    // The walk was built on both models, so it goes first, while they still exist.
    void TearDown() override { w.reset(); }

    std::unique_ptr<LumaraInfo> device, session;
    std::unique_ptr<ModelLinkWalk> w;
};

// --- the tests ---

TEST_F(ModelChain, SessionSideTakesEveryLinkedValueAndNothingElse)
{
    // New device values are set before linking, so that the session side has something to take
    // over.
    for (auto& e : w->entries)
        e->setDeviceNew();
    std::vector<bool> differed;
    // Slot counts are compared with these starting figures and not with zero, because signals may
    // already carry slots that have nothing to do with the link.
    std::vector<std::size_t> deviceSlots, sessionSlots, preChange;
    for (auto& e : w->entries)
    {
        differed.push_back(!e->equal());
        deviceSlots.push_back(e->deviceSlots());
        sessionSlots.push_back(e->sessionSlots());
        preChange.push_back(e->preChangeSlots());
    }
    // Setting the device values above may already have been counted. The reset leaves just the
    // notifications that chain causes.
    w->counters.reset();
    chain(*device, *session);

    std::size_t linkedCount = 0;
    for (std::size_t i = 0; i < w->entries.size(); ++i)
    {
        auto& e = *w->entries[i];
        SCOPED_TRACE("property " + std::to_string(i));
        EXPECT_EQ(e.preChangeSlots(), preChange[i]) << "links live on the post-change signals only";
        // Properties outside the link must keep their differing values and gain no slot or
        // notification.
        if (!w->linked[i])
        {
            EXPECT_FALSE(e.equal()) << "left to each side";
            EXPECT_EQ(e.deviceSlots(), deviceSlots[i]);
            EXPECT_EQ(e.sessionSlots(), sessionSlots[i]);
            EXPECT_EQ(w->counters.session[i], 0);
            continue;
        }
        ++linkedCount;
        EXPECT_TRUE(e.equal());
        EXPECT_EQ(e.deviceSlots(), deviceSlots[i] + 1) << "one forward link";
        EXPECT_EQ(e.sessionSlots(), sessionSlots[i] + 1) << "one reverse link";
        // Notification counts are checked only for entries without a mix source. The others are
        // held to equal values and one link each way.
        if (w->mixSource[i] < 0)
        {
            EXPECT_EQ(w->counters.session[i], differed[i] ? 1 : 0) << "the session side notifies what changed, once";
            EXPECT_EQ(w->counters.device[i], 0) << "linking changes nothing on the device side";
        }
    }
    // Without this total, a walk that marked too few properties as linked would still pass the
    // loop.
    EXPECT_EQ(linkedCount, linkedProperties);
    unchain(*device, *session);
}

TEST_F(ModelChain, EveryLinkedValueTravelsBothWaysOnceWithoutEcho)
{
    chain(*device, *session);
    w->walkBothWays();
    unchain(*device, *session);
}

TEST_F(ModelChain, EveryRequestReachesTheDeviceSideOnceAndTheNoticesComeBack)
{
    chain(*device, *session);
    std::size_t forwards = 0;
    expectEventsCross(*device, *session, &forwards);
    // The number is fixed on purpose: a request that gains or loses its forwarding changes it,
    // here and in the relinking test.
    EXPECT_EQ(forwards, 127u);

    // A page's slot on a request, connected after the link, still hears the
    // request before the device side does.
    std::vector<std::string> order;
    // Connected after chain, yet expected to run first. The link therefore has to come behind
    // ordinary slots whenever they connect, and not in order of connection.
    auto page = session->clearScene.connect([&](int) { order.push_back("page"); });
    auto console = device->clearScene.connect([&](int) { order.push_back("device"); });
    session->clearScene(1);
    EXPECT_EQ(order, (std::vector<std::string> { "page", "device" }));
    unchain(*device, *session);
}

TEST_F(ModelChain, ButtonsStartFromFreshEntriesBothWhenLinkedAndWhenUnlinked)
{
    // Entry 5 starts with leftovers on both sides: the device has colour 5 and lit, the session
    // colour 7 and flash. Entry 6 is left untouched to show that a fresh entry stays silent.
    auto& d = device->buttons[5];
    auto& s = session->buttons[5];
    d.colour.set(5);
    d.lit.set(true);
    s.colour.set(7);
    s.flash.set(true);
    std::vector<std::string> heard;
    std::vector<sigslot::scoped_connection> keep;
    // The tag is captured by value because the parameter is gone by the time the slot runs.
    const auto listen = [&](auto& p, std::string tag) {
        keep.emplace_back(
            p.changed.connect([&heard, tag](const auto& v) { heard.push_back(tag + std::to_string(v)); }));
    };
    listen(s.colour, "s.colour=");
    listen(s.lit, "s.lit=");
    listen(s.flash, "s.flash=");
    listen(d.colour, "d.colour=");
    listen(d.lit, "d.lit=");
    listen(d.flash, "d.flash=");
    int quiet = 0;
    for (auto* p : { &session->buttons[6].lit, &session->buttons[6].flash, &device->buttons[6].lit })
        keep.emplace_back(p->changed.connect([&quiet](bool) { ++quiet; }));

    chain(*device, *session);
    // The session entry is first reset, colour 7 to 0 and flash to 0, and then takes colour 5 and
    // lit from the device. Its lit was already 0, so that reset is not heard. No device line
    // appears: had the reset run after linking, it would have wiped the device's colour 5.
    EXPECT_EQ(heard, (std::vector<std::string> { "s.colour=0", "s.flash=0", "s.colour=5", "s.lit=1" }));
    EXPECT_EQ(s.colour.get(), 5);
    EXPECT_TRUE(s.lit.get());
    EXPECT_FALSE(s.flash.get());

    heard.clear();
    unchain(*device, *session);
    // The reset runs while still linked: the device's twin follows, once each.
    EXPECT_EQ(heard, (std::vector<std::string> { "s.colour=0", "d.colour=0", "s.lit=0", "d.lit=0" }));
    EXPECT_EQ(d.colour.get(), 0);
    EXPECT_FALSE(d.lit.get());
    EXPECT_EQ(quiet, 0) << "an entry already fresh notifies nothing";

    heard.clear();
    unchain(*device, *session);
    EXPECT_TRUE(heard.empty()) << "a second unchain finds nothing to reset or remove";
    // With the links gone, a change on the session side must no longer reach the device.
    s.colour.set(9);
    EXPECT_EQ(d.colour.get(), 0);
}

TEST_F(ModelChain, UnchainLeavesEverySignalAsItWasBesidesOtherOwnersSlotsInTheirOrder)
{
    auto rows = eventRows(*device, *session);
    std::vector<std::size_t> deviceSlots, sessionSlots, preChange, eventDevice, eventSession;
    for (auto& e : w->entries)
    {
        deviceSlots.push_back(e->deviceSlots());
        sessionSlots.push_back(e->sessionSlots());
        preChange.push_back(e->preChangeSlots());
    }
    for (auto& r : rows)
    {
        eventDevice.push_back(r.deviceSlots());
        eventSession.push_back(r.sessionSlots());
    }
    std::vector<sigslot::scoped_connection> keep;
    std::vector<std::vector<std::string>> heardAtDevice(rows.size()), heardAtSession(rows.size());
    const auto probe = [&](const std::string& tag) {
        for (auto& e : w->entries)
            e->probeOrder(keep, tag);
        // Two slot groups, probed once before and once after linking, put four recording slots on
        // each side of every request.
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (const auto group : { sigslot::group_id(0), lastSlotGroup })
                rows[i].record(keep, heardAtDevice[i], heardAtSession[i], tag + (group == 0 ? "0:" : "last:"), group);
    };
    // The links are made between the two rounds of probes, so unchain has to pick them out from
    // among slots that are both older and newer.
    probe("before");
    chain(*device, *session);
    probe("after");
    unchain(*device, *session);

    // Slots run by group first and by time of connection within a group, so both probes of group 0
    // come before both of the last group.
    const std::vector<std::string> inOrder { "before0", "after0", "beforelast", "afterlast" };
    for (std::size_t i = 0; i < w->entries.size(); ++i)
    {
        auto& e = *w->entries[i];
        SCOPED_TRACE("property " + std::to_string(i));
        ASSERT_EQ(e.deviceSlots(), deviceSlots[i] + 4);
        ASSERT_EQ(e.sessionSlots(), sessionSlots[i] + 4);
        ASSERT_EQ(e.preChangeSlots(), preChange[i]);
        e.deviceOrder.clear();
        e.sessionOrder.clear();
        e.emitBoth();
        ASSERT_EQ(e.deviceOrder, inOrder);
        ASSERT_EQ(e.sessionOrder, inOrder);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        ASSERT_EQ(rows[i].deviceSlots(), eventDevice[i] + 4);
        ASSERT_EQ(rows[i].sessionSlots(), eventSession[i] + 4);
        heardAtDevice[i].clear();
        heardAtSession[i].clear();
        rows[i].emitDevice();
        rows[i].emitSession();
        // A request link left behind would carry the session's emission across and give the device
        // more than its four entries. The check is fatal because the loop below indexes up to 3.
        ASSERT_EQ(heardAtDevice[i].size(), 4u) << "only the device side's own slots";
        ASSERT_EQ(heardAtSession[i].size(), 4u) << "only the session side's own slots";
        for (std::size_t k = 0; k < 4; ++k)
        {
            // A search from the end limited to position 0 succeeds only if the text starts with
            // the tag, so whatever follows the colon is not compared.
            EXPECT_EQ(heardAtDevice[i][k].rfind(inOrder[k] + ":", 0), 0u) << heardAtDevice[i][k];
            EXPECT_EQ(heardAtSession[i][k].rfind(inOrder[k] + ":", 0), 0u) << heardAtSession[i][k];
        }
    }
}

TEST_F(ModelChain, SessionModelRelinksToANewDeviceModelAfterTheOldOneIsGone)
{
    chain(*device, *session);
    unchain(*device, *session);
    // The walk refers to the old device model, so it has to go before that model does.
    w.reset();
    device.reset();

    device = std::make_unique<LumaraInfo>();
    device->showName.set("Second console");
    w = std::make_unique<ModelLinkWalk>(*device, *session);
    chain(*device, *session);
    EXPECT_EQ(session->showName.get(), "Second console");
    // Running the full walk again shows that nothing of the first link disturbs the second.
    w->walkBothWays();
    std::size_t forwards = 0;
    expectEventsCross(*device, *session, &forwards);
    EXPECT_EQ(forwards, 127u);
    unchain(*device, *session);
}

TEST_F(ModelChain, ChainedTwiceUnchainedOnceOrUnchainedSwappedLeavesTheRightSlots)
{
    std::vector<std::size_t> deviceSlots, sessionSlots;
    for (auto& e : w->entries)
    {
        deviceSlots.push_back(e->deviceSlots());
        sessionSlots.push_back(e->sessionSlots());
    }
    chain(*device, *session);
    chain(*device, *session);
    // One unchain must undo both chains, so linking a pair twice by mistake leaves no second set
    // of links behind.
    unchain(*device, *session);
    for (std::size_t i = 0; i < w->entries.size(); ++i)
    {
        ASSERT_EQ(w->entries[i]->deviceSlots(), deviceSlots[i]) << "property " << i;
        ASSERT_EQ(w->entries[i]->sessionSlots(), sessionSlots[i]) << "property " << i;
    }
    for (auto& r : eventRows(*device, *session))
    {
        std::vector<sigslot::scoped_connection> keep;
        std::vector<std::string> atDevice, atSession;
        // One recorder on each side hears its own side's emission. A second entry would mean that
        // a request or notice still crosses.
        r.record(keep, atDevice, atSession, "", 0);
        r.emitSession();
        r.emitDevice();
        EXPECT_EQ(atDevice.size(), 1u) << r.name;
        EXPECT_EQ(atSession.size(), 1u) << r.name;
    }

    chain(*device, *session);
    // The argument order matters: with the models swapped, unchain finds nothing to remove and
    // both links of a property stay. The level set below still travels, and the unchain in the
    // right order ends the link.
    unchain(*session, *device);
    for (std::size_t i = 0; i < w->entries.size(); ++i)
        if (w->linked[i])
        {
            ASSERT_EQ(w->entries[i]->deviceSlots(), deviceSlots[i] + 1) << "property " << i;
            ASSERT_EQ(w->entries[i]->sessionSlots(), sessionSlots[i] + 1) << "property " << i;
        }
    session->audioSources[7].mixes[2].level.set(0.25f);
    EXPECT_EQ(device->audioSources[7].mixes[2].level.get(), 0.25f) << "a swapped unchain removes no link";
    unchain(*device, *session);
}

// NaN compares unequal even to itself, so a link that stops only when the new value equals the old
// one would pass it back and forth without end. The test covers both directions and a NaN inside a
// struct, and returning from each set is part of what it proves.
TEST_F(ModelChain, ANotANumberOnLinkedModelsSettles)
{
    chain(*device, *session);
    session->deviceSettings.brightness.set(std::nanf(""));
    device->audioSources[0].channelProcessing.eq.lowGain.set(std::nanf(""));
    // The transform is a single property, so one corner value is changed by copying the whole,
    // editing the copy and setting it back.
    auto t = session->overlays[2].transform.get();
    t.corners = std::nanf("");
    session->overlays[2].transform.set(t);
    EXPECT_TRUE(std::isnan(device->deviceSettings.brightness.get()));
    EXPECT_TRUE(std::isnan(session->audioSources[0].channelProcessing.eq.lowGain.get()));
    EXPECT_TRUE(std::isnan(device->overlays[2].transform.get().corners));
    unchain(*device, *session);
}

} // namespace
