#pragma once

#include <QValidator>

/// Refuses, at the edit, any character that Windows-1252 cannot hold, so a
/// show text is never silently changed on its way into the document. An
/// optional maximum length counts 1252 bytes (one per character). A slot name
/// also refuses ';', CR and LF, which would break its session row.
class TAnsiValidator : public QValidator {
  Q_OBJECT
 public:
  enum class TField { Text, SlotName };
  explicit TAnsiValidator(QObject* parent = nullptr, int maxLength = -1, TField field = TField::Text);
  State validate(QString& input, int& pos) const override;

  /// Whether every character of text has a Windows-1252 byte.
  static bool Fits(const QString& text);

 private:
  int maxLength_;
  TField field_;
};
