// The console's file service over SFTP: a queue of transfers that one thread
// of its own runs against the console, and the console's media folder as a
// list of items.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace juce {
class AudioFormat;
class Image;
} // namespace juce

// The SFTP account of the console's file service: the user name is a setting
// (never part of the program), read through the source installed here.
class LumaraSftpAccount
{
public:
    static void setSource(std::function<juce::String()> source);
    static juce::String name();
};

// The device object sets host, consoleSerial, user (or accountName) and
// mediaFolder, and drives transferEnabled with the console's being on line.
// The login is the installation's own key (LumaraSshKeys); the console's host
// key is pinned under its serial at first contact and a changed one is
// refused before the login.
//
// A default-constructed client starts no thread: its "Lumara SFTP" thread
// starts when transferEnabled first turns true. While transferEnabled is
// false nothing runs: a queued task fails at once, and a running one stops
// and fails. The thread connects when it has work and closes the session
// once the queue is empty and the listings are read.
class LumaraSFTPClient
{
public:
    // One file of a remote folder.
    struct Item
    {
        juce::String name;                      // without the extension
        juce::String extension;                 // with its leading dot; empty when there is none
        std::shared_ptr<juce::Image> thumbnail; // empty: no preview (the console sends none yet)

        // Exact, case-sensitive names and the same image object.
        bool operator==(const Item& o) const
        {
            return name == o.name && extension == o.extension && thumbnail == o.thumbnail;
        }
        bool operator!=(const Item& o) const { return !(*this == o); }
    };

    enum TaskType : int
    {
        // Lists the remote file's folder first: no such file there fails at
        // once (reported as type 1), else it runs and is reported as a download.
        logoDownloadTask = 1,
        // remotePath to localPath, replacing a local file of that name
        downloadTask = 2,
        // localPath to remotePath, through a temporary file beside it: until
        // the last byte is acknowledged and counted, the name holds the file
        // it held before (or none), never a part of the new one.
        uploadTask = 3,
        // the file at remotePath
        deleteTask = 4,
        // remotePath (the old path) to localPath (the new one, also remote),
        // replacing a file there where the console offers posix-rename.
        renameTask = 5,
        createFolderTask = 6, // remotePath; an existing folder is fine
        removeFolderTask = 7, // remotePath with everything in it; no such folder is fine
        clearShowsTask = 8,   // the ".lmrx", ".bak" and ".md5" files of showsFolder; both paths empty
                              // localPath (a local audio file) into remotePath, a new local file
                              // (never one already there, nor through a link): WAV, 48 kHz 24-bit.
        convertTask = 9
    };

    struct Task
    {
        juce::String localPath;
        juce::String remotePath;
        int type = 0;
        // Uploads: the MD5 (32 lower-case hexadecimal digits) that the bytes
        // sent must have, hashed as they are sent; with another one the bytes
        // sent are removed, the remote path is left as it was and the task
        // fails. Empty: not checked.
        juce::String expectedMd5;

        bool operator==(const Task& o) const
        {
            return localPath == o.localPath && remotePath == o.remotePath && type == o.type
                   && expectedMd5 == o.expectedMd5;
        }
    };

    struct Options
    {
        Clock* clock = nullptr; // every time-out and the progress rate; nullptr: the system clock
        juce::File keyFolder;   // the key and the pins (LumaraSshKeys); empty: its default folder
        int port = 22;          // the console's SSH port
        // Takes the lines meant for standard error (without their line end),
        // on the client's thread; empty: standard error.
        std::function<void(const std::string&)> print;
    };

    // The remote shows folder, relative to the account's home.
    static constexpr const char* showsFolder = "Documents/Kelm/LMR/LmrShows";
    // A step that hears nothing from the console for this long fails.
    static constexpr int peerTimeoutMs = 8000;
    static constexpr int progressIntervalMs = 50; // at most 20 progress updates a second
    // A listing keeps at most maxListedItems files and reads at most
    // maxReadEntries names (the dropped ones too).
    static constexpr std::size_t maxListedItems = 10000;
    static constexpr std::size_t maxReadEntries = 100000;
    // A picture for the logos folder.
    static constexpr int maxLogoWidth = 1920;
    static constexpr int maxLogoHeight = 1080;
    static constexpr std::int64_t maxLogoFileBytes = 16 * 1024 * 1024;

    LumaraSFTPClient();
    explicit LumaraSFTPClient(Options options);
    // Stops a running transfer and joins the thread (within about 100 ms);
    // nothing is reported afterwards.
    virtual ~LumaraSFTPClient();

    LumaraSFTPClient(const LumaraSFTPClient&) = delete;
    LumaraSFTPClient& operator=(const LumaraSFTPClient&) = delete;

    // Any thread. A change takes effect at the next connection.
    Property_Base<std::recursive_mutex, juce::String> host;          // numeric IPv4 or IPv6 address
    Property_Base<std::recursive_mutex, juce::String> consoleSerial; // names the host key's pin
    // The login name; while empty, accountName is used.
    Property_Base<std::recursive_mutex, juce::String> user;
    Property_Base<std::recursive_mutex, juce::String> accountName;
    // Listed into uploadFolderItems (the firmware updater's folder); empty: none.
    Property_Base<std::recursive_mutex, juce::String> uploadFolder;

    // Message thread only, as the members below unless they say otherwise.
    Property_Base<bool> transferEnabled { false }; // follows the console being on line
    // The running transfer, 0 to 1; 1 once it has succeeded.
    Property_Base<float> progress { 0.0f };
    // The console's media folder; a change lists it anew into items.
    Property_Base<juce::String> mediaFolder;

    // The latest listing of mediaFolder, in the console's order; uploads'
    // temporary files (".name.part-" and eight hexadecimal digits) are left out.
    // An upload cut off leaves its temporary until that name is uploaded
    // again: so a listing of mediaFolder while no task of this program runs
    // removes the files of this installation's naming (".name" + its
    // temporaryMarkOf) last changed more than a day before (by the console's
    // clock against this machine's), one line each on standard error; the
    // files of other names and other installations are left alone.
    std::vector<Item> items;
    std::vector<Item> uploadFolderItems; // the latest listing of uploadFolder
    Task currentTask;                    // the last task reported as started

    sigslot::signal<> listChanged;     // after items or uploadFolderItems were replaced
    sigslot::signal<Task> taskStarted; // currentTask is set when it comes
    sigslot::signal<Task> taskDone;
    sigslot::signal<Task> taskFailed;      // after the queue was emptied; a message tells why
    sigslot::signal<juce::String> message; // why a task failed or a file was refused

    // Queues a task; the newest queued task runs next. Returns at once. Any
    // thread.
    void AddTask(Task task);
    // Queues tasks in one step: the worker never takes the last before the
    // others are in. Any thread.
    void AddTasks(std::vector<Task> tasks);
    // Whether no task waits (the running one is not in the queue). Any thread.
    bool IsQueueEmpty() const;
    // Whether no task waits or runs and every notice of the tasks run has
    // been delivered. Message thread.
    bool IsIdle() const;

    // Checks the picture (missing, not a complete PNG, JPEG or GIF, more than
    // 1920 x 1080; the size is read from the header before decoding) and
    // answers the refusal's text; otherwise queues remove folder, create
    // folder and upload of mediaFolder + "/logos" (they run in that order)
    // and answers the empty text.
    juce::String QueueFolderReplace(const juce::String& localFile);
    // Queues the removal of mediaFolder + "/logos".
    void RemoveRemoteFolder();
    // Queues the deletion of mediaFolder + "/" + the item's name and extension.
    void DeleteMedia(const Item& item);
    // Checks the file off the message thread (CheckMediaFile); a refusal
    // comes back as message, an accepted file is queued as an upload into
    // mediaFolder. Results come in the order the files were given. Returns
    // at once.
    void UploadMedia(const juce::String& localPath);
    // What uploading each file would put on the console (MediaCheck::bytes),
    // answered on the message thread in the files' order after the checks
    // queued before; not answered once the client is gone.
    void EstimateUploadBytes(const juce::StringArray& localPaths,
                             std::function<void(std::vector<std::uint64_t>)> answer);

    // The console's media limits. Nothing gives its decoders' limits: these
    // are what its outputs show (at most 3840 x 2160 at 60 frames a second).
    static constexpr int maxMediaWidth = 3840;
    static constexpr int maxMediaHeight = 2160;
    static constexpr double maxMediaFrameRate = 60.0;
    static constexpr std::int64_t maxPictureFileBytes = 64 * 1024 * 1024;

    struct MediaCheck
    {
        juce::String refusal;    // why the file may not go up; empty: it may
        juce::String remoteName; // the name it takes in the media folder
        bool convert = false;    // made a 48 kHz 24-bit WAV first
        std::uint64_t bytes = 0; // what goes up: the file's size (also when refused), or the WAV's estimated
    };
    // A video (".mp4": H.264 or HEVC within the limits, read by libavformat
    // within bounds), a picture (".png", ".jpg", ".jpeg": its header within
    // the limits, then decoded) or a WAV (".wav", ".bwf": PCM of 16 or 24
    // bits at 48 kHz, one or two channels, named ".wav"). Other audio of one
    // or two channels that decodes (WAV, MP3) is converted: a 48 kHz 24-bit
    // WAV made in a private folder, uploaded, then removed. Any thread.
    // Converts the audio of sourceFile into a new file at output (never one
    // already there, nor through a link): WAV, 48 kHz 24-bit, by the
    // exporter's reading and resampling. Empty when done, else why; a
    // failure may leave a part of output. progress (0 to 1) and stop are
    // called on the caller's thread. Any thread.
    static juce::String ConvertToWav(const juce::File& sourceFile, const juce::File& output,
                                     const std::function<void(float)>& progress, const std::function<bool()>& stop);
    static MediaCheck CheckMediaFile(const juce::File& file, Clock& clock, const std::function<bool()>& cancelled = {});
    // Lists mediaFolder and uploadFolder anew.
    void Relist();

    // The name itself when no item has that name and extension, else the name
    // with " (n)", the first n from 1 up that is free. Exact, case-sensitive.
    static juce::String MakeUniqueRemoteName(const std::vector<Item>& listing, const juce::String& name,
                                             const juce::String& extension);
    // The same over uploadFolderItems.
    juce::String MakeUniqueRemoteName(const juce::String& name, const juce::String& extension) const;

    // WAV (".wav", ".bwf") and MP3 (".mp3"), in that order.
    std::array<juce::AudioFormat*, 2> audioFormats() const;

    // What the names of the temporary files of an installation with that
    // public key end with: ".part-" and eight lower-case hexadecimal digits.
    static std::string temporaryMarkOf(std::string_view publicKeyLine);

    // Whether a name from a remote listing may become part of a path: not
    // empty, no "/", "\\", "..", NUL or control character, valid UTF-8.
    static bool isSafeRemoteName(std::string_view name);
    // The item of a remote file name (split at its last dot; a leading dot
    // belongs to the name).
    static Item itemOf(const juce::String& fileName);

private:
    class Worker;
    friend class Worker;
    class MediaChecker;

    void OnTransferEnabledChanged(bool enabled);
    void removeConversionFolders(const juce::File* onlyTheOneOf);
    void queueChecked(const juce::String& path, const MediaCheck& check);
    void fail(Task task, const juce::String& why);
    void printLine(const std::string& line) const;

    const Options options;
    std::unique_ptr<juce::AudioFormat> wavFormat;
    std::unique_ptr<juce::AudioFormat> mp3Format;
    std::vector<sigslot::scoped_connection> links;
    MessageThreadPoster poster;
    std::unique_ptr<MediaChecker> checker;     // made at the first upload
    std::vector<juce::File> conversionFolders; // private, each holding one WAV until it went up
    std::unique_ptr<Worker> worker;            // last: goes first
};
