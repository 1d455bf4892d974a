// xsp-cli session: new, resave, dump, import, fields.
#include <algorithm>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/xsp_core.h"
#include "cli.h"
#include "common/win1252.h"
#include "document/player_settings.h"
#include "editors/field_help.h"
#include "editors/possize.h"
#include "session/import.h"
#include "session/session_loader.h"

namespace {

using cli::Json;
using cli::Utf8;

// Implements the session commands new, resave, dump (JSON or explained text), import and fields.
// Every command except fields builds a TXspCore from the --config folder, with core messages going
// to stderr, and calls StartUp before it loads, imports or saves through that core. Options are
// parsed into shared argument structs that the run callbacks capture, so the values are complete
// when a callback runs. DumpJson and TExplainer walk the same document parts: font or player
// settings, then animations, texts, beams and chasers, each through small per-part helpers.
// PrintFieldReference prints the same field-help table that the explainer looks up by key.
Json Settings(const document::TSlotSettings& s) {
  return {{"scanspeed", s.scanspeed},
          {"picrep", s.pictureRepeat},
          {"blshift", s.blankShift},
          {"crnshade", s.cornerShade},
          {"colshift", s.colourShift}};
}

Json Placement(const document::TSlotPlacement& p) {
  return {{"sx", p.sx}, {"sy", p.sy}, {"px", p.px}, {"py", p.py}};
}

// Fifteen numbers in a fixed order, five per effect (type, on, speed, int, param), so readers
// index them by position, e.g. e2speed is element 7.
Json Effects(const document::TSlotEffects& e) {
  return Json::array({e.e1, e.e1on, e.e1speed, e.e1int, e.e1param, e.e2, e.e2on, e.e2speed, e.e2int,
                      e.e2param, e.e3, e.e3on, e.e3speed, e.e3int, e.e3param});
}

// One entry per DMX channel of the given slot, each converted to int.
Json Dmx(const dmxdata::TDMXData& d, int slot) {
  Json values = Json::array();
  for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) values.push_back(int{d.GetValue(slot, c)});
  return values;
}

// Every slot index from 0 to kSlotsPerKind-1 is listed whether used or not, with pos kept 0-based.
// Names and texts pass through Utf8 before they enter the JSON.
Json DumpJson(const document::TShowDocument& doc) {
  const document::TFontChoice& f = doc.font;
  Json show{{"font", {{"ttf", f.ttf}, {"name", Utf8(f.name)}, {"size", f.size}, {"style", f.style}}}};
  // The assignment returns a reference to the array stored in show, so the push_back calls below
  // fill the object in place.
  Json& anims = show["anims"] = Json::array();
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const anim::TAnimSlot& a = doc.Anim(p);
    anims.push_back({{"pos", p},
                     {"name", Utf8(a.name)},
                     {"filename", Utf8(a.filename)},
                     {"settings", Settings(doc.animsettings[k])},
                     {"placement", Placement(doc.animplacement[k])},
                     {"effects", Effects(doc.animeffects[k])},
                     {"dmx", Dmx(doc.animdmx, p)}});
  }
  Json& texts = show["texts"] = Json::array();
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const slots::TText& t = doc.Text(p);
    texts.push_back({{"pos", p},
                     {"name", Utf8(t.name)},
                     {"val", Utf8(t.val)},
                     {"settings", Settings(doc.textsettings[k])},
                     {"placement", Placement(doc.textplacement[k])},
                     {"effects", Effects(doc.texteffects[k])},
                     {"dmx", Dmx(doc.textdmx, p)}});
  }
  Json& beams = show["beams"] = Json::array();
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TBeam& b = doc.Beam(p);
    beams.push_back({{"pos", p},
                     {"name", Utf8(b.name)},
                     {"numbeams", b.numbeams},
                     {"colors", {b.color1, b.color2, b.color3, b.color4}},
                     {"positions", {b.posx1, b.posy1, b.posx2, b.posy2, b.posx3, b.posy3, b.posx4, b.posy4}},
                     {"dmx", Dmx(doc.beamdmx, p)}});
  }
  Json& chasers = show["chasers"] = Json::array();
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TChaser& c = doc.Chaser(p);
    const document::TChaseSettings& s = doc.chasesettings[static_cast<size_t>(p)];
    Json steps = Json::array();
    for (int i = 0; i < slots::TChaser::kSteps; ++i) {
      const slots::TChaserStep* st = c.Step(i);
      // Missing steps and steps of kind 0 are left out, and posnum keeps the step's index so gaps
      // between steps remain visible.
      if (!st || st->kind == 0) continue;
      steps.push_back(
          {{"posnum", i}, {"art", int{st->kind}}, {"num", int{st->slot}}, {"bpm", int{st->beats}}});
    }
    chasers.push_back({{"pos", p},
                       {"name", Utf8(c.name)},
                       {"bpm", s.bpm},
                       {"bpcm", s.bpcm},
                       {"bpca", s.bpca},
                       {"steps", std::move(steps)}});
  }
  const document::TPlayerSettings& g = doc.settings;
  Json& settings = show["settings"] = Json::object();
  // The settings are packed once into their record, and each field descriptor reads its value out
  // of that record under its own name.
  const auto record = g.Pack();
  for (const document::TPlayerSettingField& field : document::kPlayerSettingFields)
    settings[std::string(field.name)] = field.ValueIn(record.data());
  settings["oemtext"] = Utf8(g.OemText());
  return show;
}

// --- session dump --explain: each value with what it does on the player ---

class TExplainer {
 public:
  // Writes the explained dump as headings and indented "name = value" lines. Each line is followed
  // by the help text for its key, when the help table has that key.
  explicit TExplainer(std::ostream& out) : out_(out) {}
  void Heading(const std::string& text) { out_ << "\n" << text << "\n"; }
  // "  name = value" and, below it, the explanation of key.
  void Value(const std::string& name, const std::string& value, std::string_view key) {
    out_ << "  " << name << " = " << value << "\n";
    // Keys without a help entry print the value alone. Paragraph breaks become a single space so
    // each paragraph joins the next, while single newlines are kept as they are.
    if (const editors::TFieldHelp* help = editors::FindFieldHelp(key)) {
      std::string text = editors::DetailText(*help);
      for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at))
        text.replace(at, 2, " ");
      out_ << "      " << Utf8(text) << "\n";
    }
  }
  void Value(const std::string& name, int value, std::string_view key) {
    Value(name, std::to_string(value), key);
  }

  // The kind prefixes each help key, e.g. "text" looks up text.scanspeed, so animations and texts
  // each get their own explanations.
  void Settings(const char* kind, const document::TSlotSettings& s) {
    const std::string k(kind);
    Value("scanspeed", s.scanspeed, k + ".scanspeed");
    Value("picrep", s.pictureRepeat, k + ".picrep");
    Value("blshift", s.blankShift, k + ".blshift");
    Value("crnshade", s.cornerShade, k + ".crnshade");
    Value("colshift", s.colourShift, k + ".colshift");
  }
  void Placement(const document::TSlotPlacement& p) {
    Value("sx", p.sx, "possize.sx");
    Value("sy", p.sy, "possize.sy");
    Value("px", p.px, "possize.px");
    Value("py", p.py, "possize.py");
  }
  void Effects(const document::TSlotEffects& e) {
    // The values are grouped per effect so that one loop prints e1 to e3 with shared help keys.
    // The effect type is shown as its text followed by its number in brackets.
    const int8_t values[3][5] = {{e.e1, e.e1on, e.e1speed, e.e1int, e.e1param},
                                 {e.e2, e.e2on, e.e2speed, e.e2int, e.e2param},
                                 {e.e3, e.e3on, e.e3speed, e.e3int, e.e3param}};
    for (int n = 0; n < 3; ++n) {
      const std::string field = "e" + std::to_string(n + 1);
      const int8_t* v = values[n];
      Value(field, editors::TPosSizeModel::EffectText(v[0]) + " (" + std::to_string(v[0]) + ")",
            "possize.effect");
      Value(field + "on", v[1], "possize.effect_on");
      Value(field + "speed", v[2], "possize.effect_speed");
      Value(field + "int", v[3], "possize.effect_int");
      Value(field + "param", v[4], "possize.effect_param");
    }
  }
  // All channels go on one space-separated line and share a single help entry.
  void Dmx(const dmxdata::TDMXData& d, int slot) {
    std::string values;
    for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c)
      values += (c ? " " : "") + std::to_string(int{d.GetValue(slot, c)});
    Value("dmx (channels 1-16)", values, "dmx.channel");
  }

 private:
  std::ostream& out_;
};

// Slot numbers are shown 1-based, e.g. p = 0 with name "Intro" gives: Animation 1 "Intro". The
// JSON dump keeps pos 0-based.
std::string SlotTitle(const char* kind, int p, const std::string& name) {
  return std::string(kind) + " " + std::to_string(p + 1) + " \"" + Utf8(name) + "\"";
}

// True as soon as any channel of the slot is non-zero. It keeps beams that match the defaults but
// carry DMX values in the output.
bool HasDmx(const dmxdata::TDMXData& d, int slot) {
  for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c)
    if (d.GetValue(slot, c) != 0) return true;
  return false;
}

// Only the fields listed in kBeamFields are compared, each through its member pointer against its
// default.
bool IsDefaultBeam(const slots::TBeam& b) {
  for (const slots::TBeamField& f : slots::kBeamFields)
    if (b.*f.field != f.byDefault) return false;
  return true;
}

// The player-wide settings, then every slot in use (animations with a file,
// texts with a value, beams that differ from the default beams or carry DMX
// values, chasers with steps), each value followed by its explanation.
int PrintExplained(const document::TShowDocument& doc) {
  TExplainer x(std::cout);
  std::cout << "Each value of the show with what it does on the player; slots not in use are left out.\n";
  x.Heading("Player settings (ZEPHRA Settings)");
  // The same packing as in DumpJson, so both outputs show the same setting values under the same
  // names.
  const auto record = doc.settings.Pack();
  for (const document::TPlayerSettingField& field : document::kPlayerSettingFields)
    x.Value(std::string(field.name), field.ValueIn(record.data()), "player." + std::string(field.name));
  x.Value("oemtext", "\"" + Utf8(doc.settings.OemText()) + "\"", "player.oemtext");
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const anim::TAnimSlot& a = doc.Anim(p);
    // An animation slot counts as used only when it has a file name.
    if (a.filename.empty()) continue;
    x.Heading(SlotTitle("Animation", p, a.name) + " " + Utf8(a.filename));
    x.Settings("anim", doc.animsettings[k]);
    x.Placement(doc.animplacement[k]);
    x.Effects(doc.animeffects[k]);
    x.Dmx(doc.animdmx, p);
  }
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const slots::TText& t = doc.Text(p);
    if (!t.IsUsed()) continue;
    x.Heading(SlotTitle("Text", p, t.name));
    x.Value("val", "\"" + Utf8(t.val) + "\"", "text.val");
    x.Settings("text", doc.textsettings[k]);
    x.Placement(doc.textplacement[k]);
    x.Effects(doc.texteffects[k]);
    x.Dmx(doc.textdmx, p);
  }
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TBeam& b = doc.Beam(p);
    if (IsDefaultBeam(b) && !HasDmx(doc.beamdmx, p)) continue;
    x.Heading(SlotTitle("Beam", p, b.name));
    for (const slots::TBeamField& f : slots::kBeamFields)
      x.Value(std::string(f.name), b.*f.field, "beam." + std::string(f.name));
    x.Dmx(doc.beamdmx, p);
  }
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TChaser& c = doc.Chaser(p);
    if (c.IsEmpty()) continue;
    const document::TChaseSettings& s = doc.chasesettings[static_cast<size_t>(p)];
    x.Heading(SlotTitle("Chaser", p, c.name));
    x.Value("bpm", s.bpm, "chaser.bpm");
    x.Value("bpcm", s.bpcm, "chaser.bpcm");
    x.Value("bpca", s.bpca, "chaser.bpca");
    // Kinds 1 to 3 get a letter prefix and larger kinds get their number; kind 0 is skipped below.
    // E.g. step index 0 of kind 2 on slot 0 prints "step 1 (T 1) time".
    static const char* const kKinds[] = {"", "A ", "T ", "B "};
    for (int i = 0; i < slots::TChaser::kSteps; ++i) {
      const slots::TChaserStep* st = c.Step(i);
      if (!st || st->kind == 0) continue;
      const std::string kind = st->kind <= 3 ? kKinds[st->kind] : "kind " + std::to_string(st->kind) + " ";
      x.Value("step " + std::to_string(i + 1) + " (" + kind + std::to_string(st->slot + 1) + ") time",
              st->beats, "chaser.time");
    }
  }
  std::cout.flush();
  // The stream is checked after the flush, so a failed write to stdout returns 1.
  return std::cout ? 0 : 1;
}

// --- session fields: every explanation of the table as Markdown tables ---

// The heading of a group of the table, by its keys' first part.
std::string GroupTitle(std::string_view group) {
  static const std::pair<std::string_view, std::string_view> kTitles[] = {
      {"anim", "The animation grid (Anims)"},
      {"anims", "The Anims page"},
      {"files", "The file browser"},
      {"text", "The text grid (Texte)"},
      {"beam", "The beam grid (Beams)"},
      {"chaser", "The Chaser page"},
      {"possize", "Pos/Size/Effects"},
      {"dmx", "DMX values"},
      {"player", "Menu settings: the player's settings"},
      {"pad", "The pad: the player's front"},
      {"window", "The window's other controls"},
      {"font", "The fonts (Text menu)"},
      {"card", "The card dialogs"},
      {"import", "Import session"},
      {"options", "Options"}};
  // A prefix that has no entry here is used as its own heading.
  for (const auto& [key, title] : kTitles)
    if (key == group) return std::string(title);
  return std::string(group);
}

// Text for a cell of a Markdown table: one line, '|' escaped.
std::string Cell(std::string_view text) {
  // Escaping runs on the stored text, before the Utf8 conversion.
  std::string cell;
  for (char c : text) {
    if (c == '|')
      cell += "\\|";
    else
      cell += c == '\n' ? ' ' : c;
  }
  return Utf8(cell);
}

// Each field, column, key and control the program explains, group by group
// as the window shows them: caption, what it does, range and default.
int PrintFieldReference() {
  const std::span<const editors::TFieldHelp> table = editors::FieldHelpTable();
  std::vector<std::string_view> groups;
  for (const editors::TFieldHelp& h : table) {
    // Groups are kept in order of first appearance in the table. A key without '.' forms a group
    // of its whole key, because find returns npos and substr then takes the rest.
    const std::string_view group = h.key.substr(0, h.key.find('.'));
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::cout
      << "# Field reference\n\nWhat each value, column, key and control does on the player, the values it "
         "takes and its default in a new show: the texts of the tooltips and of \"What's This\".\n";
  for (std::string_view group : groups) {
    std::cout << "\n## " << GroupTitle(group)
              << "\n\n| Field | What it does | Range | Default |\n|---|-----------|----|--|\n";
    // Each group rescans the whole table, so the entries of one group need not be adjacent in it.
    for (const editors::TFieldHelp& h : table) {
      if (h.key.substr(0, h.key.find('.')) != group) continue;
      // '&' characters and trailing colons are removed, e.g. "&Speed:" becomes "Speed". An empty
      // caption falls back to the key.
      std::string caption(h.caption);
      std::erase(caption, '&');
      while (caption.ends_with(':')) caption.pop_back();
      std::string what(h.summary);
      if (!h.details.empty()) what += " " + std::string(h.details);
      std::cout << "| " << Cell(caption.empty() ? h.key : caption) << " | " << Cell(what) << " | "
                << Cell(editors::RangeText(h)) << " | " << Cell(h.byDefault) << " |\n";
    }
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

// Shared by all session subcommands. --config belongs to the group, every subcommand binds FILES
// to the same vector, and only dump sets explain.
struct TSessionArgs {
  std::string config;
  std::vector<std::string> files;
  bool explain = false;
};

// Runs one session subcommand on the start-up show; core messages go to stderr.
template <typename Run>
CLI::App* AddSubcommand(CLI::App& group, const std::shared_ptr<TSessionArgs>& args, const char* name,
                        const char* summary, const char* files, Run run) {
  // Only the subcommand that is parsed fills args->files, so the shared vector holds just its
  // files.
  CLI::App* sub = group.add_subcommand(name, summary);
  sub->fallthrough();  // --config may follow the subcommand
  sub->add_option("FILES", args->files, files);
  // The core is built when the subcommand runs, after --config has been parsed. messages is
  // declared first so that it outlives core, which is given its address.
  cli::OnRun(*sub, [args, run] {
    cli::TStderrMessages messages;
    app::TXspCore core(cli::ConfigDir(args->config), &messages);
    core.StartUp();
    return run(core, args->files);
  });
  return sub;
}

// The import dialog's boxes as options of "session import".
struct TImportArgs {
  // The file to save; an empty value is refused by Import.
  std::string out;
  bool all = false;
  // Boxes in the order their flags appear on the command line; a flag given twice adds its box
  // twice.
  std::vector<session::TImportBox> wanted;
};

// "session import": loads INTO, imports the chosen parts of SOURCE through the
// command the window runs, saves OUT. Nothing is written when anything fails.
int Import(app::TXspCore& core, const std::vector<std::string>& files, const TImportArgs& a) {
  using session::TImportBox;
  // SOURCE is files[0] and INTO is files[1], and --out is required.
  if (files.size() != 2 || a.out.empty())
    return cli::Fail("usage: xsp-cli session import SOURCE.kvs INTO.kvs --out OUT.kvs [--all | --anims ...]");
  if (!a.all && a.wanted.empty()) return cli::Fail("session import: give --all or the parts to import");
  // INTO is loaded first so that the import merges into it. A failed load returns 1 and writes
  // nothing.
  if (core.LoadSession(files[1]) != session::TLoadResult::Loaded) return 1;

  std::string refused;
  session::TImportHooks hooks;
  // --all ticks six boxes without checking them; AllSet is among them, while the separate Set
  // flags stay unticked. Each box asked for by a flag is ticked even when disabled, and the
  // caption of every disabled one is collected in refused.
  hooks.choose = [&](session::TImportChoices& choices) {
    if (a.all) {
      for (TImportBox box : {TImportBox::AnimFilenames, TImportBox::Beams, TImportBox::AnimDMX,
                             TImportBox::TextDMX, TImportBox::BeamDMX, TImportBox::AllSet})
        choices.SetTicked(box, true);
    }
    for (TImportBox box : a.wanted) {
      if (!choices.Enabled(box)) refused += std::string(refused.empty() ? "" : ", ") + choices.Caption(box);
      choices.SetTicked(box, true);
    }
    // A part the file cannot give is refused as a whole, as nothing is imported then.
    return refused.empty();
  };
  // "Version mismatch" only warns, as in the window: the file names come in.
  if (!session::ImportSession(files[0], core.Document(), hooks, core.Messages())) return 1;
  // refused is checked after ImportSession so that the error names exactly the parts SOURCE could
  // not give. The document is not saved.
  if (!refused.empty())
    return cli::Fail("session import: " + files[0] + " offers only the animation file names (not " + refused +
                     "); nothing written");
  // A failed save returns 1.
  return core.SaveSession(a.out) ? 0 : 1;
}

void AddImport(CLI::App& group, const std::shared_ptr<TSessionArgs>& args) {
  using session::TImportBox;
  // Kept behind a shared_ptr like args, because the flag callbacks and the run callback use it
  // after AddImport returns.
  auto a = std::make_shared<TImportArgs>();
  CLI::App* sub = group.add_subcommand(
      "import", "load INTO, import the chosen parts of SOURCE as \"Import session\" does, save as OUT");
  sub->fallthrough();
  sub->add_option("FILES", args->files, "SOURCE.kvs INTO.kvs");
  sub->add_option("--out", a->out, "the session file to save (not written when anything fails)");
  sub->add_flag("--all", a->all, "everything SOURCE offers");
  struct TBoxOption {
    const char* flag;
    TImportBox box;
  };
  // Each flag appends its box to wanted when given. Its help text is the import dialog's caption
  // for that box, in quotes.
  static const TBoxOption kBoxes[] = {
      {"--anims", TImportBox::AnimFilenames}, {"--beams", TImportBox::Beams},
      {"--anim-dmx", TImportBox::AnimDMX},    {"--text-dmx", TImportBox::TextDMX},
      {"--beam-dmx", TImportBox::BeamDMX},    {"--dmx", TImportBox::SetDMX},
      {"--globals", TImportBox::SetGlob},     {"--geo", TImportBox::SetGeo},
      {"--color", TImportBox::SetCol},        {"--other", TImportBox::SetOth}};
  for (const TBoxOption& o : kBoxes) {
    sub->add_flag_callback(
        o.flag, [a, box = o.box] { a->wanted.push_back(box); },
        std::string("\"") + session::TImportChoices::Caption(o.box) + "\"");
  }
  sub->footer(
      "SOURCE files of version 1.0 and 1.1 (and of unknown versions) offer --anims only; asking them\n"
      "for more fails and writes nothing.");
  // AddSubcommand's run receives only the core and the files, so import builds its own core here
  // in order to pass TImportArgs too.
  cli::OnRun(*sub, [args, a] {
    cli::TStderrMessages messages;
    app::TXspCore core(cli::ConfigDir(args->config), &messages);
    core.StartUp();
    return Import(core, args->files, *a);
  });
}

void AddSession(CLI::App& group) {
  auto args = std::make_shared<TSessionArgs>();
  // --config is defined on the group; the subcommands' fallthrough lets it also come after the
  // subcommand name.
  group.add_option("--config", args->config, "folder of xsp.ini (default: the user's configuration folder)");
  using Files = std::vector<std::string>;
  // Saves whatever StartUp left in the core, without loading anything first.
  AddSubcommand(group, args, "new", "write the show as it stands right after start-up", "OUT.kvs",
                [](app::TXspCore& core, const Files& files) {
                  if (files.size() != 1) return cli::Fail("usage: xsp-cli session new OUT.kvs");
                  return core.SaveSession(files[0]) ? 0 : 1;
                });
  // Loading into the start-up show and then saving writes IN back in the format SaveSession
  // produces.
  AddSubcommand(group, args, "resave", "load IN into the start-up show and save it as OUT", "IN.kvs OUT.kvs",
                [](app::TXspCore& core, const Files& files) {
                  if (files.size() != 2) return cli::Fail("usage: xsp-cli session resave IN.kvs OUT.kvs");
                  if (core.LoadSession(files[0]) != session::TLoadResult::Loaded) return 1;
                  return core.SaveSession(files[1]) ? 0 : 1;
                });
  // The lambda captures args so it can read --explain, which is added below but parsed before the
  // callback runs.
  CLI::App* dump = AddSubcommand(group, args, "dump", "print the show loaded from IN as JSON", "IN.kvs",
                                 [args](app::TXspCore& core, const Files& files) {
                                   if (files.size() != 1)
                                     return cli::Fail("usage: xsp-cli session dump IN.kvs");
                                   if (core.LoadSession(files[0]) != session::TLoadResult::Loaded) return 1;
                                   if (args->explain) return PrintExplained(core.Document());
                                   return cli::PrintJson(DumpJson(core.Document()));
                                 });
  dump->add_flag("--explain", args->explain,
                 "instead of JSON, print each value with what it does on the player, its range and default "
                 "(the window's tooltips)");
  AddImport(group, args);
  // fields uses neither a core, files nor --config.
  CLI::App* fields = group.add_subcommand(
      "fields",
      "print what each value, column, key and control does, its range and default, as Markdown tables");
  cli::OnRun(*fields, [] { return PrintFieldReference(); });
}

// The command's name, its one-line summary and the function that adds its subcommands.
const cli::TCommandGroup kSession{
    "session", "Session files: new, resave, dump, import; fields: what each value does", AddSession};

}  // namespace
