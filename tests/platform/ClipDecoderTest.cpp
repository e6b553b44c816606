// The desktop's clip decoder on WAV files whose headers lie or hold what it does not play: each is
// refused with a reason, or plays what the file really holds, and never believes a size the file
// does not have.

#include "platform/sdl/ClipDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/TemporaryFolder.h"
#include "tests/common/HostileFiles.h"

namespace {

std::string Little(uint32_t value, int bytes)
{
    std::string out;
    for (int index = 0; index < bytes; ++index)
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    return out;
}

// A WAV file's bytes: its format chunk as given, then a data chunk that says `claimed` bytes and
// holds `held`.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t claimed, uint32_t held)
{
    const uint16_t frameBytes = static_cast<uint16_t>(channels * bits / 8);
    std::string bytes = "RIFF" + Little(36 + claimed, 4) + "WAVEfmt " + Little(16, 4) + Little(format, 2) +
                        Little(channels, 2) + Little(rate, 4) + Little(rate * frameBytes, 4) + Little(frameBytes, 2) +
                        Little(bits, 2) + "data" + Little(claimed, 4);
    for (uint32_t index = 0; index < held; ++index)
        bytes += static_cast<char>(index % 7);
    return bytes;
}

struct DecoderCase {
    const char* name;
    std::string bytes;
    std::string refusal;   // the start of the reason; empty: it opens
    int64_t frames;        // what it then holds
};

class ClipDecoderFile : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(ClipDecoderFile, OpensWhatItHoldsOrSaysWhyNot)
{
    rt::test::TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "Clip.wav";
    test_support::WriteBytes(file, GetParam().bytes);
    auto decoder = sdl::ClipDecoder::Open(file);
    if (!GetParam().refusal.empty()) {
        ASSERT_FALSE(decoder);
        EXPECT_TRUE(decoder.ErrorMessage().starts_with(GetParam().refusal)) << decoder.ErrorMessage();
        EXPECT_EQ(decoder.ErrorMessage().find('\n'), std::string::npos);
        return;
    }
    ASSERT_TRUE(decoder) << decoder.ErrorMessage();
    EXPECT_EQ((*decoder)->Frames(), GetParam().frames);
    std::vector<int16_t> samples(4096 * static_cast<size_t>((*decoder)->Channels()));
    int64_t read = 0;
    for (;;) {
        rt::Result<long> got = (*decoder)->ReadFrames(samples.data(), 4096);
        ASSERT_TRUE(got) << got.ErrorMessage();
        if (*got == 0)
            break;
        read += *got;
    }
    EXPECT_EQ(read, GetParam().frames) << "decoded what the file holds, no more and no less";
}

INSTANTIATE_TEST_SUITE_P(
    Wav, ClipDecoderFile,
    ::testing::Values(
        DecoderCase{"Whole", Wav(1, 2, 22050, 16, 4000, 4000), "", 1000},
        DecoderCase{"EightBits", Wav(1, 1, 8000, 8, 300, 300), "", 300},
        // Four gigabytes promised, a few bytes there: what is there is what plays.
        DecoderCase{"PromisesMoreThanItHolds", Wav(1, 2, 44100, 16, 0xFFFFFFF0u, 400), "", 100},
        DecoderCase{"TwentyFourBits", Wav(1, 2, 44100, 24, 600, 600), "the WAV file holds samples of format 1 with 24 bits", 0},
        DecoderCase{"Float", Wav(3, 2, 44100, 32, 800, 800), "the WAV file holds samples of format 3", 0},
        DecoderCase{"NoChannels", Wav(1, 0, 44100, 16, 0, 0), "the WAV file's header gives 0 channels", 0},
        DecoderCase{"HeadersOnly", "RIFF but nothing after it", "the WAV file ends inside its headers", 0},
        DecoderCase{"NoDataChunk", Wav(1, 2, 44100, 16, 0, 0).substr(0, 36), "the WAV file has no data chunk", 0},
        DecoderCase{"AnMp3", "ID3\x03\x00\x00\x00\x00\x00\x00 and frames", "it is neither an Ogg Vorbis nor a WAV file", 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
