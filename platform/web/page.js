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
  const state = { started: false, firstFrameAt: null, saves: 0, failure: null, persisted: null, place: null, resumedFrom: null,
                  language: null, packs: [], storyNote: null };
  window.storyplayer = state;

  // The page's own words, in the game's four languages. The language is chosen as the game
  // chooses its own from the browser's first language (emscripten hands the game that one as
  // LANG); the game then tells the page of a change made in its settings.
  const TEXTS = {
    'zh-CN': {
      loading: '正在加载 {0} / {1}',
      storyLoading: '正在加载故事…',
      storyFailed: '故事无法加载（{0}）。点按此处重试。',
      starting: '正在启动…',
      fontFailed: '游戏字体无法加载（{0}）。请检查网络连接后重新加载页面。',
      saveUnreadable: '无法从浏览器存储中读取已保存的进度（{0}）。',
      noWebAssembly: '此浏览器无法运行游戏所需的 WebAssembly。请在较新版本的 Chrome、Firefox、Safari 或 Edge 中打开本页面。',
      noStorage: '此浏览器不允许本页面保存数据（IndexedDB 已关闭或被阻止，某些隐私窗口就是这样），游戏无法保存你的进度。请允许网站数据，或在普通窗口中打开本页面。',
      notLoaded: '游戏无法加载。请检查网络连接后重新加载页面。',
      stopped: '游戏已停止：{0}',
      ended: '游戏已结束。重新加载页面即可再玩。',
    },
    'zh-TW': {
      loading: '正在載入 {0} / {1}',
      storyLoading: '正在載入故事…',
      storyFailed: '故事無法載入（{0}）。點按此處重試。',
      starting: '正在啟動…',
      fontFailed: '遊戲字型無法載入（{0}）。請檢查網路連線後重新載入頁面。',
      saveUnreadable: '無法從瀏覽器儲存空間讀取已儲存的進度（{0}）。',
      noWebAssembly: '此瀏覽器無法執行遊戲所需的 WebAssembly。請在較新版本的 Chrome、Firefox、Safari 或 Edge 中開啟本頁面。',
      noStorage: '此瀏覽器不允許本頁面保存資料（IndexedDB 已關閉或遭封鎖，某些私密視窗就是如此），遊戲無法儲存你的進度。請允許網站資料，或在一般視窗中開啟本頁面。',
      notLoaded: '遊戲無法載入。請檢查網路連線後重新載入頁面。',
      stopped: '遊戲已停止：{0}',
      ended: '遊戲已結束。重新載入頁面即可再玩。',
    },
    'en': {
      loading: 'Loading {0} of {1}',
      storyLoading: 'Loading the story…',
      storyFailed: 'The story could not be loaded ({0}). Tap here to try again.',
      starting: 'Starting…',
      fontFailed: 'The game\'s font could not be loaded ({0}). Check the connection and reload the page.',
      saveUnreadable: 'The saved progress could not be read from the browser\'s storage ({0}).',
      noWebAssembly: 'This browser cannot run WebAssembly, which the game needs. Open the page in a current Chrome, Firefox, Safari or Edge.',
      noStorage: 'This browser does not let the page keep data (IndexedDB is off or blocked, as in some private windows), so the game could not save your progress. Allow site data, or open the page in a normal window.',
      notLoaded: 'The game could not be loaded. Check the connection and reload the page.',
      stopped: 'The game stopped: {0}',
      ended: 'The game has ended. Reload the page to play again.',
    },
    'ja': {
      loading: '読み込み中 {0} / {1}',
      storyLoading: '物語を読み込み中…',
      storyFailed: '物語を読み込めませんでした（{0}）。ここをタップしてもう一度お試しください。',
      starting: '起動中…',
      fontFailed: 'ゲームのフォントを読み込めませんでした（{0}）。接続を確認して、ページを再読み込みしてください。',
      saveUnreadable: 'ブラウザのストレージから保存した進行状況を読み込めませんでした（{0}）。',
      noWebAssembly: 'このブラウザはゲームに必要な WebAssembly を実行できません。最新の Chrome、Firefox、Safari、Edge でページを開いてください。',
      noStorage: 'このブラウザではページがデータを保存できないため（IndexedDB がオフかブロックされています。一部のプライベートウィンドウではこうなります）、ゲームの進行状況を保存できません。サイトデータを許可するか、通常のウィンドウでページを開いてください。',
      notLoaded: 'ゲームを読み込めませんでした。接続を確認して、ページを再読み込みしてください。',
      stopped: 'ゲームが停止しました：{0}',
      ended: 'ゲームは終了しました。もう一度遊ぶには、ページを再読み込みしてください。',
    },
  };

  // As the game reads a locale: the script first, then the region; plain Chinese and every
  // language the game does not have get English.
  function pageLanguageOf(tag) {
    const parts = String(tag || '').toLowerCase().split(/[-_]/);
    if (parts[0] === 'ja')
      return 'ja';
    if (parts[0] !== 'zh')
      return 'en';
    const subtags = parts.slice(1);
    if (subtags.includes('hans'))
      return 'zh-CN';
    if (subtags.includes('hant'))
      return 'zh-TW';
    if (subtags.some((subtag) => ['cn', 'sg', 'my'].includes(subtag)))
      return 'zh-CN';
    if (subtags.some((subtag) => ['tw', 'hk', 'mo'].includes(subtag)))
      return 'zh-TW';
    return 'en';
  }

  let pageLanguage = 'en';
  // The story note follows the language too, once it is there (below).
  let followPageLanguage = null;
  function setPageLanguage(language) {
    pageLanguage = TEXTS[language] ? language : 'en';
    document.documentElement.lang = pageLanguage;
    state.language = pageLanguage;
    if (followPageLanguage)
      followPageLanguage();
  }
  setPageLanguage(pageLanguageOf(navigator.languages && navigator.languages[0] || navigator.language));

  function say(key, ...values) {
    return TEXTS[pageLanguage][key].replace(/\{(\d)\}/g, (match, index) => values[Number(index)]);
  }

  function showFailure(text) {
    state.failure = text;
    statusBox.hidden = false;
    statusBox.classList.add('failed');
    statusText.textContent = text;
  }

  function megabytes(bytes) {
    return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  }

  // The sizes of the data and of the title's faces, written in by the build. emscripten's own
  // total is the host's Content-Length, which a compressing host gives for the compressed bytes.
  const DATA_BYTES = Number('@DATA_BYTES@');
  const TITLE_FACE_BYTES = '@TITLE_FACE_BYTES@';

  // The bar counts everything the game waits for, the title's face with the data, so that it does
  // not stand full while a slow connection still brings the face.
  const loading = { data: 0, dataTotal: DATA_BYTES, fonts: 0 };
  function showLoading() {
    if (state.failure)
      return;
    const loaded = loading.data + loading.fonts;
    const faceBytes = typeof TITLE_FACE_BYTES === 'object' ? TITLE_FACE_BYTES[faceOf(pageLanguage)] || 0 : 0;
    const total = Math.max(loading.dataTotal + faceBytes, loaded);
    progressBar.style.width = Math.min(100, total ? (100 * loaded) / total : 0).toFixed(1) + '%';
    statusText.textContent = say('loading', megabytes(loaded), megabytes(total));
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
      statusText.textContent = say('starting');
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
  // opens all three at start. Before the title the page brings only the player's language's face
  // cut down to what the title, its settings and its story selection show (fonts/title/), and
  // writes it under all three names; the whole faces come first after the title, each written
  // over its stand-in as it arrives (the game then opens it again), and every story waits for them.
  const FONT_SUBSETS = ['zh-cn.otf', 'zh-tw.otf', 'ja.otf'];
  function faceOf(language) {
    return language === 'zh-TW' ? 'zh-tw.otf' : language === 'ja' ? 'ja.otf' : 'zh-cn.otf';
  }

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
    const path = 'fonts/title/' + faceOf(pageLanguage);
    fontDownloads = fetch(path).then((response) => {
      if (!response.ok)
        throw new Error(path + ' answered ' + response.status);
      return readCounting(response);
    });
  }

  function installFonts() {
    addRunDependency('storyplayer-fonts');
    fontDownloads.then((bytes) => {
      FS.mkdir('/fonts');
      for (const name of FONT_SUBSETS)
        if (!content.delivered.has('face-' + name))
          FS.writeFile('/fonts/' + name, bytes);
      removeRunDependency('storyplayer-fonts');
    }, (error) => {
      showFailure(say('fontFailed', error.message));
    });
  }

  // A reload comes back to a line of a story: that story's packs come before the game starts.
  function installStory(story) {
    addRunDependency('storyplayer-story');
    // Nothing to tap before the game runs: a reload is the next try.
    fetchStory(story).then(() => removeRunDependency('storyplayer-story'),
                           (error) => showFailure(say('notLoaded') + ' (' + error.message + ')'));
  }

  function mountSaveFolder() {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    // The game reads its progress at start-up, so it waits until IndexedDB's copy is in memory.
    addRunDependency('storyplayer-save-folder');
    FS.syncfs(true, (error) => {
      if (error)
        showFailure(say('saveUnreadable', String(error)));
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


  // The stories' pictures and music (platform/web/split_content.py): the page starts with the
  // title's part only and fetches these packs after the title's first frame, one after another in
  // the order listed (the title's song, then story by story). A story the player starts before its
  // packs are there is fetched at once; the game holds the black and the note below says so, and
  // the story goes on by itself when they are. A pack that fails is fetched again at the next try:
  // the next start of that story, or a tap on the note.
  const CONTENT = '@PACKS@';
  // The whole faces first: the player's language's, then the others.
  const FACES = [...FONT_SUBSETS].sort((a, b) => Number(b === faceOf(pageLanguage)) - Number(a === faceOf(pageLanguage)))
    .map((name) => ({ name: 'face-' + name, file: 'fonts/' + name, face: name, stories: [1, 2, 3, 4] }));
  const BUILT_PACKS = typeof CONTENT === 'object' ? CONTENT.packs : [];
  // The menus' pictures and the title's song first: they are small, and the title is up.
  const FIRST = ['menus', 'title-song'];
  const PACKS = [...BUILT_PACKS.filter((pack) => FIRST.includes(pack.name)), ...FACES,
                 ...BUILT_PACKS.filter((pack) => !FIRST.includes(pack.name))];
  const RESOURCES = '/data/_Project/Resources/';
  const storyNote = document.getElementById('story-note');
  const content = {
    delivered: new Set(),
    fetching: new Map(),   // name: the fetch under way
    failed: new Map(),     // name: why its last fetch failed
    waitingFor: 0,
  };

  function deliverPack(pack, bytes) {
    if (pack.face) {
      FS.writeFile('/fonts/' + pack.face, bytes);
      if (Module._storyplayer_faces_replaced)
        Module._storyplayer_faces_replaced();
      return;
    }
    if (bytes.length !== pack.bytes)
      throw new Error(pack.file + ' came with ' + bytes.length + ' of ' + pack.bytes + ' bytes');
    for (const file of pack.files) {
      const path = RESOURCES + file.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(file.offset, file.offset + file.size));
    }
  }

  function fetchPack(pack) {
    if (content.delivered.has(pack.name))
      return Promise.resolve();
    if (content.fetching.has(pack.name))
      return content.fetching.get(pack.name);
    content.failed.delete(pack.name);
    const fetching = fetch(pack.file).then((response) => {
      if (!response.ok)
        throw new Error(pack.file + ' answered ' + response.status);
      return response.arrayBuffer();
    }).then((buffer) => {
      deliverPack(pack, new Uint8Array(buffer));
      content.delivered.add(pack.name);
      state.packs = [...content.delivered];
      // The game may rest on the title with its song still to come.
      if (Module._storyplayer_wake)
        Module._storyplayer_wake();
    }, (error) => {
      const reason = error && error.message ? error.message : String(error);
      content.failed.set(pack.name, reason);
      console.warn('storyplayer: ' + pack.file + ' could not be fetched; it is fetched again at the next try:', reason);
    }).finally(() => {
      content.fetching.delete(pack.name);
      showStoryNote();
    });
    content.fetching.set(pack.name, fetching);
    return fetching;
  }

  function packsOf(story) {
    return PACKS.filter((pack) => pack.stories.includes(story));
  }

  function isStoryHere(story) {
    return packsOf(story).every((pack) => content.delivered.has(pack.name));
  }

  // One pack at a time, so that the next one needed has the whole connection; then the offline copy.
  async function fetchInTheBackground() {
    for (const pack of PACKS)
      await fetchPack(pack);
    if (PACKS.every((pack) => content.delivered.has(pack.name)))
      registerServiceWorker();
  }

  function fetchStory(story) {
    return Promise.all(packsOf(story).map(fetchPack)).then(() => {
      if (!isStoryHere(story))
        throw new Error(packsOf(story).map((pack) => content.failed.get(pack.name)).filter(Boolean).join('; '));
    });
  }

  function showStoryNote() {
    if (!storyNote)
      return;
    const story = content.waitingFor;
    const failure = story ? packsOf(story).map((pack) => content.failed.get(pack.name)).find(Boolean) : null;
    storyNote.hidden = !story;
    storyNote.lang = pageLanguage;
    storyNote.classList.toggle('failed', Boolean(failure));
    storyNote.textContent = !story ? '' : failure ? say('storyFailed', failure) : say('storyLoading');
    state.storyNote = story ? storyNote.textContent : null;
  }
  followPageLanguage = showStoryNote;
  if (storyNote)
    storyNote.addEventListener('click', () => {
      if (content.waitingFor)
        fetchStory(content.waitingFor).catch(() => {});
    });
  window.addEventListener('online', () => {
    if (content.waitingFor)
      fetchStory(content.waitingFor).catch(() => {});
  });

  // What the game asks (platform/sdl/web/BrowserStoryContent.cpp).
  const storyContent = {
    laterFiles() {
      return BUILT_PACKS.flatMap((pack) => pack.files.map((file) => file.path + '\t' + file.width + '\t' + file.height)).join('\n');
    },
    isHere: isStoryHere,
    // A new try: what failed before is fetched again.
    wait(story) {
      content.waitingFor = story;
      if (story)
        fetchStory(story).catch(() => {});
      showStoryNote();
    },
  };

  // Where the player stood in this tab (the game writes it at each line it shows), so that a
  // reload or a tab the browser discarded comes back to the start of that line. sessionStorage
  // belongs to the tab: a new tab starts at the title, and the game's progress keeps its own rules.
  const PLACE_KEY = 'storyplayer.place';
  let keptPlace = null;
  function readPlace() {
    let text = null;
    try {
      text = sessionStorage.getItem(PLACE_KEY);
      // Taken once: a place the game can no longer start at must not fail every reload after.
      sessionStorage.removeItem(PLACE_KEY);
    } catch (error) {
      return null;
    }
    if (!text)
      return null;
    try {
      const place = JSON.parse(text);
      const counts = [place.story, place.chapter, place.line];
      if (counts.every((count) => Number.isInteger(count) && count >= 1 && count < 100000))
        return { story: place.story, chapter: place.chapter, line: place.line };
      if (place.story === 0)
        return null;
    } catch (error) {
      // Falls through to the warning.
    }
    console.warn('storyplayer: the tab\'s saved place is unreadable and was ignored:', text);
    return null;
  }
  function writePlace() {
    if (!keptPlace)
      return;
    try {
      sessionStorage.setItem(PLACE_KEY, JSON.stringify(keptPlace));
    } catch (error) {
      // A tab without sessionStorage simply starts at the title after a reload.
    }
  }
  function keepPlace(story, chapter, line) {
    keptPlace = { story, chapter, line };
    state.place = story > 0 ? { story, chapter, line } : null;
    writePlace();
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
    state.screen = controlsShown.screen;
    layOutControls();
  }
  window.addEventListener('resize', layOutControls);

  function startModule() {
    const resumed = readPlace();
    state.resumedFrom = resumed;
    window.Module = {
      canvas: canvas,
      // --save: progress is saved as in any play; the place only decides where this start begins.
      storyplayerContent: storyContent,
      arguments: resumed ? ['--story', String(resumed.story), '--chapter', String(resumed.chapter),
                            '--line', String(resumed.line), '--save'] : [],
      keepPlace: keepPlace,
      preRun: [installFonts, mountSaveFolder, () => resumed && installStory(resumed.story)],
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
        requestAnimationFrame(() => requestAnimationFrame(() => {
          state.firstFrameAt = performance.now();
          // The stories come after the title; the offline copy once they are all here, so that
          // it takes nothing from the title nor from them.
          fetchInTheBackground();
        }));
        if (!state.failure)
          statusBox.hidden = true;
        canvas.focus();
      },
      onAbort: (what) => showFailure(say('stopped', what)),
      setPageLanguage: setPageLanguage,
      onGameEnded: () => {
        if (state.failure)
          return;
        syncSaveFolder();
        statusBox.hidden = false;
        statusBox.classList.add('failed');
        statusText.textContent = say('ended');
      },
      syncSaveFolder: syncSaveFolder,
      storyplayerSpeech: speech,
      storyplayerControls: showControls,
    };
    const script = document.createElement('script');
    script.src = 'storyplayer.js';
    script.onerror = () => showFailure(say('notLoaded'));
    document.body.appendChild(script);
  }

  // The first touch or click also gives the canvas the keyboard. The first touch in a phone's
  // browser tab asks for full screen where the browser allows it (an installed page already is);
  // leaving it is the browser's own gesture.
  canvas.addEventListener('pointerdown', () => canvas.focus());
  canvas.addEventListener('pointerup', (event) => {
    const installed = window.matchMedia && window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (event.pointerType !== 'touch' || installed || document.fullscreenElement || !document.documentElement.requestFullscreen)
      return;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }, { once: true });
  // A save made just before the tab closes still reaches the storage.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && state.started) {
      syncSaveFolder();
      writePlace();
    }
  });

  showLoading();
  if (!checkWebAssembly()) {
    showFailure(say('noWebAssembly'));
    return;
  }
  checkStorage().then((available) => {
    if (!available) {
      showFailure(say('noStorage'));
      return;
    }
    askForPersistentStorage();
    startFontDownloads();
    startModule();
  });
})();
