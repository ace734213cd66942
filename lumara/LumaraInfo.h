// The model of one video console. Each console has two: the device object's
// and the session record's, linked by chain().
//
// Stand-in: holds the parts that the session and the console's device
// object touch (the name at its head, the button records after the button
// mode, the audio sources' names, the transition and switching values, the
// layout text and the default show folder). The complete state model with
// its show document replaces the body; the member names stay.
#pragma once

#include "common/Property.h"
#include "lumara/LumaraEnums.h"
#include "lumara/LumaraValues.h"

#include <juce_core/juce_core.h>

#include <array>
#include <mutex>

// The enumerations and value types stand in bases of their own so that the
// vocabulary tables can use them without the whole model.
class LumaraInfo : public LumaraEnums, public LumaraValues
{
public:
    template <typename T>
    using Prop = Property_Base<std::recursive_mutex, T>;
    using Signal = sigslot::signal_base<std::recursive_mutex>;

    static constexpr int buttonCount = 112;
    static constexpr int audioSourceCount = 33;

    struct ButtonInfo
    {
        Prop<int> value { -1 };
        Prop<bool> pressed { false };
        Prop<bool> lit { false };

        ButtonInfo() = default;
        ButtonInfo(ButtonInfo&&) = default;
        ButtonInfo& operator=(ButtonInfo&&) = default;
    };

    struct AudioSource
    {
        Prop<juce::String> name;
        int index = 0;

        AudioSource() = default;
        AudioSource(AudioSource&&) = default;
        AudioSource& operator=(AudioSource&&) = default;
    };

    LumaraInfo();
    LumaraInfo(LumaraInfo&&) = default;
    LumaraInfo& operator=(LumaraInfo&&) = default;

    Prop<juce::String> name; // the console's name
    Prop<int> buttonMode { 0 };
    std::array<ButtonInfo, buttonCount> buttons;
    std::array<AudioSource, audioSourceCount> audiosources;
    Prop<int> transitionStatus { 0 };
    Prop<int> switchingMode { 0 };
    Prop<int> currentTransition { 0 };
    Prop<juce::String> layoutText;
    Prop<juce::String> defaultShowFolder;

    // Requests made once the remote-control link is up.
    Signal requestDevice;
    Signal requestShow;
    Signal requestAudio;
    Signal requestNetwork;

    // Stores a source's name by the source's naming rule; out-of-range
    // indexes are ignored.
    void SetAudioSourceName(int index, const juce::String& text);

    // A moved model gets a lock of its own.
    struct Lock
    {
        std::recursive_mutex m;
        Lock() = default;
        Lock(Lock&&) noexcept {}
        Lock& operator=(Lock&&) noexcept { return *this; }
    };
    mutable Lock mutex;
};

// The second model takes every value of the first, then both follow each other.
void chain(LumaraInfo& device, LumaraInfo& session);
// Removes every link chain() made between the two.
void unchain(LumaraInfo& device, LumaraInfo& session);
