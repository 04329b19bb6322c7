// SPDX-License-Identifier: MIT
// The web remote's page: the live mirror of the panel, and the forms that
// send comments, splits, slides and the clock through the JSON API.
'use strict';

const COLUMNS = 48;
const ROWS = 32;
const SHOWING = {
  nothing: 'なし', comment: '標準', split: 'スプリット', 'split-fixed': 'スプリット (固定表示)',
  slide: 'スライド', clock: '時計',
};

const $ = (id) => document.getElementById(id);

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

// --- The mirror ---
function showPanel(panel) {
  const canvas = $('mirror');
  const dark = panel.unlit === '#ffffff' ? '#333333' : panel.unlit;
  drawDots(canvas, (c, r) => bit(panel.columns, c, r),
    (c, r, on) => (on ? (r < ROWS / 2 ? panel.lit : panel.litLower) : dark));
  canvas.dataset.columns = panel.columns.join(' ');
}

function showState(state) {
  let what = SHOWING[state.showing] || state.showing;
  if (state.showing === 'comment' && state.text) what += '「' + state.text + '」';
  if (state.showing.startsWith('split')) what += '「' + state.headline.trim() + ' / ' + state.text + '」';
  $('state').textContent = '表示中: ' + what + '　待ち: ' + state.queue + ' 件' +
    (state.running ? '　(表示の途中)' : '');
  $('clock').checked = state.clock;
}

function connectMirror() {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.host + '/ws');
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    showPanel(message.panel);
    showState(message.state);
  };
  socket.onclose = () => {
    $('state').textContent = '接続が切れました。再接続します…';
    setTimeout(connectMirror, 2000);
  };
}

// --- Sending: the button waits for the answer, as the desktop remote does ---
async function send(button, path, body, type) {
  button.disabled = true;
  $('message').textContent = '';
  try {
    const response = await fetch(path, {
      method: 'POST', headers: { 'Content-Type': type || 'application/json' },
      body: type ? body : JSON.stringify(body), credentials: 'same-origin',
    });
    if (response.status === 401) {
      location.reload();
      return false;
    }
    if (!response.ok) {
      let text = response.status + ' ' + response.statusText;
      try { text = (await response.json()).error || text; } catch (e) { /* not JSON */ }
      $('message').textContent = text;
      return false;
    }
    return true;
  } catch (e) {
    $('message').textContent = '送信できませんでした: ' + e.message;
    return false;
  } finally {
    button.disabled = false;
  }
}

// --- The slide grid ---
const slide = new Array(COLUMNS * ROWS).fill(0);

function drawGrid() {
  drawDots($('grid'), (c, r) => slide[c * ROWS + r], (c, r, on) => (on ? '#ff3030' : '#555555'));
}

function gridCell(event) {
  const canvas = $('grid');
  const rect = canvas.getBoundingClientRect();
  const c = Math.floor((event.clientX - rect.left) / rect.width * COLUMNS);
  const r = Math.floor((event.clientY - rect.top) / rect.height * ROWS);
  return c >= 0 && c < COLUMNS && r >= 0 && r < ROWS ? c * ROWS + r : -1;
}

function slideColumns() {
  const columns = [];
  for (let c = 0; c < COLUMNS; c++) {
    let word = 0;
    for (let r = 0; r < ROWS; r++) word = (word * 2) + slide[c * ROWS + r];
    columns.push(word.toString(16).padStart(8, '0'));
  }
  return columns;
}

function setUpGrid() {
  const canvas = $('grid');
  let paint = -1;  // the value a stroke paints: the opposite of its first dot
  canvas.addEventListener('pointerdown', (event) => {
    const cell = gridCell(event);
    if (cell < 0) return;
    paint = slide[cell] ? 0 : 1;
    slide[cell] = paint;
    canvas.setPointerCapture(event.pointerId);
    drawGrid();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (paint < 0) return;
    const cell = gridCell(event);
    if (cell >= 0 && slide[cell] !== paint) {
      slide[cell] = paint;
      drawGrid();
    }
  });
  const end = () => { paint = -1; };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  drawGrid();
}

function pictureType(file) {
  if (file.type === 'image/png' || file.type === 'image/bmp') return file.type;
  return /\.png$/i.test(file.name) ? 'image/png' : 'image/bmp';
}

window.addEventListener('DOMContentLoaded', () => {
  $('comment-send').addEventListener('click', (e) =>
    send(e.currentTarget, '/api/comment', { text: $('comment').value }));
  $('split-send').addEventListener('click', (e) => send(e.currentTarget, '/api/split', {
    headline: $('headline').value, lower: $('lower').value, fixed: $('fixed').checked,
  }));
  $('slide-send').addEventListener('click', (e) =>
    send(e.currentTarget, '/api/slide', { columns: slideColumns() }));
  $('grid-clear').addEventListener('click', () => { slide.fill(0); drawGrid(); });
  $('file-send').addEventListener('click', (e) => {
    const file = $('slide-file').files[0];
    if (!file) {
      $('message').textContent = '画像ファイルを選んでください。';
      return;
    }
    send(e.currentTarget, '/api/slide', file, pictureType(file));
  });
  $('clock').addEventListener('change', async (e) => {
    const box = e.currentTarget;
    const wanted = box.checked;
    if (!(await send(box, '/api/clock', { on: wanted }))) box.checked = !wanted;
  });
  setUpGrid();
  connectMirror();
});
