#pragma once

#include <QDialog>

#include "document/show_document.h"

class QCheckBox;
class QFontComboBox;
class QSpinBox;

/// The TrueType font dialog of "&Truetype font...": scalable faces only,
/// sizes 6 to 48 points, the four styles the show's font choice stores.
class TTrueTypeFontDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TTrueTypeFontDialog(QWidget* parent = nullptr);
  void Fill(const document::TFontChoice& choice);
  document::TFontChoice Choice() const;

 private:
  QFontComboBox* face_ = nullptr;
  QSpinBox* size_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QCheckBox* italic_ = nullptr;
  QCheckBox* underline_ = nullptr;
  QCheckBox* strikeout_ = nullptr;
};
