// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_size_limit.h"
#include "settings/io_error.h"
#include "tag_builder.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zefo {
namespace {

using test::ReadFile;
using test::TagBytes;
using test::WriteFile;

// Runs ReadTag and WriteTag on real files and compares the bytes left on disk. Small helpers build
// 128-byte records and repeatable audio, and the TagFile fixture writes them to numbered files in
// a folder of its own. The first tests cover finding, appending and replacing a tag; the later
// ones cover refusals, a file size limit hit in mid-write, and a file the user may not write. A
// refused write returns false, while one that fails part way throws IoError.
QByteArray Blank() {
  ID3v1Tag tag;
  BlankTag(tag);
  return TagBytes(tag);
}

// Starts from a blank record because PutTagText leaves the bytes after a short text alone. Album
// and Comment stay zero.
QByteArray SampleTag(const QString& title, std::uint8_t genre = 17) {
  ID3v1Tag tag;
  BlankTag(tag);
  PutTagText(title, tag.Title);
  PutTagText(QStringLiteral("Кино"), tag.Artist);
  PutTagYear(1988, tag.Year);
  tag.Genre = genre;
  return TagBytes(tag);
}

QByteArray Audio(int size) {
  QByteArray bytes(size, '\0');
  // The size is the seed, so the same size gives the same bytes on each call.
  QRandomGenerator gen(size);
  for (char& b : bytes) b = static_cast<char>(gen.bounded(256));
  // Random audio must not end in a marker by chance.
  if (size >= 128) bytes[size - 128] = 'x';
  return bytes;
}

// `bytes` must hold at least the 128 bytes of a record; nothing here checks that.
ID3v1Tag FromBytes(const QByteArray& bytes) {
  ID3v1Tag tag;
  std::memcpy(&tag, bytes.constData(), sizeof tag);
  return tag;
}

QByteArray PathOf(const QString& file) { return QFile::encodeName(file); }

// GoogleTest builds a new fixture for each test, so each one gets its own folder and numbering
// starts again at 1.
class TagFile : public ::testing::Test {
 protected:
  QString Make(const QByteArray& content) {
    const QString path = dir_ + "/" + QString::number(++count_) + ".mp3";
    WriteFile(path, content);
    return path;
  }
  const QString dir_ = test::NewTempDir("tags");
  int count_ = 0;
};

// ReadTag fills the record with the file's last 128 bytes whether or not they start with "TAG";
// only the result tells the two apart. A file too short for that gives a blank record. A genre
// byte of 255 comes back as 126, even without a marker.
TEST_F(TagFile, ReadTagOnFilesOfEveryShape) {
  const QByteArray tag = SampleTag(QStringLiteral("Группа крови"));
  QByteArray genre255 = tag;
  genre255[127] = char(255);
  QByteArray untaggedGenre255(128, 'y');
  untaggedGenre255[127] = char(255);
  QByteArray clampedUntagged = untaggedGenre255;
  clampedUntagged[127] = char(126);
  QByteArray clamped = tag;
  clamped[127] = char(126);
  QByteArray lowerMarker = tag;
  lowerMarker.replace(0, 3, "tag");

  // The fillers that end up in the genre byte, 'x' (120) and 'z' (122), are below 126 and so come
  // back unchanged. In the last case the final 128 bytes start at the 'A' of the marker, hence
  // tag.mid(1) + "z".
  const struct {
    const char* name;
    QByteArray content;
    bool found;
    QByteArray record;
  } cases[] = {
      {"empty file", {}, false, Blank()},
      {"127 bytes", QByteArray("TAG") + QByteArray(124, 'a'), false, Blank()},
      {"all tag", tag, true, tag},
      {"128 bytes, no marker", QByteArray(128, 'x'), false, QByteArray(128, 'x')},
      {"audio and tag", Audio(1000) + tag, true, tag},
      {"genre 255 with a tag", Audio(500) + genre255, true, clamped},
      {"genre 255 without a tag", Audio(500) + untaggedGenre255, false, clampedUntagged},
      {"lower-case marker", Audio(500) + lowerMarker, false, lowerMarker},
      {"marker one byte early", Audio(500) + tag + "z", false, tag.mid(1) + "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ID3v1Tag read;
    EXPECT_EQ(ReadTag(PathOf(Make(c.content)), read), c.found);
    EXPECT_EQ(TagBytes(read), c.record);
  }
}

// Each character takes one byte in the code page, so the 22 letters and spaces of the title fit
// its 30 bytes and come back whole.
TEST_F(TagFile, WrittenTagReadsBackFieldByField) {
  const QString path = Make(Audio(3000));
  ID3v1Tag tag;
  BlankTag(tag);
  PutTagText(QStringLiteral("Звезда по имени Солнце"), tag.Title);
  PutTagText(QStringLiteral("Кино"), tag.Artist);
  PutTagText(QStringLiteral("Звезда по имени Солнце"), tag.Album);
  PutTagText(QStringLiteral("Ремастер №2"), tag.Comment);
  PutTagYear(1989, tag.Year);
  tag.Genre = 0;
  ASSERT_TRUE(WriteTag(PathOf(path), tag));

  ID3v1Tag read;
  ASSERT_TRUE(ReadTag(PathOf(path), read));
  EXPECT_EQ(TagText(read.Title), QStringLiteral("Звезда по имени Солнце"));
  EXPECT_EQ(TagText(read.Artist), QStringLiteral("Кино"));
  EXPECT_EQ(TagText(read.Album), QStringLiteral("Звезда по имени Солнце"));
  EXPECT_EQ(TagText(read.Comment), QStringLiteral("Ремастер №2"));
  EXPECT_EQ(TagYear(read.Year), 1989);
  EXPECT_EQ(read.Genre, 0);
}

// The first write finds no marker and grows the file from 4096 to 4224 bytes. The second finds the
// tag just written and replaces those 128 bytes, so the size stays at 4224.
TEST_F(TagFile, WriteTagAppendsOnceThenReplacesInPlace) {
  const QByteArray audio = Audio(4096);
  const QString path = Make(audio);
  const QByteArray first = SampleTag(QStringLiteral("Первая"));
  const QByteArray second = SampleTag(QStringLiteral("Вторая"), 200);

  ASSERT_TRUE(WriteTag(PathOf(path), FromBytes(first)));
  EXPECT_EQ(ReadFile(path), audio + first);
  ASSERT_TRUE(WriteTag(PathOf(path), FromBytes(second)));
  EXPECT_EQ(ReadFile(path), audio + second);  // the stored genre byte is kept as given

  ID3v1Tag read;
  ASSERT_TRUE(ReadTag(PathOf(path), read));
  EXPECT_EQ(TagText(read.Title), QStringLiteral("Вторая"));
  // The byte on disk is still 200; the change to the unknown genre happens on reading.
  EXPECT_EQ(read.Genre, kUnknownGenre);
}

// The smallest file with a tag: the record starts at offset 0 and there is no audio before it.
TEST_F(TagFile, WriteTagOverAnAllTagFileKeepsItsSize) {
  const QString path = Make(SampleTag(QStringLiteral("Старый")));
  const QByteArray fresh = SampleTag(QStringLiteral("Новый"));
  ASSERT_TRUE(WriteTag(PathOf(path), FromBytes(fresh)));
  EXPECT_EQ(ReadFile(path), fresh);
}

// 128 bytes are enough to look for a marker, but without one they count as audio and are kept, so
// the file ends at 256 bytes.
TEST_F(TagFile, UntaggedFileOf128BytesGetsItsTagAppended) {
  const QString path = Make(QByteArray(128, 'x'));
  const QByteArray tag = SampleTag(QStringLiteral("Хвост"));
  ASSERT_TRUE(WriteTag(PathOf(path), FromBytes(tag)));
  EXPECT_EQ(ReadFile(path), QByteArray(128, 'x') + tag);
}

TEST_F(TagFile, FilesShorterThanATagAreNeitherReadNorWritten) {
  for (const int size : {0, 1, 127}) {
    SCOPED_TRACE(size);
    // Size 1 gives "T", and 127 gives "TAG" with 124 fillers: a proper marker, but one byte short
    // of a record.
    const QByteArray content = QByteArray("TAG").left(size) + QByteArray(std::max(0, size - 3), 'b');
    const QString path = Make(content);
    ID3v1Tag tag;
    EXPECT_FALSE(ReadTag(PathOf(path), tag));
    EXPECT_EQ(TagBytes(tag), Blank());
    EXPECT_FALSE(WriteTag(PathOf(path), FromBytes(SampleTag(QStringLiteral("x")))));
    EXPECT_EQ(ReadFile(path), content);
  }
}

TEST_F(TagFile, MissingPathGivesABlankRecordAndCreatesNothing) {
  const QString path = dir_ + "/missing.mp3";
  ID3v1Tag tag;
  // Filled with ones so that the comparison proves ReadTag blanks the record even when there is no
  // file to open.
  std::memset(&tag, 1, sizeof tag);
  EXPECT_FALSE(ReadTag(PathOf(path), tag));
  EXPECT_EQ(TagBytes(tag), Blank());
  EXPECT_FALSE(WriteTag(PathOf(path), tag));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TagFile, FoldersPipesAndPathsWithAZeroByteAreNoFiles) {
  ID3v1Tag tag;
  BlankTag(tag);
  const QString folder = dir_ + "/folder.mp3";
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_FALSE(ReadTag(PathOf(folder), tag));
  EXPECT_FALSE(WriteTag(PathOf(folder), tag));

  const QString fifo = dir_ + "/pipe.mp3";
  ASSERT_EQ(::mkfifo(PathOf(fifo).constData(), 0600), 0);
  EXPECT_FALSE(ReadTag(PathOf(fifo), tag));  // returns at once instead of waiting for a writer
  EXPECT_FALSE(WriteTag(PathOf(fifo), tag));

  const QByteArray audio = Audio(300);
  const QString real = Make(audio);
  // As a C string this path ends at the zero byte and names the real file. WriteTag has to refuse
  // it, or it would tag a file other than the one asked for.
  EXPECT_FALSE(WriteTag(PathOf(real) + QByteArray("\0.other", 7), tag));
  EXPECT_EQ(ReadFile(real), audio);
}

// With a limit of 1000 no byte of the tag fits; with 1050 a part of it reaches the disk and has to
// be taken off again. The error must arrive as an IoError that carries the errno.
TEST_F(TagFile, AFailedAppendThrowsAndLeavesTheFileAsItWas) {
  // 1050 bytes allowed: the append writes 50 of its 128 bytes, then fails.
  for (const rlim_t limit : {rlim_t{1000}, rlim_t{1050}}) {
    SCOPED_TRACE(limit);
    const QByteArray audio = Audio(1000);
    const QString path = Make(audio);
    const ID3v1Tag tag = FromBytes(SampleTag(QStringLiteral("Не влезет")));
    // Stays 0 when nothing is thrown, so a silent failure also fails the check for EFBIG.
    int code = 0;
    {
      const test::FileSizeLimit guard(limit);
      ASSERT_TRUE(guard.ok());
      try {
        WriteTag(PathOf(path), tag);
      } catch (const IoError& e) {
        code = e.code();
      }
    }
    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(ReadFile(path).size(), audio.size());
    EXPECT_EQ(ReadFile(path), audio);
  }
}

TEST_F(TagFile, ReplacingATagNeverGrowsTheFile) {
  const QByteArray audio = Audio(1000);
  const QString path = Make(audio + SampleTag(QStringLiteral("Старый")));
  const QByteArray fresh = SampleTag(QStringLiteral("Новый"));
  {
    // 1128 is exactly the 1000 bytes of audio plus one tag. Appending the new tag before removing
    // the old one would hit the limit.
    const test::FileSizeLimit guard(1128);
    ASSERT_TRUE(guard.ok());
    EXPECT_TRUE(WriteTag(PathOf(path), FromBytes(fresh)));
  }
  EXPECT_EQ(ReadFile(path), audio + fresh);
}

// Runs `check` without the power to write to files the user cannot write:
// in a child process as the unprivileged user "nobody" when the tests run as root.
int RunUnprivileged(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Status 100
    // leaves bits 1 and 2 clear, so the caller's checks fail and print it. Leaving through _exit
    // skips the exit handlers inherited from the parent, such as the one that removes its
    // temporary folder.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  // An exit status carries only eight bits, so `check` has to return a value from 0 to 255.
  return WEXITSTATUS(status);
}

TEST(ReadOnlyTagFile, ShowsItsTagAndRefusesTheWrite) {
  // A folder others may enter, so that "nobody" reaches the file when we are root.
  QByteArray dir = (::geteuid() == 0 ? QByteArray("/tmp") : QFile::encodeName(QDir::tempPath())) + "/zefo-ro-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // mkdtemp makes the folder with mode 0700, which would keep "nobody" out. For the same reason
  // this test does not use the TagFile folder, whose parent is just as closed.
  ASSERT_EQ(::chmod(dir.constData(), 0755), 0);
  const QString path = QString::fromLocal8Bit(dir) + "/readonly.mp3";
  const QByteArray content = Audio(700) + SampleTag(QStringLiteral("Только чтение"));
  WriteFile(path, content);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);

  // The check may run in a child process, where a failed expectation would not reach this one.
  // Each outcome is therefore one bit of the result, and 7 means that all three hold.
  const int result = RunUnprivileged([&] {
    ID3v1Tag tag;
    int bits = 0;
    if (ReadTag(PathOf(path), tag)) bits |= 1;
    if (TagText(tag.Title) == QStringLiteral("Только чтение")) bits |= 2;
    if (!WriteTag(PathOf(path), FromBytes(SampleTag(QStringLiteral("x"))))) bits |= 4;
    return bits;
  });
  EXPECT_EQ(result & 1, 1) << "ReadTag found no tag (" << result << ")";
  EXPECT_EQ(result & 2, 2) << "title not read (" << result << ")";
  EXPECT_EQ(result & 4, 4) << "WriteTag did not refuse (" << result << ")";
  EXPECT_EQ(ReadFile(path), content);
  // When run as root the folder lies directly in /tmp, outside TempRoot(), so it is removed here.
  QDir(QString::fromLocal8Bit(dir)).removeRecursively();
}

}  // namespace
}  // namespace zefo
