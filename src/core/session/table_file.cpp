/*
 * Splits text into lines and groups them into named tables of ';'-separated records. Load strips
 * comments and leading blanks from each line. A "**" line starts a table, and the next non-empty
 * line becomes its header, whose ';' count fixes the column count. Later lines are stored whole as
 * records and split into trimmed fields only when first asked. Callers then find a table by name
 * and walk it with First/Next, or index Records directly.
 */
#include "session/table_file.h"

#include <cstdio>
#include <utility>

#include "common/regular_file.h"
#include "document/int_text.h"

namespace textdb {

namespace {

// FieldText returns a reference, so an out-of-range field needs a static empty string to point at.
const std::string kEmpty;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

// Removes a comment ("//" to the end of the line) and the leading blanks.
std::string_view CleanLine(std::string_view line) {
  const size_t comment = line.find("//");
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  return TrimLeft(line);
}

// The count is the number of ';' plus one, so "pos;name;val" gives 3 columns.
int CountColumns(std::string_view header) {
  int n = 1;  // the final ';' appended to the text
  for (char c : header)
    if (c == ';') ++n;
  return n;
}

}  // namespace

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  // The UTF-8 byte-order mark is dropped before splitting, so it never becomes part of the first
  // line's text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // A run of CRs followed by LF counts as one line end only when there are at most two CRs.
    // "a\r\r\nb" gives the lines "a" and "b".
    if (text[i] == '\r') {
      size_t j = i + 1;
      while (j < text.size() && text[j] == '\r') ++j;
      // CR LF and CR CR LF end one line; a CR alone ends one line too.
      if (j < text.size() && text[j] == '\n' && j - i <= 2) i = j;
    }
    start = i + 1;
  }
  // Text after the last line end still forms a line. A trailing line end adds none.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitLineViews(text);
  return {views.begin(), views.end()};
}

common::TResult<std::string> ReadWholeFile(const std::filesystem::path& path) {
  return common::ReadRegularFile(path, kMaxTableFileBytes);
}

// --- TRecord ---

TRecord::TRecord(std::string text, int columns, int line)
    : text_(std::move(text)), columns_(columns < 0 ? 0 : columns), line_(line) {}

const std::vector<TField>& TRecord::Fields() const {
  // The fields are cached in the mutable optional, so the split runs once per record even through
  // const access.
  if (!fields_) {
    fields_.emplace();
    // Resizing first makes fields past the last ';' stay empty. Text after the last column's ';'
    // is never read.
    fields_->resize(static_cast<size_t>(columns_));
    std::string_view rest = text_;
    for (int i = 0; i < columns_; ++i) {
      // The text with a ';' appended: the last piece always ends at that ';'.
      const size_t semi = rest.find(';');
      const std::string_view piece = semi == std::string_view::npos ? rest : rest.substr(0, semi);
      (*fields_)[static_cast<size_t>(i)].text = std::string(Trim(piece));
      if (semi == std::string_view::npos) break;
      rest = rest.substr(semi + 1);
    }
  }
  return *fields_;
}

const std::string& TRecord::FieldText(int i) const {
  if (i < 0 || i >= columns_) return kEmpty;
  return Fields()[static_cast<size_t>(i)].text;
}

common::TResult<int32_t> TRecord::FieldInt(int i) const {
  const std::string& text = FieldText(i);
  // An empty or missing field reads as 0, not as an error.
  if (text.empty()) return 0;
  int32_t value = 0;
  if (!document::ParseInt32(text, value))
    return common::Failure("'" + text + "' is not a valid integer value");
  return value;
}

std::string TRecord::RestFrom(int i) const {
  if (i < 0 || i >= columns_) return {};
  std::string_view rest = text_;
  // Skips i separators. If the text has fewer, the result is empty.
  for (int k = 0; k < i; ++k) {
    const size_t semi = rest.find(';');
    if (semi == std::string_view::npos) return {};
    rest = rest.substr(semi + 1);
  }
  return std::string(Trim(rest));
}

// --- TTable ---

TTable::TTable(std::string name, const std::string& header, int headerLine)
    : name_(std::move(name)), header_(header, header.empty() ? 0 : CountColumns(header), headerLine) {}

// Compares the trimmed header field texts, so "pos" matches a header written as " pos ".
int TTable::ColumnOf(std::string_view name) const {
  const std::vector<TField>& fields = header_.Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].text == name) return static_cast<int>(i);
  return -1;
}

void TTable::AddRecord(std::string text, int line) {
  records_.emplace_back(std::move(text), Columns(), line);
}

const TRecord* TTable::First() {
  cursor_ = 0;
  return Current();
}

const TRecord* TTable::Next() {
  // The cursor stops at size(), so calling Next again after the end keeps giving nullptr.
  if (cursor_ < records_.size()) ++cursor_;
  return Current();
}

const TRecord* TTable::Current() const { return cursor_ < records_.size() ? &records_[cursor_] : nullptr; }

// --- TTableFile ---

void TTableFile::Load(std::string_view text) {
  tables_.clear();
  TTable* table = nullptr;
  bool want_header = false;
  std::string pending_name;
  // The count includes blank and comment-only lines, so each record keeps its real 1-based line in
  // the file.
  int number = 0;
  for (const std::string& raw : SplitLines(text)) {
    ++number;
    const std::string_view line = CleanLine(raw);
    if (line.empty()) continue;
    if (line.starts_with("**")) {
      // When a "**" line follows another "**" line with no header between them, the earlier table
      // is still added, with no header and no columns.
      if (want_header) tables_.push_back(std::make_unique<TTable>(pending_name, std::string()));
      // Leading blanks go; trailing ones stay part of the name.
      pending_name = std::string(TrimLeft(line.substr(2)));
      want_header = true;
      table = nullptr;
      continue;
    }
    if (want_header) {
      tables_.push_back(std::make_unique<TTable>(pending_name, std::string(line), number));
      table = tables_.back().get();
      want_header = false;
      continue;
    }
    // A line that comes while no table is open is dropped.
    if (table) table->AddRecord(std::string(line), number);  // lines before the first "**" are ignored
  }
  // A final "**" with no header after it still yields an empty table.
  if (want_header) tables_.push_back(std::make_unique<TTable>(pending_name, std::string()));
}

common::TStatus TTableFile::LoadFile(const std::filesystem::path& path) {
  const common::TResult<std::string> bytes = ReadWholeFile(path);
  // Only a successful read replaces the tables. On failure the earlier tables stay and the read's
  // failure is returned.
  if (bytes) Load(*bytes);
  return bytes;
}

// A linear scan in file order, so with duplicate names the first table wins.
TTable* TTableFile::Find(std::string_view name) const {
  for (const auto& t : tables_)
    if (t->Name() == name) return t.get();
  return nullptr;
}

}  // namespace textdb
