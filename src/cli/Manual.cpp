/*
 * Holds the command-line documentation once, as usage forms, description paragraphs, option
 * entries, the exit status and examples, and renders it three ways: terminal help wrapped to 100
 * columns, a roff manual page and a bash completion script. All three read the same tables, so a
 * change to an option's names, placeholder or text reaches every output. Options() builds the
 * option table on first use and returns the same vector after that. Columns and Wrapped do the
 * terminal layout, Roff escapes text for the manual page, and OptionLabel joins an option's names
 * with its placeholder.
 */
#include "cli/Manual.h"

#include <algorithm>
#include <sstream>

namespace belegwart::cli {

namespace {

// Each entry is one usage form, printed after the program name. In the help, bracketed groups are
// kept whole when the lines are wrapped.
constexpr const char* kSynopsis[] = {
    "[--xrechnung 2.3.1|3.0.1] [--distribution ORDNER] [--out ORDNER] [--html DATEI] [--json] [--details] "
    "[--recursive] [--files-from DATEI] [--null] [--jobs N] [--validate-only] [--no-engine] [--server URL "
    "[--token-file DATEI] [--server-timeout S]] [--pruefe eigen|xrechnung] [--bericht DATEI|-] "
    "DATEI|ORDNER|-...",
    "--only-version DATEI...",
    "--help | --version",
};

// Each string is one paragraph without line breaks. The help rewraps it, and the manual page
// writes it as one roff line after .PP.
constexpr const char* kDescription[] = {
    "Prüfwerkzeug für elektronische Rechnungen (XRechnung, ZUGFeRD/Factur-X, Peppol BIS Billing 3.0, "
    "EN 16931). Jede DATEI, eine Rechnung als XML (UBL oder CII) oder ein ZUGFeRD-/Factur-X-PDF mit der "
    "Rechnung als Anlage, wird wie im Fenster geprüft: Validierung nach den KoSIT-Prüfszenarien und den "
    "amtlichen XRechnung-Regeln, "
    "Darstellung als HTML und als PDF.",
    "Ein ORDNER steht für alle Dateien *.xml und *.pdf darin (mit --recursive auch in Unterordnern), nach "
    "Namen geordnet; versteckte Dateien und Ordner (Name beginnt mit „.“) zählen nicht. „-“ liest die "
    "Dateinamen zeilenweise von der Standardeingabe (mit --null durch NUL getrennt); beginnt die "
    "Standardeingabe wie ein Dokument („<“, eine Byte-Order-Mark oder „%PDF-“), wird sie selbst als eine "
    "Datei namens „-“ geprüft (cat rechnung.xml | belegwart-cli -). Mit --recursive wird "
    "jeder Ordner einmal durchsucht; eine Verknüpfung zu einem schon durchsuchten Ordner wird übersprungen "
    "und genannt, ein Ordner, der nicht gelesen werden kann, ebenso (Rückgabewert 4).",
    "Jede Datei wird zuerst nach dem Standard beurteilt, den sie selbst angibt: XRechnung, "
    "ZUGFeRD/Factur-X (Profil, EN 16931, PDF/A), Peppol BIS Billing 3.0 oder EN 16931 ohne Regeln einer "
    "Spezifikation. Das Gesamturteil ist eines von fünf: „gültige E-Rechnung“, „ungültige E-Rechnung“, "
    "„keine E-Rechnung“ (eine Rechnung, die keine E-Rechnung nach EN 16931 ist: ZUGFeRD MINIMUM, BASIC WL, "
    "ZUGFeRD 1.0; sie gilt als sonstige Rechnung), „keine Rechnung“ (eine Bestellung, ein Katalog, ein PDF "
    "ohne eingebettete Rechnung, anderes XML) und „Prüfung nicht möglich“. Das Urteil nach den "
    "XRechnung-Regeln steht für jede Rechnung daneben; mit --pruefe xrechnung entscheidet es.",
    "Je Datei erscheint eine Zeile, durch Tabulatoren getrennt: Dateiname, Gesamturteil (z. B. „gültige "
    "E-Rechnung nach EN 16931 (Peppol BIS Billing 3.0)“), erkannte Version (z. B. "
    "„XRechnung 3.0 (UBL)“), verwendetes XRechnung-Regelwerk, Urteil des XRechnung-Prüfberichts "
    "(„akzeptiert“, „abgelehnt“ "
    "oder „Prüfung nicht möglich“), Zahl der Fehler und der Warnungen nach Prüfszenario, bei „Prüfung "
    "nicht möglich“ zuletzt der Grund (z. B. „Die Engine startet nicht: Es fehlt: …“). Darunter "
    "steht je Fehler und Warnung eine eingerückte Zeile: Stufe, Regel, Meldung (bei englischen Regeln "
    "zuerst der deutsche Text, dahinter „(Original: …)“) und die Stelle in der Rechnung (Elementpfad "
    "und, wo bekannt, Rechnungsposition mit ihrer Kennung und Geschäftsbegriff oder -gruppe, z. B. "
    "„Rechnungsposition 2 (4711) › Gesamtpreis "
    "(netto) (BT-131)“). Die Stufe ist die wirksame Stufe des Prüfszenarios.",
    "Auf der Standardfehlerausgabe stehen Fehlermeldungen und am Ende eine Zusammenfassung: die Zahl der "
    "Dateien, wie viele davon welches Gesamturteil haben, die Urteile nach den XRechnung-Regeln "
    "(akzeptiert, abgelehnt, Prüfung nicht möglich) und die Dauer. Ist sie ein Terminal, zeigt eine Zeile "
    "den "
    "Fortschritt („12/240 geprüft, 2 abgelehnt, ETA 1:20“); sie verschwindet am Ende.",
    "Die Java-Werkzeuge bekommen ein Viertel des Arbeitsspeichers, höchstens 1536 MB (die "
    "Umgebungsvariable BELEGWART_JAVA_HEAP_MB setzt einen anderen Wert von 128 bis 16384). Danach richtet "
    "sich, wie groß eine Rechnung für die Darstellung als HTML und PDF sein darf: 4 Positionen und 4 KB "
    "Text (ohne eingebettete Anlagen) je MB, bei 1536 MB also 6144 Positionen. Eine größere Rechnung wird "
    "vollständig geprüft, aber nicht dargestellt; ihre Zeile sagt es („Die Rechnung ist zu groß für die "
    "Darstellung …“), der Rückgabewert folgt dem Urteil.",
};

// The help puts this text after a "Rückgabewert der Prüfung:" lead-in, while the manual page gives
// it a section of its own.
constexpr const char* kExitStatus =
    "nach dem Gesamturteil, bei mehreren Dateien das schlechteste: 0, wenn jede Datei eine gültige "
    "E-Rechnung ist; 3, wenn eine keine E-Rechnung oder keine Rechnung ist; 1, wenn eine eine ungültige "
    "E-Rechnung ist; 4, wenn eine nicht geprüft werden konnte oder ihre Ergebnisse (Darstellungen, --out, "
    "--html) nicht geschrieben werden konnten (auch ein Ordner ohne prüfbare Datei oder einer, der nicht "
    "gelesen werden kann); eine Rechnung, die sich wegen ihres Inhalts nicht darstellen lässt, behält ihr "
    "Urteil. Rangfolge: 4 vor 1 vor 3 vor 0. 2 bei falschem Aufruf oder fehlender "
    "Werkzeug-Distribution, bei einer Ausgabe (--out, --html), die Eingaben träfe, und bei einer "
    "zeilenweisen Dateiliste mit NUL-Zeichen. Kann die Ausgabe nicht geschrieben werden (auch die von "
    "--help), ist er 1. Mit --only-version: 0, wenn jede Datei gelesen wurde, sonst 1";

// Each pair is a command line and its explanation. The command is printed unwrapped in the help
// and unfilled in the manual page.
constexpr const char* kExamples[][2] = {
    {"belegwart-cli --out ergebnisse --html bericht.html eingang/",
     "prüft alle Rechnungen im Ordner „eingang“, behält die Ergebnisse in „ergebnisse“ und schreibt eine "
     "Übersicht als HTML-Seite"},
    {"find archiv -name '*.xml' -print0 | belegwart-cli --validate-only --json --null -",
     "nur das Urteil, je Datei ein JSON-Objekt, Dateiliste von der Standardeingabe, durch NUL getrennt"},
};

// Each entry holds names, an argument placeholder, a description and a completion hint: "dir" for
// folders, "file" for files, otherwise a blank-separated word list. An empty placeholder marks a
// flag, which gets no completion case. A placeholder with an empty hint gets a case that offers no
// words.
std::vector<OptionDoc> MakeOptions() {
    return {
        {{"--xrechnung"},
         "2.3.1|3.0.1",
         "Regelwerk fest vorgeben. Ohne die Option wird eine als XRechnung 2.3 erkannte Rechnung mit 2.3.1 "
         "geprüft, jede andere mit 3.0.1. Die XML-Anlage eines PDFs wird wie im Fenster mit 2.3.1 geprüft.",
         "2.3.1 3.0.1"},
        {{"--pruefe"},
         "eigen|xrechnung",
         "Welche Regeln das Gesamturteil und den Rückgabewert bestimmen. „eigen“ (Vorgabe): der Standard, "
         "den die Rechnung angibt (eine ZUGFeRD-/Factur-X-Rechnung nach ihrem Profil, eine Peppol-Rechnung "
         "nach Peppol BIS Billing 3.0). „xrechnung“: die XRechnung-Regeln, wie sie öffentliche Auftraggeber "
         "verlangen, für jede Rechnung. „profil“ ist ein älterer Name für „eigen“.",
         "eigen xrechnung"},
        {{"--distribution"},
         "ORDNER",
         "Ordner der Werkzeug-Distribution (sonst „Distribution“ neben dem Programm oder, wenn dort keiner "
         "liegt, der installierte: ../share/belegwart/Distribution von dessen Ordner aus).",
         "dir"},
        {{"--out"},
         "ORDNER",
         "Ergebnisse behalten: je Datei ein Unterordner mit ihrem Namen, mit --recursive unter den Ordnern, "
         "in denen sie im durchsuchten Ordner liegt (z. B. „2024/03/rechnung.xml“; bei gleichen Namen "
         "„name (2)“ usw.), darin report.xml und report.html (XML- und HTML-Bericht des Prüftools), "
         "content.html "
         "(Prüfbericht wie im Fenster), content2.html (HTML-Darstellung), content.pdf (PDF-Darstellung), "
         "zugfred.xml (die entnommene Anlage eines PDFs) und info.log (Protokoll der Werkzeugläufe); "
         "dazu summary.json mit dem Ergebnis aller Dateien, je Datei mit ihrem Unterordner (folder); eine "
         "Rechnung namens summary.json bekommt den Unterordner „summary.json (2)“. Ein weiterer Lauf in "
         "denselben Ordner ersetzt die Unterordner seiner Dateien und führt summary.json zusammen: seine "
         "Einträge ersetzen die früheren derselben Unterordner, die übrigen bleiben, die Zahlen gelten für "
         "alle Einträge, seconds ist die Summe der Läufe. Der Ordner darf weder eine der geprüften Dateien "
         "sein "
         "noch in einem geprüften Ordner liegen. Ohne --out bleibt nichts zurück.",
         "dir"},
        {{"--html"},
         "DATEI",
         "eine deutsche HTML-Seite für den ganzen Lauf schreiben: je Datei, was die Zeile sagt "
         "(Gesamturteil mit dem, was zu tun ist, Art der Datei, Urteil nach den XRechnung-Regeln mit Zahlen "
         "und Grund, Urteil nach dem eigenen Profil) und die Befunde darunter; "
         "mit --out verweist jede Datei auf ihre behaltenen Berichte und Darstellungen. Die Seite entsteht "
         "erst am Ende als Ganzes (nach einem Abbruch gibt es keine halbe); sie darf weder eine der "
         "geprüften Dateien sein noch in einem geprüften Ordner oder dem Ordner einer Datei unter --out "
         "liegen.",
         "file"},
        {{"--json"},
         "",
         "je Datei ein JSON-Objekt pro Zeile mit den Schlüsseln file, bottomLine (das Gesamturteil: kind "
         "gueltig, ungueltig, keine-e-rechnung, keine-rechnung oder unmoeglich, headline, text, advice, "
         "standard, decidedBy, errors, warnings), version (lesbarer Name), "
         "versionMember (z. B. XRechnungVersion_30x_UBL), ruleset, accepted (true, false oder null), "
         "errors, warnings, findings (je Befund rule, level, message, messageDe – der deutsche Text, nur "
         "wenn die Meldung nicht schon deutsch ist –, location, field, fieldName, invoiceLine, "
         "invoiceLineId – die Kennung der Rechnungsposition, nur wenn die Rechnung sie angibt –, place – die "
         "lesbare Stelle wie in den Zeilen –), "
         "written und, wenn dargestellt wurde, renderings (html, pdf, htmlReason, pdfReason). Alle "
         "Schlüssel sind in camelCase geschrieben (ebenso in summary.json: checked, accepted, rejected, "
         "notCheckable, seconds, bottomLines mit der Zahl je Gesamturteil, files); die früheren Namen "
         "html_reason und pdf_reason stehen in "
         "dieser Version noch zusätzlich da. Bytes eines Dateinamens, die kein UTF-8 sind, erscheinen "
         "als U+FFFD.",
         ""},
        {{"--bericht"},
         "DATEI",
         "den XML-Prüfbericht des Prüftools (im KoSIT-Format) für die eine geprüfte Datei in DATEI "
         "schreiben; „-“: auf die Standardausgabe, für Pipelines (die Zeile steht dann auf der "
         "Standardfehlerausgabe). Nur für genau eine Datei, nicht mit --json oder --recursive; gibt die "
         "Validierung keinen Bericht, ist der Rückgabewert 4.",
         "file"},
        {{"--details"}, "", "auch Befunde der Stufe Information als Zeilen ausgeben.", ""},
        {{"--recursive", "-r"}, "", "in Ordnern auch die Unterordner durchsuchen.", ""},
        {{"--files-from"},
         "DATEI",
         "die Dateinamen zeilenweise aus DATEI lesen („-“: von der Standardeingabe), zusätzlich zu den "
         "angegebenen; für sehr lange Listen.",
         "file"},
        {{"--null", "-0"},
         "",
         "die Dateinamen von „-“ und --files-from sind durch NUL-Zeichen getrennt statt durch Zeilenenden "
         "(wie bei xargs -0, für „find -print0“ und Namen mit Zeilenumbrüchen). Eine zeilenweise Liste mit "
         "einem NUL-Zeichen wird abgelehnt.",
         ""},
        {{"--jobs"},
         "N",
         "N Dateien gleichzeitig prüfen (1 bis 64, Standard 1); jede Zeile erscheint, sobald ihre Datei "
         "geprüft ist (mit N = 1 in der Reihenfolge der Dateien, die Zusammenfassungen immer).",
         "1 2 4 8"},
        {{"--validate-only"},
         "",
         "nur validieren, ohne HTML- und PDF-Darstellung (schneller, wenn nur das Urteil zählt).",
         ""},
        {{"--no-engine"},
         "",
         "jeden Werkzeuglauf einzeln per Skript starten statt mit der Engine, die Regeln und Stylesheets "
         "übersetzt hält (langsamer; ebenso mit der Umgebungsvariable BELEGWART_NO_ENGINE=1).",
         ""},
        {{"--server"},
         "URL",
         "die Prüfung einem laufenden belegwart-server überlassen (z. B. http://pruefer:8080): jede Datei "
         "geht an ihn, Zeilen, JSON, --out und --html wie bei der Prüfung hier. Eine abgewiesene Verbindung "
         "oder ein überlasteter Server wird einige Male mit kurzer Pause erneut versucht; kommt kein Urteil, "
         "heißt die Datei „Prüfung nicht möglich“, nie „geprüft“.",
         ""},
        {{"--token-file"},
         "DATEI",
         "mit --server: den Zugangsschlüssel des Servers aus DATEI senden (Authorization: Bearer).",
         "file"},
        {{"--server-timeout"},
         "S",
         "mit --server: Sekunden, die eine Anfrage an den Server samt Verbindung und ganzer Antwort dauern "
         "darf (1 bis 86400; Standard 120 mit --validate-only, sonst 300). Ein Server, der nicht in der Zeit "
         "antwortet oder eine Antwort weit über der Größe sendet, die zur Rechnung passt, wird nicht erneut "
         "gefragt; die Datei heißt „Prüfung nicht möglich“.",
         "60 120 300 900"},
        {{"--only-version"},
         "",
         "erkennt nur Version und Syntax jeder XML-Datei, ohne Werkzeuge, und gibt je Datei eine Zeile aus: "
         "Dateiname, Tabulator, Ergebnis (z. B. XRechnungVersion_30x_UBL).",
         ""},
        {{"--version", "-V"},
         "",
         "zeigt die Version und die Regelwerke der Werkzeug-Distribution (mit der Version, die ihr "
         "Herausgeber angibt, z. B. „Validator-Konfiguration XRechnung 3.0.2“ für das Regelwerk 3.0.1).",
         ""},
        {{"--help", "-h"}, "", "zeigt diesen Text.", ""},
    };
}

// Columns on a terminal: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& text) {
    // A byte of the form 10xxxxxx continues a UTF-8 character, so "ü", which is two bytes, counts
    // as one column.
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Words of `text` in lines of at most `width` columns, every line after the first indented.
std::string Wrapped(const std::string& text, std::size_t width, std::size_t indent, std::size_t firstUsed) {
    std::istringstream words(text);
    std::string out;
    std::size_t used = firstUsed;
    bool lineStart = true;
    for (std::string word; words >> word;) {
        // A break comes only when the word and its separating blank would pass `width`. For
        // example, at width 100 with 95 columns used, a 5-column word gives 101 and moves to a new
        // line. A word at line start is never moved, so a word longer than the line stands alone
        // and overflows.
        if (!lineStart && used + 1 + Columns(word) > width) {
            out += "\n" + std::string(indent, ' ');
            used = indent;
            lineStart = true;
        }
        // The blank goes in only between words, so no line starts or ends with a separator.
        if (!lineStart) {
            out += ' ';
            ++used;
        }
        out += word;
        used += Columns(word);
        lineStart = false;
    }
    return out;
}

// For example, {"--recursive", "-r"} joined by ", " gives "--recursive, -r", and an option with a
// placeholder gets it after a blank, as in "--jobs N".
std::string OptionLabel(const OptionDoc& o, const char* joiner) {
    std::string label;
    for (const auto& name : o.names)
        label += (label.empty() ? "" : joiner) + name;
    if (!o.argument.empty())
        label += " " + o.argument;
    return label;
}

// roff: a backslash and a leading dot or quote would be requests; "-" in names is a minus.
std::string Roff(const std::string& text, bool minus = false) {
    std::string out;
    for (char c : text) {
        // A backslash would start a roff escape; "\e" prints it as a character.
        if (c == '\\')
            out += "\\e";
        else if (minus && c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Each text is written as a single roff line, so only its first character could start a
    // request, and the zero-width "\&" stops that.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

} // namespace

// A function-local static is initialised once, even with concurrent first calls, and every caller
// gets the same vector.
const std::vector<OptionDoc>& Options() {
    static const std::vector<OptionDoc> options = MakeOptions();
    return options;
}

const char* HelpHint() {
    return "Hilfe: belegwart-cli --help";
}

// Text is wrapped to 100 columns, and option descriptions start at column 27.
std::string HelpText() {
    constexpr std::size_t width = 100;
    constexpr std::size_t column = 27;
    std::string text;
    bool first = true;
    for (const char* synopsis : kSynopsis) {
        // Both heads are 22 columns wide, so continuation lines of every usage form line up under
        // the first option.
        const std::string head = first ? "Aufruf: belegwart-cli " : "        belegwart-cli ";
        // An option in brackets stays on one line: its blanks are held until after wrapping.
        std::string held = synopsis;
        // `depth` counts open brackets, nested ones too. This makes a whole group such as
        // "[--server URL [--token-file DATEI] …]" one word for Wrapped, and byte 0x01 stands in
        // for its blanks until they are restored below.
        int depth = 0;
        for (char& c : held) {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            if (c == ' ' && depth > 0)
                c = '\x01';
        }
        // Wrapped lines are indented to the width of the head, and the first line counts the head
        // as already used.
        std::string wrapped = Wrapped(held, width, Columns(head), Columns(head));
        std::replace(wrapped.begin(), wrapped.end(), '\x01', ' ');
        text += head + wrapped + "\n";
        first = false;
    }
    // Each paragraph is preceded by an empty line.
    for (const char* paragraph : kDescription)
        text += "\n" + Wrapped(paragraph, width, 0, 0) + "\n";
    text += "\n";
    for (const auto& o : Options()) {
        std::string label = "  " + OptionLabel(o, ", ");
        // The +1 keeps at least one blank between label and text. A label of 26 columns gets one
        // blank of padding, while one of 27 or more puts the description on the next line at
        // column 27.
        if (Columns(label) + 1 > column)
            label += "\n" + std::string(column, ' ');
        else
            label += std::string(column - Columns(label), ' ');
        text += label + Wrapped(o.text, width, column, column) + "\n";
    }
    // The lead-in shares the first line with the status text and is wrapped along with it.
    text += "\n" + Wrapped(std::string("Rückgabewert der Prüfung: ") + kExitStatus, width, 0, 0) + "\n\n";
    for (const auto& example : kExamples)
        text += "Beispiel: " + std::string(example[0]) + "\n" + std::string(10, ' ') +
                Wrapped(example[1], width, 10, 10) + "\n";
    return text;
}

std::string ManPage() {
    // The first line is a roff comment naming the encoding. .TH sets the page title and section 1,
    // with an empty date field.
    std::string man = "'\\\" -*- coding: UTF-8 -*-\n"
                      ".\\\" Generated from src/cli/Manual.cpp; edit there.\n"
                      ".TH BELEGWART-CLI 1 \"\" \"Belegwart\" \"Benutzerbefehle\"\n"
                      ".SH NAME\n"
                      "belegwart\\-cli \\- elektronische Rechnungen (XRechnung, ZUGFeRD/Factur\\-X) prüfen\n"
                      ".SH ÜBERSICHT\n";
    // Each usage form gets its own bold program name, and .br ends the line so the forms do not
    // run together when roff fills them.
    for (const char* synopsis : kSynopsis)
        man += ".B belegwart\\-cli\n" + Roff(synopsis, true) + "\n.br\n";
    man += ".SH BESCHREIBUNG\n";
    for (const char* paragraph : kDescription)
        man += ".PP\n" + Roff(paragraph) + "\n";
    man += ".SH OPTIONEN\n";
    // .TP makes a tagged paragraph: the label line carries the bold names and the italic
    // placeholder, and the description is indented below it.
    for (const auto& o : Options()) {
        man += ".TP\n";
        std::string label;
        for (const auto& name : o.names)
            label += (label.empty() ? "" : ", ") + std::string("\\fB") + Roff(name, true) + "\\fR";
        if (!o.argument.empty())
            label += " \\fI" + Roff(o.argument) + "\\fR";
        man += label + "\n" + Roff(o.text) + "\n";
    }
    // The exit-status text is escaped without `minus`, as are the descriptions.
    man += ".SH RÜCKGABEWERT\n" + Roff(kExitStatus) + "\n.SH BEISPIELE\n";
    for (const auto& example : kExamples)
        man += ".PP\n.nf\n" + Roff(example[0], true) + "\n.fi\n" + Roff(example[1]) + "\n";
    man += ".SH SIEHE AUCH\n"
           "Die README des Projekts; die Entscheidungen zur Befehlszeile in docs/decisions.md.\n";
    return man;
}

// The script completes the word after an option that takes an argument, then option names for a
// word that starts with "-", and otherwise folders and invoice files.
std::string BashCompletion() {
    std::string words;
    std::string cases;
    for (const auto& o : Options()) {
        for (const auto& name : o.names) {
            // Every name, flags included, is offered when a word starts with "-".
            words += (words.empty() ? "" : " ") + name;
            // A flag takes no argument, so it gets no case for the word that follows it.
            if (o.argument.empty())
                continue;
            // The case is matched on the previous word, so the text after an option is completed
            // only as that option's argument. Its `return` keeps the later branches from adding to
            // the reply.
            cases += "        " + name + ")\n";
            if (o.completion == "dir")
                cases += "            compopt -o filenames\n"
                         "            COMPREPLY=($(compgen -d -- \"$cur\"))\n";
            else if (o.completion == "file")
                cases += "            compopt -o filenames\n"
                         "            COMPREPLY=($(compgen -f -- \"$cur\"))\n";
            else
                cases += "            COMPREPLY=($(compgen -W \"" + o.completion + "\" -- \"$cur\"))\n";
            cases += "            return ;;\n";
        }
    }
    // The generated cases go inside `case $prev`, and the option words go into the compgen list
    // for words that start with "-".
    return "# bash completion for belegwart-cli; generated from src/cli/Manual.cpp.\n"
           "_belegwart_cli() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           cases +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           words +
           "\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    # Invoices (*.xml, *.pdf in any letter case; no extglob needed) and folders.\n"
           "    compopt -o filenames\n"
           "    COMPREPLY=($(compgen -d -- \"$cur\"; compgen -f -X '!*.[xXpP][mMdD][lLfF]' -- \"$cur\"))\n"
           "}\n"
           "complete -F _belegwart_cli belegwart-cli\n";
}

} // namespace belegwart::cli
