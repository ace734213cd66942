/*
 * Plays the part of a video console that a program talks to: it keeps the console's state and
 * show, answers messages and reports changes on its own. The link's hook puts incoming messages in
 * an inbox, and one worker thread takes them out, answers them, announces new media and runs the
 * acts due on its clock. One mutex guards the state. The worker gives it up around each answer or
 * act, since these send messages and take the mutex themselves. Helpers that read or change state
 * without locking need the caller to hold it. The show lives as attribute lists, written out as an
 * XML document whenever its text changes.
 */
#include "tools/AnsweringVideoConsole.h"

#include "common/XmlReader.h"
#include "platform/storage/Md5.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace sim {

namespace {

using Message = FakeVideoConsole::Message;

// A show file the console reads: the program puts it there, from any folder.
constexpr XmlLimits showFileLimits { 4 * 1024 * 1024, 32, 100000, false };
// Its pads' light codes.
constexpr std::int32_t unlit = 0, withContent = 1, onProgram = 4, onPreview = 5;
// Its media card: its size, and what its file system takes of it before
// any media.
constexpr std::uint64_t cardBytes = 64000000000ull, cardReservedBytes = 64ull * 1024 * 1024;

// A place on the 1920 x 1080 canvas as the console words a transform: the
// source's whole picture, all of it shown, drawn at x, y in w x h.
std::string transformText(int x, int y, int w, int h)
{
    return "0 0 1920 1080 | 0 0 1920 1080 | " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w)
           + " " + std::to_string(h) + " | 0";
}

// The console's picture-in-picture layouts, counted from 1 through every
// group in order: rectangles of the whole canvas at a scale in per cent.
struct LayoutRectangle
{
    const char* name;
    int left, top, scalePercent;
    const char* colour;
};
// The rectangles run from back to front: resetShow() turns them round, because a scene lists its
// top layer first.
struct PipLayout
{
    // Layouts of one group must stand next to each other in the table, since pipLayoutsDocument()
    // opens a new group element each time this name changes.
    const char* group;
    const char* name;
    std::vector<LayoutRectangle> rectangles;
};

// A layout's place in this list is its number in a scene's "layout" attribute, where 0 means none
// and the first entry is 1. An entry put in front of others renumbers them, and resetShow() counts
// on the first one having two rectangles.
const std::vector<PipLayout>& pipLayouts()
{
    static const std::vector<PipLayout> layouts {
        { "Picture in Picture", "Bottom Right", { { "1", 0, 0, 100, "#ffffff" }, { "2", 1344, 756, 25, "#1fd6ef" } } },
        { "Picture in Picture", "Bottom Left", { { "1", 0, 0, 100, "#ffffff" }, { "2", 96, 756, 25, "#1fd6ef" } } },
        { "Picture in Picture", "Top Right", { { "1", 0, 0, 100, "#ffffff" }, { "2", 1344, 54, 25, "#1fd6ef" } } },
        { "Side by Side", "Halves", { { "1", 0, 270, 50, "#ffffff" }, { "2", 960, 270, 50, "#1fd6ef" } } },
    };
    return layouts;
}

// The scale applies to both sides of the canvas, in whole pixels. Bottom Right at 25 per cent
// gives 480 x 270 at 1344, 756, so it ends at 1824, 1026 and leaves 96 pixels to the right and 54
// below.
std::string placementOf(const LayoutRectangle& r)
{
    return transformText(r.left, r.top, 1920 * r.scalePercent / 100, 1080 * r.scalePercent / 100);
}

// The text is joined without escaping, so the names in the table must hold no characters that XML
// reserves.
std::string pipLayoutsDocument()
{
    std::string text = "<LayoutGroups>";
    const char* group = nullptr;
    for (const auto& layout : pipLayouts())
    {
        // Compared as text, because two equal literals need not share an address.
        if (group == nullptr || std::string(group) != layout.group)
        {
            // The group before is closed first; for the first layout there is none to close.
            text += std::string(group != nullptr ? "</LayoutGroup>" : "") + "<LayoutGroup name=\"" + layout.group
                    + "\">";
            group = layout.group;
        }
        text += "<Layout name=\"" + std::string(layout.name) + "\">";
        for (const auto& r : layout.rectangles)
            text += "<Rectangle name=\"" + std::string(r.name) + "\" iconColour=\"" + r.colour + "\" left=\""
                    + std::to_string(r.left) + "\" top=\"" + std::to_string(r.top)
                    + "\" cropL=\"0\" cropT=\"0\" cropR=\"1920\" cropB=\"1080\" height=\"1080\" scale=\""
                    + std::to_string(r.scalePercent) + "\"/>";
        text += "</Layout>";
    }
    // The last group is still open here, unless the table was empty.
    return text + (group != nullptr ? "</LayoutGroup>" : "") + "</LayoutGroups>";
}

// Source 4 with the leaf "enable" gives "/audioSource/4/enable". The same text serves as the key
// in values and as the address of the message kept there.
std::string sourceAddress(int number, const char* leaf)
{
    return "/audioSource/" + std::to_string(number) + "/" + leaf;
}

// Where the console's file service keeps its shows: in the account's home,
// which holds the media folder.
juce::File showsFolderOf(const AnsweringVideoConsole::Options& o)
{
    // A folder named in the options wins over the one worked out from the media folder.
    if (!o.showsFolder.empty())
        return juce::File(juce::String(o.showsFolder));
    // Without either folder the result is an empty juce::File. The constructor, run(), saveShow(),
    // loadShow() and writeLogsArchive() test for that value and then leave the disk alone.
    if (o.mediaFolder.empty())
        return {};
    return juce::File(juce::String(o.mediaFolder)).getParentDirectory().getChildFile("Documents/Kelm/LMR/LmrShows");
}

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit. The bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint64_t bigEndian64(const std::uint8_t* p)
{
    return std::uint64_t(bigEndian32(p)) << 32 | bigEndian32(p + 4);
}

// The boxes of an MP4 (ISO base media) region, each as its type, its
// payload and the payload's size; false once a box does not fit the region.
bool forEachBox(const std::uint8_t* data, std::size_t size,
                const std::function<void(const std::string&, const std::uint8_t*, std::size_t)>& each)
{
    // Fewer than eight bytes left at the end are no box and are passed over, with the result still
    // true. Boxes ahead of a broken one have already been handed to the callback when false comes
    // back.
    std::size_t at = 0;
    while (at + 8 <= size)
    {
        // The 32-bit size counts the header too. Two values are special: 1 means the real size
        // follows the type as 64 bits, and 0 means the box runs to the end of the region.
        std::uint64_t boxBytes = bigEndian32(data + at);
        std::size_t head = 8;
        if (boxBytes == 1)
        {
            if (at + 16 > size)
                return false;
            boxBytes = bigEndian64(data + at + 8);
            head = 16;
        }
        else if (boxBytes == 0)
            boxBytes = size - at;
        // The size is held against what is left, not added to the position, so a huge 64-bit size
        // cannot wrap round. A size below the header's would give a negative payload and might
        // stop the loop from moving on.
        if (boxBytes < head || boxBytes > size - at)
            return false;
        // The type stands in bytes 4 to 7 of the box in both header forms.
        each(std::string(reinterpret_cast<const char*>(data + at + 4), 4), data + at + head,
             std::size_t(boxBytes) - head);
        at += std::size_t(boxBytes);
    }
    return true;
}

// A video's picture size as its first track with one gives it (the track
// header's width and height, 16.16 fixed point): the movie box is found
// among the file's top-level boxes and read whole, within bounds.
std::optional<std::pair<int, int>> mp4PictureSize(const juce::File& file)
{
    // These two bounds keep a damaged or odd file from costing much: a larger movie box is refused
    // unread, and the search ends after this many top-level boxes.
    constexpr std::uint64_t maxMovieBytes = 16 * 1024 * 1024;
    constexpr int maxTopBoxes = 256;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return std::nullopt;
    juce::MemoryBlock movie;
    for (int box = 0; box < maxTopBoxes && movie.isEmpty(); ++box)
    {
        // Box sizes count from the start of the header, so the start is kept for the jump to the
        // next box.
        const auto start = in.getPosition();
        std::uint8_t head[16];
        if (in.read(head, 8) != 8)
            return std::nullopt;
        std::uint64_t boxBytes = bigEndian32(head);
        std::uint64_t headBytes = 8;
        if (boxBytes == 1)
        {
            if (in.read(head + 8, 8) != 8)
                return std::nullopt;
            boxBytes = bigEndian64(head + 8);
            headBytes = 16;
        }
        else if (boxBytes == 0)
            boxBytes = std::uint64_t(in.getTotalLength() - start);
        // Checked before anything is allocated or skipped, so the sizes used below lie within the
        // file.
        if (boxBytes < headBytes || boxBytes > std::uint64_t(in.getTotalLength() - start))
            return std::nullopt;
        if (std::memcmp(head + 4, "moov", 4) == 0)
        {
            if (boxBytes - headBytes > maxMovieBytes)
                return std::nullopt;
            movie.setSize(std::size_t(boxBytes - headBytes));
            if (in.read(movie.getData(), int(movie.getSize())) != int(movie.getSize()))
                return std::nullopt;
        }
        else if (!in.setPosition(start + juce::int64(boxBytes)))
            return std::nullopt;
    }
    std::optional<std::pair<int, int>> size;
    // The result is not looked at: a size found ahead of a broken box still counts. With no movie
    // box among those searched, the block is empty and the answer stays without a value.
    forEachBox(static_cast<const std::uint8_t*>(movie.getData()), movie.getSize(),
               [&](const std::string& type, const std::uint8_t* track, std::size_t trackBytes) {
                   if (type != "trak" || size)
                       return;
                   forEachBox(track, trackBytes, [&](const std::string& t, const std::uint8_t* header, std::size_t n) {
                       // Version 0 or 1: the width and height after the
                       // times, the matrix and the rest.
                       if (t != "tkhd" || n < 1 || size)
                           return;
                       // In version 0 the width follows 24 bytes up to the duration, 16 bytes of
                       // small fields and the 36-byte matrix: 24 + 16 + 36 = 76. Version 1 has
                       // 64-bit times and duration, three fields of four more bytes each, hence
                       // 88.
                       const std::size_t widthAt = header[0] == 1 ? 88 : 76;
                       if (n < widthAt + 8)
                           return;
                       // The upper 16 bits are the whole pixels: 0x07800000 shifted down by 16 is
                       // 1920.
                       const int w = int(bigEndian32(header + widthAt) >> 16),
                                 h = int(bigEndian32(header + widthAt + 4) >> 16);
                       // A sound track has a zero size in its header, so the search goes on to the
                       // next track.
                       if (w > 0 && h > 0)
                           size = std::pair { w, h };
                   });
               });
    return size;
}

// One text file in a gzip-compressed tar archive, as tar writes it: a ustar
// header, the bytes padded to whole blocks, two empty blocks.
bool writeTarGz(const juce::File& archive, const std::string& name, const std::string& text, std::int64_t wallMs)
{
    // The block starts out as zeros, which end the texts that are shorter than their fields.
    std::array<char, 512> header {};
    // A value longer than its field is cut to the field's width, so it cannot run into the next
    // one. A name keeps its first 100 bytes.
    const auto field = [&](std::size_t at, std::size_t width, const std::string& value) {
        std::memcpy(header.data() + at, value.data(), std::min(width, value.size()));
    };
    // Numbers in a tar header are octal text with leading zeros: 0644 in seven digits is
    // "0000644", and the eighth byte of the field stays zero as its end.
    const auto octal = [](std::uint64_t value, int digits) {
        char text[24];
        std::snprintf(text, sizeof text, "%0*llo", digits, static_cast<unsigned long long>(value));
        return std::string(text);
    };
    field(0, 100, name);
    field(100, 8, octal(0644, 7));
    field(108, 8, octal(0, 7));
    field(116, 8, octal(0, 7));
    field(124, 12, octal(text.size(), 11));
    // The header holds whole seconds, so milliseconds are divided down, and a time before 1970
    // becomes 0.
    field(136, 12, octal(std::uint64_t(std::max<std::int64_t>(0, wallMs / 1000)), 11));
    // The checksum is defined over the header with its own field read as eight spaces. They must
    // be in place before the sum below and are overwritten after it.
    field(148, 8, "        ");
    header[156] = '0';
    // The explicit length takes the literal's closing zero along, which belongs to the magic.
    field(257, 6, std::string("ustar", 6));
    field(263, 2, "00");
    field(265, 32, "root");
    field(297, 32, "root");
    unsigned sum = 0;
    for (const char c : header)
        sum += static_cast<unsigned char>(c);
    // Six octal digits, a zero byte and a space, the form in which tar keeps this field.
    field(148, 8, octal(sum, 6) + std::string(1, '\0') + " ");

    juce::MemoryOutputStream tar;
    tar.write(header.data(), header.size());
    tar.write(text.data(), text.size());
    // A text of 100 bytes gets 412 zeros to fill its block, one of exactly 512 gets none; the
    // outer remainder sees to the second case. The 1024 on top are the two empty blocks.
    tar.writeRepeatedByte(0, (512 - text.size() % 512) % 512 + 1024);

    // The archive is built beside its place under a hidden name and then renamed, so a reader of
    // the real name finds the old archive or the whole new one.
    const auto fresh = archive.getSiblingFile("." + archive.getFileName() + ".new");
    {
        // JUCE opens an existing file for appending, so what an earlier attempt left has to go
        // first.
        fresh.deleteFile();
        juce::FileOutputStream out(fresh);
        if (!out.openedOk())
            return false;
        // The compressor writes its last bytes when it is destroyed. It is declared after the file
        // stream, so it finishes first, and both are gone before the rename.
        juce::GZIPCompressorOutputStream gzip(out, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        if (!gzip.write(tar.getData(), tar.getDataSize()))
            return false;
    }
    return std::rename(fresh.getFullPathName().toRawUTF8(), archive.getFullPathName().toRawUTF8()) == 0;
}

// A dotted quad as the console's address integer; 0 for a text that is none.
std::int32_t addressOf(const std::string& text)
{
    int a = 0, b = 0, c = 0, d = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &end) != 4)
        return 0;
    for (const int part : { a, b, c, d })
        if (part < 0 || part > 255)
            return 0;
    return FakeVideoConsole::ipv4(a, b, c, d);
}

// The bytes of every file under folder.
std::uint64_t bytesUnder(const juce::File& folder)
{
    std::uint64_t total = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        total += std::uint64_t(std::max<juce::int64>(0, entry.getFileSize()));
    return total;
}

} // namespace

// Keeps each key once and in the place where it first came, which sets the order of the attributes
// in the show document. The search is linear; the lists are short.
void AnsweringVideoConsole::put(Attributes& attributes, const std::string& key, const std::string& value)
{
    for (auto& [k, v] : attributes)
        if (k == key)
        {
            v = value;
            return;
        }
    attributes.emplace_back(key, value);
}

// A missing key and a key with an empty value both read as empty text.
std::string AnsweringVideoConsole::valueOf(const Attributes& attributes, const std::string& key)
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return v;
    return {};
}

const std::string& AnsweringVideoConsole::fullFrame()
{
    static const std::string text = transformText(0, 0, 1920, 1080);
    return text;
}

const std::vector<AnsweringVideoConsole::WifiNetwork>& AnsweringVideoConsole::wifiNetworks()
{
    static const std::vector<WifiNetwork> networks {
        { "Studio", true, 8200, "studio-pass" },
        { "Guests", false, 5400, "" },
    };
    return networks;
}

// The later members read options and not o, which has been moved from, so options must be declared
// ahead of clock and showsFolder in the class. The state is complete before the hook is set and
// the worker starts, as both may touch it at once.
AnsweringVideoConsole::AnsweringVideoConsole(FakeVideoConsole& l, Options o)
    : link(l),
      options(std::move(o)),
      clock(options.clock != nullptr ? *options.clock : systemClock()),
      showsFolder(showsFolderOf(options))
{
    makeUploadFolder();
    {
        std::lock_guard<std::mutex> lock(mutex);
        runningFirmware = options.firmware.version;
        resetState();
        resetShow();
        if (showsFolder != juce::File())
            saveShow();
    }

    // The hook just queues what came and wakes the worker, so whoever delivers messages does not
    // wait for the answers.
    link.setMessageHook([this](const std::vector<Decoded>& read) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.insert(inbox.end(), read.begin(), read.end());
        }
        wakeUp();
    });
    worker = std::thread([this] { run(); });
    // Without a media folder there is nothing to watch, and without a working stop signal the
    // watcher could not be ended and joined.
    if (!options.mediaFolder.empty() && mediaStop.valid())
    {
        // Non-blocking, so that watchMedia() can read until nothing is left without getting stuck.
        // The two events cover a file written in place and one renamed into place. If the watch
        // cannot be set, no thread starts and the destructor closes the descriptor.
        mediaWatch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (mediaWatch >= 0
            && ::inotify_add_watch(mediaWatch, options.mediaFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0)
            mediaWatcher = std::thread([this] { watchMedia(); });
    }
}

AnsweringVideoConsole::~AnsweringVideoConsole()
{
    // The watcher has to be out of its loop before the descriptor it reads is closed.
    mediaStop.stop();
    if (mediaWatcher.joinable())
        mediaWatcher.join();
    if (mediaWatch >= 0)
        ::close(mediaWatch);
    // The hook holds this object's address, so it is taken off while the members it uses still
    // exist.
    link.setMessageHook({});
    {
        // Set under the mutex, so the worker cannot check the flag, miss the change and then fall
        // asleep.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wakeUp();
    worker.join();
}

// Gives the arguments kept at an address as text. An address that is not known gives an empty
// list, just like a value without arguments.
std::vector<std::string> AnsweringVideoConsole::valueAt(const std::string& address) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = values.find(address);
    if (it == values.end())
        return {};
    std::vector<std::string> texts;
    // An argument of another type still adds an empty text, so each text keeps the index of its
    // argument.
    for (const auto& a : it->second.arguments)
    {
        if (const auto* i = std::get_if<std::int32_t>(&a))
            texts.push_back(std::to_string(*i));
        else if (const auto* f = std::get_if<float>(&a))
            texts.push_back(juce::String(*f).toStdString());
        else if (const auto* s = std::get_if<std::string>(&a))
            texts.push_back(*s);
        else
            texts.emplace_back();
    }
    return texts;
}

void AnsweringVideoConsole::watchMedia()
{
    // An upload is written under a hidden temporary name and then moved to
    // its own: only a file under a name of its own is media.
    alignas(inotify_event) char events[4096];
    while (mediaStop.readable(mediaWatch))
    {
        bool arrived = false;
        // Everything waiting is read before the worker is told, so a burst of files makes one
        // announcement.
        for (;;)
        {
            // Zero or less means that nothing is waiting any more, and the outer loop goes back to
            // sleep.
            const auto got = ::read(mediaWatch, events, sizeof events);
            if (got <= 0)
                break;
            // The records differ in length: a fixed head, then len bytes of name with padding. The
            // step at the end has to add both to land on the next record.
            for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && event->name[0] != '.')
                    arrived = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (!arrived)
            continue;
        {
            // A flag and not a count: the worker describes the whole folder anyway, so arrivals
            // that pile up need one message.
            std::lock_guard<std::mutex> lock(mutex);
            mediaArrived = true;
        }
        wakeUp();
    }
}

// The worker sleeps on one of two things, depending on whether something is due, and the caller
// does not know which, so both are signalled. Callers let go of the mutex first, so the worker can
// take it as soon as it wakes.
void AnsweringVideoConsole::wakeUp()
{
    wake.notify_all();
    timedWake.notify();
}

// Takes the mutex itself, so it must not be called with the mutex held. The act later runs on the
// worker without the mutex, and one for a time already past runs on the worker's next round.
void AnsweringVideoConsole::at(std::int64_t atMs, std::function<void()> act)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        due.emplace(atMs, std::move(act));
    }
    wakeUp();
}

void AnsweringVideoConsole::run()
{
    // Held throughout, except while waiting and around the calls out. Whatever was read before
    // such a gap has to be read again after it.
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping)
    {
        // Nothing to do: asleep until a message or a file comes, or until
        // the first thing due on its clock.
        if (inbox.empty() && !mediaArrived)
        {
            // No condition is given to the wait: a wake-up without cause finds nothing to do below
            // and comes back here.
            if (due.empty())
                wake.wait(lock);
            else if (const auto wait = due.begin()->first - clock.nowMs(); wait > 0)
            {
                // The count is taken while the mutex is still held and is handed to the wait, so a
                // signal given between the unlock and the wait can be told from none.
                const auto seen = timedWake.count();
                lock.unlock();
                // A wait too long for an int is cut short; the loop then works out the rest and
                // waits again.
                clock.waitMs(timedWake, seen, int(std::min<std::int64_t>(wait, INT_MAX)));
                lock.lock();
            }
        }
        if (stopping)
            break;
        while (!inbox.empty())
        {
            // The message leaves the queue before the mutex does, because the hook may add to the
            // inbox while this one is answered.
            auto message = std::move(inbox.front());
            inbox.pop_front();
            lock.unlock();
            answer(message);
            lock.lock();
        }
        // The flag is cleared even when no program is linked, so such an arrival is not announced
        // from here later.
        if (std::exchange(mediaArrived, false) && link.hasPeer())
        {
            lock.unlock();
            sendAll(mediaDescriptions());
            lock.lock();
        }
        // The clock is read anew for each act, so one that falls due while another runs is still
        // taken in this round.
        while (!due.empty() && due.begin()->first <= clock.nowMs())
        {
            // Moved out and erased ahead of the unlock: the act may call at(), as tellMeters()
            // does to keep itself going, and thereby change the list.
            auto act = std::move(due.begin()->second);
            due.erase(due.begin());
            lock.unlock();
            act();
            lock.lock();
        }
        // Its show file follows its show, so that a copy fetched at any time
        // (an export) holds every change it has taken.
        if (showsFolder != juce::File() && showDocumentLocked() != savedDocument)
            saveShow();
    }
}

void AnsweringVideoConsole::send(const Message& message)
{
    link.sendMessage(message);
}

void AnsweringVideoConsole::sendAll(const std::vector<Message>& messages)
{
    for (const auto& m : messages)
        send(m);
}

void AnsweringVideoConsole::tellLayouts(const Decoded&)
{
    send({ "/pipLayouts", { pipLayoutsDocument() } });
}

// One link in a chain that sets up its own next call. The chain carries its round: once meterRound
// has moved on, the older chain ends here instead of sending beside the newer one.
void AnsweringVideoConsole::tellMeters(std::uint64_t round)
{
    Message reply;
    {
        // The reply is built under the mutex, since meters() advances the tick, and sent without
        // it.
        std::lock_guard<std::mutex> lock(mutex);
        if (!metersAsked || round != meterRound)
            return;
        reply = meters();
    }
    // A link that went takes the meters with it; the next one asks anew.
    if (!link.hasPeer() || !link.sendMessage(reply))
    {
        // The round is compared again because the mutex was free during the send. If a newer round
        // has begun, metersAsked belongs to that one and stays set.
        std::lock_guard<std::mutex> lock(mutex);
        if (round == meterRound)
            metersAsked = false;
        return;
    }
    // Counted from now, not from when this call was due: a slow send moves the later ones back and
    // does not bunch them.
    at(clock.nowMs() + meterIntervalMs, [this, round] { tellMeters(round); });
}

// A negative start stands for not running. A count of 3725000 ms is 3725 seconds and reads
// "01:02:05", one of 500 ms reads "00:00:01". The hours do not wrap at 24. The start is passed in
// as a copy, so no lock is taken here.
std::string AnsweringVideoConsole::elapsedText(std::int64_t sinceMs) const
{
    if (sinceMs < 0)
        return "00:00:00";
    // A running count never reads as none, which the program takes for
    // stopped.
    const auto seconds = std::max<std::int64_t>(1, (clock.nowMs() - sinceMs) / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void AnsweringVideoConsole::tellActiveTimes(std::int64_t dueMs)
{
    Message times;
    {
        // The chain ends when neither is running. timesTold is cleared under the same lock as that
        // check, so nobody can see a chain marked as running after it has decided to stop.
        std::lock_guard<std::mutex> lock(mutex);
        if (recordingSinceMs < 0 && liveSinceMs < 0)
        {
            timesTold = false;
            return;
        }
        // The live time goes first, the recording time second.
        times = { "/show/activeTimes", { elapsedText(liveSinceMs), elapsedText(recordingSinceMs) } };
    }
    send(times);
    // Each second from the first, however late this one ran.
    const auto next = std::max(dueMs + activeTimesIntervalMs, clock.nowMs());
    // With an interval of 1000, a call due at 5000 that ran at 5300 sets the next for 6000. One
    // that ran at 7400 sets it for 7400, so missed beats are not sent in a burst.
    at(next, [this, next] { tellActiveTimes(next); });
}

// Reads the offset without locking, so the caller holds the mutex.
Message AnsweringVideoConsole::clockReport() const
{
    // The offset shifts this console's date and time and leaves the machine's clock as it is.
    const auto seconds = std::time_t((clock.wallMs() + clockOffsetMs) / 1000);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    // The month goes out as std::tm counts it, with January as 0, while the year gets its 1900
    // added.
    return { "/device/timeDateTime",
             { std::int32_t(local.tm_mday), std::int32_t(local.tm_mon), std::int32_t(local.tm_year + 1900),
               std::int32_t(local.tm_hour), std::int32_t(local.tm_min), std::int32_t(local.tm_sec) } };
}

void AnsweringVideoConsole::writeLogsArchive() const
{
    if (showsFolder == juce::File())
        return;
    const auto folder = showsFolder.getParentDirectory();
    Message report;
    {
        // Held just long enough to read the date, so the worker is not kept waiting for the disk.
        std::lock_guard<std::mutex> lock(mutex);
        report = clockReport();
    }
    std::string text = "console " + options.name + "\nlogs collected";
    // Relies on clockReport() giving whole numbers throughout; std::get would throw on another
    // type.
    for (const auto& a : report.arguments)
        text += " " + std::to_string(std::get<std::int32_t>(a));
    if (folder.createDirectory())
        writeTarGz(folder.getChildFile(logsArchive), "console.log", text + "\n", clock.wallMs());
}

// Needs the mutex. The show and the choice of scenes are not touched here.
void AnsweringVideoConsole::resetState()
{
    // Emptied first, because placeSource() counts the strips already placed and keeps any level it
    // finds.
    values.clear();
    // Two microphones, a wireless one and the computer on USB, in that
    // order, as a console starts.
    struct Source
    {
        int number;
        const char* name;
    };
    // The order of this list is the order of the strips: HOST gets position 0, GUEST 1, WIRELESS 2
    // and LAPTOP 3, whatever their source numbers.
    for (const auto& s :
         { Source { 1, "HOST" }, Source { 2, "GUEST" }, Source { 4, "WIRELESS" }, Source { 21, "LAPTOP" } })
    {
        // The address is kept in the message as well as in the key, so deviceState() can send the
        // stored value as it stands.
        values[sourceAddress(s.number, "name")] = { sourceAddress(s.number, "name"), { std::string(s.name) } };
        placeSource(s.number, true);
    }
    // Neither recording nor streaming.
    for (const char* address : { "/show/record", "/show/live" })
        values[address] = { address, { std::int32_t(0) } };
    wifi = Wifi {};
    // This address without arguments stands for automatic addressing; wiredStatus() looks at the
    // address to tell it from a fixed setting.
    wiredSetting = { "/device/wired/dhcp", {} };
    clockOffsetMs = 0;
    logsState = 0;
    // Minus one and not 0, since 0 is a time the clock may show.
    recordingSinceMs = liveSinceMs = -1;
}

// Needs the mutex. It replaces the content and leaves showFileName alone. loadShow() calls it too,
// as the base on which a file is laid.
void AnsweringVideoConsole::resetShow()
{
    show = { { "name", outOfBoxShow },
             { "transition", "fade" },
             { "transition_data", "none" },
             { "invert_wipe", "false" },
             { "transition_time", "500" },
             { "frameRate", "30" },
             { "switching_mode", "preview" },
             { "hdmi1_out", "program" },
             { "hdmi2_out", "multi" },
             { "usb1_uvc_out", "program" },
             { "FtbEnable", "true" },
             { "monitor_level", "variable" },
             { "logoFile", "" },
             { "logoEnable", "false" },
             { "logoPosition", "bottomRight" } };
    const auto layer = [](const std::string& name, const std::string& input, const std::string& transform) {
        return Attributes {
            { "name", name }, { "source", "videoInput" }, { "source_file", input }, { "transform", transform }
        };
    };
    // These lists get their full length here and keep it, as the reports index them up to the same
    // constants.
    scenes.assign(sceneCount, {});
    for (int s = 0; s < sceneCount; ++s)
        scenes[std::size_t(s)].attributes = { { "name", "Scene " + std::to_string(s + 1) },
                                              { "layout", "0" },
                                              { "border_enable", "false" },
                                              { "border_size", "0" },
                                              { "border_colour", "ffffffff" },
                                              { "cornerRadius", "0" } };
    put(scenes[0].attributes, "name", "Wide");
    scenes[0].layers = { layer("Camera 1", "1", fullFrame()) };
    put(scenes[1].attributes, "name", "Host");
    scenes[1].layers = { layer("Camera 2", "2", fullFrame()) };
    // The first layout: a camera over the whole canvas, a second at its
    // bottom right corner. The first layer is the top one: the layout's
    // last rectangle.
    const auto& pip = pipLayouts().front();
    put(scenes[2].attributes, "name", "Picture in Picture");
    // Counted from 1, so this is the layout that front() gave above; the two must be changed
    // together.
    put(scenes[2].attributes, "layout", "1");
    scenes[2].layers = { layer("Camera 3", "3", placementOf(pip.rectangles[1])),
                         layer("Camera 1", "1", placementOf(pip.rectangles[0])) };
    mediaScenes.assign(mediaSceneCount, {});
    for (int m = 0; m < mediaSceneCount; ++m)
        mediaScenes[std::size_t(m)] = { { "name", "Media " + std::to_string(m + 1) },
                                        { "file_path", "" },
                                        { "press_mode", "0" },
                                        { "replay", "false" } };
    overlays.assign(overlayCount, {});
    for (int o = 0; o < overlayCount; ++o)
        overlays[std::size_t(o)] = { { "name", "" },
                                     { "source", "" },
                                     { "source_file", "" },
                                     { "file_path", "" },
                                     { "transform", fullFrame() },
                                     { "transition", "fade" },
                                     { "transition_time", "500" } };
    // Unlike the scenes and overlays, this list has no fixed length: loadShow() may leave it empty
    // or fill it up to maxStreams.
    streams = { { { "name", "Main Stream" },
                  { "server", "" },
                  { "stream_key", "" },
                  { "bit_rate", "stream_medium" },
                  { "enabled", "false" } } };
}

// Switches a source on or off and keeps the strips numbered 0, 1, 2 and so on without gaps; -1
// marks a source without a strip. The positions and new levels come back for the caller to report,
// while the enable value is stored but not among them.
std::vector<Message> AnsweringVideoConsole::placeSource(int number, bool enabled)
{
    // A source without a stored position, or with one that is not a whole number, counts as not
    // placed.
    const auto positionOf = [&](int n) {
        const auto it = values.find(sourceAddress(n, "position"));
        if (it == values.end() || it->second.arguments.empty())
            return -1;
        const auto* p = std::get_if<std::int32_t>(&it->second.arguments[0]);
        return p != nullptr ? int(*p) : -1;
    };
    std::vector<Message> changed;
    const auto setPosition = [&](int n, int position) {
        Message m { sourceAddress(n, "position"), { std::int32_t(position) } };
        values[m.address] = m;
        changed.push_back(m);
    };
    values[sourceAddress(number, "enable")] = { sourceAddress(number, "enable"), { std::int32_t(enabled ? 1 : 0) } };
    // Read before anything moves. Switching on a source that has a strip, or off one that has
    // none, changes no position and gives back an empty list.
    const int own = positionOf(number);
    if (enabled && own < 0)
    {
        // The next strip after the others, in every mix at unity (0 dB) the
        // first time.
        int placed = 0;
        // As there are no gaps, the number of placed sources is the next free position. The source
        // itself still stands at -1 and is not counted.
        for (int n = 1; n <= audioSourceCount; ++n)
            placed += positionOf(n) >= 0 ? 1 : 0;
        setPosition(number, placed);
        static const char* const mixes[] = { "stream",     "phones1",     "phones2",     "monitor",      "recording",
                                             "bluetooth",  "usb1",        "usb1chat",    "usbsecondary", "usb3Hosted",
                                             "usb4Hosted", "hdmiOutputA", "hdmiOutputB", "ndi" };
        constexpr float unity = 0.709f;
        for (const char* mix : mixes)
        {
            const auto level = "/submix/" + std::string(mix) + "/" + std::to_string(number) + "/level";
            // A level already there is kept, so a source switched off and on again comes back at
            // the end of the strips with its old levels.
            if (values.count(level) == 0)
            {
                values[level] = { level, { unity } };
                changed.push_back(values[level]);
            }
        }
    }
    else if (!enabled && own >= 0)
    {
        setPosition(number, -1);
        // Closes the gap. When the source at 1 leaves the positions 0, 1, 2, 3, those at 2 and 3
        // move to 1 and 2, and the one at 0 stays.
        for (int n = 1; n <= audioSourceCount; ++n)
            if (const int p = positionOf(n); p > own)
                setPosition(n, p - 1);
    }
    return changed;
}

// Needs the mutex. Each check that can fail comes before resetShow(), so a false result leaves the
// present show as it was.
bool AnsweringVideoConsole::loadShow(const std::string& fileName)
{
    // Takes a bare file name: one with a slash in it is refused.
    if (showsFolder == juce::File() || fileName.empty() || fileName.find('/') != std::string::npos)
        return false;
    const auto file = showsFolder.getChildFile(juce::String(fileName));
    juce::MemoryBlock bytes;
    // The size is looked at first, so a file over the limit is not read into memory.
    if (file.getSize() > juce::int64(showFileLimits.maxBytes) || !file.loadFileAsData(bytes))
        return false;
    const auto tree = XmlTree::read(std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()),
                                    showFileLimits);
    const auto root = tree.root();
    if (!root.exists() || root.name() != "LmrShow")
        return false;
    const auto attributesOf = [](const XmlNode& element) {
        Attributes attributes;
        for (auto a = element.firstAttribute(); a.exists(); a = a.next())
            put(attributes, std::string(a.name()), std::string(a.value()));
        return attributes;
    };
    // Picks the children of one name in document order and skips text, comments and other
    // elements.
    const auto elementsOf = [](const XmlNode& group, std::string_view name) {
        std::vector<XmlNode> found;
        for (const auto child : group)
            if (child.isElement() && child.name() == name)
                found.push_back(child);
        return found;
    };
    // Has to come after the root was accepted and before any of its values are laid over the
    // defaults.
    resetShow();
    // What the file leaves out stays as the show comes out of the box.
    for (const auto& [key, value] : attributesOf(root))
        put(show, key, value);
    std::size_t s = 0;
    // Scenes are matched by order, not by name. One that is in the file replaces the whole
    // attribute list and the layers; those after the file's last keep their defaults.
    for (const auto& element : elementsOf(root.child("Scenes"), "Scene"))
    {
        // The console has a fixed number of scenes, and more in the file are passed over.
        if (s == scenes.size())
            break;
        auto& scene = scenes[s++];
        scene.attributes = attributesOf(element);
        scene.layers.clear();
        for (const auto& l : elementsOf(element.child("VideoLayers"), "Layer"))
            if (scene.layers.size() < std::size_t(layerCount))
                scene.layers.push_back(attributesOf(l));
    }
    // Fills the entries in order without changing the list's length; elements beyond it are passed
    // over.
    const auto readGroup = [&](const char* group, std::vector<Attributes>& into) {
        std::size_t n = 0;
        for (const auto& element : elementsOf(root.child(group), "File"))
            if (n < into.size())
                into[n++] = attributesOf(element);
    };
    readGroup("MediaFiles", mediaScenes);
    readGroup("OverlayFiles", overlays);
    streams.clear();
    for (const auto& element : elementsOf(root.child("Streams"), "Stream"))
        if (streams.size() < maxStreams)
            streams.push_back(attributesOf(element));
    // The extension alone goes: "Sunday.v2.lmrx" becomes "Sunday.v2". From here on saveShow()
    // writes under this name.
    showFileName = juce::String(fileName).upToLastOccurrenceOf(".", false, false).toStdString();
    return true;
}

// Needs the mutex: it reads the show and sets savedDocument.
void AnsweringVideoConsole::saveShow()
{
    if (showsFolder == juce::File() || !showsFolder.createDirectory())
        return;
    // Whole files only: the file service may be sending the last one.
    const auto write = [&](const juce::String& extension, const std::string& text) {
        // A show named Evening is first written as ".Evening.lmrx.new" in the same folder and then
        // renamed over the old file. If the rename fails, the hidden file is removed.
        const auto file = showsFolder.getChildFile(juce::String(showFileName) + extension);
        const auto fresh = file.getSiblingFile("." + file.getFileName() + ".new");
        if (fresh.replaceWithData(text.data(), text.size())
            && std::rename(fresh.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
            fresh.deleteFile();
    };
    const auto document = showDocumentLocked();
    // Remembered whether or not the writing works, so run() does not try again on every round but
    // waits for the next change.
    savedDocument = document;
    write(".lmrx", document);
    // The digest, two spaces and the file name, the line that md5sum writes and can check. It is
    // taken from the same text as the file above.
    if (const auto digest = crypto::md5(document))
        write(".md5", crypto::toHex(*digest) + "  " + showFileName + ".lmrx\n");
}

std::string AnsweringVideoConsole::showDocument() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return showDocumentLocked();
}

std::string AnsweringVideoConsole::showFile() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return showFileName;
}

// Tells of acts waiting for their time, not of messages still in the inbox.
bool AnsweringVideoConsole::hasWorkDue() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !due.empty();
}

// The caller holds the mutex. run() compares this text with the last one saved to find changes, so
// the same show must give the same text each time; the fixed order of the attribute lists sees to
// that.
std::string AnsweringVideoConsole::showDocumentLocked() const
{
    juce::XmlElement root("LmrShow");
    const auto setAll = [](juce::XmlElement& element, const Attributes& attributes) {
        // The keys become XML attribute names, so they must be valid as such. The values may hold
        // any text, as JUCE escapes it.
        for (const auto& [k, v] : attributes)
            element.setAttribute(juce::Identifier(k), juce::String(v));
    };
    setAll(root, show);
    auto* sceneGroup = root.createNewChildElement("Scenes");
    for (const auto& scene : scenes)
    {
        auto* element = sceneGroup->createNewChildElement("Scene");
        setAll(*element, scene.attributes);
        auto* layers = element->createNewChildElement("VideoLayers");
        for (const auto& layer : scene.layers)
            setAll(*layers->createNewChildElement("Layer"), layer);
    }
    const auto writeGroup = [&](const char* group, const std::vector<Attributes>& files) {
        auto* element = root.createNewChildElement(group);
        for (const auto& file : files)
            setAll(*element->createNewChildElement("File"), file);
    };
    writeGroup("MediaFiles", mediaScenes);
    writeGroup("OverlayFiles", overlays);
    auto* streamGroup = root.createNewChildElement("Streams");
    for (const auto& stream : streams)
        setAll(*streamGroup->createNewChildElement("Stream"), stream);
    return root.toString(juce::XmlElement::TextFormat().singleLine()).toStdString();
}

std::vector<Message> AnsweringVideoConsole::overlayReport(int overlay) const
{
    // Each value under its own address, as the console reports a change: the
    // program reads the overlays from these, not from the document.
    std::vector<Message> report;
    // Overlays count from 0 here and from 1 in the address: overlay 0 reports its name at
    // "/show/OverlayFiles/1/name".
    const auto prefix = "/show/OverlayFiles/" + std::to_string(overlay + 1) + "/";
    for (const auto& [key, value] : overlays[std::size_t(overlay)])
        report.push_back({ prefix + key, { value } });
    return report;
}

std::vector<Message> AnsweringVideoConsole::streamReport(int profile) const
{
    std::vector<Message> report;
    const auto prefix = "/show/stream/" + std::to_string(profile + 1) + "/";
    // A fixed set of keys, where overlayReport() sends whatever is stored. A profile loaded
    // without one of them reports it as empty text.
    for (const char* key : { "name", "server", "stream_key", "bit_rate", "enabled" })
        report.push_back({ prefix + key, { valueOf(streams[std::size_t(profile)], key) } });
    return report;
}

// Needs the mutex. The file's name goes first, then the whole document, then the overlays one
// value at a time.
std::vector<Message> AnsweringVideoConsole::showReport() const
{
    std::vector<Message> report { { "/show/showfile", { showFileName } }, { "/show", { showDocumentLocked() } } };
    for (int o = 0; o < overlayCount; ++o)
        for (auto& m : overlayReport(o))
            report.push_back(std::move(m));
    return report;
}

Message AnsweringVideoConsole::wifiStatus() const
{
    const std::int32_t enabled = wifi.enabled ? 1 : 0;
    // Tested ahead of the network name, which may already be set while joining: until that is
    // over, the address is reported as 0.
    if (wifi.joining)
        return FakeVideoConsole::wifiStatus(0, true, wifi.network, enabled);
    if (!wifi.network.empty())
        return FakeVideoConsole::wifiStatus(addressOf(wifiAddress), false, wifi.network, enabled);
    return FakeVideoConsole::wifiStatus(0, false, "", enabled);
}

Message AnsweringVideoConsole::wiredStatus() const
{
    // Automatic addressing reports a fixed address, mask and gateway. Otherwise the three texts of
    // the setting are read in that same order.
    if (wiredSetting.address == "/device/wired/dhcp")
        return FakeVideoConsole::wiredStatus(addressOf(wiredAddress), addressOf("255.255.255.0"),
                                             addressOf("192.168.1.1"));
    const auto text = [&](std::size_t i) {
        // A missing argument or one that is not text becomes empty, which addressOf() turns into
        // 0.
        const auto* t = i < wiredSetting.arguments.size() ? std::get_if<std::string>(&wiredSetting.arguments[i])
                                                          : nullptr;
        return t != nullptr ? *t : std::string();
    };
    return FakeVideoConsole::wiredStatus(addressOf(text(0)), addressOf(text(1)), addressOf(text(2)));
}

// Needs the mutex. A card that is out or being erased is reported as none.
Message AnsweringVideoConsole::mediaDiskStatus() const
{
    if (!mediaMounted || erasing)
        return { "/diskStatus/clear", {} };
    // Counted afresh on each call by walking the folder. With no media at all it is the reserved
    // 64 MiB, 67108864 bytes.
    const auto used = cardReservedBytes
                      + (options.mediaFolder.empty() ? 0 : bytesUnder(juce::File(juce::String(options.mediaFolder))));
    // The sizes go as text: 64000000000 does not fit the 32-bit numbers that messages carry.
    return { "/diskStatus/1/disk",
             { std::string("uSD"), std::string(""), std::to_string(cardBytes), std::to_string(used) } };
}

std::vector<Message> AnsweringVideoConsole::deviceState() const
{
    // Held for the whole list, so its entries belong to one moment; the status helpers called
    // below count on it.
    std::lock_guard<std::mutex> lock(mutex);
    const bool mediaReady = mediaMounted && !erasing;
    std::vector<Message> state {
        { "/device/name", { options.name } },
        { "/device/time_zone", { std::int32_t(44) } }, // "(UTC) Coordinated Universal Time"
        { "/device/time24H", { std::int32_t(1) } },
        { "/device/brightness/buttons", { std::int32_t(80) } },
        { "/device/fan", { std::int32_t(1) } },
        { "/device/usb1Role", { std::int32_t(0) } },
        { "/device/updateMode", { std::int32_t(0) } },
        wiredSetting,
        wiredStatus(),
        wifiStatus(),
        { "/device/bt/status", { std::string(), std::string(), std::string() } },
        { "/device/pipLayout/type", { std::int32_t(1) } },
        mediaDiskStatus(),
        { "/show/mediaPath", { mediaReady ? options.mediaPath : std::string(), std::int32_t(mediaReady ? 1 : 0) } },
        { "/show/showfile", { showFileName } },
        { "/show/recordEnabled", { std::int32_t(1) } },
        { "/show/liveEnabled", { std::int32_t(1) } },
        { "/uiButtonMode", { std::int32_t(0) } },
        { "/logs/state", { logsState } },
        { "/logs/crashlogs_present", { std::int32_t(0) } },
    };
    // Four HDMI inputs and two USB cameras.
    const char* const inputNames[] = { "Camera 1", "Camera 2", "Camera 3", "Camera 4", "USB Camera 1", "USB Camera 2" };
    // The first four are HDMI with sub-sources 1 to 4. The USB cameras start again at 1: i = 4
    // gives 1 and i = 5 gives 2.
    for (int i = 0; i < 6; ++i)
    {
        const auto base = "/videoIn/" + std::to_string(i + 1) + "/";
        state.push_back({ base + "name", { std::string(inputNames[i]) } });
        state.push_back({ base + "source", { std::string(i < 4 ? "hdmi" : "uvc") } });
        state.push_back({ base + "sub_source", { std::to_string(i < 4 ? i + 1 : i - 3) } });
        state.push_back({ base + "standard", { std::string("1080p30") } });
    }
    // Its sources' state and what the program set since: what the console
    // holds now.
    for (const auto& [address, value] : values)
        state.push_back(value);
    return state;
}

std::vector<Message> AnsweringVideoConsole::sceneSelection() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Message> state { { "/show/current", { std::string("scene"), std::int32_t(programScene) } },
                                 { "/show/pvwcurrent", { std::string("scene"), std::int32_t(previewScene) } } };
    for (int s = 1; s <= sceneCount; ++s)
    {
        // The first match wins, so a scene that is both on program and in preview is lit as on
        // program. Scenes count from 1 here and from 0 in the list.
        const auto code = s == programScene                            ? onProgram
                          : s == previewScene                          ? onPreview
                          : !scenes[std::size_t(s - 1)].layers.empty() ? withContent
                                                                       : unlit;
        state.push_back({ "/device/buttons/" + std::to_string(s) + "/colour", { code } });
    }
    return state;
}

std::vector<Message> AnsweringVideoConsole::mediaDescriptions() const
{
    // One message describes every file: the program takes each as the whole
    // table. Without its card the console has none to describe.
    Message described { "/mediameta", {} };
    // No folder means that nothing is sent at all, whereas a card that is out gives a message with
    // an empty table, which clears the program's list.
    if (options.mediaFolder.empty())
        return {};
    {
        // Released before the files are opened, because decoding pictures and sound may take long.
        std::lock_guard<std::mutex> lock(mutex);
        if (!mediaMounted || erasing)
            return { described };
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto size = [](int w, int h) {
        return "{\"width\":" + juce::String(w) + ",\"height\":" + juce::String(h) + "}";
    };
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File(options.mediaFolder), false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (file.getFileName().startsWithChar('.'))
            continue; // an upload under way, not yet media
        juce::String meta;
        // For a video just the headers are read. One whose size cannot be found is left out of the
        // table.
        if (file.hasFileExtension("mp4"))
        {
            if (const auto picture = mp4PictureSize(file))
                meta = size(picture->first, picture->second);
        }
        else if (auto image = juce::ImageFileFormat::loadFrom(file); image.isValid())
            meta = size(image.getWidth(), image.getHeight());
        else if (std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file)); reader != nullptr)
            meta = "{\"bitspersample\":" + juce::String(reader->bitsPerSample)
                   + ",\"samplerate\":" + juce::String(int(reader->sampleRate)) + "}";
        // A file that no reader understands has no description and is not listed.
        if (meta.isNotEmpty())
        {
            // Each file adds two arguments, its name and then its description, so the list is read
            // in pairs. Jingle.wav as made by writeOutOfBoxMedia() is described with 24 bits per
            // sample at a rate of 48000.
            described.arguments.emplace_back(file.getFileName().toStdString());
            described.arguments.emplace_back(meta.toStdString());
        }
    }
    return { described };
}

// Needs the mutex, as each call moves the tick on.
Message AnsweringVideoConsole::meters()
{
    // Levels that move a little, as a room's do.
    const float t = float(++meterTick) * 0.25f;
    std::vector<FakeVideoConsole::SourceLevels> sources;
    // Bit k of the mask asks for source k: a mask of 6 has bits 1 and 2 set and brings the levels
    // of sources 1 and 2.
    for (int k = 0; k < 64; ++k)
        if ((meterMask >> k) & 1)
        {
            // Swings between 0.25 and 0.65. The source's number shifts the phase, so that the
            // sources do not rise and fall together.
            const float level = 0.45f + 0.2f * std::sin(t + float(k));
            sources.push_back({ k, { level, level + 0.1f, level * 0.95f, level + 0.08f } });
        }
    const float overall = 0.5f + 0.15f * std::sin(t);
    return FakeVideoConsole::meterValues({ overall, overall + 0.1f, overall, overall + 0.1f }, meterMix, sources);
}

void AnsweringVideoConsole::writeOutOfBoxMedia(const juce::File& folder)
{
    const auto writeImage = [&](const char* name, int w, int h, juce::Colour from, juce::Colour to) {
        // A software image, so that drawing does not depend on the platform's own graphics.
        juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        {
            // The drawing context ends with this block, before the picture is encoded below.
            juce::Graphics g(image);
            g.setGradientFill(juce::ColourGradient(from, 0, 0, to, float(w), float(h), false));
            g.fillAll();
            g.setColour(juce::Colours::white.withAlpha(0.85f));
            g.fillRoundedRectangle(
                juce::Rectangle<float>(float(w) * 0.1f, float(h) * 0.7f, float(w) * 0.5f, float(h) * 0.12f),
                float(h) * 0.02f);
            g.drawEllipse(juce::Rectangle<float>(float(w) * 0.65f, float(h) * 0.2f, float(h) * 0.4f, float(h) * 0.4f),
                          float(h) * 0.03f);
        }
        const auto file = folder.getChildFile(name);
        // An existing file would be appended to, leaving the new picture behind the old one.
        file.deleteFile();
        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream(image, *stream);
    };
    writeImage("Title Card.png", 1920, 1080, juce::Colour(0xff1b2a49), juce::Colour(0xff6a2c70));
    writeImage("Logo.png", 512, 512, juce::Colour(0xff0f4c5c), juce::Colour(0xffe36414));

    const auto jingle = folder.getChildFile("Jingle.wav");
    jingle.deleteFile();
    auto stream = jingle.createOutputStream();
    if (stream == nullptr)
        return;
    juce::WavAudioFormat wav;
    // The writer takes over the stream only if it could be made. Until that is known the stream
    // stays in its own pointer, which frees it on the early return.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return;
    // From here the writer owns the stream; without this it would be deleted twice.
    stream.release();
    // 96000 samples at 48000 a second make two seconds.
    juce::AudioBuffer<float> buffer(2, 96000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / 48000.0;
        // One tone for the first second and a higher one for the second, the same on both
        // channels, with a peak of a quarter of full scale.
        const double hz = t < 1.0 ? 523.25 : 659.25;
        const float v = float(0.25 * std::sin(juce::MathConstants<double>::twoPi * hz * t));
        buffer.setSample(0, i, v);
        buffer.setSample(1, i, v);
    }
    // The file is completed when the writer goes at the end of the function: it then puts the
    // final length in the header and closes the stream.
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

} // namespace sim
