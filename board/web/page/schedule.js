// SPDX-License-Identifier: MIT
// The schedule page: the ten rows of the time schedule, saved all at once
// and refused with the schedule dialog's messages beside the field.
'use strict';

const FIELDS = [['hour', '時'], ['minute', '分'], ['comment', 'コメント'], ['split', 'スプリット'],
  ['animation', 'アニメート']];

function cellId(row, field) { return 'row' + row + '-' + field; }

function buildRows() {
  for (let row = 1; row <= 10; row++) {
    const tr = make('tr', { id: 'row' + row });
    const time = make('td');
    for (const [field, caption] of FIELDS) {
      const input = make('input', {
        id: cellId(row, field), type: 'text', 'aria-label': row + ' 行目の' + caption,
        inputmode: field === 'hour' || field === 'minute' ? 'numeric' : 'text',
      });
      if (field === 'hour' || field === 'minute') {
        input.className = 'number';
        time.append(input, caption);
        if (field === 'minute') tr.append(time);
      } else {
        tr.append(make('td', {}, input));
      }
    }
    $('rows').append(tr);
  }
}

function fill(rows) {
  rows.forEach((r, i) => {
    for (const [field] of FIELDS) $(cellId(i + 1, field)).value = String(r[field]);
  });
}

function clearNotes() {
  document.querySelectorAll('.note').forEach((note) => note.remove());
}

async function save() {
  clearNotes();
  const rows = [];
  for (let row = 1; row <= 10; row++) {
    const r = {};
    for (const [field] of FIELDS) {
      const value = $(cellId(row, field)).value;
      r[field] = field === 'hour' || field === 'minute' ? (/^\s*-?\d+\s*$/.test(value) ? Number(value) : value) : value;
    }
    rows.push(r);
  }
  $('save').disabled = true;
  const answer = await api('PUT', '/api/schedule', rows);
  $('save').disabled = false;
  if (answer.status === 200) {
    fill(answer.json);
    tell('save', '保存しました。', false);
    return;
  }
  const refused = (answer.json && answer.json.refused) || [];
  for (const r of refused) if (r.row) tell(cellId(r.row, r.key), r.message, true);
  tell('save', (answer.json && answer.json.error) || '保存できませんでした。', true);
}

window.addEventListener('DOMContentLoaded', async () => {
  const answer = await api('GET', '/api/schedule');
  if (refusedPage(answer) || !answer.json) return;
  buildRows();
  fill(answer.json);
  $('save').addEventListener('click', save);
  $('clear').addEventListener('click', () => {
    if (!confirm('クリアしますか？')) return;
    for (let row = 1; row <= 10; row++)
      for (const [field] of FIELDS) $(cellId(row, field)).value = field === 'hour' || field === 'minute' ? '0' : '';
  });
});
