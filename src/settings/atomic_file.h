// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a whole file together with its identity, and replacing a file as a
// whole: a temporary file in the same folder is written, flushed to the disk
// and renamed over the old one, so readers see the old or the new contents,
// never a mixture, and a crash leaves the old file intact (and a temporary
// file, which the next start removes).

#include <QByteArray>
#include <QList>
#include <QString>

#include <ctime>
#include <functional>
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

// Reads a regular file (a pipe is refused without blocking).
FileContents ReadWholeFile(const QString& path);

// Writes all `size` bytes at `data` to `fd`, going on after interruptions.
// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, const char* data, qsizetype size);

// How ReplaceWholeFile makes the new file.
struct ReplaceOptions {
  mode_t newFileMode = 0600;  // the permissions of a file made anew
  bool keepMode = true;       // a regular file there keeps its permissions
  bool sync = true;           // the contents reach the disk before the rename
};

// Writes the contents of a new file to `fd`; returns 0 or an errno.
using FileFiller = std::function<int(int fd)>;

// Replaces the name `path` as a whole with what `fill` writes: into a new
// temporary file beside it (TemporaryFileTemplate), which is renamed over
// it. The name is replaced, never followed: a symbolic link there becomes
// the new file, and the file it led to is left alone. The temporary file is
// made by this call alone (never an existing file or a link) and locked
// (flock) until the rename, so that RemoveStaleTemporaryFiles never takes
// it. Returns 0 or the errno of the step that failed; the temporary file is
// removed then and `path` is as it was. Sets `written` to the new file's
// identity.
int ReplaceWholeFile(const QByteArray& path, const FileFiller& fill, const ReplaceOptions& options = {},
                     FileIdentity* written = nullptr);

// ReplaceWholeFile with `bytes`, synced, a new file private to the user;
// false with errno set when it failed.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileIdentity* written);

// The temporary files of `path` are named "." + its name + ".XXXXXX" (six
// letters or digits) in its folder.
QByteArray TemporaryFileTemplate(const QByteArray& path);

// Removes the temporary files that writers of the files `names` in `folder`
// left when they were killed: regular files of the user's named as above
// that no writer holds locked. One that a writer has just made and not yet
// locked may be taken: the writer sees its name gone once it holds the lock
// and makes another. Returns how many it removed; says so in one
// zefo.settings log line.
int RemoveStaleTemporaryFiles(const QByteArray& folder, const QList<QByteArray>& names);

// Runs between the temporary file's sync and its rename, when set. Only
// tests set it, to kill a writer at the worst moment.
using BeforeRenameHook = void (*)();
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace zefo
