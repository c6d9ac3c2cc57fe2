/*
 * Checks the progress-line reader against a table of lines, codec strings and output extensions.
 * Each row either yields a time in seconds or nothing; when it yields one, ReadProgressSeconds
 * must give the same time truncated. The rows cover which '='-separated field each output type
 * reads, how many fields are needed, and how digits, signs and other characters are parsed.
 * SplitProgressLines is checked separately on text split by carriage returns.
 */
#include "ProgressReading.h"
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace {

const char* const cstVideo = "-vcodec mpeg4 -acodec aac";
// Begins with a blank, like the two-blank string of the leading-blanks row.
const char* const cstAmr = " -acodec amr_nb";

struct TTimeCase
{
    const char* Name;
    std::string Line;
    const char* Codec;
    const char* Extension;
    std::optional<double> Seconds;
};

class ProgressTimes : public ::testing::TestWithParam<TTimeCase>
{
};

TEST_P(ProgressTimes, ReadTheOneRule)
{
    const TTimeCase& c = GetParam();
    const std::optional<double> read = ReadProgressTime(c.Line, c.Codec, c.Extension);
    ASSERT_EQ(read.has_value(), c.Seconds.has_value()) << c.Line;
    if (read) {
        EXPECT_DOUBLE_EQ(*read, *c.Seconds) << c.Line;
        // Truncation goes toward zero, so -4.5 must come back as -4 and 3.25 as 3.
        EXPECT_EQ(ReadProgressSeconds(c.Line, c.Codec, c.Extension), static_cast<long long>(std::trunc(*c.Seconds)));
    }
}

// Fields are the pieces between '=' signs: "a=b=7.50 x=c=9.00" has five, and field 2 is "7.50 x",
// which reads as 7.5 once the x is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTimes,
    ::testing::Values(
        TTimeCase{"decimals", FormatProgressLine(75, 3.25, 48000), cstVideo, ".mp4", 3.25},
        TTimeCase{"amr in 3g2 reads field 2", "a=b=7.50 x=c=9.00", cstAmr, ".3g2", 7.5},
        TTimeCase{"amr in 3gp reads field 4", "a=b=7.50 x=c=9.00 y=z", cstAmr, ".3gp", 9.0},
        TTimeCase{"leading blanks of the codec string", "a=b=7.50 x=c=9.00", "  -acodec amr_nb", ".3g2", 7.5},
        TTimeCase{"video needs five fields", "frame=1 time=2 size=3 time", cstVideo, ".mp4", std::nullopt},
        TTimeCase{"audio needs four fields", "x=1=2.00", cstAmr, ".3g2", std::nullopt},
        TTimeCase{"a trailing = makes no field", "a=b=c=d=", cstVideo, ".mp4", std::nullopt},
        TTimeCase{"not known yet", FormatProgressLine(0, std::nullopt, 0), cstVideo, ".mp4", std::nullopt},
        TTimeCase{"text without digits reads as 0", "w=x=y=z=abc.def", cstVideo, ".mp4", 0.0},
        TTimeCase{"other characters are passed over", "a=b=c=d=1x2 s", cstVideo, ".mp4", 12.0},
        TTimeCase{"a sign counts only in front", "a=b=c=d=-4.5", cstVideo, ".mp4", -4.5},
        TTimeCase{"the first sign wins", "a=b=c=d=+-4", cstVideo, ".mp4", 4.0},
        TTimeCase{"a sign after the digits is passed over", "a=b=c=d=4-", cstVideo, ".mp4", 4.0},
        TTimeCase{"too many digits cannot be read", "a=b=c=d=" + std::string(400, '9'), cstVideo, ".mp4",
                  std::nullopt}),
    [](const auto& testCase) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string name;
        for (const char ch : std::string(testCase.param.Name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ProgressLines, SplitAtCarriageReturns)
{
    EXPECT_EQ(SplitProgressLines("a\rb\r"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitProgressLines("a\rb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitProgressLines("").empty());
}

} // namespace
