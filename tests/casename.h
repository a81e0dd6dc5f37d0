#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Names for the rows of parameter tables, the same in every build, so that a failing row is named
// and can be run alone. GoogleTest allows only ASCII letters, digits and underscores.

// The row's number, then the ASCII letters and digits of its texts, every run of other bytes one
// underscore. NUL bytes are skipped, so UTF-16LE text shows its ASCII letters too.
inline std::string CaseName(std::size_t index, std::initializer_list<std::string_view> texts)
{
    constexpr std::size_t kLongest = 40;
    std::string name = std::to_string(index);
    for (const std::string_view text : texts) {
        name += '_';
        for (const char c : text) {
            if (c == '\0')
                continue;
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                name += c;
            else if (name.back() != '_')
                name += '_';
        }
    }
    if (name.size() > kLongest)
        name.resize(kLongest);
    return name;
}

// A number as a name part: "1536", "minus1536".
inline std::string NumberName(std::int64_t number)
{
    std::string text = std::to_string(number);
    return text.front() == '-' ? "minus" + text.substr(1) : text;
}
