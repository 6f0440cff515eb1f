#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mireltha {
namespace {

// Records what the renderer asked for, in order.
class RecordingSurface : public Surface {
 public:
  void Clear() override { log.push_back("clear"); }
  void PutCell(int row, int column, const Cell& cell) override {
    cells.push_back({row, column, cell});
    if (log.empty() || log.back() != "cells") log.push_back("cells");
  }
  void PutText(int row, int column, std::string_view text) override {
    texts.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + std::string(text));
  }
  void PlaceCursor(int row, int column, CursorLook look) override { cursor = {row, column, look}; }
  void Flush() override { log.push_back("flush"); }
  void Bell() override { log.push_back("bell"); }

  void Forget() {
    log.clear();
    cells.clear();
    texts.clear();
  }

  struct Put {
    int row;
    int column;
    Cell cell;
  };
  struct Cursor {
    int row = 0;
    int column = 0;
    CursorLook look = CursorLook::kHidden;
    bool operator==(const Cursor&) const = default;
  };
  std::vector<std::string> log;
  std::vector<Put> cells;
  std::vector<std::string> texts;
  Cursor cursor;
};

class RendererTest : public ::testing::Test {
 protected:
  RecordingSurface surface;
  Renderer renderer{surface};
  ScreenModel screen;
};

TEST_F(RendererTest, FirstPresentationPaintsEverythingThenOnlyChanges) {
  renderer.Present(screen);
  EXPECT_EQ(surface.log, (std::vector<std::string>{"clear", "cells", "flush"}));
  EXPECT_EQ(surface.cells.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));

  surface.Forget();
  renderer.Present(screen);
  EXPECT_TRUE(surface.cells.empty());

  screen.SetColours(15, 4, 4);
  screen.MoveCursor(5, 10);
  screen.PrintText("Y", false);
  surface.Forget();
  renderer.Present(screen);
  ASSERT_EQ(surface.cells.size(), 1u);
  EXPECT_EQ(surface.cells[0].row, 5);
  EXPECT_EQ(surface.cells[0].column, 10);
  EXPECT_EQ(surface.cells[0].cell, (Cell{'Y', 15, 4}));
}

TEST_F(RendererTest, CursorShowsOnlyWhenTheModelSaysAndNeverPastColumn80) {
  screen.MoveCursor(3, 1);
  renderer.Present(screen);
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{3, 1, CursorLook::kHidden}));

  screen.PrintText(std::string(80, 'x'), false);  // cursor now waits in column 81
  ASSERT_EQ(screen.CursorColumn(), 81);
  screen.SetCursorVisible(true);
  renderer.Present(screen);
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{3, 80, CursorLook::kNormal}));
}

TEST_F(RendererTest, InsertCursorShowsOnlyWithTheCursor) {
  struct Case {
    bool visible;
    bool insert;
    CursorLook look;
  };
  const Case cases[] = {
      {true, true, CursorLook::kInsert},
      {false, true, CursorLook::kHidden},
      {true, false, CursorLook::kNormal},
  };
  for (const Case& c : cases) {
    screen.SetCursorVisible(c.visible);
    screen.SetInsertCursor(c.insert);
    renderer.Present(screen);
    EXPECT_EQ(surface.cursor.look, c.look) << c.visible << c.insert;
  }
}

TEST_F(RendererTest, BellsRingAfterTheScreenIsDrawnOncePerRequest) {
  renderer.RequestBell();
  renderer.RequestBell();
  renderer.Present(screen);
  EXPECT_EQ(surface.log, (std::vector<std::string>{"clear", "cells", "flush", "bell", "bell"}));
  surface.Forget();
  renderer.Present(screen);
  EXPECT_EQ(surface.log, (std::vector<std::string>{"flush"}));
}

TEST_F(RendererTest, SmallTerminalGetsANoticeThenAFullRepaintWhenLargeEnough) {
  renderer.Present(screen);
  renderer.Resize(24, 80);
  EXPECT_FALSE(renderer.Fits());
  surface.Forget();
  screen.PrintText("changed meanwhile", false);
  renderer.Present(screen);
  EXPECT_TRUE(surface.cells.empty());
  EXPECT_EQ(surface.texts, (std::vector<std::string>{
                               "1,1:Window too small: needs 80x25, now 80x24",
                               "2,1:Make the window 80x25 or larger, or press Ctrl-C to quit.",
                           }));
  // The cursor waits hidden below the notice, where the shell goes on if the user quits.
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{3, 1, CursorLook::kHidden}));
  EXPECT_EQ(renderer.CursorRow(), 3);
  EXPECT_EQ(renderer.CursorColumn(), 1);

  surface.Forget();
  renderer.Present(screen);  // nothing new to say
  EXPECT_EQ(surface.log, (std::vector<std::string>{"flush"}));
  EXPECT_TRUE(surface.texts.empty());

  renderer.Resize(30, 100);
  EXPECT_TRUE(renderer.Fits());
  surface.Forget();
  renderer.Present(screen);
  EXPECT_EQ(surface.log, (std::vector<std::string>{"clear", "cells", "flush"}));
  EXPECT_EQ(surface.cells.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
}

TEST_F(RendererTest, ResizeWhileLargeEnoughStillRepaintsEverything) {
  renderer.Present(screen);
  renderer.Resize(40, 120);
  surface.Forget();
  renderer.Present(screen);
  EXPECT_EQ(surface.log.front(), "clear");
  EXPECT_EQ(surface.cells.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
}

TEST(SizeNotice, SaysTheSizesAndTheWayOutInLinesThatFit) {
  struct Case {
    int rows;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {24,
       80,
       {"Window too small: needs 80x25, now 80x24",
        "Make the window 80x25 or larger, or press Ctrl-C to quit."}},
      {20,
       57,
       {"Window too small: needs 80x25, now 57x20",
        "Make the window 80x25 or larger, or press Ctrl-C to quit."}},
      {20,
       56,
       {"Window too small: needs 80x25, now 56x20", "Make it larger, or press Ctrl-C to quit."}},
      {10,
       40,
       {"Window too small: needs 80x25, now 40x10", "Make it larger, or press Ctrl-C to quit."}},
      {10, 39, {"Too small", "Need 80x25", "Now 39x10", "Ctrl-C quits"}},
      {10, 12, {"Too small", "Need 80x25", "Now 12x10", "Ctrl-C quits"}},
      {3, 9, {"Too small", "Need 80x25", "Now 9x3", "Ctrl-C quits"}},  // cut by the surface
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeNoticeLines(c.rows, c.columns), c.lines) << c.columns << "x" << c.rows;
  }
}

TEST_F(RendererTest, NoticeOnFewerRowsThanItHasLeavesTheCursorOnTheLastRow) {
  renderer.Resize(2, 30);
  renderer.Present(screen);
  EXPECT_EQ(surface.texts, (std::vector<std::string>{"1,1:Too small", "2,1:Need 80x25"}));
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{2, 1, CursorLook::kHidden}));
}

}  // namespace
}  // namespace mireltha
