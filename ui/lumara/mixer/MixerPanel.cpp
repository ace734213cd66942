/*
 * Lays out one console's audio mixer and keeps it in step with that console's stored state. A
 * change of built sets active, which binds the panel to the current device; a later device change
 * unbinds the old console in OnTargetChanging and binds the new one in OnTargetChanged. While
 * bound, changes in the console's info call the update methods, and a timer copies levels into the
 * meters. User choices travel the other way, into the info properties. During a strip drag,
 * dragActive holds UpdateStrips back until the new order is stored.
 */
#include "ui/lumara/mixer/MixerPanel.h"

#include "common/ThreadChecks.h"
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/MeterComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/mixer/MixSelectors.h"
#include "ui/lumara/mixer/MixerArtwork.h"
#include "ui/lumara/mixer/NewStripPopover.h"
#include "ui/lumara/mixer/Strip.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Pixels. Both resized() and the sort keys in componentMovedOrResized build on this width, so a
// strip must really be this wide for drags to reorder correctly.
constexpr int stripWidth = 120;
constexpr int outputMixCount = 13;

// True for the mixes that own a slot in outputmix_selection. The slot is the mix value minus one,
// so mix 5 uses slot 4 and mix 13 the last one, slot 12; mix 0 has no slot.
bool isOutputMix(int m)
{
    return m >= 1 && m <= outputMixCount;
}

} // namespace

// Creates every child once and wires the signals that last as long as the panel. Nothing is bound
// to a console yet: that waits for active to change.
MixerPanel::MixerPanel(Session& s, Property_Base<BaseSessionInfo::UID>& d, LumaraDialogues& layer)
    : session(s), device(d), dialogues(layer), meterTimer(s.clock(), [this] { timerCallback(); })
{
    mixSelector = std::make_unique<MixSelector>(currentMix);
    outputMixSelector = std::make_unique<OutputMixSelector>();
    levelonButton = std::make_unique<Button>(createDrawableFromSvg(mixer_artwork::levelon), s.clock());
    delayButton = std::make_unique<Button>(createDrawableFromSvg(mixer_artwork::delay), s.clock());
    masterMeter = std::make_unique<MeterComponent>(MeterComponent::horizontal);
    newStripButton = std::make_unique<NewStripButton>(s, device);
    lockCover = std::make_unique<FillComponent>(juce::Colour(0x80000000), FillComponent::rectangle, 3.0f);
    processingOverlay = std::make_unique<LumaraAudioProcessingOverlay>(s, device, currentMix, layer);

    MeterComponent::ColoursInfo colours;
    colours.background = juce::Colour(0xff000000);
    masterMeter->colours.set(colours);
    masterMeter->isStereo.set(true);
    masterMeter->channelGap.set(4);
    masterMeter->dbRange.set({ -60.0f, 6.0f });
    delayLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb7b7b7));
    delayLabel.setFont(GetLumaraFont(18.0f));
    leftLabel.setText("L", juce::dontSendNotification);
    rightLabel.setText("R", juce::dontSendNotification);
    for (auto* label : { &leftLabel, &rightLabel })
    {
        label->setBorderSize(juce::BorderSize<int>(0));
        label->setFont(GetLumaraFont(9.0f));
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, juce::Colour(0xffb7b7b7));
    }

    addAndMakeVisible(*mixSelector);
    addChildComponent(*outputMixSelector);
    addAndMakeVisible(*levelonButton);
    addAndMakeVisible(*delayButton);
    addAndMakeVisible(delayLabel);
    addAndMakeVisible(*masterMeter);
    addAndMakeVisible(leftLabel);
    addAndMakeVisible(rightLabel);
    addAndMakeVisible(*newStripButton);
    addAndMakeVisible(stripArea);
    // Children added later lie in front, so the lock cover is drawn over the strips and the
    // overlay over everything else. Both start hidden.
    addChildComponent(*lockCover);
    addChildComponent(*processingOverlay);
    // Clicks on the label arrive in this panel's own mouseDown, which has to tell them apart by
    // eventComponent.
    delayLabel.addMouseListener(this, false);

    using Mode = LumaraAudioProcessingOverlay::ModeType;
    own.push_back(levelonButton->onTap.connect([this] { processingOverlay->mode.set(Mode::MasterLevelon); }));
    own.push_back(delayButton->onTap.connect([this] { processingOverlay->mode.set(Mode::Delay); }));

    // A hold flips the stored switch, where a tap opens the overlay. The button is not touched
    // here: its toggle state follows when the stored value reports its change to
    // OnLevelonEnabledChanged.
    own.push_back(levelonButton->onHold.connect([this] {
        if (device.get().isNone())
            return;
        auto& on = GetLumaraInfo(session, device.get()).masterLevelon.on;
        on.set(!on.get());
    }));
    own.push_back(delayButton->onHold.connect([this] {
        if (device.get().isNone())
            return;
        auto& on = GetLumaraInfo(session, device.get()).audioDelay.on;
        on.set(!on.get());
    }));

    for (int i = 0; i < stripCount; ++i)
    {
        // The index i is at once the source type, the place in strips and the place in
        // info.audioSources, and it stays fixed. The order on screen lives in each strip's
        // position alone, so reordering never moves an array entry.
        auto strip = std::make_unique<Strip>(session, currentMix, stripsLocked, stripConstrainer,
                                             LumaraEnums::AudioSourceType(i));
        own.push_back(strip->dragging.changed.connect([this, i](bool now) { OnStripDragging(i, now); }));
        own.push_back(strip->sourceClicked.connect([this, i] {
            // The source goes in before the mode, so the overlay already has the clicked source
            // when its mode changes.
            processingOverlay->selectedSource.set(LumaraEnums::AudioSourceType(i));
            processingOverlay->mode.set(LumaraAudioProcessingOverlay::Source);
        }));
        strip->addComponentListener(this);
        stripArea.addChildComponent(*strip);
        strips[std::size_t(i)] = std::move(strip);
    }

    own.push_back(active.changed.connect([this](bool on) { OnActiveChanged(on); }));
    own.push_back(built.changed.connect([this](bool on) { active.set(on); }));
    // Fires for a click in the selector and also when OnCurrentMixChanged loads a stored
    // selection; in the second case the same value is written back to the slot it came from.
    own.push_back(outputMixSelector->selection.changed.connect(
        [this](LumaraEnums::OutputMixSelection sel) { OnSelectionChanged(sel); }));
    own.push_back(stripsLocked.changed.connect([this](bool on) { lockCover->setVisible(on); }));
}

// Timer and connections go first so that no tick or signal reaches a half-destroyed panel. The
// overlay refers to currentMix and goes while that still exists; the strips outlive this body, so
// the listener is taken off them here.
MixerPanel::~MixerPanel()
{
    meterTimer.stop();
    targetConnections.clear();
    targetChanging.disconnect();
    targetChanged.disconnect();
    own.clear();
    processingOverlay.reset();
    for (auto& strip : strips)
        strip->removeComponentListener(this);
    delayLabel.removeMouseListener(this);
}

// Unbinds first whichever way the value went, so a repeated activation can't leave two sets of
// connections. Turning on then follows the device and binds the current one at once, without
// waiting for a change.
void MixerPanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    meterTimer.stop();
    targetChanging.disconnect();
    targetChanged.disconnect();
    OnTargetChanging(device.get());
    if (!on)
        return;
    targetChanging = device.changing.connect([this](BaseSessionInfo::UID uid) { OnTargetChanging(uid); });
    targetChanged = device.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    OnTargetChanged(device.get());
}

// Releases the console being left. It reads device and not the argument, so it relies on device
// still holding the old value when changing fires.
void MixerPanel::OnTargetChanging(BaseSessionInfo::UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The meters tick only while bound: a closed window wakes nothing.
    meterTimer.stop();
    // Cut before the strips lose their targets, so the old console's signals can't run the update
    // methods halfway through.
    targetConnections.clear();
    // The mix and every strip's bit leave in one request.
    const LumaraMetersClient::RequestHold hold(session.GetLumaraMetersClient(device.get()));
    if (!device.get().isNone())
        session.GetLumaraMetersClient(device.get()).mix.set(LumaraEnums::MixType::noMix);
    // An empty target also makes timerCallback skip the strip.
    for (auto& strip : strips)
        strip->target.set(BaseSessionInfo::UID());
}

// Binds to the new console: connects to its properties, then pushes their present values through
// the same handlers, since a connection reports later changes only. With no device it returns with
// the timer still stopped and nothing connected.
void MixerPanel::OnTargetChanged(BaseSessionInfo::UID)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto uid = device.get();
    if (uid.isNone())
        return;
    const LumaraMetersClient::RequestHold hold(session.GetLumaraMetersClient(uid));
    auto& info = GetLumaraInfo(session, uid);
    auto& record = session.GetDevice(uid);
    mixSelector->model.set(record.lumaraModel.get());
    targetConnections.push_back(
        record.lumaraModel.changed.connect([this](LumaraBoardConfig::Model m) { mixSelector->model.set(m); }));

    auto& delay = info.audioDelay;
    targetConnections.push_back(delay.displayUnit.changed.connect([this](auto) { UpdateDelay(); }));
    targetConnections.push_back(delay.valueMs.changed.connect([this](auto) { UpdateDelay(); }));
    targetConnections.push_back(info.frameRate.changed.connect([this](auto) { UpdateDelay(); }));
    targetConnections.push_back(currentMix.changed.connect([this](LumaraEnums::MixType m) { OnCurrentMixChanged(m); }));
    targetConnections.push_back(
        info.masterLevelon.on.changed.connect([this](bool on) { OnLevelonEnabledChanged(on); }));
    targetConnections.push_back(info.record.changed.connect([this](auto) { UpdateEditLock(); }));
    targetConnections.push_back(info.live.changed.connect([this](auto) { UpdateEditLock(); }));
    for (auto& source : info.audioSources)
    {
        targetConnections.push_back(source.enabled.changed.connect([this](auto) { UpdateStrips(); }));
        targetConnections.push_back(source.position.changed.connect([this](auto) { UpdateStrips(); }));
    }

    OnCurrentMixChanged(currentMix.get());
    levelonButton->setToggleState(info.masterLevelon.on.get(), juce::dontSendNotification);
    UpdateStrips();
    UpdateDelay();
    UpdateEditLock();
    meterTimer.start(meterPeriodMs);
}

// Shows the state that belongs to the chosen mix and asks the meters client for that mix. Mix 0
// hides the output selector and leaves the strips unlocked.
void MixerPanel::OnCurrentMixChanged(LumaraEnums::MixType mix)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const int m = int(mix);
    auto& info = GetLumaraInfo(session, device.get());
    if (m != 0)
    {
        outputMixSelector->mixMinusAvailable.set(mixMinusAvailableFor(mix));
        if (isOutputMix(m))
            outputMixSelector->selection.set(info.mixerSettings.outputmix_selection[std::size_t(m - 1)].get());
        outputMixSelector->setVisible(true);
    }
    else
        outputMixSelector->setVisible(false);
    // Set here as well as in OnSelectionChanged, because the new mix may have the selection
    // already showing. Mix 5 with selection 1 locks the strips; with selection 2, or on mix 0,
    // they are free.
    stripsLocked.set(m != 0 && int(outputMixSelector->selection.get()) != 2);
    if (!device.get().isNone())
        session.GetLumaraMetersClient(device.get()).mix.set(mix);
    resized();
    // paint() draws the line between the two selectors only while the second is visible, so the
    // background must follow.
    repaint();
}

void MixerPanel::OnLevelonEnabledChanged(bool on)
{
    levelonButton->setToggleState(on, juce::dontSendNotification);
}

// Stores the selection in the current mix's slot and renews the lock by the rule
// OnCurrentMixChanged uses.
void MixerPanel::OnSelectionChanged(LumaraEnums::OutputMixSelection sel)
{
    const int m = int(currentMix.get());
    if (m != 0)
    {
        if (isOutputMix(m) && !device.get().isNone())
            GetLumaraInfo(session, device.get()).mixerSettings.outputmix_selection[std::size_t(m - 1)].set(sel);
        stripsLocked.set(int(sel) != 2);
    }
    else
        stripsLocked.set(false);
}

// Copies each source's enabled flag and position into its strip, then lays the panel out again.
void MixerPanel::UpdateStrips()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A drag reorders the strips' own positions first; copying the stored ones now would undo it.
    // OnStripDragging calls this again once the drag is over.
    if (dragActive)
        return;
    const auto uid = device.get();
    const LumaraMetersClient::RequestHold hold(session.GetLumaraMetersClient(uid));
    auto& info = GetLumaraInfo(session, uid);
    int enabledCount = 0;
    for (int i = 0; i < stripCount; ++i)
    {
        const auto& source = info.audioSources[std::size_t(i)];
        auto& strip = *strips[std::size_t(i)];
        const bool enabled = source.enabled.get();
        // An enabled source with a negative position is hidden but still counts towards maxStrips.
        enabledCount += enabled ? 1 : 0;
        strip.target.set(enabled ? uid : BaseSessionInfo::UID());
        strip.position.set(source.position.get());
        strip.setVisible(enabled && source.position.get() >= 0);
    }
    newStripButton->setVisible(enabledCount < maxStrips);
    resized();
}

// Shows the delay, stored in milliseconds, in the chosen unit, and lights the button for a delay
// above zero.
void MixerPanel::UpdateDelay()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& delay = GetLumaraInfo(session, device.get()).audioDelay;
    const int ms = delay.valueMs.get();
    delayButton->setToggleState(ms > 0, juce::dontSendNotification);
    delayLabel.setAlpha(ms >= 1 ? 1.0f : 0.5f);
    const bool inMs = int(delay.displayUnit.get()) == 1;
    long n = 0;
    if (inMs)
        n = ms;
    else
    {
        const auto& rates = GetFrameRates();
        const auto found = rates.find(GetLumaraInfo(session, device.get()).frameRate.get());
        // An unknown or zero frame rate leaves n at 0 and avoids a division by zero. At 25 frames
        // a second a frame lasts 40 ms, so 100 ms is 2.5 frames and lround gives 3.
        if (found != rates.end() && found->second > 0.0f)
            n = std::lround(float(ms) / (1000.0f / found->second));
    }
    const auto unit = TRANS(int(delay.displayUnit.get()) != 0 ? "MS" : "FRAMES").toUpperCase();
    delayLabel.setText(juce::String(n) + " " + unit, juce::dontSendNotification);
}

// Recording or being live blocks adding and editing strips. This is separate from stripsLocked,
// which depends on the mix and its selection.
void MixerPanel::UpdateEditLock()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& info = GetLumaraInfo(session, device.get());
    const bool locked = info.record.get() || info.live.get();
    newStripButton->setEnabled(!locked);
    for (auto& strip : strips)
        strip->editable.set(!locked);
}

void MixerPanel::timerCallback()
{
    const int m = int(currentMix.get());
    // The strips share one console: its client is looked up once a tick.
    LumaraMetersClient* client = nullptr;
    BaseSessionInfo::UID clientUid;
    // Here the mix value itself is the index, mix 0 included, unlike the slots of
    // outputmix_selection. A value outside the range leaves the strip meters untouched, while the
    // overlay and master meter still run.
    if (m >= 0 && m < LumaraMeters::tableCount - 1)
        for (int i = 0; i < stripCount; ++i)
        {
            auto& strip = *strips[std::size_t(i)];
            if (!strip.isVisible() || strip.target.get().isNone())
                continue;
            if (client == nullptr || clientUid != strip.target.get())
            {
                clientUid = strip.target.get();
                client = &session.GetLumaraMetersClient(clientUid);
            }
            // Entries 0 and 2 are the two channels' levels, 1 and 3 their peaks; overallLevels
            // below has the same layout.
            const auto& v = client->channelLevels[std::size_t(m)][std::size_t(i)];
            strip.meter->setLevels({ v[0].load(), v[2].load() });
            strip.meter->setPeaks({ v[1].load(), v[3].load() });
        }
    processingOverlay->tick();
    if (!device.get().isNone())
    {
        const auto& o = session.GetLumaraMetersClient(device.get()).overallLevels;
        masterMeter->setLevels({ o[0].load(), o[2].load() });
        masterMeter->setPeaks({ o[1].load(), o[3].load() });
    }
}

// Starts and ends a drag. The start notes where the strip was, which gives the first move its
// direction; the end stores the order reached.
void MixerPanel::OnStripDragging(int index, bool now)
{
    if (now)
    {
        dragX = strips[std::size_t(index)]->getX();
        dragActive = true;
        return;
    }
    dragX = -1;
    if (!device.get().isNone())
    {
        auto& info = GetLumaraInfo(session, device.get());
        for (int j = 0; j < stripCount; ++j)
            if (strips[std::size_t(j)]->isVisible())
                info.audioSources[std::size_t(j)].position.set(strips[std::size_t(j)]->position.get());
    }
    // Cleared only after all positions are written. Each write signals UpdateStrips, which would
    // otherwise copy old stored positions over strips not yet saved.
    dragActive = false;
    UpdateStrips();
}

// Renumbers the visible strips as one is dragged. The resized() at the end moves the others, which
// calls back here, but they aren't being dragged and return early.
void MixerPanel::componentMovedOrResized(juce::Component& component, bool wasMoved, bool)
{
    if (!wasMoved)
        return;
    auto* dragged = dynamic_cast<Strip*>(&component);
    if (dragged == nullptr || !dragged->dragging.get())
        return;
    const int x = dragged->getX();
    const bool left = x < dragX;
    std::map<int, int> order;
    for (int i = 0; i < stripCount; ++i)
    {
        auto& strip = *strips[std::size_t(i)];
        if (!strip.isVisible())
            continue;
        int key;
        // Strips are sorted by the edges that meet, so they swap once the dragged one overlaps its
        // neighbour. Going left with a gap of 12, a strip at x 119 has key 119 and comes before a
        // neighbour whose right edge is 120. Going right, x 13 gives 133 and passes a neighbour
        // starting at 132.
        if (left)
            key = &strip == dragged ? strip.getRight() - stripWidth : strip.getRight();
        else
            key = &strip == dragged ? x + stripWidth : strip.getX();
        // Equal keys would overwrite each other in the map and lose a strip, so the later one
        // steps aside by a pixel.
        while (order.count(key) != 0)
            key += left ? -1 : 1;
        order[key] = i;
    }
    int place = 0;
    for (const auto& [key, i] : order)
        strips[std::size_t(i)]->position.set(place++);
    dragX = x;
    resized();
}

void MixerPanel::mouseDown(const juce::MouseEvent& e)
{
    // The panel's own clicks arrive here too. A click on the label acts as a tap on the delay
    // button and opens the overlay.
    if (e.eventComponent == &delayLabel)
        delayButton->onTap();
}

void MixerPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff383838));
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    if (outputMixSelector->isVisible())
    {
        const auto a = mixSelector->getBounds();
        // The half pixel centres the one-pixel line on a single row, which keeps it sharp.
        const float y = float(a.getY() + a.getHeight() / 2) - 0.5f;
        g.setColour(juce::Colour(0xffb7b7b7));
        g.drawLine(float(a.getRight()), y, float(outputMixSelector->getX()), y, 1.0f);
    }
}

void MixerPanel::resized()
{
    const float W = float(getWidth()), H = float(getHeight());
    // Nine strips of 120 take 1080 pixels, and the rest is shared among ten gaps: a width of 1200
    // gives gaps of 12.
    const float gap = (W - 1080.0f) / 10.0f;
    processingOverlay->setBounds(getLocalBounds());

    juce::Rectangle<float> area(gap, 10.0f, std::max(W - 2.0f * gap, 0.0f), std::max(H - 20.0f, 0.0f));
    const float t = std::min(area.getHeight(), 38.0f);
    auto row = area.removeFromTop(t);
    // Cuts the next cell off the row, clamped to what is left, so a narrow panel yields empty
    // cells and not negative widths.
    auto take = [&row](float w) { return row.removeFromLeft(std::min(row.getWidth(), w)); };

    const auto mixCell = take(253.0f);
    mixSelector->setBounds(mixCell.withSizeKeepingCentre(253.0f, 35.0f).toNearestInt());
    take(37.0f);
    // Only the position is set; the selector keeps its own size.
    outputMixSelector->setTopLeftPosition(int(row.getX()), mixSelector->getY());
    take(327.0f);
    levelonButton->setBounds(take(38.0f).withY(10.0f).withHeight(t).toNearestInt());
    take(11.0f);
    delayButton->setBounds(take(38.0f).withY(10.0f).withHeight(t).toNearestInt());
    take(9.0f);
    delayLabel.setBounds(row.withY(10.0f).withHeight(t).toNearestInt());

    // The top row was already cut from area, so this moves a strip of the same height back up to
    // it, to lay out from the right edge.
    auto right = area.withHeight(t).withY(10.0f);
    right = right.withTrimmedRight(std::min(right.getWidth(), 14.0f));
    const auto meterCell = right.removeFromRight(std::min(right.getWidth(), 205.0f));
    masterMeter->setBounds(meterCell.withSizeKeepingCentre(205.0f, 20.0f).toNearestInt());
    const auto letterCell = right.removeFromRight(std::min(right.getWidth(), 15.0f));
    leftLabel.setBounds(juce::Rectangle<float>(15.0f, 8.0f)
                            .withCentre({ letterCell.getCentreX(), 0.0f })
                            .withY(float(masterMeter->getY()))
                            .toNearestInt());
    // The meter is 20 high with a channel gap of 4, which leaves two bars of 8; the second starts
    // 12 below the first.
    rightLabel.setBounds(leftLabel.getBounds().translated(0, 12));

    area.removeFromTop(std::min(area.getHeight(), 10.0f));
    const auto region = area.toNearestInt();
    lockCover->setBounds(region);
    stripArea.setTopLeftPosition(region.getPosition());
    const int h = region.getHeight();

    int r = 0;
    bool dragging = false;
    for (int p = 0; p < maxStrips; ++p)
    {
        // With a gap of 12, position 2 lands at 2 x 132 = 264, relative to stripArea.
        const int x = int(std::lround(float(p) * (float(stripWidth) + gap)));
        for (auto& strip : strips)
        {
            if (!strip->isVisible() || strip->position.get() != p)
                continue;
            // The dragged strip stays where the mouse put it while the others close up around it.
            if (strip->dragging.get())
                dragging = true;
            else
                strip->setBounds(x, 0, stripWidth, h);
            r = std::max(r, strip->getRight());
        }
    }
    // The area, the drag limits and the new-strip button stay as they were until the drag ends, so
    // they don't shift under the mouse.
    if (dragging)
    {
        dragActive = true;
        return;
    }
    stripArea.setSize(r, h);
    // Minimum visible amounts as large as the whole area keep a dragged strip entirely inside it.
    stripConstrainer.setMinimumOnscreenAmounts(h, r, h, r);
    // The button takes the next free place. With a gap of 12 and two strips, r is 252 and the
    // button sits at 12 + 252 + 12 = 276; with none it takes the first place, without a gap.
    const int bx = juce::roundToInt(float(stripArea.getX() + r) + (r == 0 ? 0.0f : gap));
    newStripButton->setBounds(bx, stripArea.getY(), stripWidth, h);
}
