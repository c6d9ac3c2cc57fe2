#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The values of favc's and ravc's options, read without the locale.

std::optional<long long> ParseWhole(std::string_view text);
// Digits with an optional fraction; no exponent, no trailing dot.
std::optional<double> ParseDecimal(std::string_view text);
std::optional<int> ParseRange(std::string_view text, long long low, long long high);
// Two whole numbers around one separator, as in "320x240" or "16:9", each 1 to high.
std::optional<std::pair<int, int>> ParsePair(std::string_view text, char separator, long long high);
// hh:mm:ss as the program writes it; also mm:ss and plain seconds, each with an optional fraction.
std::optional<double> ParseClock(std::string_view text);
// Whole, decimal or N/D, as a reduced fraction.
std::optional<std::pair<int, int>> ParseFrameRate(std::string_view text);
// "mp4", "3gp" or "3g2" from the output's extension; empty when it tells none.
std::string ContainerFromExtension(std::string_view path);
