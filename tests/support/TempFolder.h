#pragma once

#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it by
// the destructor.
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

} // namespace testing_support
