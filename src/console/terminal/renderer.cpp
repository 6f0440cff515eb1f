#include "console/terminal/renderer.h"

#include <algorithm>

namespace mireltha {

std::vector<std::string> SizeNoticeLines(int rows, int columns) {
  const std::string needed = std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows);
  const std::string now = std::to_string(columns) + "x" + std::to_string(rows);
  std::string line = "Window too small: needs " + needed + ", now " + now;
  if (static_cast<int>(line.size()) <= columns) return {line};
  return {"Too small", "Need " + needed, "Now " + now};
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
    surface_.PlaceCursor(1, 1, false);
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
    surface_.PlaceCursor(screen.CursorRow(), std::min(screen.CursorColumn(), kScreenColumns),
                         screen.CursorVisible());
    valid_ = true;
  }
  surface_.Flush();
  for (; bells_ > 0; --bells_) surface_.Bell();
}

}  // namespace mireltha
