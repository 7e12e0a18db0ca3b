#pragma once
// Asset files decoded ahead on worker threads while the window opens.
//
// A hint (KitPrefetchImage in images.cpp, KitPrefetchSound in sound.cpp)
// queues a file with the decoder of its kind; workers, one per core, decode
// the queue in the order it was filled. A loader then asks TakeDecoded for its
// file and gets what a decode on the spot would have given: it waits for a
// worker already on it, or decodes it itself when no worker has begun. So
// handles (given out by the loaders, on the main thread, in the order they are
// called), sizes, pixels and failures are the same with or without the hints.
//
// The pool knows nothing of pictures or sounds: each kind of file brings its
// decode and free functions and any rule of when a worker may begin one.
// Results wait to be taken only up to a budget of bytes; beyond it the workers
// wait, so the decoded files never all sit in memory at once.
//
// Only the main thread calls these functions.

#include <cstddef>
#include <string>

namespace kitsdl {

// How one kind of file is decoded ahead. A decoder is known by its address:
// one object per kind, alive as long as the program.
struct FileDecoder {
  // Decodes the file into a new result; nullptr when it cannot be decoded. Runs
  // on the workers, and on the loader's thread for a file no worker began.
  void* (*decode)(const std::string& path);
  // Frees a result nobody took.
  void (*free)(void* result);
  // The memory a result holds, for the budget of results waiting.
  std::size_t (*bytes)(const void* result);
  // Whether a worker may begin a file of this kind now, with `inHand` of them
  // being decoded by workers already; nullptr: always. Asked with the pool's
  // lock held, from any thread, so it reads only what is safe to read there.
  bool (*mayBegin)(int inHand) = nullptr;
};

// What the results waiting to be taken may hold before the workers stop
// beginning files: room for the many small pictures to be decoded while the
// window opens, but only for a few of the largest sheets at once. A worker
// begins a file while the results hold less, so each may go over by one file.
inline constexpr std::size_t kWaitingBytes = std::size_t{32} << 20;

// Adds a file to the queue, starting the workers on first use. Throws
// std::bad_alloc when even the queue entry cannot be made.
void QueueFile(const FileDecoder& decoder, const std::string& path);

// Takes the result of the first queued, not yet taken, file of this decoder
// and path: `result` is then the caller's (nullptr: the decode failed). False
// when there is none, and the caller decodes the file itself. Once every
// queued file has been taken the workers end.
bool TakeDecoded(const FileDecoder& decoder, const std::string& path, void*& result);

// Asks the workers again whether they may begin the files they passed over:
// a decoder's mayBegin answer changed.
void RecheckPrefetch();

// Forgets every queued file of this decoder, freeing any result of them (after
// waiting for a worker that has one in hand).
void DropQueued(const FileDecoder& decoder);

// Ends the workers (each finishes the file in hand), frees every result nobody
// took and forgets the queue. KitShutdown and a failed KitStart call it while
// the mixer is still open.
void StopPrefetch();

}  // namespace kitsdl
