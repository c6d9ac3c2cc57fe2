#pragma once

#include <string>

// Rewrites the profile_and_level_indication byte of the MPEG-4 video's VOS header kept in the
// index (the esds box inside moov) of a finished MP4, 3GP or 3G2 file, from one value to another.
// False, and the file untouched, when no such header with that value is there.
bool RewriteVosIndication(const std::string& path, int from, int to);
