// Text from outside the program (the environment, the system) as it may be written to standard
// error, which is usually the terminal: a byte there must never be a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace mireltha {

// Printable ASCII as it is; every other byte as \xNN in lower-case hex, so an Esc shows as \x1b.
// Bytes past ASCII are escaped too: a terminal in an 8-bit mode takes 0x80 to 0x9F as controls,
// and UTF-8 encodes them in two bytes. A backslash is doubled, so no escape is ambiguous.
std::string EscapedText(std::string_view text);

}  // namespace mireltha
