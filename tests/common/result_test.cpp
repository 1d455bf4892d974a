/*
 * Tests that a failure's text passes unchanged through TResult<T> and TStatus conversions, and
 * that a success holds its value with an empty error. Parse, Check and Describe form a chain:
 * Parse fails on empty text, Check turns its result into a status and adds a sign check, and
 * Describe lifts that status into a TResult<std::string>. Reading the value of a failure, or
 * building a result from a successful status, ends the process.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

common::TResult<int> Parse(const std::string& text) {
  if (text.empty()) return common::Failure("Cannot read the number: the text is empty");
  return std::stoi(text);
}

common::TStatus Check(const std::string& text) {
  auto number = Parse(text);
  // Returning the TResult<int> as a TStatus keeps only whether it failed and its text.
  if (!number) return number;
  if (*number < 0) return common::Failure("Negative number " + text);
  return {};
}

common::TResult<std::string> Describe(const std::string& text) {
  auto status = Check(text);
  // A failed status converts explicitly into a result of another value type, carrying the same
  // text.
  if (!status) return common::TResult<std::string>(status);
  return "number " + text;
}

TEST(Result, SuccessHoldsTheValueAndNoText) {
  auto r = Parse("42");
  ASSERT_TRUE(r.Ok());
  EXPECT_TRUE(static_cast<bool>(r));
  EXPECT_EQ(*r, 42);
  EXPECT_EQ(r.Value(), 42);
  EXPECT_EQ(r.Error(), "");

  common::TStatus ok;
  EXPECT_TRUE(ok.Ok());
  EXPECT_EQ(ok.Error(), "");
}

TEST(Result, FailureCarriesItsTextThroughEveryPassingOn) {
  EXPECT_EQ(Parse("").Error(), "Cannot read the number: the text is empty");
  EXPECT_FALSE(Parse("").Ok());

  // TResult<int> -> TStatus -> TResult<std::string>, the text unchanged.
  auto passed = Describe("");
  EXPECT_FALSE(passed);
  EXPECT_EQ(passed.Error(), "Cannot read the number: the text is empty");
  EXPECT_EQ(Describe("-3").Error(), "Negative number -3");
  EXPECT_EQ(*Describe("7"), "number 7");

  // A failure with an empty text is still a failure.
  common::TStatus empty = common::Failure("");
  EXPECT_FALSE(empty.Ok());
  // The empty-text failure stays a failure after being wrapped in a TResult<int> and turned back
  // into a TStatus.
  EXPECT_FALSE(common::TStatus(common::TResult<int>(common::Failure(""))).Ok());
}

TEST(Result, HoldsMoveOnlyValuesAndReachesMembers) {
  common::TResult<std::unique_ptr<std::string>> r = std::make_unique<std::string>("abc");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)->size(), 3u);
  // Value() on an rvalue result moves the unique_ptr out, so a move-only value can be taken.
  std::unique_ptr<std::string> taken = std::move(r).Value();
  EXPECT_EQ(*taken, "abc");

  common::TResult<std::string> s = std::string("xyz");
  EXPECT_EQ(s->size(), 3u);
}

TEST(ResultDeathTest, AskingAFailureForItsValueStops) {
  auto r = Parse("");
  EXPECT_DEATH((void)r.Value(), "");
  // A result built from a successful TStatus has no value to hold, and that construction also
  // stops the process.
  EXPECT_DEATH(common::TResult<int>{common::TStatus{}}, "");
}

}  // namespace
