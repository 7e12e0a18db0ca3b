// The player's folder in the page: /player, kept in the browser's IndexedDB.
//
// Before the game starts its files are read out of IndexedDB; after every
// safe write the game asks to keep them (KitKeepWrittenFiles calls
// Module.zelvoraKeepFiles) and the folder is copied back in the background.
// A browser that refuses its storage (private windows of some browsers, a
// full quota, storage turned off) still plays; the page says once that
// progress will not be kept.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var state = { refused: false, syncing: false, again: false };

  function refuse(error) {
    if (state.refused) return;
    state.refused = true;
    console.warn('zelvora: the browser keeps no files:', error);
    if (Module.zelvoraStorageRefused) Module.zelvoraStorageRefused();
  }

  FS.mkdir('/player');
  try {
    FS.mount(IDBFS, {}, '/player');
  } catch (error) {
    refuse(error);
  }

  if (!state.refused) {
    addRunDependency('player-files');
    try {
      FS.syncfs(true, function (error) {
        if (error) refuse(error);
        removeRunDependency('player-files');
      });
    } catch (error) {
      refuse(error);
      removeRunDependency('player-files');
    }
  }

  // Writes come in bursts (save, stats, replay at a game's end): one copy
  // runs at a time and one more follows it to take what came meanwhile.
  function copied(error) {
    if (error) refuse(error);
    if (state.again && !state.refused) {
      state.again = false;
      FS.syncfs(false, copied);
      return;
    }
    state.syncing = false;
    state.again = false;
    if (Module.zelvoraFilesKept) Module.zelvoraFilesKept();
  }

  Module.zelvoraKeepFiles = function () {
    if (state.refused) return -1;
    if (state.syncing) {
      state.again = true;
      return 0;
    }
    state.syncing = true;
    try {
      FS.syncfs(false, copied);
    } catch (error) {
      copied(error);
    }
    return 0;
  };
});
