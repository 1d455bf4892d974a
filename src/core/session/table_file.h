#pragma once
// A small reader of ';'-separated tables, as the session import uses it: a file
// is a list of tables, each started by a line "** name", followed by a header
// record (which fixes the number of columns) and its data records.
//
// Lines lose everything from the first "//" and their leading blanks and tabs;
// lines that are then empty are skipped. Fields are trimmed of blanks and tabs;
// a record has exactly as many fields as its table's header, extra text beyond
// the last column is ignored and missing fields are empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace textdb {

/// One field's text.
class TField {
 public:
  std::string text;
};

/// The raw text of one line, split into fields on first access.
class TRecord {
 public:
  /// line: the record's 1-based line in its file, 0 when not known.
  TRecord(std::string text, int columns, int line = 0);

  const std::string& Text() const { return text_; }
  int Columns() const { return columns_; }
  int Line() const { return line_; }

  /// The text of field i (0-based); empty for a field outside the columns.
  const std::string& FieldText(int i) const;
  /// Field i as an integer: 0 for an empty field, else the decimal value. A
  /// failure "'<text>' is not a valid integer value" for text that is not a
  /// 32-bit integer.
  common::TResult<int32_t> FieldInt(int i) const;
  /// The record's text from the start of field i to the end of the line,
  /// trimmed, ';' included: a last column that may hold ';' read whole.
  std::string RestFrom(int i) const;
  /// All fields (exactly Columns() of them).
  const std::vector<TField>& Fields() const;

 private:
  std::string text_;
  int columns_;
  int line_;
  mutable std::optional<std::vector<TField>> fields_;
};

/// One table: its name, header record, data records and a cursor.
class TTable {
 public:
  TTable(std::string name, const std::string& header, int headerLine = 0);

  const std::string& Name() const { return name_; }
  const TRecord& Header() const { return header_; }
  /// Number of columns, counted from the header record.
  int Columns() const { return header_.Columns(); }
  /// The index of the header field named name (exact, case-sensitive), or -1.
  int ColumnOf(std::string_view name) const;
  const std::vector<TRecord>& Records() const { return records_; }
  void AddRecord(std::string text, int line = 0);

  /// Cursor to record 0; the record, or nullptr when the table has none.
  const TRecord* First();
  /// Cursor to the following record; nullptr after the last.
  const TRecord* Next();
  /// The record under the cursor, or nullptr when past the end.
  const TRecord* Current() const;
  size_t CursorIndex() const { return cursor_; }

 private:
  std::string name_;
  TRecord header_;
  std::vector<TRecord> records_;
  size_t cursor_ = 0;
};

/// The tables of one file, in file order.
class TTableFile {
 public:
  /// Reads text (CR LF, CR or LF line ends). Replaces any tables read before.
  void Load(std::string_view text);
  /// Reads a file; a failure "Cannot open file <path>" when it cannot be read
  /// (the tables read before then stay).
  common::TStatus LoadFile(const std::filesystem::path& path);

  const std::vector<std::unique_ptr<TTable>>& Tables() const { return tables_; }
  /// The first table whose name equals name exactly (case-sensitive), or nullptr.
  TTable* Find(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TTable>> tables_;
};

/// Splits text into lines at CR LF, CR or LF; a final line end gives no extra
/// line. CR CR LF (a file whose CR LF line ends went through a converter
/// twice) is one line end, and a UTF-8 byte-order mark before the first line
/// is no part of it. The lines are views into text.
std::vector<std::string_view> SplitLineViews(std::string_view text);
/// The same lines as strings.
std::vector<std::string> SplitLines(std::string_view text);

/// Largest table file read: sessions are a few hundred kilobytes.
inline constexpr uint64_t kMaxTableFileBytes = 64ull << 20;

/// The bytes of a whole regular file of at most kMaxTableFileBytes; a failure
/// "Cannot open file <path>" (and the reason when it is not a regular file or
/// too large) when it cannot be read.
common::TResult<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace textdb
