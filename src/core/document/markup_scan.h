#pragma once

// The small pieces every reader of page markup shares: HTML's blanks, ASCII
// case, digits, and the attributes of a start tag read as a browser reads
// them (blanks allowed around "=", values quoted with either quote or not
// at all, "/" between attributes skipped).

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qf {

// The blanks of HTML: space, tab, line feed, carriage return, form feed.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `a` and `b` are the same name, ASCII letters in any case.
inline bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// One attribute of a start tag, by its places in the text.
struct TagAttribute {
    std::string_view name;
    std::size_t name_begin = 0;
    bool has_value = false;      // "name=..." rather than a name alone
    char quote = 0;              // '"', '\'' or 0 for an unquoted value
    bool closed = true;          // false for a quoted value whose quote never closes
    std::size_t value_begin = 0; // the value's first character, inside its quotes
    std::size_t value_end = 0;   // one past its last, before its closing quote
    std::size_t end = 0;         // one past the attribute (its closing quote)

    std::string_view Value(std::string_view text) const {
        return text.substr(value_begin, value_end - value_begin);
    }
};

// Reads the attributes of the start tag whose name ends at `pos`, up to its
// ">" or `limit`, handing each to `take` (which returns false to stop), and
// returns where the reading stopped: the tag's ">", or `limit`. A quoted
// value whose quote does not close before `limit` runs to `limit` and ends
// the reading (`closed` false).
template <typename Take>
std::size_t ReadTagAttributes(std::string_view text, std::size_t pos, std::size_t limit,
                              Take take) {
    limit = std::min(limit, text.size());
    while (pos < limit && text[pos] != '>') {
        if (IsBlank(text[pos]) || text[pos] == '/') {
            ++pos;
            continue;
        }
        TagAttribute attribute;
        attribute.name_begin = pos;
        ++pos; // a name may start with "="
        while (pos < limit && !IsBlank(text[pos]) && text[pos] != '/' && text[pos] != '>' &&
               text[pos] != '=') {
            ++pos;
        }
        attribute.name = text.substr(attribute.name_begin, pos - attribute.name_begin);
        std::size_t after_name = pos;
        while (after_name < limit && IsBlank(text[after_name])) {
            ++after_name;
        }
        if (after_name >= limit || text[after_name] != '=') {
            attribute.value_begin = attribute.value_end = attribute.end = pos;
            if (!take(attribute)) {
                return pos;
            }
            continue;
        }
        attribute.has_value = true;
        pos = after_name + 1;
        while (pos < limit && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos < limit && (text[pos] == '"' || text[pos] == '\'')) {
            attribute.quote = text[pos];
            const std::size_t close = text.substr(0, limit).find(attribute.quote, pos + 1);
            attribute.closed = close != std::string_view::npos;
            attribute.value_begin = pos + 1;
            attribute.value_end = attribute.closed ? close : limit;
            pos = attribute.end = attribute.closed ? close + 1 : limit;
        } else {
            attribute.value_begin = pos;
            while (pos < limit && !IsBlank(text[pos]) && text[pos] != '>') {
                ++pos;
            }
            attribute.value_end = attribute.end = pos;
        }
        if (!take(attribute) || !attribute.closed) {
            return pos;
        }
    }
    return pos;
}

} // namespace qf
