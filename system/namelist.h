#pragma once

// The names of a listing, compact and sorted as the lists show them.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dunvari {

// Names kept in one byte buffer and shown in the order of their fold keys: beyond its text, five
// bytes per name once sorted (its ending zero byte and its place in the order) and thirteen while
// the sort runs, so that a folder of a million files stays small, at its peak as well. A name
// appended as several rows keeps its text once: it costs eight bytes more, and each row more its
// place in the order. A name holds no zero byte, as no folder system gives one.
class NameList
{
public:
    NameList() = default;
    NameList(NameList &&other) noexcept;
    NameList &operator=(NameList &&other) noexcept;
    ~NameList();

    void append(std::string_view name);
    // The name as that many rows, side by side once sorted.
    void append(std::string_view name, std::size_t rows);
    // Orders the names alphabetically without regard to letter case, once, after the last append;
    // the rows can be read from then on.
    void sort();

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::string_view at(std::size_t row) const;
    std::size_t bytes() const;

private:
    // A growing array of plain values in memory of the C heap, so that it grows and shrinks by
    // realloc: glibc remaps a large one rather than copying it, and room not yet written costs
    // address space only, never resident memory. So the names, whose number is known only once
    // the folder is read, need no second copy at the peak; the sort's own buffers are sized from
    // that number.
    template <typename T> struct Buffer
    {
        T *data = nullptr;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };

    // A zero byte, then each name followed by one, so that a name's length needs no array of
    // its own and every name can be read from the byte before it.
    Buffer<char> m_text;
    // Where each row's name begins in the text, in display order; empty until sorted.
    Buffer<std::uint32_t> m_order;
    // The names appended as more than one row, by where they begin, in the order of the text.
    struct Repeated
    {
        std::uint32_t start;
        std::uint32_t more;
    };
    Buffer<Repeated> m_repeated;
    // Rows, and names in the text.
    std::size_t m_count = 0;
    std::size_t m_names = 0;
    // How much of the text's room has its pages already.
    std::size_t m_textPrepared = 0;
};

} // namespace dunvari
