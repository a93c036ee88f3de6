// SPDX-License-Identifier: GPL-3.0-or-later
// The files the labelling benchmarks label.

#include "bench_files.h"

#include "id3v2_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace zefo::bench {
namespace {

using test::Id3v2Encoding;
using test::Id3v2Frame;
using test::TextFrame;

// The script runs only while tone_5s.opus is absent: that one file stands for the whole set, so
// with it present no other fixture is looked for. The folder is returned whether or not the script
// succeeded.
QString FixtureDir() {
  const QString fixtures = QStringLiteral(ZEFO_BENCH_FIXTURE_DIR);
  if (!QFile::exists(fixtures + "/tone_5s.opus")) {
    QProcess::execute("bash", {QStringLiteral(ZEFO_FIXTURE_SCRIPT), fixtures});
  }
  return fixtures;
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QList<Id3v2Frame> TextFrames(Id3v2Encoding encoding) {
  // In Latin-1 the argument is dropped and artist, title and album all get the same four bytes, CA
  // E8 ED EE, which Windows-1251 reads as "Кино". fromLatin1 maps each byte to the code point of
  // the same value, so encoding as Latin-1 gives the bytes back. The frames below that skip this
  // helper are plain ASCII.
  const auto text = [encoding](const QString& s) {
    // A Latin-1 frame holds Windows-1251 bytes, as Russian taggers store them.
    return encoding == Id3v2Encoding::Latin1 ? QString::fromLatin1("\xCA\xE8\xED\xEE") : s;
  };
  return {TextFrame("TPE1", encoding, {text(QStringLiteral("Кино"))}),
          TextFrame("TIT2", encoding, {text(QStringLiteral("Группа крови"))}),
          TextFrame("TALB", encoding, {text(QStringLiteral("Группа крови"))}),
          TextFrame("TRCK", encoding, {"1/11"}),
          TextFrame("TCON", encoding, {"(17)"}),
          TextFrame("TSSE", encoding, {"LAME 3.100"})};
}

}  // namespace

// The order of the names matters, since LinkedPlaylist deals them out in turn. A kind that is not
// "design", "id3v2" or "flac" is handled as opus. The list is never empty: eight names for design,
// four for the others.
QStringList KindFiles(const QString& kind, const QString& workDir) {
  const QString fixtures = FixtureDir();
  QStringList names;
  if (kind == "design") {
    for (const char* name : {"cbr128_5s.mp3", "cbr128_noinfo_5s.mp3", "id3v2_and_v1_5s.mp3", "mono_22k_3s.mp3",
                             "layer2_5s.mp2", "tone_5s.ogg", "mono_22k_3s.ogg", "tone_44k_stereo_16_5s.wav"})
      names.append(fixtures + "/" + name);
    return names;
  }
  const QString dir = workDir + "/kind-" + kind;
  QDir().mkpath(dir);
  if (kind == "id3v2") {
    const QByteArray cbr = ReadAll(fixtures + "/cbr128_5s.mp3");
    const QByteArray noinfo = ReadAll(fixtures + "/cbr128_noinfo_5s.mp3");
    test::Id3v2Layout v24{4};
    v24.padding = 2048;
    // The explicit length of 14 keeps the zero bytes, where a plain C string would end at the
    // first. They are the encoding byte, the MIME type with its terminator, the picture type and
    // an empty description. The picture itself is 40,960 bytes of filler.
    const Id3v2Frame picture{"APIC", QByteArray("\0image/jpeg\0\3\0", 14) + QByteArray(40 * 1024, '\x5a')};
    const struct {
      const char* name;
      QByteArray bytes;
    } files[] = {
        {"v23_utf16.mp3", test::Id3v2Tag(TextFrames(Id3v2Encoding::Utf16)) + cbr},
        {"v24_utf8.mp3", test::Id3v2Tag(TextFrames(Id3v2Encoding::Utf8), v24) + cbr},
        {"v24_picture.mp3", test::Id3v2Tag(QList<Id3v2Frame>{picture} + TextFrames(Id3v2Encoding::Utf8), v24) + cbr},
        {"v23_latin1_noinfo.mp3", test::Id3v2Tag(TextFrames(Id3v2Encoding::Latin1)) + noinfo},
    };
    for (const auto& f : files) {
      // A file already there is kept. Rewriting it in place would also change the entries of
      // earlier playlists that are hard links to it, so a change to the tags above shows only
      // after the work folder is cleared.
      if (!QFile::exists(dir + "/" + f.name)) WriteAll(dir + "/" + f.name, f.bytes);
      names.append(dir + "/" + f.name);
    }
    return names;
  }
  const QString extension = kind == "flac" ? ".flac" : ".opus";
  const std::pair<const char*, const char*> sources[] = {{"tone_5s", "tone_44k_stereo_16_5s.wav"},
                                                          {"mono_22k_3s", "tone_22k_mono_16_3s.wav"}};
  for (const auto& [base, wav] : sources) {
    const QString plain = fixtures + "/" + base + extension;
    const QString tagged = dir + "/" + base + "_tagged" + extension;
    if (!QFile::exists(tagged)) {
      if (kind == "flac") {
        // metaflac edits the file it is given, so it works on a copy and the fixture stays
        // untagged.
        WriteAll(tagged, ReadAll(plain));
        QProcess::execute("metaflac", {"--set-tag=ARTIST=Аквариум", "--set-tag=TITLE=Город золотой", tagged});
      } else {
        // opusenc writes the comments while it encodes.
        QProcess::execute("opusenc", {"--quiet", "--artist", "Аквариум", "--title", "Город золотой",
                                      fixtures + "/" + wav, tagged});
      }
    }
    // Plain and tagged alternate, so half of a playlist's entries carry comments.
    names << plain << tagged;
  }
  return names;
}

QString LinkedPlaylist(const QString& kind, int entries, const QString& dir) {
  const QString folder = dir + QStringLiteral("/files-%1-%2").arg(kind).arg(entries);
  const QString plf = dir + QStringLiteral("/%1-%2.plf").arg(kind).arg(entries);
  // The playlist's presence means its folder is complete, so nothing else is checked.
  if (QFile::exists(plf)) return plf;
  const QStringList files = KindFiles(kind, dir);
  QDir().mkpath(folder);
  QByteArray text;
  for (int i = 0; i < entries; ++i) {
    const QString source = files[i % files.size()];
    // Entry 7 of id3v2 takes file 7 % 4 = 3 and becomes 000007-v23_latin1_noinfo.mp3. The number
    // keeps names unique when a source repeats.
    const QString target = folder + QStringLiteral("/%1-%2").arg(i, 6, 10, QChar('0')).arg(source.section('/', -1));
    // A hard link cannot cross file systems; a copy then takes its place. Targets left by an
    // interrupted run are reused.
    if (!QFile::exists(target) && ::link(QFile::encodeName(source), QFile::encodeName(target)) != 0) {
      QFile::copy(source, target);
    }
    text += QFile::encodeName(target) + "\r\n";
  }
  // The final name appears only after the text is written, because the check at the top takes an
  // existing playlist as finished.
  WriteAll(plf + ".tmp", text);
  QFile::rename(plf + ".tmp", plf);
  return plf;
}

}  // namespace zefo::bench
