#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a progress line is read back, by the progress window, quorvid-batch and the tools' tests
// alike. The text is split at "="; the seconds stand in field 4, or in field 2 for an audio-only
// codec string ("-acodec ...") whose extension is not ".3gp", and the line needs one field more
// than that. The field's whole seconds are its text up to the first ".", read leniently (any
// character that is not a digit is passed over, a leading sign kept); the digits right after
// the point give the fraction. "10000000000" before the point means not known yet.
// Returns no value where nothing can be read: too few fields, not known yet, out of range.
std::optional<double> ReadProgressTime(std::string_view line, std::string_view codecString, std::string_view extension);

// The same reading truncated toward zero: the whole seconds the progress window shows.
std::optional<long long> ReadProgressSeconds(std::string_view line, std::string_view codecString,
                                             std::string_view extension);

// The lines of a tool's standard output, each ended by "\r".
std::vector<std::string> SplitProgressLines(const std::string& output);
