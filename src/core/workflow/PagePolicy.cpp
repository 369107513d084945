/*
 * Builds the Content-Security-Policy for the written pages and puts it into each page as a meta
 * element. RenderingPolicy goes through the page for inline on… attribute values. Decoded turns
 * their entity references back into characters, and only values that KnownRenderingHandler accepts
 * get a SHA-256 hash under script-src. WithPolicy then inserts the policy after the head's start
 * tag; failing that, it wraps it in a new head after the html start tag, or puts it at the very
 * front. The hash is taken of the decoded value, the text the browser runs.
 */
#include "core/workflow/PagePolicy.h"

#include "core/text/HtmlEscape.h"
#include "core/text/Sha256.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <vector>

namespace belegwart::workflow {

namespace {

// The cast to unsigned char is needed because std::tolower on a negative char value is undefined.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only the text is lowered, so prefix must be written in lower case. A prefix that runs past the
// end of the text is no match.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The start tag "<name ...>" or "<name>" at or after `from`; npos when there is none.
std::size_t FindStartTag(std::string_view html, std::string_view name, std::size_t from = 0) {
    // The name must be followed by '>' or whitespace, so "<header>" does not count as "<head". A
    // name at the very end of the text is no match.
    for (std::size_t at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (!StartsWithNoCase(html, at + 1, name))
            continue;
        const std::size_t after = at + 1 + name.size();
        if (after < html.size() &&
            (html[after] == '>' || std::isspace(static_cast<unsigned char>(html[after]))))
            return at;
    }
    return std::string_view::npos;
}

// The attribute value as the browser reads it; nothing when it holds a reference we do not know
// (the handler is then left without a hash, and does not run).
std::optional<std::string> Decoded(std::string_view value) {
    // Only these references are understood. Any other '&' (an unlisted numeric reference included)
    // makes the whole value unusable.
    static const std::pair<std::string_view, std::string_view> named[] = {
        {"&amp;", "&"},  {"&quot;", "\""}, {"&lt;", "<"},   {"&gt;", ">"},
        {"&apos;", "'"}, {"&#39;", "'"},   {"&#34;", "\""}, {"&nbsp;", "\xC2\xA0"}};
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] != '&') {
            text += value[i++];
            continue;
        }
        bool known = false;
        for (const auto& [entity, character] : named) {
            if (value.substr(i).starts_with(entity)) {
                text += character;
                i += entity.size();
                known = true;
                break;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return text;
}

// The values of the inline event handlers (on...="...") of the page.
std::vector<std::string> HandlerValues(std::string_view html) {
    std::vector<std::string> values;
    // Each '="' is a candidate. The letters before it are taken as the attribute's name, which
    // must follow whitespace, be at least three letters long and begin with "on" in any case. For
    // example, ' onclick="show(this)"' gives "show(this)".
    for (std::size_t at = 0; (at = html.find("=\"", at)) != std::string_view::npos; at += 2) {
        std::size_t name = at;
        while (name > 0 && std::isalpha(static_cast<unsigned char>(html[name - 1])))
            --name;
        if (name == 0 || !std::isspace(static_cast<unsigned char>(html[name - 1])) || at - name < 3 ||
            !StartsWithNoCase(html, name, "on"))
            continue;
        // A value without a closing quote ends the scan.
        const std::size_t end = html.find('"', at + 2);
        if (end == std::string_view::npos)
            break;
        // A value that cannot be decoded is dropped, so that handler gets no hash.
        if (auto value = Decoded(html.substr(at + 2, end - at - 2)))
            values.push_back(std::move(*value));
        // With the loop's += 2, the scan goes on one past the closing quote, so nothing inside the
        // value is taken for another attribute.
        at = end - 1;
    }
    return values;
}

// The body of a single-quoted JavaScript string as the sheet escapes it: no quote, no line
// terminator, a backslash only in the escapes the sheet writes.
bool WellFormedString(std::string_view body) {
    // Only these escapes may follow a backslash. "a\x27b" passes; "a\tb" fails.
    static const std::string_view escapes[] = {"\\\\", "\\x27", "\\n", "\\r", "\\u2028", "\\u2029"};
    for (std::size_t i = 0; i < body.size();) {
        if (body[i] == '\\') {
            const auto escape = std::find_if(std::begin(escapes), std::end(escapes), [&](std::string_view e) {
                return body.substr(i).starts_with(e);
            });
            if (escape == std::end(escapes))
                return false;
            i += escape->size();
            continue;
        }
        // An unescaped quote or line break would end or split the string literal, so the handler
        // would no longer have its known form.
        if (body[i] == '\'' || body[i] == '\n' || body[i] == '\r' ||
            body.substr(i).starts_with("\xE2\x80\xA8") || body.substr(i).starts_with("\xE2\x80\xA9"))
            return false;
        ++i;
    }
    return true;
}

} // namespace

bool KnownRenderingHandler(std::string_view handler) {
    // Exactly two forms pass: the tab call with or without a semicolon, and downloadData with one
    // single-quoted argument.
    if (handler == "show(this)" || handler == "show(this);")
        return true;
    constexpr std::string_view open = "downloadData('", close = "')";
    // The length check rejects "downloadData(')", where open and close would share the quote.
    return handler.size() >= open.size() + close.size() && handler.starts_with(open) &&
           handler.ends_with(close) &&
           WellFormedString(handler.substr(open.size(), handler.size() - open.size() - close.size()));
}

std::string RenderingPolicy(std::string_view html) {
    // The set drops duplicate hashes and keeps them sorted, so the same handlers always give the
    // same policy text.
    std::set<std::string> hashes;
    for (const std::string& handler : HandlerValues(html))
        if (KnownRenderingHandler(handler))
            hashes.insert("'sha256-" + text::Sha256Base64(handler) + "'");
    std::string scripts = "script-src 'self'";
    if (!hashes.empty()) {
        // 'unsafe-hashes' is what lets a hash allow an inline event handler. It is added only when
        // at least one hash exists.
        scripts += " 'unsafe-hashes'";
        for (const std::string& hash : hashes)
            scripts += " " + hash;
    }
    return "default-src 'none'; " + scripts +
           "; style-src 'self' 'unsafe-inline'; img-src 'self' data:; base-uri 'none'; form-action 'none'";
}

std::string WithPolicy(std::string_view html, const std::string& policy) {
    // The policy is HTML-escaped because it sits inside a double-quoted attribute.
    const std::string meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + text::HtmlEscaped(policy) + "\">";
    std::string page(html);
    // The meta goes right after the head start tag's '>', ahead of the head's other elements.
    if (const std::size_t head = FindStartTag(html, "head"); head != std::string_view::npos) {
        const std::size_t end = html.find('>', head);
        if (end != std::string_view::npos)
            return page.insert(end + 1, meta);
    }
    if (const std::size_t root = FindStartTag(html, "html"); root != std::string_view::npos) {
        const std::size_t end = html.find('>', root);
        if (end != std::string_view::npos)
            return page.insert(end + 1, "<head>" + meta + "</head>");
    }
    // With neither a head nor an html tag, the meta element goes in front of the whole page.
    return meta + page;
}

} // namespace belegwart::workflow
