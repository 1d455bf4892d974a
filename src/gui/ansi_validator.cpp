/*
 * Accepts an edit only while every code point has a Windows-1252 byte and the text is within the
 * length limit.
 */
#include "ansi_validator.h"

#include "common/win1252.h"

TAnsiValidator::TAnsiValidator(QObject* parent, int maxLength) : QValidator(parent), maxLength_(maxLength) {}

bool TAnsiValidator::Fits(const QString& text) {
  for (char32_t cp : text.toUcs4()) {
    if (!win1252::FromUnicode(cp)) return false;
  }
  return true;
}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
  if (!Fits(input)) return Invalid;
  // Counts code points, not UTF-16 units; a negative limit means no limit.
  if (maxLength_ >= 0 && input.toUcs4().size() > maxLength_) return Invalid;
  return Acceptable;
}
