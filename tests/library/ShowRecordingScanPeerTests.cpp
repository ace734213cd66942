// The rewrites of a show recording's "Meta.xml" as xmllint reads them.
#include "library/OrvaneContents.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using testing_support::LibraryTest;
using testing_support::runCapturing;

class ShowRecordingPeer : public LibraryTest
{
};

TEST_F(ShowRecordingPeer, ARewrittenMetaXmlIsWellFormedAndKeepsWhatTheLibraryDoesNotKnow)
{
    const auto show = folder("Mixara");
    const auto take = show.getChildFile("Take 1");
    wav(take, "Stereo Mix.wav", 4800);
    const auto meta = take.getChildFile("Meta.xml");
    // The tracks element is not one of the values set below, and it repeats the tag value0 inside
    // itself, so a rewrite that looked for tags by name alone could hit the wrong one.
    testing_support::writeWhole(
        meta.getFullPathName().toStdString(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cereal>\n<value0>\n"
        "<name>Old</name>\n<multichannel>false</multichannel>\n<colour>1</colour>\n"
        "<tracks size=\"dynamic\"><value0>Mic 1</value0><value1>Mic \xc3\xa9</value1></tracks>\n"
        "</value0>\n</cereal>\n");
    auto contents = make();
    ASSERT_EQ(scan(*contents, show), 1);
    contents->selectedIndex.set(0);
    // Holds the characters that XML must escape and one of two bytes.
    contents->selectedName.set(juce::String::fromUTF8("Caf\xc3\xa9 & \"friends\" <live>"));
    contents->selectionColour.set(-3);

    const auto path = meta.getFullPathName().toStdString();
    // With --noout xmllint only parses, and its status is 0 when the file is well formed.
    const auto lint = runCapturing({ "/usr/bin/xmllint", "--noout", path });
    EXPECT_EQ(lint.status, 0) << lint.output;
    // Cuts the line break that xmllint prints after the value. For output of nothing but line
    // breaks, npos + 1 is 0 and the result is empty.
    const auto values = [&](const char* xpath) {
        auto out = runCapturing({ "/usr/bin/xmllint", "--xpath", xpath, path }).output;
        return out.substr(0, out.find_last_not_of('\n') + 1);
    };
    // string() undoes the escapes, so the name must come back as it was set.
    EXPECT_EQ(values("string(/cereal/value0/name)"), "Caf\xc3\xa9 & \"friends\" <live>");
    EXPECT_EQ(values("string(/cereal/value0/colour)"), "-3");
    EXPECT_EQ(values("string(/cereal/value0/multichannel)"), "false");
    EXPECT_EQ(values("string(/cereal/value0/tracks/@size)"), "dynamic");
    EXPECT_EQ(values("string(/cereal/value0/tracks/value1)"), "Mic \xc3\xa9");
    EXPECT_EQ(values("count(/cereal/value0/tracks/*)"), "2");
}
