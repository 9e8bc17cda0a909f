// Runs inside the generated skewer.js before the game starts (emcc --pre-js).
//
// In a page, the data folder /data is the browser's storage: an IDBFS mount whose files are
// read back from IndexedDB before main runs, and copied there again after every durable write
// (the game calls Module.skewerSyncStorage, platform/files/web/storage_sync.cpp). Copies are
// gathered: a request made while one runs starts one more copy when it ends, so the last write
// always reaches IndexedDB. Each time every request so far has arrived, Module.skewerSaved
// counts up and the page gets a "skewer-saved" event: that is what "saved" means on the web.
// Under node there is no IndexedDB: /data stays in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('skewer-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('skewer: the saved progress could not be read: ' + error);
    removeRunDependency('skewer-storage');
  });
});

Module.skewerSaved = 0;
(function () {
  var running = false;
  var again = false;
  var requested = 0;

  function copy() {
    running = true;
    again = false;
    var upTo = requested;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) {
        console.error('skewer: the progress could not be saved in the browser: ' + error);
      } else if (!again) {
        Module.skewerSaved = upTo;
        if (typeof window !== 'undefined')
          window.dispatchEvent(new CustomEvent('skewer-saved', { detail: upTo }));
      }
      if (again) copy();
    });
  }

  Module.skewerSyncStorage = function () {
    if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;
    requested += 1;
    if (running) {
      again = true;
      return;
    }
    copy();
  };
})();
