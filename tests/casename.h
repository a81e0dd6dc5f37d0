#pragma once

// Names for the rows of parameter tables, the same in every build, so that a failing row is named
// and can be run alone. GoogleTest allows only ASCII letters, digits and underscores.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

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

// Rows that carry a name of their own: RowName names the test after it, and PrintTo prints it in
// place of the row's bytes.
template <class Row>
concept NamedRow =
    std::convertible_to<decltype(std::declval<const Row &>().name), std::string_view>;

struct RowName
{
    template <class Info> std::string operator()(const Info &info) const
    {
        return std::string(info.param.name);
    }
};

// GoogleTest finds it by argument lookup, so it lives where the suites declare their rows: in
// the unnamed namespace. Being more constrained than GoogleTest's own, it is chosen.
namespace {
template <NamedRow Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}
} // namespace
