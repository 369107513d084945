#include "core/report/ReadablePlace.h"

#include <cctype>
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
    if (invoiceLine > 0)
        text = "Rechnungsposition " + std::to_string(invoiceLine);
    if (!term.empty()) {
        if (!text.empty())
            text += " › ";
        text += termName.empty() ? term : termName + " (" + term + ")";
    }
    return text.empty() ? path : text;
}

ReadablePlace MakeReadablePlace(std::string_view xpath, std::string_view message,
                                const BusinessTerms& terms) {
    ReadablePlace place;
    std::string bare;
    for (const Step& step : Steps(xpath)) {
        bare += "/" + step.name;
        if (!place.path.empty())
            place.path += '/';
        place.path += step.name;
        if (step.position != 1)
            place.path += "[" + std::to_string(step.position) + "]";
        if (IsInvoiceLine(step.name))
            place.invoiceLine = step.position;
    }
    const std::string atElement = bare.empty() ? std::string() : terms.TermAt(bare);
    place.term = atElement.rfind("BT-", 0) == 0 ? atElement : FirstTermIn(message);
    if (place.term.empty())
        place.term = atElement;
    place.termName = place.term.empty() ? std::string() : terms.Name(place.term);
    return place;
}

} // namespace belegwart::report
