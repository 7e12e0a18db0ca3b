#pragma once
// Asset files decoded ahead on worker threads while the window opens.
//
// KitPrefetchImage / KitPrefetchSound queue a file; workers, one per core,
// decode the queue in the order it was filled. A loader then asks TakeDecoded
// for its file and gets what a decode on the spot would have given: it waits
// for a worker already on it, or decodes it itself when no worker has begun.
// So handles (given out by the loaders, on the main thread, in the order they
// are called), sizes, pixels and failures are the same with or without the
// hints. Only the main thread calls these functions.

#include <string>

#include "kit/sdl/png_file.h"

struct Mix_Chunk;

namespace kitsdl {

enum class FileKind { Picture, Sound };

struct DecodedFile {
  bool decoded = false;
  RgbaPicture picture;         // a picture that decoded
  Mix_Chunk* chunk = nullptr;  // a sound that decoded; the taker owns it
};

// The decoders a worker runs. A sound is converted to the open mixer's
// format, so it is decoded only after KitStart opened the sound device.
DecodedFile DecodeFile(FileKind kind, const std::string& path);
Mix_Chunk* DecodeSoundFile(const std::string& path);  // sound.cpp; nullptr on any failure

// Adds a file to the queue, starting the workers on first use. Throws
// std::bad_alloc when even the queue entry cannot be made.
void QueueFile(FileKind kind, const std::string& path);

// Lets the queued sounds be decoded once KitStart knows whether the mixer
// opened; without a mixer they fail like a load would.
void AllowSoundDecodes(bool mixerOpen);

// The result for the first queued, not yet taken, file of this kind and path.
// False when there is none: the caller decodes the file itself. Once every
// queued file has been taken the workers end.
bool TakeDecoded(FileKind kind, const std::string& path, DecodedFile& out);

// Ends the workers (each finishes the file in hand), frees every result nobody
// took and forgets the queue. KitShutdown and a failed KitStart call it while
// the mixer is still open.
void StopPrefetch();

}  // namespace kitsdl
