// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zefo's audio engine, offered as the operations of the audio library the
// player was designed around: streams opened from files, played through one
// output device, measured and positioned in bytes of the stream's own sample
// format (16-bit, or 8-bit for 8-bit files; the stream's rate and channels).
//
// Decoding: libmpg123 (MPEG 1/2/2.5 layers I-III), libvorbisfile (Ogg Vorbis),
// libsndfile (WAV), libFLAC (FLAC), libopusfile (Ogg Opus, 48 kHz), chosen by
// the file's content. Output: a PulseAudio server
// through libpulse where one answers (PulseAudio, or PipeWire's PulseAudio
// service), else SDL2 (ALSA and SDL's other drivers); resampled to the
// device rate, volume applied to Zefo's own output only. The device is open
// only while a stream plays and for 3 s after. On a PulseAudio server the
// server holds about 2 s ahead and drops it on pause, stop and seek, so these
// and the volume are heard at once; through SDL the device is fed about
// 186 ms at a time and pause, seek and volume are heard within two such
// buffers. Positions leave out what the device still holds.
// SDL_AUDIODRIVER naming SDL drivers without "pulseaudio" (dummy, alsa)
// plays through SDL's; SDL_AUDIODRIVER=dummy runs without a sound device, in
// real time.
//
// Thread safety: every function may be called from any thread. Playback runs
// on the engine's own threads. Handles are never reused within a process, and
// every call with handle 0 or a freed handle fails without effect.

#include <cstdint>

namespace zefo {

using HSTREAM = std::uint32_t;
using HCHANNEL = std::uint32_t;

inline constexpr std::uint32_t BASS_CONFIG_BUFFER = 0;  // playback buffer, ms
inline constexpr std::uint32_t BASS_SAMPLE_8BITS = 1;   // BASS_CHANNELINFO::flags

// BASS_CHANNELINFO::ctype: the decoder that reads the stream.
inline constexpr std::uint32_t BASS_CTYPE_STREAM_OGG = 0x10002;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP1 = 0x10003;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP2 = 0x10004;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_MP3 = 0x10005;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_WAV = 0x40000;
// Formats beyond the library's own, with the values its add-ons report.
inline constexpr std::uint32_t BASS_CTYPE_STREAM_FLAC = 0x10900;
inline constexpr std::uint32_t BASS_CTYPE_STREAM_OPUS = 0x11200;

struct BASS_CHANNELINFO {
  std::uint32_t freq = 0;   // sample rate
  std::uint32_t chans = 0;  // channels
  std::uint32_t flags = 0;  // BASS_SAMPLE_8BITS for 8-bit sample data
  std::uint32_t ctype = 0;  // channel type (decoder)
};

// 2: major version 2 in the low word, minor 0 in the high word.
std::uint32_t BASS_GetVersion();
// device 1 is the default output device; false when no device can be opened.
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags, void* win, void* clsid);
// BASS_Stop halts the output (positions stand), BASS_Start lets it go on.
bool BASS_Start();
bool BASS_Stop();
// Stops every stream and closes the device; streams stay measurable and can
// play again after the next BASS_Init.
bool BASS_Free();
// BASS_CONFIG_BUFFER: the playback buffer length for streams created later.
bool BASS_SetConfig(std::uint32_t option, std::uint32_t value);
// Output volume 0..100; BASS_GetVolume gives back the value last set
// (100 before any; kept across BASS_Free), or -1 (as unsigned) before BASS_Init.
std::uint32_t BASS_GetVolume();
bool BASS_SetVolume(std::uint32_t volume);

// `file` is a zero-terminated path (bytes as the file system has them).
// Returns 0 for anything that cannot be opened or decoded. Creating a stream
// does not need BASS_Init (durations are measured with short-lived streams).
HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags);
bool BASS_ChannelGetInfo(HCHANNEL handle, BASS_CHANNELINFO* info);
// Exact length in bytes (-1 as unsigned for a bad handle).
std::uint64_t BASS_StreamGetLength(HSTREAM handle);
// Starts playback from the stream's start (also when it was playing); false
// before BASS_Init, and while the device cannot be opened (no server
// answers), though the stream then plays once it can be heard.
bool BASS_StreamPlay(HSTREAM handle, bool flush, std::uint32_t flags);
// False unless playing, and unless paused, respectively.
bool BASS_ChannelPause(HCHANNEL handle);
bool BASS_ChannelResume(HCHANNEL handle);
// The position being heard, in bytes; stays at the end once the stream has
// played out (-1 as unsigned for a bad handle).
std::uint64_t BASS_ChannelGetPosition(HCHANNEL handle);
// Takes effect at once; a paused stream stays paused, one that had played out
// plays on from there. False beyond the length.
bool BASS_ChannelSetPosition(HCHANNEL handle, std::uint64_t pos);
// Negative when the handle is not a live stream.
float BASS_ChannelBytes2Seconds(HCHANNEL handle, std::uint64_t pos);
std::uint64_t BASS_ChannelSeconds2Bytes(HCHANNEL handle, float seconds);
bool BASS_StreamFree(HSTREAM handle);

// Zefo's own addition: the name the sound server shows for the sound of
// `handle` while it plays (UTF-8; the server shows the application as "Zefo").
// False for a bad handle.
bool SetStreamTitle(HSTREAM handle, const char* title);

// Zefo's own addition: whether what plays is heard. False while the sound
// server the output plays through is gone (a PulseAudio server that ended,
// or restarts): streams that play are not heard and their positions stand
// where they were last heard; the engine meanwhile looks for a server again
// and, once one answers, is heard again, and streams that play go on from
// there. True before BASS_Init, after BASS_Free and through SDL.
bool OutputHeard();

// Zefo's own addition: `notice(user)` is called on an engine thread,
// holding no lock of the engine's streams or device, each time OutputHeard()
// changed. It may call the BASS_* functions but not add or remove notices;
// it should hand the change on to the thread that acts on it. Returns an id
// for RemoveOutputNotice (0 for a null notice); once that returns, the
// notice is not running and is not called again.
using OUTPUTNOTICE = void (*)(void* user);
std::uint32_t AddOutputNotice(OUTPUTNOTICE notice, void* user);
bool RemoveOutputNotice(std::uint32_t id);

// Zefo's own addition: the length in seconds that
// BASS_ChannelBytes2Seconds(s, BASS_StreamGetLength(s)) gives for a stream s
// created from `file`, measured without creating a stream: no handle, no
// lock shared with playback, so that many threads measure files at once
// without waiting for each other or for the output. Negative for anything
// BASS_StreamCreateFile could not open or decode.
float ProbeFileSeconds(const char* file);
// The same for the regular file open on `fd`, which stays open and whose
// offset is not moved.
float ProbeDescriptorSeconds(int fd);

}  // namespace zefo
