/*
 * Turns the show document into the positional session text and writes it to disk. SessionLines
 * emits the two header lines, then each section as a "** name" line and a column line followed by
 * its rows. The Row, EffectsRow, SettingsRow and DmxSection helpers turn the fields into
 * ';'-joined numbers. SessionText ends every line with CR LF, and SaveSession hands those bytes to
 * an atomic file save. Readers count lines, so the order of sections and the number of rows in
 * each must stay fixed.
 */
#include "session/session_writer.h"

#include <cstdint>
#include <initializer_list>

#include "common/atomic_save.h"
#include "document/messages.h"
#include "document/slot_names.h"

namespace session {

namespace {

using document::LastFieldText;
using document::NameFieldText;
using document::TShowDocument;

// Values are written with the signedness of their field: int8_t fields come out
// as -128..127, uint8_t fields as 0..255, because the argument type carries it.
void Join(std::string& out, std::initializer_list<int64_t> values) {
  // No separator goes before the first value, so {3, -1, 7} becomes "3;-1;7".
  bool first = true;
  for (int64_t v : values) {
    if (!first) out += ';';
    out += std::to_string(v);
    first = false;
  }
}

std::string Row(std::initializer_list<int64_t> values) {
  std::string s;
  Join(s, values);
  return s;
}

// The slot position comes first, so Row(2, {5, 0}) gives "2;5;0".
std::string Row(int pos, std::initializer_list<int64_t> values) {
  std::string s = std::to_string(pos);
  s += ';';
  Join(s, values);
  return s;
}

// Every section takes exactly two lines before its rows: the "** name" marker, then the column
// names.
void Section(std::vector<std::string>& out, const char* name, const char* columns) {
  out.push_back(std::string("** ") + name);
  out.emplace_back(columns);
}

constexpr const char* kEffectColumns =
    "e1;e1on;e1speed;e1int;e1param;e2;e2on;e2speed;e2int;e2param;e3;e3on;e3speed;e3int;e3param";
constexpr const char* kDmxColumns = "pos;c1;c2;c3;c4;c5;c6;c7;c8;c9;c10;c11;c12;c13;c14;c15;c16";
constexpr const char* kSettingsColumns = "pos;scanspeed;picrep;blshift;crnshade;colshift";

// The row has the position, then sx, sy, px and py, then the five values for each of the three
// effects: 20 fields in all.
std::string EffectsRow(int p, const document::TSlotPlacement& pl, const document::TSlotEffects& e) {
  return Row(p, {pl.sx, pl.sy, pl.px, pl.py, e.e1, e.e1on, e.e1speed, e.e1int, e.e1param, e.e2, e.e2on,
                 e.e2speed, e.e2int, e.e2param, e.e3, e.e3on, e.e3speed, e.e3int, e.e3param});
}

std::string SettingsRow(int p, const document::TSlotSettings& s) {
  return Row(p, {s.scanspeed, s.pictureRepeat, s.blankShift, s.cornerShade, s.colourShift});
}

// Writes one row per slot: the position, then kChannels values read with GetValue(slot, channel).
void DmxSection(std::vector<std::string>& out, const char* name, const dmxdata::TDMXData& dmx) {
  Section(out, name, kDmxColumns);
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    std::string s = std::to_string(p);
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) s += ';' + std::to_string(dmx.GetValue(p, c));
    out.push_back(std::move(s));
  }
}

}  // namespace

std::vector<std::string> SessionLines(const TShowDocument& doc) {
  constexpr int kN = document::kSlotsPerKind;
  std::vector<std::string> out;
  // A capacity hint close to the fixed line count, so the vector rarely regrows.
  out.reserve(900);
  out.emplace_back(kSessionHeader);
  out.emplace_back(kSessionVersion);

  // The style is written only for a TrueType choice; a vector font row always carries 0 in its
  // last field.
  const document::TFontChoice& f = doc.font;
  Section(out, "font", "ttf;name;size;kind");
  out.push_back(std::string(f.ttf ? "1" : "0") + ";" + NameFieldText(f.name) + ";" + std::to_string(f.size) +
                ";" + std::to_string(f.ttf ? f.style : 0));

  // The name fields go through NameFieldText. The last field of a row goes through LastFieldText.
  Section(out, "anims", "pos;name;filename");
  for (int p = 0; p < kN; ++p)
    out.push_back(std::to_string(p) + ";" + NameFieldText(doc.Anim(p).name) + ";" +
                  LastFieldText(doc.Anim(p).filename));
  Section(out, "texts", "pos;name;val");
  for (int p = 0; p < kN; ++p)
    out.push_back(std::to_string(p) + ";" + NameFieldText(doc.Text(p).name) + ";" +
                  LastFieldText(doc.Text(p).val));
  Section(out, "beams", "pos;name");
  for (int p = 0; p < kN; ++p) out.push_back(std::to_string(p) + ";" + LastFieldText(doc.Beam(p).name));

  // The animation column line leaves out sx;sy;px;py although its rows carry them.
  Section(out, "animeffects", (std::string("pos;") + kEffectColumns).c_str());
  for (int p = 0; p < kN; ++p) {
    const size_t k = static_cast<size_t>(p);
    out.push_back(EffectsRow(p, doc.animplacement[k], doc.animeffects[k]));
  }
  Section(out, "texteffects", (std::string("pos;sx;sy;px;py;") + kEffectColumns).c_str());
  for (int p = 0; p < kN; ++p) {
    const size_t k = static_cast<size_t>(p);
    out.push_back(EffectsRow(p, doc.textplacement[k], doc.texteffects[k]));
  }

  Section(out, "animsettings", kSettingsColumns);
  for (int p = 0; p < kN; ++p) out.push_back(SettingsRow(p, doc.animsettings[static_cast<size_t>(p)]));
  Section(out, "textsettings", kSettingsColumns);
  for (int p = 0; p < kN; ++p) out.push_back(SettingsRow(p, doc.textsettings[static_cast<size_t>(p)]));
  Section(out, "chasesettings", "pos;bpm;bpcm;bpca");
  // One row per slot, holding bpm, bpcm and bpca after the position.
  for (int p = 0; p < kN; ++p) {
    const document::TChaseSettings& c = doc.chasesettings[static_cast<size_t>(p)];
    out.push_back(Row(p, {c.bpm, c.bpcm, c.bpca}));
  }

  DmxSection(out, "animdmx", doc.animdmx);
  DmxSection(out, "textdmx", doc.textdmx);
  DmxSection(out, "beamdmx", doc.beamdmx);

  // Each global section holds a single row with no position column.
  const document::TPlayerSettings& g = doc.settings;
  Section(out, "globals",
          "start_adr_slave;start_adr_master;num_channels;c_d_1;c_d_2;c_d_3;glb_pps;glb_size_x;glb_size_y;glb_"
          "pos_x;"
          "glb_pos_y;ugc_on_off;invert_x;invert_y;lin_x;lin_y;key_x;key_y;shear_x;shear_y;pin_x;pin_y");
  out.push_back(
      Row({g.start_adr_slave, g.start_adr_master, g.num_channels, g.c_d_1,     g.c_d_2,     g.c_d_3,
           g.glb_pps,         g.glb_size_x,       g.glb_size_y,   g.glb_pos_x, g.glb_pos_y, g.ugc_on_off,
           g.invert_x,        g.invert_y,         g.lin_x,        g.lin_y,     g.key_x,     g.key_y,
           g.shear_x,         g.shear_y,          g.pin_x,        g.pin_y}));
  Section(out, "globals2",
          "input_gain;refpos;r_lo;g_lo;b_lo;i_lo;r_int;g_int;b_int;i_int;r_gamma;g_gamma;b_gamma;i_gamma");
  out.push_back(Row({g.input_gain, g.refpos, g.r_lo, g.g_lo, g.b_lo, g.i_lo, g.r_int, g.g_int, g.b_int,
                     g.i_int, g.r_gamma, g.g_gamma, g.b_gamma, g.i_gamma}));
  Section(out, "startup", "flashad;lmode;pmode");
  out.push_back(Row({g.flashad, g.lmode, g.pmode}));
  Section(out, "extra", "beamblankshift");
  out.push_back(Row({g.beamblankshift}));
  Section(out, "extra15", "player;chaser;glbbpm;glbbpc;glbshift;maxconn;mobilekind;oemtext");
  // The OEM text is the row's last field, after the seven numbers.
  out.push_back(Row({g.player, g.chaser, g.glbbpm, g.glbbpc, g.glbshift, g.maxconn, g.mobilekind}) + ";" +
                LastFieldText(g.OemText()));

  Section(out, "beamparams",
          "beamnum;numbeams;color1;color2;color3;color4;posx1;posy1;posx2;posy2;posx3;posy3;posx4;posy4");
  // The beamnum column takes the slot position.
  for (int p = 0; p < kN; ++p) {
    const slots::TBeam& b = doc.Beam(p);
    out.push_back(Row(p, {b.numbeams, b.color1, b.color2, b.color3, b.color4, b.posx1, b.posy1, b.posx2,
                          b.posy2, b.posx3, b.posy3, b.posx4, b.posy4}));
  }

  Section(out, "chasers", "pos;name");
  for (int p = 0; p < kN; ++p) out.push_back(std::to_string(p) + ";" + LastFieldText(doc.Chaser(p).name));
  Section(out, "chasersteps", "chasernum;posnum;art;num;bpm");
  // Only steps that exist and have a nonzero kind are written. Chaser 3, step 7 with kind 2, slot
  // 10 and 4 beats gives "3;7;2;10;4". This is the one section whose row count varies.
  for (int c = 0; c < kN; ++c) {
    const slots::TChaser& ch = doc.Chaser(c);
    for (int s = 0; s < slots::TChaser::kSteps; ++s) {
      const slots::TChaserStep* st = ch.Step(s);
      if (st && st->kind != 0) out.push_back(Row(c, {s, st->kind, st->slot, st->beats}));
    }
  }
  return out;
}

std::string SessionText(const TShowDocument& doc) {
  std::string text;
  // A capacity hint so that appending the lines seldom reallocates.
  text.reserve(64 * 1024);
  for (const std::string& line : SessionLines(doc)) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool SaveSession(const TShowDocument& doc, const std::filesystem::path& file, host::IMessageSink& sink) {
  // The error text shown on failure comes from the save's status unchanged.
  const common::TStatus saved = common::SaveFileAtomically(file, SessionText(doc));
  if (saved) return true;
  sink.ShowMessage(document::kErrorCaption, saved.Error());
  return false;
}

}  // namespace session
