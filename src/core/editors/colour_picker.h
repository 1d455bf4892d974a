#pragma once
// The colour picker's logic: a 16 x 16 field of 15-pixel squares, one per
// colour number, and the selected number. The screen colours themselves
// come from the caller's palette (entry = colour number).

namespace editors {

class TColourPicker {
 public:
  static constexpr int kSquare = 15;  ///< pixels per square
  static constexpr int kPerRow = 16;
  static constexpr int kAreaSize = 240;  ///< the palette area is 240 x 240 pixels

  /// Preselects a number; numbers outside 0..255 are clamped, so the swatch
  /// and OK show and return the clamped number.
  void Select(int number);
  int Selected() const { return selected_; }

  /// The number under (x, y) in the palette area, or -1 outside it.
  static int NumberAt(int x, int y);
  /// A mouse press at (x, y): selects the number there; false outside the area.
  bool PickAt(int x, int y);

  /// Left and top pixel of the square of a number (0..255).
  static int SquareLeft(int number) { return (number % kPerRow) * kSquare; }
  static int SquareTop(int number) { return (number / kPerRow) * kSquare; }

 private:
  int selected_ = 0;
};

}  // namespace editors
