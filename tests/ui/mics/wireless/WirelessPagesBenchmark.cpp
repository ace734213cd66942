// The wireless pages on the program's session (records made to look
// connected). In one run, medians of 50:
//   page     a device change to the page painted into an image: the Airlet
//            receiver, a Minnow receiver with two transmitter blocks, a Pipit
//            receiver with two sub-pages; beside a bare juce::Component with
//            as many descendants painted the same way
//   refresh  100 session refreshes of the Pipit page that leave its
//            transmitters alone, beside 100 that rebuild (the page targeted
//            anew each time, as every refresh did before)
//   overlay  a Linnet's audio setup opened to its card painted (median of
//            30), beside a bare component with as many descendants
//   vesper   a Vesper receiver with two transmitters behind it, beside the
//            Airlet receiver's page above; then a device change every
//            100 ms of the session clock for 10 s, its sub-page rebuilds
//            counted and the time per refresh
//
// Built with -DORVANE_BENCHMARKS=ON, run under a display (scripts/sandbox):
//   build/<dir>/tests/ui/mics/ui_mics_wireless_benchmark
#include "tests/session/IsolatedSessionEnvironment.h"

#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/HidDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "session/OrvaneSession.h"
#include "tools/VirtualHidBackend.h"
#include "ui/mics/usb/AudioSetupComponent.h"
#include "ui/mics/wireless/Airlet2Settings.h"
#include "ui/mics/wireless/MinnowSettings.h"
#include "ui/mics/wireless/PipitSettings.h"
#include "ui/mics/wireless/VesperSettings.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using K = BaseSessionInfo;
using UID = BaseSessionInfo::UID;

class IdleUpdater final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

double medianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int descendants(const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + descendants(*child);
    return n;
}

void paint(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, std::max(c.getWidth(), 1), std::max(c.getHeight(), 1), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
}

// A bare component with n children stacked in its area.
std::unique_ptr<juce::Component> bareWith(int n, int w, int h, std::vector<std::unique_ptr<juce::Component>>& kids)
{
    auto bare = std::make_unique<juce::Component>();
    bare->setSize(w, h);
    kids.clear();
    for (int i = 0; i < n; ++i)
    {
        kids.push_back(std::make_unique<juce::Component>());
        kids.back()->setBounds(0, (i * 7) % std::max(h, 1), w, 7);
        bare->addAndMakeVisible(*kids.back());
    }
    return bare;
}

struct BenchSession
{
    BenchSession()
    {
        table = std::make_unique<HidDevices>(backend, clock, firmwareTables.recognisedProducts);
        firmwareData = std::make_unique<FirmwareDataOTA>(false, manifest, manifest, manifest);
        updater = std::make_unique<IdleUpdater>(*firmwareData);
        formatter = std::make_unique<Airlet2DiskFormatter>(*table, thread);
        session = std::make_unique<OrvaneSession>(*table, *updater, firmwareTables, sleepFlag, *formatter,
                                                  session_test::isolatedSessionEnvironment(gains, &clock));
    }
    ~BenchSession()
    {
        session.reset();
        formatter.reset();
        updater.reset();
        table.reset();
    }
    SessionInfo& connect(size_t slot, std::uint32_t kind, int unit, unsigned short product = 0)
    {
        auto& r = session->devices()[slot].info;
        r.uid = makeUid(kind, unit);
        r.connected.set(true);
        r.transmitterProductId.set(product);
        return r;
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    usbaudio::FakeInputGainBackend gains;
    FirmwareTables firmwareTables;
    juce::String manifest;
    juce::TimeSliceThread thread { "bench jobs" };
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<FirmwareUpdater> updater;
    std::unique_ptr<Airlet2DiskFormatter> formatter;
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<OrvaneSession> session;
};

// Device change to painted page, and the bare anchor with as many descendants.
template <typename Page>
void pageRun(const char* name, Page& page, UID uid, int width)
{
    const double pageMs = medianMs(50, [&] {
        page.targetDevice.set(UID());
        page.targetDevice.set(uid);
        page.setSize(width, page.getHeight());
        paint(page);
    });
    std::vector<std::unique_ptr<juce::Component>> kids;
    const int n = descendants(page);
    const double bareMs = medianMs(50, [&] {
        auto bare = bareWith(n, width, page.getHeight(), kids);
        paint(*bare);
    });
    std::printf("page     %-34s %8.3f ms   bare component, %d children: %8.3f ms\n", name, pageMs, n, bareMs);
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchSession s;
    sigslot::signal<> diagnostics;
    Property_Base<UID> reselect;
    Property_Base<bool> hidden { false };

    auto& airletRx = s.connect(0, K::Airlet2Rx, 10);
    auto& minnowRx = s.connect(1, K::MinnowRx, 20);
    s.connect(2, K::PairedTx1, 20, 68);
    s.connect(3, K::PairedTx2, 20, 30);
    auto& pipitRx = s.connect(4, K::PipitRx, 30);
    s.connect(5, K::PairedTx1, 30, 105);
    s.connect(6, K::PairedTx2, 30, 105);

    Airlet2Settings airlet(*s.session, diagnostics, reselect, *s.formatter, hidden);
    pageRun("Airlet receiver", airlet, airletRx.uid, 700);
    MinnowSettings minnow(*s.session, diagnostics, reselect, hidden);
    pageRun("Minnow receiver, two blocks", minnow, minnowRx.uid, 900);
    PipitSettings pipit(*s.session, diagnostics, reselect, *s.formatter, hidden, s.clock);
    pageRun("Pipit receiver, two sub-pages", pipit, pipitRx.uid, 700);

    pipit.targetDevice.set(pipitRx.uid);
    const double kept = medianMs(50, [&] {
        for (int i = 0; i < 100; ++i)
            s.session->deviceChanged(pipitRx.uid);
    });
    const double rebuilt = medianMs(50, [&] {
        for (int i = 0; i < 100; ++i)
            pipit.targetDevice.setAlways(pipitRx.uid);
    });
    std::printf("refresh  100 on the Pipit page: %8.3f ms kept (now)   %8.3f ms rebuilt (as before)\n", kept, rebuilt);

    auto& linnet = s.connect(7, K::LinnetFifthGen, 40);
    Property_Base<bool> shown { false };
    Property_Base<UID> settingsDevice { linnet.uid };
    AudioSetupComponent card(*s.session, shown, settingsDevice, s.clock);
    card.setSize(AudioSetupComponent::cardWidth, AudioSetupComponent::cardHeight);
    const double opened = medianMs(30, [&] {
        shown.set(false);
        shown.set(true);
        paint(card);
    });
    std::vector<std::unique_ptr<juce::Component>> kids;
    const int n = descendants(card);
    const double bareCard = medianMs(30, [&] {
        auto bare = bareWith(n, card.getWidth(), card.getHeight(), kids);
        paint(*bare);
    });
    std::printf("overlay  audio setup opened to its card painted: %8.3f ms   bare component, %d children: %8.3f ms\n",
                opened, n, bareCard);
    shown.set(false);

    auto& vesperRx = s.connect(8, K::VesperRx, 50);
    s.connect(9, K::PairedTx1, 50, 86);
    s.connect(10, K::PairedTx2, 50, 99);
    VesperSettings vesper(*s.session, diagnostics, reselect, *s.formatter, hidden, s.clock);
    pageRun("Vesper receiver, two sub-pages", vesper, vesperRx.uid, 900);
    vesper.targetDevice.set(vesperRx.uid);
    const int rebuildsBefore = vesper.getRebuilds();
    std::vector<double> refreshMs;
    for (int tick = 0; tick < 100; ++tick)
    {
        s.clock.advance(100);
        const auto start = std::chrono::steady_clock::now();
        s.session->deviceChanged(vesperRx.uid);
        paint(vesper);
        refreshMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(refreshMs.begin(), refreshMs.end());
    std::printf("vesper   100 device changes over 10 s: %d sub-page rebuilds, %8.3f ms median per change and paint\n",
                vesper.getRebuilds() - rebuildsBefore, refreshMs[refreshMs.size() / 2]);
    return 0;
}
