// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/plf_file.h"

#include "settings/atomic_file.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {

namespace {

constexpr char kEndOfText = 26;
constexpr qsizetype kReadChunk = 1 << 16;

// Closes the descriptor when the reader is done with it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The file a save to `path` replaces: `path` itself or, where the name is a
// symbolic link of the user's own (a list kept elsewhere) that leads to a
// file, the file it leads to, link by link. A link of another user is never
// followed: the save replaces the link, and the file it led to stays as it was.
QByteArray SaveTarget(const QByteArray& path) {
  QByteArray at = path;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat before {};
    if (::lstat(at.constData(), &before) != 0) return path;
    if (!S_ISLNK(before.st_mode)) return at;
    if (before.st_uid != ::geteuid()) return at;
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(at.constData(), target.data(), static_cast<std::size_t>(target.size()));
    struct stat after {};
    // What was read must be the link that was looked at.
    if (n <= 0 || n >= target.size() || ::lstat(at.constData(), &after) != 0 || after.st_ino != before.st_ino ||
        after.st_dev != before.st_dev)
      return at;
    target.truncate(n);
    at = target.startsWith('/') ? target : at.left(at.lastIndexOf('/') + 1) + target;
  }
  return at;
}

// Replaces the name `path` by a file holding `text` (ReplaceWholeFile,
// synced; the old file's permissions, else those a new file gets). Every
// step's failure is seen, a short write and a full disk among them; `path`
// is then untouched. Returns 0 or errno. A file the user may not write stays
// as it is: the rename would replace it all the same, since only the
// folder's permissions bind it.
int ReplaceWhole(const QByteArray& path, const QByteArray& text) {
  struct stat old {};
  if (::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
    return errno;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return ReplaceWholeFile(
      path, [&text](int fd) { return WriteAll(fd, text.constData(), text.size()); },
      {.newFileMode = 0666 & ~mask, .keepMode = true, .sync = true});
}

// Reads `fd` to its end in chunks given to `take`, which returns false to
// stop early, and at most kMaxPlaylistFileBytes in all. Returns 0, or the
// errno of a failed read (EFBIG for a file that grew past the bound).
template <typename Take>
int ReadBounded(int fd, Take take) {
  QByteArray buffer(kReadChunk, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), static_cast<std::size_t>(buffer.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if ((total += got) > kMaxPlaylistFileBytes) return EFBIG;
    if (!take(QByteArrayView(buffer.constData(), got))) return 0;
  }
}

}  // namespace

void PlfLineReader::Feed(QByteArrayView bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end && !ended_) {
    // The run up to the next byte that needs a decision is copied at once.
    const char* run = p;
    while (run < end && *run != '\n' && *run != '\r' && *run != kEndOfText) ++run;
    if (run > p) {
      line_.append(p, run - p);
      lineStarted_ = true;
    }
    if (run == end) break;
    switch (*run) {
      case '\n':
        lines_.append(std::exchange(line_, QByteArray()));
        lineStarted_ = false;
        break;
      case '\r':
        lineStarted_ = true;
        break;
      default:
        ended_ = true;
        break;
    }
    p = run + 1;
  }
}

QList<QByteArray> PlfLineReader::Finish() {
  if (lineStarted_) lines_.append(std::exchange(line_, QByteArray()));
  lineStarted_ = false;
  return std::exchange(lines_, {});
}

QList<QByteArray> PlfLineReader::FinishEndedLines() {
  line_.clear();
  lineStarted_ = false;
  return std::exchange(lines_, {});
}

QList<QByteArray> ParsePlaylistText(QByteArrayView text) {
  PlfLineReader reader;
  reader.Feed(text);
  return reader.Finish();
}

int OpenPlaylistFile(const QByteArray& path) {
  if (path.isEmpty() || path.contains('\0')) return -1;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxPlaylistFileBytes) {
    ::close(fd);
    return -1;
  }
  return fd;
}

PlaylistFileContent ReadPlaylistFile(const QByteArray& path) {
  const Descriptor fd(OpenPlaylistFile(path));
  if (fd.get() < 0) return {};
  return ReadPlaylistFrom(fd.get());
}

PlaylistFileContent ReadPlaylistFrom(int fd) {
  PlaylistFileContent content;
  content.opened = true;
  PlfLineReader reader;
  content.errorCode = ReadBounded(fd, [&](QByteArrayView chunk) {
    reader.Feed(chunk);
    return !reader.Ended();
  });
  content.paths = content.errorCode != 0 ? reader.FinishEndedLines() : reader.Finish();
  return content;
}

PlaylistFileBytes ReadPlaylistBytes(const QByteArray& path) {
  PlaylistFileBytes file;
  const Descriptor fd(OpenPlaylistFile(path));
  if (fd.get() < 0) return file;
  file.opened = true;
  file.errorCode = ReadBounded(fd.get(), [&](QByteArrayView chunk) {
    file.bytes.append(chunk);
    return true;
  });
  return file;
}

bool FitsPlaylistLine(QByteArrayView path) {
  for (const char c : path) {
    if (c == '\r' || c == '\n' || c == kEndOfText) return false;
  }
  return true;
}

EncodedPlaylist EncodePlaylist(const QList<QByteArray>& paths) {
  EncodedPlaylist encoded;
  qsizetype size = 0;
  for (const QByteArray& path : paths) size += path.size() + 2;
  encoded.text.reserve(size);
  for (const QByteArray& path : paths) {
    if (!FitsPlaylistLine(path)) {
      ++encoded.leftOut;
      continue;
    }
    encoded.text.append(path);
    encoded.text.append("\r\n", 2);
  }
  return encoded;
}

PlaylistWriteError::PlaylistWriteError(const QString& fileName, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Не удалось записать файл списка \"%1\": %2").arg(fileName, reason).toStdString()),
      fileName_(fileName) {}

int WritePlaylistFile(const QString& file, const QList<QByteArray>& paths) {
  const EncodedPlaylist encoded = EncodePlaylist(paths);
  const int error = ReplaceWhole(SaveTarget(QFile::encodeName(file)), encoded.text);
  if (error != 0) throw PlaylistWriteError(file, qt_error_string(error));
  return encoded.leftOut;
}

}  // namespace zefo
