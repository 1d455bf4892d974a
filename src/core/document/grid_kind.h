#pragma once
// The three slot grids of the editor (animations, texts, beams).

namespace document {

enum class TGridKind { Anim = 0, Text = 1, Beam = 2 };

}  // namespace document
