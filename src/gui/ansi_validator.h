#pragma once

#include <QValidator>

/// Refuses, at the edit, any character that Windows-1252 cannot hold, so a
/// show text is never silently changed on its way into the document. An
/// optional maximum length counts 1252 bytes (one per character).
class TAnsiValidator : public QValidator {
  Q_OBJECT
 public:
  explicit TAnsiValidator(QObject* parent = nullptr, int maxLength = -1);
  State validate(QString& input, int& pos) const override;

  /// Whether every character of text has a Windows-1252 byte.
  static bool Fits(const QString& text);

 private:
  int maxLength_;
};
