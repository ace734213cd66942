/*
 * Moves the NDI stream map between the model and the connection, and ties the other NDI bridges to
 * their records. A received map replaces the model's map without sending, while SendMap reads that
 * same map and sends it whole. The bridges hold references, so the records and the connection must
 * outlive them.
 */
#include "lumara/OscNdiBridges.h"

#include "common/ThreadChecks.h"
#include "lumara/LumaraParameterNames.h"
#include "lumara/OscConnection.h"

#include <exception>
#include <utility>

NDIStreamMapBridge::NDIStreamMapBridge(StreamMap& s, Osc::Connection& c) : streams(s), connection(c) {}

void NDIStreamMapBridge::ApplyReceived(StreamMap received)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Writes through the reference into the model's own map, so the next SendMap sends what was
    // received here.
    streams = std::move(received);
}

void NDIStreamMapBridge::SendMap()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    try
    {
        juce::OSCMessage message(LumaraParameterNames::ndistreams());
        for (const auto& [key, texts] : streams)
        {
            message.addString(key);
            // The count lets a receiver split the flat argument list again. Key "a" with texts "x"
            // and "y", then key "b" with none, gives "a", 2, "x", "y", "b", 0.
            message.addInt32(static_cast<juce::int32>(texts.size()));
            for (const auto& text : texts)
                message.addString(text);
        }
        // An empty map still goes out, as a message without arguments.
        connection.Send(message);
    }
    catch (const std::exception&)
    {
        // Out of memory while building the message: nothing is sent.
    }
}

NDISourceBridge::NDISourceBridge(LumaraSceneRecords::NDISource& s, int i, Osc::Connection& c)
    : index(i), source(s), connection(c)
{
}

void NDISourceBridge::ApplyReceived(const juce::String&, const juce::String&, const juce::String&) {}

NDISenderBridge::NDISenderBridge(LumaraSystemRecords::NDISenderInfo& s, Osc::Connection& c) : sender(s), connection(c)
{
}

void NDISenderBridge::ApplyReceived(const juce::String&, const juce::String&) {}

NDIReceiverBridge::NDIReceiverBridge(LumaraSystemRecords::NDIReceiverInfo& r, Osc::Connection& c)
    : receiver(r), connection(c)
{
}

void NDIReceiverBridge::ApplyReceived(const juce::String&, const juce::String&) {}

NDIGeneralBridge::NDIGeneralBridge(LumaraSystemRecords::NDIGeneralInfo& g, Osc::Connection& c)
    : general(g), connection(c)
{
}

void NDIGeneralBridge::ApplyReceived(const juce::String&, const juce::String&) {}
