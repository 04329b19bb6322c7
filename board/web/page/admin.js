// SPDX-License-Identifier: MIT
// The admin page: API tokens with a role, made (the token shown this once;
// the board keeps only its hash) and revoked.
'use strict';

function showTokens(tokens) {
  const list = $('tokens');
  list.replaceChildren();
  if (tokens.length === 0) list.append(make('li', { text: 'トークンはありません。' }));
  for (const t of tokens) {
    const revoke = make('button', { type: 'button', text: '取り消す', 'aria-label': t.name + ' を取り消す' });
    revoke.addEventListener('click', async () => {
      const answer = await change('token-make', revoke, 'POST', '/api/tokens/revoke', { name: t.name });
      if (answer.status === 200) showTokens(answer.json.tokens);
    });
    list.append(make('li', { id: 'token-' + t.name }, t.name + ' (' + t.role + ') ', revoke));
  }
}

window.addEventListener('DOMContentLoaded', async () => {
  const answer = await api('GET', '/api/tokens');
  if (refusedPage(answer) || !answer.json) return;
  showTokens(answer.json.tokens);
  $('token-make').addEventListener('click', async (e) => {
    $('token-made').value = '';
    const made = await change('token-make', e.currentTarget, 'POST', '/api/tokens',
      { name: $('token-name').value, role: $('token-role').value });
    if (made.status !== 201) return;
    $('token-made').value = made.json.token;
    const list = await api('GET', '/api/tokens');
    if (list.status === 200) showTokens(list.json.tokens);
  });
});
