// The console's file service over SFTP.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

// The SFTP account of the console's file service: the user name is a setting
// (never part of the program), read through the source installed here.
class LumaraSftpAccount
{
public:
    static void setSource(std::function<juce::String()> source);
    static juce::String name();
};

// Stand-in: the transfers come with the SFTP client proper.
class LumaraSFTPClient
{
public:
    LumaraSFTPClient() = default;
    virtual ~LumaraSFTPClient() = default;

    Property_Base<std::recursive_mutex, juce::String> accountName;
    Property_Base<bool> transferEnabled { false }; // follows the console being on line
    Property_Base<std::recursive_mutex, float> transferProgress { 0.0f };
    sigslot::signal_base<std::recursive_mutex, juce::String> taskStarted;
    sigslot::signal_base<std::recursive_mutex, juce::String> taskFinished;
};

