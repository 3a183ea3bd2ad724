'use strict';
(function () {
  // The server says it is alive every 5 s; three times that in silence
  // means the stream is gone even if the browser has not noticed.
  const SILENCE_MS = 15000;
  const $ = (id) => document.getElementById(id);
  let state = null;
  let offsetMs = 0;  // the server's clock less this one
  let heard = Date.now();
  let source = null;

  function put(id, text) { $(id).textContent = text; }

  function gauge(name, amount, capacity, low, figures, of) {
    const known = amount !== null && amount !== undefined;
    const share = known ? Math.max(0, Math.min(1, amount / capacity)) : 0;
    $(name + '-level').setAttribute('stroke-dasharray', (share * 100).toFixed(2) + ' 100');
    const meter = $(name + '-meter');
    if (known) meter.setAttribute('aria-valuenow', String(amount));
    else meter.removeAttribute('aria-valuenow');
    $(name + '-gauge').classList.toggle('is-low', !!low);
    $(name + '-low').hidden = !low;
    put(name + '-amount', figures);
    put(name + '-of', of);
  }

  function sheets(count) { return count === 1 ? '1 sheet' : count + ' sheets'; }

  function heading(s) {
    if (s.status === 'unreadable') return 'unreadable status in ' + s.folder;
    if (s.status === 'missing' && s.running !== true) return 'waiting for printdesk in ' + s.folder;
    return 'printdesk in ' + s.folder;
  }

  function ago(seconds) {
    if (seconds < 2) return 'just now';
    if (seconds < 90) return Math.round(seconds) + ' s ago';
    if (seconds < 5400) return Math.round(seconds / 60) + ' min ago';
    if (seconds < 172800) return Math.round(seconds / 3600) + ' h ago';
    return Math.round(seconds / 86400) + ' days ago';
  }

  function tick() {
    if (state && state.as_of !== null) {
      const serverNow = (Date.now() + offsetMs) / 1000;
      put('age', 'written at ' + state.as_of_time + ', ' + ago(Math.max(0, serverNow - state.as_of)));
    } else {
      put('age', '');
    }
    if (Date.now() - heard > SILENCE_MS) {
      lost();
      connect();
    }
  }

  function show(s) {
    state = s;
    const ok = s.status === 'ok';
    document.body.dataset.status = s.status;
    put('heading', heading(s));
    $('heading').classList.toggle('heading-warning', s.status === 'unreadable');
    put('presence', s.presence);
    $('presence').classList.toggle('warning', s.running === false);
    if (ok) {
      gauge('paper', s.paper, s.paper_capacity, s.paper_low, String(s.paper),
            '/ ' + s.paper_capacity + ' sheets');
      gauge('ink', s.ink, s.ink_capacity, s.ink_low, String(s.ink), '/ ' + s.ink_capacity);
      put('ink-share', Math.floor(s.ink * 100 / s.ink_capacity) + '%');
      put('state', s.state);
      $('state').className = 'value state-' + s.state;
      put('head', s.head_user === null ? 'none' : s.head_user);
      put('next', s.next_user === null ? 'none' : s.next_user);
      put('next-need', s.next_user === null ? '' : sheets(s.next_sheets));
      document.title = 'printdesk: ' + s.state + ', paper ' + s.paper + ', ink ' +
                       Math.floor(s.ink * 100 / s.ink_capacity) + '%';
    } else {
      gauge('paper', null, s.paper_capacity, false, '\u2013', '');
      gauge('ink', null, s.ink_capacity, false, '\u2013', '');
      for (const id of ['state', 'head', 'next']) put(id, '\u2013');
      put('ink-share', '');
      put('next-need', '');
      $('state').className = 'value';
      document.title = 'printdesk: ' + (s.status === 'missing' ? 'waiting' : 'unreadable status');
    }
    tick();
  }

  function live() {
    heard = Date.now();
    $('link').hidden = true;
    document.body.classList.remove('stale');
  }

  function lost() {
    put('link', 'No connection to printdesk_screen: what is shown may be out of date. Trying again\u2026');
    $('link').hidden = false;
    document.body.classList.add('stale');
  }

  function clock(s) { offsetMs = s.now * 1000 - Date.now(); }

  function connect() {
    if (source) source.close();
    heard = Date.now();
    source = new EventSource('/events');
    source.addEventListener('status', (e) => {
      const s = JSON.parse(e.data);
      live();
      clock(s);
      show(s);
    });
    source.addEventListener('alive', (e) => {
      live();
      clock(JSON.parse(e.data));
    });
    source.addEventListener('error', () => {
      lost();
      // Closed for good (an answer that was no stream): start anew later.
      if (source.readyState === EventSource.CLOSED) setTimeout(connect, 3000);
    });
  }

  connect();
  setInterval(tick, 1000);
})();
