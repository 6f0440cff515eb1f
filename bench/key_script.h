// The key scripts shared by the benchmark tools and the pseudo-terminal driver: one entry a
// line, "key X" for one key (a character, or ENTER, ESC or SPACE) and "reply TEXT" for a typed
// reply and Enter; blank lines and lines starting with # are skipped.
#pragma once

#include <string>
#include <vector>

#include "console/key.h"

namespace mireltha::bench {

// The keys in the order they are pressed; throws std::runtime_error on a line it cannot read.
std::vector<KeyText> ReadKeyScript(const std::string& path);

}  // namespace mireltha::bench
