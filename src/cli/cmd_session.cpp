// xsp-cli session: new, resave, dump.
#include <iostream>
#include <sstream>
#include <string>

#include "app/xsp_core.h"
#include "cli.h"
#include "common/win1252.h"
#include "session/session_loader.h"

namespace {

// Core messages go to stderr; the command fails when any was shown.
class StderrMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::cerr << "xsp-cli: " << win1252::ToUtf8(caption) << ": " << win1252::ToUtf8(text) << "\n";
    ++count;
  }
  int count = 0;
};

constexpr const char* kHelp =
    "Usage: xsp-cli session SUBCOMMAND [--config DIR] ARGS...\n"
    "Session files (.kvs).\n\n"
    "Subcommands:\n"
    "  new OUT.kvs            write the show as it stands right after start-up\n"
    "  resave IN.kvs OUT.kvs  load IN into the start-up show and save it as OUT\n"
    "  dump IN.kvs            print the show loaded from IN as JSON\n\n"
    "Options:\n"
    "  --config DIR  folder of xsp.ini (default: the user's configuration folder)\n";

using cli::JsonString;

std::string IntList(const int64_t* values, size_t n) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ",";
    s += std::to_string(values[i]);
  }
  return s + "]";
}

std::string Settings(const document::TSlotSettings& s) {
  return "{\"scanspeed\":" + std::to_string(s.scanspeed) + ",\"picrep\":" + std::to_string(s.pictureRepeat) +
         ",\"blshift\":" + std::to_string(s.blankShift) + ",\"crnshade\":" + std::to_string(s.cornerShade) +
         ",\"colshift\":" + std::to_string(s.colourShift) + "}";
}

std::string Placement(const document::TSlotPlacement& p) {
  return "{\"sx\":" + std::to_string(p.sx) + ",\"sy\":" + std::to_string(p.sy) +
         ",\"px\":" + std::to_string(p.px) + ",\"py\":" + std::to_string(p.py) + "}";
}

std::string Effects(const document::TSlotEffects& e) {
  const int64_t v[] = {e.e1,    e.e1on,    e.e1speed, e.e1int, e.e1param, e.e2,    e.e2on,   e.e2speed,
                       e.e2int, e.e2param, e.e3,      e.e3on,  e.e3speed, e.e3int, e.e3param};
  return IntList(v, 15);
}

std::string Dmx(const dmxdata::TDMXData& d, int slot) {
  int64_t v[dmxdata::TDMXData::kChannels];
  for (int c = 0; c < dmxdata::TDMXData::kChannels; ++c) v[c] = d.GetValue(slot, c);
  return IntList(v, dmxdata::TDMXData::kChannels);
}

std::string DumpJson(const document::TShowDocument& doc) {
  std::ostringstream o;
  const document::TFontChoice& f = doc.font;
  o << "{\n\"font\":{\"ttf\":" << (f.ttf ? "true" : "false") << ",\"name\":" << JsonString(f.name)
    << ",\"size\":" << f.size << ",\"style\":" << f.style << "},\n";
  o << "\"anims\":[\n";
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const anim::TAnimSlot& a = doc.Anim(p);
    o << (p ? ",\n" : "") << "{\"pos\":" << p << ",\"name\":" << JsonString(a.name)
      << ",\"filename\":" << JsonString(a.filename) << ",\"settings\":" << Settings(doc.animsettings[k])
      << ",\"placement\":" << Placement(doc.animplacement[k])
      << ",\"effects\":" << Effects(doc.animeffects[k]) << ",\"dmx\":" << Dmx(doc.animdmx, p) << "}";
  }
  o << "],\n\"texts\":[\n";
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const size_t k = static_cast<size_t>(p);
    const slots::TText& t = doc.Text(p);
    o << (p ? ",\n" : "") << "{\"pos\":" << p << ",\"name\":" << JsonString(t.name)
      << ",\"val\":" << JsonString(t.val) << ",\"settings\":" << Settings(doc.textsettings[k])
      << ",\"placement\":" << Placement(doc.textplacement[k])
      << ",\"effects\":" << Effects(doc.texteffects[k]) << ",\"dmx\":" << Dmx(doc.textdmx, p) << "}";
  }
  o << "],\n\"beams\":[\n";
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TBeam& b = doc.Beam(p);
    const int64_t colours[] = {b.color1, b.color2, b.color3, b.color4};
    const int64_t positions[] = {b.posx1, b.posy1, b.posx2, b.posy2, b.posx3, b.posy3, b.posx4, b.posy4};
    o << (p ? ",\n" : "") << "{\"pos\":" << p << ",\"name\":" << JsonString(b.name)
      << ",\"numbeams\":" << b.numbeams << ",\"colors\":" << IntList(colours, 4)
      << ",\"positions\":" << IntList(positions, 8) << ",\"dmx\":" << Dmx(doc.beamdmx, p) << "}";
  }
  o << "],\n\"chasers\":[\n";
  for (int p = 0; p < document::kSlotsPerKind; ++p) {
    const slots::TChaser& c = doc.Chaser(p);
    const document::TChaseSettings& s = doc.chasesettings[static_cast<size_t>(p)];
    o << (p ? ",\n" : "") << "{\"pos\":" << p << ",\"name\":" << JsonString(c.name) << ",\"bpm\":" << s.bpm
      << ",\"bpcm\":" << s.bpcm << ",\"bpca\":" << s.bpca << ",\"steps\":[";
    bool first = true;
    for (int i = 0; i < slots::TChaser::kSteps; ++i) {
      const slots::TChaserStep* st = c.Step(i);
      if (!st || st->kind == 0) continue;
      o << (first ? "" : ",") << "{\"posnum\":" << i << ",\"art\":" << int{st->kind}
        << ",\"num\":" << int{st->slot} << ",\"bpm\":" << int{st->beats} << "}";
      first = false;
    }
    o << "]}";
  }
  const document::TPlayerSettings& g = doc.settings;
  o << "],\n\"settings\":{";
  const std::pair<const char*, int64_t> fields[] = {
      {"start_adr_slave", g.start_adr_slave},
      {"start_adr_master", g.start_adr_master},
      {"num_channels", g.num_channels},
      {"c_d_1", g.c_d_1},
      {"c_d_2", g.c_d_2},
      {"c_d_3", g.c_d_3},
      {"glb_pps", g.glb_pps},
      {"glb_size_x", g.glb_size_x},
      {"glb_size_y", g.glb_size_y},
      {"glb_pos_x", g.glb_pos_x},
      {"glb_pos_y", g.glb_pos_y},
      {"input_gain", g.input_gain},
      {"ugc_on_off", g.ugc_on_off},
      {"invert_x", g.invert_x},
      {"invert_y", g.invert_y},
      {"lin_x", g.lin_x},
      {"lin_y", g.lin_y},
      {"key_x", g.key_x},
      {"key_y", g.key_y},
      {"shear_x", g.shear_x},
      {"shear_y", g.shear_y},
      {"pin_x", g.pin_x},
      {"pin_y", g.pin_y},
      {"refpos", g.refpos},
      {"r_lo", g.r_lo},
      {"g_lo", g.g_lo},
      {"b_lo", g.b_lo},
      {"i_lo", g.i_lo},
      {"r_int", g.r_int},
      {"g_int", g.g_int},
      {"b_int", g.b_int},
      {"i_int", g.i_int},
      {"r_gamma", g.r_gamma},
      {"g_gamma", g.g_gamma},
      {"b_gamma", g.b_gamma},
      {"i_gamma", g.i_gamma},
      {"flashad", g.flashad},
      {"lmode", g.lmode},
      {"pmode", g.pmode},
      {"player", g.player},
      {"chaser", g.chaser},
      {"beamblankshift", g.beamblankshift},
      {"glbshift", g.glbshift},
      {"glbbpm", g.glbbpm},
      {"glbbpc", g.glbbpc},
      {"maxconn", g.maxconn},
      {"mobilekind", g.mobilekind},
      {"slowcf", g.slowcf},
  };
  for (const auto& [name, value] : fields) o << "\"" << name << "\":" << value << ",";
  o << "\"oemtext\":" << JsonString(g.OemText()) << "}\n}\n";
  return o.str();
}

int RunSession(const cli::Args& in) {
  cli::Args args = in;
  if (args.empty()) {
    std::cerr << kHelp;
    return 2;
  }
  if (cli::WantsHelp(args)) {
    std::cout << kHelp;
    return 0;
  }
  const std::string config = cli::TakeOption(args, "--config");
  const std::string sub = args[0];
  args.erase(args.begin());

  StderrMessages messages;
  app::TXspCore core(config.empty() ? options::TOptions::DefaultDir() : std::filesystem::path(config),
                     &messages);
  core.StartUp();

  if (sub == "new") {
    if (args.size() != 1) return cli::Fail("usage: xsp-cli session new OUT.kvs");
    return core.SaveSession(args[0]) ? 0 : 1;
  }
  if (sub == "resave") {
    if (args.size() != 2) return cli::Fail("usage: xsp-cli session resave IN.kvs OUT.kvs");
    if (core.LoadSession(args[0]) != session::TLoadResult::Loaded) return 1;
    return core.SaveSession(args[1]) ? 0 : 1;
  }
  if (sub == "dump") {
    if (args.size() != 1) return cli::Fail("usage: xsp-cli session dump IN.kvs");
    if (core.LoadSession(args[0]) != session::TLoadResult::Loaded) return 1;
    std::cout << DumpJson(core.Document());
    return 0;
  }
  return cli::Fail("unknown session subcommand '" + sub + "' (try 'xsp-cli session --help')");
}

const cli::Command kSession{"session", "Session files: new, resave, dump", RunSession};

}  // namespace
