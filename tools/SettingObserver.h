// What a simulated unit tells of each setting the program gives it: what was
// set, in the unit's own terms, and to which value. The demo prints it
// (--log); a unit without an observer tells nobody. Any thread: a unit
// reports from the thread that hands it the program's write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace sim {

using SettingObserver = std::function<void(const std::string& what, const std::string& value)>;

class ReportsSettings
{
public:
    virtual ~ReportsSettings() = default;

    void observeSettings(SettingObserver observer)
    {
        std::lock_guard<std::mutex> lock(observerMutex);
        settingObserver = std::move(observer);
    }

protected:
    // Called without the unit's own locks held: the observer may take its own.
    void reportSetting(const std::string& what, const std::string& value) const
    {
        SettingObserver observer;
        {
            std::lock_guard<std::mutex> lock(observerMutex);
            observer = settingObserver;
        }
        if (observer)
            observer(what, value);
    }
    bool observed() const
    {
        std::lock_guard<std::mutex> lock(observerMutex);
        return static_cast<bool>(settingObserver);
    }

private:
    mutable std::mutex observerMutex;
    SettingObserver settingObserver;
};

// Bytes as a unit's setting shows them: a text when they read as one (up to
// the first zero), one byte in decimal, else hexadecimal without the
// trailing zeros.
std::string settingBytesText(const std::uint8_t* bytes, std::size_t size);

} // namespace sim
