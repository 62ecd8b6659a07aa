#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"

// Sorts folder paths into snapshot order, in place; returns the same list.
// The user's linguistic order, with a space sorting where the digit 1 would
// and a full stop where 2 would: after the separator, before any letter.
std::vector<std::string>& sortFolderPaths(std::vector<std::string>& paths);

// The same order as indexes into paths, the keys made on up to `threads`
// threads; empty when stop (asked now and then on the calling thread) says yes.
std::vector<std::uint32_t> snapshotOrder(const std::vector<std::string_view>& paths, unsigned threads,
                                         const platform::StopCheck* stop = nullptr);
