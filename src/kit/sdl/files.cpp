// Keeping written files where the platform holds them apart from the disk.

#include "kit/kit.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int KitKeepWrittenFiles() {
#ifdef __EMSCRIPTEN__
  // The page copies the player's folder to IndexedDB in the background
  // (web/storage.js); it answers -1 once the browser refused its storage.
  return EM_ASM_INT({ return Module.zelvoraKeepFiles ? Module.zelvoraKeepFiles() : -1; });
#else
  return 0;
#endif
}
