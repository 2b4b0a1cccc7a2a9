// ask_debug_dump.h: with QD_ASK_DEBUG=1 in the environment, the reader
// writes its ranked readings of a question to the standard error stream,
// one line each, so that a developer can see why a question was read so:
//
//   cmb_centrifuge_rcf                       score  21.734 complete false needs ["r"] unread 0 doubt [] target Some("RCF")
#pragma once

#include <string>
#include <vector>

#include "ask/ask_reading.h"

namespace qd {

// Whether QD_ASK_DEBUG is exactly "1".
bool debug_dump_wanted();

// The line of one reading, ending in a line feed.
std::string debug_dump_line(const Reading& reading);

// The lines of the first eight readings, each written to stderr at once.
void debug_dump(const std::vector<Reading>& readings);

}  // namespace qd
