#pragma once
// The rule message tables (messages/*.tsv) as compiled into the library; read through
// RuleMessages.h.

#include "core/text/EmbeddedFile.h"

#include <vector>

namespace belegwart::report {

// One per table: file "en16931.tsv", text the file's text as it is.
const std::vector<text::EmbeddedFile>& RuleMessageTables();

} // namespace belegwart::report
