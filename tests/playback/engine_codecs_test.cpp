// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC and Opus through the engine's decoders: what they deliver against the
// sound the fixtures were made from, seeking to the sample, the lengths of
// files whose headers do not give one, and damage.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace zefo {
namespace {

using test::Decoded;
using test::DecodeBytes;
using test::DecodeFile;
using test::Fixture;

// The fixtures' tone: 440 Hz at half of full scale, from phase 0.
constexpr double kTonePeak = 16384;
constexpr double kToneHz = 440;

std::size_t FirstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                            std::size_t from = 0) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = from; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return n == std::max(a.size(), b.size()) ? SIZE_MAX : n;
}

int MostDifferent(const Decoded& a, const Decoded& b, std::size_t fromFrame, std::size_t toFrame) {
  int most = 0;
  for (std::size_t i = fromFrame * a.channels; i < toFrame * a.channels && i < a.samples.size() && i < b.samples.size();
       ++i) {
    most = std::max(most, std::abs(a.samples[i] - b.samples[i]));
  }
  return most;
}

double Rms(const Decoded& d, std::size_t fromFrame, std::size_t toFrame) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t f = fromFrame; f < toFrame && f < d.Frames(); ++f, ++n) {
    const double v = d.samples[f * d.channels];
    sum += v * v;
  }
  return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

// Normalised correlation of the first channel from `fromFrame` to `toFrame`
// with the fixtures' tone shifted by `lag` frames.
double ToneCorrelation(const Decoded& d, std::size_t fromFrame, std::size_t toFrame, int lag) {
  double dot = 0, self = 0, tone = 0;
  for (std::size_t f = fromFrame; f < toFrame && f < d.Frames(); ++f) {
    const double v = d.samples[f * d.channels];
    const double t = std::sin(2 * std::numbers::pi * kToneHz * (static_cast<double>(f) - lag) / d.rate);
    dot += v * t;
    self += v * v;
    tone += t * t;
  }
  return self == 0 || tone == 0 ? 0 : dot / std::sqrt(self * tone);
}

// `file` with 20000 random bytes from 40 % of its size on.
QByteArray WithGarbageInside(QByteArray file) {
  std::mt19937 random(11);
  const qsizetype at = file.size() * 4 / 10;
  for (qsizetype k = at; k < at + 20000 && k < file.size(); ++k) file[k] = static_cast<char>(random());
  return file;
}

// ---- FLAC

struct SameAs {
  const char* flac;
  const char* wav;
};

void PrintTo(const SameAs& c, std::ostream* os) { *os << c.flac; }

class EngineFlacSamples : public ::testing::TestWithParam<SameAs> {};

// Lossless: every sample as the source has it (24-bit cut to its top 16
// bits, 8-bit widened), as the engine's WAV decoder reads the source.
TEST_P(EngineFlacSamples, AreTheSourceSamples) {
  const Decoded flac = DecodeFile(Fixture(GetParam().flac));
  const Decoded wav = DecodeFile(Fixture(GetParam().wav));
  ASSERT_GT(flac.Frames(), 0u);
  EXPECT_EQ(flac.channels, wav.channels);
  EXPECT_EQ(flac.rate, wav.rate);
  EXPECT_EQ(flac.Frames(), wav.Frames());
  EXPECT_EQ(FirstDifference(flac.samples, wav.samples), SIZE_MAX);
}

INSTANTIATE_TEST_SUITE_P(Files, EngineFlacSamples,
                         ::testing::Values(SameAs{"tone_5s.flac", "tone_44k_stereo_16_5s.wav"},
                                           SameAs{"tone_60s.flac", "tone_44k_stereo_16_60s.wav"},
                                           SameAs{"mono_22k_3s.flac", "tone_22k_mono_16_3s.wav"},
                                           SameAs{"tone_48k_24_3s.flac", "tone_48k_stereo_24_3s.wav"},
                                           SameAs{"mono_8bit_3s.flac", "tone_44k_mono_8_3s.wav"}),
                         [](const auto& p) { return test::ParamName(p.param.flac); });

// A seek lands on the very sample asked for, with flac's seek table and
// without one (found by bisection), at frame boundaries and between them.
TEST(EngineFlac, SeeksToTheExactSample) {
  for (const char* file : {"tone_60s.flac", "noseektable_60s.flac"}) {
    SCOPED_TRACE(file);
    const QByteArray bytes = test::ReadFile(Fixture(file));
    const Decoded whole = DecodeBytes(bytes);
    ASSERT_EQ(whole.Frames(), 2646000u);
    for (const std::uint64_t at : {std::uint64_t{1}, std::uint64_t{4095}, std::uint64_t{4096}, std::uint64_t{123457},
                                   std::uint64_t{1323000}, std::uint64_t{2645999}}) {
      SCOPED_TRACE(at);
      const Decoded rest = DecodeBytes(bytes, at);
      ASSERT_EQ(rest.Frames(), whole.Frames() - at);
      const std::vector<std::int16_t> expected(whole.samples.begin() + static_cast<std::ptrdiff_t>(at * 2),
                                               whole.samples.end());
      EXPECT_EQ(FirstDifference(rest.samples, expected), SIZE_MAX);
    }
  }
}

// STREAMINFO's 36-bit sample count at bytes 21..25 of the file.
void SetDeclaredSamples(QByteArray& flac, std::uint64_t samples) {
  ASSERT_TRUE(flac.startsWith("fLaC"));
  ASSERT_EQ(flac[4] & 0x7F, 0) << "STREAMINFO first";
  flac[21] = static_cast<char>((flac[21] & 0xF0) | ((samples >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i) flac[22 + i] = static_cast<char>(samples >> (24 - 8 * i));
}

// A file whose STREAMINFO gives no length (a stream written where it could
// not be rewound), or the wrong one, is measured by its frames.
TEST(EngineFlac, ALengthTheHeaderDoesNotGiveRightIsMeasured) {
  const QByteArray original = test::ReadFile(Fixture("tone_5s.flac"));
  struct Case {
    const char* name;
    std::uint64_t declared;
    double keep;  // share of the file kept
  };
  for (const Case& c : {Case{"unknown", 0, 1.0}, Case{"too long", 300000, 1.0}, Case{"too short", 100000, 1.0},
                        Case{"unknown and cut", 0, 0.6}}) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = original.left(static_cast<qsizetype>(original.size() * c.keep));
    SetDeclaredSamples(bytes, c.declared);
    const Decoded decoded = DecodeBytes(bytes);
    EXPECT_EQ(decoded.length, decoded.Frames());
    if (c.keep == 1.0) {
      EXPECT_EQ(decoded.length, 220500u);
    } else {
      EXPECT_GT(decoded.length, 100000u);
      EXPECT_LT(decoded.length, 150000u);
    }
  }
}

// Some taggers put an ID3v2 tag before the "fLaC" marker.
TEST(EngineFlac, PlaysAfterAnId3v2Tag) {
  const QByteArray frame = QByteArray("TIT2") + QByteArray("\0\0\0\x06\0\0", 6) + QByteArray("\0Title", 6);
  QByteArray tag = QByteArray("ID3\x03\0\0", 6);
  const auto size = static_cast<char>(frame.size() + 100);  // and padding
  tag += QByteArray("\0\0\0", 3) + size + frame + QByteArray(100, '\0');
  const QByteArray original = test::ReadFile(Fixture("tone_5s.flac"));
  const QString path = test::NewTempDir("flac-id3") + "/tagged.flac";
  test::WriteFile(path, tag + original);
  const HSTREAM stream = test::OpenStream(path);
  ASSERT_NE(stream, 0u);
  BASS_CHANNELINFO info;
  ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
  EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_FLAC);
  EXPECT_EQ(BASS_StreamGetLength(stream), 220500u * 4);
  BASS_StreamFree(stream);
  EXPECT_EQ(FirstDifference(DecodeFile(path).samples, DecodeBytes(original).samples), SIZE_MAX);
}

// Frames lost in a damaged stretch are silence of their length, so that
// everything after it plays where it belongs and the length stays true.
TEST(EngineFlac, WhatFollowsDamagePlaysInItsPlace) {
  const QByteArray original = test::ReadFile(Fixture("tone_60s.flac"));
  const Decoded whole = DecodeBytes(original);
  const Decoded decoded = DecodeBytes(WithGarbageInside(original));
  EXPECT_EQ(decoded.length, 2646000u);
  EXPECT_EQ(decoded.Frames(), 2646000u);
  const std::size_t firstDamaged = FirstDifference(decoded.samples, whole.samples) / 2;
  ASSERT_LT(firstDamaged, 2646000u);
  EXPECT_GT(firstDamaged, 20u * 44100);
  // 20000 bytes hold about 0.8 s of this tone.
  EXPECT_EQ(MostDifferent(decoded, whole, firstDamaged + 3 * 44100, 2646000), 0);
}

// A file cut short plays what it holds, every sample as it was, up to the
// last whole frame, and that is its length.
TEST(EngineFlac, ACutFilePlaysItsSamplesUpToTheCut) {
  const Decoded cut = DecodeFile(Fixture("truncated.flac"));
  const Decoded whole = DecodeFile(Fixture("tone_5s.flac"));
  ASSERT_GT(cut.Frames(), 44100u);
  EXPECT_LT(cut.Frames(), 220500u);
  EXPECT_EQ(cut.length, cut.Frames());
  EXPECT_EQ(MostDifferent(cut, whole, 0, cut.Frames()), 0);
}

TEST(EngineFlac, AMarkerWithoutAStreamGivesNoStream) {
  const QString dir = test::NewTempDir("flac-bad");
  QByteArray noInfo = test::ReadFile(Fixture("tone_5s.flac")).left(4);
  noInfo += QByteArray(2000, '\x55');
  test::WriteFile(dir + "/marker.flac", noInfo);
  test::WriteFile(dir + "/header.flac", test::ReadFile(Fixture("tone_5s.flac")).left(30));
  EXPECT_EQ(test::OpenStream(dir + "/marker.flac"), 0u);
  EXPECT_EQ(test::OpenStream(dir + "/header.flac"), 0u);
}

// ---- Opus

struct ToneCase {
  const char* file;
  std::uint32_t channels;
  double peak;  // 0: not checked
};

void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.file; }

class EngineOpusTone : public ::testing::TestWithParam<ToneCase> {};

// The pre-skip is dropped: the tone starts at the first frame, in phase with
// the source (a pre-skip of 312 frames left in would shift it by 2.86 of its
// periods); the output gain is 0 dB in these files.
TEST_P(EngineOpusTone, IsTheSourceToneInPhase) {
  const ToneCase& c = GetParam();
  const Decoded d = DecodeFile(Fixture(c.file));
  ASSERT_GT(d.Frames(), 48000u);
  EXPECT_EQ(d.rate, 48000u);
  EXPECT_EQ(d.channels, c.channels);
  const std::size_t from = 4800;
  const std::size_t to = d.Frames() - 4800;
  // Within half a period of the tone, where its correlation is unambiguous.
  int best = 0;
  for (int lag = -50; lag <= 50; ++lag) {
    if (ToneCorrelation(d, from, to, lag) > ToneCorrelation(d, from, to, best)) best = lag;
  }
  EXPECT_LE(std::abs(best), 2) << "the tone is " << best << " frames late";
  EXPECT_GT(ToneCorrelation(d, from, to, 0), 0.99);
  if (c.peak > 0) {
    EXPECT_NEAR(Rms(d, from, to), c.peak / std::sqrt(2.0), c.peak * 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, EngineOpusTone,
                         ::testing::Values(ToneCase{"tone_5s.opus", 2, kTonePeak},
                                           ToneCase{"mono_22k_3s.opus", 1, kTonePeak},
                                           ToneCase{"surround_3s.opus", 2, 0}),
                         [](const auto& p) { return test::ParamName(p.param.file); });

// The mean squared difference of the first channel of `rest` (decoded from
// frame `at` on) and `whole` (from the start), with `rest` moved by `lag`
// frames, past the first 100 ms.
double SquaredError(const Decoded& rest, const Decoded& whole, std::uint64_t at, int lag) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t f = 4800; f + 4800 < rest.Frames(); ++f, ++n) {
    const double d = rest.samples[f * rest.channels] -
                     whole.samples[(static_cast<std::size_t>(static_cast<std::int64_t>(at + f) + lag)) * whole.channels];
    sum += d * d;
  }
  return n == 0 ? 0 : sum / static_cast<double>(n);
}

// The first frame of the first channel louder than half the tone's peak.
std::size_t Onset(const Decoded& d) {
  for (std::size_t f = 0; f < d.Frames(); ++f) {
    if (std::abs(d.samples[f * d.channels]) > kTonePeak / 2) return f;
  }
  return SIZE_MAX;
}

// Two seconds of silence, then the tone: it sets in where it does in the
// source (a sine from 0 passes half its peak after a twelfth of a period),
// not a pre-skip of 312 frames later.
TEST(EngineOpus, TheToneSetsInWhereTheSourceHasIt) {
  const Decoded opus = DecodeFile(Fixture("silence_then_tone_4s.opus"));
  const Decoded flac = DecodeFile(Fixture("silence_then_tone_4s.flac"));
  ASSERT_EQ(opus.Frames(), 192000u);
  ASSERT_EQ(flac.Frames(), 176400u);
  EXPECT_EQ(Onset(flac), 88200u + 9);
  EXPECT_NEAR(static_cast<double>(Onset(opus)), 96000.0 + 10, 48.0);
}

std::uint32_t OggCrc(const QByteArray& page) {
  std::uint32_t crc = 0;
  for (const char byte : page) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(byte)) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The output gain of the OpusHead (Q7.8 dB), with the first page's checksum
// made right again.
QByteArray WithOutputGain(QByteArray opus, std::int16_t gain) {
  const auto segments = static_cast<unsigned char>(opus[26]);
  qsizetype body = 27 + segments;
  qsizetype length = body;
  for (int i = 0; i < segments; ++i) length += static_cast<unsigned char>(opus[27 + i]);
  EXPECT_EQ(opus.mid(body, 8), "OpusHead");
  opus[body + 16] = static_cast<char>(gain & 0xFF);
  opus[body + 17] = static_cast<char>((gain >> 8) & 0xFF);
  QByteArray page = opus.left(length);
  for (int i = 22; i < 26; ++i) page[i] = 0;
  const std::uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i) opus[22 + i] = static_cast<char>(crc >> (8 * i));
  return opus;
}

TEST(EngineOpus, TheHeadersOutputGainIsApplied) {
  const QByteArray original = test::ReadFile(Fixture("tone_5s.opus"));
  const Decoded plain = DecodeBytes(WithOutputGain(original, 0));
  const Decoded quieter = DecodeBytes(WithOutputGain(original, -1541));  // -6.02 dB
  ASSERT_EQ(plain.Frames(), 240000u);
  ASSERT_EQ(quieter.Frames(), 240000u);
  EXPECT_NEAR(Rms(quieter, 4800, 235200) / Rms(plain, 4800, 235200), 0.5, 0.01);
}

TEST(EngineOpus, SeeksToTheSample) {
  const QByteArray bytes = test::ReadFile(Fixture("tone_60s.opus"));
  const Decoded whole = DecodeBytes(bytes);
  ASSERT_EQ(whole.Frames(), 2880000u);
  for (const std::uint64_t at : {std::uint64_t{1}, std::uint64_t{960}, std::uint64_t{123457},
                                 std::uint64_t{1440000}, std::uint64_t{2860000}}) {
    SCOPED_TRACE(at);
    const Decoded rest = DecodeBytes(bytes, at);
    ASSERT_EQ(rest.Frames(), whole.Frames() - at);
    Decoded expected = whole;
    expected.samples.erase(expected.samples.begin(), expected.samples.begin() + static_cast<std::ptrdiff_t>(at * 2));
    // The decoder's state after a seek differs from the one of a run from
    // the start by the dither and, for its first 100 ms, by convergence.
    EXPECT_LT(MostDifferent(rest, expected, 9600, rest.Frames()), 64);
    EXPECT_GT(ToneCorrelation(rest, 0, std::min<std::size_t>(rest.Frames(), 48000), -static_cast<int>(at % 48000)),
              0.99);
    // Not a sample early or late: one frame off differs by some 500 a sample.
    EXPECT_LT(SquaredError(rest, whole, at, 0), SquaredError(rest, whole, at, 1) / 1000);
    EXPECT_LT(SquaredError(rest, whole, at, 0), SquaredError(rest, whole, at, -1) / 1000);
  }
}

// Files joined one after the other (a chained stream) play in full; links of
// other channel counts are mixed to stereo.
TEST(EngineOpus, EveryLinkOfAChainedStreamPlays) {
  const QByteArray chained = test::ReadFile(Fixture("tone_5s.opus")) + test::ReadFile(Fixture("mono_22k_3s.opus"));
  const QString path = test::NewTempDir("chained") + "/chained.opus";
  test::WriteFile(path, chained);
  const HSTREAM stream = test::OpenStream(path);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(BASS_StreamGetLength(stream), (240000u + 144000u) * 4);
  BASS_StreamFree(stream);
  const Decoded d = DecodeFile(path);
  EXPECT_EQ(d.channels, 2u);
  EXPECT_EQ(d.Frames(), 384000u);
  EXPECT_NEAR(Rms(d, 250000, 380000), kTonePeak / std::sqrt(2.0), kTonePeak * 0.05);
}

// Pages lost in a damaged stretch are silence of their length: what follows
// plays where its granule positions put it.
TEST(EngineOpus, WhatFollowsDamagePlaysInItsPlace) {
  const QByteArray original = test::ReadFile(Fixture("tone_60s.opus"));
  const Decoded whole = DecodeBytes(original);
  const Decoded decoded = DecodeBytes(WithGarbageInside(original));
  EXPECT_EQ(decoded.length, 2880000u);
  EXPECT_EQ(decoded.Frames(), 2880000u);
  EXPECT_LT(MostDifferent(decoded, whole, 35 * 48000, 2880000), 64);
}

TEST(EngineOpus, ACutFilePlaysItsSamplesUpToTheCut) {
  const Decoded cut = DecodeFile(Fixture("truncated.opus"));
  const Decoded whole = DecodeFile(Fixture("tone_5s.opus"));
  // opusenc puts up to a second in a page, and a page cut short is lost.
  ASSERT_GT(cut.Frames(), 24000u);
  EXPECT_LT(cut.Frames(), 240000u);
  EXPECT_EQ(cut.length, cut.Frames());
  EXPECT_LT(MostDifferent(cut, whole, 0, cut.Frames()), 64);
}

}  // namespace
}  // namespace zefo
