// SPDX-License-Identifier: GPL-3.0-or-later
#include "mutagen_reader.h"

#include "python_runner.h"

#include <QJsonDocument>

namespace zefo::test {

namespace {

// mutagen decodes ID3v1 text as Latin-1; the bytes are Windows-1251.
constexpr char kMutagenReader[] = R"(
import json, sys
from mutagen.id3 import ParseID3v1
with open(sys.argv[1], 'rb') as f:
    frames = ParseID3v1(f.read()[-128:])
def text(key):
    return str(frames[key].text[0]).encode('latin-1').decode('cp1251') if key in frames else ''
print(json.dumps({'title': text('TIT2'), 'artist': text('TPE1'), 'album': text('TALB'),
                  'year': text('TDRC'), 'comment': text('COMM'), 'genre': text('TCON')}))
)";

}  // namespace

// The script prints one JSON object on standard output, and that is what is parsed here. Output
// that does not parse, such as the empty output of a failed run, gives an empty object, whose
// fields then compare as empty strings.
QJsonObject ReadWithMutagen(const QString& path) {
  return QJsonDocument::fromJson(RunPython(kMutagenReader, {path})).object();
}

}  // namespace zefo::test
