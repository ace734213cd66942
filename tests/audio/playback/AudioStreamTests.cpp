/*
 * Pushes known sample values through a FIFO stream and a fade envelope and compares what comes
 * out, with no device, file or second thread involved. The stream tests write and read in turn, so
 * each count returned can be predicted exactly. The envelope tests set a length and four
 * fractions, then run blocks of constant samples through Apply, so the output shows the gain
 * directly. Both hand their buffers over as arrays of channel pointers built by one helper.
 */
#include "audio/playback/AudioStream.h"
#include "audio/playback/FadeEnvelope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pointers refer into the caller's vectors and stay valid only while those are not resized.
// Called inside an argument list, the returned vector lives until the whole call has finished,
// which is long enough for a Write or Read.
std::vector<float*> pointers(std::vector<std::vector<float>>& channels)
{
    std::vector<float*> p;
    for (auto& c : channels)
        p.push_back(c.data());
    return p;
}

TEST(FifoAudioStream, KeepsOrderAcrossTheWrapAndBoundsEveryCopy)
{
    FifoAudioStream stream(2, 100);
    EXPECT_EQ(stream.GetFreeSpace(), 100);
    std::vector<std::vector<float>> in(2, std::vector<float>(70));
    std::vector<std::vector<float>> out(2, std::vector<float>(70));
    float next = 0.0f;
    float expected = 0.0f;
    // Five rounds of 70 pass 350 frames through room for 100, so blocks must be split at the
    // ring's end. The values count on across rounds, and the second channel is negated, so a lost,
    // repeated or swapped sample shows.
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 70; ++i, next += 1.0f)
        {
            in[0][static_cast<std::size_t>(i)] = next;
            in[1][static_cast<std::size_t>(i)] = -next;
        }
        ASSERT_EQ(stream.Write(pointers(in).data(), 2, 70), 70);
        EXPECT_EQ(stream.GetNumReady(), 70);
        ASSERT_EQ(stream.Read(pointers(out).data(), 2, 70), 70);
        for (int i = 0; i < 70; ++i, expected += 1.0f)
        {
            ASSERT_EQ(out[0][static_cast<std::size_t>(i)], expected);
            ASSERT_EQ(out[1][static_cast<std::size_t>(i)], -expected);
        }
    }
    // More than there is room for: only what fits is taken; more than is
    // ready: only what is there is given.
    std::vector<std::vector<float>> big(2, std::vector<float>(500, 1.0f));
    EXPECT_EQ(stream.Write(pointers(big).data(), 2, 500), 100);
    EXPECT_EQ(stream.Read(pointers(big).data(), 2, 500), 100);
    EXPECT_EQ(stream.Read(pointers(big).data(), 2, 10), 0);
    // The stream was just emptied, so the 0 comes from the null pointer and not from a lack of
    // room.
    EXPECT_EQ(stream.Write(nullptr, 2, 10), 0);
}

TEST(FifoAudioStream, FillsEveryDestinationChannel)
{
    std::vector<std::vector<float>> src(1, std::vector<float>(4, 0.5f));
    FifoAudioStream mono(1, 16);
    mono.Write(pointers(src).data(), 1, 4);
    // Filled with 9, a value never written to the stream, so an output channel that Read skips is
    // noticed.
    std::vector<std::vector<float>> out(3, std::vector<float>(4, 9.0f));
    ASSERT_EQ(mono.Read(pointers(out).data(), 3, 4), 4);
    for (auto& c : out)
        EXPECT_EQ(c, std::vector<float>(4, 0.5f)); // mono reaches every output

    std::vector<std::vector<float>> stereo(2, std::vector<float>(4, 0.25f));
    FifoAudioStream two(2, 16);
    two.Write(pointers(stereo).data(), 2, 4);
    std::vector<std::vector<float>> wide(4, std::vector<float>(4, 9.0f));
    ASSERT_EQ(two.Read(pointers(wide).data(), 4, 4), 4);
    EXPECT_EQ(wide[1], std::vector<float>(4, 0.25f));
    EXPECT_EQ(wide[2], std::vector<float>(4, 0.0f)); // no stale samples
    EXPECT_EQ(wide[3], std::vector<float>(4, 0.0f));
}

// The four bounds are fractions of the length. A fadeOutStart or end of 0 counts as not set: the
// sound then runs to the file's end without a fade-out.
struct EnvelopeCase
{
    double start, fadeInEnd, fadeOutStart, end;
    std::uint64_t position; // of the sample
    float gain;
};

class FadeEnvelopeTable : public ::testing::TestWithParam<EnvelopeCase>
{
};

TEST_P(FadeEnvelopeTable, ShapesOneSample)
{
    const auto c = GetParam();
    FadeEnvelope envelope;
    envelope.SetLength(1000);
    envelope.SetFractions(c.start, c.fadeInEnd, c.fadeOutStart, c.end);
    std::vector<std::vector<float>> block(2, std::vector<float>(1, 1.0f));
    // Apply takes the position just after the block, so sample 99 is passed as 100. With a length
    // of 1000 and a fade-in from 0.1 to 0.3, sample 150 gets (150 - 100) / 200 = 0.25.
    envelope.Apply(pointers(block).data(), 2, 1, c.position + 1);
    EXPECT_NEAR(block[0][0], c.gain, 1e-6);
    EXPECT_EQ(block[0][0], block[1][0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeEnvelopeTable,
                         ::testing::Values(EnvelopeCase { 0, 0, 0, 0, 0, 1.0f },      // defaults: the whole file, flat
                                           EnvelopeCase { 0, 0, 0, 0, 999, 1.0f },
                                           EnvelopeCase { 0.1, 0.1, 0, 0, 99, 0.0f }, // before the start
                                           EnvelopeCase { 0.1, 0.1, 0, 0, 100, 1.0f },
                                           EnvelopeCase { 0, 0, 0, 0.5, 500, 0.0f },  // at the end
                                           EnvelopeCase { 0, 0.2, 0, 0, 50, 0.25f },  // a quarter into the fade-in
                                           EnvelopeCase { 0.1, 0.3, 0, 0, 150, 0.25f },
                                           EnvelopeCase { 0, 0, 0.8, 0, 900, 0.5f }, // half-way through the fade-out
                                           EnvelopeCase { 0, 0.5, 0.5, 0, 250, 0.5f }));

TEST(FadeEnvelope, LeavesBlocksAloneWithoutALength)
{
    // SetLength is left out on purpose: fractions of an unknown length give no positions, so Apply
    // must leave the samples as they are.
    FadeEnvelope envelope;
    envelope.SetFractions(0.5, 0.6, 0.7, 0.8);
    std::vector<std::vector<float>> block(1, std::vector<float>(8, 0.75f));
    envelope.Apply(pointers(block).data(), 1, 8, 8);
    EXPECT_EQ(block[0], std::vector<float>(8, 0.75f));
    envelope.SetFractions(-3.0, 7.0, std::nan(""), 2.0); // out-of-range fractions are held to 0..1
    EXPECT_EQ(envelope.GetStart(), 0.0);
    EXPECT_EQ(envelope.GetFadeInEnd(), 1.0);
    EXPECT_EQ(envelope.GetFadeOutStart(), 0.0);
    EXPECT_EQ(envelope.GetEnd(), 1.0);
}

} // namespace
