#pragma once
// The laser output: the pad's "Preview" key switches the preview onto the
// chosen laser device and back, a device chosen in the options takes over,
// and while the output is on the "Preview" light follows the device.

#include <QObject>

class QTimer;

namespace app {
class TXspCore;
}
namespace editors {
class TPadModel;
}

class TLaserOutputController : public QObject {
  Q_OBJECT
 public:
  TLaserOutputController(app::TXspCore& core, editors::TPadModel& pad, QObject* parent);

  /// "Preview": the output on or off as the pad's key now says.
  void Toggle();
  /// After the options were confirmed: the chosen device takes over (the
  /// pad escapes and outputReset follows when the output had to stop), and
  /// the pad's key shows whether a device is there.
  void ApplyDevice();

 Q_SIGNALS:
  /// What played on the laser was stopped.
  void outputReset();
  /// The chosen device is not there, and why ("… is not present: <the plug-in's reason>").
  void deviceAbsent(const QString& why);
  /// While the output is on, the chosen device was lost ("… was lost: <the plug-in's
  /// reason>") or is there again: the "Preview" light changed with it.
  void presenceChanged(const QString& message);

 private:
  /// deviceAbsent when a device is chosen but not there.
  void SayWhenAbsent();
  /// Whether a device is chosen and its last answer was that it is not there.
  bool DeviceLost() const;
  /// Starts or ends following the device as the output is now on or off.
  void FollowDevice();
  /// A look at the core's watch of the device (it asks the device on a thread of its own).
  void onPresenceTick();

  app::TXspCore& core_;
  editors::TPadModel& pad_;
  QTimer* presenceTimer_;
};
