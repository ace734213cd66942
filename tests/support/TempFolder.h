#pragma once

#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it by
// the destructor. One that cannot be made (a full disk, a missing or
// read-only $TMPDIR, a relative one) ends the process at once with the
// reason on standard error: a test must never go on with paths that are
// not below a folder of its own.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folder; }
    std::string file(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};

// A file's bytes; empty when it cannot be read.
std::string readWhole(const std::string& path);
// Replaces the file's bytes, or adds them at its end; false when they could
// not all be written. A path that is not absolute is a fault of the test: it
// fails, and nothing is written.
bool writeWhole(const std::string& path, const std::string& text, bool append = false);

} // namespace testing_support
