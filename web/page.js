// The page around the game: checks for WebGL 2, downloads the game with a loading bar, starts it,
// shows its messages, and registers the service worker that lets the installed game start offline.
(function () {
  'use strict';
  var NEEDS_WEBGL2 = 'This browser cannot run the game: it needs WebGL 2';
  var loading = document.getElementById('loading');
  var loadingText = document.getElementById('loading-text');
  var bar = document.querySelector('#bar > div');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');
  var bench = /[?&]bench\b/.test(location.search);

  window.ropeteamShowMessage = function (text) {
    loading.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
  };
  // Said once per session; fades after a while.
  var noticed = false;
  window.ropeteamNotice = function (text) {
    if (noticed) return;
    noticed = true;
    window.ropeteamNoticeShown = text;
    notice.textContent = text;
    notice.style.display = 'block';
    setTimeout(function () { notice.style.opacity = '0'; }, 6000);
    setTimeout(function () { notice.style.display = 'none'; }, 7000);
  };
  window.ropeteamFirstFrame = function () {
    window.ropeteamFirstFrameMs = performance.now();
    loading.style.display = 'none';
  };

  function hasWebGL2() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      return !!gl;
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    window.ropeteamShowMessage(NEEDS_WEBGL2);
    return;
  }

  // Downloads one file, reporting its bytes as they come.
  function download(url, onBytes) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var received = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(received);
            var at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(r.value);
          received += r.value.length;
          onBytes(r.value.length);
          return pump();
        });
      }
      return pump();
    });
  }

  function start(sizes) {
    var total = (sizes['ropeteam.wasm'] || 0) + (sizes['ropeteam.data'] || 0) + (sizes['ropeteam.js'] || 0);
    var got = 0;
    function progress(n) {
      got += n;
      var share = total > 0 ? Math.min(1, got / total) : 0;
      bar.style.width = (share * 100).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + Math.round(share * 100) + '%';
    }
    return Promise.all([download('ropeteam.wasm', progress), download('ropeteam.data', progress)])
      .then(function (files) {
        var wasm = files[0], data = files[1];
        window.Module = {
          canvas: document.getElementById('canvas'),
          wasmBinary: wasm,
          getPreloadedPackage: function () { return data; },
          print: function (text) { console.log(text); },
          printErr: function (text) {
            if (/^error: /.test(text)) console.error(text);
            else if (/^warning: /.test(text)) console.warn(text);
            else console.log(text);
          },
          onAbort: function (what) { window.ropeteamShowMessage('The game stopped: ' + what); },
          onRuntimeInitialized: function () { window.ropeteamReady = true; }
        };
        var script = document.createElement('script');
        script.src = 'ropeteam.js';
        script.onerror = function () { window.ropeteamShowMessage('The game could not be loaded'); };
        script.onload = function () { progress(sizes['ropeteam.js'] || 0); };
        document.body.appendChild(script);
      });
  }

  fetch('build.json').then(function (r) { return r.ok ? r.json() : { sizes: {} }; })
    .catch(function () { return { sizes: {} }; })
    .then(function (build) { return start(build.sizes || {}); })
    .catch(function (e) { window.ropeteamShowMessage('The game could not be loaded: ' + e.message); });

  if ('serviceWorker' in navigator && !bench) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('ropeteam: no offline start (' + e.message + ')');
      });
    });
  }
})();
