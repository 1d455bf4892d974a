#pragma once
// Editor frames: laser points in the 4096 x 4096 frame space (x to the right,
// y downwards, centre 2048/2048) and the bounded point list of one frame with
// its helpers that insert dark travel points.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/canvas.h"
#include "frames/linalg2d.h"

namespace anim {
class TAnimSlot;
}

namespace frame {

class TFrameObj;

/// One laser point. Frames hand out one shared instance (their Cursor), so a
/// returned point is valid until the next read or append on the same frame.
class TPointObj {
 public:
  int32_t x = 0;  ///< frame x, normally 0..4095
  int32_t y = 0;  ///< frame y, normally 0..4096
  int32_t z = 0;  ///< depth, carried along but never drawn
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  /// 0 = dark (a travel move); any other value is lit. Values above 1 are
  /// point-kind codes that the card encoding interprets.
  uint8_t status = 0;
  /// Extra times the point is held, 0..15.
  uint8_t hold = 0;
  /// The frame that created this point object.
  TFrameObj* owner = nullptr;
};

/// The stored form of a point (16 bytes; its frame is the one holding it).
/// Slots that are not written stay zero.
struct TFramePoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t status = 0;
  uint8_t hold = 0;
};

/// Most points one frame holds (what the card and the player take); further
/// appends are dropped silently.
inline constexpr int32_t kMaxFramePoints = 2150;
/// Most points a frame file's frame can have (ILDA and the record family count
/// them in 16 bits): the limit of frames read only to be written to another
/// frame file, which must lose none.
inline constexpr int32_t kFileFramePoints = 65535;
/// The capacity of a frame grows by exactly this many slots, when count reaches it.
inline constexpr int32_t kFrameCapacityStep = 200;

/// One frame: at most PointLimit() points (kMaxFramePoints unless set), a
/// repeat value for the card and a Cursor through which all point reads and
/// appends pass.
class TFrameObj {
 public:
  /// An empty frame of the given animation (may be null), repeat 10.
  explicit TFrameObj(anim::TAnimSlot* owner = nullptr);
  TFrameObj(const TFrameObj&) = delete;
  TFrameObj& operator=(const TFrameObj&) = delete;

  /// Per-frame value the card frame stores as a 16-bit number; 10 unless a
  /// frame file gives another.
  int32_t repeat = 10;

  /// Appends a point after any travel points FillBlankMove inserts. Returns the
  /// Cursor holding the new point, or nullptr when the frame is full.
  TPointObj* AddPoint(int32_t x, int32_t y, int32_t z, uint8_t status, uint8_t hold, uint8_t r, uint8_t g,
                      uint8_t b) {
    if (status == 0 && count_ >= 1) FillBlankMove(x, y, status);
    return Append(TFramePoint{x, y, z, r, g, b, status, hold});
  }
  /// As AddPoint with green 254 and blue 0; red is whatever the Cursor holds now
  /// (so after GetPoint(i) it is point i's red).
  TPointObj* AddGlyphPoint(int32_t x, int32_t y, int32_t z, uint8_t status, uint8_t hold);
  /// Appends a copy of point (colour, Status, Hold) moved by (dx, dy, dz),
  /// without travel points. Returns the Cursor or nullptr when full.
  TPointObj* AddShiftedCopy(const TPointObj& point, int32_t dx, int32_t dy, int32_t dz);
  /// AddShiftedCopy for every point of source, in order.
  void AppendFrame(const TFrameObj& source, int32_t dx, int32_t dy, int32_t dz);
  /// Inserts dark travel points every 100 units or so from the last point
  /// towards (x, y) when status is 0 and the distance is above 200 units.
  void FillBlankMove(int32_t x, int32_t y, uint8_t status);
  /// Adds a dark run creeping from `from` halfway towards `to`, 13 times;
  /// `from` is moved along.
  void AddBlankApproach(linalg2d::T2DVector& from, const linalg2d::T2DVector& to);

  /// Most points the frame takes; appends beyond it are dropped.
  int32_t PointLimit() const { return limit_; }
  /// A frame of a file converted to another file takes up to
  /// kFileFramePoints; limit is clamped to 0..kFileFramePoints and points
  /// already held stay.
  void SetPointLimit(int32_t limit);

  /// Number of points in use.
  int32_t Count() const { return count_; }
  /// Allocated slots: a multiple of kFrameCapacityStep.
  int32_t Capacity() const { return capacity_; }
  /// Index of the point most recently read or appended.
  int32_t CurrentIndex() const { return current_; }
  /// Copies point i into the Cursor and makes it current; nullptr (and no
  /// change) when i is outside 0..Count()-1.
  TPointObj* GetPoint(int32_t i);
  /// Read access to stored point i (0 <= i < Count()) without touching the Cursor.
  const TFramePoint& PointAt(int32_t i) const { return points_[static_cast<size_t>(i)]; }
  /// Stores the Cursor back at the current index, when that index is in use.
  void UpdateCurrent();
  /// Frees the points: capacity 0, count 0; the current index stays.
  void Clear();
  /// Makes the frame as a new one (no points, repeat 10, a zeroed Cursor,
  /// current index 0) but keeps its point memory and limit, for a reader that fills one
  /// frame after the other.
  void Reset();
  /// Storage hint for n points (a reader that knows its record count); does
  /// not change Capacity().
  void ReservePoints(int32_t n);

  /// Draws the frame on a width x height canvas: the rectangle first, then
  /// lines to lit points and moves to dark ones in the points' colours.
  void DrawOn(ICanvas& canvas, int32_t width, int32_t height) const;

  /// The scratch point of this frame.
  TPointObj& Cursor() { return cursor_; }
  const TPointObj& Cursor() const { return cursor_; }
  /// The animation the frame belongs to.
  anim::TAnimSlot* Owner() const { return owner_; }

  /// Screen coordinate of a frame coordinate: (v * extent) div 4096 with a
  /// 32-bit product and division truncating toward zero.
  static int32_t ToScreen(int32_t v, int32_t extent);

 private:
  /// The Cursor shows the stored point p.
  void LoadCursor(const TFramePoint& p) {
    cursor_.x = p.x;
    cursor_.y = p.y;
    cursor_.z = p.z;
    cursor_.r = p.r;
    cursor_.g = p.g;
    cursor_.b = p.b;
    cursor_.status = p.status;
    cursor_.hold = p.hold;
  }
  TPointObj* Append(const TFramePoint& p) {
    if (count_ >= limit_) return nullptr;
    if (count_ == capacity_) capacity_ += kFrameCapacityStep;
    LoadCursor(p);
    if (points_.size() == points_.capacity()) GrowStorage();
    points_.push_back(p);
    current_ = count_;
    ++count_;
    return &cursor_;
  }
  void GrowStorage();

  // capacity_ is the allocation in steps of kFrameCapacityStep that the frame
  // reports; memory is taken as points arrive (never beyond capacity_) so that
  // files of many small frames stay small.
  std::vector<TFramePoint> points_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t current_ = 0;
  int32_t limit_ = kMaxFramePoints;
  anim::TAnimSlot* owner_ = nullptr;
  TPointObj cursor_;
};

}  // namespace frame
