// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own zefo.desktop beside an installed one, as real files in the
// test's XDG folders: what a start (TidyDesktopEntry) and a registration
// (EnsureDesktopFiles) leave of it, for every pairing of the programs the two
// entries start.

#include "fresh_desktop.h"
#include "test_env.h"
#include "file_types/default_application.h"
#include "file_types/desktop_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zefo::test {
namespace {

// The program an entry starts.
enum class Starts { kNoEntry, kThis, kOther, kGone };
// What is left of the user's entry.
enum class Left { kNoEntry, kAsItWas, kThis };

struct Case {
  Starts installed;
  Starts user;
  Left afterStart;
  Left afterRegistration;
};

const char* Name(Starts s) {
  switch (s) {
    case Starts::kNoEntry: return "none";
    case Starts::kThis: return "this Zefo";
    case Starts::kOther: return "another Zefo";
    case Starts::kGone: return "a program that is gone";
  }
  return "";
}

constexpr Case kCases[] = {
    // No installed entry: the user's entry is Zefo's only one.
    {Starts::kNoEntry, Starts::kNoEntry, Left::kNoEntry, Left::kThis},
    {Starts::kNoEntry, Starts::kThis, Left::kAsItWas, Left::kThis},
    {Starts::kNoEntry, Starts::kOther, Left::kAsItWas, Left::kThis},
    {Starts::kNoEntry, Starts::kGone, Left::kThis, Left::kThis},
    // The installed entry starts this Zefo: a user entry would only hide it.
    {Starts::kThis, Starts::kNoEntry, Left::kNoEntry, Left::kNoEntry},
    {Starts::kThis, Starts::kThis, Left::kAsItWas, Left::kAsItWas},
    {Starts::kThis, Starts::kOther, Left::kNoEntry, Left::kNoEntry},
    {Starts::kThis, Starts::kGone, Left::kNoEntry, Left::kNoEntry},
    // It starts another Zefo, or one that is gone: this one needs its own.
    {Starts::kOther, Starts::kNoEntry, Left::kNoEntry, Left::kThis},
    {Starts::kOther, Starts::kThis, Left::kAsItWas, Left::kThis},
    {Starts::kOther, Starts::kOther, Left::kAsItWas, Left::kThis},
    {Starts::kOther, Starts::kGone, Left::kThis, Left::kThis},
    {Starts::kGone, Starts::kNoEntry, Left::kNoEntry, Left::kThis},
    {Starts::kGone, Starts::kThis, Left::kAsItWas, Left::kThis},
    {Starts::kGone, Starts::kOther, Left::kAsItWas, Left::kThis},
    {Starts::kGone, Starts::kGone, Left::kThis, Left::kThis},
};

class DesktopEntries {
 public:
  explicit DesktopEntries(const FreshDesktop& desktop) : desktop_(desktop) {
    other_ = desktop.Root() + "/build/run/zefo";
    QDir().mkpath(desktop.Root() + "/build/run");
    QDir().mkpath(desktop.Data() + "/applications");
    WriteFile(other_, "#!/bin/sh\nexit 0\n");
    ::chmod(QFile::encodeName(other_).constData(), 0755);
  }

  QString UserEntry() const { return desktop_.Data() + "/applications/zefo.desktop"; }
  QString InstalledEntry() const { return desktop_.SystemData() + "/applications/zefo.desktop"; }

  // The entry starting `starts`, marked so that a rewrite shows.
  QByteArray Text(Starts starts) const {
    const QString program = starts == Starts::kThis    ? desktop_.Exe()
                            : starts == Starts::kOther ? other_
                                                       : desktop_.Root() + "/gone/zefo";
    return DesktopEntryText(program) + "X-Written-By=the test\n";
  }

  void Put(const QString& path, Starts starts) const {
    QFile::remove(path);
    if (starts != Starts::kNoEntry) WriteFile(path, Text(starts));
  }

  // What is left of the user's entry that started `before`.
  std::optional<Left> UserLeft(Starts before) const {
    if (!QFileInfo::exists(UserEntry())) return Left::kNoEntry;
    const QByteArray text = ReadFile(UserEntry());
    if (before != Starts::kNoEntry && text == Text(before)) return Left::kAsItWas;
    if (text == DesktopEntryText(desktop_.Exe())) return Left::kThis;
    return std::nullopt;
  }

 private:
  const FreshDesktop& desktop_;
  QString other_;
};

TEST(DesktopEntry, AUserEntryIsWrittenOnlyWhereNoInstalledOneStartsThisZefo) {
  FreshDesktop desktop;
  const DesktopEntries entries(desktop);
  for (const Case& c : kCases) {
    const std::string what = std::string("installed: ") + Name(c.installed) + ", user's: " + Name(c.user);
    for (const bool registration : {false, true}) {
      entries.Put(entries.InstalledEntry(), c.installed);
      entries.Put(entries.UserEntry(), c.user);
      if (registration)
        EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
      else
        TidyDesktopEntry(desktop.Dirs(), desktop.Exe());
      const Left left = registration ? c.afterRegistration : c.afterStart;
      EXPECT_EQ(entries.UserLeft(c.user), left) << what << (registration ? ", after a registration" : ", after a start");
      // The entry the desktop finds starts this Zefo wherever one can.
      if (c.installed == Starts::kThis || left == Left::kThis) {
        EXPECT_EQ(ExecProgram(ReadFile(FindDesktopEntry(desktop.Dirs(), "zefo.desktop"))), desktop.Exe()) << what;
      }
    }
  }
}

}  // namespace
}  // namespace zefo::test
