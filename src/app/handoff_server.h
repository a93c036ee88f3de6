#pragma once

// The receiving transport of the hand-off (wire format in handoff_protocol.h):
// a local socket, user-only, on which the running instance listens from the
// moment this object is made. It hears only peers of its own user, reads the
// notification without ever blocking the thread, and replies after the
// handlers connected to handoffRequested() have run.

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace zefo {

class HandoffServer : public QObject {
  Q_OBJECT

 public:
  // Listens on `socketPath`, replacing a socket file left there by an earlier
  // instance. Only the holder of the instance lock may make one.
  explicit HandoffServer(const QString& socketPath, QObject* parent = nullptr);

  bool isListening() const { return server_.isListening(); }
  QString errorString() const { return server_.errorString(); }

 signals:
  // A second start has written the hand-off file and waits for the reply.
  void handoffRequested();

 private:
  void AcceptPending();
  void ReadMessage(QLocalSocket* peer);
  void Reply(QLocalSocket* peer);

  QLocalServer server_;
};

}  // namespace zefo
