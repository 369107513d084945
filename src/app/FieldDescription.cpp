/*
 * Builds the fallback Feldbeschreibung page as one HTML string. It holds a fixed German
 * introduction, then either a note that the term list is missing or a two-column table of
 * identifiers and names, then the closing tags.
 */
#include "app/FieldDescription.h"

QString FieldDescriptionHtml(const std::vector<std::pair<QString, QString>>& terms) {
    QString html = QStringLiteral(
        "<html><body>"
        "<h2>Feldbeschreibung</h2>"
        "<p>Eine E-Rechnung besteht aus Geschäftsbegriffen (BT) und Gruppen von Geschäftsbegriffen (BG) "
        "der europäischen Norm EN 16931-1. Die Befunde des Prüfberichts nennen die betroffenen Felder "
        "mit diesen Kennungen.</p>"
        "<p>Die amtliche Beschreibung jedes Feldes steht in der Spezifikation XRechnung der "
        "Koordinierungsstelle für IT-Standards (KoSIT), veröffentlicht unter "
        "<a href=\"https://xeinkauf.de/xrechnung/\">https://xeinkauf.de/xrechnung/</a>. Die "
        "Übersichtslisten der Eingabefelder der Rechnungseingangsplattformen des Bundes stehen unter "
        "<a href=\"https://www.e-rechnung-bund.de/\">https://www.e-rechnung-bund.de/</a>.</p>");
    // An empty list gets a German note instead of a table with only its header row.
    if (terms.empty()) {
        html += QStringLiteral("<p><i>Die Liste der Geschäftsbegriffe ist in dieser Installation nicht "
                               "vorhanden.</i></p>");
    } else {
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                               "<tr><th align=\"left\">Kennung</th><th align=\"left\">Bezeichnung</th></tr>");
        for (const auto& [id, name] : terms) {
            // Both cells are HTML-escaped, so a name holding "<" or "&" shows as text and does not
            // break the table. Rows keep the order of terms.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(id.toHtmlEscaped(), name.toHtmlEscaped());
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}
