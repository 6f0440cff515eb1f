/*
 * Copies the terminfo entry that curses has loaded into a plain struct, so an entry must have been
 * set up before the loader runs. Each string passes through one helper that turns a missing
 * capability into an empty string, and later choices, such as the colour fallback and the insert
 * cursor, test for that emptiness. Parameterised strings stay unexpanded until Expand fills them
 * in.
 */
#include "console/terminal/capabilities.h"

#include <term.h>

namespace mireltha {

namespace {

std::string String(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 cast to a pointer for a name that is no
  // string capability; neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return StripPadding(value);
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

std::string StripPadding(const char* capability) {
  std::string out;
  if (capability == nullptr) return out;
  for (const char* c = capability; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = c + 2;
      while (*end != '\0' && *end != '>') ++end;
      // Only a closed marker is dropped: c stops on the '>' and the loop steps past it, so
      // "a$<5>b" gives "ab", while an unclosed "a$<5" is kept whole.
      if (*end == '>') {
        c = end;
        continue;
      }
    }
    out.push_back(*c);
  }
  return out;
}

TerminalCapabilities LoadTerminalCapabilities() {
  TerminalCapabilities caps;
  caps.clearScreen = String("clear");
  caps.clearToEnd = String("ed");
  caps.clearToEol = String("el");
  caps.eraseChars = String("ech");
  caps.cursorAddress = String("cup");
  caps.columnAddress = String("hpa");
  caps.rowAddress = String("vpa");
  caps.right = String("cuf");
  caps.right1 = String("cuf1");
  caps.left = String("cub");
  caps.left1 = String("cub1");
  caps.down = String("cud");
  caps.down1 = String("cud1");
  caps.up = String("cuu");
  caps.up1 = String("cuu1");
  caps.carriageReturn = String("cr");
  caps.repeatChar = String("rep");
  caps.foreground = String("setaf");
  caps.background = String("setab");
  // The fallback is taken only when both strings are missing, so the two colour numberings are not
  // mixed within one terminal.
  if (caps.foreground.empty() && caps.background.empty()) {
    caps.foreground = String("setf");
    caps.background = String("setb");
    caps.textModeColourOrder = !caps.foreground.empty();
  }
  caps.attributesOff = String("sgr0");
  caps.bold = String("bold");
  caps.blink = String("blink");
  caps.reverse = String("rev");
  caps.alternateCharsetOn = String("smacs");
  caps.alternateCharsetOff = String("rmacs");
  caps.alternateCharsetEnable = String("enacs");
  caps.alternateCharsetPairs = String("acsc");
  caps.cursorHidden = String("civis");
  caps.cursorNormal = String("cnorm");
  caps.cursorVeryVisible = String("cvvis");
  // The shape of a steady bar, as text editors show insert; the usual cursor is a block.
  constexpr int kSteadyBar = 6;
  const std::string shape = String("Ss");
  const std::string shapeBack = String("Se");
  // The shape is used only if it can also be taken back.
  if (!shape.empty() && !shapeBack.empty()) {
    caps.insertCursorOn = Expand(shape, kSteadyBar);
    caps.insertCursorOff = shapeBack;
  } else if (!caps.cursorVeryVisible.empty() && !caps.cursorNormal.empty() &&
             caps.cursorVeryVisible != caps.cursorNormal) {
    caps.insertCursorOn = caps.cursorVeryVisible;
    caps.insertCursorOff = caps.cursorNormal;
  }
  caps.keypadOn = String("smkx");
  caps.keypadOff = String("rmkx");
  caps.bellString = String("bel");
  const int colours = tigetnum("colors");
  // A count above 0 thus promises that both colour strings exist; tigetnum's negative results
  // become 0.
  caps.colours = colours > 0 && !caps.foreground.empty() && !caps.background.empty() ? colours : 0;
  caps.backgroundColourErase = Flag("bce");
  caps.autoMargins = Flag("am");
  caps.wrapAfterLastColumn = Flag("xenl");
  return caps;
}

std::optional<TerminalCapabilities> LoadTerminfoEntry(const char* type) {
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(type, 1, &status) != 0) return std::nullopt;  // 0 is curses' OK
  // Freed only after the new entry has loaded, and not when setupterm kept the same one, which is
  // still in use.
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return LoadTerminalCapabilities();
}

std::string Expand(const std::string& capability, int first) {
  if (capability.empty()) return {};
  // tiparm's result lies in a buffer that a later call may overwrite, hence the copy.
  const char* expanded = tiparm(capability.c_str(), first);
  return expanded ? std::string(expanded) : std::string();
}

std::string Expand(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded ? std::string(expanded) : std::string();
}

}  // namespace mireltha
