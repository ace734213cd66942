// A JUCE input stream over an open file descriptor, which it owns: hands out
// exactly the file that was checked, whatever happens to its name meanwhile.
#pragma once

#include "platform/storage/PrivateFolder.h"

#include <juce_core/juce_core.h>

namespace storage {

class FileDescriptorInputStream final : public juce::InputStream
{
public:
    // The stream's length is the file's size when made; reads start at 0.
    explicit FileDescriptorInputStream(UniqueFd fd);

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read(void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition(juce::int64 newPosition) override;

    int descriptor() const { return file.get(); }

private:
    UniqueFd file;
    juce::int64 length = 0;
    juce::int64 position = 0;
};

} // namespace storage
