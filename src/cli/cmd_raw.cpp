// xsp-cli raw: every animation slot of a session as a raw card animation file
// (.ara) next to its frame file.
#include <filesystem>
#include <iostream>
#include <string>

#include "app/card_commands.h"
#include "app/xsp_core.h"
#include "cli.h"
#include "common/win1252.h"
#include "frames/anim.h"

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli raw SESSION.kvs [--config DIR]\n"
    "Converts every animation slot of the session into the player's card format and saves it\n"
    "as a raw animation file next to the slot's frame file (extension replaced by .ara; an\n"
    "existing file of that name is replaced). Slots that already hold a .ara file are skipped.\n"
    "Prints the files written. Exit code 3 when a slot's frame file cannot be read (listed on\n"
    "stderr), 1 when a file cannot be written.\n";

class StderrMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::cerr << "xsp-cli: " << win1252::ToUtf8(caption) << ": " << win1252::ToUtf8(text) << "\n";
  }
};

int RunRaw(const cli::Args& in) {
  if (in.empty()) {
    std::cerr << kHelp;
    return 2;
  }
  if (cli::WantsHelp(in)) {
    std::cout << kHelp;
    return 0;
  }
  cli::Args args = in;
  const std::string config = cli::TakeOption(args, "--config");
  if (args.size() != 1) return cli::Fail("raw: give one SESSION.kvs (see --help)");
  StderrMessages messages;
  app::TXspCore core(config.empty() ? options::TOptions::DefaultDir() : std::filesystem::path(config),
                     &messages);
  core.StartUp();
  if (core.LoadSession(args[0]) != session::TLoadResult::Loaded)
    return cli::Fail("raw: cannot load " + args[0]);

  // Which files exist before, so that only the ones written are listed.
  std::vector<std::filesystem::file_time_type> before(64);
  for (int s = 0; s < 64; ++s) {
    std::error_code ec;
    const auto& file = core.Document().Anim(s).filename;
    if (!file.empty())
      before[static_cast<size_t>(s)] =
          std::filesystem::last_write_time(app::TCardCommands::RawFileName(file), ec);
  }
  if (!core.CreateRawFiles()) return cli::Fail("raw: " + core.Cards().LastError());
  for (int s = 0; s < 64; ++s) {
    const anim::TAnimSlot& a = core.Document().Anim(s);
    if (a.filename.empty() || a.raw) continue;
    std::error_code ec;
    const auto target = app::TCardCommands::RawFileName(a.filename);
    const auto t = std::filesystem::last_write_time(target, ec);
    if (!ec && t != before[static_cast<size_t>(s)]) std::cout << target.string() << "\n";
  }
  // Slots whose frame file could not be read are listed on stderr.
  return core.Cards().LastWriteReport().Complete() ? 0 : 3;
}

const cli::Command kRaw{"raw", "Raw card animation files (.ara) from a session", RunRaw};

}  // namespace
