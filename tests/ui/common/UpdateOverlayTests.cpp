// The program update veil on a window of the virtual display, driven by the
// real self-updater over the loopback HTTPS server (throttled, so a run can
// be watched and cancelled), photographed by ImageMagick's `import` and
// clicked through the window's peer.
#include "tests/ui/common/Drawing.h"
#include "tests/ui/common/WindowTestSupport.h"

#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/desktop/FakeDocumentOpener.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/update/app/AppUpdateTestSupport.h"
#include "ui/common/OrvaneUpdateWindow.h"
#include "update/app/OrvaneAppUpdater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app_update_testing;
using testing_support::pumpPosted;
using testing_support::pumpUntil;

namespace {

// Mid grey, so that both the veil's darkening and its absence can be measured. Black at alpha 128
// of 255 leaves about 63.7 of the grey's 128, hence the 0x3f of the veiled value.
constexpr juce::uint32 hostColour = 0xff808080;
// The veil 0x80000000 over the host's grey.
constexpr juce::uint32 veiledHost = 0xff3f3f3f;

// The server, the key and its folder are shared by the suite, as they are costly or unchanging;
// updater, host window and overlay are new for each test. A test calls open first and then either
// starts a real run or fires the updater's signals itself.
class UpdateOverlay : public testing_support::HttpsServerSuite
{
protected:
    static void SetUpTestSuite()
    {
        // First, because the files below are served by the server it starts.
        HttpsServerSuite::SetUpTestSuite();
        folder = new testing_support::TempFolder;
        // A key that could not be made becomes an empty one here, and SetUp turns that into a
        // failure.
        key = new SigningKey(makeSigningKey(folder->path(), "maker").value_or(SigningKey {}));
        // 2 MB at 100 kB/s: a download of about 20 s, cancelled long before.
        server->serve("big.zip", testing_support::noiseText(2'000'000, 7));
        server->serve("big.zip.sig", "not checked before the download ends");
    }

    static void TearDownTestSuite()
    {
        delete key;
        delete folder;
        HttpsServerSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        HttpsServerSuite::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to offer
        // an update without a key.
        ASSERT_FALSE(key->publicPem.empty());
    }

    void TearDown() override
    {
        // The overlay refers to the updater and is a child of the host, so it goes first, and the
        // updater last. The members' declaration order gives the same sequence if they are
        // destroyed without this.
        overlay.reset();
        host.reset();
        updater.reset();
    }

    // The updater offered 2.1.0 from path, its overlay a hidden child of a
    // 1200 x 720 window on the display.
    void open(const std::string& path, bool startThread)
    {
        AppUpdaterOptions o;
        o.fetcher = &fetcher;
        o.opener = &opener;
        o.baseFolder = root.file("update");
        o.signingKey = key->publicPem;
        // Tests that pass false never start a run; they call started, progress and done by hand,
        // which makes the order of signals exact.
        o.startThread = startThread;
        updater = std::make_unique<OrvaneAppUpdater>(manifestOffering("2.1.0", server->hostPath(path)), "", o);
        overlay = std::make_unique<OrvaneUpdateWindow>(*updater);
        host = std::make_unique<window_testing::HostWindow>(hostColour);
        // Added without being made visible: showing itself is the overlay's own answer to the
        // updater's started signal.
        host->addChildComponent(*overlay);
        overlay->setBounds(host->getLocalBounds());
        ASSERT_TRUE(host->showOnDisplay());
    }

    OrvaneUpdateComponent& panel() { return overlay->component(); }

    // A point of the panel in the host's peer.
    juce::Point<int> onScreen(juce::Point<int> inPanel) { return host->grabPoint(panel(), inPanel); }

    static inline testing_support::TempFolder* folder = nullptr;
    static inline SigningKey* key = nullptr;

    testing_support::TempFolder root;
    // Built by a lambda called on the spot, because the options need the running server's
    // certificates. The suite's setup has run before any fixture object is constructed, so the
    // server exists. The updater holds pointers to this and to the opener, so both are declared
    // before it.
    LinuxHttpsFetcher fetcher { [] {
                                   LinuxHttpsFetcher::Options o;
                                   o.caBundle = server->caBundle();
                                   return o;
                               }(),
                                systemClock() };
    FakeDocumentOpener opener;
    std::unique_ptr<OrvaneAppUpdater> updater;
    std::unique_ptr<window_testing::HostWindow> host;
    std::unique_ptr<OrvaneUpdateWindow> overlay;
};

} // namespace

TEST_F(UpdateOverlay, AStartedRunShowsTheCentredPanelAndCancelThroughThePeerHidesItWhenDone)
{
    open("/via/throttle/100000/big.zip", true);
    int cancels = 0;
    // Disconnects at the end of the test body, before TearDown destroys the updater and while the
    // counter still exists.
    sigslot::scoped_connection counting = updater->cancelRequested.connect([&] { ++cancels; });
    Observed seen(*updater);
    ASSERT_FALSE(overlay->isVisible());

    updater->StartUpdate();
    ASSERT_TRUE(pumpUntil([&] { return overlay->isVisible(); }, testing_support::boundedWaitMs(10000)))
        << updater->lastError();
    EXPECT_EQ(seen.started, 1);
    // Centred in 1200 x 720: (1200 - 492) / 2 = 354, and (720 - 169) / 2 = 275.5, cut to 275.
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(354, 275, 492, 169));
    // Bounds are relative to each part's own parent, so the label, which fills the button, starts
    // at 0, 0.
    const struct
    {
        juce::Component& part;
        juce::Rectangle<int> bounds;
    } layout[] = {
        { panel().progressBar(), { 44, 72, 403, 24 } },
        { panel().cancelButton(), { 106, 116, 280, 49 } },
        { panel().cancelButton().label, { 0, 0, 280, 49 } },
    };
    for (const auto& row : layout)
        EXPECT_EQ(row.part.getBounds(), row.bounds) << row.part.getName();

    // The download under way: the bar fills from its left end in blue.
    ASSERT_TRUE(server->awaitGet("/via/throttle/100000/big.zip"));
    juce::Image shot;
    // The sampled point is 2 pixels inside the bar's left edge at 44 and halfway down its height,
    // so a small share of the download is enough to colour it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            shot = host->grab();
            const auto left = onScreen({ 46, 84 });
            return drawing::near(shot.getPixelAt(left.x, left.y), OrvaneUpdateComponent::barColour, 2);
        },
        testing_support::boundedWaitMs(10000)))
        << "the bar's left end is " << drawing::hex(shot.getPixelAt(onScreen({ 46, 84 }).x, onScreen({ 46, 84 }).y));
    host->save(shot, "update-overlay-downloading.png");
    // The probes and the cancelling below mean something only while the download runs, so a run
    // that has already ended stops the test here.
    ASSERT_EQ(updater->stage(), KelmAppUpdater::Download) << "the run ended before it could be cancelled";
    const struct
    {
        const char* what;
        juce::Point<int> at; // in the panel; outside it for the veil
        juce::uint32 colour;
    } probes[] = {
        { "panel", { 5, 5 }, 0xff1e1e1e },
        { "panel below the title band", { 5, 60 }, 0xff1e1e1e },
        { "bar's empty right end", { 444, 84 }, 0xff000000 },
        { "veil left of the panel", { -100, 80 }, veiledHost },
        { "veil above the panel", { 240, -100 }, veiledHost },
        { "Cancel's transparent face", { 110, 140 }, 0xff1e1e1e },
    };
    for (const auto& probe : probes)
    {
        // The probes read the picture already taken, not a new one, so progress cannot move the
        // bar between them. Points outside the panel stay inside the window: -100, 80 is 254, 355
        // in the host.
        const auto p = onScreen(probe.at);
        EXPECT_TRUE(drawing::near(shot.getPixelAt(p.x, p.y), probe.colour, 1))
            << probe.what << ": " << drawing::hex(shot.getPixelAt(p.x, p.y));
    }

    // Neither Escape nor a close request takes the veil away.
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    // The peer passes keys to the focused component, so without the focus the Escape below might
    // never reach the overlay.
    overlay->grabKeyboardFocus();
    host->getPeer()->handleKeyPress(escape);
    // Through the base class the virtual calls reach the overlay's overrides, whatever access
    // those have in the derived class.
    juce::Component& asComponent = *overlay;
    EXPECT_FALSE(asComponent.keyPressed(escape)) << "the dialog's own Escape handling is off";
    EXPECT_FALSE(overlay->escapeKeyPressed());
    overlay->closeButtonPressed();
    asComponent.userTriedToCloseWindow();
    // Runs anything the attempts above may have posted; without it a delayed hide would go
    // unnoticed by the next check.
    ASSERT_TRUE(pumpPosted());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(cancels, 0);

    // Cancel's click reaches the updater only from a posted call.
    host->click(onScreen(panel().cancelButton().getBounds().getCentre()));
    // No messages have been pumped since the click, so a count of 1 here would mean that the
    // updater was called from inside the click handler.
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(overlay->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return !overlay->isVisible(); }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(seen.done, 1);
    EXPECT_EQ(updater->stage(), KelmAppUpdater::Idle);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back(), -1.0) << "the updater's cancelled value";
    EXPECT_EQ(panel().progressValue(), 0.0) << "hiding resets the bar";

    // The host's own colour again where the panel was.
    const auto p = onScreen({ 5, 5 });
    juce::Image after;
    // Hiding the component and the display showing it are separate moments, so the picture is
    // taken again until the grey is back.
    EXPECT_TRUE(pumpUntil(
        [&] {
            after = host->grab();
            return drawing::near(after.getPixelAt(p.x, p.y), hostColour);
        },
        testing_support::boundedWaitMs(10000)))
        << drawing::hex(after.getPixelAt(p.x, p.y));
    host->save(after, "update-overlay-hidden.png");
}

// Nothing is served under this path, so the run fails by itself and no cancelling is involved.
TEST_F(UpdateOverlay, AFailedRunHidesTheVeilLikeAFinishedOne)
{
    open("/missing.zip", true);
    Observed seen(*updater);
    std::vector<bool> visibility;
    sigslot::scoped_connection watching = overlay->showSignal.connect([&](bool shown) { visibility.push_back(shown); });
    updater->StartUpdate();
    ASSERT_TRUE(pumpUntil([&] { return seen.done > 0; }, testing_support::boundedWaitMs(20000)));
    // The observer may see the end of the run before the overlay's posted reaction to it has run.
    ASSERT_TRUE(pumpPosted());
    EXPECT_NE(updater->lastError(), "");
    // The whole sequence is compared, so a second showing or a repeated hide would fail even if
    // the overlay ended up hidden.
    EXPECT_EQ(visibility, (std::vector<bool> { true, false }));
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(UpdateOverlay, ValuesOutsideZeroToOneAreKeptAndAnimateTheBar)
{
    open("/big.zip", false);
    updater->started();
    ASSERT_TRUE(overlay->isVisible());
    auto& bar = panel().progressBar();
    const struct
    {
        double value;
        bool animated;
    } cases[] = { { -1.0, true }, { 1.5, true }, { 0.5, false }, { 0.0, false } };
    for (const auto& c : cases)
    {
        updater->progress.set(c.value);
        // On the message thread the value is stored within the call, so nothing needs pumping
        // first.
        EXPECT_EQ(panel().progressValue(), c.value);
        // The bar takes the value on its own timer: it is looked at, two
        // pictures 150 ms apart, until it shows the value as it should.
        bool differs = false;
        bool blue = false;
        // One attempt, repeated by pumpUntil. Both flags start afresh each time, as a bar still
        // moving from the previous value would otherwise spoil every later attempt; they live
        // outside so the failure message can show the last result.
        const auto shows = [&] {
            const auto first = drawing::snapshot(bar);
            // Pumping, not sleeping, so the bar's timer can run between the two pictures.
            testing_support::pumpFor(150);
            const auto second = drawing::snapshot(bar);
            differs = false;
            blue = false;
            for (int x = 0; x < bar.getWidth(); ++x)
            {
                const int y = bar.getHeight() / 2;
                differs = differs || first.getPixelAt(x, y) != second.getPixelAt(x, y);
                // The spinning stripes are the bar colour at 85 % over black.
                const auto p = first.getPixelAt(x, y);
                blue = blue || (p.getBlue() > 0xc0 && p.getRed() < 0x10 && p.getGreen() > 0x40);
            }
            // Movement is expected only outside 0 to 1, and blue for every value except 0: at 0.5
            // the bar must be still and partly blue.
            return differs == c.animated && blue == (c.value != 0.0);
        };
        EXPECT_TRUE(pumpUntil(shows, testing_support::boundedWaitMs(10000)))
            << c.value << ": moving " << differs << ", blue " << blue;
    }
}

TEST_F(UpdateOverlay, EveryShowingStartsTheBarAtZero)
{
    open("/big.zip", false);
    updater->started();
    updater->progress.set(0.6);
    // Gives the bar time to draw the 0.6, so that there is an old picture which the next showing
    // must not bring back.
    testing_support::pumpFor(300);
    updater->done();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(panel().progressValue(), 0.0);

    // Hidden: a done alone keeps it hidden.
    updater->progress.set(0.8);
    // Must clear the 0.8 set while hidden, although there is no visible overlay to hide.
    updater->done();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(panel().progressValue(), 0.0);

    updater->started();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(panel().progressValue(), 0.0);
    // The bar takes up a new value at its next refresh tick, which a loaded
    // machine may delay.
    juce::Image bar;
    // Row 12 is the middle of the 24 pixel high bar. Once its first column is black, the loop
    // below demands the same of the whole row except 2 pixels at either end.
    ASSERT_TRUE(testing_support::pumpUntil([&] {
        bar = drawing::snapshot(panel().progressBar());
        return drawing::near(bar.getPixelAt(2, 12), 0xff000000);
    })) << "the bar's first black column";
    for (int x = 2; x < bar.getWidth() - 2; ++x)
        ASSERT_TRUE(drawing::near(bar.getPixelAt(x, 12), 0xff000000))
            << x << ": " << drawing::hex(bar.getPixelAt(x, 12));
}

TEST_F(UpdateOverlay, AValueSetOnAnotherThreadIsStoredOnTheMessageThread)
{
    open("/big.zip", false);
    // The join holds the message thread until the worker has finished, so the store can only be
    // waiting in the queue and the 0.0 below does not depend on timing.
    std::thread([&] { updater->progress.set(0.7); }).join();
    EXPECT_EQ(panel().progressValue(), 0.0) << "not before the message thread ran the posted store";
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(panel().progressValue(), 0.7);

    // The panel's own setter must hand over in the same way when it is called directly from
    // another thread.
    std::thread([&] { panel().SetProgress(0.3); }).join();
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(panel().progressValue(), 0.3);
}

TEST_F(UpdateOverlay, TheOverlayMayGoWhileAnotherThreadSignals)
{
    open("/big.zip", false);
    // Until well after the overlay has gone, with a bounded number of posts.
    std::atomic<bool> gone { false };
    std::thread worker([&] {
        // Goes on for up to 200 rounds after the overlay has gone, and never beyond 20000 in all,
        // so the message queue stays bounded even if this thread runs far ahead.
        for (int i = 0, after = 0; i < 20000 && after < 200; ++i)
        {
            updater->progress.set((i % 10) / 10.0);
            updater->started();
            if (gone)
                ++after;
            std::this_thread::yield();
        }
    });
    // Lets signals arrive while the overlay is still alive, so that its removal falls in the
    // middle of the traffic.
    testing_support::pumpFor(20);
    overlay.reset();
    gone = true;
    // The worker uses the updater and the local flag, so it must have ended before either is
    // destroyed.
    worker.join();
    // Delivers the posts still queued for the overlay that is gone; these must not touch it.
    EXPECT_TRUE(pumpPosted());
}

TEST_F(UpdateOverlay, TheVeilIsHalfBlackAndDrawsNoTitleBar)
{
    open("/big.zip", false);
    updater->started();
    // The overlay is pictured without its host, so the veil's own alpha can be read and not its
    // blend with the grey. The points near the top lie where a title bar's left end, middle and
    // right end would be.
    const auto veil = drawing::snapshot(*overlay);
    EXPECT_TRUE(drawing::near(veil.getPixelAt(2, 2), 0x80000000)) << drawing::hex(veil.getPixelAt(2, 2));
    EXPECT_TRUE(drawing::near(veil.getPixelAt(600, 10), 0x80000000)) << drawing::hex(veil.getPixelAt(600, 10));
    EXPECT_TRUE(drawing::near(veil.getPixelAt(1190, 10), 0x80000000)) << drawing::hex(veil.getPixelAt(1190, 10));
    // Either there is no close button, or it has been given no area, so it can neither be seen nor
    // clicked.
    if (auto* close = overlay->getCloseButton(); close != nullptr)
    {
        EXPECT_TRUE(close->getBounds().isEmpty());
    }
}

TEST_F(UpdateOverlay, CancelsFaceIsClearAndDarkensWhileHeld)
{
    open("/big.zip", false);
    auto& button = panel().cancelButton();
    // Held, the face is black at 0x1a, 26 of 255 or about 10 %; hovering must not change it.
    const struct
    {
        juce::Button::ButtonState state;
        juce::uint32 face;
    } cases[] = {
        { juce::Button::buttonNormal, 0x00000000 },
        { juce::Button::buttonOver, 0x00000000 },
        { juce::Button::buttonDown, 0x1a000000 },
    };
    for (const auto& c : cases)
    {
        button.setState(c.state);
        const auto face = drawing::snapshot(button);
        // Away from the text and the rounded corners.
        for (const auto p : { juce::Point<int>(10, 10), juce::Point<int>(270, 40), juce::Point<int>(140, 3) })
            EXPECT_TRUE(drawing::near(face.getPixelAt(p.x, p.y), c.face, 1))
                << c.state << " at " << p.toString() << ": " << drawing::hex(face.getPixelAt(p.x, p.y));
    }
    EXPECT_EQ(button.label.getText(), "Cancel");
    // Both start as true, the opposite of what is checked, so the result cannot come from the
    // initial value.
    bool self = true, children = true;
    button.label.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "clicks reach the button";
}
