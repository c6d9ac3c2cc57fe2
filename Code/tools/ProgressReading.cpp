/*
 * Reads the seconds back from progress lines. The line is split at "=" and the field is picked by
 * codec string and extension. Its whole part is filtered down to digits and an optional sign, and
 * any fraction is appended. The result is then parsed with from_chars. ReadProgressSeconds clamps
 * and truncates that reading, and SplitProgressLines splits a tool's output at carriage returns.
 */
#include "ProgressReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// This is compared with the raw text before the point, before any filtering, so only an exact
// match means not known.
const std::string_view cstUnknownSeconds = "10000000000";

bool AudioOnlyField(std::string_view codecString, std::string_view extension)
{
    // Leading whitespace is skipped before the prefix is checked.
    const size_t first = codecString.find_first_not_of(" \t\r\n\f\v");
    const std::string_view codec = first == std::string_view::npos ? std::string_view() : codecString.substr(first);
    // " -acodec aac" with ".mp4" is audio only; with ".3gp" it is not.
    return codec.starts_with("-acodec") && extension != ".3gp";
}

// The pieces between the separators; a text ending in one has no empty piece after it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t from = 0;
    // Empty text gives no pieces; "a==b" gives "a", "" and "b"; "a=" gives only "a".
    while (from < text.size()) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return pieces;
}

} // namespace

std::optional<double> ReadProgressTime(std::string_view line, std::string_view codecString, std::string_view extension)
{
    const bool audioOnly = AudioOnlyField(codecString, extension);
    const std::vector<std::string_view> fields = Split(line, '=');
    if (fields.size() < (audioOnly ? 4u : 5u))
        return std::nullopt;
    const std::string_view field = fields[audioOnly ? 2 : 4];
    const size_t point = field.find('.');
    // Without a point the whole field is the whole seconds.
    const std::string_view whole = field.substr(0, point);
    if (whole == cstUnknownSeconds)
        return std::nullopt;
    // Lenient like the window always was: only the digits count, and a sign in front of them.
    std::string digits;
    bool sign = false, negative = false;
    // A sign counts only once and only before the first digit: "x-1a2" reads as -12 and "+-5" as
    // 5.
    for (const char c : whole) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if ((c == '-' || c == '+') && digits.empty() && !sign) {
            sign = true;
            negative = c == '-';
        }
    }
    // A field with no digits reads as 0.
    std::string number = digits.empty() ? std::string("0") : digits;
    if (point != std::string_view::npos) {
        std::string fraction;
        // The fraction stops at the first character that is not a digit: "12.5s7" gives 12.5.
        for (size_t i = point + 1; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
            fraction += field[i];
        if (!fraction.empty())
            number += '.' + fraction;
    }
    double seconds = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    // The text is only digits and a point, so failure comes from range: a digit run too long for a
    // double gives no value.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(seconds))
        return std::nullopt;
    return negative ? -seconds : seconds;
}

std::optional<long long> ReadProgressSeconds(std::string_view line, std::string_view codecString,
                                             std::string_view extension)
{
    const std::optional<double> seconds = ReadProgressTime(line, codecString, extension);
    if (!seconds)
        return std::nullopt;
    // Half the maximum keeps the clamped value in range for the conversion; trunc then goes toward
    // zero, so -3.7 gives -3.
    constexpr double cstLimit = static_cast<double>(std::numeric_limits<long long>::max() / 2);
    return static_cast<long long>(std::trunc(std::clamp(*seconds, -cstLimit, cstLimit)));
}

std::vector<std::string> SplitProgressLines(const std::string& output)
{
    std::vector<std::string> lines;
    // Only "\r" separates lines, so any "\n" stays inside a piece: "a\rb\r" gives "a" and "b".
    for (const std::string_view line : Split(output, '\r'))
        lines.emplace_back(line);
    return lines;
}
