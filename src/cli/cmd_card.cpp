// xsp-cli card: write a session to a card, read a card into a session, list a
// card's contents and its caller phone numbers. A drive is a block device or a
// FAT volume image file.
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "app/card_commands.h"
#include "app/xsp_core.h"
#include "cli.h"
#include "common/win1252.h"

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli card SUBCOMMAND ... [--config DIR]\n"
    "The show on a CompactFlash card (a block device or a FAT volume image file).\n\n"
    "Subcommands:\n"
    "  write SESSION.kvs --to DRIVE   load the session into the start-up show and write it to DRIVE\n"
    "  read DRIVE --session OUT.kvs   read DRIVE into the start-up show and save it as OUT\n"
    "  list DRIVE [--json]            the animations, texts and chasers on DRIVE\n"
    "  phones DRIVE [--csv OUT]       the caller phone numbers the player stored on DRIVE\n\n"
    "Options:\n"
    "  --config DIR  folder of xsp.ini (default: the user's configuration folder)\n"
    "Progress goes to stderr when it is a terminal. Writing overwrites the card's data area\n"
    "without asking.\n\n"
    "Exit codes: 0 done, 1 failed (nothing or a cleared show on the card), 2 usage,\n"
    "3 written but animation slots were left out (listed on stderr).\n";

class StderrMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::cerr << "xsp-cli: " << win1252::ToUtf8(caption) << " " << win1252::ToUtf8(text) << "\n";
    ++count;
  }
  int count = 0;
};

// One status line on a terminal, rewritten in place.
class TerminalProgress : public app::ICardProgress {
 public:
  TerminalProgress() : active_(::isatty(STDERR_FILENO) == 1) {}
  void SetWorkLabel(const std::string& t) override { work_ = t, Show(); }
  void SetAction(const std::string& t) override { action_ = win1252::ToUtf8(t), Show(); }
  void SetProgress(int p) override { progress_ = p, Show(); }
  void SetTransfer(int p) override {
    if (p != transfer_) transfer_ = p, Show();
  }
  void End() override {
    if (active_ && shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
  }

 private:
  void Show() {
    if (!active_) return;
    std::cerr << "\r\033[K" << work_ << ": " << action_ << "  " << progress_ << "% / " << transfer_ << "%"
              << std::flush;
    shown_ = true;
  }
  bool active_;
  bool shown_ = false;
  std::string work_, action_;
  int progress_ = 0, transfer_ = 0;
};

// The start-up show with its glyph set and card image, as the window program has it.
struct Session {
  explicit Session(const std::string& config)
      : core(config.empty() ? options::TOptions::DefaultDir() : std::filesystem::path(config), &messages) {
    core.StartUp();
  }
  StderrMessages messages;
  app::TXspCore core;
  TerminalProgress progress;
};

bool LoadInto(Session& s, const std::string& file) {
  return s.core.LoadSession(file) == session::TLoadResult::Loaded;
}

int Write(cli::Args args, const std::string& config) {
  const std::string drive = cli::TakeOption(args, "--to");
  if (args.size() != 1 || drive.empty())
    return cli::Fail("card write: give SESSION.kvs and --to DRIVE (see --help)");
  Session s(config);
  if (!LoadInto(s, args[0])) return cli::Fail("card write: cannot load " + args[0]);
  if (!s.core.WriteCard(drive, &s.progress)) return cli::Fail("card write: " + s.core.Cards().LastError());
  const auto& r = s.core.Cards().LastWriteReport();
  std::cout << "wrote " << r.animationsWritten << " animation(s) to " << drive;
  if (r.animationsInPlace) std::cout << ", " << r.animationsInPlace << " left in place";
  if (!r.skipped.empty()) std::cout << ", " << r.skipped.size() << " skipped";
  std::cout << "\n";
  // The report of what was left out went to stderr; a script sees it in the code.
  return r.Complete() ? 0 : 3;
}

int Read(cli::Args args, const std::string& config) {
  const std::string out = cli::TakeOption(args, "--session");
  if (args.size() != 1 || out.empty())
    return cli::Fail("card read: give DRIVE and --session OUT.kvs (see --help)");
  Session s(config);
  if (!s.core.ReadCard(args[0], &s.progress)) return cli::Fail("card read: " + s.core.Cards().LastError());
  if (!s.core.SaveSession(out)) return cli::Fail("card read: cannot save " + out);
  return 0;
}

std::string JsonList(const std::vector<std::string>& values, const char* key,
                     const std::vector<bool>* empty = nullptr) {
  std::string o = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    o += (i ? ",\n  " : "\n  ");
    o += "{\"slot\":" + std::to_string(i + 1) + ",\"" + key + "\":" + cli::JsonString(values[i]);
    if (empty) o += std::string(",\"empty\":") + ((*empty)[i] ? "true" : "false");
    o += "}";
  }
  return o + "\n]";
}

int List(cli::Args args, const std::string& config) {
  const bool json = cli::TakeFlag(args, "--json");
  if (args.size() != 1) return cli::Fail("card list: give DRIVE (see --help)");
  Session s(config);
  const auto c = s.core.CardContents(args[0], &s.progress);
  if (!c) return cli::Fail("card list: " + s.core.Cards().LastError());
  if (json) {
    std::cout << "{\"anims\":" << JsonList(c->animNames, "name")
              << ",\n\"texts\":" << JsonList(c->textValues, "text")
              << ",\n\"chasers\":" << JsonList(c->chaserNames, "name", &c->chaserEmpty) << "}\n";
    return 0;
  }
  auto section = [](const char* title, const std::vector<std::string>& lines) {
    std::cout << title << "\n";
    for (const auto& l : lines) std::cout << "  " << win1252::ToUtf8(l) << "\n";
  };
  section("Anims:", c->anims);
  section("Texts:", c->texts);
  section("Chasers:", c->chasers);
  return 0;
}

int Phones(cli::Args args, const std::string& config) {
  const std::string csv = cli::TakeOption(args, "--csv");
  if (args.size() != 1) return cli::Fail("card phones: give DRIVE (see --help)");
  Session s(config);
  if (!s.core.CardContents(args[0], &s.progress))
    return cli::Fail("card phones: " + s.core.Cards().LastError());
  const auto& lines = s.core.Cards().PhoneLines();
  if (!csv.empty()) {
    std::string error;
    if (!app::TCardCommands::SavePhoneNumbers(csv, lines, &error)) return cli::Fail("card phones: " + error);
    return 0;
  }
  for (const auto& l : lines) std::cout << l << "\n";
  return 0;
}

int RunCard(const cli::Args& in) {
  if (in.empty()) {
    std::cerr << kHelp;
    return 2;
  }
  if (in.size() == 1 && cli::WantsHelp(in)) {
    std::cout << kHelp;
    return 0;
  }
  cli::Args args(in.begin() + 1, in.end());
  if (cli::WantsHelp(args)) {
    std::cout << kHelp;
    return 0;
  }
  const std::string config = cli::TakeOption(args, "--config");
  const std::string& sub = in[0];
  if (sub == "write") return Write(args, config);
  if (sub == "read") return Read(args, config);
  if (sub == "list") return List(args, config);
  if (sub == "phones") return Phones(args, config);
  return cli::Fail("card: unknown subcommand '" + sub + "' (see --help)");
}

const cli::Command kCard{"card", "CF card: write, read, list, phones", RunCard};

}  // namespace
