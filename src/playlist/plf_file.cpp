#include "playlist/plf_file.h"

#include "settings/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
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

// Writes `text` to a new file beside `path` (the old file's permissions, else
// those a new file gets), flushes it to the disk and renames it over `path`.
// Every step's failure is seen, a short write and a full disk among them; the
// temporary file is then removed and `path` is untouched. Returns 0 or errno.
// A file the user may not write stays as it is: the rename would replace it
// all the same, since only the folder's permissions bind it.
int ReplaceWhole(const QByteArray& path, const QByteArray& text) {
  if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return errno;
  const qsizetype slash = path.lastIndexOf('/');
  QByteArray temporary = path.left(slash + 1) + '.' + path.mid(slash + 1) + ".XXXXXX";
  const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.constData(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = ::fchmod(fd.get(), mode) == 0 ? WriteAll(fd.get(), text.constData(), text.size()) : errno;
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.constData());
  return error;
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
  // A symbolic link stays one: the file it points to is replaced.
  const QFileInfo info(file);
  const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : file;
  const int error = ReplaceWhole(QFile::encodeName(target), encoded.text);
  if (error != 0) throw PlaylistWriteError(file, qt_error_string(error));
  return encoded.leftOut;
}

}  // namespace zefo
