#include "console/terminal/curses_surface.h"

#include <curses.h>
#include <unistd.h>

#include <cerrno>

#include <cwchar>
#include <utility>

#include "console/terminal/cp437.h"
#include "console/terminal/palette.h"

namespace mireltha {

void WriteToTerminal(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal has gone; there is nobody left to tell
    }
  }
}

CursesSurface::CursesSurface(int colourCount, int colourPairs, bool unicode,
                             InsertCursorStrings insertCursor)
    : colourCount_(colourCount),
      colourPairs_(colourPairs),
      unicode_(unicode),
      insertCursor_(std::move(insertCursor)) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(byte)));
    // A glyph the locale would not draw in exactly one column would shift the rest of the row.
    glyphs_[static_cast<std::size_t>(byte)] = unicode_ && wcwidth(glyph) == 1 ? glyph : 0;
  }
}

void CursesSurface::Clear() {
  werase(stdscr);
  clearok(curscr, TRUE);
}

short CursesSurface::PairFor(int foreground, int background) {
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return 0;
  short& pair = pairs_[static_cast<std::size_t>(foreground * 8 + background)];
  if (pair == 0 && nextPair_ < colourPairs_ && nextPair_ < 256) {
    if (init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background)) ==
        OK) {
      pair = nextPair_++;
    }
  }
  return pair;
}

void CursesSurface::PutCell(int row, int column, const Cell& cell) {
  const CellStyle style = StyleFor(cell, colourCount_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  const short pair = style.coloured ? PairFor(style.foreground, style.background) : 0;
  if (const wchar_t glyph = glyphs_[cell.glyph]) {
    const wchar_t text[2] = {glyph, L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &character);
    return;
  }
  const NarrowGlyph narrow = NarrowGlyphFor(cell.glyph);
  const chtype glyph = narrow.alternateSet
                           ? NCURSES_ACS(narrow.character)
                           : static_cast<chtype>(static_cast<unsigned char>(narrow.character));
  mvwaddch(stdscr, row - 1, column - 1, glyph | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
}

void CursesSurface::PutText(int row, int column, std::string_view text) {
  const short pair = colourCount_ >= 8 ? PairFor(TerminalColour(7), TerminalColour(0)) : 0;
  wattr_set(stdscr, A_NORMAL, pair, nullptr);
  const int room = COLS - (column - 1);
  if (room > 0) {
    mvwaddnstr(
        stdscr, row - 1, column - 1, text.data(),
        static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(room))));
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void CursesSurface::PlaceCursor(int row, int column, CursorLook look) {
  wmove(stdscr, row - 1, column - 1);
  // The library knows only the usual cursor; the insert cursor is sent around it, and taken
  // back before the library hides the cursor. The library has sent all it had by now (a
  // refresh and a cursor change each send theirs at once), so the order holds.
  const bool insert = look == CursorLook::kInsert && !insertCursor_.show.empty();
  if (insertCursorShown_ && !insert) {
    WriteToTerminal(insertCursor_.restore);
    insertCursorShown_ = false;
  }
  const int visibility = look == CursorLook::kHidden ? 0 : 1;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  if (insert && !insertCursorShown_) {
    WriteToTerminal(insertCursor_.show);
    insertCursorShown_ = true;
  }
}

void CursesSurface::Flush() {
  wrefresh(stdscr);
}

void CursesSurface::Bell() {
  beep();
}

}  // namespace mireltha
