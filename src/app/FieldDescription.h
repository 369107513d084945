#pragma once
// The built-in German page of "Feldbeschreibung", shown where the field description document
// is not installed: the business terms with their German names, and where the official
// descriptions are published.

#include <QString>

#include <utility>
#include <vector>

// terms: pairs of business term ("BT-1", "BG-25") and German name, in the order to show.
QString FieldDescriptionHtml(const std::vector<std::pair<QString, QString>>& terms);
