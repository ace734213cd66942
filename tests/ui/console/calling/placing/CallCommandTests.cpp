// The call target's vocabulary, the call command checked against Python's
// own JSON writer and reader, and the three pickers' menus.
#include "tests/support/SpawnedTool.h"
#include "ui/console/calling/placing/SIPCallCommand.h"
#include "ui/console/calling/placing/SIPTargetMenus.h"

#include <gtest/gtest.h>

namespace {

using namespace SIPUtils;

// What Python's json makes of each command: "B" when json.dumps of the
// object it should hold gives the same bytes (compact, non-ASCII as it
// stands), "L" when json.loads gives that object with integer numbers.
// Each argument is kind:dest:command:slot, the texts in hex of their UTF-8.
std::vector<juce::String> pythonVerdicts(const juce::StringArray& cases)
{
    // The codec, transport and bitrate written here must equal the arguments the test passes to
    // sipAddressCallCommand. Comparing the key lists checks their order, and comparing types keeps
    // 1 apart from 1.0 or true, which Python's == would let through.
    const char* script = R"(
import json, sys
for a in sys.argv[1:]:
    kind, d, c, s = a.split(':')
    dest, cmd, slot = bytes.fromhex(d).decode(), bytes.fromhex(c).decode(), int(s)
    if kind == 'code':
        o = {'dest': 'kelm:' + dest, 'sip_slot': slot}
    else:
        o = {'dest': dest, 'codec': 'PCMA', 'transport': 'tls', 'bitrate': 64000, 'sip_slot': slot}
    v = ''
    if json.dumps(o, separators=(',', ':'), ensure_ascii=False) == cmd:
        v += 'B'
    r = json.loads(cmd)
    if r == o and list(r) == list(o) and all(type(r[k]) is type(o[k]) for k in o):
        v += 'L'
    print(v or '-')
)";
    // With -c Python puts "-c" in argv[0], so argv[1:] is exactly the list of cases.
    juce::StringArray args { "python3", "-c", script };
    args.addArray(cases);
    testing_support::SpawnedTool python;
    // An empty result differs in size from the cases, which is how the caller notices that Python
    // did not run.
    if (!python.start(args))
        return {};
    const auto out = python.readAllProcessOutput();
    juce::StringArray lines;
    // One line for each case, in the order given. If the script stops at a command json.loads
    // rejects, the remaining lines are missing and the count no longer matches.
    lines.addLines(out.trimEnd());
    return { lines.begin(), lines.end() };
}

juce::String hexOf(const juce::String& s)
{
    // Hex keeps colons, quotes and control characters out of the argument that the script splits
    // at ':'. Group size 0 leaves out blanks, and an empty text gives an empty field, which
    // bytes.fromhex accepts.
    return juce::String::toHexString(s.toRawUTF8(), int(s.getNumBytesAsUTF8()), 0);
}

TEST(CallCommand, AsPythonsJsonWritesAndReadsIt)
{
    struct Case
    {
        juce::String dest;
        bool bytes; // else equal as read only: the case of \u escapes may differ
    };
    // The texts cover quotes, backslashes, control characters, UTF-8, length and emptiness. The
    // one with sip_slot in it would close the string and add keys of its own if its quotes were
    // not escaped.
    const Case cases[] = {
        { "a\"b", true },
        { "a\\b", true },
        { "line\nbreak", true },
        { "tab\there", true },
        { juce::String::fromUTF8("\xc3\xa9"), true },
        { juce::String::fromUTF8("\xe6\x97\xa5\xe6\x9c\xac"), true },
        { juce::String::repeatedString("x", 500), true },
        { "\",\"sip_slot\":2,\"x\":\"", true },
        { "", true },
        { "sip:ab@example.org", true },
        { juce::String::charToString(juce::juce_wchar(1)) + "\x1f" + juce::String::charToString(juce::juce_wchar(0x7f)),
          false },
        { "\b\f\r", true },
    };
    juce::StringArray args;
    // Twelve texts, two slots and two kinds of command make 48 arguments, all answered by one
    // Python process. Slot -1 checks that a negative number is written as a number.
    for (const int slot : { 1, -1 })
        for (const auto& c : cases)
        {
            args.add("code:" + hexOf(c.dest) + ":" + hexOf(codeCallCommand(c.dest, slot)) + ":" + juce::String(slot));
            args.add("sip:" + hexOf(c.dest) + ":" + hexOf(sipAddressCallCommand(c.dest, "PCMA", "tls", 64000, slot))
                     + ":" + juce::String(slot));
        }
    const auto verdicts = pythonVerdicts(args);
    // The loop below indexes verdicts by argument, so a short answer has to stop the test here.
    ASSERT_EQ(verdicts.size(), size_t(args.size())) << "python3 did not answer";
    for (int i = 0; i < args.size(); ++i)
    {
        // Two arguments belong to each text and the list of texts repeats for the second slot: i =
        // 27 gives 13 % 12 = 1, the backslash text as a SIP address with slot -1.
        const auto& c = cases[size_t(i / 2) % std::size(cases)];
        // The comparison is exact: a text marked false must give "L" without the "B". The message
        // is cut at 80 characters because the 500-character text is 1000 hex digits long.
        EXPECT_EQ(verdicts[size_t(i)], c.bytes ? "BL" : "L") << args[i].substring(0, 80);
    }
}

TEST(CallCommand, ExactTexts)
{
    // Whole strings pin the key order and the lack of blanks without needing Python. An empty code
    // still keeps its "kelm:" prefix.
    EXPECT_EQ(codeCallCommand("AB12CD", 1), "{\"dest\":\"kelm:AB12CD\",\"sip_slot\":1}");
    EXPECT_EQ(codeCallCommand("", -1), "{\"dest\":\"kelm:\",\"sip_slot\":-1}");
    EXPECT_EQ(sipAddressCallCommand("sip:a@b", "opus", "udp", 510000, 2),
              "{\"dest\":\"sip:a@b\",\"codec\":\"opus\",\"transport\":\"udp\",\"bitrate\":510000,\"sip_slot\":2}");
}

TEST(CallTargets, LabelsValuesAndEnumerators)
{
    // Rows stand in the order of the enumerators, since the loop casts the row number to
    // TransportType. Moving an enumerator without its row fails here.
    const std::pair<const char*, const char*> transports[] = {
        { "Auto", "auto" }, { "UDP", "udp" }, { "TCP", "tcp" }, { "TLS", "tls" }
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(transportLabel(TransportType(i)), transports[i].first);
        EXPECT_EQ(TransportLabelToValue(transports[i].first), transports[i].second);
        EXPECT_EQ(int(transportOfValue(transports[i].second)), i);
    }
    // Label and value are separate vocabularies: "G711a" is sent as "PCMA" and "PCM" as "L16",
    // while "G722" is the same in both.
    const std::pair<const char*, const char*> codecs[] = {
        { "Opus", "opus" }, { "G722", "G722" }, { "G711a", "PCMA" }, { "G711u", "PCMU" }, { "PCM", "L16" }
    };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(codecLabel(CodecType(i)), codecs[i].first);
        EXPECT_EQ(CodecLabelToValue(codecs[i].first), codecs[i].second);
        EXPECT_EQ(int(codecOfValue(codecs[i].second)), i);
    }
    // The rate is a number for bitrateOfValue but comes back as text from BitrateLabelToValue,
    // hence the conversion to juce::String.
    const std::pair<const char*, int> rates[] = { { "8kbp/s", 8000 },    { "16kbp/s", 16000 },   { "32kbp/s", 32000 },
                                                  { "64kbp/s", 64000 },  { "128kbp/s", 128000 }, { "256kbp/s", 256000 },
                                                  { "510kbp/s", 510000 } };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(bitrateLabel(Bitrate(i)), rates[i].first);
        EXPECT_EQ(BitrateLabelToValue(rates[i].first), juce::String(rates[i].second));
        EXPECT_EQ(int(bitrateOfValue(rates[i].second)), i);
    }
    // Values no row has: exact comparisons, unknown enumerators, no caption.
    EXPECT_EQ(transportOfValue("UDP"), unknownTransport);
    EXPECT_EQ(transportLabel(unknownTransport), "");
    // "Opus" is the label and "opus" the value, so looking up a label as a value finds nothing.
    EXPECT_EQ(codecOfValue("Opus"), unknownCodec);
    EXPECT_EQ(bitrateOfValue(48000), unknownBitrate);
    EXPECT_EQ(bitrateLabel(unknownBitrate), "");
    EXPECT_EQ(MxSyncTypes::bitsPerSecond(unknownBitrate), 0);
    // The reverse mix-up: a value given as a label yields an empty string, not a default.
    EXPECT_EQ(TransportLabelToValue("udp"), "");
    EXPECT_EQ(BitrateLabelToValue("512kbp/s"), "");
    // Address forms.
    EXPECT_TRUE(isSipAddress("me sip:x"));
    // "sip:" may stand anywhere in the text, but only in small letters.
    EXPECT_FALSE(isSipAddress("SIP:x"));
    EXPECT_TRUE(isStreamAddress("icecasts://a"));
    // A stream's scheme has to open the text: one leading blank is enough to refuse it.
    EXPECT_FALSE(isStreamAddress(" rtsp://a"));
}

TEST(CallTargets, PickerMenus)
{
    struct Case
    {
        juce::PopupMenu menu;
        std::vector<juce::String> labels;
        int ticked; // item id, 0 none
    };
    // The argument is a row counted from 0 while item ids count from 1, so MakeTransportMenu(1)
    // ticks id 2, "UDP". The arguments 4 and 7 lie one past the last row and must leave everything
    // unticked.
    const Case cases[] = {
        { MakeTransportMenu(1), { "Auto", "UDP", "TCP", "TLS" }, 2 },
        { MakeTransportMenu(4), { "Auto", "UDP", "TCP", "TLS" }, 0 },
        { MakeCodecMenu(2), { "Opus", "G722", "G711a", "G711u", "PCM" }, 3 },
        { MakeBitrateMenu(6), { "8kbp/s", "16kbp/s", "32kbp/s", "64kbp/s", "128kbp/s", "256kbp/s", "510kbp/s" }, 7 },
        { MakeBitrateMenu(7), { "8kbp/s", "16kbp/s", "32kbp/s", "64kbp/s", "128kbp/s", "256kbp/s", "510kbp/s" }, 0 },
    };
    for (const auto& c : cases)
    {
        std::vector<juce::String> labels;
        int ticked = 0, id = 0;
        for (juce::PopupMenu::MenuItemIterator it(c.menu); it.next();)
        {
            const auto& item = it.getItem();
            // Ids must run 1, 2, 3 without gaps. They cannot start at 0, which JUCE returns for a
            // menu dismissed without a choice.
            EXPECT_EQ(item.itemID, ++id);
            EXPECT_TRUE(item.isEnabled);
            labels.push_back(item.text);
            if (item.isTicked)
                ticked = item.itemID;
        }
        EXPECT_EQ(labels, c.labels);
        // ticked stays 0 when no item carries a tick, matching the 0 in the table. The first label
        // tells which picker failed.
        EXPECT_EQ(ticked, c.ticked) << c.labels.front();
    }
}

} // namespace
