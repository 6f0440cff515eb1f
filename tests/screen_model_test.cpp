#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace mireltha {
namespace {

TEST(ScreenModelTest, StartsBlankInLightGreyWithViewportOneToTwentyFour) {
  ScreenModel screen;
  EXPECT_EQ(screen.ViewportTop(), 1);
  EXPECT_EQ(screen.ViewportBottom(), 24);
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 7, 0}));
  EXPECT_FALSE(screen.CursorVisible());
}

}  // namespace
}  // namespace mireltha
