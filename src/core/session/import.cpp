#include "session/import.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "session/table_file.h"

namespace session {

namespace {

constexpr const char* kSessionHeader = "# Kestrava Zephra Session";
constexpr const char* kLoadError = "Load error";
constexpr const char* kErrorCaption = "Error";
constexpr int kRows = document::kSlotsPerKind;

constexpr TImportBox kSettingsBoxes[] = {TImportBox::SetDMX, TImportBox::SetGlob, TImportBox::SetGeo,
                                         TImportBox::SetCol, TImportBox::SetOth};

bool IsSettingsBox(TImportBox box) {
  for (TImportBox b : kSettingsBoxes)
    if (b == box) return true;
  return false;
}

// Reads integer fields of one row into typed targets, each found by its
// column's name in the table's header; stops at the first field that is not
// an integer. A column the header does not name imports nothing. Values are
// stored into the target's width without a range check (modulo 2^n), as the
// session loader does.
class TFieldReader {
 public:
  TFieldReader(const textdb::TTable& table, const textdb::TRecord& rec, std::string& error)
      : table_(table), rec_(rec), error_(error) {}

  template <class T>
  bool Into(std::string_view column, T& target) {
    const int field = table_.ColumnOf(column);
    if (field < 0) return true;
    const common::TResult<int32_t> v = rec_.FieldInt(field);
    if (!v) {
      // Which line of the file, as the loader says it.
      error_ = rec_.Line() > 0 ? "line " + std::to_string(rec_.Line()) + ": " + v.Error() : v.Error();
      return false;
    }
    target = static_cast<T>(*v);
    return true;
  }

 private:
  const textdb::TTable& table_;
  const textdb::TRecord& rec_;
  std::string& error_;
};

// Calls row(k, record) for up to 64 records from the first; false when row fails.
template <class F>
bool ForRows(textdb::TTable* table, F&& row) {
  if (!table) return true;  // a missing section imports nothing
  int k = 0;
  for (const textdb::TRecord* rec = table->First(); rec && k < kRows; rec = table->Next(), ++k)
    if (!row(k, *rec)) return false;
  return true;
}

// Reads the first row of a one-row section with read(reader); a missing
// section or an empty one imports nothing.
template <class F>
bool FirstRow(textdb::TTable* table, std::string& error, F&& read) {
  const textdb::TRecord* rec = table ? table->First() : nullptr;
  if (!rec) return true;
  TFieldReader r(*table, *rec, error);
  return read(r);
}

bool ImportDMX(textdb::TTable* table, dmxdata::TDMXData& dmx, std::string& error) {
  return ForRows(table, [&](int k, const textdb::TRecord& rec) {
    TFieldReader r(*table, rec, error);
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) {
      uint8_t v = dmx.GetValue(k, c);
      if (!r.Into("c" + std::to_string(c + 1), v)) return false;
      dmx.SetValue(k, c, v);
    }
    return true;
  });
}

}  // namespace

// --- TImportChoices ---

const char* TImportChoices::Caption(TImportBox box) {
  switch (box) {
    case TImportBox::AnimFilenames:
      return "Anim filenames";
    case TImportBox::Beams:
      return "Beams";
    case TImportBox::AnimDMX:
      return "Anim DMX-Vals";
    case TImportBox::TextDMX:
      return "Text DMX-Vals";
    case TImportBox::BeamDMX:
      return "Beam DMX-Vals";
    case TImportBox::SetDMX:
      return "DMX";
    case TImportBox::SetGlob:
      return "Globals";
    case TImportBox::SetGeo:
      return "Geo";
    case TImportBox::SetCol:
      return "Color";
    case TImportBox::SetOth:
      return "Other";
    case TImportBox::AllSet:
      return "All settings";
  }
  return "";
}

const char* TImportChoices::ControlName(TImportBox box) {
  switch (box) {
    case TImportBox::AnimFilenames:
      return "CBAnimFilenames";
    case TImportBox::Beams:
      return "CBBeams";
    case TImportBox::AnimDMX:
      return "CBAnimDMX";
    case TImportBox::TextDMX:
      return "CBTextDMX";
    case TImportBox::BeamDMX:
      return "CBBeamDMX";
    case TImportBox::SetDMX:
      return "CBSetDMX";
    case TImportBox::SetGlob:
      return "CBSetGlob";
    case TImportBox::SetGeo:
      return "CBSetGeo";
    case TImportBox::SetCol:
      return "CBSetCol";
    case TImportBox::SetOth:
      return "CBSetOth";
    case TImportBox::AllSet:
      return "CBAllSet";
  }
  return "";
}

void TImportChoices::Reset(bool full) {
  ticked_.fill(false);
  enabled_.fill(full);
  enabled_[Index(TImportBox::AnimFilenames)] = true;
}

void TImportChoices::SetTicked(TImportBox box, bool ticked) {
  if (!Enabled(box) || Ticked(box) == ticked) return;
  if (box == TImportBox::AllSet) {
    if (!ticked) return;  // only reachable while enabled, i.e. unticked
    for (TImportBox b : kSettingsBoxes) ticked_[Index(b)] = true;
    CoupleAllSettings();
    return;
  }
  ticked_[Index(box)] = ticked;
  if (IsSettingsBox(box)) CoupleAllSettings();
}

void TImportChoices::CoupleAllSettings() {
  bool all = true;
  for (TImportBox b : kSettingsBoxes) all = all && ticked_[Index(b)];
  ticked_[Index(TImportBox::AllSet)] = all;
  enabled_[Index(TImportBox::AllSet)] = !all;
}

// --- TSessionImport ---

bool TSessionImport::Open(std::string text, host::IMessageSink& messages) {
  text_ = std::move(text);
  const std::vector<std::string> lines = textdb::SplitLines(text_);
  if (lines.empty() || lines[0] != kSessionHeader) {
    full_ = false;
    messages.ShowMessage(kLoadError, "No session file");
    return false;
  }
  const std::string version = lines.size() > 1 ? lines[1] : std::string();
  full_ = version == "# 1.2" || version == "# 1.3" || version == "# 1.4" || version == "# 1.5";
  if (!full_ && version != "# 1.0" && version != "# 1.1")
    messages.ShowMessage(kLoadError, "Version mismatch");
  choices_.Reset(full_);
  return true;
}

namespace {

// The imports of TSessionImport::Run, the first failure's text in error.
bool RunImports(const std::string& text, const TImportChoices& choices, document::TShowDocument& doc,
                std::string& error) {
  textdb::TTableFile db;
  db.Load(text);
  auto wanted = [&](TImportBox box) { return choices.Ticked(box) && choices.Enabled(box); };
  auto& ps = doc.settings;

  if (wanted(TImportBox::AnimFilenames)) {
    const bool ok = ForRows(db.Find("anims"), [&](int k, const textdb::TRecord& rec) {
      anim::TAnimSlot& a = doc.Anim(k);
      // The file name is the row's last column; a ';' inside it belongs to it.
      a.filename = rec.RestFrom(2);
      a.Clear();  // frames come from the new file when next needed
      return true;
    });
    if (!ok) return false;
  }

  if (wanted(TImportBox::Beams)) {
    textdb::TTable* params = db.Find("beamparams");
    bool ok = ForRows(params, [&](int k, const textdb::TRecord& rec) {
      slots::TBeam& b = doc.Beam(k);
      TFieldReader r(*params, rec, error);
      return r.Into("numbeams", b.numbeams) && r.Into("color1", b.color1) && r.Into("color2", b.color2) &&
             r.Into("color3", b.color3) && r.Into("color4", b.color4) && r.Into("posx1", b.posx1) &&
             r.Into("posy1", b.posy1) && r.Into("posx2", b.posx2) && r.Into("posy2", b.posy2) &&
             r.Into("posx3", b.posx3) && r.Into("posy3", b.posy3) && r.Into("posx4", b.posx4) &&
             r.Into("posy4", b.posy4);
    });
    if (!ok) return false;
    ok = ForRows(db.Find("beams"), [&](int k, const textdb::TRecord& rec) {
      doc.Beam(k).name = rec.RestFrom(1);  // the name is the row's last column
      return true;
    });
    if (!ok) return false;
  }

  if (wanted(TImportBox::AnimDMX) && !ImportDMX(db.Find("animdmx"), doc.animdmx, error)) return false;
  if (wanted(TImportBox::TextDMX) && !ImportDMX(db.Find("textdmx"), doc.textdmx, error)) return false;
  if (wanted(TImportBox::BeamDMX) && !ImportDMX(db.Find("beamdmx"), doc.beamdmx, error)) return false;

  textdb::TTable* globals = db.Find("globals");
  textdb::TTable* globals2 = db.Find("globals2");

  if (wanted(TImportBox::SetDMX)) {
    const bool ok = FirstRow(globals, error,
                             [&](TFieldReader& r) {
                               return r.Into("start_adr_slave", ps.start_adr_slave) &&
                                      r.Into("start_adr_master", ps.start_adr_master) &&
                                      r.Into("num_channels", ps.num_channels);
                             }) &&
                    FirstRow(globals2, error, [&](TFieldReader& r) { return r.Into("refpos", ps.refpos); });
    if (!ok) return false;
  }

  // No geometric limit here: the global position is taken as it stands.
  if (wanted(TImportBox::SetGlob) && !FirstRow(globals, error, [&](TFieldReader& r) {
        return r.Into("glb_pps", ps.glb_pps) && r.Into("glb_size_x", ps.glb_size_x) &&
               r.Into("glb_size_y", ps.glb_size_y) && r.Into("glb_pos_x", ps.glb_pos_x) &&
               r.Into("glb_pos_y", ps.glb_pos_y);
      }))
    return false;

  if (wanted(TImportBox::SetGeo) && !FirstRow(globals, error, [&](TFieldReader& r) {
        return r.Into("lin_x", ps.lin_x) && r.Into("lin_y", ps.lin_y) && r.Into("key_x", ps.key_x) &&
               r.Into("key_y", ps.key_y) && r.Into("shear_x", ps.shear_x) && r.Into("shear_y", ps.shear_y) &&
               r.Into("pin_x", ps.pin_x) && r.Into("pin_y", ps.pin_y);
      }))
    return false;

  // The short globals2 form (input_gain;refpos) names no colour columns.
  if (wanted(TImportBox::SetCol) && !FirstRow(globals2, error, [&](TFieldReader& r) {
        return r.Into("r_lo", ps.r_lo) && r.Into("g_lo", ps.g_lo) && r.Into("b_lo", ps.b_lo) &&
               r.Into("i_lo", ps.i_lo) && r.Into("r_int", ps.r_int) && r.Into("g_int", ps.g_int) &&
               r.Into("b_int", ps.b_int) && r.Into("i_int", ps.i_int) && r.Into("r_gamma", ps.r_gamma) &&
               r.Into("g_gamma", ps.g_gamma) && r.Into("b_gamma", ps.b_gamma) &&
               r.Into("i_gamma", ps.i_gamma);
      }))
    return false;

  if (wanted(TImportBox::SetOth)) {
    // The sections of later versions (startup, extra, extra15) come with "Other".
    const bool ok =
        FirstRow(globals2, error, [&](TFieldReader& r) { return r.Into("input_gain", ps.input_gain); }) &&
        FirstRow(db.Find("startup"), error,
                 [&](TFieldReader& r) {
                   return r.Into("flashad", ps.flashad) && r.Into("lmode", ps.lmode) &&
                          r.Into("pmode", ps.pmode);
                 }) &&
        FirstRow(db.Find("extra"), error,
                 [&](TFieldReader& r) { return r.Into("beamblankshift", ps.beamblankshift); }) &&
        FirstRow(db.Find("extra15"), error, [&](TFieldReader& r) {
          return r.Into("player", ps.player) && r.Into("chaser", ps.chaser) && r.Into("glbbpm", ps.glbbpm) &&
                 r.Into("glbbpc", ps.glbbpc) && r.Into("glbshift", ps.glbshift) &&
                 r.Into("maxconn", ps.maxconn) && r.Into("mobilekind", ps.mobilekind);
        });
    if (!ok) return false;
    if (textdb::TTable* extra15 = db.Find("extra15"); extra15 && extra15->First()) {
      const int oem = extra15->ColumnOf("oemtext");
      if (oem >= 0) ps.SetOemText(extra15->First()->RestFrom(oem));  // the last column may hold ';'
    }
  }
  return true;
}

}  // namespace

common::TStatus TSessionImport::Run(document::TShowDocument& doc) const {
  std::string error;
  if (!RunImports(text_, choices_, doc, error)) return common::Failure(std::move(error));
  return {};
}

common::TStatus TSessionImport::RunAllOrNothing(document::TShowDocument& doc) const {
  auto staged = std::make_unique<document::TShowDocument>();
  staged->CopyShowFrom(doc);
  common::TStatus imported = Run(*staged);
  if (!imported) return imported;
  for (int k = 0; k < document::kSlotsPerKind; ++k) {
    // An animation with a new file takes its frames from it when next needed.
    if (staged->Anim(k).filename != doc.Anim(k).filename) doc.Anim(k).Clear();
  }
  doc.CopyShowFrom(*staged);
  return {};
}

bool ImportSession(const std::filesystem::path& path, document::TShowDocument& doc,
                   document::TGridText& grids, const TImportHooks& hooks, host::IMessageSink& messages) {
  if (hooks.stopPreview) hooks.stopPreview();
  // Unsaved grid edits must survive the refresh at the end.
  doc.SyncFromEditors(grids);

  common::TResult<std::string> text = textdb::ReadWholeFile(path);
  if (!text) {
    messages.ShowMessage(kErrorCaption, text.Error());
    return false;
  }
  TSessionImport import;
  if (!import.Open(std::move(*text), messages)) return false;

  const bool ok = hooks.choose ? hooks.choose(import.Choices()) : false;
  if (ok) {
    const common::TStatus imported = import.RunAllOrNothing(doc);
    if (!imported) {
      messages.ShowMessage(kErrorCaption, path.filename().string() + ", " + imported.Error());
      return false;
    }
  }
  if (hooks.refreshChaserEditor) hooks.refreshChaserEditor();
  doc.RefreshEditors(grids);
  if (hooks.refreshPad) hooks.refreshPad();
  return true;
}

}  // namespace session
