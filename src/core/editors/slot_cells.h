#pragma once
// The cells of the three slot grids (animations, texts, beams) as a view of
// the document: one table of columns, each with its header, how it shows its
// document field and how a typed or pasted text is written back or refused.
// The grids keep no text of their own: every cell is read from the document
// here (SlotCellText) and every edit writes the document field at once
// (SetSlotCell), so the document is the show's only copy while it is edited.
//
// Cells are addressed as in the grids: (column, row), row 0 the header, rows
// 1..64 the slots 0..63, column 0 the slot number.
//
// The display rules live here once: four beams are stored as the code 3 and
// shown "4"; the settings columns take whole numbers from 0 to 65535 (the card
// keeps 16 bits); a beam's colours and positions take the numbers of their
// field's range and an empty cell as the field's default; the number of beams
// takes any number (limited to 1..3) and reads text that is no number as four
// beams. Any other text a number column cannot take is refused with a
// sentence saying why, and the document keeps its value.

#include <string>

#include "common/result.h"
#include "document/grid_kind.h"
#include "document/show_document.h"
#include "editors/int_cell.h"

namespace editors {

/// Header row plus 64 slot rows.
inline constexpr int kSlotGridRows = 65;
/// The limits of the five settings columns of the animation and text grids:
/// the card keeps each of them in 16 bits.
inline constexpr TCellLimits kSlotSettingLimits{0, 65535};

/// 8 for animations (No., Name, File, 5 settings) and texts (No., Name,
/// Value, 5 settings), 15 for beams (No., Name, Num beams, 4 colours, 8 positions).
int SlotGridColumns(document::TGridKind kind);

/// The cell's text: the header in row 0, the slot number in column 0, else
/// the document field the column shows. Empty outside the grid.
std::string SlotCellText(const document::TShowDocument& doc, document::TGridKind kind, int col, int row);

/// Why text cannot go into the cell, empty when it can. "Col 1 is a whole
/// number from 0 to 255; 300 is refused, the cell keeps 10."
std::string SlotCellRefusal(const document::TShowDocument& doc, document::TGridKind kind, int col, int row,
                            const std::string& text);

/// Writes text into the document field the cell shows; a refused text
/// changes nothing and fails with SlotCellRefusal's sentence. A change grows
/// the document's revision.
common::TStatus SetSlotCell(document::TShowDocument& doc, document::TGridKind kind, int col, int row,
                            const std::string& text);

/// The animation column that shows the slot's frame file: it is set by
/// dropping files, never by typing or pasting.
inline constexpr int kFileColumn = 2;
/// Whether the cell takes typed and pasted text (slot rows, columns 1.., not
/// the animation file column).
bool IsSlotCellWritable(document::TGridKind kind, int col, int row);

/// Every beam field limited to its range (slots::kBeamFields). The grids let
/// no number outside in, but a session file or a card may hold one; a save
/// and a card write limit them first, so what leaves the editor is in range.
void LimitBeams(document::TShowDocument& doc);

/// The start-up values of slot i (0..63) of a grid: the name SlotName("Anim"
/// / "Text" / "Beam", i), no file or value, and the start-up settings, which
/// differ from ResetPlayerSettings' tables (animation blank shift 2 with
/// new_1_3 and 5 without, text scan speed 18000) and the beam field defaults.
void ResetSlotRow(document::TShowDocument& doc, document::TGridKind kind, int i, bool new_1_3);

}  // namespace editors
