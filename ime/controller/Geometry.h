// Points, sizes and rectangles in screen points. Screen coordinates grow
// upwards (the origin is the bottom-left corner of the main screen, as the
// input method's placement rules are written); front ends whose toolkit counts
// downwards convert at their edge.
#pragma once

namespace velmor::ime {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its bottom-left corner (origin) and its size.
struct Rect {
  Point origin;
  Size size;

  double minX() const { return origin.x; }
  double maxX() const { return origin.x + size.width; }
  double minY() const { return origin.y; }
  double maxY() const { return origin.y + size.height; }
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace velmor::ime
