// SPDX-License-Identifier: MIT
// What the content, schedule and admin pages share: requests to the API and
// the feedback beside the control they came from (taken, or refused with
// the board's reason).
'use strict';

const $ = (id) => document.getElementById(id);

function make(tag, attributes, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) {
    if (name === 'text') element.textContent = value;
    else element.setAttribute(name, value);
  }
  for (const child of children) element.append(child);
  return element;
}

// The note that tells how a control's last change went.
function noteFor(id) {
  let note = $('note-' + id);
  if (!note) {
    note = make('span', { id: 'note-' + id, class: 'note', role: 'status' });
    const control = $(id);
    if (control && (control.tagName === 'LI' || control.tagName === 'FIELDSET')) {
      control.append(note);
    } else {
      const anchor = control && control.closest('label') ? control.closest('label') : control;
      if (anchor) anchor.after(note);
    }
  }
  return note;
}

function tell(id, text, refused) {
  const note = noteFor(id);
  note.textContent = text;
  note.classList.toggle('refused', !!refused);
  note.classList.toggle('taken', !refused);
}

// A request to the API; the answer's JSON (or null) and its status. A
// signed-out browser goes to the login page.
async function api(method, path, body, type) {
  const options = { method, credentials: 'same-origin', headers: {} };
  if (body !== undefined) {
    options.headers['Content-Type'] = type || 'application/json';
    options.body = type ? body : JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch(path, options);
  } catch (e) {
    return { status: 0, json: { error: '送れませんでした: ' + e.message } };
  }
  if (response.status === 401) {
    location.href = '/';
    return { status: 401, json: null };
  }
  let json = null;
  try { json = await response.json(); } catch (e) { /* not JSON */ }
  if (!response.ok && !(json && json.error)) json = { error: response.status + ' ' + response.statusText };
  return { status: response.status, json };
}

// For a viewer or operator the page shows what it can, with no editing controls.
function refusedPage(answer) {
  if (answer.status !== 403) return false;
  document.querySelectorAll('main > section').forEach((s) => s.remove());
  $('message').textContent = (answer.json && answer.json.error) || 'このページは管理者だけが使えます。';
  return true;
}

// Runs a change from the control with id; the button waits for the answer.
async function change(id, button, method, path, body, type, taken) {
  if (button) button.disabled = true;
  try {
    const answer = await api(method, path, body, type);
    if (answer.status >= 200 && answer.status < 300) tell(id, taken || '保存しました。', false);
    else tell(id, (answer.json && answer.json.error) || '失敗しました。', true);
    return answer;
  } finally {
    if (button) button.disabled = false;
  }
}
