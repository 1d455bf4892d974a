#pragma once
// Turning a frame into the LaserPoint records a laser device draws.

#include "devices/laser_point.h"
#include "frames/frame.h"

namespace preview {

/// Fills points from frame f, one record per point in frame order: the low 16 bits of x and
/// y (frame units, no scaling), the colour, lit when Status is not 0, Hold. A frame without
/// points (or no frame) gives one dark centre point: (2048, 2048), red 255, Hold 10.
/// The array is resized, not reallocated, from step to step.
void BuildLaserPoints(const frame::TFrameObj* f, devices::TLaserPointArray& points);

}  // namespace preview
