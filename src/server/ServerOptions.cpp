/*
 * Turns the command line into ServerOptions and supplies the help, version and manual texts. Each
 * argument is read as --name=value or as a name whose value is the next argument; numbers go
 * through ParseNumber with a range per option, and the listen address goes through ParseListen. A
 * malformed, missing, out-of-range or unknown option throws ServerUsageError with a German message
 * naming it. The manual page is built from the help text, so the two say the same.
 */
#include "server/ServerOptions.h"

#include "core/workflow/InstalledRules.h"
#include "core/workflow/ToolDistribution.h"

#include <optional>

namespace belegwart::server {

namespace {

// Accepts decimal digits only, with no sign or spaces. The loop stops as soon as the number
// exceeds max, so it never grows past ten times max plus nine and cannot overflow for the ranges
// used here. Example: "--jobs 65" with range 1 to 64 fails, as do an empty value and "0".
long ParseNumber(const std::string& name, const std::string& value, long min, long max) {
    long number = 0;
    bool ok = !value.empty();
    for (char c : value) {
        if (c < '0' || c > '9' || number > max) {
            ok = false;
            break;
        }
        number = number * 10 + (c - '0');
    }
    if (!ok || number < min || number > max)
        throw ServerUsageError("Die Option „" + name + "“ erwartet eine Zahl von " + std::to_string(min) +
                               " bis " + std::to_string(max) + ", nicht „" + value + "“.");
    return number;
}

void ParseListen(const std::string& value, ServerOptions& options) {
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw ServerUsageError("Die Option „--listen“ erwartet ADRESSE:PORT, nicht „" + value + "“.");
    std::string host = value.substr(0, colon);
    // "[::1]:8080"
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    options.host = host;
    options.port = static_cast<unsigned short>(ParseNumber("--listen", value.substr(colon + 1), 0, 65535));
}

} // namespace

// Later options override earlier ones; help and version only set flags, and the caller decides
// what to do with them. Unset options keep the defaults of ServerOptions.
ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // The =value form applies only to arguments starting with "--"; "-h" and the rest take
        // their value from the next argument. A value given to a flag such as "--help=x" is
        // ignored, and "--jobs=" gives an empty value, which take rejects.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Consumes the next argument when no =value was given, advancing i so that the loop skips
        // it.
        const auto take = [&]() -> std::string {
            if (!value && i + 1 >= args.size())
                throw ServerUsageError("Die Option „" + name + "“ erwartet einen Wert.");
            std::string v = value ? *value : args[++i];
            if (v.empty())
                throw ServerUsageError("Die Option „" + name + "“ erwartet einen Wert.");
            return v;
        };
        const auto seconds = [&](long max) {
            return std::chrono::seconds(ParseNumber(name, take(), 1, max));
        };
        // Megabytes become bytes: --body-limit 20 gives 20971520. The three time options take 1 to
        // 3600 seconds, so 0 is rejected; --queue is the only number that may be 0.
        if (name == "--help" || name == "-h")
            options.help = true;
        else if (name == "--version" || name == "-V")
            options.version = true;
        else if (name == "--listen")
            ParseListen(take(), options);
        else if (name == "--distribution")
            options.distribution = take();
        else if (name == "--jobs")
            options.jobs = static_cast<int>(ParseNumber(name, take(), 1, 64));
        else if (name == "--queue")
            options.queue = static_cast<int>(ParseNumber(name, take(), 0, 10000));
        else if (name == "--body-limit")
            options.bodyLimit = static_cast<std::size_t>(ParseNumber(name, take(), 1, 100)) * 1024 * 1024;
        else if (name == "--header-timeout")
            options.headerTimeout = seconds(3600);
        else if (name == "--body-timeout")
            options.bodyTimeout = seconds(3600);
        else if (name == "--check-limit")
            options.checkLimit = seconds(3600);
        else if (name == "--token-file")
            options.tokenFile = take();
        else if (name == "--no-engine")
            options.noEngine = true;
        else
            throw ServerUsageError("Unbekannte Option „" + arg + "“.");
    }
    return options;
}

// A raw string, so its columns and quotation marks appear as typed; ServerManPage reuses it
// unchanged.
std::string ServerHelpText() {
    return R"(Aufruf: belegwart-server [OPTIONEN]

Prüft elektronische Rechnungen (XRechnung als XML, ZUGFeRD/Factur-X als PDF) über HTTP, mit
einer Engine, die Regeln und Stylesheets übersetzt hält. Die Schnittstelle ist die des
KoSIT-Validators im Daemon-Betrieb: POST mit der Rechnung als Inhalt an einen beliebigen Pfad
(der letzte Pfadteil ist nur der Name der Rechnung); Antwort ist der XML-Prüfbericht mit Status
200 (akzeptiert), 406 (abgelehnt), 422 (nicht verarbeitbar: kein XML, nicht wohlgeformt, mit
DOCTYPE, PDF ohne Rechnung), 400 (kein Inhalt) oder 405 (andere Methode); der Status folgt dort
wie beim KoSIT-Daemon dem Urteil der XRechnung-Regeln. Dazu:
  Accept: application/json      das JSON-Objekt von „belegwart-cli --json“, zuerst das
                                Gesamturteil („bottomLine“); der Status folgt ihm: 200 gültige
                                E-Rechnung, 406 ungültige, 422 keine E-Rechnung oder keine
                                Rechnung
  ?pruefe=eigen|xrechnung       welche Regeln das Gesamturteil fällen: der eigene Standard der
                                Rechnung (Vorgabe) oder die XRechnung-Regeln; mit der Angabe
                                folgt auch der Status des XML-Berichts dem Gesamturteil
  ?xrechnung=2.3.1|3.0.1        Regelwerk fest vorgeben (sonst nach erkannter Version)
  ?darstellung=html|pdf|bericht die HTML- oder PDF-Darstellung bzw. den HTML-Prüfbericht statt
                                des XML-Berichts (mehrere mit Komma nur mit JSON); lässt sich die
                                Rechnung nicht darstellen (zu groß, oder die Darstellung scheitert
                                an ihrem Inhalt), 422 mit dem Grund
  GET /                         deutsche Seite zum Prüfen im Browser
  GET /server/health            Zustand als XML wie beim KoSIT-Daemon (status UP; WARN, solange
                                die Engine startet), ohne Anmeldung
  GET /server/ready             200 „bereit“, sobald die Engine läuft und die Regeln der
                                XRechnung 3.0 übersetzt hat, vorher 503 (für Lastverteiler und
                                die readinessProbe), ohne Anmeldung
  GET /metrics                  Kennzahlen im Prometheus-Textformat
Überlastet (Warteschlange voll) antwortet er 503 mit Retry-After; eine Prüfung, die kein Urteil
ergibt, weil die Werkzeuge versagten, 500 mit „Prüfung nicht möglich“; eine über ihrem Zeitlimit
503 ohne Retry-After.

Optionen:
  --listen ADRESSE:PORT   Adresse (Standard 127.0.0.1:8080; Port 0: ein freier, auf der
                          Standardfehlerausgabe genannt)
  --distribution ORDNER   Werkzeug-Distribution (sonst „Distribution“ neben dem Programm,
                          installiert ../share/belegwart/Distribution)
  --jobs N                Prüfungen gleichzeitig (1 bis 64, Standard 2)
  --queue N               wartende Prüfungen darüber hinaus (Standard 16)
  --body-limit MB         größter Inhalt einer Anfrage (Standard 20)
  --header-timeout S      Zeit für Anfragezeile und Kopf (Standard 10)
  --body-timeout S        Zeit für den ganzen Inhalt (Standard 60)
  --check-limit S         Zeit für eine Prüfung (Standard 300; unter 30 eine Warnung: die
                          ersten Prüfungen eines Regelwerks warten auf seine Übersetzung)
  --token-file DATEI      nur Anfragen mit „Authorization: Bearer <Inhalt der Datei>“
  --no-engine             jeden Werkzeuglauf einzeln per Skript starten
  --version               zeigt die Version und die installierten Regelwerke
  --help                  zeigt diesen Text

Je Anfrage eine Zeile auf der Standardfehlerausgabe. SIGTERM: laufende Prüfungen enden, neue
werden abgewiesen, dann Ende mit 0.
)";
}

// Adds the rule sets installed in the given distribution folder to the program's name and version.
std::string ServerVersionText(const std::string& distribution) {
    return workflow::VersionText("belegwart-server", BELEGWART_VERSION,
                                 workflow::DistributionLayout(distribution));
}

std::string ServerManPage() {
    // The help text as it stands, unfilled: its columns are laid out already.
    std::string body;
    // Backslashes become \e, roff's escape for a printed backslash, so the text is not read as
    // escapes.
    for (const char c : ServerHelpText()) {
        if (c == '\\')
            body += "\\e";
        else
            body += c;
    }
    // .nf keeps the help text unfilled; the .fi at the end closes that mode.
    std::string page = ".\\\" -*- coding: UTF-8 -*-\n"
                       ".TH BELEGWART-SERVER 1 \"Dezember 2026\" \"Belegwart\" \"Benutzerbefehle\"\n"
                       ".SH NAME\nbelegwart-server \\- E-Rechnungen über HTTP prüfen\n"
                       ".SH BESCHREIBUNG\n.nf\n";
    // Lines starting with a dot or an apostrophe would be read as requests.
    std::size_t start = 0;
    // Walks the body line by line; the loop ends once start passes the end, so the final newline
    // adds no empty line.
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string line = body.substr(start, end - start);
        // The zero-width \& in front hides the dot: a line ".x" becomes "\&.x" and is printed as
        // .x.
        page += (line.rfind('.', 0) == 0 || line.rfind('\'', 0) == 0 ? "\\&" : "") + line + "\n";
        start = end + 1;
    }
    return page + ".fi\n.SH SIEHE AUCH\n.BR belegwart (1),\n.BR belegwart-cli (1)\n";
}

} // namespace belegwart::server
