// Where a window opens, in screen pixels and free of any toolkit: every host
// keeps its windows inside the work area (the screen less task bars and
// docks) by this one rule.
#pragma once

namespace notravo {

struct ScreenPoint {
  int x, y;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  int x, y;           // top-left corner
  int width, height;  // the right and bottom edges lie just outside
};

// The top-left corner for a window of this size wanted at `wanted`, moved as
// little as needed to lie inside the work area. A window larger than the area
// keeps its top-left corner inside it, so its caption stays reachable.
constexpr ScreenPoint KeepInWorkArea(ScreenPoint wanted, int width, int height,
                                     const ScreenRect& work) {
  ScreenPoint at = wanted;
  if (at.x + width > work.x + work.width) at.x = work.x + work.width - width;
  if (at.y + height > work.y + work.height) at.y = work.y + work.height - height;
  if (at.x < work.x) at.x = work.x;
  if (at.y < work.y) at.y = work.y;
  return at;
}

}  // namespace notravo
