#include "tags/id3v1.h"

#include "settings/conversions.h"
#include "settings/io_error.h"
#include "tags/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

constexpr off_t kTagSize = sizeof(ID3v1Tag);

bool HasMarker(const ID3v1Tag& tag) { return std::memcmp(tag.Header, "TAG", 3) == 0; }

// Owns one descriptor for the length of a call.
class File {
 public:
  File(const QByteArray& path, int flags) {
    // A path with an embedded zero would name some other file.
    if (!path.contains('\0')) fd_ = ::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool IsOpen() const { return fd_ >= 0; }

  // The size of a regular file; -1 for a folder, a device or a pipe, which
  // count as files that cannot be opened.
  off_t RegularSize() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw IoError(errno);
    return S_ISREG(st.st_mode) ? st.st_size : -1;
  }

  void ReadAt(off_t offset, ID3v1Tag& tag) const {
    auto* out = reinterpret_cast<char*>(&tag);
    for (off_t done = 0; done < kTagSize;) {
      const ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(kTagSize - done), offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw IoError(errno);
      if (n == 0) throw IoError(EIO);  // the file shrank under us
      done += n;
    }
  }

  void WriteAt(off_t offset, const ID3v1Tag& tag) const {
    const auto* in = reinterpret_cast<const char*>(&tag);
    for (off_t done = 0; done < kTagSize;) {
      const ssize_t n = ::pwrite(fd_, in + done, static_cast<size_t>(kTagSize - done), offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw IoError(n < 0 ? errno : EIO);
      done += n;
    }
  }

  void Truncate(off_t size) const { static_cast<void>(::ftruncate(fd_, size)); }

  // Closes now, so that a deferred write error is not lost.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw IoError(errno);
  }

 private:
  int fd_ = -1;
};

}  // namespace

void BlankTag(ID3v1Tag& tag) {
  std::memset(&tag, 0, sizeof tag);
  std::memcpy(tag.Header, "TAG", 3);
  tag.Genre = kUnknownGenre;
}

bool ReadTag(const QByteArray& path, ID3v1Tag& tag) {
  BlankTag(tag);
  const File file(path, O_RDONLY);
  if (!file.IsOpen()) return false;
  const off_t size = file.RegularSize();
  if (size < kTagSize) return false;
  file.ReadAt(size - kTagSize, tag);
  tag.Genre = std::min(tag.Genre, kUnknownGenre);
  return HasMarker(tag);
}

bool WriteTag(const QByteArray& path, const ID3v1Tag& tag) {
  File file(path, O_RDWR);
  if (!file.IsOpen()) return false;
  const off_t size = file.RegularSize();
  if (size < kTagSize) return false;
  ID3v1Tag old{};
  file.ReadAt(size - kTagSize, old);
  const bool replace = HasMarker(old);
  try {
    file.WriteAt(replace ? size - kTagSize : size, tag);
  } catch (const IoError&) {
    // A failed append must not leave part of a tag behind as audio data.
    if (!replace) file.Truncate(size);
    throw;
  }
  file.Close();
  return true;
}

QString TagText(const TagTextField& field) {
  const auto* end = std::find(std::begin(field), std::end(field), '\0');
  while (end != std::begin(field) && end[-1] == ' ') --end;
  return cp1251::Decode(QByteArrayView(std::begin(field), end));
}

void PutTagText(const QString& text, TagTextField& field) {
  const QByteArray bytes = cp1251::Encode(text);
  std::memcpy(field, bytes.constData(), std::min<std::size_t>(bytes.size(), sizeof field));
}

std::int32_t TagYear(const TagYearField& field) {
  const auto* end = std::find(std::begin(field), std::end(field), '\0');
  return StrToIntZ(cp1251::Decode(QByteArrayView(std::begin(field), end)));
}

void PutTagYear(std::int32_t year, TagYearField& field) {
  const QByteArray digits = IntToStrS(year).toLatin1();
  std::memset(field, 0, sizeof field);
  std::memcpy(field, digits.constData(), std::min<std::size_t>(digits.size(), sizeof field));
}

}  // namespace zefo
