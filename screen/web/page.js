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
  // The last jobs listed at once; the rest of those kept fold away.
  const ENDED_SHOWN = 5;
  const $ = (id) => document.getElementById(id);
  let state = null;
  let offsetMs = 0;  // the server's clock less this one
  let heard = Date.now();
  let source = null;
  let asking = null;  // the timer that asks for /status.json while there is no stream

  // Everything from the status goes in as text: no markup is ever made of it.
  function put(id, text) { $(id).textContent = text; }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  function clear(id) {
    const list = $(id);
    while (list.firstChild) list.removeChild(list.firstChild);
    return list;
  }

  function percent(amount, capacity) { return Math.floor(amount * 100 / capacity); }

  function gauge(name, amount, capacity, low, of) {
    const known = amount !== null && amount !== undefined;
    const share = known ? Math.max(0, Math.min(1, amount / capacity)) : 0;
    $(name + '-level').setAttribute('stroke-dasharray', (share * 100).toFixed(2) + ' 100');
    const meter = $(name + '-meter');
    if (known) meter.setAttribute('aria-valuenow', String(amount));
    else meter.removeAttribute('aria-valuenow');
    $(name + '-gauge').classList.toggle('is-low', !!low);
    $(name + '-low').hidden = !low;
    put(name + '-amount', known ? String(amount) : '\u2013');
    put(name + '-of', known ? of : '');
    put(name + '-share', known ? percent(amount, capacity) + '%' : '');
  }

  function count(n, one, many) { return n + ' ' + (n === 1 ? one : many); }
  function sheets(n) { return count(n, 'sheet', 'sheets'); }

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

  function shortage(f) {
    const parts = [];
    if (f.short_sheets > 0) parts.push(sheets(f.short_sheets));
    if (f.short_ink > 0) parts.push(count(f.short_ink, 'unit', 'units') + ' of ink');
    return parts.length ? parts.join(' and ') : 'stock';
  }

  // What a waiting job is foretold, as two pieces: when, and whether the
  // stock lasts; each with its tone ('' for plain).
  function foretold(f) {
    if (f === null) return [['not printed', 'warning']];
    switch (f.verdict) {
      case 'prints':
        return [[f.starts_time === f.ends_time ? 'prints at ' + f.starts_time
                                               : 'prints ' + f.starts_time + ' to ' + f.ends_time, ''],
                ['stock lasts', 'fine']];
      case 'refused':
        return [['refused at ' + f.starts_time, 'warning'],
                ['short of ' + shortage(f) + ': refill first', 'warning']];
      case 'file_missing': return [['no such file', 'warning']];
      case 'stopped': return [['skipped: stop asked', 'stopping']];
      default: return [['not measured yet', '']];
    }
  }

  const OUTCOMES = {
    printed: ['printed', 'fine'],
    stopped: ['stopped', 'stopping'],
    refused_ink: ['refused: ink', 'warning'],
    refused_paper: ['refused: paper', 'warning'],
    refused_ink_and_paper: ['refused: ink and paper', 'warning'],
    file_missing: ['no such file', 'warning'],
    file_refused: ['file refused', 'warning'],
    incomplete: ['incomplete', 'warning'],
    not_printed: ['not printed', 'warning'],
    queue_full: ['queue full', 'warning'],
  };

  // A job of a list: its mark (a rank or a time), who and which file, and
  // the pieces said of it.
  function job(mark, markClass, user, file, pieces) {
    const item = element('li', 'job');
    item.appendChild(element('span', markClass, mark));
    const body = element('div', 'job-body');
    const title = element('p', 'job-title');
    title.appendChild(element('span', 'who', user));
    if (file !== null) {
      title.appendChild(document.createTextNode(' '));
      title.appendChild(element('span', 'file', file));
    }
    body.appendChild(title);
    const sub = element('p', 'job-sub');
    for (const [text, tone] of pieces) {
      if (sub.firstChild) sub.appendChild(document.createTextNode(' \u00b7 '));
      sub.appendChild(element('span', tone ? 'tone-' + tone : '', text));
    }
    body.appendChild(sub);
    item.appendChild(body);
    return item;
  }

  function showQueue(s) {
    const list = clear('queue');
    const d = s.details;
    if (d) {
      for (const q of d.queue) {
        const pieces = [];
        if (q.need) pieces.push([sheets(q.need.sheets), '']);
        list.appendChild(job(String(q.place), 'rank', q.user, q.file, pieces.concat(foretold(q.forecast))));
      }
    } else if (s.next_user !== null) {
      // The seven lines tell of the first waiting job only.
      const pieces = [[sheets(s.next_sheets), '']];
      if (s.running === false) pieces.push(['not printed', 'warning']);
      list.appendChild(job('1', 'rank', s.next_user, null, pieces));
    }
    $('queue-none').hidden = list.children.length > 0;
  }

  function endedJob(e) {
    const [words, tone] = OUTCOMES[e.outcome] || [e.outcome, ''];
    const pieces = [[words, tone]];
    if (e.message !== null && e.outcome !== 'printed') pieces.push([e.message, '']);
    return job(e.ended_time, 'time', e.user, e.file, pieces);
  }

  function showEnded(d) {
    const ended = d ? d.ended : [];
    const recent = clear('ended');
    const earlier = clear('ended-earlier');
    ended.forEach((e, i) => (i < ENDED_SHOWN ? recent : earlier).appendChild(endedJob(e)));
    $('ended-card').hidden = ended.length === 0;
    $('earlier').hidden = ended.length <= ENDED_SHOWN;
    if (ended.length > ENDED_SHOWN) {
      put('earlier-title', count(ended.length - ENDED_SHOWN, 'earlier job', 'earlier jobs'));
    }
  }

  function showRefill(d) {
    const refill = d ? d.refill : null;
    $('refill-card').hidden = refill === null;
    if (refill === null) return;
    const paper = refill.what === 'paper';
    put('refill', 'Refilling ' + refill.what + ': ' + refill.added + ' of ' + refill.asked +
                  (paper ? ' sheets' : ' units'));
    $('refill-bar').max = Math.max(1, refill.asked);
    $('refill-bar').value = refill.added;
  }

  function showSaid(d) {
    const said = d ? d.last_message : null;
    $('said-card').hidden = said === null;
    if (said === null) return;
    put('said-time', said.said_time);
    put('said', said.text);
    put('said-about', said.user + ' ' + said.file);
  }

  // What is printing, for whom and how far, or what the printer did last.
  function showNow(s) {
    const d = s.details;
    const printing = d ? d.printing : null;
    const gone = s.state === 'stopped';
    let whom = '';
    let what = '';
    if (gone) {
      // The state says it all: what it was doing, and when it stopped.
    } else if (printing !== null) {
      if (printing.stage === 'queued' || printing.stage === 'checking') {
        what = (printing.stage === 'checking' ? 'checking ' : 'starting ') + printing.user + "'s " +
               printing.file + (printing.stage === 'checking' ? ' against the stock' : ' next');
        const told = printing.forecast ? printing.forecast.verdict : '';
        if (told === 'refused' || told === 'file_missing') {
          what += ': ' + foretold(printing.forecast).map((p) => p[0]).join(', ');
        }
      } else {
        whom = 'for ' + printing.user;
        what = printing.output === null ? printing.file : printing.file + ' \u2192 ' + printing.output;
      }
    } else if (s.printing || s.stopping) {
      if (s.head_user !== null) whom = 'for ' + s.head_user;
    } else if (d && d.ended.length > 0) {
      const last = d.ended[0];
      what = 'last job: ' + last.user + ' ' + last.file + ', ' + (OUTCOMES[last.outcome] || [last.outcome])[0];
    } else if (s.head_user !== null) {
      // While idle, the seven lines' user is that of the job removed last.
      what = 'last job: ' + s.head_user;
    }
    put('state', s.state_text);
    $('state').className = 'value state-' + s.state;
    put('whom', whom);
    put('what', what);
    $('what').hidden = what === '';

    const admitted = !gone && printing !== null &&
                     (printing.stage === 'printing' || printing.stage === 'finished');
    $('progress').hidden = !admitted;
    if (!admitted) return;
    const done = printing.stage === 'finished';
    const bar = $('progress-bar');
    bar.max = Math.max(1, printing.lines);
    bar.value = done ? bar.max : printing.line;
    if (printing.pages === 0) {
      put('page', 'empty file');
      put('progress-more', '');
      return;
    }
    put('page', 'page ' + printing.page + ' of ' + printing.pages);
    let more = 'line ' + printing.line + ' of ' + printing.lines;
    if (done) more += ', done';
    else if (printing.ends_time !== null) more += ', ends ' + printing.ends_time;
    put('progress-more', more);
  }

  function show(s) {
    state = s;
    const ok = s.status === 'ok';
    document.body.dataset.status = s.status;
    document.body.dataset.state = ok ? s.state : '';
    document.body.dataset.details = ok && s.details ? 'yes' : 'no';
    put('heading', heading(s));
    $('heading').classList.toggle('heading-warning', s.status === 'unreadable');
    put('presence', s.presence);
    $('presence').classList.toggle('warning', s.running === false);
    if (ok) {
      gauge('paper', s.paper, s.paper_capacity, s.paper_low, '/ ' + s.paper_capacity + ' sheets');
      gauge('ink', s.ink, s.ink_capacity, s.ink_low, '/ ' + s.ink_capacity);
      showNow(s);
      showQueue(s);
      showEnded(s.details);
      showRefill(s.details);
      showSaid(s.details);
      document.title = 'printdesk: ' + s.state + ', paper ' + percent(s.paper, s.paper_capacity) +
                       '%, ink ' + percent(s.ink, s.ink_capacity) + '%';
    } else {
      gauge('paper', null, s.paper_capacity, false, '');
      gauge('ink', null, s.ink_capacity, false, '');
      put('state', '\u2013');
      $('state').className = 'value';
      for (const id of ['whom', 'what']) put(id, '');
      $('what').hidden = true;
      $('progress').hidden = true;
      clear('queue');
      $('queue-none').hidden = false;
      showEnded(null);
      showRefill(null);
      showSaid(null);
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
