#pragma once
// The drawing surface a frame draws itself on. The window program implements it
// with QPainter; tests and the command line use TRecordingCanvas or their own.

#include <cstdint>
#include <vector>

namespace frame {

/// Colour as the canvas takes it: red in the low byte, then green, blue in the
/// high byte (0x00BBGGRR).
using TCanvasColor = uint32_t;

inline constexpr TCanvasColor CanvasRGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TCanvasColor>(r) | (static_cast<TCanvasColor>(g) << 8) |
         (static_cast<TCanvasColor>(b) << 16);
}

/// A minimal canvas: pen colour, a filled rectangle with the current pen and
/// brush, and a pen position that moves or draws a line.
class ICanvas {
 public:
  virtual ~ICanvas() = default;
  virtual TCanvasColor PenColor() const = 0;
  virtual void SetPenColor(TCanvasColor color) = 0;
  /// Draws the rectangle (x1, y1)-(x2, y2) with the current pen and brush.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void MoveTo(int x, int y) = 0;
  /// Draws a line from the pen position to (x, y), which becomes the pen position.
  virtual void LineTo(int x, int y) = 0;
};

/// A canvas that records every call, for tests and for renderers that replay it.
class TRecordingCanvas : public ICanvas {
 public:
  enum class Op { SetPenColor, Rectangle, MoveTo, LineTo };
  struct TCall {
    Op op;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    TCanvasColor color = 0;  ///< SetPenColor: the new colour; others: the pen at the time
    bool operator==(const TCall&) const = default;
  };

  TCanvasColor PenColor() const override { return pen_; }
  void SetPenColor(TCanvasColor color) override {
    pen_ = color;
    calls.push_back({Op::SetPenColor, 0, 0, 0, 0, color});
  }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    calls.push_back({Op::Rectangle, x1, y1, x2, y2, pen_});
  }
  void MoveTo(int x, int y) override { calls.push_back({Op::MoveTo, x, y, 0, 0, pen_}); }
  void LineTo(int x, int y) override { calls.push_back({Op::LineTo, x, y, 0, 0, pen_}); }

  std::vector<TCall> calls;

 private:
  TCanvasColor pen_ = 0;
};

}  // namespace frame
