/*
 * Supplies the fixed German start page that RestorePrevious and RestorePages put into browser 1
 * when its saved URL was not a local file.
 */
#include "app/WelcomePage.h"

QString WelcomePageHtml() {
    // The page carries its own inline style, so it needs no other file; the form passes
    // about:blank as its base URL.
    return QStringLiteral(R"(<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Belegwart</title>
<style>
body { font-family: "Segoe UI", "DejaVu Sans", sans-serif; margin: 32px 48px; color: #1f2933; }
h1 { font-size: 22px; color: #0b4f8a; margin-bottom: 4px; }
p, li { font-size: 14px; line-height: 1.5; }
ol { padding-left: 22px; }
.hint { color: #52606d; font-size: 13px; margin-top: 24px; }
</style></head>
<body>
<h1>Willkommen bei Belegwart</h1>
<p>Belegwart prüft elektronische Rechnungen nach dem Standard, den sie selbst angeben: XRechnung
(UBL oder CII), ZUGFeRD/Factur-X (PDF oder XML), Peppol BIS Billing 3.0 und EN 16931. Daneben steht
für jede Rechnung das Urteil nach den XRechnung-Regeln, wie sie öffentliche Auftraggeber verlangen.</p>
<ol>
<li>Klicken Sie auf <b>E-Rechnung Prüfer</b> und wählen Sie eine XML- oder PDF-Datei.</li>
<li>Die XRechnung-Version erkennt Belegwart selbst; die Auswahl oben (Vorgabe: die neueste, 3.0.1)
gilt nur für Rechnungen, die keine Version angeben.</li>
<li>Das Prüfprotokoll erscheint auf dieser Seite, die lesbare Darstellung auf den Seiten
<b>HTML</b> und <b>PDF</b>, eine gewählte PDF-Datei auf der Seite <b>Pdf Original</b>.</li>
</ol>
<p>Mit <b>Drucken</b> drucken Sie die jeweils angezeigte Seite.</p>
<p class="hint">Fehlen die Prüfwerkzeuge, bietet das Fenster stattdessen die <b>Installation</b> an.</p>
</body></html>
)");
}
