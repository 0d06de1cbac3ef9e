// The page's side of the shell: start once the saved data is read, and write the data folder back
// to IndexedDB after each save (one write at a time; a save during one is written after it).
Module.flagtrailStart = function() {
  var args = new URLSearchParams(location.search).get('args') || '';
  var c = Module.canvas;
  Module.flagtrailStartedAt = performance.now();
  Module.ccall('flagtrail_start', null, ['string', 'number', 'number'],
               [args, c.clientWidth || window.innerWidth, c.clientHeight || window.innerHeight]);
};
// Called after the first frame: the rest of the pack arrives in the background.
Module.flagtrailLoadRest = function() {
  var rest = document.createElement('script');
  rest.src = 'pack-rest.js';
  document.body.appendChild(rest);
};
Module.flagtrailSyncing = false;
Module.flagtrailSyncAgain = false;
Module.flagtrailSyncData = function() {
  if (Module.flagtrailSyncing) { Module.flagtrailSyncAgain = true; return; }
  Module.flagtrailSyncing = true;
  FS.syncfs(false, function(err) {
    Module.flagtrailSyncing = false;
    if (err) console.warn('flagtrail: the save could not be stored: ' + err);
    else Module.flagtrailSyncedAt = Date.now();
    if (Module.flagtrailSyncAgain) { Module.flagtrailSyncAgain = false; Module.flagtrailSyncData(); }
  });
};
