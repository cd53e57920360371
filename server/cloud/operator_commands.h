#pragma once
// The operator's commands beside `serve`: feedback list, stats, seed-board, ban and unban.
#include <iosfwd>

#include "server/cloud/cloud_config.h"
#include "server/cloud/storage.h"

namespace pitchflick::cloud {

// Prints to `out`; returns the process exit code.
int runOperatorCommand(const ParsedCommand& command, Storage& storage, std::ostream& out, std::ostream& err);

// Demo players with random scores for today, yesterday and the day before (UTC), as the
// maintenance operation of the account service makes them: win and draw in [min, max], lost in
// [5, 14]. Returns how many were written.
int seedBoard(Storage& storage, int players, int minValue, int maxValue, std::int64_t now, unsigned seed);

}  // namespace pitchflick::cloud
