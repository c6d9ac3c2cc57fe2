#pragma once

#include <cstdio>

struct TBatchOptions;
class TControlModels;

// --list-types, --list-qualities and --list-profiles: the names quorvid-batch takes, each with
// what the program calls it, and each stored profile with the choices it makes.
void ListBatchChoices(const TBatchOptions& options, TControlModels& models, std::FILE* out);
