/*
 * Maps pixel positions in the 240-pixel palette area to colour numbers and keeps the selected
 * number.
 */
#include "editors/colour_picker.h"

#include <algorithm>

namespace editors {

void TColourPicker::Select(int number) { selected_ = std::clamp(number, 0, 255); }

int TColourPicker::NumberAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kAreaSize || y >= kAreaSize) return -1;
  // For example, (20, 35) lies in square column 1, row 2, giving 1 + 16 * 2 = 33.
  return x / kSquare + kPerRow * (y / kSquare);
}

bool TColourPicker::PickAt(int x, int y) {
  const int n = NumberAt(x, y);
  if (n < 0) return false;
  selected_ = n;
  return true;
}

}  // namespace editors
