// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The receiving transport of the hand-off (wire format in handoff_protocol.h):
// a Unix-domain socket, user-only, on which the running instance listens from
// the moment this object is made. It hears only peers of its own user, reads
// the notification without ever blocking the thread, and replies after the
// handlers connected to handoffRequested() have run. Lines that complete
// while the handlers run are served together by the next run. A peer's time
// to complete its line counts only while the server is free to read it.
// Qt Core only: the socket is driven by QSocketNotifier.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <vector>

class QSocketNotifier;

namespace zefo {

class HandoffConnection;

class HandoffServer : public QObject {
  Q_OBJECT

 public:
  // Listens on `socketPath`, replacing a socket file left there by an earlier
  // instance. Only the holder of the instance lock may make one.
  explicit HandoffServer(const QString& socketPath, QObject* parent = nullptr);
  // Stops listening and removes the socket file if it is still this one's.
  ~HandoffServer() override;

  bool isListening() const { return listenFd_ >= 0; }
  QString errorString() const { return error_; }

 signals:
  // A second start has written the hand-off file and waits for the reply.
  void handoffRequested();

 private:
  bool Listen(const QByteArray& path);
  void AcceptPending();
  void ReadMessage(HandoffConnection* peer);
  // Stops watching `peer`, hands over its descriptor and lets a waiting peer in.
  int Release(HandoffConnection* peer);
  void Drop(HandoffConnection* peer);
  void Handle(HandoffConnection* peer);
  // Runs the handlers once for every complete line received so far, then
  // replies to those senders; again while more lines come.
  void RunHandlers();

  int listenFd_ = -1;
  QByteArray path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  QString error_;
  QSocketNotifier* acceptor_ = nullptr;
  int open_ = 0;  // connections accepted and not yet dropped or answered
  QList<HandoffConnection*> connections_;  // the open ones, by accepting order
  std::vector<int> waiting_;               // senders of a complete line, awaiting a round
  bool handling_ = false;
};

}  // namespace zefo
