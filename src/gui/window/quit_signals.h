#pragma once
// SIGINT, SIGTERM and SIGHUP for the window program: the handler only writes
// the signal's number into a pipe (nothing else is safe in a handler); the
// window's thread reads it and says quitRequested, where the window cancels
// a running card write as the Cancel button does and closes the normal way.

#include <QObject>

class QSocketNotifier;

class TQuitSignals : public QObject {
  Q_OBJECT
 public:
  /// Installs the handlers (one instance at a time); the destructor puts the
  /// previous ones back.
  explicit TQuitSignals(QObject* parent = nullptr);
  ~TQuitSignals() override;
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

 Q_SIGNALS:
  /// A signal came (its number), in the thread that made this object.
  void quitRequested(int signal);

 private:
  void ReadSignals();
  QSocketNotifier* notifier_ = nullptr;
};
