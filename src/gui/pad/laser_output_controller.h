#pragma once
// The laser output: the pad's "Preview" key switches the preview onto the
// chosen laser device and back, and a device chosen in the options takes over.

#include <QObject>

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

 private:
  /// deviceAbsent when a device is chosen but not there.
  void SayWhenAbsent();

  app::TXspCore& core_;
  editors::TPadModel& pad_;
};
