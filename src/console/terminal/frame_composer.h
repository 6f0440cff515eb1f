// Works out the bytes that take a terminal from what it shows to the next screen model, from the
// terminal's own capabilities: changed rows and cells only, the cheapest cursor moves, colours
// and attributes only where they differ from the terminal's, repeats and erases where they are
// shorter. Pure: it appends to a buffer and keeps no device; what the terminal shows is the
// caller's TerminalState, carried from frame to frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/terminal/capabilities.h"

namespace mireltha {

// How one code page 437 byte is sent: its UTF-8 bytes, a byte of the alternate character set,
// or a plain ASCII stand-in.
struct GlyphForm {
  std::array<char, 3> bytes{' ', 0, 0};
  std::uint8_t size = 1;
  bool alternateSet = false;
  bool operator==(const GlyphForm&) const = default;
};
using GlyphForms = std::array<GlyphForm, 256>;

enum class GlyphEncoding { kUtf8, kNarrow };

// kUtf8: each byte as the UTF-8 of its glyph where oneColumn says the terminal's locale draws
// it in one column; other glyphs, and every glyph for kNarrow, through the alternate set where
// the entry maps the line-drawing letter, else a plain stand-in.
GlyphForms BuildGlyphForms(const TerminalCapabilities& caps, GlyphEncoding encoding,
                           const std::function<bool(char32_t)>& oneColumn);

// The ASCII character shown for a line-drawing letter of the alternate set ('q' a horizontal
// line) where the terminal has no such glyph.
char AlternateSetStandIn(char letter);

// What the terminal's pen writes with: terminal colour numbers, -1 for the terminal's own.
struct TerminalStyle {
  std::int8_t foreground = -1;
  std::int8_t background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TerminalStyle&) const = default;
};

enum class CursorShape : std::uint8_t { kHidden, kNormal, kInsert };

enum class Charset : std::uint8_t { kUnknown, kNormal, kAlternate };

// What the terminal shows now, as far as the composer knows: its size, the 80x25 cells at its
// top left, the cursor, the pen and the character set. A cell in the terminal's own colours (a
// screen cleared in them) has the foreground kOwnColours.
struct TerminalState {
  static constexpr unsigned char kOwnColours = 32;

  int rows = kScreenRows;
  int columns = kScreenColumns;
  bool cellsKnown = false;  // false: the next frame clears the terminal and draws it whole
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  bool positionKnown = false;
  int row = 1;
  int column = 1;  // 81 after a glyph in column 80
  bool styleKnown = false;
  TerminalStyle style;
  Charset charset = Charset::kUnknown;
  bool cursorKnown = false;  // whether the cursor shows is known
  bool cursorVisible = true;
  // Only the program shows the insert cursor, so whether it shows is always known.
  bool insertCursorShown = false;

  // The terminal's size changed: what it shows and where its cursor is are no longer known.
  void Resized();
  // Another program had the terminal: its pen, character set and cursor are not known either.
  void Forget();
};

class FrameComposer {
 public:
  // lineFeedMovesDown: the tty sends a line feed as it is (no carriage return added), so the
  // entry's cud1 of "\n" is a move straight down.
  FrameComposer(TerminalCapabilities caps, const GlyphForms& glyphs, bool lineFeedMovesDown);

  const TerminalCapabilities& Capabilities() const { return caps_; }

  // The modes the program runs in: the keypad's own key codes, the alternate set enabled where
  // glyphs need it.
  void StartUp(std::string& out) const;
  // The next screen, the cursor shown in the given shape at the model's cursor.
  void Frame(const ScreenModel& screen, CursorShape cursor, TerminalState& shown, std::string& out);
  // A cleared terminal with the lines from its top left, in the console's start colours, cut
  // to the terminal's size; the cursor hidden. The next frame draws the screen whole.
  void Notice(const std::vector<std::string>& lines, TerminalState& shown, std::string& out);
  void Bell(std::string& out) const { out += caps_.bellString; }
  // The way out: the cursor at (row, column) and shown, attributes and the character set
  // reset, the keypad back in its normal mode. The screen stays as it is.
  void Restore(int row, int column, TerminalState& shown, std::string& out);

 private:
  // Lazily filled-in expansions of a parameterised capability, by parameter (or index).
  class Expansions {
   public:
    Expansions(const std::string& capability, int count);
    bool Available() const { return !capability_.empty(); }
    // No expansion is shorter: a move that is already this short need not expand it.
    std::size_t Shortest() const { return shortest_; }
    const std::string& With(int parameter) {
      std::string& value = Slot(parameter);
      if (value.empty()) value = Expand(capability_, parameter);
      return value;
    }
    const std::string& With(int first, int second, int index);

   private:
    // Filled in by rows of the screen, so that only the rows used take memory.
    std::string& Slot(int index) {
      std::vector<std::string>& chunk = chunks_[static_cast<std::size_t>(index / kChunk)];
      if (chunk.empty()) chunk.resize(kChunk);
      return chunk[static_cast<std::size_t>(index % kChunk)];
    }
    static constexpr int kChunk = kScreenColumns + 1;

    std::string capability_;
    std::size_t shortest_ = 0;
    std::vector<std::vector<std::string>> chunks_;
  };

  // Where the cursor is, 1-based; column 81 after a glyph in column 80.
  struct Position {
    bool known = false;
    int row = 1;
    int column = 1;
  };
  static Position PositionOf(const TerminalState& shown);

  const TerminalStyle& StyleOf(const Cell& cell) const {
    return styles_[static_cast<std::size_t>(cell.foreground) * 8 + cell.background];
  }
  // Whether two cells look the same on the terminal: the same form of glyph and the same pen,
  // of which a blank shows only the background, blink and reverse.
  bool SameLook(const Cell& a, const Cell& b) const {
    if (formKeys_[a.glyph] != formKeys_[b.glyph]) return false;
    if (a.foreground == b.foreground && a.background == b.background) return true;
    const auto& keys = styleKeys_[blank_[a.glyph] ? 1 : 0];
    return keys[static_cast<std::size_t>(a.foreground) * 8 + a.background] ==
           keys[static_cast<std::size_t>(b.foreground) * 8 + b.background];
  }
  // Whether a glyph is written as it should be in the character set the terminal is in: the
  // alternate set's in it, any other in the normal set or where the alternate set leaves it be.
  bool CharsetFits(unsigned char glyph, Charset charset) const {
    return charsetFits_[static_cast<std::size_t>(charset)][glyph];
  }
  // A blank that an erase makes as it should be.
  bool Erasable(const Cell& cell) const;

  // A cursor move as the strings it is made of, each some times over, and its length.
  static constexpr std::size_t kNoPath = static_cast<std::size_t>(-1);
  struct Step {
    const std::string* text = nullptr;
    int times = 0;
  };
  struct Path {
    std::array<Step, 3> steps{};
    int count = 0;
    std::size_t length = 0;
    void Add(const std::string& text, int times = 1);
    void Add(const Step& step);  // nothing for a step of no times
    void AppendTo(std::string& out) const;
  };
  // The strings that move the cursor along a row, or up and down a column.
  struct Line {
    const std::string& forward1;
    Expansions& forward;
    const std::string& back1;
    Expansions& back;
    Expansions& address;
  };
  Line Row() { return Line{caps_.right1, right_, caps_.left1, left_, columnAddress_}; }
  Line Column() { return Line{down1_, down_, caps_.up1, up_, rowAddress_}; }
  // The shortest move from one place on a line to another: by the one-step string some times
  // over, by the parameterised move, or by the address on the line, whichever is shortest.
  // Which string it is and its length are kept, and the string itself taken only for the
  // move a route goes by.
  enum class MoveString : std::uint8_t {
    kUnknown,  // not worked out yet
    kNone,     // the entry has no such move
    kStay,
    kForwardSteps,
    kForward,
    kBackSteps,
    kBack,
    kAddress,
  };
  struct Move {
    MoveString way = MoveString::kUnknown;
    std::uint16_t length = 0;
  };
  static Move Along(const Line& line, int start, int target);
  static Step StepOf(const Line& line, Move move, int start, int target);
  // Along a row from a column (1 to 81) to another, and down or up from a row to another,
  // each worked out once.
  static constexpr int kColumnPlaces = kScreenColumns + 2;
  static constexpr int kRowPlaces = kScreenRows + 1;
  Move Across(int start, int target) {
    Move& move = acrossMoves_[static_cast<std::size_t>(start * kColumnPlaces + target)];
    if (move.way == MoveString::kUnknown) move = Along(Row(), start, target);
    return move;
  }
  Move Down(int start, int target) {
    Move& move = downMoves_[static_cast<std::size_t>(start * kRowPlaces + target)];
    if (move.way == MoveString::kUnknown) move = Along(Column(), start, target);
    return move;
  }
  // The shortest way from a position to (row, column); empty when the cursor is there.
  Path Route(const TerminalState& shown, Position from, int row, int column);
  void MoveTo(int row, int column, TerminalState& shown, std::string& out);
  // To a cell of the row: a move, or the unchanged cells in between written again.
  void Reach(int row, int column, const Cell* wanted, TerminalState& shown, std::string& out);

  // The pen for a cell; anyForeground for a blank, whose foreground and boldness do not show.
  static bool StyleFits(const TerminalStyle& wanted, bool anyForeground,
                        const TerminalState& shown) {
    if (!shown.styleKnown) return false;
    const TerminalStyle& now = shown.style;
    if (anyForeground) {
      return now.background == wanted.background && now.blink == wanted.blink &&
             now.reverse == wanted.reverse;
    }
    return now == wanted;
  }
  // What turns the pen from one style to another that only adds to it.
  std::string Additions(const TerminalStyle& from, const TerminalStyle& to);
  std::string StyleChange(const TerminalStyle& wanted, bool anyForeground,
                          const TerminalState& shown, TerminalStyle& result, bool& reset);
  void SetStyle(const TerminalStyle& wanted, bool anyForeground, TerminalState& shown,
                std::string& out);
  void ResetToOwnColours(TerminalState& shown, std::string& out);
  const std::string& ColourString(Expansions& expansions, int colour);
  void SetCharset(Charset charset, TerminalState& shown, std::string& out);
  void SetCursorShape(CursorShape shape, TerminalState& shown, std::string& out);

  void Clear(const ScreenModel& screen, TerminalState& shown, std::string& out);
  // Writes the changed cells of a row; true when an erase to the end of the screen finished
  // the screen.
  bool ComposeRow(const ScreenModel& screen, int row, bool laterRowsChange, TerminalState& shown,
                  std::string& out);
  // The first column (from 0) from `from` on whose cell looks different from the terminal's,
  // kScreenColumns where none does; a cell on the way that differs only in what does not show
  // is taken as shown.
  int NextChange(const Cell* wanted, Cell* have, int from) const;
  // The last column before `to`, and not before `from`, whose cell looks different from the
  // terminal's; from - 1 where none does.
  int LastChange(const Cell* wanted, const Cell* have, int from, int to) const;
  // Whether the unchanged cells from column on, up to the next change in the row, take fewer
  // bytes written again than any move over them.
  bool GapWorthWriting(const Cell* wanted, const Cell* have, int column) const;
  // Writes changed text from the cursor (at column, from 0) as it is, and short gaps of
  // unchanged text between; returns the column of the first cell it leaves to the general way.
  int WriteText(const Cell* wanted, Cell* have, int column, TerminalState& shown, std::string& out);
  // Writes count cells like cell from the cursor, by a repeat where that is shorter.
  void WriteRun(const Cell& cell, int count, TerminalState& shown, std::string& out);
  std::size_t RunLength(const Cell& cell, int count);
  const std::string& RepeatTail(int count);
  bool Repeats(const GlyphForm& form) const {
    return repeatUsable_ && (form.size == 1 || caps_.repeatsUtf8Glyphs);
  }
  void Advance(int count, TerminalState& shown) const;
  // From this cell index on the model is one erasable blank to its end; once a frame.
  int BlankTailStart(const ScreenModel& screen);

  TerminalCapabilities caps_;
  GlyphForms glyphs_;
  std::string down1_;  // the entry's cud1 where it is a move straight down, else empty
  std::array<bool, 256> blank_{};
  std::array<std::uint32_t, 256> formKeys_{};
  // By whether the glyph is a blank, then as styles_: the pen's part of a cell's look.
  std::array<std::array<std::uint32_t, (TerminalState::kOwnColours + 1) * 8>, 2> styleKeys_{};
  // By Charset, then glyph.
  std::array<std::array<bool, 256>, 3> charsetFits_{};
  // By foreground (0 to 31, and kOwnColours) and background.
  std::array<TerminalStyle, (TerminalState::kOwnColours + 1) * 8> styles_{};
  bool resetEndsAlternateSet_ = false;
  bool anyAlternateGlyph_ = false;
  bool repeatUsable_ = false;
  std::size_t shortestRightMove_ = kNoPath;
  Expansions cursorAddress_;
  Expansions columnAddress_;
  Expansions rowAddress_;
  Expansions right_;
  Expansions left_;
  Expansions down_;
  Expansions up_;
  Expansions eraseChars_;
  Expansions foreground_;
  Expansions background_;
  std::vector<Move> acrossMoves_;
  std::vector<Move> downMoves_;
  std::vector<std::string> repeatTails_;  // the repeat after its character, by count
  int blankTailStart_ = -1;               // -1: not worked out for this frame
};

}  // namespace mireltha
