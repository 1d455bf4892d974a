#pragma once
// How the core reports an error: a function that can fail returns a TStatus
// (success, or the text saying what failed and why) or a TResult<T> (a value,
// or that text). The text is what the caller shows the user or passes on;
// nothing throws. Both are [[nodiscard]]: a failure cannot be dropped unseen.
//
//   common::TResult<TFont> LoadFont(const std::string& path) {
//     if (bad) return common::Failure("Cannot load font " + path + ": no glyphs");
//     return font;
//   }
//   common::TStatus Apply() {
//     auto font = LoadFont(path);
//     if (!font) return font;           // passes the failure on
//     Use(*font);
//     return {};                        // success
//   }

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace common {

/// The text of a failure on its way into a TStatus or a TResult<T>.
struct TFailure {
  std::string text;
};

/// A failure saying what failed and why; converts to TStatus and to any TResult<T>.
inline TFailure Failure(std::string text) { return TFailure{std::move(text)}; }

template <typename T>
class TResult;

/// Success, or the text saying what failed and why.
class [[nodiscard]] TStatus {
 public:
  /// Success.
  TStatus() = default;
  TStatus(TFailure failure) : failed_(true), error_(std::move(failure.text)) {}
  /// Success when `result` holds a value (which is dropped), else its failure.
  template <typename U>
  TStatus(const TResult<U>& result) : failed_(!result.Ok()), error_(result.Error()) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  /// What failed and why; empty on success.
  const std::string& Error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

/// A value, or the text saying what failed and why.
template <typename T>
class [[nodiscard]] TResult {
 public:
  TResult(T value) : value_(std::move(value)) {}
  TResult(TFailure failure) : error_(std::move(failure.text)) {}
  /// Passes a failed status on; a successful one (no value to hold) is a
  /// programming error and stops the program.
  explicit TResult(const TStatus& failed) : error_(failed.Error()) {
    if (failed.Ok()) std::abort();
  }
  /// Passes the failure of a result of another type on (same rule as above).
  template <typename U>
  explicit TResult(const TResult<U>& failed) : TResult(TStatus(failed)) {}

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  /// What failed and why; empty when there is a value.
  const std::string& Error() const { return error_; }

  /// The value; asking a failure for it stops the program.
  T& Value() & {
    Checked();
    return *value_;
  }
  const T& Value() const& {
    Checked();
    return *value_;
  }
  T&& Value() && {
    Checked();
    return std::move(*value_);
  }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(*this).Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

 private:
  void Checked() const {
    if (!value_) std::abort();
  }

  std::optional<T> value_;
  std::string error_;
};

}  // namespace common
