// What a person at the demo's terminal types: one command a line on standard
// input (sim::deskCommands), each handed to the
// message thread, where the desk lives. A reader thread waits on standard
// input and on its own stop, nothing else. Also the demo's one way to say a
// line on standard output, from any thread.
#pragma once

#include "platform/system/MessageThreadPoster.h"
#include "tools/StoppableWait.h"

#include <functional>
#include <string>
#include <thread>

// One whole line on standard output, never mixed with another's.
void demoSay(const std::string& line);

class DemoCommands
{
public:
    // onLine runs on the message thread with each line typed, trimmed.
    explicit DemoCommands(std::function<void(const std::string&)> onLine);
    ~DemoCommands();

    DemoCommands(const DemoCommands&) = delete;
    DemoCommands& operator=(const DemoCommands&) = delete;

private:
    void read();

    std::function<void(const std::string&)> onLine;
    MessageThreadPoster poster;
    sim::StoppableWait stop;
    std::thread reader;
};
