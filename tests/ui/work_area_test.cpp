// Keeping a window inside the work area: moved as little as needed, and a
// window too large for the area keeps its caption reachable.
#include "ui/work_area.h"

#include <gtest/gtest.h>

namespace notravo {
namespace {

TEST(WorkArea, WindowIsMovedAsLittleAsNeeded) {
  // A 1024x738 work area below a 30-pixel bar, and a second monitor's area
  // to the left of the first (negative coordinates).
  constexpr ScreenRect kBelowBar{0, 30, 1024, 738};
  constexpr ScreenRect kLeftMonitor{-1280, 0, 1280, 1024};
  const struct {
    const char* what;
    ScreenPoint wanted;
    int width, height;
    ScreenRect work;
    ScreenPoint expected;
  } cases[] = {
      {"inside: unchanged", {100, 100}, 300, 200, kBelowBar, {100, 100}},
      {"touching every edge: unchanged", {0, 30}, 1024, 738, kBelowBar, {0, 30}},
      {"over the right edge", {900, 100}, 300, 200, kBelowBar, {724, 100}},
      {"over the bottom edge", {100, 700}, 300, 200, kBelowBar, {100, 568}},
      {"under the bar", {100, 10}, 300, 200, kBelowBar, {100, 30}},
      {"off the left edge", {-50, 100}, 300, 200, kBelowBar, {0, 100}},
      {"over the bottom-right corner", {1000, 760}, 300, 200, kBelowBar, {724, 568}},
      {"wider and taller than the area: top-left corner kept in it",
       {-10, 0},
       1100,
       800,
       kBelowBar,
       {0, 30}},
      {"on a monitor left of the first", {-100, 900}, 300, 200, kLeftMonitor, {-300, 824}},
      {"off that monitor's left edge", {-1300, 10}, 300, 200, kLeftMonitor, {-1280, 10}},
  };
  for (const auto& c : cases) {
    const ScreenPoint at = KeepInWorkArea(c.wanted, c.width, c.height, c.work);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

}  // namespace
}  // namespace notravo
