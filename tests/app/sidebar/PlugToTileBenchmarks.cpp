// Plug to painted tile, a timed run of the whole program in process on the
// virtual display: real time (the steady system clock, never the program's
// injected one) from a unit's plug() on the virtual HID bus, its model
// answering at once, to the end of the first paint of the device list that
// shows its tile; and the part of it after the HID table's refresh tick that
// finds the unit (its deviceAdded, heard before the program's own slots).
// The 1st device (nothing else listed) and the 32nd (31 listed), each
// plugged and unplugged `plugs` times. Side by side in the same run, as the
// anchor: a bare component on a HID table of its own over a bus of its own,
// repainting on deviceAdded as many gradient rectangles, texts and images as
// the list has tiles. Median and p95 of each.
//
// The measured unit is a Karst Mini; the 31 others are Sable 2s, which the
// list places after it (records by kind), so its tile is at the top of the
// list, in view.
//
// Built with -DORVANE_BENCHMARKS=ON, run on a display in the namespace:
//   unshare -n -- scripts/sandbox build/bench/tests/app/sidebar/app_sidebar_plug_benchmarks [plugs]
#include "tests/app/FakeShellPlatform.h"
#include "tests/app/InProcessApplication.h"

#include "app/MainWindow.h"
#include "app/OrvaneApplication.h"
#include "app/main/MainComponent.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/Sidebar.h"
#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "platform/storage/FakeUsbRegistry.h"
#include "tests/support/HidUnits.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "update/manifest/FirmwareTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace P = ProductIds;
using UID = BaseSessionInfo::UID;

constexpr int listedBefore = 31;
constexpr int timeoutMs = 20000;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[nodiscard]] bool pumpUntil(const std::function<bool()>& condition, int ms = timeoutMs)
{
    const double deadline = nowMs() + ms;
    while (!condition())
    {
        if (nowMs() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

hidsim::UnitSpec unit(std::uint16_t productId, const std::string& serial)
{
    return { testing_support::unitDesc(productId, serial), std::make_shared<hidsim::UsbMicrophoneUnit>(productId) };
}

const std::string measuredSerial = "KM-MEASURED";

int measuredId()
{
    return HidDevices::MakeDeviceId(makerUsbVendorId, P::karstMini, measuredSerial);
}

// One plug: milliseconds from plug() to the paint, and from the tick to it.
struct Sample
{
    double total = 0, afterTick = 0;
};

// Painted last among the main component's children over the sidebar, so
// its paint ends each paint of the list.
class PaintProbe final : public juce::Component
{
public:
    PaintProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override
    {
        if (painted)
            painted();
    }
    std::function<void()> painted;
};

// The whole program, widened to every product, with its bus.
struct Program
{
    Program()
    {
        folder.createDirectory();
        const auto settingsFile = folder.getChildFile("Mixara App.settings");
        app_test::writeSettingsFile(settingsFile, {});
        auto platform = std::make_unique<FakeShellPlatform>(settingsFile);
        platform->hid = &backend;
        platform->usb = usbList;
        platform->interfaces = &interfaces;
        platform->onEngineEnvironment = [this] {
            app->firmwareTablesObject()->recognisedProducts = RecognisedProducts();
        };
        app = app_test::makeApplication(std::move(platform));
        app->initialise({});
        main = dynamic_cast<MainComponent*>(app->mainWindowObject()->getContentComponent());
        pumpUntil([&] { return app->mainWindowObject()->isShowing(); });
        main->addAndMakeVisible(probe);
        probe.setBounds(main->sidebar->getBounds());
    }
    ~Program()
    {
        probe.painted = nullptr;
        if (main != nullptr)
            main->removeChildComponent(&probe);
        app_test::endApplication(app);
        folder.deleteRecursively();
    }

    DeviceListPanel& list() { return main->sidebar->getDeviceList(); }

    const DeviceComponent* tileOf(int unitId)
    {
        for (auto* tile : list().getTiles())
            if (tile->uid.unit() == unitId)
                return tile;
        return nullptr;
    }

    bool allEnabled()
    {
        for (auto* tile : list().getTiles())
            if (!tile->isEnabled())
                return false;
        return true;
    }

    [[nodiscard]] bool plugBackground()
    {
        for (int i = 0; i < listedBefore; ++i)
            background.push_back(backend.plug(unit(P::sable2, "S2-" + std::to_string(i))));
        // Listed, and no longer busy (their audio devices are never found:
        // the tiles wait out their limit), so nothing else repaints.
        return pumpUntil([&] { return list().getTiles().size() == listedBefore && allEnabled(); }, 30000);
    }

    bool measure(Sample& sample, std::string& tileClass)
    {
        const int id = measuredId();
        double plugged = 0, tick = -1, painted = -1;
        sigslot::scoped_connection heard = app->engineObject()->hidDevices->deviceAdded.connect(
            [&](int added) {
                if (added == id && tick < 0)
                    tick = nowMs();
            },
            -1);
        probe.painted = [&] {
            if (painted < 0 && tick >= 0)
                if (const auto* tile = tileOf(id); tile != nullptr && tile->isShowing())
                    painted = nowMs();
        };
        plugged = nowMs();
        const auto handle = backend.plug(unit(P::karstMini, measuredSerial));
        const bool seen = pumpUntil([&] { return painted >= 0; });
        probe.painted = nullptr;
        if (const auto* tile = tileOf(id))
            tileClass = typeid(*tile).name();
        backend.unplug(handle);
        const bool gone = pumpUntil(
            [&] { return tileOf(id) == nullptr && list().getTiles().size() == int(background.size()); });
        pumpFor(300);
        sample = { painted - plugged, painted - tick };
        return seen && gone;
    }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("plug-bench-" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    hidsim::VirtualHidBackend backend;
    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> usbList = std::make_shared<Usb::Detector>(registry, systemClock());
    netif::FakeInterfaceLister interfaces;
    std::vector<hidsim::UnitHandle> background;
    std::unique_ptr<OrvaneApplication> app;
    MainComponent* main = nullptr;
    PaintProbe probe;
};

// The anchor: what a tile draws, drawn by hand for every unit on its own
// table, repainted when the table announces a unit.
class BareList final : public juce::Component
{
public:
    BareList()
    {
        setOpaque(true);
        setSize(311, 649);
        picture = juce::Image(juce::Image::ARGB, 65, 60, true, juce::SoftwareImageType());
        juce::Graphics g(picture);
        if (auto d = createDrawableFromSvg(getProductPictureSvg(P::karstMini)))
            d->drawWithin(g, { 0.0f, 0.0f, 65.0f, 60.0f }, juce::RectanglePlacement::centred, 1.0f);
        added = table.deviceAdded.connect([this](int) {
            rows = int(collectDeviceIds(table).size());
            repaint();
        });
        removed = table.deviceRemoved.connect([this](int) {
            rows = int(collectDeviceIds(table).size());
            repaint();
        });
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(GetUIColour(28));
        for (int i = 0; i < rows; ++i)
        {
            const int y = i * 91;
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x00000000), 0.0f, float(y), juce::Colour(0xff494949),
                                                   0.0f, float(y + 90), false));
            g.fillRect(0, y, 311, 90);
            g.drawImageAt(picture, 32, y + 15);
            g.setColour(juce::Colours::white);
            g.setFont(juce::Font(14.0f, juce::Font::bold));
            g.drawText("Device " + juce::String(i), 102, y + 15, 149, 20, juce::Justification::centredLeft, true);
            g.setColour(juce::Colour(0xffb4b4b4));
            g.setFont(juce::Font(14.0f));
            g.drawText("Firmware v1.0.0", 102, y + 35, 194, 20, juce::Justification::centredLeft, true);
        }
        if (painted)
            painted();
    }

    [[nodiscard]] bool plugBackground()
    {
        for (int i = 0; i < listedBefore; ++i)
            background.push_back(backend.plug(unit(P::sable2, "S2-" + std::to_string(i))));
        return pumpUntil([&] { return rows == listedBefore; });
    }

    bool measure(Sample& sample)
    {
        const int id = measuredId();
        double plugged = 0, tick = -1, done = -1;
        sigslot::scoped_connection heard = table.deviceAdded.connect(
            [&](int a) {
                if (a == id && tick < 0)
                    tick = nowMs();
            },
            -1);
        painted = [&] {
            if (done < 0 && tick >= 0)
                done = nowMs();
        };
        plugged = nowMs();
        const auto handle = backend.plug(unit(P::karstMini, measuredSerial));
        const bool seen = pumpUntil([&] { return done >= 0; });
        painted = nullptr;
        backend.unplug(handle);
        const bool gone = pumpUntil([&] { return rows == int(background.size()); });
        pumpFor(300);
        sample = { done - plugged, done - tick };
        return seen && gone;
    }

    hidsim::VirtualHidBackend backend;
    FirmwareTables tables;
    HidDevices table { backend, systemClock(), tables.recognisedProducts };
    std::vector<hidsim::UnitHandle> background;
    juce::Image picture;
    int rows = 0;
    std::function<void()> painted;
    sigslot::scoped_connection added, removed;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank.
    const auto rank = std::size_t(std::max(1.0, std::ceil(p * double(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

void report(const char* what, const std::vector<Sample>& samples)
{
    std::vector<double> total, after;
    for (const auto& s : samples)
    {
        total.push_back(s.total);
        after.push_back(s.afterTick);
    }
    std::printf("%-34s %4zu %10.2f %10.2f %12.2f %10.2f\n", what, samples.size(), percentile(total, 0.5),
                percentile(total, 0.95), percentile(after, 0.5), percentile(after, 0.95));
}

int run(int plugs)
{
    Program program;
    BareList bare;
    bare.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    bare.setTopLeftPosition(1300, 0);
    bare.setVisible(true);
    pumpUntil([&] { return bare.isShowing(); });
    pumpFor(500);

    std::vector<Sample> programFirst, bareFirst, programLast, bareLast;
    std::string firstClass, lastClass;
    for (int i = 0; i < plugs; ++i)
    {
        Sample s;
        if (!program.measure(s, firstClass))
            return std::fprintf(stderr, "program, 1st device: no tile painted\n"), 1;
        programFirst.push_back(s);
        if (!bare.measure(s))
            return std::fprintf(stderr, "bare, 1st device: no paint\n"), 1;
        bareFirst.push_back(s);
    }
    if (!program.plugBackground() || !bare.plugBackground())
        return std::fprintf(stderr, "the %d other units were not listed\n", listedBefore), 1;
    for (int i = 0; i < plugs; ++i)
    {
        Sample s;
        if (!program.measure(s, lastClass))
            return std::fprintf(stderr, "program, 32nd device: no tile painted\n"), 1;
        programLast.push_back(s);
        if (!bare.measure(s))
            return std::fprintf(stderr, "bare, 32nd device: no paint\n"), 1;
        bareLast.push_back(s);
    }

    std::printf("plug to painted tile, ms (tile class: 1st %s, 32nd %s)\n", firstClass.c_str(), lastClass.c_str());
    std::printf("%-34s %4s %10s %10s %12s %10s\n", "", "n", "median", "p95", "after tick", "p95");
    report("program, 1st device", programFirst);
    report("bare component, 1 row", bareFirst);
    report("program, 32nd device (31 listed)", programLast);
    report("bare component, 32 rows", bareLast);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int plugs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    return run(plugs);
}
