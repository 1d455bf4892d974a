// The explanations of every field: one entry for every value the program
// limits, with the same range, and a default that is the value a new show has.
#include "editors/field_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "document/player_settings.h"
#include "document/show_document.h"
#include "document/slots.h"
#include "editors/chaser_editor.h"
#include "editors/dmx.h"
#include "editors/possize.h"
#include "editors/slot_cells.h"

namespace {

using editors::FindFieldHelp;
using editors::TFieldHelp;

// The number a default text names: the one in brackets at its end ("None (0)",
// "115200 (0)"), else its first number ("20000"); false when there is none.
bool DefaultNumber(std::string_view text, int& value) {
  std::string digits(text);
  // The bracketed part wins only when it holds nothing but digits and minus signs. A bracket such
  // as "(ms)" fails that check, and the first number of the whole text is taken instead.
  const size_t open = digits.rfind('(');
  if (open != std::string::npos && digits.back() == ')') {
    const std::string inner = digits.substr(open + 1, digits.size() - open - 2);
    if (inner.find_first_not_of("-0123456789") == std::string::npos) digits = inner;
  }
  // Otherwise the first digit or minus sign starts the number.
  const size_t at = digits.find_first_of("-0123456789");
  if (at == std::string::npos) return false;
  char* end = nullptr;
  value = static_cast<int>(std::strtol(digits.c_str() + at, &end, 10));
  // If strtol consumes nothing, as for a lone minus, there is no number.
  return end != digits.c_str() + at;
}

void ExpectRange(const TFieldHelp* help, int low, int high, const std::string& key) {
  // An ASSERT here ends only this helper, so the calling test goes on with its other keys.
  ASSERT_NE(help, nullptr) << key << " has no explanation";
  EXPECT_EQ(help->range.low, low) << key;
  EXPECT_EQ(help->range.high, high) << key;
}

TEST(FieldHelp, EveryPlayerSettingHasItsEnforcedRangeAndTheNewShowsDefault) {
  document::TShowDocument doc;
  // The new show's record, with the V1.3 anim format, supplies each field's default value.
  doc.ResetPlayerSettings(true);
  const auto record = doc.settings.Pack();
  for (const document::TPlayerSettingField& f : document::kPlayerSettingFields) {
    const std::string key = "player." + std::string(f.name);
    const TFieldHelp* help = FindFieldHelp(key);
    ASSERT_NE(help, nullptr) << key << " has no explanation";
    // A field the table leaves unranged must have no range in its help either, and a ranged one
    // must have the same bounds.
    EXPECT_EQ(help->range.Ranged(), f.Ranged()) << key;
    if (f.Ranged()) ExpectRange(help, f.low, f.high, key);
    int def = 0;
    // The number in the default text must equal the value the packed record holds for that field.
    ASSERT_TRUE(DefaultNumber(help->byDefault, def)) << key << ": default \"" << help->byDefault << "\"";
    EXPECT_EQ(def, f.ValueIn(record.data())) << key;
  }
  // The OEM text's help is looked up by its key on its own.
  EXPECT_NE(FindFieldHelp("player.oemtext"), nullptr);
}

TEST(FieldHelp, EveryBeamFieldHasItsEnforcedRangeAndDefault) {
  for (const slots::TBeamField& f : slots::kBeamFields) {
    const std::string key = "beam." + std::string(f.name);
    const TFieldHelp* help = FindFieldHelp(key);
    ExpectRange(help, f.low, f.high, key);
    int def = 0;
    ASSERT_TRUE(DefaultNumber(help->byDefault, def)) << key;
    // The grid shows the code 3 of four beams as "4".
    EXPECT_EQ(def, f.byDefault == 3 && f.name == "numbeams" ? 4 : f.byDefault) << key;
  }
}

TEST(FieldHelp, DialogCellsHaveTheLimitsTheirCommitApplies) {
  using editors::PosSizeColumnHelp;
  // Columns 2 to 5 of the position and size dialog take the placement limits.
  for (int c : {2, 3, 4, 5})
    ExpectRange(PosSizeColumnHelp(c), editors::kPlacementLimits.low, editors::kPlacementLimits.high,
                "possize column " + std::to_string(c));
  for (int effect = 0; effect < 3; ++effect) {
    // Each of the three effects spans five columns from column 6: effect number, then speed,
    // intensity and parameter at col + 2 to col + 4. col + 1 is not checked here.
    const int col = 6 + 5 * effect;
    // Effect numbers index kEffectNames, hence 0 up to its size - 1.
    ExpectRange(PosSizeColumnHelp(col), 0, static_cast<int>(editors::kEffectNames.size()) - 1,
                "effect number");
    ExpectRange(PosSizeColumnHelp(col + 2), editors::kEffectSpeedLimits.low, editors::kEffectSpeedLimits.high,
                "effect speed");
    ExpectRange(PosSizeColumnHelp(col + 3), editors::kEffectLevelLimits.low, editors::kEffectLevelLimits.high,
                "effect intensity");
    ExpectRange(PosSizeColumnHelp(col + 4), editors::kEffectLevelLimits.low, editors::kEffectLevelLimits.high,
                "effect parameter");
  }
  ExpectRange(FindFieldHelp("chaser.time"), editors::TChaserEditor::kMinStepBeats,
              editors::TChaserEditor::kMaxStepBeats, "step time");
  for (int c = editors::TDMXValsModel::kFirstChannelColumn; c < editors::TDMXValsModel::kColumns; ++c)
    ExpectRange(editors::DmxColumnHelp(c), editors::kChannelValueLimits.low,
                editors::kChannelValueLimits.high, "DMX channel");
  // Columns 3 to 7 of the anim and text grids hold slot settings.
  for (document::TGridKind kind : {document::TGridKind::Anim, document::TGridKind::Text})
    for (int c = 3; c <= 7; ++c)
      ExpectRange(editors::GridColumnHelp(kind, c), editors::kSlotSettingLimits.low,
                  editors::kSlotSettingLimits.high, "slot setting");
}

TEST(FieldHelp, EveryColumnIsExplainedUnderTheCaptionItsHeaderShows) {
  const document::TShowDocument doc;
  for (document::TGridKind kind :
       {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
    for (int c = 0; c < editors::SlotGridColumns(kind); ++c) {
      const TFieldHelp* help = editors::GridColumnHelp(kind, c);
      ASSERT_NE(help, nullptr) << "grid " << static_cast<int>(kind) << " column " << c;
      // Row 0 of a grid is its header, so the caption must be the header text.
      EXPECT_EQ(help->caption, editors::SlotCellText(doc, kind, c, 0)) << help->key;
    }
  for (int c = 0; c < editors::TPosSizeModel::kColumns; ++c) {
    const TFieldHelp* help = editors::PosSizeColumnHelp(c);
    ASSERT_NE(help, nullptr) << "possize column " << c;
    // "Eff." explains "Eff. 1" to "Eff. 3".
    EXPECT_EQ(std::string(editors::TPosSizeModel::ColumnHeader(c)).rfind(help->caption, 0), 0u) << help->key;
  }
  for (int c = 0; c < editors::TDMXValsModel::kColumns; ++c)
    EXPECT_NE(editors::DmxColumnHelp(c), nullptr) << c;
  // These columns have no entry and give null.
  EXPECT_EQ(editors::GridColumnHelp(document::TGridKind::Anim, 8), nullptr);
  EXPECT_EQ(editors::PosSizeColumnHelp(21), nullptr);
}

TEST(FieldHelp, EntriesAreUniqueAndSayMoreThanTheirCaption) {
  std::set<std::string_view> keys;
  for (const TFieldHelp& h : editors::FieldHelpTable()) {
    EXPECT_TRUE(keys.insert(h.key).second) << "two entries " << h.key;
    // A summary must be more than ten characters longer than its caption.
    EXPECT_GT(h.summary.size(), h.caption.size() + 10) << h.key;
    const std::string tip = editors::ToolTipText(h);
    EXPECT_NE(tip, h.caption) << h.key;
    if (h.range.Ranged()) {
      EXPECT_NE(tip.find(editors::RangeText(h)), std::string::npos) << h.key;
    }
    if (!h.byDefault.empty()) {
      // "efault " matches both "Default" and "default" in front of the default text.
      EXPECT_NE(tip.find("efault " + std::string(h.byDefault)), std::string::npos) << h.key;
    }
    // Only printable characters from 32 to 126 pass.
    for (char c : tip) EXPECT_TRUE(c >= 32 && c < 127) << h.key << ": the core's texts stay plain ASCII";
  }
}

TEST(FieldHelp, ToolTipAndDetailsRead) {
  const TFieldHelp* pps = FindFieldHelp("player.glb_pps");
  ASSERT_NE(pps, nullptr);
  // The tooltip starts with the caption, a colon and the summary, and gives the range and default
  // in one sentence.
  EXPECT_EQ(editors::ToolTipText(*pps).rfind("PPS: The player's global point rate", 0), 0u);
  EXPECT_NE(editors::ToolTipText(*pps).find("Range 5000 to 50000 points per second; default 20000."),
            std::string::npos);
  const std::string details = editors::DetailText(*pps);
  // The details start with the whole tooltip and add paragraphs after a blank line.
  EXPECT_EQ(details.rfind(editors::ToolTipText(*pps), 0), 0u);
  EXPECT_NE(details.find("\n\nFaster scanners"), std::string::npos);
  // A grid's settings column gives its range and why it has it.
  const TFieldHelp* picrep = FindFieldHelp("anim.picrep");
  ASSERT_NE(picrep, nullptr);
  // The range text joins the two bounds with "to".
  EXPECT_EQ(editors::RangeText(*picrep), "0 to 65535");
  EXPECT_NE(editors::DetailText(*picrep).find("16 bits"), std::string::npos);
  EXPECT_EQ(FindFieldHelp("no.such.field"), nullptr);
}

}  // namespace
