// AudioSystem whose outputs the test sets, from any thread; each change is
// announced on the message thread, as the real device monitor does.
#pragma once

#include "platform/desktop/AudioSystem.h"
#include "platform/system/MessageThreadPoster.h"

#include <mutex>

class FakeAudioSystem final : public AudioSystem
{
public:
    FakeAudioSystem(std::vector<std::string> outputs = {}, std::string defaultOutput = {});
    ~FakeAudioSystem() override;

    std::vector<std::string> outputDeviceNames() override;
    std::string defaultOutputDevice() override;
    void setChangeHandler(std::function<void()> handler) override;

    // Any thread: replaces the outputs and posts the change notice.
    void setOutputs(std::vector<std::string> outputs, std::string defaultOutput);
    // Any thread: posts a notice without changing anything.
    void notifyChanged();

    int notices() const;

private:
    mutable std::mutex mutex;
    std::vector<std::string> names;
    std::string defaultName;
    std::function<void()> handler;
    int noticeCount = 0;
    MessageThreadPoster poster;
};
