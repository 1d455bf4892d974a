// xsp-cli: the headless front door of the show editor.
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "cli.h"
#include "common/win1252.h"

namespace cli {
namespace {

struct Entry {
  std::string summary;
  Handler run;
};

std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> registry;
  return registry;
}

void Usage() {
  std::cout << "Usage: xsp-cli COMMAND [ARGS...]\n"
               "Headless front door of the XSP show editor for the Zephra laser show player.\n\n"
               "Commands:\n";
  for (const auto& [name, entry] : Registry()) {
    std::cout << "  " << name;
    for (size_t i = name.size(); i < 10; ++i) std::cout << ' ';
    std::cout << entry.summary << "\n";
  }
  std::cout << "\nRun 'xsp-cli COMMAND --help' for the command's own help; 'xsp-cli --version'\n"
               "prints the version.\n";
}

}  // namespace

Command::Command(std::string name, std::string summary, Handler run) {
  Registry()[std::move(name)] = Entry{std::move(summary), std::move(run)};
}

bool WantsHelp(const Args& args) {
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

std::string TakeOption(Args& args, const std::string& name) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == name) {
      std::string value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return value;
    }
  }
  return {};
}

bool TakeFlag(Args& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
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

int RunSubcommands(const Args& all, const char* help, const std::string& group,
                   const std::vector<std::pair<std::string, std::function<int(Args)>>>& subcommands) {
  if (all.empty() || all[0] == "--help" || all[0] == "-h") {
    std::cout << help;
    return all.empty() ? 2 : 0;
  }
  Args args(all.begin() + 1, all.end());
  if (WantsHelp(args)) {
    std::cout << help;
    return 0;
  }
  std::string names;
  for (const auto& [name, run] : subcommands) {
    if (all[0] == name) return run(std::move(args));
    names += (names.empty() ? "" : ", ") + name;
  }
  return Fail(group + ": unknown subcommand '" + all[0] + "' (" + names + ")");
}

int Fail(const std::string& message) {
  std::cerr << "xsp-cli: " << message << "\n";
  return 1;
}

std::string JsonString(const std::string& win1252Text) {
  std::string utf8 = win1252::ToUtf8(win1252Text);
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out += "\"";
  return out;
}

}  // namespace cli

int main(int argc, char** argv) {
  cli::Args args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--version") {
    std::cout << "xsp-cli " XSP_VERSION "\n";
    return 0;
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    cli::Usage();
    return args.empty() ? 2 : 0;
  }
  auto it = cli::Registry().find(args[0]);
  if (it == cli::Registry().end()) {
    std::cerr << "xsp-cli: unknown command '" << args[0] << "'\n";
    cli::Usage();
    return 2;
  }
  args.erase(args.begin());
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    // The core catches what it can; anything left still ends with a message.
    return cli::Fail(std::string("unexpected failure: ") + e.what());
  }
}
