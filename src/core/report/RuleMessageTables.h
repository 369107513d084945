#pragma once
// The rule message tables (messages/*.tsv) as compiled into the library by
// EmbedRuleMessages.cmake; read through RuleMessages.h.

#include <string_view>
#include <vector>

namespace belegwart::report {

struct RuleMessageTable {
    std::string_view file; // "en16931.tsv"
    std::string_view text; // the file's text as it is
};

const std::vector<RuleMessageTable>& RuleMessageTables();

} // namespace belegwart::report
