#pragma once
// What each value of a show and each key of the player's front does: one
// table that the window's tooltips and "What's This", and the command line's
// "session dump --explain", all read. The ranges are taken from the tables
// the editors enforce (the player-settings fields, the beam fields, the
// position/size/effect and DMX limits), never written here a second time.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/grid_kind.h"

namespace editors {

/// The values a field is limited to: low..high, or none when low > high
/// (the editor takes any whole number there).
struct TFieldRange {
  int32_t low = 1;
  int32_t high = 0;
  constexpr bool Ranged() const { return low <= high; }
};

/// The explanation of one field, column, key or control.
struct TFieldHelp {
  /// "anim.picrep", "player.glb_pps", "pad.SBLoop": the group, a dot, the
  /// field's name as the session file or the player's record calls it (or
  /// the control's object name).
  std::string_view key;
  std::string_view caption;    ///< what the window shows ("PicRep")
  std::string_view summary;    ///< what it does, in one or two sentences
  std::string_view details;    ///< more for "What's This"; may be empty
  TFieldRange range;           ///< the limits the program enforces
  std::string_view unit;       ///< "points per second"; empty for a plain number
  std::string_view byDefault;  ///< the value of a new show; empty where there is none
};

/// Every entry, grouped as the window shows them.
std::span<const TFieldHelp> FieldHelpTable();
/// The entry of key, or nullptr.
const TFieldHelp* FindFieldHelp(std::string_view key);

/// "5000 to 50000 points per second"; for a field without limits, what
/// happens to any number instead.
std::string RangeText(const TFieldHelp& help);
/// The tooltip: "PicRep: <summary> Range: 1 to 255; default 2."
std::string ToolTipText(const TFieldHelp& help);
/// The longer text for "What's This": the summary, the details, range and default.
std::string DetailText(const TFieldHelp& help);

/// The entry of a column of a slot grid (0 is the number column).
const TFieldHelp* GridColumnHelp(document::TGridKind grid, int column);
/// The entry of a column of the position, size and effects grids.
const TFieldHelp* PosSizeColumnHelp(int column);
/// The entry of a column of the DMX values grid.
const TFieldHelp* DmxColumnHelp(int column);

}  // namespace editors
