#pragma once
// A small INI file: "[section]" lines and "key=value" lines. Section and key
// names match without regard to ASCII case, as private-profile files do; other
// lines (comments, blank lines) and unknown keys are kept when the file is
// written back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace options {

class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& File() const { return file_; }

  /// Largest settings file read: a few kilobytes are written.
  static constexpr uint64_t kMaxBytes = 1u << 20;

  /// Reads the file (a regular file of at most kMaxBytes, never a FIFO or a
  /// device). A missing file gives an empty INI. So does a file that cannot
  /// be read or holds a line that is no INI line (a control byte, or text
  /// that is no section, key=value or comment): then with a failure naming
  /// the file and why, or the file and the line, for a warning.
  common::TStatus Load();
  /// Parses INI text (CR LF or LF lines); the 1-based number of the first line
  /// that is no INI line, 0 when there is none (its line is kept all the same).
  size_t Parse(std::string_view text);
  /// The INI text with LF line ends.
  std::string Text() const;

  /// The value, or nothing when the section or key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key, std::string_view def) const;

  /// Sets the value in memory and writes the whole file at once (temporary
  /// file in the same folder, then rename; the folder is created if missing).
  /// A failure when the file could not be written; memory then keeps the old value.
  common::TStatus Write(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct TLine {
    std::string text;  ///< the line as read, for lines that are not key=value
    std::string key;   ///< set for key=value lines
    std::string value;
    bool isPair = false;
  };
  struct TSection {
    std::string name;
    std::vector<TLine> lines;
  };
  const TLine* Find(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  common::TStatus Save() const;

  std::filesystem::path file_;
  std::vector<TLine> preamble_;  ///< lines before the first section
  std::vector<TSection> sections_;
};

}  // namespace options
