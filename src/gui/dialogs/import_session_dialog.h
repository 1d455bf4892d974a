#pragma once
// The import dialog: which parts of another session file to take over.

#include <QDialog>
#include <array>

#include "session/import.h"

class QCheckBox;
class QLabel;

class TImportSessionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TImportSessionDialog(QWidget* parent = nullptr);

  /// Shows the boxes as choices holds them and lets the user tick them; true for OK.
  bool Run(session::TImportChoices& choices, const QString& file = QString());
  /// The boxes take the state of choices (ticks and enabled boxes).
  void Show(const session::TImportChoices& choices);

  QCheckBox* Box(session::TImportBox box) const { return boxes_[static_cast<size_t>(box)]; }

 private:
  std::array<QCheckBox*, session::kImportBoxCount> boxes_{};
  session::TImportChoices* choices_ = nullptr;
  QLabel* file_ = nullptr;
};
