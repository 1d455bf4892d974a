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

// Runs the raw command, which takes exactly one session file. It builds a core from the --config
// folder, loads the session, and snapshots the modification time of each animation slot's raw
// file. It then asks the core to create the raw files and prints each raw file whose time changed.
// CLI11 fills a shared TRawArgs while parsing, and the OnRun callback passes it to Raw. The exit
// code is 0, or 3 when the core's last write report is incomplete, or whatever cli::Fail returns.
struct TRawArgs {
  std::vector<std::string> files;
  std::string config;
};

int Raw(const TRawArgs& given, const CLI::App& command) {
  const std::vector<std::string>& args = given.files;
  // With no file at all the usage text is shown; with two or more a short error is shown instead.
  if (args.empty()) return cli::UsageError(command);
  if (args.size() != 1) return cli::Fail("raw: give one SESSION.kvs (see --help)");
  cli::TStderrMessages messages;
  app::TXspCore core(cli::ConfigDir(given.config), &messages);
  core.StartUp();
  if (core.LoadSession(args[0]) != session::TLoadResult::Loaded)
    return cli::Fail("raw: cannot load " + args[0]);

  // Which files exist before, so that only the ones written are listed.
  std::vector<std::filesystem::file_time_type> before(document::kSlotsPerKind);
  // The snapshot must come before CreateRawFiles. For a file that does not exist yet, the
  // non-throwing last_write_time returns file_time_type::min(), so a file created later always
  // compares different.
  for (int s = 0; s < document::kSlotsPerKind; ++s) {
    std::error_code ec;
    const auto& file = core.Document().Anim(s).filename;
    if (!file.empty())
      before[static_cast<size_t>(s)] =
          std::filesystem::last_write_time(app::TCardCommands::RawFileName(file), ec);
  }
  if (const common::TStatus created = core.CreateRawFiles(); !created)
    return cli::Fail("raw: " + created.Error());
  for (int s = 0; s < document::kSlotsPerKind; ++s) {
    const anim::TAnimSlot& a = core.Document().Anim(s);
    // Slots with no frame file, or whose raw flag is set, get no raw file, so they are not listed.
    if (a.filename.empty() || a.raw) continue;
    std::error_code ec;
    const auto target = app::TCardCommands::RawFileName(a.filename);
    const auto t = std::filesystem::last_write_time(target, ec);
    // An error reading the time prints nothing, and neither does a time equal to the snapshot,
    // which means the file was not rewritten.
    if (!ec && t != before[static_cast<size_t>(s)]) std::cout << target.string() << "\n";
  }
  // Slots whose frame file could not be read are listed on stderr.
  return core.Cards().LastWriteReport().Complete() ? 0 : 3;
}

void AddRaw(CLI::App& group) {
  group.footer(
      "Converts every animation slot of the session into the player's card format and saves it\n"
      "as a raw animation file next to the slot's frame file (extension replaced by .ara; an\n"
      "existing file of that name is replaced). Slots that already hold a .ara file are skipped.\n"
      "Prints the files written. Exit code 3 when a slot's frame file cannot be read (listed on\n"
      "stderr), 1 when a file cannot be written.");
  // The arguments sit behind a shared_ptr because both the option bindings and the run callback
  // use them after AddRaw returns.
  auto args = std::make_shared<TRawArgs>();
  group.add_option("SESSION", args->files, "the session file (.kvs)");
  group.add_option("--config", args->config, "folder of xsp.ini (default: the user's configuration folder)");
  cli::OnRun(group, [args, &group] { return Raw(*args, group); });
}

// The command's name, its one-line summary and the function that adds its options and footer.
const cli::TCommandGroup kRaw{"raw", "Raw card animation files (.ara) from a session", AddRaw};

}  // namespace
