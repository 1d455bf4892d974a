/*
 * Builds inputs for session tests. FillShow gives every section a session file writes a value that
 * differs from a new show. LinesOfVersion takes the lines SessionLines writes (a header line, a
 * version line, then sections each opened by a "** name" line) and drops the sections a lower
 * version level lacks. Join turns lines back into file text with a chosen line ending. SectionLine
 * finds a section's opening line so tests can index its rows from it.
 */
#pragma once
// Helpers for session tests: a show with something in every table, and files
// of older versions cut from a written 1.5 file.

#include <map>
#include <string>
#include <vector>

#include "document/show_document.h"
#include "session/session_writer.h"

namespace session_test {

/// A show that differs from the defaults in every section.
inline void FillShow(document::TShowDocument& doc) {
  // Runs before the assignments to doc.settings below, so the values they set are the ones the
  // show keeps.
  doc.ResetPlayerSettings(false);
  doc.font = {true, "Liberation Sans", 30, 5};
  // One pass per slot fills the 64 rows of each table section, with values that vary by p so that
  // rows differ.
  for (int p = 0; p < 64; ++p) {
    const size_t k = static_cast<size_t>(p);
    doc.Anim(p).name = "A" + std::to_string(p);
    // Only slots divisible by 3 get a filename (0, 3, …, 63), so rows with an empty last field and
    // rows with a filled one both occur.
    doc.Anim(p).filename = p % 3 ? "" : "/shows/anim" + std::to_string(p) + ".ild";
    doc.Text(p).name = "T" + std::to_string(p);
    doc.Text(p).val = p % 2 ? "val;" + std::to_string(p) : "";
    // Names and values holding ';' check how separators inside fields come through the writer.
    doc.Beam(p).name = "B;" + std::to_string(p);
    doc.Beam(p).color2 = p;
    doc.Beam(p).posx4 = -p;
    doc.Chaser(p).name = "C" + std::to_string(p);
    // p - 32 runs from -32 to 31 and -p from 0 to -63, so placement values of both signs are
    // written.
    doc.animplacement[k] = {static_cast<int8_t>(p - 32), static_cast<int8_t>(-p), 70, static_cast<int8_t>(p)};
    doc.textplacement[k].px = static_cast<int8_t>(-p);
    doc.animeffects[k].e3param = static_cast<int8_t>(-1);
    doc.texteffects[k].e1on = 1;
    doc.animsettings[k].colourShift = p * 1000;
    doc.textsettings[k].cornerShade = -p;
    doc.chasesettings[k].bpca = p + 1;
    // Sets one of the 16 channels per row, cycling through them: p = 17 sets channel index 1.
    doc.animdmx.SetValue(p, p % 16, 255);
    doc.textdmx.SetValue(p, 15, static_cast<uint8_t>(p));
    // 200 + p / 2 runs from 200 to 231, which stays inside uint8_t.
    doc.beamdmx.SetValue(p, 0, static_cast<uint8_t>(200 + p / 2));
  }
  // Only three steps get values, so chasersteps holds three rows; step 7 of chaser 3 has only its
  // kind set.
  doc.Chaser(3).Step(0)->kind = 1;
  doc.Chaser(3).Step(0)->slot = 5;
  doc.Chaser(3).Step(0)->beats = 8;
  doc.Chaser(3).Step(7)->kind = 3;
  doc.Chaser(63).Step(99)->kind = 2;
  doc.Chaser(63).Step(99)->slot = 63;
  doc.settings.c_d_3 = 65535;
  doc.settings.glb_size_x = 80;
  doc.settings.glb_pos_x = -20;
  doc.settings.lin_x = 0xF6;  // -10 as the dialog shows it
  doc.settings.refpos = 1;
  doc.settings.b_gamma = 9;
  doc.settings.flashad = 1;
  doc.settings.pmode = 4;
  doc.settings.beamblankshift = 3;
  doc.settings.player = 1;
  doc.settings.glbbpm = 300;
  doc.settings.glbshift = -5;
  doc.settings.mobilekind = 1;
  doc.settings.SetOemText("OEM;text");
}

/// Lines of a file of an older version: the 1.5 layout less the sections that
/// version lacks. level 10..15 for "# 1.0".."# 1.5".
inline std::vector<std::string> LinesOfVersion(const document::TShowDocument& doc, int level) {
  // Keeps all[0] and replaces all[1] with the version line, so level 13 gives "# 1.3". Sections
  // missing from min_level (font, anims, texts, beams, chasers, chasersteps) are kept at every
  // level. Level 12, for example, keeps beamdmx, globals2 and beamparams but drops startup, extra
  // and extra15.
  const std::vector<std::string> all = session::SessionLines(doc);
  std::map<std::string, int> min_level = {{"animeffects", 11},  {"texteffects", 11},   {"animsettings", 11},
                                          {"textsettings", 11}, {"chasesettings", 11}, {"animdmx", 11},
                                          {"textdmx", 11},      {"beamdmx", 12},       {"globals", 11},
                                          {"globals2", 12},     {"startup", 13},       {"extra", 14},
                                          {"extra15", 15},      {"beamparams", 12}};
  std::vector<std::string> out = {all[0], "# 1." + std::to_string(level - 10)};
  bool keep = true;
  for (size_t i = 2; i < all.size(); ++i) {
    // A starts-with test. keep is only recomputed on "** " lines, so a section's column line and
    // rows follow the decision made for its opening line.
    if (all[i].rfind("** ", 0) == 0) {
      auto it = min_level.find(all[i].substr(3));
      keep = it == min_level.end() || level >= it->second;
    }
    if (keep) out.push_back(all[i]);
  }
  return out;
}

// Appends eol after every line, the last one included, as the writer's text ends with a line
// ending.
inline std::string Join(const std::vector<std::string>& lines, const char* eol = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + eol;
  return s;
}

/// Index of the line "** name".
inline size_t SectionLine(const std::vector<std::string>& lines, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "** " + name) return i;
  // Returns lines.size() when no such line exists.
  return lines.size();
}

}  // namespace session_test
