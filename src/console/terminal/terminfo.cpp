/*
 * Decides whether the program can run on this terminal and turns terminfo capabilities into ready
 * byte strings. The check loads an entry and frees it again, so the lookups need one loaded
 * afterwards by someone else. Sequences go from lookup through parameter filling to tputs, whose
 * output is gathered through one global pointer, so only one conversion can run at a time.
 */
#include "console/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace mireltha {

namespace {

// tputs hands its output to a plain function, one character at a time.
std::string* gCollected = nullptr;

int Collect(int c) {
  gCollected->push_back(static_cast<char>(c));
  return c;
}

// A null capability gives an empty string, so callers can pass a failed lookup straight in.
std::string WithoutPadding(const char* expanded) {
  std::string out;
  if (!expanded) return out;
  gCollected = &out;
  tputs(expanded, 1, Collect);
  gCollected = nullptr;
  return out;
}

}  // namespace

std::optional<std::string> TerminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return "standard input and output must be a terminal";
  }
  const char* type = std::getenv("TERM");
  if (!type || !*type) return "TERM is not set, so the terminal type is unknown";
  // With a status pointer setupterm returns its error; with a null one it would print a message
  // and exit.
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) {
    if (status == -1) return "the terminfo database cannot be found";
    return std::string("unknown terminal type '") + type + "'";
  }
  // Reduced to a bool before del_curterm frees the entry the string belongs to.
  const bool addressable = TerminfoString("cup") != nullptr;
  del_curterm(cur_term);
  if (!addressable) return std::string("terminal type '") + type + "' cannot move the cursor";
  return std::nullopt;
}

const char* TerminfoString(const char* name) {
  char* value = tigetstr(name);
  // tigetstr returns -1 for a name that is no string capability, so that is ruled out before the
  // dereference.
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

void DropTerminfoString(const char* name) {
  char* value = tigetstr(name);
  // Writes into the loaded entry itself; TerminfoString then finds it empty and returns nullptr.
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) *value = '\0';
}

std::string TerminfoSequence(const char* name) {
  return WithoutPadding(TerminfoString(name));
}

std::string TerminfoSequence(const char* name, int first, int second) {
  const char* capability = TerminfoString(name);
  if (!capability) return {};
  return WithoutPadding(tiparm(capability, first, second));
}

InsertCursorStrings InsertCursorSequences() {
  // The shape of a steady bar, as text editors show insert; the usual cursor is a block.
  constexpr int kSteadyBar = 6;
  const std::string shape = TerminfoSequence("Ss", kSteadyBar, 0);
  const std::string shapeBack = TerminfoSequence("Se");
  // A shape that could not be undone would outlast insert mode, so Ss counts only together with
  // Se.
  if (!shape.empty() && !shapeBack.empty()) return {shape, shapeBack};
  const std::string veryVisible = TerminfoSequence("cvvis");
  const std::string normal = TerminfoSequence("cnorm");
  if (!veryVisible.empty() && !normal.empty() && veryVisible != normal) {
    return {veryVisible, normal};
  }
  return {};
}

}  // namespace mireltha
