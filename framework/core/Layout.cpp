#include <loom/Core.h>

#include <algorithm>

namespace loom {

namespace {
// Written once by the back end at start-up, before any control exists.
Size zoom_num{1, 1};
Size zoom_den{1, 1};
} // namespace

void SetLayoutZoom(Size num, Size den) {
  if (num.cx <= 0 || num.cy <= 0 || den.cx <= 0 || den.cy <= 0)
    return; // a zero or negative zoom would fold every control onto one point
  zoom_num = num;
  zoom_den = den;
}

void SetLayoutZoomForFont(int alphabet_width, int line_height) {
  SetLayoutZoom({std::max(alphabet_width, 1), std::max(line_height, 1)}, {312, 13});
}

Size GetLayoutZoomNum() { return zoom_num; }
Size GetLayoutZoomDen() { return zoom_den; }

int HorzLayoutZoom(int cx) { return static_cast<int>(int64_t(cx) * zoom_num.cx / zoom_den.cx); }
int VertLayoutZoom(int cy) { return static_cast<int>(int64_t(cy) * zoom_num.cy / zoom_den.cy); }
Size LayoutZoom(int cx, int cy) { return {HorzLayoutZoom(cx), VertLayoutZoom(cy)}; }

namespace {
void PlaceAxis(const LogC &c, int extent, int &lo, int &hi) {
  lo = c.a;
  hi = c.kind == LogC::BOTH_EDGES ? extent - c.b : c.a + c.b;
  if (hi < lo) // a parent smaller than both margins leaves the control empty, not inverted
    hi = lo;
}
} // namespace

Rect PlaceInParent(const LogPos &pos, Size client) {
  Rect r;
  PlaceAxis(pos.x, client.cx, r.left, r.right);
  PlaceAxis(pos.y, client.cy, r.top, r.bottom);
  return r;
}

} // namespace loom
