/*
 * Checks how TTableFile splits text into named tables. A "** name" line starts a table, the next
 * line is its column header, and later lines are records cut at ';'. Blanks are trimmed, "//"
 * starts a comment, and a line may end in CR, LF or CRLF. Records give fields as text or as
 * checked integers, and a per-table cursor walks them.
 */
#include "session/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using textdb::TTable;
using textdb::TTableFile;

TEST(TableFile, ReadsTablesWithCommentsBlanksAndLineEnds) {
  TTableFile db;
  // Text before the first table is ignored, a blank line before the header is skipped, and a lone
  // CR ends the comment line.
  db.Load(
      "ignored before the first table\r\n"
      "** anims\r\n"
      "\r\n"
      "   pos;name;filename   // the column line\r\n"
      "0;Intro;C:\\Shows\\intro.ild\r\n"
      "// a whole comment line\r"
      "\t 1 ; Spiral ;x.fla\n"
      "**\tglobals  \n"
      "a;b\n"
      "1;2;3;4\n"
      "5\n");
  ASSERT_EQ(db.Tables().size(), 2u);
  TTable* anims = db.Find("anims");
  ASSERT_NE(anims, nullptr);
  EXPECT_EQ(anims->Columns(), 3);
  ASSERT_EQ(anims->Records().size(), 2u);
  EXPECT_EQ(anims->Records()[0].FieldText(2), "C:\\Shows\\intro.ild");
  EXPECT_EQ(anims->Records()[1].FieldText(0), "1");
  EXPECT_EQ(anims->Records()[1].FieldText(1), "Spiral");

  // Trailing blanks stay part of a table name; lookup is exact and case-sensitive.
  EXPECT_EQ(db.Find("globals"), nullptr);
  EXPECT_EQ(db.Find("Anims"), nullptr);
  TTable* globals = db.Find("globals  ");
  ASSERT_NE(globals, nullptr);
  EXPECT_EQ(globals->Columns(), 2);
  // Fields beyond the header's count are ignored, missing ones are empty.
  const auto& r0 = globals->Records()[0];
  EXPECT_EQ(r0.Fields().size(), 2u);
  EXPECT_EQ(r0.FieldText(1), "2");
  EXPECT_EQ(r0.FieldText(2), "");
  EXPECT_EQ(globals->Records()[1].FieldText(1), "");
}

TEST(TableFile, CommentMarkerCutsAnyField) {
  TTableFile db;
  // "//" cuts the line wherever it appears, even inside a URL: field 1 keeps "http:" and the rest
  // of the line is lost.
  db.Load("** t\nx;y;z\n1;http://host/a;3\n");
  const auto& rec = db.Find("t")->Records()[0];
  EXPECT_EQ(rec.FieldText(1), "http:");
  EXPECT_EQ(rec.FieldText(2), "");
}

TEST(TableFile, IntegerFields) {
  TTableFile db;
  // Blanks are trimmed, an empty field reads as 0 and "+5" is accepted. Letters, and 2147483648
  // (just past the int32 range), give errors.
  db.Load("** t\na;b;c;d;e;f\n 12 ;;-7;abc;2147483648;+5\n");
  const auto& rec = db.Find("t")->Records()[0];
  EXPECT_EQ(*rec.FieldInt(0), 12);
  EXPECT_EQ(*rec.FieldInt(1), 0);  // empty
  EXPECT_EQ(*rec.FieldInt(2), -7);
  EXPECT_EQ(*rec.FieldInt(5), 5);
  EXPECT_EQ(rec.FieldInt(3).Error(), "'abc' is not a valid integer value");
  EXPECT_EQ(rec.FieldInt(4).Error(), "'2147483648' is not a valid integer value");
}

TEST(TableFile, CursorAndRest) {
  TTableFile db;
  // "empty" has a header but no records.
  db.Load("** t\na;b\n1;x;y\n2\n** empty\nh\n** noheader\n** last\n");
  TTable* t = db.Find("t");
  ASSERT_NE(t->First(), nullptr);
  EXPECT_EQ(t->Current()->FieldText(0), "1");
  EXPECT_EQ(t->Current()->RestFrom(1), "x;y");
  ASSERT_NE(t->Next(), nullptr);
  // Past the last record, Next keeps returning null.
  EXPECT_EQ(t->Next(), nullptr);
  EXPECT_EQ(t->Next(), nullptr);
  EXPECT_EQ(db.Find("empty")->First(), nullptr);
  // A table line straight after another gives a table without header or records.
  ASSERT_NE(db.Find("noheader"), nullptr);
  EXPECT_EQ(db.Find("noheader")->Columns(), 0);
  ASSERT_NE(db.Find("last"), nullptr);
}

TEST(TableFile, UnreadableFile) {
  TTableFile db;
  EXPECT_EQ(db.LoadFile("/nonexistent/dir/x.kvs").Error(), "Cannot open file /nonexistent/dir/x.kvs");
  // A directory cannot be loaded either.
  EXPECT_FALSE(db.LoadFile(std::filesystem::temp_directory_path()));
}

}  // namespace
