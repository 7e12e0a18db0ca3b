// Sound through SDL_mixer. Every file, WAV or MP3, is decoded whole when it is
// loaded (Mix_LoadWAV decodes MP3 too), so one-shot sounds and music are all
// chunks with a volume of their own and several can loop at once. Streaming
// the music instead would allow one piece at a time under one shared volume;
// decoding the game's two pieces whole costs under a tenth of its start-up
// (bench/sdl measures both ways).

#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/regular_file.h"
#include "kit/sdl/file_source.h"
#include "kit/sdl/kit_parts.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/prefetch.h"
#include "kit/sdl/testing_hooks.h"
#include "kit/sdl/volume.h"

namespace kitsdl {
namespace {

static_assert(kMixFullVolume == MIX_MAX_VOLUME);

constexpr int kChannels = 32;
constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency

struct Sound {
  Mix_Chunk* chunk;
  int channel;  // where it last started, -1 for never
  // While decoding waits (DecodesLater): the file, decoded when it first
  // plays or in the spare time after a presented frame, and the mixer volume
  // set meanwhile. Empty once decoded.
  std::string waiting = {};
  int waitingVolume = kMixFullVolume;
};

bool audioOpen = false;
void* alsa = nullptr;

// Whether KitStart opened the mixer, for the prefetch workers to read: a
// sound is decoded for the open mixer's format, so a hinted one waits until
// the mixer is open, and without a mixer none is decoded at all.
enum class Mixer { NotYetOpened, Open, Absent };
std::atomic<Mixer> mixer{Mixer::NotYetOpened};

void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA reports its failure on stderr by itself. The kit
// prints nothing, so ALSA's report handler is replaced before SDL loads it (SDL
// then shares this loaded copy).
void SilenceAlsa() {
#ifdef __EMSCRIPTEN__
  return;  // the browser plays through Web Audio
#endif
  if (alsa == nullptr) alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set != nullptr) set(IgnoreAlsaReport);
}
std::vector<Sound> sounds;

bool Valid(int handle) { return handle >= 0 && handle < static_cast<int>(sounds.size()); }

// A channel keeps its last chunk after it stops and may since carry another
// sound, so both are checked.
bool Playing(const Sound& sound) {
  return sound.channel >= 0 && Mix_Playing(sound.channel) != 0 && Mix_GetChunk(sound.channel) == sound.chunk;
}

int Start(Sound& sound, int loops) {
  int channel = Mix_PlayChannel(-1, sound.chunk, loops);
  if (channel < 0) {
    // Every channel is busy: the sound that started longest ago gives way.
    int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
      Mix_HaltChannel(oldest);
      channel = Mix_PlayChannel(oldest, sound.chunk, loops);
    }
  }
  sound.channel = channel;
  return channel >= 0 ? 0 : -1;
}

// Only a regular file of a sane size is decoded (a FIFO or a link to
// /dev/zero would stall start-up). Runs on the prefetch workers too: SDL_mixer
// decodes into a new chunk and reads only the mixer's format, fixed while the
// mixer is open. nullptr on any failure.
Mix_Chunk* DecodeSoundFile(const std::string& path) {
  SDL_RWops* source = OpenFileSource(path, kMaxAssetFileBytes);
  if (source == nullptr) return nullptr;
  return Mix_LoadWAV_RW(source, 1);
}

void* DecodeSound(const std::string& path) { return DecodeSoundFile(path); }

void FreeSound(void* chunk) { Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk)); }

std::size_t ChunkBytes(const void* chunk) { return static_cast<const Mix_Chunk*>(chunk)->alen; }

// One sound at a time: SDL_mixer holds the sound device's lock while it
// decodes an MP3, so a worker that began a second one meanwhile would only
// wait, when it could decode a picture.
bool MayDecodeSound(int inHand) { return mixer.load() == Mixer::Open && inHand == 0; }

const FileDecoder kSoundDecoder{DecodeSound, FreeSound, ChunkBytes, MayDecodeSound};

// Decodes a waiting sound; one that fails then plays nothing.
void MakeReady(Sound& sound) {
  if (sound.waiting.empty()) return;
  std::string file = std::move(sound.waiting);
  sound.waiting.clear();
  sound.chunk = DecodeSoundFile(file);
  if (sound.chunk != nullptr) Mix_VolumeChunk(sound.chunk, sound.waitingVolume);
}

void FreeSounds() {
  // Halting takes the sound device's lock, which a worker may hold for a
  // while as it decodes music; with no sound there is nothing to halt.
  if (audioOpen && !sounds.empty()) Mix_HaltChannel(-1);
  for (const Sound& sound : sounds) {
    if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
  }
  sounds.clear();
}

// Opens the sound device and the mixer; false when there is none.
bool OpenMixer() {
  audioOpen = false;
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  audioOpen = true;
  return true;
}

}  // namespace

bool StartSound() {
  bool open = OpenMixer();
  mixer = open ? Mixer::Open : Mixer::Absent;
  // Without a mixer no sound loads, so none is waited for.
  if (open) {
    RecheckPrefetch();
  } else {
    DropQueued(kSoundDecoder);
  }
  return open;
}

bool DecodeOneWaitingSound() {
  for (Sound& sound : sounds) {
    if (sound.waiting.empty()) continue;
    MakeReady(sound);
    return true;
  }
  return false;
}

void StopSound() {
  FreeSounds();
  if (audioOpen) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audioOpen = false;
  mixer = Mixer::NotYetOpened;
  if (alsa != nullptr) dlclose(alsa);
  alsa = nullptr;
}

namespace testing {

bool AudioOpen() { return audioOpen; }

int SoundsWaiting() {
  return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [](const Sound& s) { return !s.waiting.empty(); }));
}

int SoundMixVolume(int handle) {
  if (!Valid(handle)) return -1;
  const Sound& sound = sounds[handle];
  return sound.chunk != nullptr ? Mix_VolumeChunk(sound.chunk, -1) : sound.waitingVolume;
}

std::size_t SoundBytes(int handle) {
  return Valid(handle) && sounds[handle].chunk != nullptr ? sounds[handle].chunk->alen : 0;
}

std::vector<std::uint8_t> SoundSamples(int handle) {
  if (!Valid(handle) || sounds[handle].chunk == nullptr) return {};
  const Mix_Chunk* chunk = sounds[handle].chunk;
  return {chunk->abuf, chunk->abuf + chunk->alen};
}

bool OpenMusicStream(const std::string& path) {
  if (!audioOpen) return false;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (music == nullptr) return false;
  Mix_FreeMusic(music);
  return true;
}

}  // namespace testing
}  // namespace kitsdl

// Queued for the workers unless KitStart already found no mixer, when the load
// fails anyway.
int KitPrefetchSound(std::string_view path) try {
  if (kitsdl::mixer.load() != kitsdl::Mixer::Absent) kitsdl::QueueFile(kitsdl::kSoundDecoder, std::string(path));
  return 0;
} catch (const std::bad_alloc&) {
  return -1;
}

// A sound hinted with KitPrefetchSound comes decoded from the workers; any
// other is decoded here. Out of memory, the sound fails like a missing one.
int KitLoadSound(std::string_view path) try {
  if (!kitsdl::audioOpen) return -1;
  kitsdl::sounds.reserve(kitsdl::sounds.size() + 1);
  std::string file(path);
  if (kitsdl::DecodesLater()) {
    // What a decode would refuse first (no such file, not a regular one) fails now.
    SDL_RWops* source = kitsdl::OpenFileSource(file, kMaxAssetFileBytes);
    if (source == nullptr) return -1;
    SDL_RWclose(source);
    kitsdl::sounds.push_back({nullptr, -1, std::move(file)});
    return static_cast<int>(kitsdl::sounds.size()) - 1;
  }
  void* taken = nullptr;
  Mix_Chunk* chunk = kitsdl::TakeDecoded(kitsdl::kSoundDecoder, file, taken) ? static_cast<Mix_Chunk*>(taken)
                                                                             : kitsdl::DecodeSoundFile(file);
  if (chunk == nullptr) return -1;
  Mix_VolumeChunk(chunk, kitsdl::kMixFullVolume);
  kitsdl::sounds.push_back({chunk, -1});
  return static_cast<int>(kitsdl::sounds.size()) - 1;
} catch (const std::bad_alloc&) {
  return -1;
}

int KitSetSoundVolume(int volume, int handle) {
  if (!kitsdl::Valid(handle)) return -1;
  // A chunk's volume is read as it is mixed, so a playing sound changes at once.
  kitsdl::Sound& sound = kitsdl::sounds[handle];
  if (sound.chunk == nullptr) {
    sound.waitingVolume = kitsdl::MixVolumeFromKit(volume);
    return 0;
  }
  Mix_VolumeChunk(sound.chunk, kitsdl::MixVolumeFromKit(volume));
  return 0;
}

int KitPlaySound(int handle, int type, int fromStart) {
  if (!kitsdl::Valid(handle)) return -1;
  kitsdl::Sound& sound = kitsdl::sounds[handle];
  kitsdl::MakeReady(sound);
  if (sound.chunk == nullptr) return -1;
  if (kitsdl::Playing(sound)) {
    if (fromStart == 0) return 0;
    Mix_HaltChannel(sound.channel);
  }
  return kitsdl::Start(sound, type == kPlayLoop ? -1 : 0);
}

int KitIsSoundPlaying(int handle) {
  if (!kitsdl::Valid(handle)) return -1;
  return kitsdl::Playing(kitsdl::sounds[handle]) ? 1 : 0;
}

int KitStopSound(int handle) {
  if (!kitsdl::Valid(handle)) return -1;
  kitsdl::Sound& sound = kitsdl::sounds[handle];
  if (kitsdl::Playing(sound)) Mix_HaltChannel(sound.channel);
  sound.channel = -1;
  return 0;
}

int KitDeleteAllSounds() {
  kitsdl::FreeSounds();
  return 0;
}
