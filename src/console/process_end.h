// How the process ends: the exception that carries the exit status out to the program's entry,
// and the statuses themselves.
#pragma once

namespace mireltha {

// Ends the process: thrown by EndProcess and by the console's fatal conditions (break during
// line input, a signal, end of input), caught at the program's entry, which restores the
// terminal and exits with the status.
struct ProcessEnd {
  int status = 0;
};

// Exit statuses of the program.
namespace exit_status {
inline constexpr int kNormal = 0;
inline constexpr int kEndOfInput = 1;
inline constexpr int kNoTerminal = 2;
inline constexpr int kBreak = 3;           // Ctrl-C or Ctrl-Break while a reply was typed
inline constexpr int kInternalError = 70;  // an exception nothing else caught
}  // namespace exit_status

}  // namespace mireltha
