#pragma once
// The arithmetic between the map page's controls and the map's view: scroll bar ranges and the
// wheel's zoom steps.

// A scroll bar over a map side: positions 0..Maximum are the view's left (top) edge in map pixels,
// one page is the view.
struct TScrollRange {
  int Maximum = 0;
  int PageStep = 0;
  bool operator==(const TScrollRange&) const = default;
};
TScrollRange ScrollRange(int MapPixels, int ViewPixels);

// Turns wheel deltas into zoom steps: one step per 120 units (one notch) in the direction turned;
// touchpads send many small deltas that add up. Turning the other way starts the count again.
class TWheelZoom {
public:
  // The zoom steps this delta completes: positive zooms in.
  int Feed(int Delta);

private:
  int FAccumulated = 0;
};
