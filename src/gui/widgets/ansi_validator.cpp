/*
 * Accepts an edit only if every code point has a Windows-1252 byte, a slot name's ASCII characters
 * pass document::IsNameChar, and a non-negative maximum is not exceeded.
 */
#include "widgets/ansi_validator.h"

#include <utility>

#include "common/win1252.h"
#include "document/slot_names.h"

TAnsiValidator::TAnsiValidator(QObject* parent, int maxLength, TField field)
    : QValidator(parent), maxLength_(maxLength), field_(field) {}

bool TAnsiValidator::Fits(const QString& text) {
  for (char32_t cp : text.toUcs4()) {
    if (!win1252::FromUnicode(cp)) return false;
  }
  return true;
}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
  if (!Fits(input)) return Invalid;
  if (field_ == TField::SlotName) {
    for (const QChar c : std::as_const(input))
      if (c.unicode() < 0x80 && !document::IsNameChar(static_cast<char>(c.unicode()))) return Invalid;
  }
  // Counted in code points, which equal 1252 bytes once Fits has held.
  if (maxLength_ >= 0 && input.toUcs4().size() > maxLength_) return Invalid;
  return Acceptable;
}
