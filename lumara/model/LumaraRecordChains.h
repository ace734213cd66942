// Two-way links between two copies of one video-console record, and their
// removal.
//
// In every chain the first record is the source of the initial values and
// takes the second one's changes through setAlways; the second takes the
// first one's changes through set (common/Chain.h). The matching unchain,
// called with the same two records in the same order, removes exactly the
// links and forwards that chain made, however often, and no other slot; with
// the records swapped it removes nothing.
//
// A record's request signals are forwarded one way, from the second record to
// the first, by slots in lastSlotGroup, so they run after every slot a page
// connected in a lower group.
//
// The record chains and unchains are message thread only, like the model.
#pragma once

#include "common/Chain.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/model/LumaraEnums.h"
#include "lumara/model/LumaraSceneRecords.h"
#include "lumara/model/LumaraValues.h"
#include "records/ConsoleTypes.h"
#include "records/WirelessTypes.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

// The slot group that runs after every other.
inline constexpr sigslot::group_id lastSlotGroup = 2147483647;

// A one-way event link: every emission of source emits target with the same
// arguments, from a slot in lastSlotGroup bound to target. With connections
// the slot's scoped connection is appended there.
template <typename L, typename... A>
void connectfrom(sigslot::signal_base<L, A...>& source, sigslot::signal_base<L, A...>& target,
                 std::vector<sigslot::scoped_connection>* connections)
{
    using Signal = sigslot::signal_base<L, A...>;
    auto c = source.connect(&Signal::template emit<const A&...>, &target, lastSlotGroup);
    if (connections != nullptr)
        connections->emplace_back(std::move(c));
}

// Removes every forward that connectfrom(source, target) made, and nothing
// else: the slot is matched by its bound target, not by its group alone, so
// forwards to other targets and the pages' slots stay. A locking signal's
// list is changed under its own lock; an emission in progress keeps its copy.
template <typename L, typename... A>
void disconnectfrom(sigslot::signal_base<L, A...>& source, sigslot::signal_base<L, A...>& target)
{
    using Signal = sigslot::signal_base<L, A...>;
    source.disconnect(&Signal::template emit<const A&...>, &target);
}

// A working copy linked to the record it copies: chainCopy (common/Chain.h)
// member by member as chain links them, the requests forwarded from second
// to first; for Scene, MediaScene, NDISource, VideoSource and OverlayScene.
template <typename Record>
void chainCopy(Record& first, Record& second, std::vector<sigslot::scoped_connection>& connections);

// The scene's seven values, its ten layers and its three layer requests:
// 137 connections with a vector, reverse link first.
void chain(LumaraSceneRecords::Scene& first, LumaraSceneRecords::Scene& second,
           std::vector<sigslot::scoped_connection>* connections = nullptr);
void unchain(LumaraSceneRecords::Scene& first, LumaraSceneRecords::Scene& second);

// Twelve members: 24 connections.
void chain(LumaraSceneRecords::MediaScene& first, LumaraSceneRecords::MediaScene& second,
           std::vector<sigslot::scoped_connection>* connections = nullptr);
void unchain(LumaraSceneRecords::MediaScene& first, LumaraSceneRecords::MediaScene& second);

// Name and address, the camera controls and the three camera requests:
// 53 connections.
void chain(LumaraSceneRecords::NDISource& first, LumaraSceneRecords::NDISource& second,
           std::vector<sigslot::scoped_connection>* connections = nullptr);
void unchain(LumaraSceneRecords::NDISource& first, LumaraSceneRecords::NDISource& second);

// Every property of a video input, luma_matte_mode included: 86 connections.
void chain(LumaraSceneRecords::VideoSource& first, LumaraSceneRecords::VideoSource& second,
           std::vector<sigslot::scoped_connection>* connections = nullptr);
void unchain(LumaraSceneRecords::VideoSource& first, LumaraSceneRecords::VideoSource& second);

// Six members: 12 connections.
void chain(LumaraSceneRecords::OverlayScene& first, LumaraSceneRecords::OverlayScene& second,
           std::vector<sigslot::scoped_connection>* connections = nullptr);
void unchain(LumaraSceneRecords::OverlayScene& first, LumaraSceneRecords::OverlayScene& second);

// The property chain of the two composite values, compiled once here.
void chain(Property_Base<LumaraValues::TransformInfo>& first, Property_Base<LumaraValues::TransformInfo>& second,
           std::vector<sigslot::scoped_connection>* connections);
void chain(Property_Base<std::pair<juce::String, juce::String>>& first,
           Property_Base<std::pair<juce::String, juce::String>>& second,
           std::vector<sigslot::scoped_connection>* connections);

// Two-argument chains: the links have no handle and end with unchain(first,
// second) or with the signals.
void chain(Property_Base<WirelessDeviceTypes::PairingState>& first,
           Property_Base<WirelessDeviceTypes::PairingState>& second);
void chain(Property_Base<WirelessMicrophoneType>& first, Property_Base<WirelessMicrophoneType>& second);
void chain(Property_Base<WirelessDeviceTypes::LevelmateMode>& first,
           Property_Base<WirelessDeviceTypes::LevelmateMode>& second);
void chain(Property_Base<LumaraEnums::AutoSwitchingMinHold>& first,
           Property_Base<LumaraEnums::AutoSwitchingMinHold>& second);
void chain(Property_Base<LumaraEnums::AutoSwitchingPriority>& first,
           Property_Base<LumaraEnums::AutoSwitchingPriority>& second);
void chain(Property_Base<unsigned long long>& first, Property_Base<unsigned long long>& second);
