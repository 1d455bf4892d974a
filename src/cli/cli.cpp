#include "cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/win1252.h"
#include "document/options.h"

namespace cli {

void OnRun(CLI::App& command, std::function<int()> action) {
  // CLI11 ends the parse with a RuntimeError carrying the exit code; main
  // returns that code without printing anything.
  command.callback([action = std::move(action)] {
    const int code = action();
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

std::string NamesUpFrom(const CLI::App* from, bool withProgram) {
  std::string names;
  for (const CLI::App* at = from; at != nullptr && (withProgram || at->get_parent() != nullptr);
       at = at->get_parent()) {
    std::string name = at->get_name();
    if (!names.empty()) name.append(" ").append(names);
    names = std::move(name);
  }
  return names;
}

int UsageError(const CLI::App& command) {
  // "xsp-cli frames" before the help of a subcommand of frames.
  std::cerr << command.help(NamesUpFrom(command.get_parent(), true));
  return 2;
}

std::optional<anim::TIldaFormat> ParseIldaFormat(const std::string& text) {
  int code = 0;
  if (!ParseCount(text, code)) return std::nullopt;
  return anim::IldaFormatOf(code);
}

bool ParseCount(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

int Fail(const std::string& message) {
  std::cerr << "xsp-cli: " << message << "\n";
  return 1;
}

std::string Utf8(const std::string& win1252Text) { return win1252::ToUtf8(win1252Text); }

int PrintJson(const Json& value) {
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  // One write: a reader that stops early (grep -q) then finds the whole
  // document in the pipe instead of cutting the program off midway.
  std::cout.flush();
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::filesystem::path ConfigDir(const std::string& option) {
  return option.empty() ? options::TOptions::DefaultDir() : std::filesystem::path(option);
}

void PrintWarnings(const std::string& file, const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) std::cerr << "xsp-cli: " << file << ": " << Utf8(w) << "\n";
}

void TStderrMessages::ShowMessage(const std::string& caption, const std::string& text) {
  // A caption that ends in a colon of its own ("Problem:") gets no second one.
  const bool hasColon = !caption.empty() && caption.back() == ':';
  std::cerr << "xsp-cli: " << Utf8(caption) << (hasColon ? " " : ": ") << Utf8(text) << "\n";
  ++count;
}

}  // namespace cli
