#include "server/WebPage.h"

namespace belegwart::server {

namespace {

constexpr const char* IndexHtml = R"(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="UTF-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Belegwart – Rechnung prüfen</title>
<link rel="stylesheet" href="/app.css">
<script src="/app.js" defer></script>
</head>
<body>
<h1>Rechnung prüfen</h1>
<p>XRechnung (XML, UBL oder CII) oder ZUGFeRD-/Factur-X-PDF hierher ziehen oder auswählen. Die Prüfung
folgt den amtlichen XRechnung- und EN-16931-Regeln; die Rechnung wird nach der Antwort nicht behalten.</p>
<div id="ablage" class="ablage" tabindex="0">
  <p>Rechnung hier ablegen</p>
  <label>oder <input id="datei" type="file" accept=".xml,.pdf,application/xml,text/xml,application/pdf"></label>
</div>
<p><label>Regelwerk:
  <select id="regelwerk">
    <option value="">nach erkannter Version</option>
    <option value="2.3.1">XRechnung 2.3.1</option>
    <option value="3.0.1">XRechnung 3.0.1</option>
  </select></label>
  <label>Maßgeblich:
  <select id="pruefe">
    <option value="eigen">eigener Standard der Rechnung</option>
    <option value="xrechnung">XRechnung (öffentlicher Auftraggeber)</option>
  </select></label>
  <label id="zugang" hidden>Zugangsschlüssel: <input id="schluessel" type="password" autocomplete="off"></label>
</p>
<p id="status" class="status" role="status" aria-live="polite"></p>
<p id="urteil" class="urteil" hidden></p>
<p id="rat" class="rat" hidden></p>
<ul id="urteile" class="urteile" hidden></ul>
<div id="ergebnis" hidden>
  <p class="links">
    <a id="pdf-link" hidden>PDF-Darstellung herunterladen</a>
    <a id="bericht-html-link" hidden>Prüfbericht (HTML) herunterladen</a>
    <a id="bericht-xml-link" hidden>Prüfbericht (XML) herunterladen</a>
  </p>
  <h2>Befunde</h2>
  <p id="keine-befunde" hidden>keine</p>
  <table id="befunde" hidden>
    <thead><tr><th>Stufe</th><th>Regel</th><th>Meldung</th><th>Stelle</th></tr></thead>
    <tbody></tbody>
  </table>
  <h2>Darstellung</h2>
  <p id="keine-darstellung" hidden></p>
  <iframe id="darstellung" title="Darstellung der Rechnung" sandbox="" referrerpolicy="no-referrer"></iframe>
</div>
</body>
</html>
)";

constexpr const char* AppCss =
    R"(body { font-family: sans-serif; margin: 1.5em auto; max-width: 70em; padding: 0 1em; color: #222; }
.ablage { border: 2px dashed #888; border-radius: 8px; padding: 1.5em; text-align: center; }
.ablage.ueber { background: #eef5ff; border-color: #3670c0; }
.urteil { font-size: 1.2em; font-weight: bold; padding: 0.5em; border-radius: 4px; }
.urteil.akzeptiert { background: #e3f4e3; color: #17621a; }
.urteil.abgelehnt { background: #fbe4e4; color: #9b1c1c; }
.urteil.unmoeglich { background: #eee; color: #333; }
.urteil.gueltig { background: #e3f4e3; color: #17621a; }
.urteil.ungueltig { background: #fbe4e4; color: #9b1c1c; }
.urteil.keine-e-rechnung, .urteil.keine-rechnung { background: #fff3d6; color: #7a5300; }
.rat { font-weight: bold; }
.urteile { color: #333; }
.status { color: #555; }
.links a { margin-right: 1.5em; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }
td.error { color: #9b1c1c; font-weight: bold; }
td.warning { color: #7a5300; font-weight: bold; }
.pfad, .original { color: #666; font-size: 0.85em; }
iframe { width: 100%; height: 60em; border: 1px solid #ccc; }
)";

// Text only goes into the page through textContent: nothing of an invoice becomes markup here.
constexpr const char* AppJs = R"JS('use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const LEVELS = { error: 'Fehler', warning: 'Warnung', information: 'Information' };
  let links = [];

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
    $('darstellung').srcdoc = '';
  }

  function showVerdict(text, kind) {
    const line = $('urteil');
    line.textContent = text;
    line.className = 'urteil ' + kind;
    line.hidden = false;
  }

  function cell(row, text, className) {
    const td = document.createElement('td');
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
      cell(row, LEVELS[f.level] || f.level, f.level);
      cell(row, f.rule);
      // The German text first, the original smaller below it (none when it is German).
      const text = cell(row, f.messageDe || f.message);
      if (f.messageDe) {
        const original = document.createElement('div');
        original.className = 'original';
        original.lang = 'en';
        original.textContent = 'Original: ' + f.message;
        text.appendChild(original);
      }
      const where = cell(row, f.place && f.place !== f.location ? f.place : '');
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
    if (result.renderedHtml) {
      $('darstellung').srcdoc = result.renderedHtml;
      $('darstellung').hidden = false;
      $('keine-darstellung').hidden = true;
    } else {
      $('darstellung').hidden = true;
      $('keine-darstellung').textContent = 'Keine HTML-Darstellung' +
        (result.renderings && result.renderings.htmlReason ? ': ' + result.renderings.htmlReason : '.');
      $('keine-darstellung').hidden = false;
    }
    if (result.renderedPdf) blobLink($('pdf-link'), fromBase64(result.renderedPdf), 'application/pdf', base + '.pdf');
    if (result.reportHtml) blobLink($('bericht-html-link'), result.reportHtml, 'text/html', base + '-pruefbericht.html');
    if (result.reportXml) blobLink($('bericht-xml-link'), result.reportXml, 'application/xml', base + '-pruefbericht.xml');
    $('ergebnis').hidden = false;
  }

  async function check(file) {
    reset();
    $('status').textContent = file.name + ' wird geprüft …';
    const base = file.name.replace(/\.[^.]*$/, '') || 'rechnung';
    const params = new URLSearchParams({ darstellung: 'html,pdf,bericht' });
    if ($('regelwerk').value) params.set('xrechnung', $('regelwerk').value);
    params.set('pruefe', $('pruefe').value);
    const headers = { Accept: 'application/json', 'Content-Type': file.type || 'application/octet-stream' };
    const key = $('schluessel').value;
    if (key) headers.Authorization = 'Bearer ' + key;
    try {
      const answer = await fetch('/' + encodeURIComponent(file.name) + '?' + params.toString(),
                                 { method: 'POST', headers: headers, body: file });
      $('status').textContent = '';
      if (answer.status === 401) {
        $('zugang').hidden = false;
        showVerdict('Anmeldung erforderlich: bitte den Zugangsschlüssel eingeben und die Datei erneut wählen.', 'unmoeglich');
        return;
      }
      const type = answer.headers.get('Content-Type') || '';
      if (!type.startsWith('application/json')) {
        showVerdict(file.name + ': Prüfung nicht möglich: ' + (await answer.text()).trim(), 'unmoeglich');
        return;
      }
      show(await answer.json(), base);
    } catch (e) {
      $('status').textContent = '';
      showVerdict(file.name + ': Der Server ist nicht erreichbar (' + e.message + ').', 'unmoeglich');
    }
  }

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
)JS";

} // namespace

std::optional<PageFile> PageAsset(const std::string& path) {
    if (path == "/" || path == "/index.html")
        return PageFile{"text/html; charset=utf-8", IndexHtml};
    if (path == "/app.js")
        return PageFile{"text/javascript; charset=utf-8", AppJs};
    if (path == "/app.css")
        return PageFile{"text/css; charset=utf-8", AppCss};
    return std::nullopt;
}

} // namespace belegwart::server
