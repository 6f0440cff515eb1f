// The terminal description: whether this terminal can run the program at all, and the strings
// of its entry. Kept apart because the terminfo header defines many short lower-case macros.
#pragma once

#include <optional>
#include <string>

namespace mireltha {

// Why the program cannot run here, in one line; nothing when it can. Standard input and output
// must be a terminal whose type (TERM) terminfo knows and that can address the cursor. Writes
// nothing to the terminal.
std::optional<std::string> TerminalProblem();

// A string capability of the current terminal; nullptr where it has none.
const char* TerminfoString(const char* name);
// Blanks a string capability in the loaded entry, so the library never sends it.
void DropTerminfoString(const char* name);
// A capability with its parameters filled in and padding removed; empty where there is none.
std::string TerminfoSequence(const char* name);
std::string TerminfoSequence(const char* name, int first, int second);

// What shows the cursor of insert mode on this terminal, and what puts the usual cursor back:
// a cursor shape (Ss, with Se) where the entry has one, else the very visible cursor (cvvis,
// with cnorm) where it differs from the usual one; both empty where there is no second cursor.
struct InsertCursorStrings {
  std::string show;
  std::string restore;
};
InsertCursorStrings InsertCursorSequences();

}  // namespace mireltha
