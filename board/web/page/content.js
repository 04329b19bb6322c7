// SPDX-License-Identifier: MIT
// The content page: the ten items of each kind (texts edited in place, a
// moving preview of each animation, uploads by file or by dropping one), and
// what plays: 表示 and 選択, the colours, speeds and fonts of each kind.
'use strict';

const COLOURS = ['黒色', '青色', '赤色', '紫色', '緑色', '水色', '黄色', '白色'];
const COLOUR_RGB = ['#000000', '#0000ff', '#ff0000', '#ff00ff', '#00ff00', '#00ffff', '#ffff00', '#ffffff'];
const KINDS = {
  comment: {
    show: 'Comment', select: 'CommentSelect', speed: 'commentspeed', font: 'Font32',
    colours: [['commentcolor_e', '点灯色'], ['commentcolor_d', '消灯色'], ['commentcolor_b', '背景色']],
  },
  split: {
    show: 'Split', select: 'SplitSelect', speed: 'splitspeed', font: 'Font16',
    colours: [['splitcolor_e_u', '上段 点灯色'], ['splitcolor_d_u', '上段 消灯色'],
      ['splitcolor_e_d', '下段 点灯色'], ['splitcolor_d_d', '下段 消灯色'], ['splitcolor_b', '背景色']],
  },
  animation: {
    show: 'Animate', select: 'AnimateSelect', speed: 'animatespeed', font: null,
    colours: [['animatecolor_e', '点灯色'], ['animatecolor_d', '消灯色'], ['animatecolor_b', '背景色']],
  },
};

let settings = {};

// --- What plays: one key a change, as the settings dialog's fields ---
async function putSetting(id, key, value, control) {
  const answer = await change(id, control, 'PUT', '/api/settings', { [key]: value });
  if (answer.status === 200) {
    settings = answer.json;
    fillSettings();
    return;
  }
  // What was typed stays, with the reason beside it; a choice goes back.
  const refusal = answer.json && answer.json.refused && answer.json.refused.find((r) => r.key.startsWith(key));
  if (refusal) tell(id, refusal.message, true);
  if (!$(id) || $(id).type !== 'text') fillSettings();
}

function swatches(key, caption) {
  const set = make('fieldset', { class: 'swatches', id: key },
    make('legend', { text: caption }));
  COLOURS.forEach((name, code) => {
    const radio = make('input', { type: 'radio', name: key, value: String(code), 'aria-label': name });
    radio.addEventListener('change', () => putSetting(key, key, code, null));
    set.append(make('label', { title: name }, radio,
      make('span', { style: 'background:' + COLOUR_RGB[code] })));
  });
  return set;
}

function kindSettings(box) {
  const kind = KINDS[box.dataset.kind];
  const show = make('input', { type: 'checkbox', id: kind.show, 'data-key': kind.show });
  box.append(make('label', { class: 'check' }, show, '表示'));
  const select = make('fieldset', { class: 'selection', id: kind.select },
    make('legend', { text: '選択' }));
  for (let i = 0; i < 10; i++) {
    const box = make('input', { type: 'checkbox', id: kind.select + '-' + (i + 1) });
    box.addEventListener('change', () => {
      const boxes = [...select.querySelectorAll('input')];
      putSetting(kind.select, kind.select, boxes.map((b) => (b.checked ? '1' : '0')).join(''), null);
    });
    select.append(make('label', { class: 'check' }, box, String(i + 1)));
  }
  box.append(select);
  for (const [key, caption] of kind.colours) box.append(swatches(key, caption));
  const speed = make('input', { id: kind.speed, class: 'number', type: 'text', inputmode: 'numeric', 'data-key': kind.speed });
  box.append(make('label', { for: kind.speed, text: 'スピード (ミリ秒、小さいほど速い)' }), speed);
  if (kind.font) {
    const face = make('input', { id: kind.font + '-face', type: 'text' });
    face.addEventListener('change', () =>
      putSetting(kind.font + '-face', kind.font, { lfFaceName: face.value }, null));
    box.append(make('label', { for: kind.font + '-face', text: 'フォント' }), face);
  }
}

function fillSettings() {
  for (const control of document.querySelectorAll('[data-key]')) {
    const value = settings[control.dataset.key];
    if (value === undefined) continue;
    if (control.type === 'checkbox') control.checked = value !== 0;
    else control.value = String(value);
  }
  for (const kind of Object.values(KINDS)) {
    const selection = settings[kind.select] || '';
    $(kind.select).querySelectorAll('input').forEach((b, i) => { b.checked = selection[i] === '1'; });
    for (const [key] of kind.colours) {
      const radio = $(key).querySelector('input[value="' + settings[key] + '"]');
      if (radio) radio.checked = true;
    }
    if (kind.font && settings[kind.font]) $(kind.font + '-face').value = settings[kind.font].lfFaceName;
  }
}

function wireSettingControls() {
  for (const control of document.querySelectorAll('[data-key]')) {
    control.addEventListener('change', () => {
      const key = control.dataset.key;
      const value = control.type === 'checkbox' ? (control.checked ? 1 : 0)
        : control.tagName === 'SELECT' ? Number(control.value) : control.value;
      putSetting(control.id, key, value, null);
    });
  }
}

// --- The items ---
function textRow(kind, item) {
  const n = item.number;
  const row = make('li', { id: kind + '-' + n });
  const fields = kind === 'comment'
    ? [['text', 'コメント ' + n, item.text, true]]
    : [['headline', '見出し ' + n, item.headline.text, false], ['lower', '下段 ' + n, item.lower.text, false]];
  const inputs = {};
  for (const [field, caption, value, area] of fields) {
    const id = kind + '-' + n + '-' + field;
    inputs[field] = make(area ? 'textarea' : 'input', area ? { id, rows: '2' } : { id, type: 'text' });
    inputs[field].value = value;
    row.append(make('label', { for: id, text: caption }), inputs[field]);
  }
  const body = () => Object.fromEntries(Object.entries(inputs).map(([k, input]) => [k, input.value]));
  const save = make('button', { type: 'button', text: '保存' });
  save.addEventListener('click', () => change(row.id, save, 'PUT', '/api/content/' + kind + '/' + n, body()));
  const tryIt = make('button', { type: 'button', text: '試しに表示' });
  tryIt.addEventListener('click', () =>
    change(row.id, tryIt, 'POST', '/api/notify', body(), undefined, '表示を頼みました。'));
  const remove = make('button', { type: 'button', text: '削除' });
  remove.addEventListener('click', async () => {
    const answer = await change(row.id, remove, 'DELETE', '/api/content/' + kind + '/' + n);
    if (answer.status === 200) Object.values(inputs).forEach((input) => { input.value = ''; });
  });
  row.append(make('div', { class: 'row' }, save, tryIt, remove));
  if (item.text && item.text.fault) tell(row.id, item.text.fault, true);
  return row;
}

function animationRow(item) {
  const n = item.number;
  const row = make('li', { id: 'animation-' + n });
  const info = make('span', { id: 'animation-' + n + '-info' });
  const preview = make('img', { class: 'preview', alt: 'アニメーション ' + n + ' のプレビュー' });
  const show = (it) => {
    info.textContent = 'アニメーション ' + n + ': ' + (it.present ? it.screens + ' 画面' : 'なし');
    preview.hidden = !it.present || !!it.fault;
    if (!preview.hidden) preview.src = '/api/content/animation/' + n + '.gif?t=' + it.modified + '-' + it.bytes;
  };
  show(item);
  const file = make('input', { id: 'animation-' + n + '-file', type: 'file', accept: '.ani,.gif,image/gif' });
  const upload = async (chosen) => {
    if (!chosen) return;
    const answer = await change(row.id, null, 'PUT', '/api/content/animation/' + n, chosen,
      'application/octet-stream');
    if (answer.status === 200) show(answer.json);
  };
  file.addEventListener('change', () => upload(file.files[0]));
  row.addEventListener('dragover', (e) => { e.preventDefault(); row.classList.add('drop'); });
  row.addEventListener('dragleave', () => row.classList.remove('drop'));
  row.addEventListener('drop', (e) => {
    e.preventDefault();
    row.classList.remove('drop');
    upload(e.dataTransfer.files[0]);
  });
  const remove = make('button', { type: 'button', text: '削除' });
  remove.addEventListener('click', async () => {
    const answer = await change(row.id, remove, 'DELETE', '/api/content/animation/' + n);
    if (answer.status === 200) show({ present: false });
  });
  row.append(info, preview,
    make('label', { for: file.id, text: 'ファイル (.ani か GIF、ここに落としても可)' }), file,
    make('div', { class: 'row' }, remove));
  if (item.fault) tell(row.id, item.fault, true);
  return row;
}

window.addEventListener('DOMContentLoaded', async () => {
  const content = await api('GET', '/api/content');
  if (refusedPage(content) || !content.json) return;
  document.querySelectorAll('.kind-settings').forEach(kindSettings);
  content.json.comments.forEach((item) => $('comments').append(textRow('comment', item)));
  content.json.splits.forEach((item) => $('splits').append(textRow('split', item)));
  content.json.animations.forEach((item) => $('animations').append(animationRow(item)));
  const answer = await api('GET', '/api/settings');
  if (answer.status === 200) settings = answer.json;
  wireSettingControls();
  fillSettings();
});
