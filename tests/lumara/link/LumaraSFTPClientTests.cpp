// The SFTP client against OpenSSH's own sshd and sftp-server: every task on
// disk (cmp, ls), the queue's order and failures, progress, listings with
// hostile names, the host-key pins, and consoles that misbehave. Without a
// server: items, unique names, the picture checks and the idle client.
#include "lumara/link/LumaraSFTPClient.h"

#include "lumara/link/LumaraSshKeys.h"
#include "tests/support/MediaTools.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Threads.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::firstWordOf;
using testing_support::namesIn;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using testing_support::readWhole;
using testing_support::runCapturing;
using testing_support::runToEnd;
using testing_support::SshdServer;
using testing_support::TempFolder;
using testing_support::writeWhole;
using Task = LumaraSFTPClient::Task;
using Item = LumaraSFTPClient::Item;

// The path as the server sees it. To reach the same place on this machine's disk, pass it through
// the fixture's local().
const std::string media = "/home/rizevo/Media";

// size bytes that differ from position to position, so a misplaced block
// shows in cmp.
void writeRandom(const std::string& path, std::size_t size, unsigned seed = 1)
{
    // The generator's sequence is fixed by the C++ standard, so equal size and seed give equal
    // files. Some tests use that to make a reference copy instead of copying the file.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    writeWhole(path, bytes);
}

// A file of size bytes, all holes: quick to make and to read.
void writeSparse(const std::string& path, std::size_t size)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The failure is
    // recorded, but the caller runs on.
    ASSERT_EQ(runToEnd({ "/usr/bin/truncate", "-s", std::to_string(size), path }), 0);
}

// The comparison has a time limit, so a file that cannot be read to its end fails the test instead
// of hanging it.
bool sameFiles(const std::string& a, const std::string& b)
{
    return testing_support::sameBytes(a, b, testing_support::boundedWaitMs(60000));
}

// lstat does not follow links, so a link to a folder is no folder here.
bool isFolder(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link counts as present even when its target is missing, so a check that a name is gone also
// notices a link left behind. An lstat that fails for another reason reads as absent too.
bool exists(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The type's number and the remote path, as in "3 /path". The shows-folder task has no remote
// path, hence the trailing space in the expected "started 8 ".
std::string describe(const Task& t)
{
    return std::to_string(t.type) + " " + t.remotePath.toStdString();
}

// Joins name and extension again, so tests can compare with whole file names. Being a set it hides
// duplicates; a test that cares about them must also compare the sizes.
std::set<std::string> namesOf(const std::vector<Item>& items)
{
    std::set<std::string> names;
    for (const auto& i : items)
        names.insert((i.name + i.extension).toStdString());
    return names;
}

// Threads of this process with the client's thread name.
int sftpThreads()
{
    // Counts over the whole process, including a fixture's client, so tests compare with a count
    // taken earlier rather than with a fixed number.
    return testing_support::threadsNamed("Lumara SFTP");
}

// A client's signals, in the order they came.
struct Recorder
{
    // These lists are filled by the slots and read by the tests without a lock, which relies on
    // the signals arriving on the thread that pumps messages.
    std::vector<std::string> events; // "started 3 /path", "done ...", "failed ..."
    std::vector<juce::String> messages;
    std::vector<float> progress;
    int listChanges = 0;
    std::vector<Task> done;
    // Declared last, so the connections are cut before the lists their slots write to are
    // destroyed. That also lets a recorder go before its client.
    std::vector<sigslot::scoped_connection> links;

    // The slots hold this recorder's address, so it must not be moved once attached. It may be
    // attached to several clients in turn; their events then share one list, and the counts go on
    // from the earlier ones.
    void attach(LumaraSFTPClient& c)
    {
        links.emplace_back(c.taskStarted.connect([this](Task t) { events.push_back("started " + describe(t)); }));
        links.emplace_back(c.taskDone.connect([this](Task t) {
            events.push_back("done " + describe(t));
            done.push_back(t);
        }));
        links.emplace_back(c.taskFailed.connect([this](Task t) { events.push_back("failed " + describe(t)); }));
        links.emplace_back(c.message.connect([this](juce::String m) { messages.push_back(m); }));
        links.emplace_back(c.listChanged.connect([this] { ++listChanges; }));
        links.emplace_back(c.progress.changed.connect([this](float v) { progress.push_back(v); }));
    }

    int count(const std::string& kind) const
    {
        int n = 0;
        // rfind at position 0 tests for a prefix. The space after the kind keeps a longer word
        // with the same beginning from counting.
        for (const auto& e : events)
            n += e.rfind(kind + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    // A task that ran ends in one of the two. Tasks dropped from the queue after a failure are in
    // neither, so waiting for them here would run into the time limit.
    int ended() const { return count("done") + count("failed"); }
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().toStdString(); }
};

// A listener that answers every connection with the given bytes and then
// keeps it open, as a console whose service is broken.
class StrayServer
{
public:
    // Does not throw: a socket that cannot be bound shows in ok(), which the tests check before
    // using the server.
    StrayServer(const char* address, int port, std::string greeting) : bytes(std::move(greeting))
    {
        // Close-on-exec, so that programs the tests start do not inherit the listening socket and
        // hold its port. Reusing the address lets a later test bind the same one at once, although
        // connections of the previous test may still be winding down.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address, &a.sin_addr);
        listening = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0;
        // With an empty greeting nothing ever accepts. The kernel still completes the TCP
        // connection from the listen backlog, so the client connects and then hears nothing, which
        // is the silent console the time-out test needs.
        if (!bytes.empty())
            thread = std::thread([this] { serve(); });
    }
    ~StrayServer()
    {
        // The order matters: the thread is told to stop and joined before the clients are closed,
        // because it adds to that list without a lock. A silent server has no thread to join.
        stop = true;
        if (thread.joinable())
            thread.join();
        for (int c : clients)
            ::close(c);
        ::close(fd);
    }
    bool ok() const { return listening; }

private:
    void serve()
    {
        while (!stop)
        {
            // Waits at most 20 ms at a time, so that a set stop flag is noticed soon instead of
            // the thread sitting in accept until somebody connects.
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            // The connection is kept until destruction, so the client has to judge the greeting
            // itself and is not helped by an early close. MSG_NOSIGNAL turns a send to a peer
            // already gone into an error instead of a SIGPIPE that would end the test program.
            clients.push_back(c);
            (void) !::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }
    }

    int fd = -1;
    bool listening = false;
    std::string bytes;
    std::atomic<bool> stop { false };
    // Belongs to the serving thread until it is joined, after which the destructor reads it.
    std::vector<int> clients;
    std::thread thread;
};

// --- without a server ------------------------------------------------------------

TEST(SftpItems, AreEqualByExactNamesAndTheSameThumbnail)
{
    const auto picture = std::make_shared<juce::Image>();
    struct Case
    {
        Item a, b;
        bool equal;
    };
    // Two separately made empty images are unequal, so it is the shared pointer that is compared,
    // not the picture. The last case joins to the same file name on both sides but is split
    // differently, and that is unequal too.
    const std::vector<Case> cases {
        { { "clip", ".mp4", nullptr }, { "clip", ".mp4", nullptr }, true },
        { { "clip", ".mp4", picture }, { "clip", ".mp4", picture }, true },
        { { "clip", ".mp4", picture }, { "clip", ".mp4", std::make_shared<juce::Image>() }, false },
        { { "clip", ".mp4", picture }, { "clip", ".mp4", nullptr }, false },
        { { "clip", ".mp4", nullptr }, { "Clip", ".mp4", nullptr }, false },
        { { "clip", ".mp4", nullptr }, { "clip", ".MP4", nullptr }, false },
        { { "clip", ".mp4", nullptr }, { "clip.mp4", "", nullptr }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.a.name + c.a.extension + " / " + c.b.name + c.b.extension);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(SftpNames, UniqueNamesTakeTheFirstFreeCounter)
{
    // Builds a listing through itemOf(), so names are split as the client splits them.
    const auto items = [](std::initializer_list<const char*> names) {
        std::vector<Item> list;
        for (const char* n : names)
            list.push_back(LumaraSFTPClient::itemOf(n));
        return list;
    };
    struct Case
    {
        std::vector<Item> listing;
        const char* name;
        const char* extension;
        const char* expected;
    };
    // The result is the name without its extension. A gap is filled: with "a" and "a (2)" taken,
    // "a (1)" is free. A name is taken only when name and extension match exactly, letter case
    // included, so "a.MP4" and "a.mov" leave "a.mp4" free.
    const std::vector<Case> cases {
        { {}, "a", ".mp4", "a" },
        { items({ "a.mp4" }), "a", ".mp4", "a (1)" },
        { items({ "a.mp4", "a (1).mp4" }), "a", ".mp4", "a (2)" },
        { items({ "a.mp4", "a (2).mp4" }), "a", ".mp4", "a (1)" },
        { items({ "A.mp4" }), "a", ".mp4", "a" },
        { items({ "a.MP4" }), "a", ".mp4", "a" },
        { items({ "a.mov", "a" }), "a", ".mp4", "a" },
        { items({ "a", "a (1)" }), "a", "", "a (2)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + c.extension + " among " + std::to_string(c.listing.size()));
        EXPECT_EQ(LumaraSFTPClient::MakeUniqueRemoteName(c.listing, c.name, c.extension), c.expected);
    }

    LumaraSFTPClient client;
    // The overload without a listing must look in uploadFolderItems; items is empty here, so
    // looking there would give plain "fw".
    client.uploadFolderItems = items({ "fw.bin", "fw (1).bin" });
    EXPECT_EQ(client.MakeUniqueRemoteName("fw", ".bin"), "fw (2)") << "over the upload folder's listing";
}

TEST(SftpNames, OnlySafeRemoteNamesPass)
{
    struct Case
    {
        // A std::string rather than a plain pointer, because one name holds a NUL. It is built
        // with its length of 3; without that it would end at "a", which passes.
        std::string name;
        bool safe;
    };
    // Refused are the empty name, two dots in a row anywhere, both kinds of slash, control
    // characters including DEL and the two-byte C1 range, and bytes that are not valid UTF-8, such
    // as a sequence cut after its first byte. The accented name shows that valid multi-byte
    // characters pass.
    const std::vector<Case> cases {
        { "clip.mp4", true },    { "caf\xc3\xa9 (1).mp4", true },
        { ".hidden", true },     { "", false },
        { ".", true }, // the listing drops it on its own
        { "..", false },         { "a..b.mp4", false },
        { "../etc", false },     { "a/b", false },
        { "a\\b", false },       { std::string("a\0b", 3), false },
        { "a\x01", false },      { "tab\t.mp4", false },
        { "line\n", false },     { "del\x7f", false },
        { "c1\xc2\x85", false }, { "bad\xff.mp4", false },
        { "cut\xc3", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(LumaraSFTPClient::isSafeRemoteName(c.name), c.safe);
    }
}

TEST(SftpNames, ItemsSplitAtTheLastDot)
{
    struct Case
    {
        const char* file;
        const char* name;
        const char* extension;
    };
    // A dot at the very start does not split, so ".hidden" has no extension, while a dot at the
    // very end is an extension of its own. Name and extension put together always give the file
    // name back in these cases.
    const std::vector<Case> cases {
        { "clip.mp4", "clip", ".mp4" }, { "show.tar.gz", "show.tar", ".gz" }, { "plain", "plain", "" },
        { ".hidden", ".hidden", "" },   { "a (1).wav", "a (1)", ".wav" },     { "dot.", "dot", "." },
    };
    for (const auto& c : cases)
    {
        const auto item = LumaraSFTPClient::itemOf(c.file);
        EXPECT_EQ(item.name, c.name) << c.file;
        EXPECT_EQ(item.extension, c.extension) << c.file;
        EXPECT_EQ(item.thumbnail, nullptr);
    }
}

TEST(SftpClient, OffersWavThenMp3)
{
    LumaraSFTPClient client;
    // The order is part of what is checked: index 0 is WAV, index 1 is MP3.
    const auto formats = client.audioFormats();
    ASSERT_NE(formats[0], nullptr);
    ASSERT_NE(formats[1], nullptr);
    EXPECT_EQ(formats[0]->getFileExtensions(), juce::StringArray({ ".wav", ".bwf" }));
    EXPECT_EQ(formats[1]->getFileExtensions(), juce::StringArray({ ".mp3" }));
}

TEST(SftpClient, StartsItsThreadOnlyWhenEnabled)
{
    // Taken before the client exists, so threads from elsewhere in the process do not disturb the
    // comparison.
    const int before = sftpThreads();
    {
        LumaraSFTPClient idle;
        idle.host.set("127.0.0.2");
        idle.AddTask({ "/nonexistent", "x", LumaraSFTPClient::uploadTask });
        EXPECT_EQ(sftpThreads(), before) << "a default client, even with a host and a task, has no thread";
        // Enabling is what starts the thread. The host and the task set earlier were not enough,
        // and the end of this scope destroys the client and has to join it.
        idle.transferEnabled.set(true);
        // The thread names itself once it runs.
        EXPECT_TRUE(pumpUntil([&] { return sftpThreads() == before + 1; }, testing_support::boundedWaitMs(2000)));
    }
    // A joined thread's task can stay listed for a moment while the kernel
    // reaps it; one never joined would stay.
    EXPECT_TRUE(testing_support::threadsNamedReach("Lumara SFTP", before)) << "joined at destruction";
}

TEST(SftpClient, TasksWhileNotOnLineFailAtOnce)
{
    TempFolder temp;
    LumaraSFTPClient::Options options;
    // A folder that does not exist yet. That it still does not at the end shows that no key was
    // loaded or created, so the client did not get as far as a login.
    options.keyFolder = juce::File(temp.file("keys"));
    LumaraSFTPClient client(options);
    Recorder rec;
    rec.attach(client);
    client.mediaFolder.set(media);

    // Three ways into the queue. The last two build their paths from the media folder, ending as a
    // delete (4) of clip.mp4 and a removal (7) of the logos folder. Each fails as it is added, so
    // the events come in the order of the calls, not newest first.
    client.AddTask({ "/tmp/a", media + "/a.mp4", LumaraSFTPClient::uploadTask });
    client.DeleteMedia({ "clip", ".mp4", nullptr });
    client.RemoveRemoteFolder();
    ASSERT_TRUE(pumpUntil([&] { return rec.count("failed") == 3; }));
    EXPECT_EQ(rec.events, (std::vector<std::string> { "failed 3 " + media + "/a.mp4", "failed 4 " + media + "/clip.mp4",
                                                      "failed 7 " + media + "/logos" }));
    EXPECT_EQ(rec.lastMessage(), "The console is not on line.");
    EXPECT_TRUE(client.IsQueueEmpty());
    EXPECT_FALSE(std::filesystem::exists(temp.file("keys"))) << "nothing tried to log in";
}

TEST(SftpClient, MediaTasksNeedTheMediaFolder)
{
    LumaraSFTPClient client;
    Recorder rec;
    rec.attach(client);
    // No media folder has been set, so neither call can build a remote path. Both must report that
    // reason, not the one for a console that is off line.
    client.DeleteMedia({ "clip", ".mp4", nullptr });
    client.RemoveRemoteFolder();
    ASSERT_TRUE(pumpUntil([&] { return rec.count("failed") == 2; }));
    EXPECT_EQ(rec.messages, (std::vector<juce::String> { "The console's media folder is not known.",
                                                         "The console's media folder is not known." }));
}

TEST(SftpClient, UploadMediaRefusesAFileThatIsNoVideoAndQueuesNothing)
{
    TempFolder temp;
    // Random bytes under a video's name: the content has to be looked at, as the extension alone
    // would pass.
    writeRandom(temp.file("clip.mp4"), 100);
    LumaraSFTPClient client;
    Recorder rec;
    rec.attach(client);
    client.mediaFolder.set(media);
    client.UploadMedia(temp.file("clip.mp4"));
    // Nothing may have been reported by the time the call returns. The result arrives through the
    // message loop, which has not been pumped yet.
    EXPECT_TRUE(rec.messages.empty()) << "checked off the message thread";
    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(rec.messages[0].startsWith("clip.mp4 cannot be uploaded: it is not a readable video file"))
        << rec.messages[0];
    EXPECT_TRUE(client.IsQueueEmpty());
    // Leaves time for a task that was queued by mistake to report itself before the events are
    // checked.
    pumpFor(50);
    EXPECT_TRUE(rec.events.empty());
}

TEST(SftpClient, FolderReplaceRefusesWhatIsNoLogo)
{
    TempFolder temp;
    // An ASSERT inside a lambda leaves only the lambda; a picture that could not be made then
    // shows up as a failing case below.
    const auto convert = [&](const char* size, const std::string& name) {
        ASSERT_TRUE(testing_support::makePicture(temp.file(name), size, "red"));
    };
    // One pixel over the limit in width, in height and in both. When both are too big, the width
    // is the one reported.
    convert("1921x1080", "wide.png");
    convert("1920x1081", "high.png");
    convert("1921x1081", "both.png");
    convert("2000x1000", "wide.jpg");
    convert("100x1100", "high.gif");
    writeWhole(temp.file("notes.txt"), "not a picture\n");
    ::mkdir(temp.file("folder.png").c_str(), 0700);
    // A PNG header that declares 100000 x 100000 pixels and holds none.
    writeWhole(temp.file("huge.png"),
               std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0", 8 + 8 + 13));
    writeWhole(temp.file("cut.png"), readWhole(temp.file("wide.png")).substr(0, 40));
    convert("64x64", "small.png");
    convert("64x64", "small.jpg");
    convert("64x64", "small.gif");
    // Exactly at the limit, which is still accepted.
    convert("1920x1080", "full.png");
    // Cut short: JUCE's PNG reader would loop for ever on the first.
    for (const char* f : { "small.png", "small.jpg", "small.gif" })
    {
        // Only the last 20 bytes are missing, so the header is whole and gives an allowed size.
        // The picture must be refused for its data, not for its dimensions.
        const auto bytes = readWhole(temp.file(f));
        writeWhole(temp.file(std::string("cut-") + f), bytes.substr(0, bytes.size() - 20));
    }

    // Not on line: an accepted picture's tasks fail at once, so none waits.
    LumaraSFTPClient client;
    client.mediaFolder.set(media);
    struct Case
    {
        std::string file;
        const char* text;
    };
    // An empty text means accepted. The file with only a header must give the width message rather
    // than "Invalid image", which shows that the declared size is checked before any pixels are
    // decoded. A folder with a picture's name, a missing file and a relative path are file errors
    // and name the file.
    const std::vector<Case> cases {
        { temp.file("wide.png"), "Width bigger than 1920 pixels" },
        { temp.file("high.png"), "Height bigger than 1080 pixels" },
        { temp.file("both.png"), "Width bigger than 1920 pixels" },
        { temp.file("wide.jpg"), "Width bigger than 1920 pixels" },
        { temp.file("high.gif"), "Height bigger than 1080 pixels" },
        { temp.file("huge.png"), "Width bigger than 1920 pixels" },
        { temp.file("notes.txt"), "Invalid image" },
        { temp.file("cut-small.png"), "Invalid image" },
        { temp.file("cut-small.jpg"), "Invalid image" },
        { temp.file("cut-small.gif"), "Invalid image" },
        { temp.file("small.png"), "" },
        { temp.file("small.jpg"), "" },
        { temp.file("small.gif"), "" },
        { temp.file("full.png"), "" },
        { temp.file("folder.png"), "File error folder.png" },
        { temp.file("missing.png"), "File error missing.png" },
        { "relative.png", "File error relative.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(client.QueueFolderReplace(c.file), c.text);
        // Holds for the accepted pictures too: with the client off line their tasks fail at once
        // and leave nothing behind for the next case.
        EXPECT_TRUE(client.IsQueueEmpty());
    }
}

// --- against sshd ----------------------------------------------------------------

class SftpPeerTest : public ::testing::Test
{
protected:
    // The key pair is made first, in the folder makeClient() hands to the client, and its public
    // line is authorised before sshd starts. The client later loads the same pair and can log in.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        const auto why = SshdServer::unavailableReason();
        ASSERT_TRUE(why.empty()) << why;
        const auto id = LumaraSshKeys(juce::File(keyFolder)).loadOrCreate();
        ASSERT_TRUE(id.ok()) << id.error;
        publicLine = id.publicLine;
        server.authorize(id.publicLine);
        ASSERT_TRUE(server.start()) << server.error();
        ::mkdir(server.local(media).c_str(), 0755);
        client = makeClient();
    }

    // Builds a client for the test server without enabling it, so a test can still change the host
    // or folders first. Without another recorder it reports to rec. The host is a loopback
    // address; the serial is the name its host key is pinned under.
    std::unique_ptr<LumaraSFTPClient> makeClient(Clock* clock = nullptr, int port = 22, Recorder* into = nullptr,
                                                 std::function<void(const std::string&)> print = {})
    {
        LumaraSFTPClient::Options o;
        o.clock = clock;
        o.keyFolder = juce::File(keyFolder);
        o.port = port;
        o.print = std::move(print);
        auto c = std::make_unique<LumaraSFTPClient>(o);
        c->host.set("127.0.0.2");
        c->consoleSerial.set("LMR-0001");
        c->accountName.set("rizevo");
        (into != nullptr ? *into : rec).attach(*c);
        return c;
    }

    // Queues the tasks (the last runs first) and waits until as many ended.
    void run(const std::vector<Task>& tasks, int timeoutMs = testing_support::boundedWaitMs(30000))
    {
        // Counts the ends from here on, so earlier tasks do not matter. After a failure the tasks
        // still queued are dropped without a report, so a call with several tasks only returns in
        // time if none but the last to run fails.
        const int before = rec.ended();
        for (const auto& t : tasks)
            client->AddTask(t);
        ASSERT_TRUE(pumpUntil([&] { return rec.ended() >= before + static_cast<int>(tasks.size()); }, timeoutMs))
            << ::testing::PrintToString(rec.events);
    }

    std::string local(const std::string& serverPath) const { return server.local(serverPath); }

    TempFolder temp;
    // Set from temp, so temp has to stay above it. The client is declared last and destroyed
    // first, while the recorder, the server and the folders it uses still exist.
    std::string keyFolder = temp.file("keys");
    std::string publicLine;
    SshdServer server;
    Recorder rec;
    std::unique_ptr<LumaraSFTPClient> client;
};

// The names in a folder that are an upload's temporary file.
std::set<std::string> temporariesIn(const std::string& folder)
{
    // Looks for the mark anywhere in the name, so it finds the temporaries of any installation.
    std::set<std::string> found;
    for (const auto& name : namesIn(folder))
        if (name.find(".part-") != std::string::npos)
            found.insert(name);
    return found;
}

// Gives 0 for a file that is missing or cannot be read, so only a result above 0 says that
// something is there.
std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

TEST_F(SftpPeerTest, EveryTaskTypeLandsOnTheConsolesDisk)
{
    client->transferEnabled.set(true);
    const auto shows = server.home() + "/" + LumaraSFTPClient::showsFolder;
    // Across the write window and its buffer's compaction, and not a multiple
    // of libssh2's packet size.
    const std::size_t size = 9 * 1024 * 1024 + 12345;
    // prepare sets the disk up just before the task runs, and check looks at the disk afterwards.
    // The events must match exactly, so an extra or missing report fails the case.
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        Task task;
        std::vector<std::string> events;
        std::function<void()> check;
    };
    // The cases share one client and one disk and depend on their order: the folder made by one is
    // the folder that exists in the next, and the logos folder removed by one is the missing
    // folder of the next. A Task is written as local path, remote path and type.
    const std::vector<Case> cases {
        { "upload",
          [&] { writeRandom(temp.file("up.bin"), size); },
          { temp.file("up.bin"), media + "/up.bin", 3 },
          { "started 3 " + media + "/up.bin", "done 3 " + media + "/up.bin" },
          [&] { EXPECT_TRUE(sameFiles(temp.file("up.bin"), local(media + "/up.bin"))); } },
        { "upload of an empty file over a longer one",
          [&] {
              // The remote file starts with 1000 bytes, so an upload that wrote nothing and did
              // not replace the file would leave the wrong size.
              writeWhole(temp.file("empty.bin"), "");
              writeRandom(local(media + "/empty.bin"), 1000);
          },
          { temp.file("empty.bin"), media + "/empty.bin", 3 },
          { "started 3 " + media + "/empty.bin", "done 3 " + media + "/empty.bin" },
          [&] { EXPECT_EQ(std::filesystem::file_size(local(media + "/empty.bin")), 0u); } },
        { "download",
          [&] { writeRandom(local(media + "/down.bin"), size, 2); },
          { temp.file("down.bin"), media + "/down.bin", 2 },
          { "started 2 " + media + "/down.bin", "done 2 " + media + "/down.bin" },
          [&] {
              EXPECT_TRUE(sameFiles(temp.file("down.bin"), local(media + "/down.bin")));
              // The name a download is written under until it is whole; it must be gone once the
              // task is done.
              EXPECT_EQ(namesIn(temp.path()).count(".down.bin.part"), 0u);
          } },
        { "download of an empty file",
          [&] { writeWhole(local(media + "/none.bin"), ""); },
          { temp.file("none.bin"), media + "/none.bin", 2 },
          { "started 2 " + media + "/none.bin", "done 2 " + media + "/none.bin" },
          [&] {
              EXPECT_TRUE(exists(temp.file("none.bin"))
                          && sameFiles(temp.file("none.bin"), local(media + "/none.bin")));
          } },
        { "download of a whole number of the largest requests sftp-server takes",
          [&] { writeRandom(local(media + "/whole.bin"), 4 * 261120, 7); },
          { temp.file("whole.bin"), media + "/whole.bin", 2 },
          { "started 2 " + media + "/whole.bin", "done 2 " + media + "/whole.bin" },
          [&] { EXPECT_TRUE(sameFiles(temp.file("whole.bin"), local(media + "/whole.bin"))); } },
        { "delete",
          [&] { writeRandom(local(media + "/gone.mp4"), 10); },
          { {}, media + "/gone.mp4", 4 },
          { "started 4 " + media + "/gone.mp4", "done 4 " + media + "/gone.mp4" },
          [&] { EXPECT_FALSE(exists(local(media + "/gone.mp4"))); } },
        { "rename",
          [&] {
              // Two files from the same seed: the remote one is renamed, and the local copy is
              // there to compare with afterwards. In a rename the task's local path field carries
              // the new remote path.
              writeRandom(local(media + "/old.mp4"), 1000, 3);
              writeRandom(temp.file("old.copy"), 1000, 3);
          },
          { media + "/new.mp4", media + "/old.mp4", 5 },
          { "started 5 " + media + "/old.mp4", "done 5 " + media + "/old.mp4" },
          [&] {
              EXPECT_FALSE(exists(local(media + "/old.mp4")));
              EXPECT_TRUE(sameFiles(temp.file("old.copy"), local(media + "/new.mp4")));
          } },
        { "create folder",
          [] {},
          { {}, media + "/made", 6 },
          { "started 6 " + media + "/made", "done 6 " + media + "/made" },
          [&] { EXPECT_TRUE(isFolder(local(media + "/made"))); } },
        { "create a folder that exists",
          [] {},
          { {}, media + "/made", 6 },
          { "started 6 " + media + "/made", "done 6 " + media + "/made" },
          [&] { EXPECT_TRUE(isFolder(local(media + "/made"))); } },
        { "remove folder with files and a subfolder",
          [&] {
              ::mkdir(local(media + "/logos").c_str(), 0755);
              ::mkdir(local(media + "/logos/sub").c_str(), 0755);
              // A folder can only be removed once it is empty, so the subfolder, its file and the
              // link must all go first. The link has to be deleted as a link; its target lies
              // outside the tree.
              writeWhole(local(media + "/logos/old.png"), "x");
              writeWhole(local(media + "/logos/sub/deeper.png"), "y");
              ::symlink("/etc/passwd", local(media + "/logos/link").c_str());
          },
          { {}, media + "/logos", 7 },
          { "started 7 " + media + "/logos", "done 7 " + media + "/logos" },
          [&] { EXPECT_FALSE(exists(local(media + "/logos"))); } },
        { "remove a folder that is not there",
          [] {},
          { {}, media + "/logos", 7 },
          { "started 7 " + media + "/logos", "done 7 " + media + "/logos" },
          [] {} },
        { "clear the shows folder",
          [&] {
              // A folder with a show's extension. Only files ending in .lmrx, .bak or .md5 go, in
              // exactly that letter case, so this folder, a.LMRX and keep.txt are what remains.
              std::filesystem::create_directories(local(shows + "/kept.lmrx"));
              for (const char* f : { "a.lmrx", "a.bak", "a.md5", "b.lmrx", "keep.txt", "a.LMRX" })
                  writeWhole(local(shows + "/" + f), f);
          },
          { {}, {}, 8 },
          { "started 8 ", "done 8 " },
          [&] {
              EXPECT_EQ(namesIn(local(shows)), (std::set<std::string> { "a.LMRX", "keep.txt", "kept.lmrx" }));
          } },
        { "logo download, reported as a download",
          [&] {
              ::mkdir(local(media + "/logos").c_str(), 0755);
              // A logo download is queued as type 1 but reported as type 2 when it works. When the
              // logo is missing, as in the next case, there is no start at all and the failure
              // carries type 1.
              writeRandom(local(media + "/logos/logo.png"), 5000, 4);
          },
          { temp.file("logo.png"), media + "/logos/logo.png", 1 },
          { "started 2 " + media + "/logos/logo.png", "done 2 " + media + "/logos/logo.png" },
          [&] { EXPECT_TRUE(sameFiles(temp.file("logo.png"), local(media + "/logos/logo.png"))); } },
        { "logo download of a logo that is not there",
          [] {},
          { temp.file("other.png"), media + "/logos/other.png", 1 },
          { "failed 1 " + media + "/logos/other.png" },
          [&] { EXPECT_FALSE(exists(temp.file("other.png"))); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Cleared after the preparation and before the run, so the list holds this case's events
        // and nothing else.
        rec.events.clear();
        run({ c.task });
        EXPECT_EQ(rec.events, c.events) << ::testing::PrintToString(rec.messages);
        c.check();
        // Paths and final progress are checked for tasks that succeeded. The type is left out
        // because the logo download changes it. Progress must end at 1 even for tasks that move no
        // bytes, such as a delete.
        if (c.events.back().rfind("done", 0) == 0)
        {
            ASSERT_FALSE(rec.done.empty());
            EXPECT_EQ(rec.done.back().localPath, c.task.localPath);
            EXPECT_EQ(rec.done.back().remotePath, c.task.remotePath);
            EXPECT_FLOAT_EQ(rec.progress.back(), 1.0f);
        }
    }
}

TEST_F(SftpPeerTest, AnUploadWithAnExpectedMd5IsKeptOnlyWhenTheBytesSentMatch)
{
    client->transferEnabled.set(true);
    // Across several reads of the write window.
    writeRandom(temp.file("package.bin"), 9 * 1024 * 1024 + 12345, 8);
    // If md5sum fails, the digest is empty and the length check below stops the test before
    // wrong[31] is touched.
    const auto md5 = firstWordOf({ "/usr/bin/md5sum", temp.file("package.bin") }).value_or("");
    ASSERT_EQ(md5.size(), 32u);
    // Only the last digit is changed, so the digest is still well formed and the refusal can come
    // only from comparing it with the bytes sent.
    auto wrong = md5;
    wrong[31] = wrong[31] == '0' ? '1' : '0';
    struct Case
    {
        const char* what;
        std::string expected;
        bool kept;
        std::string message; // part of the failure's message
    };
    const std::vector<Case> cases {
        { "matching", md5, true, "" },
        { "another digest", wrong, false,
          "the bytes sent have the MD5 " + md5 + ", not " + wrong + "; the remote file was removed." },
        { "upper case", juce::String(md5).toUpperCase().toStdString(), false, "not 32 lower-case hexadecimal digits" },
        { "too short", md5.substr(1), false, "not 32 lower-case hexadecimal digits" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's index within the vector gives each one its own remote name, from
        // package-0.bin to package-3.bin. A file kept by the first case can then not be mistaken
        // for one left by a later case.
        const auto remote = media + "/package-" + std::to_string(&c - cases.data()) + ".bin";
        rec.events.clear();
        run({ { temp.file("package.bin"), remote, LumaraSFTPClient::uploadTask, c.expected } });
        EXPECT_EQ(rec.events.back(), (c.kept ? "done 3 " : "failed 3 ") + remote) << rec.lastMessage();
        if (c.kept)
        {
            EXPECT_TRUE(sameFiles(temp.file("package.bin"), local(remote)));
            continue;
        }
        // A refused upload must leave nothing on the console, neither under the final name nor as
        // a temporary.
        EXPECT_FALSE(exists(local(remote)));
        EXPECT_EQ(temporariesIn(local(media)), std::set<std::string> {}) << "the bytes sent went too";
        EXPECT_NE(rec.lastMessage().find(c.message), std::string::npos) << rec.lastMessage();
    }
}

TEST_F(SftpPeerTest, TheNewestTaskRunsFirst)
{
    client->transferEnabled.set(true);
    for (const char* f : { "a.mp4", "b.mp4", "c.mp4" })
        writeRandom(temp.file(f), 200000);
    // Queued as a, b, c and expected as c, b, a: the queue is a stack.
    run({ { temp.file("a.mp4"), media + "/a.mp4", 3 },
          { temp.file("b.mp4"), media + "/b.mp4", 3 },
          { temp.file("c.mp4"), media + "/c.mp4", 3 } });
    EXPECT_EQ(rec.events, (std::vector<std::string> { "started 3 " + media + "/c.mp4", "done 3 " + media + "/c.mp4",
                                                      "started 3 " + media + "/b.mp4", "done 3 " + media + "/b.mp4",
                                                      "started 3 " + media + "/a.mp4", "done 3 " + media + "/a.mp4" }));
    for (const char* f : { "a.mp4", "b.mp4", "c.mp4" })
        EXPECT_TRUE(sameFiles(temp.file(f), local(media + "/" + f))) << f;
}

TEST_F(SftpPeerTest, AFailureEmptiesTheQueueAndEndsTheRun)
{
    client->transferEnabled.set(true);
    for (const char* f : { "a.mp4", "c.mp4", "d.mp4" })
        writeRandom(temp.file(f), 1000);
    // Run order d, then b (no such file: fails), and c and a never.
    client->AddTask({ temp.file("a.mp4"), media + "/a.mp4", 3 });
    client->AddTask({ temp.file("c.mp4"), media + "/c.mp4", 3 });
    client->AddTask({ {}, media + "/b.mp4", 4 });
    client->AddTask({ temp.file("d.mp4"), media + "/d.mp4", 3 });
    ASSERT_TRUE(pumpUntil([&] { return rec.count("failed") == 1; }, testing_support::boundedWaitMs(30000)));
    // Time for anything that would still come.
    ASSERT_TRUE(pumpUntil([&] { return client->IsQueueEmpty(); }));
    pumpFor(500);
    EXPECT_EQ(rec.events,
              (std::vector<std::string> { "started 3 " + media + "/d.mp4", "done 3 " + media + "/d.mp4",
                                          "started 4 " + media + "/b.mp4", "failed 4 " + media + "/b.mp4" }));
    EXPECT_NE(rec.lastMessage().find("no such file"), std::string::npos) << rec.lastMessage();
    // The upload that finished before the failure stays; the two that never ran left no file.
    EXPECT_TRUE(exists(local(media + "/d.mp4")));
    EXPECT_FALSE(exists(local(media + "/c.mp4")));
    EXPECT_FALSE(exists(local(media + "/a.mp4")));

    run({ { temp.file("a.mp4"), media + "/a.mp4", 3 } });
    EXPECT_EQ(rec.events.back(), "done 3 " + media + "/a.mp4") << "the client goes on after a failure";
}

TEST_F(SftpPeerTest, TheClientIsIdleOnlyOnceEveryTaskTakenHasBeenReported)
{
    client->transferEnabled.set(true);
    writeRandom(temp.file("a.mp4"), 1000);
    EXPECT_TRUE(client->IsIdle());
    // A notice comes while the client is not yet idle: whoever saw it idle
    // has heard how every task ended, also the one run last.
    std::vector<bool> idleAtNotice;
    // Notes at each ending whether the client already calls itself idle. The connections are
    // declared after the list they write to, so they are cut before it goes.
    const auto note = [&](Task) { idleAtNotice.push_back(client->IsIdle()); };
    sigslot::scoped_connection d = client->taskDone.connect(note);
    sigslot::scoped_connection f = client->taskFailed.connect(note);
    // Queued first, so it runs last, and it fails. This covers the hardest moment: the queue is
    // already empty, but the last result has not been reported.
    client->AddTask({ {}, media + "/missing.mp4", 4 });
    client->AddTask({ temp.file("a.mp4"), media + "/a.mp4", 3 });
    EXPECT_FALSE(client->IsIdle());
    ASSERT_TRUE(pumpUntil([&] { return client->IsIdle(); }, testing_support::boundedWaitMs(30000)));
    EXPECT_EQ(rec.events, (std::vector<std::string> { "started 3 " + media + "/a.mp4", "done 3 " + media + "/a.mp4",
                                                      "started 4 " + media + "/missing.mp4",
                                                      "failed 4 " + media + "/missing.mp4" }));
    // One entry for the finished upload and one for the failed delete, both taken before the
    // client was idle.
    EXPECT_EQ(idleAtNotice, (std::vector<bool> { false, false }));
}

TEST_F(SftpPeerTest, ProgressRisesAtMostTwentyTimesASecondAndEndsAtOne)
{
    client->transferEnabled.set(true);
    // 64 MiB, so that the transfer moves many blocks and an unlimited client would report far more
    // often than the bound allows.
    writeRandom(temp.file("big.bin"), 64 * 1024 * 1024, 5);
    const auto began = std::chrono::steady_clock::now();
    run({ { temp.file("big.bin"), media + "/big.bin", 3 } }, 120000);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_FALSE(rec.progress.empty());
    EXPECT_FLOAT_EQ(rec.progress.back(), 1.0f);
    // Equal neighbours pass; what must not happen is a step back.
    EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
    // The bound grows with the measured time, plus 3 for reports outside the regular pace: a
    // transfer of 2 seconds may give 43. The measured time also covers connecting, which makes the
    // bound looser, never tighter.
    EXPECT_LE(static_cast<double>(rec.progress.size()), 20.0 * seconds + 3.0) << seconds << " s";
    EXPECT_TRUE(sameFiles(temp.file("big.bin"), local(media + "/big.bin")));
}

TEST_F(SftpPeerTest, ListingsHoldTheFilesOfBothFolders)
{
    // Three files, one of them without an extension, beside a folder and a link that must not be
    // listed although the link points to a listed file.
    for (const char* f : { "a.mp4", "b.wav", "plain" })
        writeWhole(local(media + "/" + f), f);
    ::mkdir(local(media + "/logos").c_str(), 0755);
    ::symlink("a.mp4", local(media + "/link.mp4").c_str());
    const auto updates = server.home() + "/Updates";
    ::mkdir(local(updates).c_str(), 0755);
    writeWhole(local(updates + "/fw.bin"), "fw");

    client->mediaFolder.set(media);
    client->uploadFolder.set(updates);
    client->transferEnabled.set(true);
    ASSERT_TRUE(pumpUntil([&] { return client->items.size() == 3 && client->uploadFolderItems.size() == 1; }));
    EXPECT_EQ(namesOf(client->items), (std::set<std::string> { "a.mp4", "b.wav", "plain" }))
        << "files only: no folder, no link";
    EXPECT_EQ(namesOf(client->uploadFolderItems), std::set<std::string> { "fw.bin" });
    // The two folders are listed separately, so there is at least one notice for each.
    EXPECT_GE(rec.listChanges, 2);
    EXPECT_EQ(client->MakeUniqueRemoteName("fw", ".bin"), "fw (1)");

    // Nothing asks for a new listing here; the finished upload alone has to bring the fourth file
    // into items.
    writeWhole(temp.file("c.mp4"), "c");
    run({ { temp.file("c.mp4"), media + "/c.mp4", 3 } });
    EXPECT_TRUE(pumpUntil([&] { return client->items.size() == 4; })) << "a task relists";

    // The logos folder exists and is empty, so the list becomes empty only if the client lists the
    // new folder and drops the old items.
    client->mediaFolder.set(media + "/logos");
    EXPECT_TRUE(pumpUntil([&] { return client->items.empty(); })) << "a new folder is listed";
}

TEST_F(SftpPeerTest, HostileNamesNeverReachTheListing)
{
    // Names a Linux disk accepts and the client must not show. Two of them have nothing wrong but
    // a double dot, "x..y.mp4" and "...mp4".
    for (const char* f : { "ok.mp4", "back\\slash.mp4", "ctl\x01.mp4", "tab\t.mp4", "new\nline.mp4", "bad\xff.mp4",
                           "c1\xc2\x9b.mp4", "x..y.mp4", "...mp4", "del\x7f.mp4" })
        writeWhole(local(media + "/" + f), "x");
    client->mediaFolder.set(media);
    client->transferEnabled.set(true);
    ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > 0; }));
    // Refused names are left out one by one; the file beside them is still listed.
    EXPECT_EQ(namesOf(client->items), std::set<std::string> { "ok.mp4" });
}

TEST_F(SftpPeerTest, AListingKeepsAtMostTenThousandFiles)
{
    // 50 files more than the limit, all empty, as only their names matter.
    for (std::size_t i = 0; i < LumaraSFTPClient::maxListedItems + 50; ++i)
        writeWhole(local(media + "/f" + std::to_string(i) + ".mp4"), "");
    client->mediaFolder.set(media);
    client->transferEnabled.set(true);
    ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > 0; }, 60000));
    EXPECT_EQ(client->items.size(), LumaraSFTPClient::maxListedItems);
    // Collapsing the names into a set must lose none; with the size check above this means as many
    // different files as the limit allows.
    EXPECT_EQ(namesOf(client->items).size(), LumaraSFTPClient::maxListedItems) << "no name twice";
}

TEST_F(SftpPeerTest, FolderReplaceRunsRemoveCreateUpload)
{
    ::mkdir(local(media + "/logos").c_str(), 0755);
    // A leftover that only the removal step can get rid of. If the folder were merely reused, it
    // would still be beside the new logo.
    writeWhole(local(media + "/logos/old.png"), "old");
    ASSERT_TRUE(testing_support::makePicture(temp.file("logo.png"), "1920x1080", "blue"));
    client->mediaFolder.set(media);
    client->transferEnabled.set(true);
    EXPECT_EQ(client->QueueFolderReplace(temp.file("logo.png")), "");
    // One call queues three tasks: remove the folder (7), create it again (6), upload the picture
    // (3). Any other order would delete the new logo or upload into a folder that is not there.
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 3; }, testing_support::boundedWaitMs(30000)))
        << ::testing::PrintToString(rec.events);
    const auto logos = media + "/logos";
    EXPECT_EQ(rec.events, (std::vector<std::string> { "started 7 " + logos, "done 7 " + logos, "started 6 " + logos,
                                                      "done 6 " + logos, "started 3 " + logos + "/logo.png",
                                                      "done 3 " + logos + "/logo.png" }));
    EXPECT_EQ(namesIn(local(logos)), std::set<std::string> { "logo.png" });
    EXPECT_TRUE(sameFiles(temp.file("logo.png"), local(logos + "/logo.png")));
}

TEST_F(SftpPeerTest, TheLoginNameIsTheUserOrElseTheAccount)
{
    writeWhole(temp.file("a.mp4"), "a");
    struct Case
    {
        const char* user;
        const char* account;
        bool ok;
    };
    // The user name wins whenever it is set, even over a right account name: "wrong" with the
    // account "rizevo" must fail instead of falling back. With both empty there is no name to log
    // in with.
    const std::vector<Case> cases {
        { "", "rizevo", true },       { "rizevo", "", true }, { "rizevo", "wrong", true },
        { "wrong", "rizevo", false }, { "", "", false },
    };
    client->transferEnabled.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.user) + "/" + c.account);
        // Names changed between tasks must count for the next one, so a session opened under the
        // earlier name may not simply be used again.
        client->user.set(c.user);
        client->accountName.set(c.account);
        rec.events.clear();
        run({ { temp.file("a.mp4"), media + "/a.mp4", 3 } });
        EXPECT_EQ(rec.events.back().rfind(c.ok ? "done" : "failed", 0), 0u) << rec.lastMessage();
        // The two ways to fail need different messages: without any name, the setting that is
        // missing; with a wrong one, the name the server refused.
        if (!c.ok && std::string(c.user).empty())
        {
            EXPECT_NE(rec.lastMessage().find("LumaraSftpAccount"), std::string::npos) << rec.lastMessage();
        }
        if (!c.ok && !std::string(c.user).empty())
        {
            EXPECT_NE(rec.lastMessage().find("refused the login of \"wrong\""), std::string::npos) << rec.lastMessage();
        }
    }
    // Looks through the messages of all the cases, as the recorder is not cleared of them.
    for (const auto& m : rec.messages)
        EXPECT_FALSE(m.contains("PRIVATE KEY")) << "a secret in a message";
}

TEST_F(SftpPeerTest, TheHostKeyIsPinnedAsSshKeygenPrintsIt)
{
    client->transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    run({ { temp.file("a.mp4"), media + "/a.mp4", 3 } });
    ASSERT_EQ(rec.events.back(), "done 3 " + media + "/a.mp4");
    const auto pins = LumaraSshKeys(juce::File(keyFolder)).pinsFile().getFullPathName().toStdString();
    // The file is compared whole: one line with the serial, a space, the fingerprint and a line
    // end. The pin is kept under the console's serial, not under its address.
    EXPECT_EQ(readWhole(pins), "LMR-0001 " + server.hostKeyFingerprint() + "\n");
}

TEST_F(SftpPeerTest, AChangedHostKeyIsRefusedBeforeTheLogin)
{
    client->transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    // The first contact pins the key. What follows is only a changed key because this upload went
    // through.
    run({ { temp.file("a.mp4"), media + "/a.mp4", 3 } });
    ASSERT_EQ(rec.events.back(), "done 3 " + media + "/a.mp4");
    const auto pins = LumaraSshKeys(juce::File(keyFolder)).pinsFile().getFullPathName().toStdString();
    const auto pinned = readWhole(pins);

    server.stop();
    // The same address and the same serial now answer with a new key, as another machine in the
    // console's place would.
    ASSERT_TRUE(server.replaceHostKey());
    ASSERT_TRUE(server.start()) << server.error();
    run({ { temp.file("a.mp4"), media + "/b.mp4", 3 } });
    EXPECT_EQ(rec.events.back(), "failed 3 " + media + "/b.mp4");
    EXPECT_NE(rec.lastMessage().find("another host key (" + server.hostKeyFingerprint() + ")"), std::string::npos)
        << rec.lastMessage();
    EXPECT_FALSE(exists(local(media + "/b.mp4")));
    // The refusal must not write the new key over the old pin, or the next attempt would be let
    // through.
    EXPECT_EQ(readWhole(pins), pinned);
    // sshd logs every key a client offers; this one was offered none.
    const auto log = server.log();
    EXPECT_EQ(log.find("publickey"), std::string::npos) << log;
    EXPECT_EQ(log.find("Accepted"), std::string::npos) << log;

    // Another console's serial on the same address is a first contact.
    client->consoleSerial.set("LMR-0002");
    // The address and the key are the ones refused a moment ago. Only the serial differs, and it
    // has no pin yet, so the key is accepted and the login goes ahead.
    run({ { temp.file("a.mp4"), media + "/b.mp4", 3 } });
    EXPECT_EQ(rec.events.back(), "done 3 " + media + "/b.mp4") << rec.lastMessage();
}

TEST_F(SftpPeerTest, AnUnknownKeyIsRefusedWithAMessage)
{
    TempFolder otherKeys;
    LumaraSFTPClient::Options o;
    // A key folder of its own, so this client logs in with a pair the server was never told about.
    // It has no pins either, so the host key is a first contact and the attempt gets as far as the
    // login.
    o.keyFolder = juce::File(otherKeys.file("keys"));
    LumaraSFTPClient stranger(o);
    Recorder strangerRec;
    strangerRec.attach(stranger);
    stranger.host.set("127.0.0.2");
    stranger.consoleSerial.set("LMR-0001");
    stranger.accountName.set("rizevo");
    stranger.transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    stranger.AddTask({ temp.file("a.mp4"), media + "/a.mp4", 3 });
    ASSERT_TRUE(pumpUntil([&] { return strangerRec.ended() == 1; }, testing_support::boundedWaitMs(30000)));
    EXPECT_EQ(strangerRec.events.back(), "failed 3 " + media + "/a.mp4");
    EXPECT_NE(strangerRec.lastMessage().find("refused the login"), std::string::npos) << strangerRec.lastMessage();
    // What the changed-host-key case looks for: sshd logs a key it was offered.
    EXPECT_NE(server.log().find("publickey"), std::string::npos) << server.log();
}

// --- consoles that misbehave -------------------------------------------------------

TEST_F(SftpPeerTest, AServerThatNeverSpeaksFailsAtTheTimeOut)
{
    // Keeps the limit itself in check: the test moves the clock by this constant and would pass
    // with any value.
    static_assert(LumaraSFTPClient::peerTimeoutMs <= 10000);
    StrayServer silent("127.0.0.3", 2222, {});
    ASSERT_TRUE(silent.ok());
    // Time passes for the client only when the test advances this clock, so the whole time-out
    // takes no real waiting. It is declared before the client, which uses it until destroyed.
    ManualClock clock;
    Recorder silentRec;
    auto c = makeClient(&clock, 2222, &silentRec);
    c->host.set("127.0.0.3");
    c->transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    c->AddTask({ temp.file("a.mp4"), media + "/a.mp4", 3 });
    // Real time for the client to connect and begin to wait. If the clock moved before that, the
    // time-out would be counted from a later moment.
    pumpFor(500);
    // One millisecond short of the limit nothing may have failed; the single one added below has
    // to tip it. The two steps fix the limit exactly.
    clock.advance(LumaraSFTPClient::peerTimeoutMs - 1);
    pumpFor(300);
    EXPECT_EQ(silentRec.ended(), 0) << "not before the time-out";
    clock.advance(1);
    ASSERT_TRUE(pumpUntil([&] { return silentRec.ended() == 1; }, testing_support::boundedWaitMs(3000)));
    EXPECT_EQ(silentRec.events.back(), "failed 3 " + media + "/a.mp4");
    EXPECT_NE(silentRec.lastMessage().find("did not answer"), std::string::npos) << silentRec.lastMessage();
}

TEST_F(SftpPeerTest, AGarbageBannerFails)
{
    std::string garbage = "HTTP/1.1 400 Bad Request\r\n\r\n";
    // 4096 bytes in a repeating pattern. As 7 is odd, every run of 256 of them holds each byte
    // value once, zero and line ends included.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>(i * 7 + 3));
    StrayServer stray("127.0.0.3", 2222, garbage);
    ASSERT_TRUE(stray.ok());
    // This clock is never advanced, so the failure cannot come from the time-out; the client has
    // to reject what it received.
    ManualClock clock;
    Recorder strayRec;
    auto c = makeClient(&clock, 2222, &strayRec);
    c->host.set("127.0.0.3");
    c->transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    c->AddTask({ temp.file("a.mp4"), media + "/a.mp4", 3 });
    ASSERT_TRUE(pumpUntil([&] { return strayRec.ended() == 1; }, testing_support::boundedWaitMs(5000)))
        << "without waiting for the time-out";
    EXPECT_EQ(strayRec.events.back(), "failed 3 " + media + "/a.mp4");
    EXPECT_NE(strayRec.lastMessage().find("did not start an SSH session"), std::string::npos) << strayRec.lastMessage();
}

TEST_F(SftpPeerTest, AServerKilledMidUploadFailsTheTask)
{
    client->transferEnabled.set(true);
    // 1 GiB, to make sure the transfer is still running when the server is stopped. Being all
    // holes, the file costs almost no time to create.
    writeSparse(temp.file("big.bin"), std::size_t(1) << 30);
    client->AddTask({ temp.file("big.bin"), media + "/big.bin", 3 });
    // Progress above 0 means that bytes have moved, so the login and the opening of the file are
    // already behind.
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty() && rec.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    server.stop();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 1; }, testing_support::boundedWaitMs(5000)));
    // A lost connection must be noticed as such, well before the time-out for a peer that is
    // merely silent.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(2));
    EXPECT_EQ(rec.events.back(), "failed 3 " + media + "/big.bin");
    EXPECT_NE(rec.lastMessage().find("the connection failed"), std::string::npos) << rec.lastMessage();
}

// The console's file service ends when the file it writes reaches its size
// limit: the upload breaks off at exactly that byte, as when the console goes
// at that point. Neither the old file under the name nor none is replaced by
// a short one; the broken upload's temporary is replaced by the next.
TEST_F(SftpPeerTest, AnUploadBrokenOffNeverLeavesAShortFileUnderItsName)
{
    const std::size_t size = 48 * 1000 * 1000;
    writeRandom(temp.file("clip.mp4"), size, 9);
    writeRandom(temp.file("old.mp4"), 100000, 10);
    const auto target = media + "/clip.mp4";
    client->mediaFolder.set(media);
    struct Case
    {
        double fraction;
        bool targetExists;
    };
    // Cut early to a new name, then halfway and close to the end over an existing file. At 0.50
    // the limit is 24,000,000 of the 48,000,000 bytes.
    for (const auto& c : std::vector<Case> { { 0.10, false }, { 0.50, true }, { 0.99, true } })
    {
        SCOPED_TRACE(std::to_string(c.fraction) + (c.targetExists ? " over a file" : " to a new name"));
        ::unlink(local(target).c_str());
        if (c.targetExists)
            writeWhole(local(target), readWhole(temp.file("old.mp4")));
        const auto limit = static_cast<std::uint64_t>(c.fraction * size);
        // The limit is set while the server is stopped and then started with it, and it is taken
        // away the same way further down.
        server.stop();
        server.limitFileSize(limit);
        ASSERT_TRUE(server.start()) << server.error();
        client->transferEnabled.set(true);

        rec.events.clear();
        // Remembered so that the wait below is for a listing made after the failed upload, not for
        // an earlier one.
        const int listings = rec.listChanges;
        run({ { temp.file("clip.mp4"), target, LumaraSFTPClient::uploadTask } }, 60000);
        EXPECT_EQ(rec.events.back(), "failed 3 " + target) << rec.lastMessage();
        if (c.targetExists)
        {
            EXPECT_TRUE(sameFiles(local(target), temp.file("old.mp4"))) << "the old file is kept as it was";
        }
        else
        {
            EXPECT_FALSE(exists(local(target)));
        }
        // The temporary stays when the link went with the server's refusal, and
        // is removed when the link still stood; a short file is never left
        // under either name.
        const auto parts = temporariesIn(local(media));
        // Both outcomes described above are allowed, so the size is checked only if a temporary is
        // there.
        ASSERT_LE(parts.size(), 1u);
        if (!parts.empty())
        {
            EXPECT_EQ(sizeOf(local(media) + "/" + *parts.begin()), limit) << "it holds what the console took";
        }
        ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > listings; }));
        // The listing shows the old file or nothing at all, even while the temporary still lies in
        // the folder.
        EXPECT_EQ(namesOf(client->items),
                  c.targetExists ? std::set<std::string> { "clip.mp4" } : std::set<std::string> {})
            << "a temporary is no item";

        server.stop();
        server.limitFileSize(0);
        ASSERT_TRUE(server.start()) << server.error();
        // The same upload again, now without a limit. It has to cope with whatever the broken one
        // left and end with a single file in the folder.
        run({ { temp.file("clip.mp4"), target, LumaraSFTPClient::uploadTask } }, 60000);
        EXPECT_EQ(rec.events.back(), "done 3 " + target) << rec.lastMessage();
        EXPECT_TRUE(sameFiles(local(target), temp.file("clip.mp4")));
        EXPECT_EQ(namesIn(local(media)), std::set<std::string> { "clip.mp4" }) << "the temporary was replaced";
    }
}

// The whole server killed mid-way: the file under the name is the old one;
// the temporary left behind, even made a link to elsewhere meanwhile, is
// replaced by the next upload and never written through.
TEST_F(SftpPeerTest, AServerKilledMidUploadLeavesTheOldFileUnderItsName)
{
    client->transferEnabled.set(true);
    writeSparse(temp.file("big.bin"), std::size_t(1) << 30);
    // The file already under the name, with a local copy from the same seed to compare with after
    // the kill.
    writeRandom(local(media + "/big.bin"), 5000, 11);
    writeRandom(temp.file("old.bin"), 5000, 11);
    client->AddTask({ temp.file("big.bin"), media + "/big.bin", 3 });
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty() && rec.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    server.stop();
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(rec.events.back(), "failed 3 " + media + "/big.bin");
    EXPECT_TRUE(sameFiles(local(media + "/big.bin"), temp.file("old.bin")));
    const auto parts = temporariesIn(local(media));
    // With the server gone the client cannot remove its temporary, so exactly one must be left.
    // That it is not empty shows the kill came in the middle of the writing.
    ASSERT_EQ(parts.size(), 1u);
    const auto part = local(media) + "/" + *parts.begin();
    EXPECT_GT(sizeOf(part), 0u);

    writeWhole(temp.file("victim"), "precious");
    // Puts a link under the temporary's own name. An upload that simply opened that name for
    // writing would write into the file the link points to.
    ASSERT_EQ(::unlink(part.c_str()), 0);
    ASSERT_EQ(::symlink(temp.file("victim").c_str(), part.c_str()), 0);
    ASSERT_TRUE(server.start()) << server.error();
    writeRandom(temp.file("new.bin"), 300000, 12);
    run({ { temp.file("new.bin"), media + "/big.bin", 3 } });
    EXPECT_EQ(rec.events.back(), "done 3 " + media + "/big.bin") << rec.lastMessage();
    // The new content must arrive under the real name while the link's target keeps its own, and
    // the link itself must be gone from the folder.
    EXPECT_TRUE(sameFiles(local(media + "/big.bin"), temp.file("new.bin")));
    EXPECT_TRUE(readWhole(temp.file("victim")) == "precious") << "written through the link";
    EXPECT_EQ(namesIn(local(media)), std::set<std::string> { "big.bin" });
}

// Last changed that many seconds ago (now when negative: in the future).
void age(const std::string& path, long seconds)
{
    timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // Sets both the access and the modification time. A link is changed itself rather than its
    // target, and a failure leaves only this helper.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// An upload cut off leaves its temporary behind. The next listing of the
// media folder while no task of the program runs removes those of this
// installation's naming older than a day, one line each; the files of other
// names, of other installations, in other folders, younger ones and folders
// stay.
TEST_F(SftpPeerTest, TemporariesThisInstallationLeftADayAgoGoAtTheNextListing)
{
    constexpr long day = 24 * 60 * 60;
    // The mark comes from the public key, so it is the same for every client that uses this key
    // folder.
    const auto mark = LumaraSFTPClient::temporaryMarkOf(publicLine);
    ASSERT_EQ(mark.size(), std::strlen(".part-") + 8);
    // A mark that is surely another installation's: should this one's happen to be the first
    // choice, the second is taken.
    const std::string other = mark.substr(mark.size() - 8) == "0badf00d" ? ".part-0badf00e" : ".part-0badf00d";
    const auto updates = server.home() + "/Updates";
    ::mkdir(local(updates).c_str(), 0755);
    ::mkdir(local(media + "/logos").c_str(), 0755);
    struct Left
    {
        std::string path;
        long ageSeconds;
        bool goes;
    };
    // A temporary's name is a dot, the file's name and the mark, with nothing after it. The rows
    // leave out one condition each: the dot, the end at the mark, the file's name, the right mark,
    // the right folder. The ages lie 60 seconds to either side of a day, and one is in the future.
    const std::vector<Left> left {
        { media + "/.clip.mp4" + mark, 2 * day, true },
        { media + "/.Caf\xc3\xa9 (1).wav" + mark, day + 60, true },
        { media + "/.fresh.mp4" + mark, day - 60, false },
        { media + "/.ahead.mp4" + mark, -day, false },
        { media + "/.clip.mp4" + other, 2 * day, false },
        { media + "/clip.mp4" + mark, 2 * day, false },
        { media + "/.clip.mp4" + mark + "0", 2 * day, false },
        { media + "/" + mark, 2 * day, false },
        { media + "/a.mp4", 2 * day, false },
        { media + "/logos/.l.png" + mark, 2 * day, false },
        { updates + "/.fw.bin" + mark, 2 * day, false },
    };
    for (const auto& l : left)
    {
        writeWhole(local(l.path), "part");
        // The age is set after the writing, which would otherwise reset the time to now.
        age(local(l.path), l.ageSeconds);
    }
    // A folder with a perfectly fitting name and age, which must still stay.
    const auto folderLike = media + "/.folder" + mark;
    ::mkdir(local(folderLike).c_str(), 0755);
    age(local(folderLike), 2 * day);

    // The print callback may run on the client's own thread, so the lines are guarded, and told()
    // hands out a copy instead of a reference.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    const auto told = [&] {
        std::lock_guard<std::mutex> lock(linesMutex);
        return lines;
    };
    // Takes the place of the fixture's client, which had no print callback and was never enabled.
    // The events still go to rec.
    client = makeClient(nullptr, 22, nullptr, [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });

    // Another client of the program is uploading: nothing goes meanwhile.
    Recorder busyEvents;
    auto busy = makeClient(nullptr, 22, &busyEvents);
    busy->transferEnabled.set(true);
    writeSparse(temp.file("big.bin"), std::size_t(1) << 30);
    // Uploads into the other folder, so its own temporary does not mix with those in the media
    // folder.
    busy->AddTask({ temp.file("big.bin"), updates + "/big.bin", LumaraSFTPClient::uploadTask });
    ASSERT_TRUE(pumpUntil([&] { return !busyEvents.progress.empty() && busyEvents.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    client->mediaFolder.set(media);
    client->uploadFolder.set(updates);
    client->transferEnabled.set(true);
    ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > 0; }));
    // Confirms that the listing came while the upload was running. Otherwise the files kept would
    // prove nothing.
    ASSERT_EQ(busyEvents.ended(), 0) << "the upload still runs";
    EXPECT_TRUE(exists(local(left[0].path))) << "kept while a task of the program runs";
    EXPECT_TRUE(told().empty());

    // Disabling ends the upload as failed. Its end has to be seen before relisting, since a
    // running task would again keep the old temporaries.
    busy->transferEnabled.set(false);
    ASSERT_TRUE(pumpUntil([&] { return busyEvents.ended() == 1; }, testing_support::boundedWaitMs(10000)));
    const int listings = rec.listChanges;
    client->Relist();
    // Waits for the listing and for both lines, one for each row marked to go.
    ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > listings && told().size() == 2; }));
    for (const auto& l : left)
        EXPECT_EQ(exists(local(l.path)), !l.goes) << l.path;
    EXPECT_TRUE(exists(local(folderLike)));
    std::set<std::string> expected;
    for (const auto& l : left)
        if (l.goes)
            expected.insert("removed " + l.path
                            + " from the video console at 127.0.0.2: an upload of this "
                              "installation was cut off there more than a day ago");
    const auto said = told();
    // Compared as sets, because the order in which the folder is read is not fixed. The count of 2
    // above already excludes a line said twice.
    EXPECT_EQ(std::set<std::string>(said.begin(), said.end()), expected);
    EXPECT_EQ(namesOf(client->items),
              (std::set<std::string> { "clip.mp4" + mark, ".clip.mp4" + mark + "0", mark, "a.mp4" }))
        << "a temporary of any installation is no item";

    // Once gone, a listing says nothing more.
    client->Relist();
    // Counted from before the first Relist(), so it takes the second listing to get past it.
    ASSERT_TRUE(pumpUntil([&] { return rec.listChanges > listings + 1; }));
    pumpFor(100);
    EXPECT_EQ(told().size(), 2u);
}

// Without posix-rename (the server refuses it), a finished upload still
// replaces the file under its name, and only once it is whole.
TEST_F(SftpPeerTest, AnUploadReplacesAFileAlsoWithoutPosixRename)
{
    for (const bool refused : { false, true })
    {
        SCOPED_TRACE(refused ? "posix-rename refused" : "posix-rename offered");
        server.stop();
        // An empty name refuses nothing, so the same steps run once with the extension and once
        // without.
        server.refuseRequests(refused ? "posix-rename" : "");
        ASSERT_TRUE(server.start()) << server.error();
        client->transferEnabled.set(true);
        // A short old file under the name in both rounds. In the second it also overwrites what
        // the round before left there.
        writeRandom(local(media + "/clip.mp4"), 1000, 13);
        writeRandom(temp.file("clip.mp4"), 3 * 1024 * 1024 + 7, refused ? 14 : 15);
        run({ { temp.file("clip.mp4"), media + "/clip.mp4", 3 } });
        EXPECT_EQ(rec.events.back(), "done 3 " + media + "/clip.mp4") << rec.lastMessage();
        EXPECT_TRUE(sameFiles(local(media + "/clip.mp4"), temp.file("clip.mp4")));
        EXPECT_EQ(namesIn(local(media)), std::set<std::string> { "clip.mp4" });

        // OpenSSH's own client renames with posix-rename where offered: so
        // the server refused it indeed.
        writeWhole(local(media + "/a"), "a");
        // A rename onto a name that is taken: posix-rename replaces the file, the plain SFTP
        // rename does not. The exit status therefore tells which of the two the server allowed.
        writeWhole(temp.file("batch"), "rename " + media + "/a " + media + "/clip.mp4\n");
        // The client's own configuration and known hosts are shut out, so the result does not
        // depend on the machine. Batch mode keeps it from asking for a password and hanging.
        const auto renamed = runCapturing({ "/usr/bin/sftp", "-q", "-F", "/dev/null", "-b", temp.file("batch"), "-i",
                                            server.clientKeyFile(), "-o", "StrictHostKeyChecking=no", "-o",
                                            "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes",
                                            "rizevo@127.0.0.2" });
        EXPECT_EQ(renamed.status != 0, refused) << renamed.output;
        ::unlink(local(media + "/a").c_str());
    }
}

TEST_F(SftpPeerTest, ADownloadNeverFollowsALinkAtItsTarget)
{
    client->transferEnabled.set(true);
    writeRandom(local(media + "/logo.png"), 70000, 6);
    const auto folder = temp.file("downloads");
    ::mkdir(folder.c_str(), 0700);
    writeWhole(temp.file("victim"), "precious");
    // The download's target is a link to a file elsewhere. Opening it for writing would overwrite
    // that file and leave the link standing.
    ASSERT_EQ(::symlink(temp.file("victim").c_str(), (folder + "/logo.png").c_str()), 0);
    run({ { folder + "/logo.png", media + "/logo.png", 2 } });
    EXPECT_EQ(rec.events.back(), "done 2 " + media + "/logo.png") << rec.lastMessage();
    EXPECT_EQ(readWhole(temp.file("victim")), "precious");
    // lstat looks at the name itself; stat would follow a link and report a regular file either
    // way.
    struct stat st = {};
    ASSERT_EQ(::lstat((folder + "/logo.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced";
    EXPECT_TRUE(sameFiles(folder + "/logo.png", local(media + "/logo.png")));
    EXPECT_EQ(namesIn(folder), std::set<std::string> { "logo.png" });
}

TEST_F(SftpPeerTest, AFailedDownloadLeavesTheLocalFolderAsItWas)
{
    client->transferEnabled.set(true);
    const auto folder = temp.file("downloads");
    ::mkdir(folder.c_str(), 0700);
    writeWhole(folder + "/clip.mp4", "the old one");

    // The first way to fail: the remote file does not exist. The old local file must not be
    // emptied or removed beforehand.
    run({ { folder + "/clip.mp4", media + "/missing.mp4", 2 } });
    EXPECT_EQ(rec.events.back(), "failed 2 " + media + "/missing.mp4");
    EXPECT_EQ(namesIn(folder), std::set<std::string> { "clip.mp4" });
    EXPECT_EQ(readWhole(folder + "/clip.mp4"), "the old one");

    // The second way: the server goes away when part of the file has already arrived.
    writeSparse(local(media + "/big.bin"), std::size_t(1) << 30);
    client->AddTask({ folder + "/clip.mp4", media + "/big.bin", 2 });
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty() && rec.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    server.stop();
    // Two, because the missing file above was the first to end.
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 2; }, testing_support::boundedWaitMs(5000)));
    EXPECT_EQ(rec.events.back(), "failed 2 " + media + "/big.bin");
    EXPECT_EQ(namesIn(folder), std::set<std::string> { "clip.mp4" }) << "the partial file is gone";
    EXPECT_EQ(readWhole(folder + "/clip.mp4"), "the old one");
}

TEST_F(SftpPeerTest, DisablingMidTransferStopsAndEmptiesTheQueue)
{
    client->transferEnabled.set(true);
    writeSparse(temp.file("big.bin"), std::size_t(1) << 30);
    writeWhole(temp.file("small.mp4"), "s");
    // Added first and therefore waiting beneath the big one when the client is disabled.
    client->AddTask({ temp.file("small.mp4"), media + "/small.mp4", 3 });
    client->AddTask({ temp.file("big.bin"), media + "/big.bin", 3 });
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty() && rec.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    client->transferEnabled.set(false);
    const auto disabled = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_LT(std::chrono::steady_clock::now() - disabled, std::chrono::seconds(1));
    // Time for the small upload to start, should it have stayed in the queue. It is dropped
    // without any event, so only the big one appears in the list.
    pumpFor(300);
    EXPECT_EQ(rec.events,
              (std::vector<std::string> { "started 3 " + media + "/big.bin", "failed 3 " + media + "/big.bin" }));
    EXPECT_NE(rec.lastMessage().find("no longer on line"), std::string::npos) << rec.lastMessage();
    EXPECT_TRUE(client->IsQueueEmpty());
    EXPECT_FALSE(exists(local(media + "/small.mp4")));

    client->transferEnabled.set(true);
    run({ { temp.file("small.mp4"), media + "/small.mp4", 3 } });
    EXPECT_EQ(rec.events.back(), "done 3 " + media + "/small.mp4") << "enabled again, it works again";
}

TEST_F(SftpPeerTest, DestroyingMidTransferJoinsWithinASecond)
{
    client->transferEnabled.set(true);
    writeSparse(temp.file("big.bin"), std::size_t(1) << 30);
    client->AddTask({ temp.file("big.bin"), media + "/big.bin", 3 });
    // A second task is waiting, so destruction must also give up the queue instead of working
    // through it.
    client->AddTask({ temp.file("big.bin"), media + "/big2.bin", 3 });
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty() && rec.progress.back() > 0.0f; },
                          testing_support::boundedWaitMs(30000)));
    // Taken while the transfer runs, so the client's thread is among them and one fewer must
    // remain.
    const int threads = sftpThreads();
    const auto began = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    EXPECT_TRUE(testing_support::threadsNamedReach("Lumara SFTP", threads - 1));
    // The recorder outlives the client. A notice still on its way in the message loop would be
    // delivered by the pumping and make the lists differ.
    const auto events = rec.events;
    pumpFor(300);
    EXPECT_EQ(rec.events, events) << "nothing reported after destruction";

    client = makeClient();
    client->transferEnabled.set(true);
    writeWhole(temp.file("a.mp4"), "a");
    run({ { temp.file("a.mp4"), media + "/a.mp4", 3 } });
    EXPECT_EQ(rec.events.back(), "done 3 " + media + "/a.mp4") << "the server serves the next client";
}

} // namespace
