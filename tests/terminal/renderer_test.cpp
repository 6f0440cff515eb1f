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
  void PlaceCursor(int row, int column, bool visible) override { cursor = {row, column, visible}; }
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
    bool visible = false;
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
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{3, 1, false}));

  screen.PrintText(std::string(80, 'x'), false);  // cursor now waits in column 81
  ASSERT_EQ(screen.CursorColumn(), 81);
  screen.SetCursorVisible(true);
  renderer.Present(screen);
  EXPECT_EQ(surface.cursor, (RecordingSurface::Cursor{3, 80, true}));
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
  ASSERT_EQ(surface.texts.size(), 1u);
  EXPECT_EQ(surface.texts[0], "1,1:Window too small: needs 80x25, now 80x24");
  EXPECT_FALSE(surface.cursor.visible);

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

TEST(SizeNotice, SaysTheSizeNeededAndTheSizeNowInLinesThatFit) {
  EXPECT_EQ(SizeNoticeLines(20, 60),
            (std::vector<std::string>{"Window too small: needs 80x25, now 60x20"}));
  for (const int columns : {12, 20, 39}) {
    const std::vector<std::string> lines = SizeNoticeLines(10, columns);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Need 80x25");
    EXPECT_EQ(lines[2], "Now " + std::to_string(columns) + "x10");
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(columns));
  }
}

}  // namespace
}  // namespace mireltha
