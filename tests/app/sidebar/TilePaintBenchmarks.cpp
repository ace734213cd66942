// A sidebar's worth of tiles painted into a software snapshot, as the list's
// repaint does. Side by side in one run:
//   MixedTiles     32 real tiles (wireless units with badges and batteries,
//                  microphones, consoles, outdated devices, storage), the
//                  device tiles with their built-in pictures
//   BareComponent  one plain component painting the same gradients, texts
//                  and pictures, the pictures as images rendered once
// 200 repetitions of one snapshot each; read the medians.
//
// Built with -DORVANE_BENCHMARKS=ON, run on a display (scripts/sandbox):
//   build/<dir>/tests/app/sidebar/app_sidebar_tile_benchmarks
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/DevicePictures.h"
#include "app/sidebar/SpecialTiles.h"
#include "app/sidebar/TileIcons.h"
#include "tests/session/IsolatedSessionEnvironment.h"

#include "assembly/OrvaneEngine.h"
#include "engine/HidDevices.h"
#include "platform/storage/FakeInputGain.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "sync/tree/SyncTree.h"
#include "tests/support/JuceBenchmarkMain.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "ui/common/OrvaneLookAndFeel.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo::Type;

// The eight entries repeat four times.
constexpr int tileCount = 32;
// One pixel more than a 90 high tile. The 97 high console and storage tiles reach 6 pixels into
// the next row, in both benchmarks alike.
constexpr int pitch = 91;

// The session's constructor takes an updater by reference; the empty overrides make it one that
// flashes nothing.
class NoUpdater final : public FirmwareUpdater
{
public:
    using FirmwareUpdater::FirmwareUpdater;
    void FlashTarget() override {}
    void PrepareFirmware(int) override {}
    void SetRetryFlag() override {}
};

// Selects the tile class that Bench builds and the branches that BareRows paints, so both must
// handle a new value.
enum class Shape
{
    device,
    console,
    outdated,
    storage
};

// The product id serves only as the fallback for a device tile's picture, so the storage entry can
// leave it at 0.
struct Entry
{
    std::uint32_t kind;
    int productId;
    Shape shape;
};

// Eight of each four-row group: mostly wireless units, as a studio lists them.
const Entry entries[8] = {
    { K::Airlet2Rx, 29, Shape::device },   { K::Airlet2Tx, 30, Shape::device },
    { K::VesperRx, 88, Shape::device },    { K::VesperTx, 89, Shape::device },
    { K::Sable2, 28, Shape::device },      { K::MixaraStudio, 48, Shape::console },
    { K::OrcaAlpha, 52, Shape::outdated }, { K::ConsoleVolume, 0, Shape::storage },
};

// Parent of the real tiles. Being opaque, it has to fill its whole area itself. Its height is 32 *
// 91 = 2912, and the last tile, a storage tile from 2821 to 2918, is cut off by 6 pixels.
class Rows : public juce::Component
{
public:
    Rows()
    {
        setOpaque(true);
        setSize(311, tileCount * pitch);
    }
    void paint(juce::Graphics& g) override { g.fillAll(GetUIColour(28)); }
};

// What the tiles draw, drawn by hand with the pictures as images.
class BareRows : public juce::Component
{
public:
    // picture: what a device tile of the entry shows, or null.
    explicit BareRows(const std::function<std::unique_ptr<juce::Drawable>(const Entry&)>& picture)
    {
        setOpaque(true);
        setSize(311, tileCount * pitch);
        // One image per entry keeps the index equal to the entry's. Other shapes get an invalid
        // image as a placeholder, which paint skips. Rendering here keeps the cost of the vector
        // drawings out of the timed loop.
        for (const auto& e : entries)
            pictures.push_back(e.shape == Shape::device ? render(picture(e), 65, 60) : juce::Image());
        badge = render(makeKindBadge(K::Airlet2Tx, juce::Colours::white), 30, 20);
        battery = render(makeTileIcon(tile_icons::batteryOutline), 20, 13);
        pill = render(makeTileIcon(tile_icons::updatePill), 38, 22);
        storage = render(makeTileIcon(tile_icons::usbStorage), 62, 47);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(GetUIColour(28));
        const auto bold = tileFont(true, 14.0f);
        const auto regular = tileFont(false, 14.0f);
        for (int i = 0; i < tileCount; ++i)
        {
            const auto& e = entries[i % 8];
            const int y = i * pitch;
            // Must match the heights Bench gives its tiles, or the two benchmarks would fill
            // different areas.
            const int h = e.shape == Shape::console || e.shape == Shape::storage ? 97 : 90;
            // The gradient's ends are in the component's coordinates, so it is built anew for each
            // row; a real tile would start at its own zero.
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x00000000), 0.0f, float(y), juce::Colour(0xff494949),
                                                   0.0f, float(y + h), false));
            g.fillRect(0, y, 311, h);
            if (pictures[std::size_t(i % 8)].isValid())
                g.drawImageAt(pictures[std::size_t(i % 8)], 32, y + 15);
            g.setColour(juce::Colours::white);
            g.setFont(e.shape == Shape::console ? tileFont(false, 16.0f) : bold);
            g.drawText("Device " + juce::String(i), 102, y + 15, 149, 20, juce::Justification::centredLeft, true);
            g.setColour(juce::Colour(0xffb4b4b4));
            g.setFont(regular);
            g.drawText("Firmware v1.4.12", 102, y + 35, 194, 20, juce::Justification::centredLeft, true);
            // Microphones are device tiles too but have no wireless badge or battery, so the shape
            // alone does not decide.
            if (e.shape == Shape::device && isWirelessKind(e.kind))
            {
                g.drawImageAt(badge, 160, y + 15);
                g.drawImageAt(battery, 107, y + 61);
                g.setColour(juce::Colour(0xff65c979));
                // The charge bar starts two pixels inside the battery outline drawn at (107, 61).
                g.fillRect(109, y + 63, 10, 9);
            }
            if (e.shape == Shape::outdated)
                g.drawImageAt(pill, 257, y + 34);
            if (e.shape == Shape::storage)
                g.drawImageAt(storage, 33, y + 25);
        }
    }

private:
    // Fits the drawing centred into a transparent software image of w by h. A null drawing gives a
    // valid but empty image, so a device row without a picture still pays for drawing one.
    static juce::Image render(std::unique_ptr<juce::Drawable> d, int w, int h)
    {
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        if (d != nullptr)
        {
            juce::Graphics g(image);
            d->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, float(w), float(h)), juce::RectanglePlacement::centred,
                          1.0f);
        }
        return image;
    }

    std::vector<juce::Image> pictures;
    juce::Image badge, battery, pill, storage;
};

// Builds everything the tiles depend on, then the 32 tiles. BareComponent creates one as well, for
// the look and feel and for pictureOf.
struct Bench
{
    Bench()
    {
        // Set before any tile exists, so that components find it from their construction on.
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        FirmwareDataOTAOptions options;
        // No thread of the firmware data may run beside the measured painting.
        options.startThread = false;
        options.clock = &clock;
        firmwareData = std::make_unique<FirmwareDataOTA>(false, "", "", "", options);
        updater = std::make_unique<NoUpdater>(*firmwareData);
        const auto env = session_test::isolatedSessionEnvironment(gains, &clock);
        session = std::make_unique<Session>(table, *updater, tables, sleepFlag, env);
        volumes = std::make_unique<MxSyncTypes::StorageVolumes>(sync);

        for (int i = 0; i < tileCount; ++i)
        {
            const auto& e = entries[i % 8];
            // The running number makes each UID unique although the kinds repeat every eight rows:
            // row 0 gets 100 and row 8 gets 108 with the same kind.
            const UID uid(e.kind, 100 + i);
            std::unique_ptr<DeviceComponent> tile;
            int height = 90;
            if (e.shape == Shape::device)
            {
                // The modulo keeps the index inside the pool. With a pool smaller than 32, a later
                // row would take over the record of an earlier one, and both tiles would share its
                // values.
                auto& r = session->devices()[std::size_t(i % Session::poolSize)].info;
                r.uid = uid;
                r.name.set("Device " + juce::String(i));
                r.firmwareVersion = { 1, 4, 12 };
                r.wirelessStatus.set(50);
                r.connected.set(true);
                auto device = std::make_unique<OrvaneDevice>(*session, r, table, current, settings);
                // A picture button without a parent is taken to mean that the tile found no
                // picture of its own, so one is supplied and the row does not paint cheaper than
                // the others.
                if (device->getPictureButton().getParentComponent() == nullptr)
                    device->setPicture(pictureOf(e));
                tile = std::move(device);
            }
            else if (e.shape == Shape::console)
            {
                auto& r = session->devices()[std::size_t(i % Session::poolSize)].info;
                r.uid = uid;
                r.name.set("Device " + juce::String(i));
                tile = std::make_unique<Mixara2Device>(r, current, settings, uiMode, *volumes, table);
                height = 97;
            }
            else if (e.shape == Shape::outdated)
                tile = std::make_unique<OutdatedDevice>(uid, firmwareRequest, programRequest, table, *session, false);
            else
            {
                tile = std::make_unique<StorageDevice>(uid, current, 1, "Removable Storage 1");
                height = 97;
            }
            tile->setBounds(0, i * pitch, 311, height);
            // Adding by reference leaves ownership with the tiles vector; the parent only paints
            // them.
            rows.addAndMakeVisible(*tile);
            tiles.push_back(std::move(tile));
        }
    }
    // The built-in picture of the entry's kind, else its product's drawing.
    std::unique_ptr<juce::Drawable> pictureOf(const Entry& e)
    {
        // The picture is looked up by kind with a fixed id, so all rows of an entry show the same
        // one.
        if (auto picture = getDevicePicture(UID(e.kind, 100), table, *session))
            return picture;
        return createDrawableFromSvg(getProductPictureSvg(e.productId));
    }

    ~Bench()
    {
        // The tiles go first because they were built on the session's records and the volumes. The
        // default look and feel is reset last, before the member it points to is destroyed.
        tiles.clear();
        volumes.reset();
        session.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Members are initialised in the order of declaration, and several initialisers use earlier
    // ones: the backend needs the clock, and the HID table needs the backend, the clock and the
    // firmware tables. Reordering them would hand over objects not yet constructed.
    OrvaneLookAndFeel lookAndFeel;
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    FirmwareTables tables;
    HidDevices table { backend, clock, tables.recognisedProducts };
    usbaudio::FakeInputGainBackend gains;
    std::unique_ptr<FirmwareDataOTA> firmwareData;
    std::unique_ptr<FirmwareUpdater> updater;
    Property_Base<bool> sleepFlag { false };
    std::unique_ptr<Session> session;
    SyncMultiClient sync;
    std::unique_ptr<MxSyncTypes::StorageVolumes> volumes;
    Property_Base<UID> current, settings;
    Property_Base<MXSUIMode> uiMode { MXSUIMode::Home };
    sigslot::signal<> firmwareRequest, programRequest;
    Rows rows;
    std::vector<std::unique_ptr<DeviceComponent>> tiles;
};

void MixedTiles(benchmark::State& state)
{
    // Construction lies outside the loop over state, so only the snapshot is timed.
    Bench bench;
    for (auto _ : state)
    {
        auto shot = bench.rows.createComponentSnapshot(bench.rows.getLocalBounds(), true, 1.0f);
        // Keeps the optimiser from treating the unused snapshot as work it may drop.
        benchmark::DoNotOptimize(shot);
    }
}

void BareComponent(benchmark::State& state)
{
    Bench bench;
    // The callback is used only during construction, which turns the pictures into images;
    // painting never returns to the bench.
    BareRows bare([&bench](const Entry& e) { return bench.pictureOf(e); });
    for (auto _ : state)
    {
        auto shot = bare.createComponentSnapshot(bare.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(shot);
    }
}

// Each repetition calls the function again and so builds a new Bench. With one iteration per
// repetition, the 200 samples are all first paints of new tiles, never repaints that could profit
// from something a tile kept. Only the aggregates over them are printed.
BENCHMARK(MixedTiles)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BareComponent)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
