// The page around the game's module: checks what the browser can do, shows the loading bar,
// mounts the persistent save folder before the game starts, copies it to IndexedDB after every
// save, and registers the service worker that lets the game start offline.
'use strict';

(function () {
  const statusBox = document.getElementById('status');
  const statusText = document.getElementById('status-text');
  const progressBar = document.getElementById('progress-bar');
  const canvas = document.getElementById('canvas');

  // What the end-to-end test and a curious player can read from the console: window.storyplayer.
  const state = { started: false, firstFrameAt: null, saves: 0, failure: null, persisted: null };
  window.storyplayer = state;

  function showFailure(text) {
    state.failure = text;
    statusBox.hidden = false;
    statusBox.classList.add('failed');
    statusText.textContent = text;
  }

  function megabytes(bytes) {
    return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  }

  // The sizes of the data and of the fonts, written in by the build. emscripten's own total is the
  // host's Content-Length, which a compressing host gives for the compressed bytes.
  const DATA_BYTES = Number('@DATA_BYTES@');
  const FONT_BYTES = Number('@FONT_BYTES@');

  // The bar counts everything the game waits for, the fonts with the data, so that it does not
  // stand full while a slow connection still brings the fonts.
  const loading = { data: 0, dataTotal: DATA_BYTES, fonts: 0 };
  function showLoading() {
    if (state.failure)
      return;
    const loaded = loading.data + loading.fonts;
    const total = Math.max(loading.dataTotal + FONT_BYTES, loaded);
    progressBar.style.width = Math.min(100, total ? (100 * loaded) / total : 0).toFixed(1) + '%';
    statusText.textContent = 'Loading ' + megabytes(loaded) + ' of ' + megabytes(total);
  }

  // emscripten reports the data's download as "Downloading data... (LOADED/TOTAL)".
  function showStatus(text) {
    if (state.failure || !text)
      return;
    const download = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (download) {
      loading.data = Number(download[1]);
      if (!(DATA_BYTES > 0))
        loading.dataTotal = Math.max(Number(download[2]), loading.data);
      showLoading();
    } else if (/^Running/.test(text)) {
      statusText.textContent = 'Starting…';
    }
  }

  function checkWebAssembly() {
    return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
  }

  // IndexedDB can exist and still refuse to open (private windows of some browsers, storage
  // switched off): the game would then lose every save, so it says so before it starts.
  function checkStorage() {
    return new Promise((resolve) => {
      if (!window.indexedDB) {
        resolve(false);
        return;
      }
      let request;
      try {
        request = indexedDB.open('storyplayer-storage-check');
      } catch (error) {
        resolve(false);
        return;
      }
      request.onsuccess = () => {
        request.result.close();
        resolve(true);
      };
      request.onerror = () => resolve(false);
    });
  }

  // Copies of the save folder run one at a time; a save during a copy is copied right after it.
  let syncing = false;
  let syncAgain = false;
  function syncSaveFolder() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error)
        console.error('storyplayer: the progress could not be written to the browser\'s storage:', error);
      else
        state.saves += 1;
      if (syncAgain) {
        syncAgain = false;
        syncSaveFolder();
      }
    });
  }

  // Each language is drawn in the face made for it, as on the desktop (Noto Sans CJK SC for
  // Simplified Chinese and for English, TC for Traditional Chinese, JP for Japanese); the game
  // opens all three at start, so that a change of language mid-game needs nothing more.
  const FONT_SUBSETS = ['zh-cn.otf', 'zh-tw.otf', 'ja.otf'];

  // The body's bytes, each chunk counted on the loading bar as it arrives.
  async function readCounting(response) {
    if (!response.body)
      return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done)
        break;
      chunks.push(value);
      length += value.length;
      loading.fonts += value.length;
      showLoading();
    }
    const bytes = new Uint8Array(length);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  let fontDownloads = null;
  function startFontDownloads() {
    // All settled before one is judged, so the message names the same font however the answers race.
    fontDownloads = Promise.allSettled(FONT_SUBSETS.map((name) =>
      fetch('fonts/' + name).then((response) => {
        if (!response.ok)
          throw new Error('fonts/' + name + ' answered ' + response.status);
        return readCounting(response);
      }).then((bytes) => ({ name, bytes })))).then((results) => {
      const failed = results.find((result) => result.status === 'rejected');
      if (failed)
        throw failed.reason;
      return results.map((result) => result.value);
    });
  }

  function installFonts() {
    addRunDependency('storyplayer-fonts');
    fontDownloads.then((fonts) => {
      FS.mkdir('/fonts');
      for (const { name, bytes } of fonts)
        FS.writeFile('/fonts/' + name, bytes);
      removeRunDependency('storyplayer-fonts');
    }, (error) => {
      showFailure('The game\'s font could not be loaded (' + error.message + '). Check the connection and reload the page.');
    });
  }

  function mountSaveFolder() {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    // The game reads its progress at start-up, so it waits until IndexedDB's copy is in memory.
    addRunDependency('storyplayer-save-folder');
    FS.syncfs(true, (error) => {
      if (error)
        showFailure('The saved progress could not be read from the browser\'s storage (' + error + ').');
      removeRunDependency('storyplayer-save-folder');
    });
  }

  function askForPersistentStorage() {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then((granted) => { state.persisted = granted; }, () => { state.persisted = false; });
    }
  }

  function registerServiceWorker() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch((error) => {
        console.warn('storyplayer: no offline copy (the service worker did not register):', error);
      });
    }
  }

  // The game's voice and captions (platform/sdl/web/BrowserSpeech.cpp): the caption goes to the
  // live region whether or not the game reads aloud; an utterance only when it does. A browser
  // without speech synthesis, or without a voice, hears nothing; the game then never waits for
  // it, and an utterance whose end is never told (some browsers drop the event) counts as
  // ended after a generous bound, so auto-play cannot stall on it.
  const liveLine = document.getElementById('live-line');
  state.spoken = [];
  state.caption = null;
  const speech = {
    utterances: new Set(),
    canSpeak() {
      return 'speechSynthesis' in window && speechSynthesis.getVoices().length > 0;
    },
    // The browser's best voice for the tag: the same tag, then the same language; one of the
    // device's own before a network one.
    voiceFor(language) {
      const voices = speechSynthesis.getVoices();
      const tag = (voice) => voice.lang.replace('_', '-').toLowerCase();
      const wanted = language.toLowerCase();
      const primary = wanted.split('-')[0];
      const ranked = (list) => list.sort((a, b) => Number(b.localService) - Number(a.localService))[0];
      return ranked(voices.filter((voice) => tag(voice) === wanted)) ||
        ranked(voices.filter((voice) => tag(voice).split('-')[0] === primary)) || null;
    },
    speak(language, text) {
      state.spoken.push(language + '\t' + text.replace(/\s+/g, ' ').trim());
      if (!this.canSpeak())
        return;
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = language;
      const voice = this.voiceFor(language);
      if (voice)
        utterance.voice = voice;
      const ended = () => this.utterances.delete(utterance);
      utterance.onend = ended;
      utterance.onerror = ended;
      setTimeout(ended, 5000 + 200 * text.length);
      this.utterances.add(utterance);
      speechSynthesis.speak(utterance);
    },
    stop() {
      state.spoken.push('-');
      this.utterances.clear();
      if ('speechSynthesis' in window)
        speechSynthesis.cancel();
    },
    isSpeaking() {
      return this.utterances.size > 0;
    },
    caption(language, text) {
      state.caption = { language: language, text: text };
      liveLine.lang = language;
      liveLine.textContent = text;
    },
  };

  // The layer of buttons over the canvas's controls (game/UI/AccessibleControls.h): each a real
  // button labelled in the player's language where the control is drawn, following the screen's
  // arrangement; activating one presses the canvas at that spot, as a tap there would.
  const controlsLayer = document.getElementById('controls');
  let controlsShown = null;
  function pressCanvas(x, y) {
    const rect = canvas.getBoundingClientRect();
    const at = { clientX: rect.left + x, clientY: rect.top + y, bubbles: true, button: 0 };
    canvas.dispatchEvent(new MouseEvent('mousemove', at));
    canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    canvas.dispatchEvent(new MouseEvent('mouseup', at));
  }
  function layOutControls() {
    if (!controlsShown)
      return;
    const { language, screen, controls } = controlsShown;
    const rect = canvas.getBoundingClientRect();
    const scale = Math.min(rect.width / screen[0], rect.height / screen[1]);
    const left = (rect.width - screen[0] * scale) / 2;
    const top = (rect.height - screen[1] * scale) / 2;
    controlsLayer.lang = language;
    controlsLayer.replaceChildren(...controls.map((control) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = control.name;
      button.style.left = (rect.left + left + control.x * scale) + 'px';
      button.style.top = (rect.top + top + control.y * scale) + 'px';
      button.style.width = (control.width * scale) + 'px';
      button.style.height = (control.height * scale) + 'px';
      button.addEventListener('click', () => pressCanvas(left + control.pressX * scale, top + control.pressY * scale));
      return button;
    }));
  }
  function showControls(json) {
    controlsShown = JSON.parse(json);
    state.controls = controlsShown.controls.map((control) => control.name);
    layOutControls();
  }
  window.addEventListener('resize', layOutControls);

  function startModule() {
    window.Module = {
      canvas: canvas,
      arguments: [],
      preRun: [installFonts, mountSaveFolder],
      print: (line) => console.log(line),
      printErr: (line) => {
        console.error(line);
        // The program's own failures (a broken table, a missing font) start with its name.
        if (/^storyplayer: /.test(line))
          showFailure(line.replace(/^storyplayer: /, ''));
      },
      setStatus: showStatus,
      onRuntimeInitialized: () => {
        state.started = true;
        // main starts the frame loop right after this; the frame after the next one has drawn.
        requestAnimationFrame(() => requestAnimationFrame(() => { state.firstFrameAt = performance.now(); }));
        if (!state.failure)
          statusBox.hidden = true;
        canvas.focus();
      },
      onAbort: (what) => showFailure('The game stopped: ' + what),
      onGameEnded: () => {
        if (state.failure)
          return;
        syncSaveFolder();
        statusBox.hidden = false;
        statusBox.classList.add('failed');
        statusText.textContent = 'The game has ended. Reload the page to play again.';
      },
      syncSaveFolder: syncSaveFolder,
      storyplayerSpeech: speech,
      storyplayerControls: showControls,
    };
    const script = document.createElement('script');
    script.src = 'storyplayer.js';
    script.onerror = () => showFailure('The game could not be loaded. Check the connection and reload the page.');
    document.body.appendChild(script);
  }

  // The first touch or click also gives the canvas the keyboard.
  canvas.addEventListener('pointerdown', () => canvas.focus());
  // A save made just before the tab closes still reaches the storage.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && state.started)
      syncSaveFolder();
  });

  if (!checkWebAssembly()) {
    showFailure('This browser cannot run WebAssembly, which the game needs. Open the page in a current Chrome, Firefox, Safari or Edge.');
    return;
  }
  checkStorage().then((available) => {
    if (!available) {
      showFailure('This browser does not let the page keep data (IndexedDB is off or blocked, as in some private windows), so the game could not save your progress. Allow site data, or open the page in a normal window.');
      return;
    }
    askForPersistentStorage();
    registerServiceWorker();
    startFontDownloads();
    startModule();
  });
})();
