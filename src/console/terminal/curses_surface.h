// The renderer's surface on ncursesw: code page 437 glyphs as Unicode where the locale is UTF-8,
// else line drawing through the alternate character set and plain stand-ins; the text-mode
// colours as colour pairs made on first use.
#pragma once

#include <array>
#include <string_view>

#include "console/terminal/renderer.h"
#include "console/terminal/terminfo.h"

namespace mireltha {

// Sends bytes to the terminal at once, past the library's output; gives up once it has gone.
void WriteToTerminal(std::string_view bytes);

class CursesSurface : public Surface {
 public:
  // After the screen has been set up. unicode: the locale's character set is UTF-8.
  CursesSurface(int colourCount, int colourPairs, bool unicode, InsertCursorStrings insertCursor);

  void Clear() override;
  void PutCell(int row, int column, const Cell& cell) override;
  void PutText(int row, int column, std::string_view text) override;
  void PlaceCursor(int row, int column, CursorLook look) override;
  void Flush() override;
  void Bell() override;

  // The insert cursor shows: the terminal needs the usual one back when the program ends.
  bool InsertCursorShown() const { return insertCursorShown_; }
  const InsertCursorStrings& InsertCursor() const { return insertCursor_; }

 private:
  // The colour pair for terminal colours; 0 (the terminal's own colours) when the pairs run out.
  short PairFor(int foreground, int background);

  int colourCount_;
  int colourPairs_;
  bool unicode_;
  std::array<wchar_t, 256> glyphs_{};  // per byte: the character drawn, 0 for a narrow glyph
  std::array<short, 16 * 8> pairs_{};  // by foreground and background; 0 = not made yet
  short nextPair_ = 1;
  int cursorVisibility_ = -1;
  InsertCursorStrings insertCursor_;
  bool insertCursorShown_ = false;
};

}  // namespace mireltha
