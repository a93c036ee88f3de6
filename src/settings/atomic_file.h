#pragma once

// Reading a whole file together with its identity, and replacing a file as a
// whole: a temporary file in the same folder is written, flushed to the disk
// and renamed over the old one, so readers see the old or the new contents,
// never a mixture, and a crash leaves the old file intact.

#include <QByteArray>
#include <QString>

#include <ctime>
#include <optional>
#include <sys/types.h>

namespace zefo {

// What tells one version of a file from another without reading it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  bool operator==(const FileIdentity& other) const;
};

// The identity of the file at `path`; nothing when it cannot be examined.
std::optional<FileIdentity> IdentityOf(const QString& path);

struct FileContents {
  enum class Status { Read, Missing, Failed };
  Status status = Status::Failed;
  QByteArray bytes;
  FileIdentity identity;
};

FileContents ReadWholeFile(const QString& path);

// Writes all `size` bytes at `data` to `fd`, going on after interruptions.
// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, const char* data, qsizetype size);

// Writes `bytes` to `path` through "<path>.tmp" (callers serialise writers of
// one path with a lock). Sets `written` to the new file's identity.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileIdentity* written);

// Runs between the temporary file's sync and its rename, when set. Only
// tests set it, to kill a writer at the worst moment.
using BeforeRenameHook = void (*)();
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace zefo
