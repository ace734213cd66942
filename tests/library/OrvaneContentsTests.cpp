#include "library/OrvaneContents.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

TEST(OrvaneContents, OwnsAnUnstartedScanThread)
{
    juce::AudioFormatManager formats;
    OrvaneContents contents(formats);
    EXPECT_EQ(contents.GetThread().getThreadName(), "Orvane Contents");
    EXPECT_FALSE(contents.IsScanning());
    contents.StartScan();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return !contents.IsScanning(); }));
}
