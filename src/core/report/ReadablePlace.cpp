#include "core/report/ReadablePlace.h"

#include "core/report/FieldValue.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace belegwart::report {

namespace {

struct Step {
    std::string name; // without prefix; "@name" for an attribute
    int position = 1;
};

bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Splits at "/" outside brackets, braces and quotes; each step loses its namespace part and
// its predicates except the position.
std::vector<Step> Steps(std::string_view xpath) {
    std::vector<Step> steps;
    Step step;
    std::string predicate;
    int brackets = 0;
    bool braces = false;
    char quote = 0;
    const auto finish = [&] {
        if (auto colon = step.name.rfind(':'); colon != std::string::npos)
            step.name = (step.name[0] == '@' ? "@" : "") + step.name.substr(colon + 1);
        if (!step.name.empty())
            steps.push_back(step);
        step = Step();
    };
    for (char c : xpath) {
        if (quote) {
            if (c == quote)
                quote = 0;
            if (brackets)
                predicate += c;
            continue;
        }
        if (braces) {
            braces = c != '}';
            continue;
        }
        if (brackets) {
            if (c == '[')
                ++brackets;
            else if (c == ']' && --brackets == 0) {
                if (AllDigits(predicate) && predicate.size() < 9)
                    step.position = std::stoi(predicate);
                predicate.clear();
                continue;
            }
            if (c == '\'' || c == '"')
                quote = c;
            predicate += c;
            continue;
        }
        switch (c) {
        case '/':
            finish();
            break;
        case '[':
            brackets = 1;
            break;
        case '{':
            // Q{uri}Name: the braces hold the namespace.
            if (!step.name.empty() && step.name.back() == 'Q')
                step.name.pop_back();
            braces = true;
            break;
        case '\'':
        case '"':
            quote = c;
            break;
        default:
            if (!std::isspace(static_cast<unsigned char>(c)))
                step.name += c;
        }
    }
    finish();
    return steps;
}

bool IsInvoiceLine(const std::string& name) {
    return name == "InvoiceLine" || name == "CreditNoteLine" || name == "IncludedSupplyChainTradeLineItem";
}

// The first "BT-123" or "BG-12" (also "BT-DEX-001") in a text, not part of a longer word.
std::string FirstTermIn(std::string_view text) {
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if (text[i] != 'B' || (text[i + 1] != 'T' && text[i + 1] != 'G') || text[i + 2] != '-')
            continue;
        if (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))
            continue;
        std::size_t j = i + 3;
        if (text.substr(j, 4) == "DEX-")
            j += 4;
        const std::size_t digits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        if (j == digits || (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))))
            continue;
        return std::string(text.substr(i, j - i));
    }
    return {};
}

// Parts of the invoice the table gives no term, or one that misleads (CII reads the direct debit,
// BG-19, from the whole settlement): a term or a German name of their own.
struct KnownPart {
    std::string_view path;
    std::string_view term;
    std::string_view name;
};
constexpr KnownPart KnownParts[] = {
    // The place of the findings on the PDF itself (its metadata, PDF/A), not on the invoice in it.
    {"/PDF", "", "PDF-Datei"},
    {"/Invoice", "", "Rechnung insgesamt"},
    {"/CreditNote", "", "Rechnung insgesamt"},
    {"/CrossIndustryInvoice", "", "Rechnung insgesamt"},
    {"/CrossIndustryDocument", "", "Rechnung insgesamt"},
    {"/Invoice/PaymentMeans", "BG-16", ""},
    {"/CreditNote/PaymentMeans", "BG-16", ""},
    {"/Invoice/PaymentTerms", "BT-20", ""},
    {"/CreditNote/PaymentTerms", "BT-20", ""},
    {"/Invoice/TaxTotal", "", "Umsatzsteuer der Rechnung"},
    {"/CreditNote/TaxTotal", "", "Umsatzsteuer der Rechnung"},
    {"/CrossIndustryInvoice/ExchangedDocument", "", "Kopfdaten der Rechnung"},
    {"/CrossIndustryInvoice/SupplyChainTradeTransaction", "", "Rechnung insgesamt"},
    {"/CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement", "",
     "Verkäufer, Käufer und Referenzen"},
    {"/CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement", "",
     "Abrechnung und Zahlung"},
};

const KnownPart* KnownPartAt(std::string_view bare) {
    for (const KnownPart& part : KnownParts)
        if (part.path == bare)
            return &part;
    return nullptr;
}

int TermNumber(std::string_view term) {
    const auto dash = term.rfind('-');
    const auto digits = term.substr(dash + 1);
    return AllDigits(digits) && digits.size() < 9 ? std::stoi(std::string(digits)) : 0;
}

bool IsAllowanceCharge(const std::string& name) {
    return name == "AllowanceCharge" || name == "SpecifiedTradeAllowanceCharge";
}

// An allowance and a charge share their elements: the indicator tells which is meant, the
// allowance having the lower number of the two (BG-20/BG-21, BT-92/BT-99, BG-27/BG-28, …).
std::string AllowanceOrCharge(const std::vector<std::string>& candidates, const std::vector<Step>& steps,
                              const std::vector<std::string>& positional, std::size_t at,
                              const xml::XmlDocument& invoice) {
    if (candidates.size() != 2 || !invoice)
        return {};
    for (std::size_t i = at + 1; i-- > 0;) {
        if (!IsAllowanceCharge(steps[i].name))
            continue;
        std::string indicator = FieldValueAt(invoice, positional[i] + "/ChargeIndicator");
        if (indicator.empty())
            indicator = FieldValueAt(invoice, positional[i] + "/ChargeIndicator/Indicator");
        if (indicator != "true" && indicator != "false")
            return {};
        const bool lowerFirst = TermNumber(candidates[0]) < TermNumber(candidates[1]);
        return candidates[(indicator == "true") == lowerFirst ? 1 : 0];
    }
    return {};
}

// The one term read from the element at steps[at], when one can be told.
std::string TermOf(const BusinessTerms& terms, const std::vector<Step>& steps,
                   const std::vector<std::string>& bare, const std::vector<std::string>& positional,
                   std::size_t at, const xml::XmlDocument& invoice) {
    if (std::string single = terms.TermAt(bare[at]); !single.empty())
        return single;
    std::vector<std::string> candidates = terms.TermsAt(bare[at]);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return AllowanceOrCharge(candidates, steps, positional, at, invoice);
}

// A line identifier as a place shows it: one line, not too long.
std::string ShortLineId(std::string id) {
    constexpr std::size_t Longest = 40;
    for (char& c : id)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    if (id.size() <= Longest)
        return id;
    std::size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80)
        --cut;
    return id.substr(0, cut) + "…";
}

} // namespace

std::string SimplifyXPath(std::string_view xpath) {
    std::string path;
    for (const Step& step : Steps(xpath)) {
        if (!path.empty())
            path += '/';
        path += step.name;
        if (step.position != 1)
            path += "[" + std::to_string(step.position) + "]";
    }
    return path;
}

std::string ReadablePlace::Text() const {
    std::string text;
    if (invoiceLine > 0) {
        text = "Rechnungsposition " + std::to_string(invoiceLine);
        if (!lineId.empty())
            text += " (" + lineId + ")";
    }
    // The line's own group would only repeat the line.
    if ((!term.empty() || !termName.empty()) && !(invoiceLine > 0 && term == "BG-25")) {
        if (!text.empty())
            text += " › ";
        text += termName.empty() ? term : term.empty() ? termName : termName + " (" + term + ")";
    }
    return text.empty() ? path : text;
}

ReadablePlace MakeReadablePlace(std::string_view xpath, std::string_view message, const BusinessTerms& terms,
                                const xml::XmlDocument& invoice) {
    ReadablePlace place;
    const std::vector<Step> steps = Steps(xpath);
    std::vector<std::string> bare;       // "/Invoice/InvoiceLine" for each step, as the table writes it
    std::vector<std::string> positional; // "Invoice/InvoiceLine[2]", as FieldValueAt reads it
    std::size_t line = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        bare.push_back((i ? bare.back() : std::string()) + "/" + step.name);
        if (!place.path.empty())
            place.path += '/';
        place.path += step.name;
        if (step.position != 1)
            place.path += "[" + std::to_string(step.position) + "]";
        positional.push_back(place.path);
        if (IsInvoiceLine(step.name) && line == steps.size()) {
            place.invoiceLine = step.position;
            line = i;
        }
    }
    if (line < steps.size() && invoice)
        place.lineId = ShortLineId(FieldValueAt(invoice, positional[line], "BT-126", terms));

    const auto named = [&](std::size_t at) {
        if (const KnownPart* part = KnownPartAt(bare[at])) {
            place.term = part->term;
            place.termName = part->name;
            return true;
        }
        place.term = TermOf(terms, steps, bare, positional, at, invoice);
        return !place.term.empty();
    };
    if (steps.empty() || !named(steps.size() - 1) || place.term.rfind("BT-", 0) != 0) {
        // A term the message names is nearer to the finding than a group around it.
        if (std::string mentioned = FirstTermIn(message); !mentioned.empty()) {
            place.term = std::move(mentioned);
            place.termName.clear();
        } else if (place.term.empty() && place.termName.empty() && !steps.empty()) {
            // The nearest element around the place that is known; the root only as the place itself.
            for (std::size_t at = steps.size() - 1; at > 1 && !named(at - 1); --at) {
            }
        }
    }
    if (!place.term.empty() && place.termName.empty())
        place.termName = terms.Name(place.term);
    return place;
}

} // namespace belegwart::report
