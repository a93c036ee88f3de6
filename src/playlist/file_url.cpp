// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/file_url.h"

#include <QDir>
#include <QFile>

namespace zefo {

std::optional<QByteArray> LocalFilePath(const QUrl& url) {
  if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return std::nullopt;
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
  // Percent-encoded bytes are decoded by hand: QUrl would read them as UTF-8.
  QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // Checked after decoding, since "%00" becomes a zero byte only then.
  if (!path.startsWith('/') || path.contains('\0')) return std::nullopt;
  return path;
}

QString FileUrl(const QByteArray& path) {
  QByteArray absolute = path;
  // The working folder is put in front as it stands; "." and ".." parts of the path are not
  // resolved.
  if (!absolute.startsWith('/')) absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
  return QStringLiteral("file://") + QString::fromLatin1(absolute.toPercentEncoding("/"));
}

}  // namespace zefo
