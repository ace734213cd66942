/*
 * Reduces a recording to one lowest and one highest sample per bin on a background thread, and
 * draws these bins as bars on the message thread. New files open readers and lay out the pages
 * through Restart, while a moved position goes through ScrollPages; if a pass is running, both
 * refuse and a timer tries again. The thread works in passes that add one bin to each unfinished
 * page through ComputeBin and then post a repaint. Positions and page starts count display
 * samples, and sourceRatio converts them to samples of the files just before reading.
 */
#include "library/WaveformThumbnail.h"

#include "common/ThreadChecks.h"
#include "library/DBCurve.h"
#include "platform/system/ThreadName.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int pageCount = 3;
// Bounds the read buffer, not the bin: ComputeBin loops, so a bin of 200000 file samples takes
// three reads of 65536 and one of 3392.
constexpr int maxReadLength = 65536;
constexpr int retryMs = 20;
constexpr int stopWaitMs = 5000;

// Both halves of a bin are written at once, so paint never sees half a bin.
struct alignas(8) Bin
{
    float lower;
    float upper;
};
// With a lock inside the atomic, paint could be held up by the thread; this stops the build
// instead.
static_assert(std::atomic<Bin>::is_always_lock_free);

// Stored results are clamped to -1..1, so no computed bin can be mistaken for this marker.
constexpr Bin notComputedBin { WaveformThumbnail::notComputed, WaveformThumbnail::notComputed };

bool positiveAndFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

} // namespace

// One view width of bins. The bins are atomic because paint may load them while a pass stores
// them; start and size are plain because they change only between passes.
struct WaveformThumbnail::Page
{
    double start = 0.0;
    double progress = 0.0; // display sample up to which bins are computed
    std::atomic<bool> done { false };
    std::unique_ptr<std::atomic<Bin>[]> values;
    int size = 0;

    // Gives the page a new start and fill. The array is replaced only when the bin count changes,
    // so a recycled page keeps its memory; zero bins release it.
    void reset(double newStart, int bins, Bin fill)
    {
        start = progress = newStart;
        done = false;
        if (bins != size)
        {
            values = bins > 0 ? std::make_unique<std::atomic<Bin>[]>(static_cast<std::size_t>(bins)) : nullptr;
            size = bins;
        }
        for (int i = 0; i < size; ++i)
            values[i].store(fill, std::memory_order_relaxed);
    }
};

WaveformThumbnail::WaveformThumbnail(juce::AudioFormatManager& f, std::unique_ptr<DBCurve> c, Clock& clk)
    : juce::Thread("WaveformThumbnail"),
      formats(f),
      curve(std::move(c)),
      clock(clk),
      restartTimer(clk, [this] { timerCallback(0); }),
      scrollTimer(clk, [this] { timerCallback(1); })
{
    // The pages exist, empty, from the start, so pages.front() and pages.back() are valid before
    // the first layout.
    for (int i = 0; i < pageCount; ++i)
        pages.push_back(std::make_unique<Page>());
    setOpaque(false);

    file.changed.connect([this](const juce::String& path) { files.set(juce::StringArray(path)); });
    files.changed.connect([this](const juce::StringArray&) { OnFilesChanged(); });
    sampleRate.changed.connect([this](double) { OnSampleRateChanged(); });
    centreX.changed.connect([this](int) { repaint(); });
    position.changed.connect([this](unsigned long long) { OnPositionChanged(); });
    pixelsPerMs.changed.connect([this](double) {
        // Set before the restart is tried, so that a pass already running ends at its next check
        // and a retry can get through.
        dirty = true;
        resized();
    });
    backgroundColour.changed.connect([this](juce::Colour colour) { setOpaque(colour.getAlpha() != 0); });
    mirrored.changed.connect([this](bool on) { mirror = on; });
}

WaveformThumbnail::~WaveformThumbnail()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    poster.cancel(); // repaints still in the queue find nobody
    // The thread uses the readers, the pages and the buffer, so it has to end before these members
    // are destroyed.
    stopThread(stopWaitMs);
}

WaveformThumbnail::BarGeometry WaveformThumbnail::barGeometry(int width)
{
    // A bin 8 pixels wide gets a bar of 6 with corners of 3.2, which leaves a gap of 2. For a bin
    // of 1 pixel the minimum applies and the bar is 1 wide.
    return { std::max(1.0f, 0.75f * static_cast<float>(width)), 0.4f * static_cast<float>(width) };
}

WaveformThumbnail::PageView WaveformThumbnail::inspectPage(int index) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    PageView view;
    // An index out of range gives an empty view.
    if (index < 0 || index >= pageCount)
        return view;
    const auto& page = *pages[static_cast<std::size_t>(index)];
    view.start = page.start;
    view.done = page.done.load();
    for (int i = 0; i < page.size; ++i)
    {
        const auto bin = page.values[i].load(std::memory_order_relaxed);
        view.values.emplace_back(bin.lower, bin.upper);
    }
    return view;
}

int WaveformThumbnail::getReadChannels() const
{
    return readBuffer != nullptr ? readBuffer->getNumChannels() : 0;
}

// ---- layout (message thread) ----

bool WaveformThumbnail::CanLayOut() const
{
    if (readers.empty() || getWidth() <= 0 || !positiveAndFinite(pixelsPerMs.get())
        || !positiveAndFinite(sampleRate.get()))
        return false;
    // A component narrower than one bin has no bins and is refused, which also keeps the division
    // by bins below from meeting zero.
    const int bins = getWidth() / std::max(1, binWidth.get());
    // For example, 800 pixels at 0.1 pixels per ms show 8000 ms, which at 48000 Hz is 384000
    // display samples; with bins of 4 pixels that makes 200 bins of 1920 samples.
    const double viewSamples = getWidth() / pixelsPerMs.get() * sampleRate.get() / 1000.0;
    // An extreme scale can overflow these values to infinity or shrink them to zero; either would
    // break the divisions and the fmod in PreparePages.
    return bins > 0 && positiveAndFinite(viewSamples) && positiveAndFinite(viewSamples / bins);
}

void WaveformThumbnail::UpdateLengths()
{
    if (readers.empty() || !positiveAndFinite(sampleRate.get()))
    {
        sourceRatio = 1.0;
        totalLength = 0;
        return;
    }
    // The first file's rate stands for the whole list. A 44100 Hz file shown at 48000 Hz gives
    // 0.91875, so its 441000 samples count as 480000 display samples.
    const double ratio = readers.front()->sampleRate / sampleRate.get();
    std::int64_t sum = 0;
    // The sum stops at the largest 64-bit value instead of overflowing, and a negative length
    // counts as zero.
    for (const auto& r : readers)
        sum = r->lengthInSamples > std::numeric_limits<std::int64_t>::max() - sum
                  ? std::numeric_limits<std::int64_t>::max()
                  : sum + std::max<std::int64_t>(0, r->lengthInSamples);
    sourceRatio = ratio;
    // The cap at 2 to the power of 62 keeps the conversion from double within the integer's range.
    totalLength = static_cast<unsigned long long>(std::min(std::floor(static_cast<double>(sum) / ratio), 0x1p62));
}

void WaveformThumbnail::UpdateCoverage()
{
    // Uses samplesPerBin, so that has to be set before this is called.
    const double pageLength = pages.front()->size * samplesPerBin.load();
    // The covered range is cut to the recording; OnPositionChanged compares the position with it
    // to tell whether the pages are still of use.
    coveredStart = std::max(0.0, pages.front()->start);
    coveredEnd = std::min(static_cast<double>(totalLength), pages.back()->start + pageLength);
}

WaveformThumbnail::Layout WaveformThumbnail::Restart()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    busy = true; // before looking at computing: a pass starting now sees it and ends
    auto result = Layout::blocked;
    if (!computing)
    {
        dirty = false;
        // The old bins go first, so when no layout is possible the pages are left empty rather
        // than showing the previous scale.
        for (auto& page : pages)
            page->reset(0.0, 0, notComputedBin);
        samplesPerBin = 0.0; // nothing drawn until laid out again
        // Comes before PreparePages, which needs the new ratio and, for the coverage, the new
        // total length.
        UpdateLengths();
        result = Layout::impossible;
        if (CanLayOut())
        {
            PreparePages();
            result = Layout::done;
        }
    }
    // Cleared before the notify: a thread that woke and still saw busy would go back to waiting
    // with nobody left to wake it.
    busy = false;
    notify();
    return result;
}

void WaveformThumbnail::PreparePages()
{
    // Expects CanLayOut to have returned true and no pass to be running. The bin width is kept
    // because paint must draw with the width the pages were built for, even if the property has
    // changed since.
    laidOutBinWidth = std::max(1, binWidth.get());
    const int bins = getWidth() / laidOutBinWidth;
    const double viewSamples = getWidth() / pixelsPerMs.get() * sampleRate.get() / 1000.0;
    const double perBin = viewSamples / bins;

    const double sourcePerBin = perBin * sourceRatio.load();
    // At 1920 display samples per bin and a ratio of 0.91875 a bin needs 1764 file samples, which
    // is then the read length. Bins below two file samples read one at a time.
    readLength = sourcePerBin < 2.0 ? 1 : static_cast<int>(std::min<double>(maxReadLength, sourcePerBin));
    const int channels = std::min(static_cast<int>(readers.front()->numChannels), maxReadChannels);
    if (readBuffer == nullptr)
        readBuffer = std::make_unique<juce::AudioBuffer<float>>(channels, readLength);
    else if (readBuffer->getNumChannels() != channels || readBuffer->getNumSamples() != readLength)
        readBuffer->setSize(channels, readLength);

    const double pos = static_cast<double>(position.get());
    const double s = pos > viewSamples ? pos - viewSamples : 0.0;
    // Page starts are multiples of the view length, beginning one view before the position. With a
    // view of 1000 and a position of 3500, s is 2500 and the pages start at 2000, 3000 and 4000,
    // so the position lies in the middle one. Near the beginning s is 0 and the first page holds
    // the position.
    const double first = s - std::fmod(s, viewSamples);
    for (int k = 0; k < pageCount; ++k)
        pages[static_cast<std::size_t>(k)]->reset(first + k * viewSamples, bins, notComputedBin);
    // After a Restart this is still 0, which keeps the thread waiting; it is set once the pages
    // and the buffer are ready.
    samplesPerBin = perBin;
    UpdateCoverage();
}

WaveformThumbnail::Layout WaveformThumbnail::ScrollPages()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    busy = true; // as in Restart: the page list must not change under a pass
    auto result = Layout::blocked;
    if (!computing)
    {
        result = Layout::impossible;
        if (CanLayOut())
        {
            const double perBin = samplesPerBin.load();
            const double pageLength = pages.front()->size * perBin;
            const double pos = static_cast<double>(position.get());
            int found = -1;
            // Both ends count as inside and the first match wins, so a position exactly on a
            // border belongs to the earlier page and moves nothing yet.
            for (int k = 0; k < pageCount && found < 0; ++k)
                if (const auto& p = *pages[static_cast<std::size_t>(k)]; p.start <= pos && pos <= p.start + pageLength)
                    found = k;

            // A recycled page starts with zero bins, not with the marker, so paint shows a row of
            // small dots in the bar colour until the real values arrive.
            const Bin flat { 0.0f, 0.0f };
            // A jump outside all pages leaves nothing to reuse, so everything is laid out again
            // around the position.
            if (found < 0)
                PreparePages();
            else if (found == pageCount - 1)
            {
                // With pages at 2000, 3000 and 4000 of length 1000, position 4001 turns the first
                // page into one at 5000. If the recording ends before that, the pages stay as they
                // are.
                if (const double next = pages.back()->start + pageLength; next < static_cast<double>(totalLength))
                {
                    auto recycled = std::move(pages.front());
                    pages.erase(pages.begin());
                    recycled->reset(next, recycled->size, flat);
                    pages.push_back(std::move(recycled));
                }
            }
            else if (found == 0 && pages.front()->start != 0.0)
            {
                // Less than a whole page is left before the first one, so a recycled page would
                // start below zero; a fresh layout starts from a multiple of the view length
                // instead.
                if (pageLength > pages.front()->start)
                    PreparePages();
                else
                {
                    // Moved out before the pop, so that removing the empty slot does not free the
                    // page. Putting it back in front keeps the list ascending.
                    auto recycled = std::move(pages.back());
                    pages.pop_back();
                    recycled->reset(pages.front()->start - pageLength, recycled->size, flat);
                    pages.insert(pages.begin(), std::move(recycled));
                }
            }
            UpdateCoverage();
            result = Layout::done;
        }
    }
    busy = false;
    notify();
    return result;
}

void WaveformThumbnail::OnFilesChanged()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Has to come first: a pass in progress reads through the readers cleared next.
    stopThread(stopWaitMs);
    readers.clear();
    readerStarts.clear();
    UpdateLengths();

    const auto& list = files.get();
    if (list.isEmpty())
        return;
    // The paths are checked before any file is opened; one bad entry leaves the component without
    // readers.
    for (const auto& path : list)
        if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
            return;

    std::int64_t start = 0;
    for (const auto& path : list)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
        // No channels or no rate would leave nothing to read or divide by.
        if (reader == nullptr || reader->numChannels < 1 || !positiveAndFinite(reader->sampleRate))
        {
            readers.clear();
            readerStarts.clear();
            return;
        }
        // Files of 1000, 500 and 2000 samples start at 0, 1000 and 1500; ComputeBin searches this
        // ascending list.
        readerStarts.push_back(start);
        const std::int64_t length = std::max<std::int64_t>(0, reader->lengthInSamples);
        start = length > std::numeric_limits<std::int64_t>::max() - start ? std::numeric_limits<std::int64_t>::max()
                                                                          : start + length;
        readers.push_back(std::move(reader));
    }
    Restart(); // the thread is stopped, so this lays the pages out
    startThread(juce::Thread::Priority::normal);
}

void WaveformThumbnail::OnSampleRateChanged()
{
    // The ratio and the length in display samples follow the rate, so a
    // restart that a pass blocked is tried again like a resize.
    if (Restart() == Layout::blocked)
        restartTimer.start(retryMs);
}

void WaveformThumbnail::OnPositionChanged()
{
    repaint();
    const auto result = ScrollPages();
    if (result == Layout::done)
        return;
    const double pos = static_cast<double>(position.get());
    // Without a scroll, a position outside the covered range makes the bins being computed
    // useless. Marking them stale ends the pass, which lets the retry through; a position still
    // inside lets the pass go on.
    if (pos < coveredStart || pos > coveredEnd)
        dirty = true;
    if (result == Layout::blocked)
        scrollTimer.start(retryMs);
}

void WaveformThumbnail::resized()
{
    const auto& list = files.get();
    if (list.isEmpty() || list[0].isEmpty())
        return;
    if (Restart() == Layout::blocked)
        restartTimer.start(retryMs);
}

void WaveformThumbnail::ClearDirty()
{
    // Cleared before the notify, or the woken thread would see it still set and wait again.
    dirty = false;
    notify(); // a thread that stopped on dirty waits for this
}

void WaveformThumbnail::timerCallback(int timerId)
{
    auto& timer = timerId == 0 ? restartTimer : scrollTimer;
    const auto result = timerId == 0 ? Restart() : ScrollPages();
    // The timer keeps running, so the attempt is repeated until no pass is in the way.
    if (result == Layout::blocked)
        return;
    timer.stop();
    if (result == Layout::done)
    {
        repaint();
        ClearDirty();
    }
}

void WaveformThumbnail::PostRepaint()
{
    // Called on the thread, where a component must not be repainted directly, so the call is
    // handed to the message thread.
    poster.post([this] { repaint(); });
}

// ---- the thread ----

void WaveformThumbnail::run()
{
    // JUCE's own naming fails for a name longer than Linux keeps.
    platform::nameThisThread("WaveformThumbnail");
    while (!threadShouldExit())
    {
        if (samplesPerBin.load() == 0.0)
        {
            // Any notify wakes it, one from before it started too: with
            // nothing laid out it makes no pass, which would hold a scroll off.
            wait(-1);
            continue;
        }

        // Each side stores its own flag and then loads the other's, in the default sequentially
        // consistent order, so they cannot both miss each other. A weaker memory order would lose
        // that guarantee.
        computing = true;
        bool allDone = false;
        // Looked at after computing is set: from here on the message thread
        // leaves the pages alone, or we see busy and leave them first.
        if (!busy && !dirty && samplesPerBin.load() > 0.0)
        {
            allDone = true; // an empty recording's pages are done at once
            const double perBin = samplesPerBin.load();
            for (auto& page : pages)
            {
                // Checked before each page, so the message thread waits for at most the bin in
                // progress.
                if (threadShouldExit() || dirty || busy)
                {
                    allDone = false;
                    break;
                }
                if (page->done)
                    continue;
                // The page holding the end of the recording stops there. A page starting beyond it
                // ends at once, and its bins keep their fill.
                const double pageEnd = std::min(static_cast<double>(totalLength), page->start + page->size * perBin);
                // (A bin too small to move a huge position on ends the page too.)
                if (page->progress >= pageEnd - 1.0 || page->progress + perBin == page->progress)
                {
                    page->done = true;
                    PostRepaint();
                    continue;
                }
                allDone = false;
                // One bin per page and pass: the unfinished pages fill side by side instead of one
                // after the other.
                ComputeBin(*page, pageEnd);
                PostRepaint();
            }
        }
        // Cleared before waiting or sleeping, so a layout can get in during that time.
        computing = false;

        // Stale pages (dirty) give nothing to do until the message thread
        // lays them out again and wakes us.
        if (allDone || busy || dirty)
            wait(-1);
        else
            clock.sleepMs(1);
    }
}

// Reduces the bin at page.progress to its lowest and highest sample over the channels read, shapes
// and stores the pair, and moves progress on. Runs inside a pass, so the pages, the buffer and the
// readers hold still.
void WaveformThumbnail::ComputeBin(Page& page, double pageEnd)
{
    const double perBin = samplesPerBin.load();
    const double ratio = sourceRatio.load();
    // The last bin may be shorter: with 1920 samples per bin and an end at 10000, the bin at 9600
    // covers 400.
    const double n = std::min(perBin, pageEnd - page.progress);
    // Zoomed in far enough, a bin covers less than one file sample; it still reads one, so that it
    // has something to show.
    const auto count = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(n * ratio)));
    const auto sourceStart = static_cast<std::int64_t>(std::floor(page.progress * ratio));
    // Rounded because the added-up progress may fall slightly short: 2.9999 bins must give index
    // 3, not 2.
    const int index = static_cast<int>(std::round((page.progress - page.start) / perBin));

    // Each bin starts afresh: bins of different pages share indices and come
    // one after the other.
    float low = std::numeric_limits<float>::max();
    // The limits start crossed, so low stays above high when no usable sample was read.
    float high = -std::numeric_limits<float>::max();
    bool abandoned = false;

    // Finds the last file starting at or before the sample. With starts of 0, 1000 and 1500,
    // sample 1200 gives the second file, read from its own sample 200.
    auto r = static_cast<std::size_t>(std::upper_bound(readerStarts.begin(), readerStarts.end(), sourceStart)
                                      - readerStarts.begin());
    r = r > 0 ? r - 1 : 0;
    std::int64_t at = sourceStart;
    std::int64_t left = count;
    auto* const* channels = readBuffer->getArrayOfWritePointers();
    while (left > 0 && r < readers.size())
    {
        auto& reader = *readers[r];
        const std::int64_t fileStart = readerStarts[r];
        const std::int64_t fileEnd = fileStart + std::max<std::int64_t>(0, reader.lengthInSamples);
        // The bin continues into the next file; empty files are passed over in the same way.
        if (at >= fileEnd)
        {
            ++r;
            continue;
        }
        // Limited by the rest of the bin, the buffer and the rest of the file, so a read neither
        // overruns the buffer nor crosses into the next file.
        const int piece = static_cast<int>(std::min<std::int64_t>({ left, readLength, fileEnd - at }));
        // The buffer has the first file's channels; a later file with more
        // is read only that far, one with fewer leaves the rest unread.
        const int used = std::min(static_cast<int>(reader.numChannels), readBuffer->getNumChannels());
        if (reader.read(channels, used, at - fileStart, piece))
            for (int c = 0; c < used; ++c)
                for (int i = 0; i < piece; ++i)
                {
                    const float v = channels[c][i];
                    // NaN compares false both ways and is skipped.
                    if (v < low)
                        low = v;
                    if (v > high)
                        high = v;
                }
        // Moves on after a failed read too, so a damaged stretch adds no samples but cannot hold
        // the loop.
        at += piece;
        left -= piece;
        // Checked after each piece, so a bin that needs many reads is given up within one of them.
        if (threadShouldExit() || dirty)
        {
            abandoned = true;
            break;
        }
    }

    // A bin without a usable sample, whether its reads failed or held just NaN, keeps the fill its
    // page was reset with.
    if (!abandoned && low <= high && index >= 0 && index < page.size)
    {
        float lower = low;
        float upper = high;
        if (mirror)
            lower = -upper;
        if (curve != nullptr)
        {
            const auto shape = [this](float v) {
                // Zero stays on the centre line, whatever level the curve gives for the lowest dB
                // value.
                if (v == 0.0f)
                    return 0.0f;
                const float magnitude = std::abs(v);
                // The magnitude goes to the curve in dB, for example 0.5 as about -6 dB, and the
                // sign is put back afterwards. Below 0.00001, which is -100 dB, the value is held
                // there.
                const float dB = magnitude < 1.0e-5f ? -100.0f : 20.0f * std::log10(magnitude);
                return std::copysign(curve->levelAt(dB), v);
            };
            lower = shape(lower);
            upper = shape(upper);
        }
        // Mirroring a bin of purely negative samples can leave lower above upper; this keeps
        // stored pairs in order.
        upper = std::max(upper, lower);
        // Beyond full scale a bar leaves the component anyway; bounded, it
        // stays a drawable shape whatever a float file holds.
        page.values[index].store({ std::clamp(lower, -1.0f, 1.0f), std::clamp(upper, -1.0f, 1.0f) },
                                 std::memory_order_relaxed);
    }
    // Progress also moves on when nothing was stored, so an unreadable bin is not tried again and
    // the page still comes to its end.
    page.progress += n;
}

// ---- drawing (message thread) ----

void WaveformThumbnail::paint(juce::Graphics& g)
{
    if (const auto background = backgroundColour.get(); background.getAlpha() != 0)
        g.fillAll(background);
    const double perBin = samplesPerBin.load();
    if (perBin <= 0.0)
        return;

    const auto [barWidth, corner] = barGeometry(laidOutBinWidth);
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float half = height / 2.0f;
    const double pos = static_cast<double>(position.get());
    const double centre = centreX.get();
    const double total = static_cast<double>(totalLength);
    const double pixelsPerSample = laidOutBinWidth / perBin;
    // The position sits at centre and one bin is laidOutBinWidth pixels wide: with centre 400 and
    // 4 pixels per 1920 samples, a sample 1920 after the position lands at 404.
    const auto xOf = [&](double sample) { return static_cast<float>(centre + (sample - pos) * pixelsPerSample); };
    // The sample at the left edge, or 0 when the recording starts further right.
    const double viewStart = std::max(0.0, pos - centre / laidOutBinWidth * perBin);

    // Counted, so a position too large for a bin to move it still ends the row.
    juce::Path dots;
    // Snapped to a multiple of the bin length, so the dots travel with the bars as the position
    // moves. The first may begin left of the edge, which the two extra steps of the loop allow
    // for.
    const double firstDot = std::floor(viewStart / perBin) * perBin;
    for (int k = 0, most = getWidth() / laidOutBinWidth + 2; k < most; ++k)
    {
        const double s = firstDot + k * perBin;
        const float x = xOf(s);
        if (s >= total || x >= width)
            break;
        dots.addRoundedRectangle(x, half - barWidth / 2.0f, barWidth, barWidth, corner);
    }
    g.setColour(waveformColour.get().darker(0.9f));
    g.fillPath(dots);

    g.setColour(waveformColour.get());
    for (const auto& page : pages)
    {
        const double pageEnd = page->start + page->size * perBin;
        if (page->size == 0 || pageEnd < viewStart)
            continue;
        // Rounds down, so a bin cut by the left edge is still drawn: with a view from 5000 and a
        // page from 0, 1920 samples per bin give bin 2, which covers 3840 to 5760.
        const int first = page->start >= viewStart ? 0 : static_cast<int>((viewStart - page->start) / perBin);
        juce::Path bars;
        for (int j = first; j < page->size; ++j)
        {
            const float x = xOf(page->start + j * perBin);
            if (x >= width)
                break;
            const auto bin = page->values[j].load(std::memory_order_relaxed);
            if (bin.lower == notComputed && bin.upper == notComputed)
                continue;
            // Maps -1..1 to 0..height counted upwards; the drawing calls flip it. In a height of
            // 100, a bin from -0.2 to 0.5 gives 40 and 75, drawn from y 25 with a height of 35.
            const float yLow = bin.lower * half + half;
            const float yHigh = bin.upper * half + half;
            const float span = yHigh - yLow;
            // A bar shorter than it is wide becomes a dot centred on its middle, so silence stays
            // visible.
            if (span < barWidth)
                bars.addRoundedRectangle(x, height - (yLow + yHigh) / 2.0f - barWidth / 2.0f, barWidth, barWidth,
                                         corner);
            else
                bars.addRoundedRectangle(x, height - yHigh, barWidth, span, corner);
        }
        if (pageEnd >= total)
        {
            // The recording ends inside this page: nothing past its last sample.
            juce::Graphics::ScopedSaveState save(g);
            g.reduceClipRegion(0, 0, juce::roundToInt(std::clamp(xOf(total), 0.0f, width)), getHeight());
            g.fillPath(bars);
        }
        else
            g.fillPath(bars);
    }
}
