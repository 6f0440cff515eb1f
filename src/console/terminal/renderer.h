// Presents the screen model on a terminal, sending only the cells that changed since the last
// presentation; a terminal too small for the screen gets a notice instead.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace mireltha {

// How the terminal's cursor shows.
enum class CursorLook { kHidden, kNormal, kInsert };

// What the renderer draws on: the terminal library in the program, a recorder in tests.
// Rows and columns are counted from 1.
class Surface {
 public:
  virtual ~Surface() = default;
  // Blanks the whole terminal, also beyond the 80x25 screen.
  virtual void Clear() = 0;
  virtual void PutCell(int row, int column, const Cell& cell) = 0;
  // Plain text in the console's start colours, cut off at the terminal's width.
  virtual void PutText(int row, int column, std::string_view text) = 0;
  // kInsert shows as kNormal where the terminal has no second cursor.
  virtual void PlaceCursor(int row, int column, CursorLook look) = 0;
  // Sends what has been drawn to the terminal.
  virtual void Flush() = 0;
  // Rings the terminal bell at once.
  virtual void Bell() = 0;
};

// The notice shown while the terminal is smaller than the screen: the size needed, the size now
// and the way out, in lines short enough for the width at hand where possible.
std::vector<std::string> SizeNoticeLines(int rows, int columns);

class Renderer {
 public:
  explicit Renderer(Surface& surface) : surface_(surface) {}

  // The terminal's size changed: the next presentation repaints everything.
  void Resize(int rows, int columns);
  bool Fits() const { return rows_ >= kScreenRows && columns_ >= kScreenColumns; }
  // After a resize, or while the size notice stands, the next presentation redraws.
  bool NeedsRepaint() const { return !valid_; }
  // Shows the model (or the size notice), then rings the bells asked for since.
  void Present(const ScreenModel& screen);
  void RequestBell() { ++bells_; }
  // Where the last presentation left the terminal's cursor: the model's, or below the notice.
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

 private:
  void PresentNotice();

  Surface& surface_;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  bool valid_ = false;  // shown_ is what the terminal shows
  bool noticeShown_ = false;
  std::array<Cell, kScreenRows * kScreenColumns> shown_{};
  int bells_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
};

}  // namespace mireltha
