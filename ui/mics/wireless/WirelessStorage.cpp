/*
 * Shows how full a transmitter's recording storage is, lets the user pick the recording quality
 * and starts the erasing of the recordings. When the target changes, the links to the old unit are
 * cut and new ones are made to the quality, storage state, volume path and recording mode of the
 * next. A change in one of these leads to UpdateStatus, which works out text, bar, icon and
 * enabled controls afresh from the unit's record. Choices go the other way: the selector writes
 * the record, and the delete button asks first and then starts the formatter.
 */
#include "ui/mics/wireless/WirelessStorage.h"

#include "common/ThreadChecks.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "platform/storage/FatVolume.h"
#include "session/OrvaneSession.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/mics/wireless/Confirmation.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const overwriteSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14">
<path d="M12 7 A5 5 0 1 1 9.5 2.7" fill="none" stroke="#FFFFFF" stroke-width="1.6"/>
<path d="M8 0.5 L12.5 2.5 L8.8 5.6 Z" fill="#FFFFFF"/></svg>)";
const char* const wastebasketSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12">
<rect x="0.5" y="1.5" width="11" height="1.5" fill="#FFFFFF"/><rect x="4" y="0" width="4" height="1.5" fill="#FFFFFF"/>
<path d="M1.8 3.8 L10.2 3.8 L9.4 12 L2.6 12 Z" fill="#FFFFFF"/></svg>)";

// The default for spaceQuery. A failed query stays empty, which UpdateStatus reports as unreadable
// storage.
std::optional<WirelessStorage::Space> statvfsSpace(const std::string& path)
{
    const auto space = storage::fileSystemSpace(path);
    if (!space)
        return std::nullopt;
    return WirelessStorage::Space { space->totalBytes, space->availableBytes };
}

} // namespace

// --- usage bar -----------------------------------------------------------------------

void WirelessStorage::UsageBar::setValue(double v)
{
    // UpdateStatus sets the value on every signal, so an equal one must not cause a repaint.
    if (v != value)
    {
        value = v;
        repaint();
    }
}

void WirelessStorage::UsageBar::setBarColour(juce::Colour c)
{
    if (c != barColour)
    {
        barColour = c;
        repaint();
    }
}

void WirelessStorage::UsageBar::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float radius = area.getHeight() / 2.0f;
    g.setColour(GetUIColour(23));
    g.fillRoundedRectangle(area, radius);
    g.setColour(barColour);
    // A negative value means that the share is unknown, not that the bar is empty.
    if (value < 0.0)
    {
        // Still stripes: the share is not known yet.
        juce::Graphics::ScopedSaveState saved(g);
        // The clip gives the stripes the bar's round ends; the saved state lifts it again on
        // return.
        juce::Path clip;
        clip.addRoundedRectangle(area, radius);
        g.reduceClipRegion(clip);
        const float h = area.getHeight();
        for (float x = -h; x < area.getWidth(); x += h)
        {
            // A stripe is half as wide as the bar is high and leans right by the same amount: at
            // height 28 it is 14 wide, with one every 28 pixels.
            juce::Path stripe;
            stripe.addQuadrilateral(x, h, x + h * 0.5f, h, x + h, 0.0f, x + h * 0.5f, 0.0f);
            g.fillPath(stripe);
        }
        return;
    }
    // Values above 1 fill the bar and no more. The corner radius shrinks with a narrow filling, so
    // that it never exceeds half its width.
    const auto filled = area.withWidth(area.getWidth() * static_cast<float>(std::min(value, 1.0)));
    g.fillRoundedRectangle(filled, std::min(radius, filled.getWidth() / 2.0f));
}

// --- panel -----------------------------------------------------------------------------

double WirelessStorage::bytesPerHour(std::uint32_t kind, int quality)
{
    // These two kinds record at one rate whatever the quality. For the others, quality 0 takes
    // about 90.3 million bytes an hour and any other value about 527.4 million.
    if (kind == BaseSessionInfo::VesperTx || kind == BaseSessionInfo::Airlet3Tx)
        return 691200000.0;
    return quality == 0 ? 10749600000.0 / 119.0 : 8966160000.0 / 17.0;
}

WirelessStorage::WirelessStorage(OrvaneSession& s, Airlet2DiskFormatter& formatter)
    : spaceQuery(statvfsSpace),
      confirmation(&alertConfirmation()),
      session(s),
      diskFormatter(formatter),
      recordingLabel({}, juce::translate("RECORDING")),
      overwriteIcon(createDrawableFromSvg(overwriteSvg))
{
    recordingLabel.setFont(getAppFont(1, 1.0f).withPointHeight(14.0f));
    recordingLabel.setJustificationType(juce::Justification::right);
    addAndMakeVisible(recordingLabel);

    // Item ids start at 1 because a ComboBox uses 0 for no selection. The record's quality is
    // therefore the id less 1: compressed is 0, uncompressed is 1.
    qualitySelector.addItem(juce::translate("RECORDING_COMPRESSED"), 1);
    qualitySelector.addItem(juce::translate("RECORDING_UNCOMPRESSED"), 2);
    qualitySelector.setColour(juce::ComboBox::outlineColourId, GetUIColour(2));
    qualitySelector.setJustificationType(juce::Justification::left);
    qualitySelector.addListener(this);
    addChildComponent(qualitySelector);

    usageBar.setAccessible(false);
    addAndMakeVisible(usageBar);
    if (overwriteIcon != nullptr)
    {
        overwriteIcon->setInterceptsMouseClicks(false, false);
        addChildComponent(*overwriteIcon);
    }

    statusText.setFont(getAppFont(0, 1.0f).withPointHeight(12.0f));
    statusText.setJustificationType(juce::Justification::centredBottom);
    addAndMakeVisible(statusText);

    if (auto bin = createDrawableFromSvg(wastebasketSvg))
        deleteButton.setImages(bin.get());
    deleteButton.setColour(juce::TextButton::buttonColourId, GetUIColour(26));
    deleteButton.setColour(juce::ComboBox::outlineColourId, GetUIColour(26));
    deleteButton.setClickingTogglesState(false);
    deleteButton.addListener(this);
    deleteButton.setDescription("Format storage");
    // Stays off until UpdateStatus has read the size of a volume.
    deleteButton.setEnabled(false);
    addAndMakeVisible(deleteButton);

    targetChanged = targetDevice.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    targetChanging = targetDevice.changing.connect([this](UID) { OnTargetChanging(); });
    showLink = showRecordingQuality.changed.connect([this](bool v) { OnShowRecordingQualityChanged(v); });
    lookAndFeelChanged();
}

WirelessStorage::~WirelessStorage()
{
    // Comes first, so that an answer to a question still open finds no panel and does nothing.
    masterReference.clear();
    qualitySelector.removeListener(this);
    deleteButton.removeListener(this);
}

void WirelessStorage::OnTargetChanging()
{
    // From here on, signals of the old unit no longer reach the display, and the wait for its
    // volume no longer counts as busy.
    busy.set(false);
    for (auto* link : { &qualityLink, &stateLink, &pathLink, &modeLink })
        link->disconnect();
}

void WirelessStorage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Any other kind leaves the panel without links to a unit.
    if (!isUsbTransmitterKind(uid.kind()))
        return;
    auto& info = session.GetDevice(uid);
    qualityLink = info.recordingQuality.changed.connect([this](unsigned char q) { OnRecordingQualityChanged(q); });
    stateLink = info.massStorageState.changed.connect([this](MassStorageState) { UpdateStatus(); });
    pathLink = info.massStorageVolume.changed.connect([this](const juce::String&) { UpdateStatus(); });
    modeLink = info.recordingMode.changed.connect([this](WirelessTxDeviceTypes::RecordingModeType) { UpdateStatus(); });
    // Sent without notification, as comboBoxChanged would otherwise write the shown value back to
    // the record. Quality 0 selects id 1.
    qualitySelector.setSelectedId(info.recordingQuality.get() + 1, juce::dontSendNotification);
    UpdateStatus();
}

void WirelessStorage::OnRecordingQualityChanged(unsigned char q)
{
    qualitySelector.setSelectedId(q + 1, juce::dontSendNotification);
    // The hours remaining depend on the quality.
    UpdateStatus();
}

void WirelessStorage::OnShowRecordingQualityChanged(bool v)
{
    qualitySelector.setVisible(v);
    // The bar has a row of its own only while the selector is visible.
    resized();
}

void WirelessStorage::UpdateStatus()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto& info = session.GetDevice(targetDevice.get());
    // The values start as those of a unit without mounted storage: no text, an empty bar and no
    // deleting. The branches below change only what differs, and everything is applied together at
    // the end.
    juce::String text;
    double newUsage = 0.0;
    auto colour = GetUIColour(25);
    bool deletable = false, overwriting = false;
    float opacity = 1.0f;

    if (info.massStorageState.get() != massStorageRequested)
    {
        // Of the states other than requested, only the failed one has a message.
        if (info.massStorageState.get() == massStorageFailed)
            text = juce::translate("MOUNTING_MASS_STORAGE_ERROR");
    }
    else if (info.massStorageVolume.get().isEmpty())
    {
        // Mounting was requested but no path has arrived yet. The -1 draws the stripes, raises
        // busy and locks the quality selector further down.
        text = juce::translate("CALCULATING");
        newUsage = -1.0;
        colour = juce::Colour(0xff545454);
        opacity = 0.25f;
    }
    else
    {
        const auto space = spaceQuery ? spaceQuery(info.massStorageVolume.get().toStdString()) : std::nullopt;
        // A missing query counts as a failed one. Ruling out a total of 0 also keeps the division
        // for the bar valid.
        if (!space || space->totalBytes == 0)
        {
            // Nothing known of the volume: neither full nor safe to erase.
            text = juce::translate("The recording storage could not be read");
        }
        else
        {
            const auto total = space->totalBytes;
            // Free space reported above the total is cut to it, so that total - free cannot go
            // below zero.
            const auto free = std::min(space->freeBytes, total);
            if (free == 0)
            {
                text = juce::translate("No free space. Oldest recordings will be overwritten");
                colour = GetUIColour(24);
                overwriting = true;
            }
            else
            {
                const auto kind = info.uid.kind();
                const bool fixedRate = kind == BaseSessionInfo::VesperTx || kind == BaseSessionInfo::Airlet3Tx;
                // With 2,000,000,000 bytes free, a fixed-rate kind has 2.89 hours and shows "2 ".
                // Another kind at quality 1 has 3.79 hours and shows "3+ ", the plus standing for
                // the part hour dropped.
                const double hours = static_cast<double>(free) / bytesPerHour(kind, info.recordingQuality.get());
                const double whole = std::floor(hours);
                const juce::String mark = !fixedRate && hours > whole ? "+ " : " ";
                text = juce::String(static_cast<juce::int64>(whole)) + mark + juce::translate("HOURS REMAINING");
            }
            // The least filling shown is 0.09, which on a 320-pixel bar is 28.8 pixels, about the
            // bar's height, so its ends stay round. A volume 5 percent full thus shows as 9
            // percent, a full one as 1.
            newUsage = std::max(0.09, static_cast<double>(total - free) / static_cast<double>(total));
            deletable = true;
        }
    }

    statusText.setText(text, juce::dontSendNotification);
    deleteButton.setEnabled(deletable);
    if (overwriteIcon != nullptr)
        overwriteIcon->setVisible(overwriting);
    usageBar.setAlpha(opacity);
    usageBar.setBarColour(colour);
    usage = newUsage;
    usageBar.setValue(usage);
    // The exact comparison works because -1.0 is assigned as it stands and never calculated.
    busy.set(usage == -1.0);
    const auto mode = info.recordingMode.get();
    // The quality cannot be changed in these two recording modes, nor while the volume is awaited.
    qualitySelector.setEnabled(mode != WirelessTxDeviceTypes::recordingAlways
                               && mode != WirelessTxDeviceTypes::recordingButton && usage != -1.0);
    // The status text is centred by its own width, which may just have changed.
    resized();
}

void WirelessStorage::comboBoxChanged(juce::ComboBox*)
{
    // An id of 0 means that nothing is selected, and then the record is left alone.
    const int id = qualitySelector.getSelectedId();
    if (id > 0)
        session.GetDevice(targetDevice.get()).recordingQuality.set(static_cast<unsigned char>(id - 1));
}

void WirelessStorage::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (b != &deleteButton || confirmation == nullptr)
        return;
    // The unit shown now is the one the user is asked about.
    const UID asked = targetDevice.get();
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::NoIcon)
                       .withTitle(juce::translate("DELETE_RECORDINGS_TITLE"))
                       .withMessage(juce::translate("DELETE_RECORDINGS_MESSAGE"))
                       .withButton(juce::translate("CANCEL"))
                       .withButton(juce::translate("DELETE"))
                       .withAssociatedComponent(getParentComponent());
    // The answer can come after the panel is gone; the weak reference is then null.
    juce::WeakReference<WirelessStorage> self(this);
    confirmation->ask(options, [self, asked](int result) {
        // Only result 1 erases. The unit passed on is the one asked about, even if the panel shows
        // another by now.
        if (result == 1 && self != nullptr)
            self->deleteRecordingsOf(asked);
    });
}

void WirelessStorage::deleteRecordingsOf(UID confirmed)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The unit may have vanished or lost its connection while the question was open, so both are
    // checked again before the formatter starts.
    auto* device = session.FindDevice(confirmed);
    if (device == nullptr || !device->info.connected.get())
        return;
    diskFormatter.Start(confirmed.unit());
}

void WirelessStorage::lookAndFeelChanged()
{
    recordingLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    statusText.setColour(juce::Label::textColourId, GetUIColour(27));
    qualitySelector.setColour(juce::ComboBox::backgroundColourId, GetUIColour(29));
    qualitySelector.setColour(juce::ComboBox::arrowColourId, GetUIColour(29));
    qualitySelector.setColour(juce::ComboBox::buttonColourId, GetUIColour(43));
}

void WirelessStorage::paint(juce::Graphics& g)
{
    g.fillAll(GetUIColour(14));
    // The bar is a child and paints over this shape, which leaves a rim of 1 pixel around it.
    auto frame = usageBar.getBounds().expanded(1);
    frame.setSize(std::max(frame.getWidth(), 0), std::max(frame.getHeight(), 0));
    g.setColour(GetUIColour(22));
    g.fillRoundedRectangle(frame.toFloat(), 14.0f);
}

void WirelessStorage::resized()
{
    const int w = getWidth();
    auto area = getLocalBounds();
    area.removeFromTop(31);
    auto row = area.removeFromTop(29);
    recordingLabel.setBounds(row.removeFromLeft(187));
    row.removeFromLeft(13);
    juce::Rectangle<int> barRow;
    // Both layouts start the bar at x 204. With the selector visible it goes on a second row,
    // whose top is at 31 + 29 + 19 = 79; otherwise it follows the caption, at 187 + 13 + 4.
    if (qualitySelector.isVisible())
    {
        qualitySelector.setBounds(row.removeFromLeft(358));
        area.removeFromTop(19);
        barRow = area.removeFromTop(28);
        barRow.setLeft(std::min(w, 204));
    }
    else
    {
        row.removeFromLeft(4);
        barRow = row;
    }
    auto bar = barRow;
    usageBar.setBounds(bar.removeFromLeft(320));
    if (overwriteIcon != nullptr)
        overwriteIcon->setTransformToFit(juce::Rectangle<int>(usageBar.getX() + (usageBar.getWidth() - 16) / 2,
                                                              usageBar.getY() + (usageBar.getHeight() - 16) / 2, 16, 16)
                                             .toFloat(),
                                         juce::RectanglePlacement::centred);
    bar.removeFromLeft(5);
    deleteButton.setBounds(bar.removeFromLeft(28));

    // The extra 20 pixels leave room for the label's borders, so that the text is not squeezed or
    // cut.
    const int textWidth = static_cast<int>(std::ceil(statusText.getFont().getStringWidthFloat(statusText.getText())))
                          + 20;
    const int x0 = std::min(w, 204);
    // Centres the text on the 325 pixels that hold the bar and its gap. A text label 125 wide
    // starts at 204 + 100 = 304; one wider than 325 sticks out equally on both sides.
    const int x = x0 + (std::min(w - x0, 325) - textWidth) / 2;
    const int below = std::max(getHeight() - barRow.getBottom(), 0);
    // With at least 21 pixels under the bar the text starts right below it. With less it moves up
    // by half of what is lacking: 5 pixels left give (21 - 5) >> 1 = 8.
    const int y = barRow.getBottom() - ((21 - std::min(below, 21)) >> 1);
    statusText.setBounds(x, y, textWidth, 21);
}
