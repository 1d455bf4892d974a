/*
 * Keeps an INI file as the lines before the first section plus a list of sections, each holding
 * its lines, so comments, blank lines and unknown keys survive a rewrite. Load fills these lists
 * through Parse and falls back to an empty INI on any trouble. Get and Set look up keys through
 * Find. Write applies Set, saves the whole text, and restores the old lines if the save fails.
 */
#include "document/ini_file.h"

#include <algorithm>
#include <system_error>

#include "common/atomic_save.h"
#include "common/regular_file.h"

namespace options {

namespace {

// ASCII-only case folding: "Files" matches "FILES", but other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Also drops a trailing CR, so a CR LF line compares like an LF line.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

common::TStatus TIniFile::Load() {
  std::error_code ec;
  // A missing path, checked without following links, is no error: the INI starts empty and no
  // warning is given.
  if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) {
    Parse("");
    return {};
  }
  const common::TResult<std::string> text = common::ReadRegularFile(file_, kMaxBytes);
  if (!text) {
    Parse("");
    return common::Failure(text.Error() + "; the settings are the defaults");
  }
  // On a bad line, everything parsed so far is discarded so no half-read settings are used.
  if (const size_t bad = Parse(*text); bad > 0) {
    Parse("");
    return common::Failure(file_.string() + ", line " + std::to_string(bad) +
                           ": not a setting; the settings are the defaults");
  }
  return {};
}

size_t TIniFile::Parse(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  size_t pos = 0;
  size_t number = 0;
  size_t firstBad = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view t = Trim(raw);
    // The raw line is scanned, so a control byte counts even at its ends. The line is still kept,
    // and only the first bad line's number is recorded.
    const bool control = std::any_of(raw.begin(), raw.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return (u < 0x20 && c != '\t') || u == 0x7F;
    });
    if (control && firstBad == 0) firstBad = number;
    // A header keeps only its trimmed name, and Text writes it back as "[name]".
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back(TSection{std::string(Trim(t.substr(1, t.size() - 2))), {}});
      continue;
    }
    TLine line;
    line.text = std::string(raw);
    const size_t eq = t.find('=');
    const bool comment = !t.empty() && (t.front() == ';' || t.front() == '#');
    // Pairs are stored trimmed, so Text rewrites " a = b " as "a=b". Comments and blank lines keep
    // their raw text.
    if (!t.empty() && !comment && eq != std::string_view::npos) {
      line.isPair = true;
      line.key = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    } else if (!t.empty() && !comment && firstBad == 0) {
      firstBad = number;
    }
    (sections_.empty() ? preamble_ : sections_.back().lines).push_back(std::move(line));
  }
  return firstBad;
}

std::string TIniFile::Text() const {
  std::string out;
  auto put = [&out](const TLine& l) {
    out += l.isPair ? l.key + "=" + l.value : l.text;
    out += '\n';
  };
  for (const TLine& l : preamble_) put(l);
  for (const TSection& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const TLine& l : s.lines) put(l);
  }
  return out;
}

// Duplicate sections are searched in order, so the first matching key in the file wins.
const TIniFile::TLine* TIniFile::Find(std::string_view section, std::string_view key) const {
  for (const TSection& s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (const TLine& l : s.lines)
      if (l.isPair && SameName(l.key, key)) return &l;
  }
  return nullptr;
}

std::optional<std::string> TIniFile::Get(std::string_view section, std::string_view key) const {
  if (const TLine* l = Find(section, key)) return l->value;
  return std::nullopt;
}

std::string TIniFile::Get(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Get(section, key);
  return v ? *v : std::string(def);
}

void TIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (TLine* l = const_cast<TLine*>(Find(section, key))) {
    l->value = std::string(value);
    return;
  }
  TSection* target = nullptr;
  for (TSection& s : sections_)
    if (SameName(s.name, section)) target = &s;
  if (!target) {
    sections_.push_back(TSection{std::string(section), {}});
    target = &sections_.back();
  }
  TLine line;
  line.isPair = true;
  line.key = std::string(key);
  line.value = std::string(value);
  // Keep trailing blank lines of the section after the new key.
  auto it = target->lines.end();
  while (it != target->lines.begin() && !(it - 1)->isPair && Trim((it - 1)->text).empty()) --it;
  target->lines.insert(it, std::move(line));
}

common::TStatus TIniFile::Save() const {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  return common::SaveFileAtomically(file_, Text());
}

common::TStatus TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  // Copying both lists lets a failed save undo Set exactly, including any section it appended.
  const std::vector<TLine> old_preamble = preamble_;
  const std::vector<TSection> old_sections = sections_;
  Set(section, key, value);
  common::TStatus saved = Save();
  if (!saved) {
    preamble_ = old_preamble;
    sections_ = old_sections;
  }
  return saved;
}

}  // namespace options
