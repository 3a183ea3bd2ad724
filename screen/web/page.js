'use strict';
(function () {
  // The server says it is alive every 5 s; three times that in silence
  // means the stream is gone even if the browser has not noticed.
  const SILENCE_MS = 15000;
  // A stream turned away (the server has as many as it takes): the state
  // is asked for this often meanwhile, and the stream again after a while,
  // not all pages at once.
  const ASK_MS = 1000;
  const STREAM_AGAIN_MS = 5000;
  const $ = (id) => document.getElementById(id);
  let state = null;
  let offsetMs = 0;  // the server's clock less this one
  let heard = Date.now();
  let source = null;
  let asking = null;  // the timer that asks for /status.json while there is no stream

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

  function ask() {
    fetch('/status.json', { cache: 'no-store' })
      .then((r) => (r.ok ? r.json() : Promise.reject(new Error(String(r.status)))))
      .then((s) => {
        live();
        clock(s);
        show(s);
      })
      .catch(lost);
  }

  function stopAsking() {
    if (asking !== null) clearInterval(asking);
    asking = null;
  }

  function connect() {
    if (source) source.close();
    heard = Date.now();
    const stream = new EventSource('/events');
    source = stream;
    stream.addEventListener('status', (e) => {
      const s = JSON.parse(e.data);
      stopAsking();
      live();
      clock(s);
      show(s);
    });
    stream.addEventListener('alive', (e) => {
      live();
      clock(JSON.parse(e.data));
    });
    stream.addEventListener('error', () => {
      if (stream !== source) return;
      if (stream.readyState !== EventSource.CLOSED) {
        // The browser connects again by itself.
        lost();
        return;
      }
      // Closed for good: an answer that was no stream, as when the server
      // has as many streams as it takes. The state is asked for meanwhile.
      if (asking === null) {
        ask();
        asking = setInterval(ask, ASK_MS);
      }
      setTimeout(connect, STREAM_AGAIN_MS + Math.random() * STREAM_AGAIN_MS);
    });
  }

  connect();
  setInterval(tick, 1000);
})();
