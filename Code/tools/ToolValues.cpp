/*
 * Reads option values from text without the locale, through std::from_chars, and rejects any text
 * that is not consumed whole. ParseWhole and ParseDecimal are the base readers; ParseRange bounds
 * a whole number, and ParsePair, ParseClock and ParseFrameRate split their text and pass each
 * piece to those. ContainerFromExtension maps an output path's extension to a container name.
 */
#include "ToolValues.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>

std::optional<long long> ParseWhole(std::string_view text)
{
    long long value = 0;
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars takes an optional '-' but no '+' and no spaces; a value beyond long long gives
    // result_out_of_range and so nullopt.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseDecimal(std::string_view text)
{
    double value = 0;
    // The last-character test rejects a trailing dot such as "3." and spellings such as "inf" or
    // "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.back())))) {
        return std::nullopt;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseRange(std::string_view text, long long low, long long high)
{
    auto value = ParseWhole(text);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<std::pair<int, int>> ParsePair(std::string_view text, char separator, long long high)
{
    auto at = text.find(separator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    auto first = ParseRange(text.substr(0, at), 1, high);
    auto second = ParseRange(text.substr(at + 1), 1, high);
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

std::optional<double> ParseClock(std::string_view text)
{
    std::array<std::string_view, 3> parts;
    size_t count = 0;
    size_t from = 0;
    while (true) {
        auto at = text.find(':', from);
        // Checked before storing: a colon after the third field would need a fourth slot, so
        // "1:2:3:4" fails.
        if (count == parts.size()) {
            return std::nullopt;
        }
        parts[count++] = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (at == std::string_view::npos) {
            break;
        }
        from = at + 1;
    }
    double total = 0;
    for (size_t k = 0; k < count; ++k) {
        bool last = k + 1 == count;
        // Signs are refused here because ParseWhole and ParseDecimal would accept a leading '-'.
        if (parts[k].empty() || parts[k].front() == '-' || parts[k].front() == '+') {
            return std::nullopt;
        }
        std::optional<double> value;
        if (last) {
            value = ParseDecimal(parts[k]);
        } else if (auto whole = ParseRange(parts[k], 0, 99999999)) {
            value = *whole;
        }
        if (!value) {
            return std::nullopt;
        }
        // below the leading field, minutes and seconds stay under 60
        if (k > 0 && *value >= 60) {
            return std::nullopt;
        }
        // Each field shifts the total by 60: "1:02:03.5" gives (1*60+2)*60+3.5 = 3723.5, while a
        // lone "90" stays 90 seconds.
        total = total * 60 + *value;
    }
    return total;
}

std::optional<std::pair<int, int>> ParseFrameRate(std::string_view text)
{
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        auto num = ParseRange(text.substr(0, slash), 1, 1000000);
        auto den = ParseRange(text.substr(slash + 1), 1, 1000000);
        // More than 1000 frames a second is refused; "30000/1001" passes and, already reduced,
        // stays as it is.
        if (!num || !den || *num > 1000LL * *den) {
            return std::nullopt;
        }
        int common = std::gcd(*num, *den);
        return std::pair{*num / common, *den / common};
    }
    auto value = ParseDecimal(text);
    if (!value || *value <= 0 || *value > 1000) {
        return std::nullopt;
    }
    // whole rates stay exact; a decimal rate is kept to a thousandth
    int den = std::floor(*value) == *value ? 1 : 1000;
    // "29.97" gives 29970/1000, reduced by 10 to 2997/100; "25" gives 25/1.
    int num = static_cast<int>(std::lround(*value * den));
    // A rate below half a thousandth rounds to 0 and is refused.
    if (num <= 0) {
        return std::nullopt;
    }
    int common = std::gcd(num, den);
    return std::pair{num / common, den / common};
}

std::string ContainerFromExtension(std::string_view path)
{
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot before the last '/' belongs to a directory, so "out.d/clip" gives no container.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    std::string ext;
    for (char c : path.substr(dot + 1)) {
        ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext == "mp4" || ext == "m4v") {
        return "mp4";
    }
    if (ext == "3gp" || ext == "3g2") {
        return ext;
    }
    return {};
}
