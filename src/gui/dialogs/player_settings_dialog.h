#pragma once
// The player settings dialog: the show's player-wide settings record.

#include <QDialog>
#include <QPointer>
#include <array>
#include <map>

#include "document/player_settings.h"
#include "editors/zpsettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TPlayerSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TPlayerSettingsDialog(QWidget* parent = nullptr);

  /// Fills every control from the record; the OEM text shows when oem is on.
  void Fill(const document::TPlayerSettings& ps, bool oem);
  /// OK: every control back into the record, each with its default and range.
  void Commit(document::TPlayerSettings& ps) const;
  /// Fill, show modally, commit on OK. oem is switched on (for the rest of the
  /// run) by the hidden key sequence. True for OK.
  bool Run(document::TPlayerSettings& ps, bool& oem);

  editors::TZPSettingsModel& Model() { return model_; }
  /// A control by its name, for tests.
  QWidget* Control(const QString& name) const { return findChild<QWidget*>(name); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  editors::TZPSettingsForm Form() const;
  void ShowOem(bool on);

  editors::TZPSettingsModel model_;
  bool* oemFlag_ = nullptr;
  const QEvent* lastKey_ = nullptr;
  QPointer<QWidget> lastReceiver_;
  QSpinBox *slave_ = nullptr, *master_ = nullptr, *channels_ = nullptr;
  QCheckBox *refpos_ = nullptr, *flashad_ = nullptr, *player_ = nullptr, *chaser_ = nullptr;
  QLineEdit *sizeX_ = nullptr, *sizeY_ = nullptr, *posX_ = nullptr, *posY_ = nullptr, *pps_ = nullptr;
  QLineEdit *pinX_ = nullptr, *pinY_ = nullptr, *keyX_ = nullptr, *keyY_ = nullptr;
  QLineEdit *shearX_ = nullptr, *shearY_ = nullptr, *linX_ = nullptr, *linY_ = nullptr;
  std::array<QLineEdit*, 4> int_{}, low_{}, gamma_{};
  QLineEdit *gain_ = nullptr, *beamblanks_ = nullptr, *bpm_ = nullptr, *bpc_ = nullptr, *shift_ = nullptr;
  QLineEdit* oemText_ = nullptr;
  QLabel* oemLabel_ = nullptr;
  QComboBox *pmode_ = nullptr, *lmode_ = nullptr, *maxconn_ = nullptr, *kind_ = nullptr;
};
