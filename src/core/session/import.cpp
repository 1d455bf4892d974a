#include "session/import.h"

#include <cstdint>
#include <utility>

#include "session/TextDB.h"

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

// Reads integer fields of one record into typed targets; stops at the first
// field that is not an integer. Values are stored into the target's width
// without a range check (modulo 2^n), as the session loader does.
class TFieldReader {
 public:
  TFieldReader(const textdb::CRecord& rec, std::string& error) : rec_(rec), error_(error) {}

  template <class T>
  bool Into(int field, T& target) {
    int32_t v = 0;
    if (!rec_.FieldInt(field, v, error_)) return false;
    target = static_cast<T>(v);
    return true;
  }

 private:
  const textdb::CRecord& rec_;
  std::string& error_;
};

// Calls row(k, record) for up to 64 records from the first; false when row fails.
template <class F>
bool ForRows(textdb::CTextTable* table, F&& row) {
  if (!table) return true;  // a missing section imports nothing
  int k = 0;
  for (const textdb::CRecord* rec = table->First(); rec && k < kRows; rec = table->Next(), ++k)
    if (!row(k, *rec)) return false;
  return true;
}

// The first record of a one-row section, or nullptr.
const textdb::CRecord* FirstRow(textdb::CTextTable* table) { return table ? table->First() : nullptr; }

bool ImportDMX(textdb::CTextTable* table, dmxdata::TDMXData& dmx, std::string& error) {
  return ForRows(table, [&](int k, const textdb::CRecord& rec) {
    TFieldReader r(rec, error);
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) {
      uint8_t v = 0;
      if (!r.Into(c + 1, v)) return false;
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
  full_ = version == "# 1.2";
  if (!full_ && version != "# 1.0" && version != "# 1.1")
    messages.ShowMessage(kLoadError, "Version mismatch");
  choices_.Reset(full_);
  return true;
}

bool TSessionImport::Run(document::TShowDocument& doc, std::string& error) const {
  textdb::CTextDB db;
  db.Load(text_);
  auto wanted = [&](TImportBox box) { return choices_.Ticked(box) && choices_.Enabled(box); };
  auto& ps = doc.settings;

  if (wanted(TImportBox::AnimFilenames)) {
    const bool ok = ForRows(db.Find("anims"), [&](int k, const textdb::CRecord& rec) {
      anim::TAnimSlot& a = doc.Anim(k);
      // The file name is the row's last column; a ';' inside it belongs to it.
      a.filename = rec.RestFrom(2);
      a.Clear();  // frames come from the new file when next needed
      return true;
    });
    if (!ok) return false;
  }

  if (wanted(TImportBox::Beams)) {
    bool ok = ForRows(db.Find("beamparams"), [&](int k, const textdb::CRecord& rec) {
      slots::TBeam& b = doc.Beam(k);
      TFieldReader r(rec, error);
      int32_t* fields[] = {&b.numbeams, &b.color1, &b.color2, &b.color3, &b.color4, &b.posx1, &b.posy1,
                           &b.posx2,    &b.posy2,  &b.posx3,  &b.posy3,  &b.posx4,  &b.posy4};
      for (int f = 0; f < 13; ++f)
        if (!r.Into(f + 1, *fields[f])) return false;
      return true;
    });
    if (!ok) return false;
    ok = ForRows(db.Find("beams"), [&](int k, const textdb::CRecord& rec) {
      doc.Beam(k).name = rec.RestFrom(1);  // the name is the row's last column
      return true;
    });
    if (!ok) return false;
  }

  if (wanted(TImportBox::AnimDMX) && !ImportDMX(db.Find("animdmx"), doc.animdmx, error)) return false;
  if (wanted(TImportBox::TextDMX) && !ImportDMX(db.Find("textdmx"), doc.textdmx, error)) return false;
  if (wanted(TImportBox::BeamDMX) && !ImportDMX(db.Find("beamdmx"), doc.beamdmx, error)) return false;

  textdb::CTextTable* globals = db.Find("globals");
  textdb::CTextTable* globals2 = db.Find("globals2");

  if (wanted(TImportBox::SetDMX)) {
    if (const textdb::CRecord* rec = FirstRow(globals)) {
      TFieldReader r(*rec, error);
      if (!r.Into(0, ps.start_adr_slave) || !r.Into(1, ps.start_adr_master) || !r.Into(2, ps.num_channels))
        return false;
    }
    if (const textdb::CRecord* rec = FirstRow(globals2)) {
      TFieldReader r(*rec, error);
      if (!r.Into(1, ps.refpos)) return false;
    }
  }

  if (wanted(TImportBox::SetGlob)) {
    if (const textdb::CRecord* rec = FirstRow(globals)) {
      // No geometric limit here: the global position is taken as it stands.
      TFieldReader r(*rec, error);
      if (!r.Into(6, ps.glb_pps) || !r.Into(7, ps.glb_size_x) || !r.Into(8, ps.glb_size_y) ||
          !r.Into(9, ps.glb_pos_x) || !r.Into(10, ps.glb_pos_y))
        return false;
    }
  }

  if (wanted(TImportBox::SetGeo)) {
    if (const textdb::CRecord* rec = FirstRow(globals)) {
      TFieldReader r(*rec, error);
      uint8_t* fields[] = {&ps.lin_x,   &ps.lin_y,   &ps.key_x, &ps.key_y,
                           &ps.shear_x, &ps.shear_y, &ps.pin_x, &ps.pin_y};
      for (int f = 0; f < 8; ++f)
        if (!r.Into(14 + f, *fields[f])) return false;
    }
  }

  if (wanted(TImportBox::SetCol)) {
    // The short globals2 form (input_gain;refpos) carries no colour fields.
    if (globals2 && globals2->Columns() >= 3) {
      if (const textdb::CRecord* rec = FirstRow(globals2)) {
        TFieldReader r(*rec, error);
        uint8_t* fields[] = {&ps.r_lo,  &ps.g_lo,  &ps.b_lo,    &ps.i_lo,    &ps.r_int,   &ps.g_int,
                             &ps.b_int, &ps.i_int, &ps.r_gamma, &ps.g_gamma, &ps.b_gamma, &ps.i_gamma};
        for (int f = 0; f < 12; ++f)
          if (!r.Into(2 + f, *fields[f])) return false;
      }
    }
  }

  if (wanted(TImportBox::SetOth)) {
    if (const textdb::CRecord* rec = FirstRow(globals2)) {
      TFieldReader r(*rec, error);
      if (!r.Into(0, ps.input_gain)) return false;
    }
    if (const textdb::CRecord* rec = FirstRow(db.Find("startup"))) {
      TFieldReader r(*rec, error);
      if (!r.Into(0, ps.flashad) || !r.Into(1, ps.lmode) || !r.Into(2, ps.pmode)) return false;
    }
  }
  return true;
}

bool ImportSession(const std::filesystem::path& path, document::TShowDocument& doc,
                   document::TGridText& grids, const TImportHooks& hooks, host::IMessageSink& messages) {
  if (hooks.stopPreview) hooks.stopPreview();
  // Unsaved grid edits must survive the refresh at the end.
  doc.SyncFromEditors(grids);

  std::string text, error;
  if (!textdb::ReadWholeFile(path, text, error)) {
    messages.ShowMessage(kErrorCaption, error);
    return false;
  }
  TSessionImport import;
  if (!import.Open(std::move(text), messages)) return false;

  const bool ok = hooks.choose ? hooks.choose(import.Choices()) : false;
  if (ok && !import.Run(doc, error)) {
    messages.ShowMessage(kErrorCaption, error);
    return false;
  }
  if (hooks.refreshChaserEditor) hooks.refreshChaserEditor();
  doc.RefreshEditors(grids);
  if (hooks.refreshPad) hooks.refreshPad();
  return true;
}

}  // namespace session
