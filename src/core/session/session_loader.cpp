#include "session/session_loader.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "document/int_text.h"
#include "document/messages.h"
#include "session/session_writer.h"
#include "session/table_file.h"

namespace session {

namespace {

using document::TShowDocument;
constexpr int kN = document::kSlotsPerKind;

// Thrown only inside this file when a row cannot be read; LoadSession turns it
// into the message and the Stopped result. A field that is not a number leaves
// line 0: the row is the last line the reader handed out.
struct TStopLoad {
  std::string message;
  size_t line = 0;  ///< 1-based
};

// One row, consumed from the left. A field but the last is the text up to the
// next ';' (empty when there is none, and then nothing is consumed); the last
// field is the rest of the row.
class TRow {
 public:
  explicit TRow(std::string_view text) : rest_(text) {}
  std::string_view Next() {
    const size_t p = rest_.find(';');
    if (p == std::string_view::npos) return {};
    const std::string_view f = rest_.substr(0, p);
    rest_.remove_prefix(p + 1);
    return f;
  }
  std::string_view Rest() const { return rest_; }
  bool RestHasSeparator() const { return rest_.find(';') != std::string_view::npos; }

 private:
  std::string_view rest_;
};

int32_t ToInt(std::string_view field) {
  int32_t v = 0;
  if (!document::ParseInt32(field, v)) throw TStopLoad{document::NotAnInteger(std::string(field))};
  return v;
}

// Numbers go into their field's width without a range check, so they wrap.
template <class T>
void Store(T& field, std::string_view text) {
  field = static_cast<T>(static_cast<uint32_t>(ToInt(text)));
}

class TLineReader {
 public:
  explicit TLineReader(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}
  std::string_view Line() {
    if (next_ >= lines_.size())
      throw TStopLoad{"the file ends here, " + expected_ + " was expected", next_ + 1};
    return lines_[next_++];
  }
  /// The two head lines of a section; the lines after them are its rows.
  void SkipSectionHead(const char* section) {
    expected_ = std::string("the head of the ") + section + " section";
    Line();
    Line();
    expected_ = std::string("a row of the ") + section + " section";
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  /// 1-based number of the last line handed out.
  size_t LineNumber() const { return next_; }

 private:
  std::vector<std::string_view> lines_;
  size_t next_ = 0;
  std::string expected_ = "the version line";  ///< what the next line holds, for a file that ends early
};

void ReadEffects(TLineReader& r, const char* section, std::array<document::TSlotPlacement, kN>& placement,
                 std::array<document::TSlotEffects, kN>& effects) {
  r.SkipSectionHead(section);
  for (size_t k = 0; k < kN; ++k) {
    TRow row(r.Line());
    ToInt(row.Next());  // pos: must be a number, the row position decides the slot
    document::TSlotPlacement& pl = placement[k];
    document::TSlotEffects& e = effects[k];
    int8_t* fields[] = {&pl.sx,   &pl.sy,     &pl.px,     &pl.py,   &e.e1,      &e.e1on,  &e.e1speed,
                        &e.e1int, &e.e1param, &e.e2,      &e.e2on,  &e.e2speed, &e.e2int, &e.e2param,
                        &e.e3,    &e.e3on,    &e.e3speed, &e.e3int, &e.e3param};
    constexpr size_t kFields = sizeof(fields) / sizeof(fields[0]);
    for (size_t f = 0; f < kFields; ++f) Store(*fields[f], f + 1 < kFields ? row.Next() : row.Rest());
  }
}

void ReadSettings(TLineReader& r, const char* section, std::array<document::TSlotSettings, kN>& settings) {
  r.SkipSectionHead(section);
  for (size_t k = 0; k < kN; ++k) {
    TRow row(r.Line());
    ToInt(row.Next());
    document::TSlotSettings& s = settings[k];
    Store(s.scanspeed, row.Next());
    Store(s.pictureRepeat, row.Next());
    Store(s.blankShift, row.Next());
    Store(s.cornerShade, row.Next());
    Store(s.colourShift, row.Rest());
  }
}

void ReadChaseSettings(TLineReader& r, std::array<document::TChaseSettings, kN>& settings) {
  r.SkipSectionHead("chasesettings");
  for (size_t k = 0; k < kN; ++k) {
    TRow row(r.Line());
    ToInt(row.Next());
    Store(settings[k].bpm, row.Next());
    Store(settings[k].bpcm, row.Next());
    Store(settings[k].bpca, row.Rest());
  }
}

void ReadDmx(TLineReader& r, const char* section, dmxdata::TDMXData& dmx) {
  r.SkipSectionHead(section);
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    ToInt(row.Next());
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) {
      uint8_t v = 0;
      Store(v, c + 1 < dmxdata::TDMXData::kChannels ? row.Next() : row.Rest());
      dmx.SetValue(k, c, v);
    }
  }
}

// |pos| may not exceed 100 - |size|; the sign of pos is kept.
void LimitPosition(int16_t& pos, int16_t size) {
  const int size_abs = std::abs(static_cast<int>(size));
  const int pos_val = pos;
  if (std::abs(pos_val) > 100 - size_abs)
    pos = static_cast<int16_t>(pos_val < 0 ? size_abs - 100 : 100 - size_abs);
}

void ReadGlobals(TLineReader& r, document::TPlayerSettings& g) {
  r.SkipSectionHead("globals");
  TRow row(r.Line());
  Store(g.start_adr_slave, row.Next());
  Store(g.start_adr_master, row.Next());
  Store(g.num_channels, row.Next());
  Store(g.c_d_1, row.Next());
  Store(g.c_d_2, row.Next());
  Store(g.c_d_3, row.Next());
  Store(g.glb_pps, row.Next());
  Store(g.glb_size_x, row.Next());
  Store(g.glb_size_y, row.Next());
  Store(g.glb_pos_x, row.Next());
  LimitPosition(g.glb_pos_x, g.glb_size_x);
  Store(g.glb_pos_y, row.Next());
  LimitPosition(g.glb_pos_y, g.glb_size_y);
  Store(g.ugc_on_off, row.Next());
  Store(g.invert_x, row.Next());
  Store(g.invert_y, row.Next());
  Store(g.lin_x, row.Next());
  Store(g.lin_y, row.Next());
  Store(g.key_x, row.Next());
  Store(g.key_y, row.Next());
  Store(g.shear_x, row.Next());
  Store(g.shear_y, row.Next());
  Store(g.pin_x, row.Next());
  Store(g.pin_y, row.Rest());
}

void ReadGlobals2(TLineReader& r, document::TPlayerSettings& g) {
  r.SkipSectionHead("globals2");
  TRow row(r.Line());
  Store(g.input_gain, row.Next());
  // The short form carries only input_gain and refpos.
  if (!row.RestHasSeparator()) {
    Store(g.refpos, row.Rest());
    return;
  }
  Store(g.refpos, row.Next());
  uint8_t* colours[] = {&g.r_lo,  &g.g_lo,  &g.b_lo,    &g.i_lo,    &g.r_int,   &g.g_int,
                        &g.b_int, &g.i_int, &g.r_gamma, &g.g_gamma, &g.b_gamma, &g.i_gamma};
  constexpr size_t kFields = sizeof(colours) / sizeof(colours[0]);
  for (size_t f = 0; f < kFields; ++f) Store(*colours[f], f + 1 < kFields ? row.Next() : row.Rest());
}

void ReadBeamParams(TLineReader& r, TShowDocument& doc) {
  r.SkipSectionHead("beamparams");
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    ToInt(row.Next());
    slots::TBeam& b = doc.Beam(k);
    int32_t* fields[] = {&b.numbeams, &b.color1, &b.color2, &b.color3, &b.color4, &b.posx1, &b.posy1,
                         &b.posx2,    &b.posy2,  &b.posx3,  &b.posy3,  &b.posx4,  &b.posy4};
    constexpr size_t kFields = sizeof(fields) / sizeof(fields[0]);
    for (size_t f = 0; f < kFields; ++f) Store(*fields[f], f + 1 < kFields ? row.Next() : row.Rest());
  }
}

TLoadResult Load(TShowDocument& doc, TLineReader& r) {
  // Version levels: 10 and 11 as such, 12..15 for "# 1.2".."# 1.5".
  r.Line();
  const std::string_view version = r.Line();
  int level = 0;
  if (version == "# 1.0")
    level = 10;
  else if (version == "# 1.1")
    level = 11;
  else if (version == "# 1.2")
    level = 12;
  else if (version == "# 1.3")
    level = 13;
  else if (version == "# 1.4")
    level = 14;
  else if (version == "# 1.5")
    level = 15;
  if (level == 0) return TLoadResult::VersionMismatch;

  // Font row: ttf;name;size;kind.
  r.SkipSectionHead("font");
  {
    TRow row(r.Line());
    document::TFontChoice choice;
    choice.ttf = ToInt(row.Next()) != 0;
    choice.name = std::string(row.Next());
    choice.size = ToInt(row.Next());
    const int32_t kind = ToInt(row.Rest());
    choice.style = choice.ttf ? (kind & 15) : 0;
    doc.font = choice;
  }

  r.SkipSectionHead("anims");
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    row.Next();
    anim::TAnimSlot& a = doc.Anim(k);
    a.name = std::string(row.Next());
    a.filename = std::string(row.Rest());
  }
  r.SkipSectionHead("texts");
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    row.Next();
    slots::TText& t = doc.Text(k);
    t.name = std::string(row.Next());
    t.val = std::string(row.Rest());
  }
  r.SkipSectionHead("beams");
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    row.Next();
    doc.Beam(k).name = std::string(row.Rest());
  }

  if (level >= 11) {
    ReadEffects(r, "animeffects", doc.animplacement, doc.animeffects);
    ReadEffects(r, "texteffects", doc.textplacement, doc.texteffects);
    ReadSettings(r, "animsettings", doc.animsettings);
    ReadSettings(r, "textsettings", doc.textsettings);
    ReadChaseSettings(r, doc.chasesettings);
    ReadDmx(r, "animdmx", doc.animdmx);
    ReadDmx(r, "textdmx", doc.textdmx);
    if (level >= 12) ReadDmx(r, "beamdmx", doc.beamdmx);
    ReadGlobals(r, doc.settings);
    if (level >= 12) ReadGlobals2(r, doc.settings);
    document::TPlayerSettings& g = doc.settings;
    if (level >= 13) {
      r.SkipSectionHead("startup");
      TRow row(r.Line());
      Store(g.flashad, row.Next());
      Store(g.lmode, row.Next());
      Store(g.pmode, row.Rest());
    }
    if (level >= 14) {
      r.SkipSectionHead("extra");
      Store(g.beamblankshift, r.Line());
    }
    if (level >= 15) {
      r.SkipSectionHead("extra15");
      TRow row(r.Line());
      Store(g.player, row.Next());
      Store(g.chaser, row.Next());
      Store(g.glbbpm, row.Next());
      Store(g.glbbpc, row.Next());
      Store(g.glbshift, row.Next());
      Store(g.maxconn, row.Next());
      Store(g.mobilekind, row.Next());
      // The record holds 41 characters and the terminating zero; longer text is cut.
      g.SetOemText(row.Rest());
    }
    if (level >= 12) ReadBeamParams(r, doc);
  }

  r.SkipSectionHead("chasers");
  for (int k = 0; k < kN; ++k) {
    TRow row(r.Line());
    row.Next();
    slots::TChaser& c = doc.Chaser(k);
    c.name = std::string(row.Rest());
    c.Clear();
  }
  r.SkipSectionHead("chasersteps");
  while (!r.AtEnd()) {
    TRow row(r.Line());
    const int32_t chaser = ToInt(row.Next());
    const int32_t step = ToInt(row.Next());
    uint8_t kind = 0, slot = 0, beats = 0;
    Store(kind, row.Next());
    Store(slot, row.Next());
    Store(beats, row.Rest());
    // Rows naming a chaser or step that does not exist are skipped.
    if (chaser < 0 || chaser >= kN) continue;
    if (slots::TChaserStep* s = doc.Chaser(chaser).Step(step)) {
      s->kind = kind;
      s->slot = slot;
      s->beats = beats;
    }
  }
  return TLoadResult::Loaded;
}

}  // namespace

TLoadResult LoadSession(TShowDocument& doc, std::string_view bytes, host::IMessageSink& sink,
                        const TFontHook& font_hook, std::string_view source_name) {
  std::vector<std::string_view> lines = textdb::SplitLineViews(bytes);
  // The file named ahead of the message, when there is one.
  const std::string where = source_name.empty() ? std::string() : std::string(source_name) + ": ";
  if (lines.empty() || lines[0] != kSessionHeader) {
    sink.ShowMessage(document::kLoadErrorCaption, where + "No session file");
    return TLoadResult::NoSessionFile;
  }
  // Everything is read into a copy of the show; the show takes it over only
  // once the whole file was read and its font was built.
  auto staged = std::make_unique<TShowDocument>();
  staged->CopyShowFrom(doc);
  TLineReader reader(std::move(lines));
  try {
    if (Load(*staged, reader) == TLoadResult::VersionMismatch) {
      sink.ShowMessage(document::kLoadErrorCaption, where + "Version mismatch");
      return TLoadResult::VersionMismatch;
    }
  } catch (const TStopLoad& stop) {
    const size_t line = stop.line ? stop.line : reader.LineNumber();
    const std::string at = source_name.empty() ? std::string() : std::string(source_name) + ", ";
    sink.ShowMessage(document::kErrorCaption, at + "line " + std::to_string(line) + ": " + stop.message);
    return TLoadResult::Stopped;
  }
  if (font_hook) {
    if (!font_hook(staged->font)) return TLoadResult::FontFailed;
    // The hook recorded the choice as it was built.
    staged->font = doc.font;
  }
  doc.CopyShowFrom(*staged);
  // Each animation's frames come from its (new) file when next needed.
  for (int k = 0; k < kN; ++k) doc.Anim(k).Clear();
  return TLoadResult::Loaded;
}

TLoadResult LoadSessionFile(TShowDocument& doc, const std::filesystem::path& file, host::IMessageSink& sink,
                            const TFontHook& font_hook) {
  const common::TResult<std::string> bytes = textdb::ReadWholeFile(file);
  if (!bytes) {
    sink.ShowMessage(document::kErrorCaption, bytes.Error());
    return TLoadResult::CannotOpen;
  }
  return LoadSession(doc, *bytes, sink, font_hook, file.filename().string());
}

}  // namespace session
