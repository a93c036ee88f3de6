/*
 * Opens a path as a BASS stream after a zero-byte check.
 */
#include "file_stream.h"

namespace zefo {

HSTREAM OpenFileStream(const QByteArray& path) {
  if (path.contains('\0')) return 0;
  return BASS_StreamCreateFile(false, path.constData(), 0, 0, 0);
}

}  // namespace zefo
