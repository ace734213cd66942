/*
 * Lays out, paints and updates the rows of a firmware update list. A row reacts to its observable
 * properties: the base constructor connects their changes to slots that rebuild the version texts,
 * choose which child components show, and repaint. The derived rows add their own slots or
 * painting on top, so the base's work comes first. The battery row also runs a loop: a timer on
 * the message thread starts a query on a worker, and the answer comes back to the message thread,
 * where it ends the check or lets the next tick ask again.
 */
#include "ui/common/firmware/FirmwareUpdateRows.h"

#include "ui/common/AppFont.h"
#include "ui/common/firmware/FirmwareWindowLookAndFeel.h"
#include "ui/common/SvgDrawable.h"

#include "common/Clock.h"
#include "devices/wireless/WirelessDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"

#include <algorithm>
#include <cmath>

namespace {

juce::String formatVersion(const FirmwareVersion& v)
{
    return juce::String::formatted("%d.%d.%d", int(v.major), int(v.minor), int(v.patch));
}

juce::Font pointFont(bool bold, float points)
{
    // The 1.0f is only a placeholder height; withPointHeight sets the real one.
    return getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(points);
}

} // namespace

const char* firmwarePlugIconSvg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"11\" height=\"35\" viewBox=\"0 0 11 35\">"
           "<path d=\"M5.5 0 L9.5 5 L7 5 L7 10 L4 10 L4 5 L1.5 5 Z\" fill=\"#6DCC4C\"/>"
           "<rect x=\"1\" y=\"14\" width=\"9\" height=\"12\" rx=\"1\" fill=\"none\" stroke=\"#000000\"/>"
           "<rect x=\"3\" y=\"26\" width=\"5\" height=\"8.5\" fill=\"none\" stroke=\"#000000\"/>"
           "<rect x=\"3\" y=\"16.5\" width=\"1.5\" height=\"3\" fill=\"#000000\"/>"
           "<rect x=\"6.5\" y=\"16.5\" width=\"1.5\" height=\"3\" fill=\"#000000\"/></svg>";
}

// Stretches the look and feel's tick to fill its box exactly, whatever its own proportions, by
// mapping three corners of its bounds onto three of the box. At the 33 x 33 that resized gives it,
// the box is 19 x 13 at (7, 10). At 14 wide or 20 high and below, the box is empty and just the
// disc is drawn; an empty path is skipped too, as its bounds give no usable mapping.
void Tick::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour(juce::Colour(firmware_colours::green));
    g.fillEllipse(bounds.toFloat());
    const auto area = juce::Rectangle<int>(bounds.getX() + 7, bounds.getY() + 10, std::max(0, bounds.getWidth() - 14),
                                           std::max(0, bounds.getHeight() - 20))
                          .toFloat();
    if (area.isEmpty())
        return;
    auto shape = getLookAndFeel().getTickShape(0.75f);
    const auto pathBounds = shape.getBounds();
    if (pathBounds.isEmpty())
        return;
    shape.applyTransform(juce::AffineTransform::fromTargetPoints(pathBounds.getTopLeft(), area.getTopLeft(),
                                                                 pathBounds.getTopRight(), area.getTopRight(),
                                                                 pathBounds.getBottomLeft(), area.getBottomLeft()));
    g.setColour(juce::Colours::white);
    g.fillPath(shape);
}

FirmwareUpdateItem::FirmwareUpdateItem(UID uid, const juce::String& serialNumber,
                                       std::unique_ptr<juce::Drawable> picture, BatteryState batteryState,
                                       bool updatable, int indent)
    : uid(uid),
      serialNumber(serialNumber),
      plugIcon(createDrawableFromSvg(firmwarePlugIconSvg())),
      batteryState(batteryState),
      picture(std::move(picture)),
      updatable(updatable),
      indent(indent)
{
    updateButton.setColour(juce::TextButton::buttonColourId, juce::Colour(firmware_colours::blue));
    retryButton.setColour(juce::TextButton::buttonColourId, juce::Colour(firmware_colours::orange));
    for (auto* button : { &updateButton, &retryButton })
    {
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        // Update and Retry raise the same request. The this-> is needed: a plain uid would name
        // the constructor's parameter, which the lambda does not capture.
        button->onClick = [this] { requestUpdate(this->uid); };
        addChildComponent(*button);
    }
    addChildComponent(tick);

    progressBar.setPercentageDisplay(false);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(firmware_colours::darkGrey));
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(firmware_colours::green));
    addChildComponent(progressBar);

    statusLabel.setFont(pointFont(true, 14.0f));
    statusLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    statusLabel.setJustificationType(juce::Justification::centred);
    statusLabel.setAlpha(0.4f);
    statusLabel.setInterceptsMouseClicks(false, false);
    // Added after the progress bar, whose bounds it shares, so the text lies in front of the bar.
    addChildComponent(statusLabel);

    // The slots take any arguments and ignore them, so one lambda fits properties of different
    // types; what they need they read back from the properties with get().
    const auto repaintRow = [this](auto&&...) { repaint(); };
    const auto versions = [this](auto&&...) { UpdateVersionTexts(); };
    const auto buttons = [this](auto&&...) { UpdateButtonVisibility(); };
    const auto buttonsAndRepaint = [this](auto&&...) {
        UpdateButtonVisibility();
        repaint();
    };
    connections.emplace_back(title.changed.connect(repaintRow));
    connections.emplace_back(currentVersion.changed.connect(versions));
    connections.emplace_back(availableVersion.changed.connect(versions));
    connections.emplace_back(needsUpdate.changed.connect(versions));
    connections.emplace_back(batteryLow.changed.connect(buttons));
    connections.emplace_back(updateFailed.changed.connect(buttonsAndRepaint));
    connections.emplace_back(inProgress.changed.connect(buttons));
    connections.emplace_back(connected.changed.connect(buttonsAndRepaint));
    connections.emplace_back(updatesThroughReceiver.changed.connect(buttonsAndRepaint));
    connections.emplace_back(progress.changed.connect([this](float p) { progressValue = p; }));
    connections.emplace_back(statusText.changed.connect(
        [this](const juce::String& t) { statusLabel.setText(t, juce::dontSendNotification); }));
    // Busy only greys the buttons out; whether they show is decided in UpdateButtonVisibility,
    // which does not look at busy.
    connections.emplace_back(busy.changed.connect([this](bool b) {
        updateButton.setEnabled(!b);
        retryButton.setEnabled(!b);
    }));
    connections.emplace_back(unavailableReason.changed.connect(buttonsAndRepaint));
    connections.emplace_back(failureReason.changed.connect(repaintRow));

    // addChildComponent leaves a child hidden, so this first pass shows what the starting values
    // call for.
    UpdateButtonVisibility();
}

FirmwareUpdateItem::~FirmwareUpdateItem() = default;

void FirmwareUpdateItem::setBatteryState(BatteryState state)
{
    batteryState = state;
    UpdateButtonVisibility();
    repaint();
}

// Decides from scratch what the right-hand side shows, so it can be called after any change and in
// any order. The tick needs needsUpdate false and both buttons need it true, while Update and
// Retry want opposite values of updateFailed, so at most one of the three is visible in the slot
// they share. Example: an updatable, obtainable row with needsUpdate set shows Update; once
// inProgress is set it shows the bar instead; if the run ends with updateFailed set it shows
// Retry, but only while connected.
void FirmwareUpdateItem::UpdateButtonVisibility()
{
    // The status line belongs to the run: left showing after it, its last
    // text would lie over the Retry button or the tick in the same slot.
    statusLabel.setVisible(inProgress.get());
    // Until the battery is known neither a button nor the tick may show, whatever the other
    // properties say.
    if (batteryState == BatteryState::Checking)
    {
        tick.setVisible(false);
        updateButton.setVisible(false);
        retryButton.setVisible(false);
        progressBar.setVisible(false);
        return;
    }
    // Set before the updatable test, so a row that cannot be updated from here still gets its tick
    // when it is up to date.
    tick.setVisible(!inProgress.get() && !updateFailed.get() && !needsUpdate.get() && !batteryLow.get());
    if (!updatable)
    {
        updateButton.setVisible(false);
        retryButton.setVisible(false);
        progressBar.setVisible(false);
        return;
    }
    // Nothing is offered that cannot be had.
    const bool obtainable = unavailableReason.get().isEmpty();
    updateButton.setVisible(obtainable && needsUpdate.get() && !inProgress.get() && !updateFailed.get()
                            && !batteryLow.get());
    retryButton.setVisible(obtainable && needsUpdate.get() && updateFailed.get() && connected.get() && !inProgress.get()
                           && !batteryLow.get());
    // A run that goes through the receiver shows its status text without a bar.
    progressBar.setVisible(inProgress.get() && !updatesThroughReceiver.get());
}

// Builds the texts that paint shows. With 1.2.3 current and 1.3.0 offered, both texts are set and
// paint puts an arrow between them. With nothing known on offer, or 1.2.3 offered again, only the
// current text is set, and it becomes "1.2.3!" if needsUpdate is on. The test is for difference,
// not order, so an offered 1.2.0 is shown as well.
void FirmwareUpdateItem::UpdateVersionTexts()
{
    availableVersionText = {};
    currentVersionText = formatVersion(currentVersion.get());
    // A version nobody knows (none offered, 0.0.0, or none told yet) is
    // never shown as an update.
    const auto offered = availableVersion.get();
    const bool known = !offered.isZero() && offered != FirmwareVersion::unknown();
    if (known && currentVersion.get() != offered)
        availableVersionText = formatVersion(offered);
    else if (needsUpdate.get())
        currentVersionText << "!";
    // This method is also the base's only slot for needsUpdate, on which the buttons and the tick
    // depend, so they are refreshed from here.
    UpdateButtonVisibility();
    repaint();
}

// Centres each child in the part of the row below its top 10 pixels: (h - 43) / 2 is (h - 10 - 33)
// / 2 for the 33 high buttons and tick, and (h - 30) / 2 the same for the 20 high bar. In a row 63
// high the buttons start at 20 and the bar at 26. The tick ends 15 from the right edge, as the
// buttons do.
void FirmwareUpdateItem::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    progressBar.setBounds(w - 160, 10 + (h - 30) / 2, 150, 20);
    statusLabel.setBounds(progressBar.getBounds());
    const int y = 10 + (h - 43) / 2;
    updateButton.setBounds(w - 115, y, 100, 33);
    retryButton.setBounds(w - 115, y, 100, 33);
    tick.setBounds(w - 48, y, 33, 33);
}

// Where a reason text must end. The 321 is the x at which paint draws the plug icon, and 115 is
// the button offset from resized, so these numbers must change together. In a narrow row the
// result can lie left of the text's start; the callers guard against that.
int FirmwareUpdateItem::textRightEdge() const
{
    // Left of the plug icon where it is drawn, else of the button slot.
    if (updateFailed.get() && !connected.get() && updatable)
        return 321 - reasonGap / 2;
    return getWidth() - 115 - reasonGap / 2;
}

// Draws the picture, the title on the first line, and on the second either the failure or the
// versions with any reason after them. The text starts 53 right of the picture's left edge: at 68
// without indent, at 113 with an indent of 45. The second line is used up from the left, each
// piece taking its width off line2, so the order of the calls sets the order on screen.
void FirmwareUpdateItem::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int left = 15 + indent;
    if (picture != nullptr)
    {
        const juce::Rectangle<int> square(left, 10 + (h - 10 - 43) / 2, 43, 43);
        picture->drawWithin(g, square.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    const int textX = left + 43 + 10;
    auto column = juce::Rectangle<int>(textX, 13, std::max(0, w - textX), std::max(0, h - 13));
    const auto line1 = column.removeFromTop(19);
    auto line2 = column.removeFromTop(19);

    g.setColour(juce::Colours::black);
    g.setFont(pointFont(true, 14.0f));
    g.drawText(title.get(), line1, juce::Justification::centredLeft, true);

    const auto font = pointFont(false, 14.0f);
    g.setFont(font);
    // A reason is squeezed a little before it is cut.
    const auto drawReason = [&g](const juce::String& text, juce::Rectangle<int> box) {
        g.drawFittedText(text, box, juce::Justification::centredLeft, 1, 0.85f);
    };
    // A failure takes the whole second line: the versions and the unavailable reason are not
    // drawn.
    if (updateFailed.get())
    {
        g.setColour(juce::Colour(firmware_colours::orange));
        juce::String error = connected.get() ? "Could Not Update" : "Not connected";
        if (failureReason.get().isNotEmpty())
            error << ": " << failureReason.get();
        // The max keeps the box from ending left of where it starts; in a row too narrow it
        // becomes empty instead.
        drawReason(error, line2.withRight(std::max(line2.getX(), textRightEdge())));
        if (!connected.get() && updatable && plugIcon != nullptr)
            plugIcon->drawWithin(g, juce::Rectangle<float>(321.0f, 15.0f, 10.0f, 34.0f),
                                 juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Takes its rectangle by value, so trimming it leaves line2 alone. It must be called after the
    // version texts have taken their parts, since the reason starts in what is left.
    const auto reasonAfter = [&](juce::Rectangle<int> rest) {
        // Said where an update would otherwise be offered.
        if (unavailableReason.get().isEmpty() || !(needsUpdate.get() || availableVersionText.isNotEmpty()))
            return;
        rest.removeFromLeft(reasonGap);
        g.setColour(juce::Colour(firmware_colours::orange));
        drawReason(unavailableReason.get(), rest.withRight(std::max(rest.getX(), textRightEdge())));
    };

    const bool console = uid.kind() == BaseSessionInfo::Lumara;
    const auto textWidth = [&font](const juce::String& t) { return int(std::ceil(font.getStringWidthFloat(t))); };
    const bool two = availableVersionText.isNotEmpty();
    // Red means another version is on offer, orange that an update is needed but none can be
    // named, green that there is nothing to do.
    const auto colour = two                 ? firmware_colours::red
                        : needsUpdate.get() ? firmware_colours::orange
                                            : firmware_colours::green;
    g.setColour(juce::Colour(colour));
    // Rows of this kind measure their texts; the others use fixed columns of 38, 20 and 38, so
    // that the arrows line up from row to row. With the text at 68, the arrow is at 106 and the
    // offered version at 126.
    const auto currentBox = line2.removeFromLeft(console ? textWidth(currentVersionText) + 5 : 38);
    g.drawText(currentVersionText, currentBox, juce::Justification::centredLeft, true);
    if (!two)
    {
        reasonAfter(line2);
        return;
    }
    g.setColour(juce::Colours::black);
    g.drawText(juce::String(juce::CharPointer_UTF8("\xe2\x86\x92")), line2.removeFromLeft(20),
               juce::Justification::centredLeft, true);
    g.drawText(availableVersionText, line2.removeFromLeft(console ? textWidth(availableVersionText) : 38),
               juce::Justification::centredLeft, true);
    reasonAfter(line2);
}

FirmwareUpdateItemWithBuildN::FirmwareUpdateItemWithBuildN(UID uid, const juce::String& serialNumber,
                                                           std::unique_ptr<juce::Drawable> picture)
    : FirmwareUpdateItem(uid, serialNumber, std::move(picture), BatteryState::None, true, 0)
{
    const auto builds = [this](auto&&...) { UpdateBuildTexts(); };
    buildConnections.emplace_back(currentBuild.changed.connect(builds));
    buildConnections.emplace_back(availableBuild.changed.connect(builds));
    // The base also answers needsUpdate, with UpdateVersionTexts, which fills the same two texts
    // with version numbers. The build texts therefore have to be written again on this change.
    buildConnections.emplace_back(needsUpdate.changed.connect(builds));
}

// Uses the version texts for builds, so the base's paint draws them unchanged. Builds are compared
// as text: "41" and "42" give both with an arrow, while equal builds, or an empty available one,
// leave just the current.
void FirmwareUpdateItemWithBuildN::UpdateBuildTexts()
{
    currentVersionText = currentBuild.get();
    availableVersionText = availableBuild.get() != currentBuild.get() ? availableBuild.get() : juce::String();
    repaint();
}

// Starts in Checking, so the row offers nothing until a battery answer arrives or the queries run
// out. The last call starts the polling at once if the row is already connected and not busy.
FirmwareUpdateItemWithBattery::FirmwareUpdateItemWithBattery(HidDevices& hidDevices, juce::ThreadPool& workers, UID uid,
                                                             const juce::String& serialNumber,
                                                             std::unique_ptr<juce::Drawable> picture)
    : FirmwareUpdateItem(uid, serialNumber, std::move(picture), BatteryState::Checking, true, 0),
      hidDevices(hidDevices),
      workers(workers),
      clock(hidDevices.clock()),
      timer(std::make_unique<ClockTimer>(clock, [this] { timerCallback(); }))
{
    batteryLinks.emplace_back(batteryLow.changed.connect([this](bool) { repaint(); }));
    batteryLinks.emplace_back(connected.changed.connect([this](bool value) { OnConnectedChanged(value); }));
    batteryLinks.emplace_back(busy.changed.connect([this](bool) { UpdatePolling(); }));
    UpdatePolling();
}

// A query may still be on a worker when the row goes; its SafePointer is then null on the message
// thread and the answer is dropped.
FirmwareUpdateItemWithBattery::~FirmwareUpdateItemWithBattery()
{
    deviceHold.reset();
    timer->stop();
}

bool FirmwareUpdateItemWithBattery::isPolling() const
{
    return timer->isRunning();
}

void FirmwareUpdateItemWithBattery::OnConnectedChanged(bool value)
{
    if (value)
    {
        // A new connection starts the check afresh. Raising generation makes applyAnswer ignore a
        // query begun before it, and since that ignored answer will not clear queryRunning, it is
        // cleared here; otherwise the timer would never ask again. Losing the connection only
        // stops the polling and keeps the last battery state.
        ++generation;
        queryRunning = false;
        queries = 0;
        setBatteryState(BatteryState::Checking);
        checkStartMs = clock.nowMs();
        batteryLow.setAlways(false);
    }
    UpdatePolling();
}

// Keeps the device handle and the timer together: both exist while the unit is connected and no
// update is busy. The old handle is released first, because assigning a new one over it would
// create the second before the first was gone.
void FirmwareUpdateItemWithBattery::UpdatePolling()
{
    deviceHold.reset();
    if (connected.get() && !busy.get())
    {
        deviceHold = std::make_unique<HidDeviceHandle>(hidDevices, uid.unit());
        timer->start(pollMs);
    }
    else
    {
        timer->stop();
    }
}

void FirmwareUpdateItemWithBattery::timerCallback()
{
    // The row stays "Checking Battery" until the unit has answered (or has
    // been asked maxQueries times), so what it shows is what it knows.
    if (getBatteryState() != BatteryState::Checking || queryRunning)
        return;
    // The delay runs from the connection, not from the last query, so after an unanswered query
    // the next tick asks again without a further wait.
    if (clock.nowMs() - checkStartMs <= checkDelayMs)
        return;
    ask();
}

void FirmwareUpdateItemWithBattery::ask()
{
    // The query waits up to two seconds for a silent unit: never on the
    // message thread.
    queryRunning = true;
    ++queries;
    const int deviceId = uid.unit();
    const auto wanted = generation;
    juce::Component::SafePointer<FirmwareUpdateItemWithBattery> self(this);
    // The job captures this reference and copies, not the row itself, which may be deleted while
    // the query waits. The HidDevices object must outlive the jobs.
    HidDevices& table = hidDevices;
    workers.addJob([&table, deviceId, wanted, self] {
        bool low = false;
        const bool ok = QueryWirelessBatteryLow(deviceId, low, table);
        // Back to the message thread before the row is touched: the SafePointer is looked at only
        // there, where components are deleted.
        juce::MessageManager::callAsync([self, wanted, ok, low] {
            if (auto* row = self.getComponent())
                row->applyAnswer(wanted, ok, low);
        });
    });
}

// Ends a query. If the unit reconnected after a query of generation 3, its answer meets generation
// 4 and is dropped, leaving the newer query's queryRunning alone. An unanswered query below
// maxQueries leaves the state at Checking, so timerCallback tries again.
void FirmwareUpdateItemWithBattery::applyAnswer(std::uint64_t answerGeneration, bool ok, bool low)
{
    if (answerGeneration != generation)
        return;
    queryRunning = false;
    // A silent unit is given up on as not low, as the check without a
    // reading always ended. The state first: batteryLow's slots (the
    // window's buttons) read it.
    if (ok || queries >= maxQueries)
    {
        setBatteryState(BatteryState::Checked);
        batteryLow.setAlways(ok && low);
    }
    UpdateButtonVisibility();
    repaint();
}

// Writes the battery text at the right of the row, ending 20 from the edge. In both cases
// UpdateButtonVisibility hides the buttons and the tick, which would otherwise be painted over it.
void FirmwareUpdateItemWithBattery::paint(juce::Graphics& g)
{
    FirmwareUpdateItem::paint(g);
    auto area = getLocalBounds();
    area.removeFromRight(20);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(13.0f));
    if (getBatteryState() == BatteryState::Checking)
    {
        g.setColour(juce::Colours::black);
        g.drawText("Checking Battery", area, juce::Justification::centredRight, true);
    }
    else if (batteryLow.get())
    {
        g.setColour(juce::Colour(firmware_colours::red));
        g.drawText("Battery <5%", area, juce::Justification::centredRight, true);
    }
}

namespace {

// Three arcs over a dot (66 x 49).
constexpr const char* wirelessIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"66\" height=\"49\" viewBox=\"0 0 66 49\">"
    "<circle cx=\"33\" cy=\"43\" r=\"5\" fill=\"#000000\"/>"
    "<path d=\"M21 33 Q33 22 45 33 M12 24 Q33 6 54 24 M3 15 Q33 -10 63 15\" fill=\"none\" stroke=\"#000000\" "
    "stroke-width=\"5\" stroke-linecap=\"round\"/></svg>";

} // namespace

// Just one transmitter product makes the row updatable. The indent of 45 moves the picture to x
// 60, which leaves room for the wireless icon at 30 to 45.
FirmwareUpdateItemWireless::FirmwareUpdateItemWireless(UID uid, std::unique_ptr<juce::Drawable> picture,
                                                       std::uint16_t transmitterProductId)
    : FirmwareUpdateItem(uid, {}, std::move(picture), BatteryState::None, transmitterProductId == ProductIds::pipitTx,
                         45),
      transmitterProductId(transmitterProductId),
      wirelessIcon(createDrawableFromSvg(wirelessIconSvg))
{
}

// A row with another transmitter is not updatable and so has no buttons; when it needs an update,
// the plug icon is drawn at the right instead.
void FirmwareUpdateItemWireless::paint(juce::Graphics& g)
{
    FirmwareUpdateItem::paint(g);
    const int h = getHeight();
    if (wirelessIcon != nullptr)
        wirelessIcon->drawWithin(g, juce::Rectangle<float>(30.0f, 10.0f + float(h - 10 - 15) / 2.0f, 15.0f, 15.0f),
                                 juce::RectanglePlacement::centred, 1.0f);
    if (needsUpdate.get() && transmitterProductId != ProductIds::pipitTx && plugIcon != nullptr)
        plugIcon->drawWithin(
            g, juce::Rectangle<float>(float(getWidth() - 42), 10.0f + float(h - 10 - 34) / 2.0f, 10.0f, 34.0f),
            juce::RectanglePlacement::centred, 1.0f);
}
