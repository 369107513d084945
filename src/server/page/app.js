// Text only goes into the page through textContent: nothing of an invoice becomes markup here.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const LEVELS = { error: 'Fehler', warning: 'Warnung', information: 'Information' };
  let links = [];
  let current = null; // the AbortController of the check under way
  let ticker = 0;

  function blobLink(anchor, bytes, type, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    links.push(url);
    anchor.href = url;
    anchor.download = name;
    anchor.hidden = false;
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function reset() {
    links.forEach((url) => URL.revokeObjectURL(url));
    links = [];
    ['pdf-link', 'bericht-html-link', 'bericht-xml-link'].forEach((id) => { $(id).hidden = true; });
    $('urteil').hidden = true;
    $('rat').hidden = true;
    $('urteile').hidden = true;
    $('urteile').replaceChildren();
    $('ergebnis').hidden = true;
    $('befunde').querySelector('tbody').replaceChildren();
    $('darstellung-rahmen').replaceChildren();
    hint('');
  }

  function hint(text) {
    $('darstellung-hinweis').textContent = text;
    $('darstellung-hinweis').hidden = !text;
  }

  // The step under way and the seconds since the check began.
  function progress(text, started) {
    clearInterval(ticker);
    const draw = () => {
      $('status').textContent = text + ' (' + Math.floor((Date.now() - started) / 1000) + ' s)';
    };
    draw();
    ticker = setInterval(draw, 1000);
  }

  function finish(control, text) {
    if (current !== control) return;
    current = null;
    clearInterval(ticker);
    $('status').textContent = text;
    $('abbrechen').hidden = true;
  }

  function pause(seconds, signal) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(resolve, seconds * 1000);
      signal.addEventListener('abort', () => {
        clearTimeout(timer);
        reject(signal.reason);
      }, { once: true });
    });
  }

  // One request of a check; a busy server's 503 with Retry-After gets the same file again after
  // the pause it asks for.
  async function ask(request, darstellung, step) {
    const params = new URLSearchParams(request.params);
    params.set('darstellung', darstellung);
    const address = '/' + encodeURIComponent(request.file.name) + '?' + params.toString();
    for (let attempt = 1; ; attempt++) {
      progress(request.file.name + ': ' + step + ' …', request.started);
      const answer = await fetch(address, { method: 'POST', headers: request.headers, body: request.file,
                                            signal: request.control.signal });
      const retry = answer.headers.get('Retry-After');
      if (answer.status !== 503 || retry === null || attempt === 30) return answer;
      const seconds = Math.min(Math.max(Number.parseInt(retry, 10) || 2, 1), 60);
      progress(request.file.name + ': Server ausgelastet, neuer Versuch in ' + seconds + ' s …', request.started);
      await pause(seconds, request.control.signal);
    }
  }

  // The answer's object, or the text that says why there is none.
  async function read(answer, control) {
    const type = answer.headers.get('Content-Type') || '';
    const body = type.startsWith('application/json') ? { result: await answer.json() }
                                                     : { failure: (await answer.text()).trim() };
    control.signal.throwIfAborted();
    return body;
  }

  // Each rendering gets a frame of its own, made while it is visible: Chromium leaves a sandboxed
  // frame unpainted that navigated twice while hidden.
  function showRendering(html) {
    const frame = document.createElement('iframe');
    frame.id = 'darstellung';
    frame.title = 'Darstellung der Rechnung';
    frame.setAttribute('sandbox', '');
    frame.referrerPolicy = 'no-referrer';
    frame.srcdoc = html;
    $('darstellung-rahmen').replaceChildren(frame);
  }

  function showVerdict(text, kind) {
    const line = $('urteil');
    line.textContent = text;
    line.className = 'urteil ' + kind;
    line.hidden = false;
  }

  function cell(row, label, text, className) {
    const td = document.createElement('td');
    td.dataset.feld = label; // the column's name where a narrow screen stacks the cells
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  function verdictLine(text) {
    const item = document.createElement('li');
    item.textContent = text;
    $('urteile').appendChild(item);
    $('urteile').hidden = false;
  }

  function counts(v) {
    return v.errors + ' Fehler, ' + v.warnings + (v.warnings === 1 ? ' Warnung' : ' Warnungen');
  }

  // The bottom line first, what to do under it, then each standard's own verdict.
  function show(result, base) {
    const bottom = result.bottomLine;
    if (!bottom) {
      showVerdict(result.file + ': Prüfung nicht möglich' +
                  (result.problems ? ': ' + result.problems.join('; ') : ''), 'unmoeglich');
      return;
    }
    showVerdict(result.file + ': ' + bottom.headline + ' – ' + bottom.text, bottom.kind);
    $('rat').textContent = bottom.advice;
    $('rat').hidden = false;
    if (result.accepted === null) return;
    (result.verdicts || []).slice(1).forEach((v) => {
      verdictLine(v.standard + ': ' + (v.valid === true ? 'gültig' : v.valid === false ? 'ungültig' : 'nicht geprüft') +
                  (v.valid === null ? (v.reason ? ' (' + v.reason + ')' : '') : ' – ' + counts(v)));
    });
    verdictLine('XRechnung ' + result.ruleset + ' (für Rechnungen an öffentliche Auftraggeber): ' +
                (result.accepted ? 'erfüllt' : 'nicht erfüllt') + ' – ' + counts(result) +
                ' (' + result.version + ')' + (result.reason ? ' – Grund: ' + result.reason : ''));
    // The findings of the rules that decided.
    const own = bottom.decidedBy === 'eigener-standard' && result.verdicts ? result.verdicts[1] : null;
    const findings = own ? own.findings : result.findings;
    const body = $('befunde').querySelector('tbody');
    findings.forEach((f) => {
      const row = document.createElement('tr');
      cell(row, 'Stufe', LEVELS[f.level] || f.level, f.level);
      cell(row, 'Regel', f.rule, 'regel');
      // The German text first, the original smaller below it (none when it is German).
      const text = cell(row, 'Meldung', f.messageDe || f.message);
      if (f.messageDe) {
        const original = document.createElement('div');
        original.className = 'original';
        original.lang = 'en';
        original.textContent = 'Original: ' + f.message;
        text.appendChild(original);
      }
      const where = cell(row, 'Stelle', f.place && f.place !== f.location ? f.place : '');
      if (f.location) {
        const path = document.createElement('div');
        path.className = 'pfad';
        path.textContent = f.location;
        where.appendChild(path);
      }
      body.appendChild(row);
    });
    $('befunde').hidden = findings.length === 0;
    $('keine-befunde').hidden = findings.length !== 0;
    if (result.reportHtml) blobLink($('bericht-html-link'), result.reportHtml, 'text/html', base + '-pruefbericht.html');
    if (result.reportXml) blobLink($('bericht-xml-link'), result.reportXml, 'application/xml', base + '-pruefbericht.xml');
    $('ergebnis').hidden = false;
  }

  function showRenderings(result, base) {
    if (result.renderedHtml) {
      hint('');
      showRendering(result.renderedHtml);
    } else {
      const reason = result.renderings && result.renderings.htmlReason ? result.renderings.htmlReason
                     : result.problems ? result.problems.join('; ') : '';
      hint('Keine HTML-Darstellung' + (reason ? ': ' + reason : '.'));
    }
    if (result.renderedPdf) blobLink($('pdf-link'), fromBase64(result.renderedPdf), 'application/pdf', base + '-Darstellung.pdf');
  }

  // The verdict and findings first (validation only, a few seconds), then the renderings in a
  // second request; a newer file or "Abbrechen" ends the check under way.
  async function check(file) {
    if (current) current.abort();
    const control = new AbortController();
    current = control;
    reset();
    const base = file.name.replace(/\.[^.]*$/, '') || 'rechnung';
    const params = new URLSearchParams();
    if ($('regelwerk').value) params.set('xrechnung', $('regelwerk').value);
    params.set('pruefe', $('pruefe').value);
    const headers = { Accept: 'application/json', 'Content-Type': file.type || 'application/octet-stream' };
    const key = $('schluessel').value;
    if (key) headers.Authorization = 'Bearer ' + key;
    const request = { file: file, params: params, headers: headers, control: control, started: Date.now() };
    $('abbrechen').hidden = false;
    let rendering = false;
    try {
      const answer = await ask(request, 'bericht', 'Prüfung läuft');
      if (answer.status === 401) {
        control.signal.throwIfAborted();
        $('zugang').hidden = false;
        showVerdict('Anmeldung erforderlich: bitte den Zugangsschlüssel eingeben und die Datei erneut wählen.', 'unmoeglich');
        return finish(control, '');
      }
      const verdict = await read(answer, control);
      if (verdict.failure !== undefined) {
        showVerdict(file.name + ': Prüfung nicht möglich: ' + verdict.failure, 'unmoeglich');
        return finish(control, '');
      }
      show(verdict.result, base);
      if (!verdict.result.bottomLine || verdict.result.accepted === null) return finish(control, '');
      rendering = true;
      hint('Die Darstellung wird erzeugt …');
      const renderings = await read(await ask(request, 'html,pdf', 'Darstellung wird erzeugt'), control);
      if (renderings.failure !== undefined) hint('Keine Darstellung: ' + renderings.failure);
      else showRenderings(renderings.result, base);
      finish(control, '');
    } catch (e) {
      if (current !== control) return; // a newer file took over
      const cancelled = control.signal.aborted;
      const unreachable = 'Der Server ist nicht erreichbar (' + e.message + ').';
      if (rendering) {
        hint(cancelled ? 'Darstellung abgebrochen.' : 'Keine Darstellung: ' + unreachable);
        finish(control, '');
      } else {
        if (!cancelled) showVerdict(file.name + ': ' + unreachable, 'unmoeglich');
        finish(control, cancelled ? 'Prüfung von ' + file.name + ' abgebrochen.' : '');
      }
    }
  }

  $('abbrechen').addEventListener('click', () => {
    if (current) current.abort();
  });

  const drop = $('ablage');
  ['dragenter', 'dragover'].forEach((name) => drop.addEventListener(name, (e) => {
    e.preventDefault();
    drop.classList.add('ueber');
  }));
  ['dragleave', 'drop'].forEach((name) => drop.addEventListener(name, () => drop.classList.remove('ueber')));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) check(e.dataTransfer.files[0]);
  });
  $('datei').addEventListener('change', () => {
    if ($('datei').files.length) check($('datei').files[0]);
    $('datei').value = '';
  });
})();
