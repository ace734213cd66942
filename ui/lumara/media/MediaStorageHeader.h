// The media library's storage header: the console's media disk as a title,
// a usage bar and "used of total used", or the insert-card message while no
// disk is mounted. It follows the window's console property and repaints at
// every change of that console's media disk. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/media/MediaLibraryPanel.h"

#include <memory>
#include <vector>

class Session;

class MediaLibraryPanel::uSDComponent final : public juce::Component
{
public:
    static constexpr juce::uint32 trackColour = 0xff375266;
    static constexpr juce::uint32 fillColour = 0xff1fd6ef;
    static constexpr juce::uint32 fullColour = 0xffff0055; // from 90 % used
    static constexpr juce::uint32 titleColour = 0xffb7b7b7;
    static constexpr juce::uint32 textColour = 0xff6c6c6c;

    // Binds at the target's first change, not at once.
    uSDComponent(Session& devices, Property_Base<BaseSessionInfo::UID>& selected);
    ~uSDComponent() override;

    void OnTargetChanged(BaseSessionInfo::UID uid);
    // Copies the bound console's media disk into the texts and repaints.
    void UpdateUsageText();
    void paint(juce::Graphics& g) override;

    // What the header shows.
    bool cardPresent = false;
    juce::String titleText;
    juce::String usageText;
    float usedFraction = 0.0f; // used / total; may exceed 1

private:
    Session& devices;
    Property_Base<BaseSessionInfo::UID>& selected;
    std::unique_ptr<juce::Drawable> icon;
    sigslot::scoped_connection targetConnection;
    std::vector<sigslot::scoped_connection> diskConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(uSDComponent)
};

// The name a storage is given in texts: the disk's own name, else "MICRO SD"
// on the first board model and "MEDIA STORAGE" on the others.
juce::String mediaStorageName(const juce::String& diskName, int boardModel);
