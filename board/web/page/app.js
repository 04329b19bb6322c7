// SPDX-License-Identifier: MIT
// The web remote's page: the live mirror of the panel and what it shows, the
// programme's controls, notifications, and in server mode the commands that
// replace the panel. Phones lose their network without a word and boards
// restart: the mirror keeps a heartbeat, a lost session asks for the password
// again without a reload (what was typed stays), and no send is ever repeated
// behind the user's back.
'use strict';

const COLUMNS = 48;
const ROWS = 32;
const HEADLINE_BYTES = 6;
const ANSWER_MS = 5000;  // a send not answered by then is told as such, and not sent again
const TAP_GUARD_MS = 500;  // a button stays disabled at least this long: a double tap sends once, however fast the answer
const PING_MS = 1000;
const SILENCE_MS = 3000;  // nothing heard on the mirror this long: the connection is lost
const RETRY_MS = 2000;
const PING = 'ping';

const SHOWING = {
  nothing: 'なし', comment: 'コメント', split: 'スプリット', 'split-fixed': 'スプリット (固定表示)',
  animation: 'アニメーション', clock: '時計', banner: '時刻', slide: 'スライド',
  notification: 'お知らせ', off: '表示オフ',
};
const MODES = { normal: '通常モード', schedule: 'スケジュールモード', server: 'サーバーモード' };

const $ = (id) => document.getElementById(id);
let lastState = null;

// --- Texts as the board counts them: cp932 bytes ---
function cp932Length(text) {
  let n = 0;
  for (const ch of text) {
    const c = ch.codePointAt(0);
    n += c < 0x80 || (c >= 0xff61 && c <= 0xff9f) ? 1 : 2;
  }
  return n;
}

// The headline takes six bytes: the count shows, and what goes past it is
// dropped as it is typed (from what was just typed, before the caret).
function limitHeadline(input, counter) {
  const show = () => { counter.textContent = cp932Length(input.value) + ' / ' + HEADLINE_BYTES + ' バイト'; };
  const enforce = () => {
    if (cp932Length(input.value) > HEADLINE_BYTES) {
      const caret = input.selectionEnd ?? input.value.length;
      const before = [...input.value.slice(0, caret)];
      let after = input.value.slice(caret);
      while (before.length && cp932Length(before.join('') + after) > HEADLINE_BYTES) before.pop();
      while (cp932Length(after) > HEADLINE_BYTES) after = [...after].slice(0, -1).join('');
      input.value = before.join('') + after;
      const at = before.join('').length;
      input.setSelectionRange(at, at);
    }
    show();
  };
  input.addEventListener('input', (event) => (event.isComposing ? show() : enforce()));
  input.addEventListener('compositionend', enforce);
  show();
}

// --- Dots ---
function bit(columns, c, r) {
  return (parseInt(columns[c], 16) >>> (31 - r)) & 1;
}

function drawDots(canvas, lit, colourOf) {
  const ctx = canvas.getContext('2d');
  const w = canvas.width / COLUMNS;
  const h = canvas.height / ROWS;
  const radius = Math.min(w, h) * 0.42;
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  for (let c = 0; c < COLUMNS; c++) {
    for (let r = 0; r < ROWS; r++) {
      ctx.fillStyle = colourOf(c, r, lit(c, r));
      ctx.beginPath();
      ctx.arc((c + 0.5) * w, (r + 0.5) * h, radius, 0, 2 * Math.PI);
      ctx.fill();
    }
  }
}

// --- The mirror and what the board reports ---
function showPanel(panel) {
  const canvas = $('mirror');
  const dark = panel.unlit === '#ffffff' ? '#333333' : panel.unlit;
  drawDots(canvas, (c, r) => bit(panel.columns, c, r),
    (c, r, on) => (on ? (r < ROWS / 2 ? panel.lit : panel.litLower) : dark));
  canvas.dataset.columns = panel.columns.join(' ');
}

function describe(shown) {
  if (!shown) return '';
  if (typeof shown === 'string') return SHOWING[shown] || shown;
  let what = SHOWING[shown.showing] || shown.showing || '';
  if (shown.item) what += ' ' + shown.item;
  const text = String(shown.showing || '').startsWith('split')
    ? [String(shown.headline || '').trim(), shown.text].filter(Boolean).join(' / ')
    : shown.text;
  if (text) what += '「' + text + '」';
  return what;
}

function showState(state) {
  lastState = state;
  const parts = [MODES[state.mode] || state.mode, '表示中: ' + describe(state)];
  if (state.interrupted) parts.push('お知らせの後: ' + describe(state.interrupted));
  if (state.row) parts.push('スケジュール ' + state.row + ' 行目');
  if (state.paused) parts.push('一時停止中');
  if (state.mode === 'server') {
    parts.push('待ち: ' + (state.queue || 0) + ' 件' + (state.running ? '　(表示の途中)' : ''));
  }
  $('state').textContent = parts.join('　');
  followState(state);
}

function isOff(state) {
  return state.showing === 'off' || state.display === false;
}

// The controls show the board's state, except one whose send is on its way.
function followState(state) {
  // Checking one radio unchecks the others: the group waits while a switch is on its way.
  const modes = [...document.querySelectorAll('input[name=mode]')];
  if (!modes.some((radio) => radio.disabled)) {
    for (const radio of modes) radio.checked = radio.value === state.mode;
  }
  $('pause').textContent = state.paused ? '再開' : '一時停止';
  $('display').textContent = isOff(state) ? '表示オン' : '表示オフ';
  if (typeof state.brightness === 'number' && !$('brightness').disabled && !brightnessHeld) {
    $('brightness').value = state.brightness;
    $('brightness-value').textContent = state.brightness;
  }
  $('server-section').hidden = state.mode !== 'server';
  if (!$('clock').disabled) $('clock').checked = Boolean(state.clock);
}

// --- The connection: heartbeat, loss, a new login ---
const link = { socket: null, heard: 0, pinged: 0, retry: 0 };

function connected(yes) {
  $('banner').hidden = yes;
}

function connectMirror() {
  clearTimeout(link.retry);
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.host + '/ws');
  link.socket = socket;
  link.heard = Date.now();
  link.pinged = 0;
  socket.onmessage = (event) => {
    if (link.socket !== socket) return;
    link.heard = Date.now();
    connected(true);
    const message = JSON.parse(event.data);
    if (message.panel) showPanel(message.panel);
    if (message.state) showState(message.state);
  };
  socket.onclose = () => {
    if (link.socket === socket) lose();
  };
}

// The mirror is given up; whether the board is there, and still knows us, decides what next.
function lose() {
  const socket = link.socket;
  link.socket = null;
  if (socket) {
    socket.onmessage = null;
    socket.onclose = null;
    try { socket.close(); } catch (e) { /* already closing */ }
  }
  connected(false);
  link.retry = setTimeout(checkSession, RETRY_MS);
}

async function checkSession() {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ANSWER_MS);
  let status = 0;
  try {
    status = (await fetch('/api/state', { credentials: 'same-origin', signal: controller.signal })).status;
  } catch (e) {
    status = 0;  // not there (yet)
  } finally {
    clearTimeout(timer);
  }
  if (status === 401) askPassword();
  else if (status === 200) connectMirror();
  else link.retry = setTimeout(checkSession, RETRY_MS);
}

function heartbeat() {
  const socket = link.socket;
  if (!socket) return;
  const now = Date.now();
  if (now - link.heard > SILENCE_MS) {
    lose();
    return;
  }
  if (socket.readyState === WebSocket.OPEN && now - link.pinged >= PING_MS) {
    link.pinged = now;
    socket.send(PING);
  }
}

function askPassword() {
  connected(true);
  $('banner').hidden = true;
  $('relogin-box').hidden = false;
  $('relogin-box').scrollIntoView({ block: 'nearest' });
}

async function logIn() {
  const button = $('relogin');
  if (button.disabled) return;
  button.disabled = true;
  $('relogin-error').textContent = '';
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ANSWER_MS);
  try {
    // The board answers a right password with its page and the session cookie.
    const response = await fetch('/login', {
      method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: 'password=' + encodeURIComponent($('relogin-password').value),
      credentials: 'same-origin', signal: controller.signal,
    });
    if (response.ok) {
      $('relogin-password').value = '';
      $('relogin-box').hidden = true;
      connectMirror();
      return;
    }
    const page = new DOMParser().parseFromString(await response.text(), 'text/html');
    const why = page.getElementById('message');
    $('relogin-error').textContent = (why && why.textContent.trim()) || response.status + ' ' + response.statusText;
  } catch (e) {
    $('relogin-error').textContent = e.name === 'AbortError'
      ? '5 秒たっても返事がありません。' : 'ログインできませんでした: ' + e.message;
  } finally {
    clearTimeout(timer);
    button.disabled = false;
  }
}

// --- Sending ---
// Each form tells its own outcome beside itself: "送りました（待ち N 件）" or why not.
function outcome(prefix) {
  return { status: $(prefix + '-status'), error: $(prefix + '-error') };
}

function fail(out, text) {
  out.status.textContent = '';
  out.error.textContent = text;
  out.error.scrollIntoView({ block: 'nearest' });
}

function waiting(body) {
  for (const name of ['place', 'queued', 'waiting']) {
    if (typeof body[name] === 'number') return body[name];
  }
  return 0;
}

// One request for one press: the control stays disabled until the answer (and
// a little longer), and a send the board does not answer is never repeated.
async function send(control, out, path, body, method) {
  if (control.disabled) return null;
  control.disabled = true;
  const started = Date.now();
  out.error.textContent = '';
  out.status.textContent = '送っています…';
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ANSWER_MS);
  let answer = null;
  try {
    const response = await fetch(path, {
      method: method || 'POST', headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      credentials: 'same-origin', signal: controller.signal,
    });
    let reply = {};
    try { reply = await response.json(); } catch (e) { /* not JSON */ }
    if (response.status === 401) {
      askPassword();
      fail(out, 'ログインし直してから、もう一度送ってください。');
    } else if (!response.ok) {
      fail(out, reply.error || response.status + ' ' + response.statusText);
    } else {
      out.status.textContent = '送りました（待ち ' + waiting(reply) + ' 件）';
      answer = reply;
    }
  } catch (e) {
    if (e.name === 'AbortError') {
      fail(out, '5 秒たっても返事がありません。届いたかどうか分からないので、送り直してはいません。表示を確かめてください。');
    } else {
      fail(out, '送れませんでした: ' + e.message);
    }
  } finally {
    clearTimeout(timer);
    setTimeout(() => {
      control.disabled = false;
      if (lastState) followState(lastState);  // what came meanwhile
    }, Math.max(0, TAP_GUARD_MS - (Date.now() - started)));
  }
  return answer;
}

// --- Slide grids: they paint only while 描く is pressed, so a swipe over them scrolls ---
function makeGrid(canvas, drawButton, clearButton, fileInput, out) {
  const dots = new Array(COLUMNS * ROWS).fill(0);
  let drawing = false;
  let paint = -1;  // the value a stroke paints: the opposite of its first dot
  const redraw = () => {
    drawDots(canvas, (c, r) => dots[c * ROWS + r], (c, r, on) => (on ? '#ff3030' : '#555555'));
    canvas.dataset.columns = columns().join(' ');
  };
  const columns = () => {
    const words = [];
    for (let c = 0; c < COLUMNS; c++) {
      let word = 0;
      for (let r = 0; r < ROWS; r++) word = (word * 2) + dots[c * ROWS + r];
      words.push(word.toString(16).padStart(8, '0'));
    }
    return words;
  };
  const cell = (event) => {
    const rect = canvas.getBoundingClientRect();
    const c = Math.floor((event.clientX - rect.left) / rect.width * COLUMNS);
    const r = Math.floor((event.clientY - rect.top) / rect.height * ROWS);
    return c >= 0 && c < COLUMNS && r >= 0 && r < ROWS ? c * ROWS + r : -1;
  };
  drawButton.addEventListener('click', () => {
    drawing = !drawing;
    drawButton.setAttribute('aria-pressed', String(drawing));
    canvas.classList.toggle('drawing', drawing);
  });
  canvas.addEventListener('pointerdown', (event) => {
    const at = drawing ? cell(event) : -1;
    if (at < 0) return;
    paint = dots[at] ? 0 : 1;
    dots[at] = paint;
    canvas.setPointerCapture(event.pointerId);
    redraw();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (paint < 0) return;
    const at = cell(event);
    if (at >= 0 && dots[at] !== paint) {
      dots[at] = paint;
      redraw();
    }
  });
  const end = () => { paint = -1; };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  clearButton.addEventListener('click', () => { dots.fill(0); redraw(); });
  // A picture goes onto the grid as the board reads one: opaque dark pixels are lit.
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files[0];
    if (!file) return;
    out.error.textContent = '';
    try {
      const picture = await createImageBitmap(file);
      if (picture.width !== COLUMNS || picture.height !== ROWS) {
        fail(out, '画像は ' + picture.width + ' × ' + picture.height + ' ドットです。48 × 32 ドットの PNG か BMP を選んでください。');
        return;
      }
      const scratch = document.createElement('canvas');
      scratch.width = COLUMNS;
      scratch.height = ROWS;
      const ctx = scratch.getContext('2d');
      ctx.drawImage(picture, 0, 0);
      const pixels = ctx.getImageData(0, 0, COLUMNS, ROWS).data;
      for (let c = 0; c < COLUMNS; c++) {
        for (let r = 0; r < ROWS; r++) {
          const i = (r * COLUMNS + c) * 4;
          const grey = (pixels[i] * 11 + pixels[i + 1] * 16 + pixels[i + 2] * 5) / 32;
          dots[c * ROWS + r] = pixels[i + 3] >= 128 && grey < 128 ? 1 : 0;
        }
      }
      redraw();
    } catch (e) {
      fail(out, '画像として読めません。48 × 32 ドットの PNG か BMP を選んでください。');
    }
  });
  redraw();
  return { columns };
}

// --- The programme ---
let brightnessHeld = false;

function setUpProgramme() {
  const out = outcome('programme');
  for (const radio of document.querySelectorAll('input[name=mode]')) {
    radio.addEventListener('change', async () => {
      if (!radio.checked) return;
      const done = await send(radio, out, '/api/mode', { mode: radio.value });
      if (!done && lastState) followState(lastState);
    });
  }
  $('next').addEventListener('click', (e) => send(e.currentTarget, out, '/api/next', {}));
  $('pause').addEventListener('click', (e) =>
    send(e.currentTarget, out, lastState && lastState.paused ? '/api/resume' : '/api/pause', {}));
  $('display').addEventListener('click', (e) =>
    send(e.currentTarget, out, '/api/display', { on: Boolean(lastState && isOff(lastState)) }));
  const brightness = $('brightness');
  brightness.addEventListener('input', () => {
    brightnessHeld = true;
    $('brightness-value').textContent = brightness.value;
  });
  brightness.addEventListener('change', async () => {
    await send(brightness, out, '/api/brightness', { value: Number(brightness.value) });
    brightnessHeld = false;
  });
  $('brightness-value').textContent = brightness.value;
}

// --- Notifications ---
function notifyKind() {
  return document.querySelector('input[name=notify-kind]:checked').value;
}

// A comment or a scrolling split passes a number of times; a still picture stands for seconds.
function showNotifyFields() {
  const kind = notifyKind();
  $('notify-comment-fields').hidden = kind !== 'comment';
  $('notify-split-fields').hidden = kind !== 'split';
  $('notify-slide-fields').hidden = kind !== 'slide';
  const still = kind === 'slide' || (kind === 'split' && $('notify-fixed').checked);
  $('notify-repeat-field').hidden = still;
  $('notify-seconds-field').hidden = !still;
}

function setUpNotifications() {
  const out = outcome('notify');
  const grid = makeGrid($('notify-grid'), $('notify-draw'), $('notify-grid-clear'), $('notify-file'), out);
  for (const radio of document.querySelectorAll('input[name=notify-kind]')) {
    radio.addEventListener('change', showNotifyFields);
  }
  $('notify-fixed').addEventListener('change', showNotifyFields);
  limitHeadline($('notify-headline'), $('notify-headline-count'));
  $('notify-send').addEventListener('click', (e) => {
    const kind = notifyKind();
    const body = kind === 'comment' ? { text: $('notify-text').value }
      : kind === 'split' ? { headline: $('notify-headline').value, lower: $('notify-lower').value, fixed: $('notify-fixed').checked }
        : { columns: grid.columns() };
    if ($('notify-seconds-field').hidden) body.repeat = Number($('notify-repeat').value);
    else body.seconds = Number($('notify-seconds').value);
    body.priority = document.querySelector('input[name=notify-priority]:checked').value;
    send(e.currentTarget, out, '/api/notify', body);
  });
  $('notify-dismiss').addEventListener('click', (e) => send(e.currentTarget, out, '/api/notify', undefined, 'DELETE'));
  showNotifyFields();
}

// --- Server mode's commands ---
function setUpServerCommands() {
  const slideOut = outcome('slide');
  const grid = makeGrid($('grid'), $('grid-draw'), $('grid-clear'), $('slide-file'), slideOut);
  limitHeadline($('headline'), $('headline-count'));
  $('comment-send').addEventListener('click', (e) =>
    send(e.currentTarget, outcome('comment'), '/api/comment', { text: $('comment').value }));
  $('split-send').addEventListener('click', (e) => send(e.currentTarget, outcome('split'), '/api/split', {
    headline: $('headline').value, lower: $('lower').value, fixed: $('fixed').checked,
  }));
  $('slide-send').addEventListener('click', (e) =>
    send(e.currentTarget, slideOut, '/api/slide', { columns: grid.columns() }));
  $('clock').addEventListener('change', async (e) => {
    const box = e.currentTarget;
    const wanted = box.checked;
    if (!(await send(box, outcome('clock'), '/api/clock', { on: wanted }))) box.checked = !wanted;
  });
}

window.addEventListener('DOMContentLoaded', () => {
  setUpProgramme();
  setUpNotifications();
  setUpServerCommands();
  $('relogin').addEventListener('click', logIn);
  $('relogin-password').addEventListener('keydown', (e) => { if (e.key === 'Enter') logIn(); });
  setInterval(heartbeat, 250);
  connectMirror();
});
