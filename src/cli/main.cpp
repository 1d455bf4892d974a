// xsp-cli: the headless front door of the show editor.
//
// Adding commands: every command group lives in one file cmd_<group>.cpp
// (picked up by CMake) that registers itself with a static object
//   const cli::TCommandGroup kFrames{"frames", "Frame files: info, render", AddFrames};
// AddFrames(CLI::App& group) adds the group's subcommands with
// group.add_subcommand, their options and flags (bound to a std::shared_ptr'd
// options struct the action captures), and the action with
//   cli::OnRun(*sub, [o] { return Info(*o); });
// An action returns the exit code: 0, 1 with cli::Fail("what failed: why"),
// 2 with cli::UsageError(sub) when the command lacks what it needs. JSON goes
// out through cli::PrintJson; the show's 8-bit texts through cli::Utf8 first.
// A group given without a subcommand prints its help and exits with 2; a group
// that is a command of its own (like raw) calls OnRun on the group itself.
// main builds the app from the registered groups in name order, so --help,
// --version and the error handling are the same for every command.
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "cli.h"

#ifndef XSP_VERSION
#error "XSP_VERSION comes from the project version in CMake"
#endif

namespace cli {
namespace {

struct TGroupEntry {
  const char* summary;
  AddGroup add;
};

std::map<std::string, TGroupEntry>& Groups() {
  static std::map<std::string, TGroupEntry> groups;
  return groups;
}

// The deepest subcommand the command line chose, for its help hint.
const CLI::App* Chosen(const CLI::App& app) {
  const CLI::App* at = &app;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return at;
}

}  // namespace

TCommandGroup::TCommandGroup(const char* name, const char* summary, AddGroup add) {
  Groups()[name] = TGroupEntry{summary, add};
}

}  // namespace cli

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Headless front door of the XSP show editor for the Zephra laser show player.", "xsp-cli"};
  app.set_version_flag("--version", "xsp-cli " XSP_VERSION);
  for (const auto& [name, entry] : cli::Groups()) {
    CLI::App* group = app.add_subcommand(name, entry.summary);
    entry.add(*group);
    if (!group->get_subcommands({}).empty()) {
      cli::OnRun(*group, [group] { return group->get_subcommands().empty() ? cli::UsageError(*group) : 0; });
    }
  }
  app.footer("Run 'xsp-cli COMMAND --help' for the command's own help.");  // not inherited this late
  cli::OnRun(app, [&app] { return app.get_subcommands().empty() ? cli::UsageError(app) : 0; });

  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "help") {
    std::cout << app.help();
    return 0;
  }
  if (!first.empty() && first[0] != '-' && cli::Groups().count(first) == 0) {
    std::cerr << "xsp-cli: unknown command '" << first << "'\n" << app.help();
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    const std::string path = cli::NamesUpFrom(cli::Chosen(app), false);
    const std::string command = path.empty() ? "" : path + " ";
    return cli::Fail((path.empty() ? "" : path + ": ") + e.what() + " (see 'xsp-cli " + command + "--help')");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // The core catches what it can; anything left still ends with a message.
    return cli::Fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return cli::Fail("unexpected failure");
  }
}
