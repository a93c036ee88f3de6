// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport_harness.h"

#include "test_env.h"

#include <QFile>
#include <QProcess>

#include <cmath>

namespace zefo::test {

// Makes test tones and wraps each transport test in a running engine. The constructor redirects
// message boxes, starts the engine and stops the position timer; the helpers then move the real
// stream and wait until the engine reports the new position. MakeTone keeps its files: when the
// name already exists the file is returned as it is, so `seconds` counts only the first time and a
// name should always stand for one length. If sox fails, that is recorded as a test failure and
// the path is returned all the same.
QByteArray MakeTone(const QString& name, double seconds) {
  const QString path = TempRoot() + "/" + name;
  if (!QFile::exists(path)) {
    const int rc = QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                             QString::number(seconds), "sine", "440", "vol", "0.5"});
    EXPECT_EQ(rc, 0) << "sox could not make " << path.toStdString();
  }
  return QFile::encodeName(path);
}

double StreamSeconds(HSTREAM chan) {
  return BASS_ChannelBytes2Seconds(chan, BASS_ChannelGetPosition(chan));
}

// Handle 0 is ruled out first. Converting 0 bytes then serves as a probe: it gives a negative
// number for a handle that is not live and does not disturb the stream.
bool IsLive(HSTREAM chan) { return chan != 0 && BASS_ChannelBytes2Seconds(chan, 0) >= 0; }

TransportTest::TransportTest() {
  previousPresenter_ = SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
  EXPECT_TRUE(StartEngine(nullptr, 4));
  transport_.PositionTimer().stop();
}

TransportTest::~TransportTest() {
  // The engine goes first, while boxes are still collected. The presenter holds a pointer to this
  // object, so the previous one must be back before the members are destroyed.
  ShutdownEngine(transport_);
  SetMessagePresenter(previousPresenter_);
}

void TransportTest::AddEntries(const QList<QByteArray>& paths) {
  for (const QByteArray& path : paths) playlist_.AddEntry(path);
}

void TransportTest::RunToEnd() {
  const HSTREAM chan = transport_.Stream();
  ASSERT_TRUE(IsLive(chan));
  BASS_ChannelSetPosition(chan, BASS_StreamGetLength(chan));
  const int maximum = transport_.PositionBar().Maximum();
  // The heard position is rounded before it is compared with the bar's whole seconds; a 1.2 s tone
  // has a maximum of 1 and its end rounds to 1.
  ASSERT_TRUE(PollUntil([&] { return std::nearbyint(StreamSeconds(chan)) >= maximum; }))
      << "the stream did not reach its end; heard " << StreamSeconds(chan) << " s";
}

void TransportTest::RunTo(double seconds) {
  const HSTREAM chan = transport_.Stream();
  ASSERT_TRUE(PollUntil([&] { return StreamSeconds(chan) >= seconds; }))
      << "the stream did not reach " << seconds << " s; heard " << StreamSeconds(chan) << " s";
}

void TransportTest::PlayAndPauseAt(int second) {
  playlist_.Select(0);
  transport_.PlaySelected();
  // The hold must come before the bar is moved, because the stream follows the bar only while
  // paused.
  transport_.HoldForSeek();
  transport_.PositionBar().SetPosition(second);
}

void TransportTest::Seek(double seconds) {
  BASS_ChannelSetPosition(transport_.Stream(), BASS_ChannelSeconds2Bytes(transport_.Stream(), static_cast<float>(seconds)));
}

}  // namespace zefo::test
