#pragma once
// The command registry of xsp-cli. A command group registers itself:
//   static cli::Command c{"session", "Session files: new, resave, dump", RunSession};
// and receives the arguments after its own name.

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;
using Handler = std::function<int(const Args& args)>;

struct Command {
  Command(std::string name, std::string summary, Handler run);
};

/// True when args holds "--help" or "-h".
bool WantsHelp(const Args& args);

/// Value of "--name VALUE" in args, removing both; empty when absent.
std::string TakeOption(Args& args, const std::string& name);

/// True when "--name" is present in args, removing it.
bool TakeFlag(Args& args, const std::string& name);

/// A decimal number 0..999999 without sign or blanks.
bool ParseCount(const std::string& text, int& out);

/// Runs a command group: the first argument names the subcommand; no
/// argument, "--help" or "-h" print help (exit 2 when nothing was given).
int RunSubcommands(const Args& all, const char* help, const std::string& group,
                   const std::vector<std::pair<std::string, std::function<int(Args)>>>& subcommands);

/// Prints "xsp-cli: message" to stderr and returns the exit code 1.
int Fail(const std::string& message);

/// JSON string literal of an 8-bit Windows-1252 text (converted to UTF-8).
std::string JsonString(const std::string& win1252Text);

}  // namespace cli
