#include "session/import.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
// column's name in the table's header. It stops at the first field that is not
// an integer and keeps why (Status()); the reads after it change nothing. A
// column the header does not name imports nothing. Values are stored into the
// target's width without a range check (modulo 2^n), as the session loader does.
class TFieldReader {
 public:
  TFieldReader(const textdb::TTable& table, const textdb::TRecord& rec) : table_(table), rec_(rec) {}

  template <class T>
  TFieldReader& Into(std::string_view column, T& target) {
    if (!status_) return *this;
    const int field = table_.ColumnOf(column);
    if (field < 0) return *this;
    const common::TResult<int32_t> v = rec_.FieldInt(field);
    if (!v) {
      // Which line of the file, as the loader says it.
      status_ = common::Failure(rec_.Line() > 0 ? "line " + std::to_string(rec_.Line()) + ": " + v.Error()
                                                : v.Error());
      return *this;
    }
    target = static_cast<T>(*v);
    return *this;
  }

  /// Success, or the first field that was not an integer.
  const common::TStatus& Status() const { return status_; }

 private:
  const textdb::TTable& table_;
  const textdb::TRecord& rec_;
  common::TStatus status_;
};

// Calls read(reader) for up to 64 records from the first; stops at the first
// row whose fields do not read.
template <class F>
common::TStatus ForRows(textdb::TTable* table, F&& read) {
  if (!table) return {};  // a missing section imports nothing
  int k = 0;
  for (const textdb::TRecord* rec = table->First(); rec && k < kRows; rec = table->Next(), ++k) {
    TFieldReader r(*table, *rec);
    read(k, *rec, r);
    if (!r.Status()) return r.Status();
  }
  return {};
}

// Reads the first row of a one-row section with read(reader); a missing
// section or an empty one imports nothing.
template <class F>
common::TStatus FirstRow(textdb::TTable* table, F&& read) {
  const textdb::TRecord* rec = table ? table->First() : nullptr;
  if (!rec) return {};
  TFieldReader r(*table, *rec);
  read(r);
  return r.Status();
}

common::TStatus ImportDMX(textdb::TTable* table, dmxdata::TDMXData& dmx) {
  return ForRows(table, [&](int k, const textdb::TRecord&, TFieldReader& r) {
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) {
      uint8_t v = dmx.GetValue(k, c);
      if (!r.Into("c" + std::to_string(c + 1), v).Status()) return;
      dmx.SetValue(k, c, v);
    }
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

bool TSessionImport::Open(std::string text, host::IMessageSink& messages, std::string_view sourceName) {
  text_ = std::move(text);
  const std::vector<std::string> lines = textdb::SplitLines(text_);
  const std::string where = sourceName.empty() ? std::string() : std::string(sourceName) + ": ";
  if (lines.empty() || lines[0] != kSessionHeader) {
    full_ = false;
    messages.ShowMessage(kLoadError, where + "No session file");
    return false;
  }
  const std::string version = lines.size() > 1 ? lines[1] : std::string();
  full_ = version == "# 1.2" || version == "# 1.3" || version == "# 1.4" || version == "# 1.5";
  if (!full_ && version != "# 1.0" && version != "# 1.1")
    messages.ShowMessage(kLoadError, where + "Version mismatch");
  choices_.Reset(full_);
  return true;
}

namespace {

// The imports of TSessionImport::Run; stops at the first failure.
common::TStatus RunImports(const std::string& text, const TImportChoices& choices,
                           document::TShowDocument& doc) {
  textdb::TTableFile db;
  db.Load(text);
  auto wanted = [&](TImportBox box) { return choices.Ticked(box) && choices.Enabled(box); };
  auto& ps = doc.settings;

  if (wanted(TImportBox::AnimFilenames)) {
    // Reads no field: the file name is the row's last column, and a ';' inside it belongs to it.
    common::TStatus ok = ForRows(db.Find("anims"), [&](int k, const textdb::TRecord& rec, TFieldReader&) {
      anim::TAnimSlot& a = doc.Anim(k);
      a.filename = rec.RestFrom(2);
      a.Clear();  // frames come from the new file when next needed
    });
    if (!ok) return ok;
  }

  if (wanted(TImportBox::Beams)) {
    common::TStatus ok = ForRows(db.Find("beamparams"), [&](int k, const textdb::TRecord&, TFieldReader& r) {
      slots::TBeam& b = doc.Beam(k);
      r.Into("numbeams", b.numbeams)
          .Into("color1", b.color1)
          .Into("color2", b.color2)
          .Into("color3", b.color3)
          .Into("color4", b.color4)
          .Into("posx1", b.posx1)
          .Into("posy1", b.posy1)
          .Into("posx2", b.posx2)
          .Into("posy2", b.posy2)
          .Into("posx3", b.posx3)
          .Into("posy3", b.posy3)
          .Into("posx4", b.posx4)
          .Into("posy4", b.posy4);
    });
    if (!ok) return ok;
    ok = ForRows(db.Find("beams"), [&](int k, const textdb::TRecord& rec, TFieldReader&) {
      doc.Beam(k).name = rec.RestFrom(1);  // the name is the row's last column
    });
    if (!ok) return ok;
  }

  const std::pair<TImportBox, std::pair<const char*, dmxdata::TDMXData*>> dmxTables[] = {
      {TImportBox::AnimDMX, {"animdmx", &doc.animdmx}},
      {TImportBox::TextDMX, {"textdmx", &doc.textdmx}},
      {TImportBox::BeamDMX, {"beamdmx", &doc.beamdmx}}};
  for (const auto& [box, table] : dmxTables) {
    if (!wanted(box)) continue;
    if (common::TStatus ok = ImportDMX(db.Find(table.first), *table.second); !ok) return ok;
  }

  textdb::TTable* globals = db.Find("globals");
  textdb::TTable* globals2 = db.Find("globals2");
  // Each settings box reads its columns from one or more one-row sections, in
  // this order; the reads stop at the first field that fails.
  using TSectionRead = std::pair<textdb::TTable*, std::function<void(TFieldReader&)>>;
  const std::pair<TImportBox, std::vector<TSectionRead>> settingsReads[] = {
      {TImportBox::SetDMX,
       {{globals,
         [&](TFieldReader& r) {
           r.Into("start_adr_slave", ps.start_adr_slave)
               .Into("start_adr_master", ps.start_adr_master)
               .Into("num_channels", ps.num_channels);
         }},
        {globals2, [&](TFieldReader& r) { r.Into("refpos", ps.refpos); }}}},
      // No geometric limit here: the global position is taken as it stands.
      {TImportBox::SetGlob,
       {{globals,
         [&](TFieldReader& r) {
           r.Into("glb_pps", ps.glb_pps)
               .Into("glb_size_x", ps.glb_size_x)
               .Into("glb_size_y", ps.glb_size_y)
               .Into("glb_pos_x", ps.glb_pos_x)
               .Into("glb_pos_y", ps.glb_pos_y);
         }}}},
      {TImportBox::SetGeo,
       {{globals,
         [&](TFieldReader& r) {
           r.Into("lin_x", ps.lin_x)
               .Into("lin_y", ps.lin_y)
               .Into("key_x", ps.key_x)
               .Into("key_y", ps.key_y)
               .Into("shear_x", ps.shear_x)
               .Into("shear_y", ps.shear_y)
               .Into("pin_x", ps.pin_x)
               .Into("pin_y", ps.pin_y);
         }}}},
      // The short globals2 form (input_gain;refpos) names no colour columns.
      {TImportBox::SetCol,
       {{globals2,
         [&](TFieldReader& r) {
           r.Into("r_lo", ps.r_lo)
               .Into("g_lo", ps.g_lo)
               .Into("b_lo", ps.b_lo)
               .Into("i_lo", ps.i_lo)
               .Into("r_int", ps.r_int)
               .Into("g_int", ps.g_int)
               .Into("b_int", ps.b_int)
               .Into("i_int", ps.i_int)
               .Into("r_gamma", ps.r_gamma)
               .Into("g_gamma", ps.g_gamma)
               .Into("b_gamma", ps.b_gamma)
               .Into("i_gamma", ps.i_gamma);
         }}}},
      // The sections of later versions (startup, extra, extra15) come with "Other".
      {TImportBox::SetOth,
       {{globals2, [&](TFieldReader& r) { r.Into("input_gain", ps.input_gain); }},
        {db.Find("startup"),
         [&](TFieldReader& r) {
           r.Into("flashad", ps.flashad).Into("lmode", ps.lmode).Into("pmode", ps.pmode);
         }},
        {db.Find("extra"), [&](TFieldReader& r) { r.Into("beamblankshift", ps.beamblankshift); }},
        {db.Find("extra15"), [&](TFieldReader& r) {
           r.Into("player", ps.player)
               .Into("chaser", ps.chaser)
               .Into("glbbpm", ps.glbbpm)
               .Into("glbbpc", ps.glbbpc)
               .Into("glbshift", ps.glbshift)
               .Into("maxconn", ps.maxconn)
               .Into("mobilekind", ps.mobilekind);
         }}}}};
  for (const auto& [box, reads] : settingsReads) {
    if (!wanted(box)) continue;
    for (const auto& [table, read] : reads)
      if (common::TStatus ok = FirstRow(table, read); !ok) return ok;
  }

  if (wanted(TImportBox::SetOth)) {
    if (textdb::TTable* extra15 = db.Find("extra15"); extra15 && extra15->First()) {
      const int oem = extra15->ColumnOf("oemtext");
      if (oem >= 0) ps.SetOemText(extra15->First()->RestFrom(oem));  // the last column may hold ';'
    }
  }
  return {};
}

}  // namespace

common::TStatus TSessionImport::Run(document::TShowDocument& doc) const {
  return RunImports(text_, choices_, doc);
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

bool ImportSession(const std::filesystem::path& path, document::TShowDocument& doc, const TImportHooks& hooks,
                   host::IMessageSink& messages) {
  if (hooks.stopPreview) hooks.stopPreview();

  common::TResult<std::string> text = textdb::ReadWholeFile(path);
  if (!text) {
    messages.ShowMessage(kErrorCaption, text.Error());
    return false;
  }
  TSessionImport import;
  if (!import.Open(std::move(*text), messages, path.filename().string())) return false;

  const bool ok = hooks.choose ? hooks.choose(import.Choices()) : false;
  if (ok) {
    const common::TStatus imported = import.RunAllOrNothing(doc);
    if (!imported) {
      messages.ShowMessage(kErrorCaption, path.filename().string() + ", " + imported.Error());
      return false;
    }
  }
  if (hooks.refreshChaserEditor) hooks.refreshChaserEditor();
  if (hooks.refreshPad) hooks.refreshPad();
  return true;
}

}  // namespace session
