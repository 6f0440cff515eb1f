#include "console/terminal/renderer.h"

#include <algorithm>

namespace mireltha {

std::vector<std::string> SizeNoticeLines(int rows, int columns) {
  const std::string needed = std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows);
  const std::string now = std::to_string(columns) + "x" + std::to_string(rows);
  const std::string sizes = "Window too small: needs " + needed + ", now " + now;
  // The longest form whose lines all fit; the last one is for the narrowest terminals.
  const std::vector<std::vector<std::string>> forms = {
      {sizes, "Make the window " + needed + " or larger, or press Ctrl-C to quit."},
      {sizes, "Make it larger, or press Ctrl-C to quit."},
      {"Too small", "Need " + needed, "Now " + now, "Ctrl-C quits"},
  };
  for (const std::vector<std::string>& lines : forms) {
    const bool fits = std::all_of(lines.begin(), lines.end(), [columns](const std::string& line) {
      return static_cast<int>(line.size()) <= columns;
    });
    if (fits) return lines;
  }
  return forms.back();
}

void Renderer::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  valid_ = false;
  noticeShown_ = false;
}

void Renderer::PresentNotice() {
  if (!noticeShown_) {
    surface_.Clear();
    const std::vector<std::string> lines = SizeNoticeLines(rows_, columns_);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows_; ++i) {
      surface_.PutText(static_cast<int>(i) + 1, 1, lines[i]);
    }
    // Below the notice, where whatever follows the program on this terminal will appear.
    cursorRow_ = std::min(static_cast<int>(lines.size()) + 1, rows_);
    cursorColumn_ = 1;
    surface_.PlaceCursor(cursorRow_, cursorColumn_, CursorLook::kHidden);
    noticeShown_ = true;
  }
  valid_ = false;
}

void Renderer::Present(const ScreenModel& screen) {
  if (!Fits()) {
    PresentNotice();
  } else {
    if (!valid_) surface_.Clear();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = screen.At(row, column);
        Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
        if (valid_ && shown == cell) continue;
        surface_.PutCell(row, column, cell);
        shown = cell;
      }
    }
    // After a glyph in column 80 the cursor waits past the edge; show it on the last column.
    // Placed every time: drawing cells moves the library's cursor.
    cursorRow_ = screen.CursorRow();
    cursorColumn_ = std::min(screen.CursorColumn(), kScreenColumns);
    CursorLook look = CursorLook::kHidden;
    if (screen.CursorVisible())
      look = screen.InsertCursor() ? CursorLook::kInsert : CursorLook::kNormal;
    surface_.PlaceCursor(cursorRow_, cursorColumn_, look);
    valid_ = true;
  }
  surface_.Flush();
  for (; bells_ > 0; --bells_) surface_.Bell();
}

}  // namespace mireltha
