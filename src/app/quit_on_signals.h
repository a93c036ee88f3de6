#pragma once

// Makes SIGTERM and SIGINT end the event loop the ordinary way, so that the
// exit steps run. The handler only writes a byte into a pipe; the loop reads
// it through a socket notifier.

#include <QObject>

class QSocketNotifier;

namespace zefo {

class QuitOnSignals : public QObject {
  Q_OBJECT

 public:
  // Only one object at a time; the signals get their old handlers back when
  // it goes.
  explicit QuitOnSignals(QObject* parent = nullptr);
  ~QuitOnSignals() override;

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zefo
