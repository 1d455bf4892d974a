#pragma once
// The card commands of the Transfer menu: write, read, contents, verify, the
// card page, raw files and the phone numbers; the card drive box and its
// image chooser; the progress panel while a transfer runs.

#include <QObject>
#include <QPointer>
#include <string>

#include "common/result.h"
#include "transfer/fsio_drives.h"
#include "window/qt_host.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TCardDriveBox;
class TCardPage;
class TCardProgressPanel;
class TDisplay;
class TSessionController;
class TShowEvents;
namespace app {
class TXspCore;
}

class TCardController : public QObject {
  Q_OBJECT
 public:
  /// The parts of the window the card commands show themselves in.
  struct TViews {
    QWidget* window = nullptr;  ///< parents the dialogs and the card page
    TCardDriveBox* driveBox = nullptr;
    QToolButton* imageButton = nullptr;
    TCardProgressPanel* progress = nullptr;
    TDisplay* display = nullptr;  ///< where the card page plays
  };
  TCardController(app::TXspCore& core, TShowEvents& events, TSessionController& session,
                  qthost::TMessageBoxes& messages, const TViews& views);

  /// The Transfer menu's items in their order.
  void AddTransferItems(QMenu* transfer);

  /// The drive the commands work on: the drive box's text.
  QString Drive() const;
  /// The drive box offers list's drives with its choice preselected.
  void ShowDrives(const fsio::TCardDriveList& list);
  /// The drives listed again (after the options changed).
  void RefreshDrives();
  /// From now on the drive box follows cards coming and going (or mounted
  /// and unmounted) as the disk service sees them; without one the list
  /// changes only when it is refreshed.
  void FollowDriveChanges();
  /// A running card write stops as the Cancel button stops it (the card then
  /// holds an empty show, never half of one); nothing when no write runs.
  void CancelWrite();
  /// "Error while reading the CF card" (caption "Problem:") with the cause on the next line.
  void ReportReadFailure(const common::TStatus& failed);

  app::TXspCore& Core() { return core_; }
  TDisplay* Display() const { return views_.display; }

 Q_SIGNALS:
  /// The disk service saw a drive come or go (sent from its watch's thread;
  /// the drive box follows in the window's).
  void drivesChanged();

 private:
  void onWrite();
  void onRead();
  void onContents();
  void onVerify();
  void onCardPage();
  void onEject();
  void onCreateRawFiles();
  void onPhoneNumbers();
  void onChooseImage();
  /// Lists the drives again after drivesChanged, keeping the user's choice.
  void FollowDrives();
  /// A mounted card is written only after the user agreed to unmount it, and
  /// only once it is unmounted; false when the write is not to go ahead.
  bool MayUnmount(const std::string& drive);
  /// "<drive> holds a show with 40 animations; overwrite it?" when the card
  /// holds one; true when there is none or the user said Yes. A card that
  /// cannot be read for the check is refused with the reason.
  bool MayOverwrite(const std::string& drive);
  QAction* AddAction(const char* name, const QString& text, void (TCardController::*slot)());

  app::TXspCore& core_;
  TShowEvents& events_;
  TSessionController& session_;
  qthost::TMessageBoxes& messages_;
  TViews views_;
  QAction* write_ = nullptr;
  QAction* read_ = nullptr;
  QAction* contents_ = nullptr;
  QAction* verify_ = nullptr;
  QAction* cardPage_ = nullptr;
  QAction* eject_ = nullptr;
  QAction* rawFiles_ = nullptr;
  QAction* phoneNumbers_ = nullptr;
  QPointer<TCardPage> page_;  ///< the open card page, if any
  bool writing_ = false;      ///< a card write runs (a cancel request is for it)
};
