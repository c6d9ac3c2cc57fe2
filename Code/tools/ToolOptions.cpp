/*
 * Turns a tool's argument list into TToolOptions, a help request or one TOptionError. Each entry
 * of a fixed table says how its option takes a value and names an Apply function that checks that
 * value into a TParseState. ParseToolArguments matches every word but the last against the table
 * and stops at the first refused value; CheckWholeLine then settles what needs the whole line: the
 * input, the video or audio-only type, the container and AMR-NB's limits. DescribeOptionError
 * makes one report line of an error.
 */
#include "ToolOptions.h"

#include "ToolValues.h"

#include <array>
#include <cmath>

namespace {

// What the parse has gathered besides the options themselves.
struct TParseState
{
    // The options as far as the parse has got; fields no option names keep the values TToolOptions
    // starts with.
    TToolOptions Options;
    // Kept apart from InputPath so CheckWholeLine can refuse a line that has no -i.
    bool InputGiven = false;
    // Both codec flags feed CheckWholeLine: naming neither means the video type, naming only
    // -acodec means audio only.
    bool VideoCodecGiven = false;
    bool AudioCodecGiven = false;
    // Empty when -f was not given; then the output's extension picks the container.
    std::string FormatWord;
};

enum class EValue
{
    None,     // a flag
    Any,      // whatever follows, even a word that starts with "-" (the input path)
    Required, // the next word unless it is another option; a blank value is an error
    Optional  // the next word unless it is another option; a blank value keeps the default
};

// Takes the option's value (none: it was left blank) into the state; returns the reason it is
// refused, or nullptr.
using TApply = const char* (*)(std::optional<std::string_view> value, TParseState& state);

struct TToolOption
{
    std::string_view Name;
    EValue Value;
    TApply Apply;
};

const char* ApplyWidthHeight(std::optional<std::string_view> value, TParseState& state)
{
    // value is set here: a blank Optional option is skipped before Apply is called, and -s is
    // Optional.
    auto size = ParsePair(*value, 'x', 8192);
    if (!size) {
        return "expected WIDTHxHEIGHT, each 1 to 8192";
    }
    state.Options.Width = size->first;
    state.Options.Height = size->second;
    return nullptr;
}

const char* ApplyFrameRate(std::optional<std::string_view> value, TParseState& state)
{
    auto rate = ParseFrameRate(*value);
    if (!rate) {
        return "expected a frame rate above 0 and up to 1000";
    }
    state.Options.FrameRateNum = rate->first;
    state.Options.FrameRateDen = rate->second;
    return nullptr;
}

const char* ApplyAspect(std::optional<std::string_view> value, TParseState& state)
{
    auto aspect = ParsePair(*value, ':', 10000);
    if (!aspect) {
        return "expected W:H, for example 4:3";
    }
    state.Options.AspectNum = aspect->first;
    state.Options.AspectDen = aspect->second;
    return nullptr;
}

// A whole number within [Low, High] into one field of the options.
template <int TToolOptions::*Field, long long Low, long long High>
const char* ApplyWhole(std::optional<std::string_view> value, TParseState& state, const char* reason)
{
    // For example the -ac entry, ApplyWhole<&TToolOptions::Channels, 1, 2>, takes "2" into
    // Channels and refuses "3" with the reason its lambda passes.
    auto number = ParseRange(*value, Low, High);
    if (!number) {
        return reason;
    }
    state.Options.*Field = *number;
    return nullptr;
}

// Looked up by exact name in a linear search, so the order of entries does not change which one a
// word finds.
constexpr std::array<TToolOption, 15> cstToolOptions = {{
    {"-y", EValue::None,
     [](std::optional<std::string_view>, TParseState& state) -> const char* {
         state.Options.Overwrite = true;
         return nullptr;
     }},
    {"-i", EValue::Any,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         // -i takes any next word, so its value is missing only when -i comes right before the
         // output path, or empty when an empty word was given.
         if (!value || value->empty()) {
             return "the input path is missing";
         }
         state.Options.InputPath = std::string(*value);
         state.InputGiven = true;
         return nullptr;
     }},
    {"-vcodec", EValue::Required,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         // A Required option left blank arrives as nullopt, which compares unequal to every
         // string, so it is refused here with this reason.
         if (value != "mpeg4") {
             return "the only video codec is mpeg4";
         }
         state.VideoCodecGiven = true;
         return nullptr;
     }},
    {"-acodec", EValue::Required,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         if (value != "aac" && value != "amr_nb") {
             return "the audio codec is aac or amr_nb";
         }
         // aac clears the flag again, so the last -acodec on the line decides.
         state.Options.AudioAmrNb = value == "amr_nb";
         state.AudioCodecGiven = true;
         return nullptr;
     }},
    {"-b", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) {
         return ApplyWhole<&TToolOptions::VideoKbps, 1, 100000>(value, state,
                                                                "expected a video bitrate in kbit/s, 1 to 100000");
     }},
    {"-s", EValue::Optional, ApplyWidthHeight},
    {"-r", EValue::Optional, ApplyFrameRate},
    {"-aspect", EValue::Optional, ApplyAspect},
    {"-ab", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) {
         return ApplyWhole<&TToolOptions::AudioKbps, 1, 10000>(value, state,
                                                               "expected an audio bitrate in kbit/s, 1 to 10000");
     }},
    {"-vol", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) {
         return ApplyWhole<&TToolOptions::Volume, 0, 100000>(value, state,
                                                             "expected a volume level from 0 (256 keeps the level)");
     }},
    {"-ac", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) {
         return ApplyWhole<&TToolOptions::Channels, 1, 2>(value, state, "expected 1 or 2 channels");
     }},
    {"-ar", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) {
         return ApplyWhole<&TToolOptions::SampleRate, 8000, 96000>(value, state,
                                                                   "expected a sample rate in Hz, 8000 to 96000");
     }},
    {"-f", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         if (value != "3gp" && value != "3g2" && value != "mp4") {
             return "the container is 3gp, 3g2 or mp4";
         }
         state.FormatWord = std::string(*value);
         return nullptr;
     }},
    {"-ss", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         auto start = ParseClock(*value);
         // A start past 1e9 seconds is refused like an unreadable one.
         if (!start || *start > 1e9) {
             return "expected a start time hh:mm:ss";
         }
         state.Options.StartSeconds = *start;
         return nullptr;
     }},
    {"-t", EValue::Optional,
     [](std::optional<std::string_view> value, TParseState& state) -> const char* {
         auto length = ParseDecimal(*value);
         // Only the magnitude is bounded here, so a negative length passes this check.
         if (!length || std::fabs(*length) > 1e9) {
             return "expected a length in seconds";
         }
         state.Options.LengthSeconds = *length;
         return nullptr;
     }},
}};

bool IsHelp(std::string_view token)
{
    return token == "--help" || token == "-h";
}

const TToolOption* FindOption(std::string_view token)
{
    for (const auto& option : cstToolOptions) {
        if (option.Name == token) {
            return &option;
        }
    }
    return nullptr;
}

bool IsOptionName(std::string_view token)
{
    // Help words count as option names so that in "-b -h" the -b stays blank and the next step
    // answers with help.
    return FindOption(token) != nullptr || IsHelp(token);
}

// The checks that need the whole line.
std::optional<TOptionError> CheckWholeLine(TParseState& state)
{
    TToolOptions& options = state.Options;
    if (!state.InputGiven) {
        return TOptionError{"-i", "", "no input given"};
    }
    options.CodecsGiven = state.VideoCodecGiven || state.AudioCodecGiven;
    // "-acodec amr_nb" alone is the audio-only type; with no codec named the video type is meant.
    options.VideoWanted = state.VideoCodecGiven || !state.AudioCodecGiven;
    // -f wins over the extension; with neither, the empty result is refused below.
    options.Container = state.FormatWord.empty() ? ContainerFromExtension(options.OutputPath) : state.FormatWord;
    if (options.Container.empty()) {
        return TOptionError{"output", options.OutputPath,
                            "cannot tell the container: give -f 3gp|3g2|mp4 or end the name in .mp4, .3gp or .3g2"};
    }
    // These run after every option is read, so -acodec amr_nb may come before or after -ac and
    // -ar.
    if (options.AudioAmrNb) {
        if (options.Container == "mp4") {
            return TOptionError{"-acodec", "amr_nb", "AMR-NB audio cannot go into an MP4 file; use -f 3gp or -f 3g2"};
        }
        if (options.Channels != 1) {
            return TOptionError{"-ac", std::to_string(options.Channels), "AMR-NB is mono only (-ac 1)"};
        }
        if (options.SampleRate != 8000) {
            return TOptionError{"-ar", std::to_string(options.SampleRate), "AMR-NB is 8000 Hz only (-ar 8000)"};
        }
    }
    return std::nullopt;
}

} // namespace

TParseResult ParseToolArguments(const std::vector<std::string_view>& args)
{
    // A lone help word is help; any other single word is taken as the output path and is refused
    // below for lack of -i.
    if (args.size() == 1 && IsHelp(args[0])) {
        return THelpRequest{};
    }
    if (args.empty()) {
        return TOptionError{"", "", "no arguments; the input (-i) and the output path are needed"};
    }
    TParseState state;
    // The last word is always the output, even when it looks like an option: in "-i a.avi -y" the
    // output is "-y".
    state.Options.OutputPath = std::string(args.back());
    if (state.Options.OutputPath.empty()) {
        return TOptionError{"output", "", "the output path is empty"};
    }
    const size_t optionEnd = args.size() - 1;
    for (size_t k = 0; k < optionEnd; ++k) {
        const std::string_view name = args[k];
        // Help anywhere before the output wins, unless an earlier word has already been refused.
        if (IsHelp(name)) {
            return THelpRequest{};
        }
        const TToolOption* option = FindOption(name);
        if (!option) {
            // The word after an unknown option is reported as its value, to show the context.
            std::string_view next = k + 1 < optionEnd ? args[k + 1] : std::string_view{};
            return TOptionError{std::string(name), std::string(next), "unknown option"};
        }
        // A value left blank by the caller shows up as the next option (or nothing) directly after.
        std::optional<std::string_view> value;
        if (option->Value == EValue::Any) {
            if (k + 1 < optionEnd) {
                // Taken even when it starts with "-" or is an option name: "-i -y out.mp4" reads
                // "-y" as the input.
                value = args[++k];
            }
        } else if (option->Value != EValue::None && k + 1 < optionEnd && !IsOptionName(args[k + 1])) {
            // Otherwise the next word is a value only if it is not an option name: in "-vol -ac 2"
            // the -vol stays blank.
            value = args[++k];
        }
        if (!value && option->Value == EValue::Optional) {
            // A blank Optional value keeps the default without calling Apply.
            continue;
        }
        if (const char* reason = option->Apply(value, state)) {
            // A blank Required value shows as ''.
            return TOptionError{std::string(name), std::string(value.value_or("")), reason};
        }
    }
    if (auto error = CheckWholeLine(state)) {
        return *error;
    }
    return state.Options;
}

std::string DescribeOptionError(std::string_view toolName, const TOptionError& error)
{
    std::string line(toolName);
    line += ": ";
    // An error naming no option, as for an empty argument list, shows its reason alone.
    if (error.Option.empty()) {
        line += error.Reason;
        return line;
    }
    // For example: "NAME: option '-ac' value '2': AMR-NB is mono only (-ac 1)".
    line += "option '" + error.Option + "' value '" + error.Value + "': " + error.Reason;
    return line;
}
