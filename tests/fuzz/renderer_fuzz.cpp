// Drives the renderer with arbitrary screen changes, terminal sizes and bells, drawing on a
// surface that keeps the terminal's cells like the terminal would.
// Input: a stream of operations, each a byte and its arguments: resize (rows, columns), put a
// cell (row, column, glyph, colours), print a text and scroll, show, hide or move the cursor
// (normal or insert), request a bell, present.
// Checked after every presentation: where the screen fits, the terminal shows exactly the
// model, cursor included; where it does not, the notice and nothing of the screen; nothing is
// ever drawn outside the terminal; every bell asked for rings once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/terminal/renderer.h"
#include "support/screen_checks.h"

namespace mireltha::testing {
namespace {

constexpr int kMaxRows = 40;
constexpr int kMaxColumns = 120;

// A terminal's cells as the renderer's calls leave them.
class ShadowTerminal : public Surface {
 public:
  void SetSize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // What falls outside a smaller terminal is lost; marked, so that a screen not repainted
    // when the terminal grows again shows.
    for (int row = 1; row <= kMaxRows; ++row) {
      for (int column = 1; column <= kMaxColumns; ++column) {
        if (row > rows || column > columns) CellAt(row, column) = Cell{'?', 7, 0};
      }
    }
  }

  void Clear() override {
    for (auto& row : cells_) row.fill(Cell{' ', 7, 0});
  }
  void PutCell(int row, int column, const Cell& cell) override {
    Check(row >= 1 && row <= rows_ && column >= 1 && column <= columns_,
          "a cell drawn outside the terminal");
    Check(rows_ >= kScreenRows && columns_ >= kScreenColumns, "a cell drawn on a small terminal");
    cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = cell;
  }
  void PutText(int row, int column, std::string_view text) override {
    Check(row >= 1 && row <= rows_ && column >= 1 && column <= columns_,
          "text drawn outside the terminal");
    for (char c : text) {
      if (column > columns_) break;  // cut off at the terminal's width
      cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          Cell{static_cast<unsigned char>(c), 7, 0};
      ++column;
    }
  }
  void PlaceCursor(int row, int column, CursorLook look) override {
    Check(row >= 1 && row <= rows_ && column >= 1 && column <= columns_,
          "cursor placed outside the terminal");
    cursorRow_ = row;
    cursorColumn_ = column;
    cursorLook_ = look;
  }
  void Flush() override { flushed_ = true; }
  void Bell() override {
    Check(flushed_, "a bell before the screen was sent");
    ++bells_;
  }

  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  CursorLook Look() const { return cursorLook_; }
  int Bells() const { return bells_; }
  void StartPresentation() { flushed_ = false; }

 private:
  Cell& CellAt(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }

  std::array<std::array<Cell, kMaxColumns>, kMaxRows> cells_{};
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  CursorLook cursorLook_ = CursorLook::kHidden;
  bool flushed_ = false;
  int bells_ = 0;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ >= size_; }
  unsigned char Next() { return position_ < size_ ? data_[position_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace
}  // namespace mireltha::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mireltha;
  using namespace mireltha::testing;
  ShadowTerminal terminal;
  Renderer renderer(terminal);
  ScreenModel screen;
  screen.SetViewport(3, 25);
  int rows = kScreenRows;
  int columns = kScreenColumns;
  int requested = 0;
  Input input(data, size);
  const auto present = [&] {
    terminal.StartPresentation();
    const int bellsBefore = terminal.Bells();
    renderer.Present(screen);
    Check(terminal.Bells() - bellsBefore == requested, "bells lost or doubled");
    requested = 0;
    if (rows >= kScreenRows && columns >= kScreenColumns) {
      for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
          if (!(terminal.At(row, column) == screen.At(row, column))) {
            Fail("terminal cell " + std::to_string(row) + "," + std::to_string(column) +
                     " differs from the model",
                 &screen);
          }
        }
      }
      CursorLook look = CursorLook::kHidden;
      if (screen.CursorVisible()) {
        look = screen.InsertCursor() ? CursorLook::kInsert : CursorLook::kNormal;
      }
      Check(terminal.CursorRow() == screen.CursorRow() &&
                terminal.CursorColumn() == std::min(screen.CursorColumn(), kScreenColumns) &&
                terminal.Look() == look,
            "terminal cursor differs from the model", &screen);
    } else {
      const std::vector<std::string> notice = SizeNoticeLines(rows, columns);
      Check(!notice.empty(), "no notice for a small terminal");
      const std::string& first = notice.front();
      for (int column = 1; column <= std::min<int>(columns, static_cast<int>(first.size()));
           ++column) {
        Check(terminal.At(1, column).glyph == static_cast<unsigned char>(first[column - 1]),
              "notice not shown on a small terminal");
      }
      Check(terminal.Look() == CursorLook::kHidden, "cursor shows over the notice");
    }
  };

  while (!input.Empty()) {
    switch (input.Next() % 6) {
      case 0: {
        rows = 1 + input.Next() % kMaxRows;
        columns = 1 + input.Next() % kMaxColumns;
        terminal.SetSize(rows, columns);
        renderer.Resize(rows, columns);
        break;
      }
      case 1: {
        const int row = 1 + input.Next() % kScreenRows;
        const int column = 1 + input.Next() % kScreenColumns;
        const unsigned char glyph = input.Next();
        const unsigned char colours = input.Next();
        screen.SetCell(row, column,
                       Cell{glyph, static_cast<unsigned char>(colours % 32),
                            static_cast<unsigned char>((colours / 32) % 8)});
        break;
      }
      case 2: {
        const int length = input.Next() % 100;
        screen.SetColours(input.Next() % 32, input.Next() % 8, 0);
        screen.PrintText(std::string(static_cast<std::size_t>(length), 'a' + length % 26),
                         input.Next() % 2 == 0);
        break;
      }
      case 3: {
        const unsigned char look = input.Next();
        screen.SetCursorVisible(look % 2 == 0);
        screen.SetInsertCursor(look / 2 % 2 == 1);
        screen.MoveCursor(1 + input.Next() % kScreenRows, 1 + input.Next() % kScreenColumns);
        break;
      }
      case 4:
        renderer.RequestBell();
        ++requested;
        break;
      default:
        present();
    }
  }
  present();
  return 0;
}
