#pragma once
// Whole-file reads and crash-safe replacement of the small record files.
//
// A replacement never truncates the file it replaces: the new bytes go to a
// temporary file in the same folder, are flushed and synced, and only then
// renamed over the old file, which POSIX does atomically. A crash, a full disk
// or a folder that cannot be written therefore leaves the old file whole.
// Once the new file is in place the kit is asked to keep it
// (KitKeepWrittenFiles: the browser copies it to its storage).
//
// A record file is only ever replaced when the game could read it, or when
// nothing stood at its path. A file that exists but cannot be read (no read
// permission, an I/O error, not a regular file: a FIFO, a folder, a device) or
// that the player has write-protected (no write bit on the file itself, or no
// write permission for this user) is kept as it is: the game plays on with
// what it could read, and no later write in this run touches that path. A
// missing, short or long file keeps its usual meaning (zeros, zero tail,
// tail ignored and dropped at the next write).
//
// Both functions take the names the rules use ("data/config.txt", ...) and
// reach the file through WritablePath (base/data_paths.h): in an installed
// game, the player's own folder. With no such folder, reads find nothing and
// writes fail.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string_view>

// Reads up to out.size() bytes from the start of the file into out; bytes past
// the count read are left as they were. Returns the count, or -1 when the file
// is missing or cannot be read (the latter also keeps the path from every
// later write). Never blocks on a file that is not a regular one.
long ReadFilePrefix(std::string_view name, std::span<std::uint8_t> out);

// Creates the missing folders of path, writes bytes to path + ".tmp", syncs it
// and renames it over path. True once the new contents are in place; on false
// the file at path is as it was and the temporary file is gone. A temporary
// file left by a crash is removed first. Refuses (false, nothing written) a
// path kept by the rule above.
bool WriteFileSafely(std::string_view name, std::span<const std::uint8_t> bytes);

// Tests only: runs after the temporary file is synced and before the rename,
// the moment a crash would leave two copies. Null (the default) runs nothing.
void SetWriteInterruptionForTesting(void (*beforeRename)());

// The system calls WriteFileSafely makes on the temporary file and the folder.
// A test puts its own in to watch their order, or to make one of them fail.
struct SafeWriteCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};
// The calls of the running system, used unless a test put others in.
const SafeWriteCalls& SystemWriteCalls();
// Tests only: every later WriteFileSafely makes these calls. Null (the
// default) goes back to SystemWriteCalls(). The table must outlive its use.
void SetSafeWriteCallsForTesting(const SafeWriteCalls* calls);
