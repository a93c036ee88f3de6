#include "handoff_server.h"

#include "handoff_protocol.h"
#include "peer_credentials.h"

#include <QLocalSocket>
#include <QTimer>

namespace zefo {

HandoffServer::HandoffServer(const QString& socketPath, QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &HandoffServer::AcceptPending);
  QLocalServer::removeServer(socketPath);
  if (!server_.listen(socketPath))
    qWarning("zefo: cannot listen for hand-offs on %s: %s", qPrintable(socketPath), qPrintable(server_.errorString()));
}

void HandoffServer::AcceptPending() {
  while (QLocalSocket* peer = server_.nextPendingConnection()) {
    if (!PeerIsSameUser(static_cast<int>(peer->socketDescriptor()))) {
      peer->abort();
      peer->deleteLater();
      continue;
    }
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadMessage(peer); });
    // A peer that does not complete its line in time is dropped.
    QTimer::singleShot(kHandoffReadTimeoutMs, peer, [peer] {
      peer->abort();
      peer->deleteLater();
    });
    if (peer->bytesAvailable() > 0) ReadMessage(peer);
  }
}

void HandoffServer::ReadMessage(QLocalSocket* peer) {
  if (!peer->canReadLine()) {
    if (peer->bytesAvailable() >= kMaxHandoffMessage) {
      peer->abort();
      peer->deleteLater();
    }
    return;
  }
  const QByteArray line = peer->readLine(kMaxHandoffMessage + 1);
  if (line != kHandoffMessage || peer->bytesAvailable() > 0) {
    peer->abort();
    peer->deleteLater();
    return;
  }
  // One hand-off per connection, also when a handler runs a nested event loop.
  disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
  try {
    emit handoffRequested();
  } catch (...) {
    // The error goes on to the event loop's box; the sender still gets its answer.
    Reply(peer);
    throw;
  }
  Reply(peer);
}

void HandoffServer::Reply(QLocalSocket* peer) {
  peer->write(kHandoffReply);
  peer->disconnectFromServer();
}

}  // namespace zefo
