/*
 * Assembles MP3 data in memory, such as tags, frame headers and Info frames, and checks what the
 * mp3 functions make of it, from a four-byte header up to a walk over a whole stream. The small
 * builders return byte vectors that operator+ joins, so a test spells out its file as a sum of
 * parts. Stream and index tests put those bytes behind a MemoryByteSource and read them through a
 * ByteWindow. No test touches the disk or leaves state for another.
 */
#include "audio/formats/Mp3FrameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes ints so that values above 127 need no cast at the call. The conversion keeps the low eight
// bits, so a wider value has to be split by the caller first.
Bytes bytes(std::initializer_list<int> list)
{
    Bytes b;
    for (int v : list)
        b.push_back(std::uint8_t(v));
    return b;
}

// The left operand comes by value and is the one extended, so named parts such as id3 can be used
// several times in one sum.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Four groups of seven bits, highest first, with the top bit of each byte clear: 300 becomes 0, 0,
// 2, 44. Bits above the 28th are dropped.
Bytes syncSafe(std::uint32_t v)
{
    return bytes({ int((v >> 21) & 0x7f), int((v >> 14) & 0x7f), int((v >> 7) & 0x7f), int(v & 0x7f) });
}

// All eight bits of each byte count here, highest byte first: 300 becomes 0, 0, 1, 44.
Bytes plain32(std::uint32_t v)
{
    return bytes({ int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff) });
}

// A tag of the given version and flags around frames.
Bytes tag(int major, int flags, const Bytes& body)
{
    // The size field counts the body alone, without the ten header bytes. An extended header
    // belongs to the body and is therefore counted.
    return text("ID3") + bytes({ major, 0, flags }) + syncSafe(std::uint32_t(body.size())) + body;
}

// Version 2.4 sizes are sync-safe and the others plain, which makes a difference from 128 bytes
// on. The size covers data as passed, so a group byte or a data length indicator must already be
// in it. formatFlags fills the second of the two flag bytes.
Bytes frame(int major, const std::string& id, const Bytes& data, int formatFlags = 0)
{
    return text(id) + (major == 4 ? syncSafe(std::uint32_t(data.size())) : plain32(std::uint32_t(data.size())))
           + bytes({ 0, formatFlags }) + data;
}

// Pairs of strings compare and print in gtest without further help, and comparing whole lists
// checks order and number too.
std::vector<std::pair<std::string, std::string>> userTexts(const Bytes& tagBytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& t : mp3::readUserTexts(tagBytes))
        out.emplace_back(t.description, t.value);
    return out;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

TEST(Mp3FrameHeader, ReadsLayerThreeHeadersAndRefusesTheRest)
{
    struct Case
    {
        Bytes header;
        bool valid;
        int rate, kbps, channels, frameBytes, samples;
    };
    // For 1152 samples the length is 144 * bit rate / sample rate, rounded down: 144 * 128000 /
    // 44100 gives 417, and the padding bit in 0x92 makes it 418. Frames of 576 samples use 72
    // instead: 72 * 160000 / 11025 gives 1044.
    const std::vector<Case> cases {
        { bytes({ 0xff, 0xfb, 0x90, 0x64 }), true, 44100, 128, 2, 417, 1152 },
        { bytes({ 0xff, 0xfb, 0x92, 0x64 }), true, 44100, 128, 2, 418, 1152 },
        { bytes({ 0xff, 0xfb, 0xb4, 0xc4 }), true, 48000, 192, 1, 576, 1152 },
        { bytes({ 0xff, 0xfa, 0xe4, 0x00 }), true, 48000, 320, 2, 960, 1152 }, // with CRC
        { bytes({ 0xff, 0xf3, 0x14, 0xc4 }), true, 24000, 8, 1, 24, 576 },     // MPEG-2
        { bytes({ 0xff, 0xe3, 0xe0, 0x00 }), true, 11025, 160, 2, 1044, 576 }, // MPEG-2.5
        { bytes({ 0xff, 0xfd, 0x90, 0x64 }), false, 0, 0, 0, 0, 0 },           // Layer II
        { bytes({ 0xff, 0xfb, 0xf0, 0x64 }), false, 0, 0, 0, 0, 0 },           // bit rate 15
        { bytes({ 0xff, 0xfb, 0x00, 0x64 }), false, 0, 0, 0, 0, 0 },           // free format
        { bytes({ 0xff, 0xfb, 0x9c, 0x64 }), false, 0, 0, 0, 0, 0 },           // rate 3
        { bytes({ 0xff, 0xeb, 0x90, 0x64 }), false, 0, 0, 0, 0, 0 },           // version 1 (reserved)
        { bytes({ 0xff, 0xfb, 0x90, 0x66 }), false, 0, 0, 0, 0, 0 },           // emphasis 2
        { bytes({ 0xfe, 0xfb, 0x90, 0x64 }), false, 0, 0, 0, 0, 0 },           // no sync
    };
    for (const auto& c : cases)
    {
        const auto h = mp3::parseFrameHeader(c.header.data());
        // The casts make gtest print the header bytes as numbers, not as characters.
        ASSERT_EQ(h.has_value(), c.valid) << int(c.header[1]) << " " << int(c.header[2]);
        if (!h)
            continue;
        EXPECT_EQ(h->sampleRate, c.rate);
        EXPECT_EQ(h->bitRate, c.kbps);
        EXPECT_EQ(h->channels, c.channels);
        EXPECT_EQ(h->frameBytes, c.frameBytes);
        EXPECT_EQ(h->samplesPerFrame, c.samples);
    }
    // Bit rate and padding may change along a stream; rate and mono may not.
    const auto a = *mp3::parseFrameHeader(bytes({ 0xff, 0xfb, 0x90, 0x64 }).data());
    // 0xe2 raises the bit rate to 320 and sets padding, 0x94 turns 44100 into 48000 Hz, and 0xc4
    // sets the mode to mono. Each temporary vector lives to the end of its statement, long enough
    // for the parse.
    EXPECT_TRUE(a.sameStream(*mp3::parseFrameHeader(bytes({ 0xff, 0xfb, 0xe2, 0x44 }).data())));
    EXPECT_FALSE(a.sameStream(*mp3::parseFrameHeader(bytes({ 0xff, 0xfb, 0x94, 0x64 }).data())));
    EXPECT_FALSE(a.sameStream(*mp3::parseFrameHeader(bytes({ 0xff, 0xfb, 0x90, 0xc4 }).data())));
}

TEST(Mp3Id3v2, ReadsUserTextFramesOfEveryEncodingAndLayout)
{
    // Encoding byte 3, the description, a zero, then the value, which has no terminator and runs
    // to the end of the frame.
    const auto utf8 = bytes({ 3 }) + text("desc") + bytes({ 0 }) + text("w\xc3\xa4rt");
    // The two extended header cases both say 6 but differ in length: in 2.4 the size includes its
    // own four bytes, six in all, while in 2.3 it leaves them out, ten in all. In the 2.4
    // unsynchronised frame the frame size is 10, for four indicator bytes and six stored ones, and
    // the indicator says 5, the length once the zero after 0xff is gone.
    const struct
    {
        const char* what;
        // The size 0xffffffff guards the bounds check: a 32-bit sum of position and size would
        // wrap round and seem to fit in the tag.
        Bytes tag;
        // Expected texts are UTF-8 whatever the frame's encoding. Latin-1 0xe4 becomes c3 a4, and
        // the UTF-16 pair d83d de00 becomes the four bytes of U+1F600.
        Texts expected;
    } cases[] = {
        { "2.4 UTF-8", tag(4, 0, frame(4, "TXXX", utf8)), { { "desc", "w\xc3\xa4rt" } } },
        { "2.3 Latin-1",
          tag(3, 0, frame(3, "TXXX", bytes({ 0 }) + text("d") + bytes({ 0, 'x', 0xe4 }))),
          { { "d", "x\xc3\xa4" } } },
        { "UTF-16 little-endian with BOM",
          tag(3, 0,
              frame(3, "TXXX", bytes({ 1, 0xff, 0xfe, 'd', 0, 0, 0, 0xff, 0xfe, 'v', 0, 0x3d, 0xd8, 0x00, 0xde }))),
          { { "d", "v\xf0\x9f\x98\x80" } } },
        { "UTF-16 big-endian", tag(4, 0, frame(4, "TXXX", bytes({ 2, 0, 'd', 0, 0, 0, 'v' }))), { { "d", "v" } } },
        { "several values: the first",
          tag(4, 0, frame(4, "TXXX", bytes({ 3, 'd', 0, 'a', 0, 'b' }))),
          { { "d", "a" } } },
        { "other frames skipped, padding ends the frames",
          tag(4, 0,
              frame(4, "TIT2", bytes({ 3, 't' })) + frame(4, "TXXX", utf8)
                  + bytes({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 })),
          { { "desc", "w\xc3\xa4rt" } } },
        { "2.3 whole tag unsynchronised",
          // the frame's size counts the bytes without the inserted zero
          tag(3, 0x80, text("TXXX") + plain32(5) + bytes({ 0, 0, 0, 'd', 0, 0xff, 0x00, 0xe0 })),
          { { "d", "\xc3\xbf\xc3\xa0" } } },
        { "2.4 frame unsynchronised with a data length indicator",
          tag(4, 0, frame(4, "TXXX", bytes({ 0, 0, 0, 5, 0, 'd', 0, 0xff, 0x00, 0xe0 }), 0x03)),
          { { "d", "\xc3\xbf\xc3\xa0" } } },
        { "2.4 extended header",
          tag(4, 0x40, bytes({ 0, 0, 0, 6, 1, 0 }) + frame(4, "TXXX", utf8)),
          { { "desc", "w\xc3\xa4rt" } } },
        { "2.3 extended header",
          tag(3, 0x40, bytes({ 0, 0, 0, 6, 0, 0, 0, 0, 0, 0 }) + frame(3, "TXXX", utf8)),
          { { "desc", "w\xc3\xa4rt" } } },
        { "2.4 grouped frame", tag(4, 0, frame(4, "TXXX", bytes({ 7 }) + utf8, 0x40)), { { "desc", "w\xc3\xa4rt" } } },
        { "compressed and encrypted frames skipped",
          tag(4, 0, frame(4, "TXXX", utf8, 0x08) + frame(4, "TXXX", utf8, 0x04) + frame(4, "TXXX", utf8)),
          { { "desc", "w\xc3\xa4rt" } } },
        { "invalid UTF-8 replaced",
          tag(4, 0, frame(4, "TXXX", bytes({ 3, 'd', 0, 0xc3, 'x', 0xed, 0xa0, 0x80 }))),
          { { "d", "\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" } } },
        { "a frame longer than the tag ends the walk",
          tag(4, 0, frame(4, "TXXX", utf8) + text("TXXX") + syncSafe(1000) + bytes({ 0, 0, 3, 'd', 0 })),
          { { "desc", "w\xc3\xa4rt" } } },
        { "2.3 size 0xffffffff in a small tag",
          tag(3, 0, text("TXXX") + bytes({ 0xff, 0xff, 0xff, 0xff, 0, 0, 3 })),
          {} },
        { "an extended header longer than the tag", tag(4, 0x40, bytes({ 0x7f, 0x7f, 0x7f, 0x7f }) + utf8), {} },
        { "version 2.2: not read", tag(2, 0, text("TXX") + bytes({ 0, 0, 4, 3, 'd', 0, 'v' })), {} },
        { "an empty frame", tag(4, 0, frame(4, "TXXX", {})), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(userTexts(c.tag), c.expected) << c.what;
}

TEST(Mp3Id3v2, WrittenTagsReadBack)
{
    // The pair of empty strings must come back as an entry of its own and not vanish, and the last
    // pair takes non-ASCII text through both description and value.
    const std::vector<mp3::UserText> texts { { "markers", R"({"value0": []})" }, { "", "" }, { "ü", "\xe2\x9c\x93" } };
    const auto tagBytes = mp3::makeId3v2Tag(texts, "LAME 3.100");
    ASSERT_TRUE(tagBytes);
    const auto header = mp3::parseId3v2Header(*tagBytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->majorVersion, 4);
    // The tag's own header must account for every byte written, since whatever follows the tag is
    // found by this number.
    EXPECT_EQ(header->totalBytes, tagBytes->size());
    const Texts expected { { "markers", R"({"value0": []})" }, { "", "" }, { "ü", "\xe2\x9c\x93" } };
    // Equality also shows that the encoder name given to makeId3v2Tag does not turn up among the
    // user texts.
    EXPECT_EQ(userTexts(*tagBytes), expected);
}

TEST(Mp3Id3v2, HeaderSizesAreSyncSafeWithTheFooter)
{
    // 300 bytes of body and ten of header. The 2.4 footer flag 0x10 adds ten more, and in 2.3 the
    // same bit adds nothing.
    EXPECT_EQ(mp3::parseId3v2Header(tag(4, 0, Bytes(300)))->totalBytes, 310u);
    EXPECT_EQ(mp3::parseId3v2Header(tag(4, 0x10, Bytes(300)))->totalBytes, 320u);
    EXPECT_EQ(mp3::parseId3v2Header(tag(3, 0x10, Bytes(300)))->totalBytes, 310u);
    // The three refusals are a size byte with its top bit set, a major version of 0xff, and seven
    // bytes where a header needs ten.
    EXPECT_FALSE(mp3::parseId3v2Header(text("ID3") + bytes({ 4, 0, 0, 0, 0, 0x80, 0 })));
    EXPECT_FALSE(mp3::parseId3v2Header(text("ID3") + bytes({ 0xff, 0, 0, 0, 0, 0, 0 })));
    EXPECT_FALSE(mp3::parseId3v2Header(text("ID3") + bytes({ 4, 0, 0, 0 })));
}

TEST(Mp3Utf8, MalformedSequencesBecomeReplacementCharacters)
{
    // Each byte that is not part of a valid sequence gives its own replacement character, so an
    // overlong pair gives two and a sequence cut after two bytes also two. Valid sequences of two
    // to four bytes pass unchanged.
    const struct
    {
        std::string in, out;
    } cases[] = {
        { "plain", "plain" },
        { "\xc3\xa4\xe2\x9c\x93\xf0\x9f\x98\x80", "\xc3\xa4\xe2\x9c\x93\xf0\x9f\x98\x80" },
        { "\xc0\x80", "\xef\xbf\xbd\xef\xbf\xbd" },                                 // overlong
        { "\xe0\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },                 // overlong
        { "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // past U+10FFFF
        { "a\xe2\x9c", "a\xef\xbf\xbd\xef\xbf\xbd" },                               // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(mp3::validUtf8(c.in), c.out) << c.in;
}

// 48 kHz, 128 kbit/s, stereo: 384-byte frames.
Bytes audioFrame(int mainDataBegin = 0)
{
    // 144 * 128000 / 48000 is exactly 384, so no padding is needed. 0xfb means no CRC, which puts
    // the side information right behind the four header bytes.
    Bytes f = bytes({ 0xff, 0xfb, 0x94, 0x44 });
    f.resize(384, 0);
    // The field has nine bits: the upper eight fill byte 4 and the lowest is the top bit of byte
    // 5. 511 gives 0xff and 0x80.
    f[4] = std::uint8_t(mainDataBegin >> 1);
    f[5] = std::uint8_t((mainDataBegin & 1) << 7);
    return f;
}

Bytes frames(int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
        b = b + audioFrame();
    return b;
}

// The result is a valid 384-byte frame whose body carries the Info tag. delay and padding must
// each stay below 4096, as they share three bytes.
Bytes infoFrame(std::uint32_t frameCount, std::uint32_t byteCount, int delay, int padding,
                const char* encoder = "LAME3.100")
{
    Bytes f = audioFrame();
    // Flags 0x0f announce all four optional fields, which then follow in fixed order: frame count,
    // byte count, 100 bytes of seek table and the quality.
    Bytes tagBytes = text("Info") + plain32(0x0f) + plain32(frameCount) + plain32(byteCount) + Bytes(100, 0)
                     + plain32(0);
    tagBytes = tagBytes + text(encoder);
    // Nine characters of LAME3.100 and these twelve zero bytes bring the delay to offset 21 of the
    // extension.
    tagBytes.resize(tagBytes.size() + 12, 0);
    // Twelve bits each: 576 is 0x240 and 1000 is 0x3e8, so the bytes are 0x24, 0x03, 0xe8.
    tagBytes = tagBytes + bytes({ delay >> 4, ((delay & 0xf) << 4) | (padding >> 8), padding & 0xff });
    // 36 is the four header bytes and the 32 bytes of side information of an MPEG-1 stereo frame.
    // With LAME3.100 the tag has 148 bytes and ends at 184, well inside the frame.
    std::copy(tagBytes.begin(), tagBytes.end(), f.begin() + 36);
    return f;
}

std::optional<mp3::StreamStart> startOf(const Bytes& file)
{
    // Declared ahead of the window that reads from it, so that it is destroyed after it.
    mp3::MemoryByteSource source(file);
    mp3::ByteWindow window(source);
    return mp3::readStreamStart(window);
}

TEST(Mp3Stream, FindsTheFirstFrameAfterTagsAndReadsTheInfoFrame)
{
    const auto id3 = *mp3::makeId3v2Tag({ { "k", "v" } }, "test");
    // The byte count takes in the Info frame itself, hence 4 * 384, while the frame count of 3
    // leaves it out.
    const auto file = id3 + infoFrame(3, 4 * 384, 576, 1000) + frames(3);
    const auto s = startOf(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->firstFrame, id3.size());
    // The Info frame holds no audio, so playing starts one frame behind firstFrame.
    EXPECT_EQ(s->audioStart, id3.size() + 384);
    ASSERT_TRUE(s->info);
    EXPECT_EQ(s->info->frames, 3u);
    EXPECT_EQ(s->info->bytes, 4u * 384);
    EXPECT_TRUE(s->info->gapless);
    EXPECT_EQ(s->info->encoderDelay, 576);
    EXPECT_EQ(s->info->encoderPadding, 1000);
    ASSERT_EQ(s->userTexts.size(), 1u);
    EXPECT_EQ(s->userTexts[0].value, "v");

    // Two tags, zero bytes between tag and frames; another encoder's
    // extension gives no gapless fields.
    const auto second = startOf(id3 + id3 + Bytes(50, 0) + infoFrame(3, 0, 576, 1000, "Other1.0") + frames(3));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->userTexts.size(), 2u);
    EXPECT_EQ(second->firstFrame, 2 * id3.size() + 50);
    ASSERT_TRUE(second->info);
    EXPECT_FALSE(second->info->gapless);

    // No Info frame: the audio starts at the first frame.
    const auto plain = startOf(frames(3));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->info);
    EXPECT_EQ(plain->audioStart, 0u);
}

TEST(Mp3Stream, RefusesWhatIsNoLayerThreeStream)
{
    const auto id3 = *mp3::makeId3v2Tag({}, "test");
    // RIFF and OggS are refused although good frames follow within reach, so the signature
    // decides. The last case shows that a first frame needs another one behind it.
    const struct
    {
        const char* what;
        Bytes file;
    } cases[] = {
        { "empty", {} },
        { "RIFF", text("RIFF") + frames(3) },
        { "OggS", text("OggS") + frames(3) },
        { "tag size past the end", text("ID3") + bytes({ 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f }) + frames(3) },
        { "a lone frame header", bytes({ 0xff, 0xfb, 0x94, 0x44, 0 }) },
        { "frames too far behind the tags", id3 + Bytes(mp3::searchBytes, 0) + frames(3) },
        { "one frame and garbage", audioFrame() + Bytes(1000, 0x55) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(startOf(c.file)) << c.what;
    // Just within the search, and a single frame that ends the file.
    EXPECT_TRUE(startOf(id3 + Bytes(mp3::searchBytes - 1, 0) + frames(3)));
    // The end of the file right behind the frame serves in place of a second header.
    EXPECT_TRUE(startOf(audioFrame()));
}

TEST(Mp3FrameIndex, WalksFramesResyncsOverGarbageAndStopsAtACutFrame)
{
    // The last frame starts at 2788 of what are then 2988 bytes, so 200 of its 384 bytes remain
    // and it must not be counted.
    auto file = frames(4) + Bytes(100, 0x33) + frames(4);
    file.resize(file.size() - 184); // the last frame cut short
    mp3::MemoryByteSource source(file);
    mp3::ByteWindow window(source);
    mp3::FrameIndex index(window, *mp3::parseFrameHeader(file.data()), 0);
    // The argument is a frame index, not a count: reach(2) needs three frames and stops there,
    // while reach(7) asks for an eighth and so walks to the end.
    EXPECT_TRUE(index.reach(2));
    EXPECT_FALSE(index.complete());
    EXPECT_FALSE(index.reach(7));
    EXPECT_TRUE(index.complete());
    ASSERT_EQ(index.count(), 7u);
    for (std::uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(index.offset(i), i * 384);
    // Frame 4 lies at 4 * 384 + 100 = 1636, where the walk finds the next header after the
    // garbage.
    for (std::uint64_t i = 4; i < 7; ++i)
        EXPECT_EQ(index.offset(i), i * 384 + 100);
    EXPECT_EQ(index.size(6), 384);

    // A frame of another stream (mono) is skipped like garbage.
    auto mixed = frames(2) + Bytes(audioFrame());
    // Byte 3 of the third frame holds the channel mode. The frame stays 384 bytes long and is
    // valid by itself, so it is skipped only because it differs from the header the index was
    // given.
    mixed[2 * 384 + 3] = 0xc4;
    mixed = mixed + frames(2);
    mp3::MemoryByteSource mixedSource(mixed);
    mp3::ByteWindow mixedWindow(mixedSource);
    mp3::FrameIndex mixedIndex(mixedWindow, *mp3::parseFrameHeader(mixed.data()), 0);
    mixedIndex.walkToEnd();
    EXPECT_EQ(mixedIndex.count(), 4u);
}

TEST(Mp3FrameIndex, MainDataBeginIsReadFromTheSideInformation)
{
    const auto h = *mp3::parseFrameHeader(audioFrame().data());
    // 1 sits wholly in the second byte of the field and 511 fills both, so a reader that takes
    // only one byte fails.
    EXPECT_EQ(mp3::mainDataBegin(audioFrame(0), h), 0);
    EXPECT_EQ(mp3::mainDataBegin(audioFrame(1), h), 1);
    EXPECT_EQ(mp3::mainDataBegin(audioFrame(511), h), 511);
}

} // namespace
