// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: any arguments (the input split at zero bytes, the first
// piece the working folder) give options or absolute paths, one for each
// argument that names a file, and the paths read back unchanged when given
// again after "--".

#include "fuzz_check.h"
#include "settings/paths.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArrayList args = bytes.split('\0');
  const QByteArray workingDir = '/' + args.takeFirst();
  const zefo::CommandLine line = zefo::ParseCommandLine(args, workingDir);

  qsizetype named = 0;
  bool options = true;
  for (const QByteArray& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (!(options && arg.size() > 1 && arg.startsWith('-')) && !arg.isEmpty()) {
      ++named;
    }
  }
  ZEFO_FUZZ_CHECK(line.files.size() == named);
  if (line.request == zefo::CommandLine::Request::UnknownOption) ZEFO_FUZZ_CHECK(line.unknownOption.startsWith('-'));

  for (const QByteArray& file : line.files) {
    ZEFO_FUZZ_CHECK(file.startsWith('/'));
    ZEFO_FUZZ_CHECK(!file.contains("//") && !file.contains("/./") && !file.endsWith("/."));
  }
  QByteArrayList again{"--"};
  again += line.files;
  const zefo::CommandLine reread = zefo::ParseCommandLine(again, "/elsewhere");
  ZEFO_FUZZ_CHECK(reread.request == zefo::CommandLine::Request::Files);
  ZEFO_FUZZ_CHECK(reread.files == line.files);
  return 0;
}
