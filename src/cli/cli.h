#pragma once
// What the command groups of xsp-cli share: registration on the CLI11 app (the
// pattern is described in main.cpp), the exit code of a subcommand, JSON
// output, number parsing and failure messages.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "frames/ilda_writer.h"

namespace cli {

/// JSON values keep their keys in the order they were added.
using Json = nlohmann::ordered_json;

/// Adds a command group's subcommands and options to the group's own app.
using AddGroup = void (*)(CLI::App& group);

/// Registers one command group (a static object in the group's file):
///   const cli::TCommandGroup kFrames{"frames", "Frame files: info, render", AddFrames};
struct TCommandGroup {
  TCommandGroup(const char* name, const char* summary, AddGroup add);
};

/// Runs action when command is the subcommand chosen on the command line; its
/// result becomes the program's exit code.
void OnRun(CLI::App& command, std::function<int()> action);

/// Prints command's help to stderr and returns the exit code 2 (the command
/// was given without what it needs).
int UsageError(const CLI::App& command);
/// The names of from and its parents, outermost first ("xsp-cli frames render");
/// the program's own name only withProgram.
std::string NamesUpFrom(const CLI::App* from, bool withProgram);

/// A decimal number 0..999999 without sign or blanks.
bool ParseCount(const std::string& text, int& out);

/// An ILDA format code given as --format: "5", "4", "1" or "0".
std::optional<anim::TIldaFormat> ParseIldaFormat(const std::string& text);

/// Prints "xsp-cli: message" to stderr and returns the exit code 1.
int Fail(const std::string& message);

/// Prints each warning about file (what a damaged file lost, frames cut to
/// the most a frame holds) as "xsp-cli: file: warning" to stderr.
void PrintWarnings(const std::string& file, const std::vector<std::string>& warnings);

/// UTF-8 of an 8-bit Windows-1252 text (the show's names and texts).
std::string Utf8(const std::string& win1252Text);

/// Prints value as indented JSON and a line end on stdout; returns 0, or 1
/// after saying why it could not. Bytes of a text that are no UTF-8 (a file
/// name can hold any) print as U+FFFD.
int PrintJson(const Json& value);

/// The folder of xsp.ini: --config DIR, or the user's configuration folder.
std::filesystem::path ConfigDir(const std::string& option);

/// Core messages go to stderr as "xsp-cli: caption: text"; counted.
class TStderrMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;
  int count = 0;
};

}  // namespace cli
