// Plays a key script through the whole program on the scripted console and works out what a
// terminal has to be sent for the screens it presents (one at every key wait, and the screen
// left at exit), as actual xterm output whose length is counted:
//
// - bound: for each presented screen, the UTF-8 glyphs of every cell that changed since the
//   screen before; the shortest way to reach each run of changed cells (a cursor sequence, or
//   writing the unchanged cells in between when that is shorter, or nothing when the run
//   starts where the last one left off); the shortest colour change wherever a cell's colours
//   differ from those last set;
// - least: the same, where blanks may also be made by ECH (erase characters), EL (erase to the
//   end of the row) and ED (erase to the end of the screen) in the current background, and a
//   glyph written again by REP (repeat), each chosen greedily where shorter;
// - full repaint: every screen sent whole, the cursor home and all 2,000 cells written.
//
// Cursor sequences are CUP, CUU, CUD, CUF, CUB, CHA, VPA, CR, LF, BS and RI; colours SGR 30-37
// and 90-97, 40-47, 5 and 25, or a reset; parameters equal to their default are left out.
//
//   screen_bytes KEYS_FILE [--screens OUT.json] [--emit PREFIX] [ARGUMENT...]
//
// Prints one JSON object on stdout. --screens writes the glyphs and colours of every presented
// screen; --emit writes the three outputs as PREFIX.bound, PREFIX.least and PREFIX.repaint,
// so that they can be played on a terminal and checked to draw those screens.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/console.h"
#include "console/scripted_keyboard.h"
#include "cp437_utf8.h"
#include "key_script.h"

namespace mireltha::bench {
namespace {

const std::string kCsi = "\x1b[";

// CSI n F, with n left out when it is 1.
std::string Counted(int n, char final) {
  return kCsi + (n == 1 ? "" : std::to_string(n)) + final;
}

std::string Repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

const std::string& Shortest(std::initializer_list<const std::string*> options) {
  const std::string* best = *options.begin();
  for (const std::string* option : options) {
    if (option->size() < best->size()) best = option;
  }
  return *best;
}

std::string CursorPosition(int row, int column) {
  return kCsi + (row == 1 ? "" : std::to_string(row)) +
         (column == 1 ? "" : ";" + std::to_string(column)) + "H";
}

// From a pending wrap (a glyph just written in column 80) only CSI sequences and CR are used:
// terminals differ in what LF and BS do there.
std::string VerticalMove(int from, int to, bool pendingWrap) {
  if (from == to) return "";
  const int rows = std::abs(to - from);
  const std::string direct = Counted(rows, to > from ? 'B' : 'A');
  const std::string absolute = Counted(to, 'd');
  const std::string singles = pendingWrap ? direct : Repeated(to > from ? "\n" : "\x1bM", rows);
  return Shortest({&direct, &absolute, &singles});
}

std::string HorizontalMove(int from, int to, bool pendingWrap) {
  if (from == to && !pendingWrap) return "";
  const std::string absolute = Counted(to, 'G');
  const std::string carriage = to == 1 ? "\r" : "\r" + Counted(to - 1, 'C');
  std::string relative = absolute;
  if (to > from) relative = Counted(to - from, 'C');
  if (to < from) {
    const std::string back = Counted(from - to, 'D');
    const std::string backspaces = pendingWrap ? back : Repeated("\b", from - to);
    relative = Shortest({&back, &backspaces});
  }
  return Shortest({&absolute, &carriage, &relative});
}

struct Pen {
  int foreground = 7;  // 16 and above blink
  int background = 0;
  bool operator==(const Pen&) const = default;
  bool Blinks() const { return foreground >= 16; }
};

// The PC's colour numbers have blue in bit 0 and red in bit 2; ANSI's the other way round.
int AnsiColour(int pcColour) {
  return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
}

std::string ForegroundParameter(int foreground) {
  const int base = foreground % 16;
  return std::to_string(base < 8 ? 30 + AnsiColour(base) : 90 + AnsiColour(base - 8));
}

std::string BackgroundParameter(int background) {
  return std::to_string(40 + AnsiColour(background));
}

std::string ColourChange(const Pen& from, const Pen& to) {
  if (from == to) return "";
  // The attributes that changed, or a reset followed by what differs from light grey on black.
  std::vector<std::string> changed;
  std::vector<std::string> reset{""};
  if (from.foreground % 16 != to.foreground % 16)
    changed.push_back(ForegroundParameter(to.foreground));
  if (from.background != to.background) changed.push_back(BackgroundParameter(to.background));
  if (from.Blinks() != to.Blinks()) changed.push_back(to.Blinks() ? "5" : "25");
  if (to.foreground % 16 != 7) reset.push_back(ForegroundParameter(to.foreground));
  if (to.background != 0) reset.push_back(BackgroundParameter(to.background));
  if (to.Blinks()) reset.push_back("5");
  const auto join = [](const std::vector<std::string>& parameters) {
    std::string out = kCsi;
    for (std::size_t i = 0; i < parameters.size(); ++i) out += (i ? ";" : "") + parameters[i];
    return out + "m";
  };
  const std::string byChanges = join(changed);
  const std::string byReset = reset.size() == 1 ? kCsi + "m" : join(reset);
  return Shortest({&byChanges, &byReset});
}

Pen PenOf(const Cell& cell) {
  return Pen{cell.foreground, cell.background};
}

// The bytes sent, by what they do.
struct Output {
  std::string bytes;
  long glyphs = 0;
  long moves = 0;
  long colours = 0;
  long erases = 0;
  long repeats = 0;

  std::size_t Size() const { return bytes.size(); }
  void Add(const Output& other) {
    bytes += other.bytes;
    glyphs += other.glyphs;
    moves += other.moves;
    colours += other.colours;
    erases += other.erases;
    repeats += other.repeats;
  }
  void Send(const std::string& text, long Output::*kind) {
    bytes += text;
    this->*kind += static_cast<long>(text.size());
  }
};

// What the terminal holds between writes: the cursor (column 81 when a glyph has just been
// written in column 80 and the next one wraps) and the colours last set.
struct TerminalState {
  int row = 1;
  int column = 1;
  Pen pen;
};

std::string Move(const TerminalState& state, int row, int column) {
  const bool pending = state.column > kScreenColumns;
  if (pending && row == state.row + 1 && column == 1) return "";  // the next glyph wraps there
  if (!pending && row == state.row && column == state.column) return "";
  const int from = std::min(state.column, kScreenColumns);
  const std::string absolute = CursorPosition(row, column);
  const std::string relative =
      VerticalMove(state.row, row, pending) + HorizontalMove(from, column, pending);
  return Shortest({&absolute, &relative});
}

void WriteCell(TerminalState& state, const Cell& cell, Output& out) {
  if (state.column > kScreenColumns) {  // the pending wrap
    ++state.row;
    state.column = 1;
  }
  out.Send(ColourChange(state.pen, PenOf(cell)), &Output::colours);
  state.pen = PenOf(cell);
  std::string glyph;
  AppendUtf8(glyph, cell.glyph);
  out.Send(glyph, &Output::glyphs);
  ++state.column;
}

struct Counts {
  long changedCells = 0;
  long runs = 0;
};

void CountChanges(const ScreenModel& before, const ScreenModel& after, Counts& counts) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (after.At(row, column) == before.At(row, column)) continue;
      ++counts.changedCells;
      if (column == 1 || after.At(row, column - 1) == before.At(row, column - 1)) ++counts.runs;
    }
  }
}

// A cell that an erase in the same background leaves as it should be: the foreground of a
// blank does not show.
bool IsBlank(const Cell& cell) {
  return cell.glyph == ' ';
}

// The output that takes the terminal from one presented screen to the next.
class ScreenChange {
 public:
  ScreenChange(const ScreenModel& before, const ScreenModel& after, bool least)
      : before_(before), after_(after), least_(least) {
    for (int row = 1; row <= kScreenRows; ++row) {
      const int background = after.At(row, kScreenColumns).background;
      int column = kScreenColumns + 1;
      while (column > 1 && IsBlank(after.At(row, column - 1)) &&
             after.At(row, column - 1).background == background) {
        --column;
      }
      blankTail_[static_cast<std::size_t>(row)] = column;
    }
    const int background = after.At(kScreenRows, kScreenColumns).background;
    blankFrom_ = kScreenRows * kScreenColumns;
    while (blankFrom_ > 0) {
      const Cell& cell =
          after.At((blankFrom_ - 1) / kScreenColumns + 1, (blankFrom_ - 1) % kScreenColumns + 1);
      if (!IsBlank(cell) || cell.background != background) break;
      --blankFrom_;
    }
  }

  Output Write(TerminalState& state) const {
    Output out;
    for (int row = 1; row <= kScreenRows; ++row) {
      if (WriteRow(row, 1, state, out, least_)) break;
    }
    return out;
  }

 private:
  bool Changed(int row, int column) const {
    return after_.At(row, column) != before_.At(row, column);
  }

  static void Erase(TerminalState& state, int background, const std::string& sequence,
                    Output& out) {
    const Pen pen{state.pen.foreground, background};
    out.Send(ColourChange(state.pen, pen), &Output::colours);
    state.pen = pen;
    out.Send(sequence, &Output::erases);
  }

  // The cell count times: each glyph, or the first and REP for the others when shorter.
  static void WriteRepeated(TerminalState& state, const Cell& cell, int count, Output& out) {
    WriteCell(state, cell, out);
    if (count == 1) return;
    std::string glyph;
    AppendUtf8(glyph, cell.glyph);
    const std::string glyphs = Repeated(glyph, count - 1);
    const std::string repeat = Counted(count - 1, 'b');
    if (repeat.size() < glyphs.size()) {
      out.Send(repeat, &Output::repeats);
    } else {
      out.Send(glyphs, &Output::glyphs);
    }
    state.column += count - 1;
  }

  // To (row, column): a cursor sequence, or the cells in between written again when shorter.
  void Reach(int row, int column, TerminalState& state, Output& out) const {
    const std::string move = Move(state, row, column);
    if (!move.empty() && state.row == row && state.column < column) {
      TerminalState trial = state;
      Output gap;
      for (int c = state.column; c < column; ++c) WriteCell(trial, after_.At(row, c), gap);
      if (gap.Size() < move.size()) {
        out.Send(gap.bytes, &Output::moves);
        state = trial;
        return;
      }
    }
    out.Send(move, &Output::moves);
    if (move.empty()) return;  // already there, or there once the next glyph wraps
    state.row = row;
    state.column = column;
  }

  // The changed cells of a row from a column on; true when an erase to the end of the screen
  // has done the rest of the screen.
  bool WriteRow(int row, int from, TerminalState& state, Output& out, bool least) const {
    int column = from;
    while (column <= kScreenColumns) {
      if (!Changed(row, column)) {
        ++column;
        continue;
      }
      int last = column;
      while (last < kScreenColumns && Changed(row, last + 1)) ++last;
      Reach(row, column, state, out);
      for (int x = column; x <= last;) {
        const Cell& cell = after_.At(row, x);
        if (least && IsBlank(cell) && state.column <= kScreenColumns) {
          if ((row - 1) * kScreenColumns + x - 1 >= blankFrom_) {
            Erase(state, cell.background, kCsi + "J", out);
            return true;
          }
          if (x >= blankTail_[static_cast<std::size_t>(row)]) {
            TerminalState written = state;
            Output byWriting;
            WriteRow(row, x, written, byWriting, false);
            TerminalState erased = state;
            Output byErasing;
            Erase(erased, cell.background, kCsi + "K", byErasing);
            if (byErasing.Size() <= byWriting.Size()) {
              state = erased;
              out.Add(byErasing);
              return false;
            }
          }
          int y = x;
          while (y < last && IsBlank(after_.At(row, y + 1)) &&
                 after_.At(row, y + 1).background == cell.background) {
            ++y;
          }
          TerminalState written = state;
          Output byWriting;
          WriteRepeated(written, cell, y - x + 1, byWriting);
          TerminalState erased = state;
          Output byErasing;
          Erase(erased, cell.background, Counted(y - x + 1, 'X'), byErasing);
          if (y < last) {
            byErasing.Send(Move(erased, row, y + 1), &Output::moves);
            erased.column = y + 1;
          }
          if (byErasing.Size() < byWriting.Size()) {
            state = erased;
            out.Add(byErasing);
            x = y + 1;
            continue;
          }
        }
        if (least) {
          int y = x;
          while (y < last && after_.At(row, y + 1) == cell) ++y;
          WriteRepeated(state, cell, y - x + 1, out);
          x = y + 1;
          continue;
        }
        WriteCell(state, cell, out);
        ++x;
      }
      column = last + 1;
    }
    return false;
  }

  const ScreenModel& before_;
  const ScreenModel& after_;
  bool least_;
  std::array<int, kScreenRows + 1> blankTail_{};  // from this column on the row is blank
  int blankFrom_;  // from this cell index on the screen is blank, in one background
};

Output FullRepaint(const ScreenModel& screen, TerminalState& state) {
  Output out;
  out.Send(CursorPosition(1, 1), &Output::moves);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      WriteCell(state, screen.At(row, column), out);
    }
  }
  state.row = kScreenRows;
  state.column = kScreenColumns + 1;
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Each screen as its glyphs (UTF-8 rows) and colours (per cell a foreground letter, "." for a
// blank, whose foreground does not show, and a background letter).
void WriteScreens(const std::string& path, const std::vector<ScreenModel>& screens) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  std::ofstream out(path);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << "[\n";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    std::string glyphs;
    std::string colours;
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string text;
      std::string pens;
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = screens[i].At(row, column);
        AppendUtf8(text, cell.glyph);
        pens += cell.glyph == ' ' ? '.' : kDigits[cell.foreground % 32];
        pens += kDigits[cell.background % 8];
      }
      glyphs += (row > 1 ? ", " : "") + JsonString(text);
      colours += (row > 1 ? ", " : "") + JsonString(pens);
    }
    out << " {\"glyphs\": [" << glyphs << "],\n  \"colours\": [" << colours << "]}"
        << (i + 1 < screens.size() ? "," : "") << "\n";
  }
  out << "]\n";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw std::runtime_error("cannot write " + path);
  }
}

// One pricing over all the presented screens.
struct Tally {
  Output total;
  TerminalState state;
  std::string perScreen;

  void Add(const Output& screen) {
    total.Add(screen);
    perScreen += (perScreen.empty() ? "" : ", ") + std::to_string(screen.Size());
  }
  std::string Json() const {
    return "{\"total\": " + std::to_string(total.Size()) +
           ", \"glyphs\": " + std::to_string(total.glyphs) +
           ", \"moves\": " + std::to_string(total.moves) +
           ", \"colours\": " + std::to_string(total.colours) +
           ", \"erases\": " + std::to_string(total.erases) +
           ", \"repeats\": " + std::to_string(total.repeats) + ", \"per_screen\": [" + perScreen +
           "]}";
  }
};

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: screen_bytes KEYS_FILE [--screens OUT.json] [--emit PREFIX] "
                 "[ARGUMENT...]\n");
    return 64;
  }
  std::string screensPath;
  std::string emitPrefix;
  std::string arguments;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--screens" && i + 1 < argc) {
      screensPath = argv[++i];
    } else if (argument == "--emit" && i + 1 < argc) {
      emitPrefix = argv[++i];
    } else {
      arguments += (arguments.empty() ? "" : " ") + argument;
    }
  }

  const std::vector<KeyText> keys = ReadKeyScript(argv[1]);
  ScriptedKeyboard keyboard;
  for (const KeyText& key : keys) keyboard.Press(key);
  Console console(keyboard, arguments);
  std::vector<ScreenModel> presented;
  keyboard.OnWait([&](const ScreenModel& screen) { presented.push_back(screen); });
  int status = -1;
  try {
    status = RunProgram(console);
  } catch (const ScriptExhausted&) {
    std::fprintf(stderr, "screen_bytes: the keys ran out before the program ended\n");
    return 1;
  }
  if (status != exit_status::kNormal || keyboard.KeysLeft() != 0) {
    std::fprintf(stderr, "screen_bytes: status %d with %zu keys unread\n", status,
                 keyboard.KeysLeft());
    return 1;
  }
  presented.push_back(console);  // the screen left at exit
  if (!screensPath.empty()) WriteScreens(screensPath, presented);

  const ScreenModel blank;
  Counts counts;
  Tally bound;
  Tally least;
  Tally repaint;
  const ScreenModel* before = &blank;
  for (const ScreenModel& screen : presented) {
    CountChanges(*before, screen, counts);
    bound.Add(ScreenChange(*before, screen, false).Write(bound.state));
    least.Add(ScreenChange(*before, screen, true).Write(least.state));
    repaint.Add(FullRepaint(screen, repaint.state));
    before = &screen;
  }
  if (!emitPrefix.empty()) {
    WriteBytes(emitPrefix + ".bound", bound.total.bytes);
    WriteBytes(emitPrefix + ".least", least.total.bytes);
    WriteBytes(emitPrefix + ".repaint", repaint.total.bytes);
  }
  std::printf(
      "{\"keys\": %zu, \"screens\": %zu, \"changed_cells\": %ld, \"runs\": %ld,\n"
      " \"bound\": %s,\n \"least\": %s,\n \"full_repaint\": %s}\n",
      keys.size(), presented.size(), counts.changedCells, counts.runs, bound.Json().c_str(),
      least.Json().c_str(), repaint.Json().c_str());
  return 0;
}

}  // namespace
}  // namespace mireltha::bench

int main(int argc, char** argv) {
  try {
    return mireltha::bench::Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_bytes: %s\n", error.what());
    return 1;
  }
}
