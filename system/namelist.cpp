#include "namelist.h"

#include "casefold.h"
#include "utf8.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace dunvari {

namespace {

template <typename Buffer> void Reallocate(Buffer &buffer, std::size_t capacity)
{
    using T = std::remove_reference_t<decltype(*buffer.data)>;
    if (capacity == 0) {
        std::free(buffer.data);
        buffer.data = nullptr;
    } else {
        void *moved = std::realloc(buffer.data, capacity * sizeof(T));
        if (moved == nullptr)
            throw std::bad_alloc();
        buffer.data = static_cast<T *>(moved);
    }
    buffer.capacity = capacity;
}

template <typename Buffer, typename T>
void Append(Buffer &buffer, const T *values, std::size_t count)
{
    if (buffer.size + count > buffer.capacity)
        Reallocate(buffer, std::max({buffer.size + count, buffer.capacity * 2, std::size_t{64}}));
    if (count != 0)
        std::memcpy(buffer.data + buffer.size, values, count * sizeof(T));
    buffer.size += count;
}

template <typename Buffer> void ShrinkToFit(Buffer &buffer)
{
    if (buffer.size != buffer.capacity)
        Reallocate(buffer, buffer.size);
}

template <typename Buffer> void Release(Buffer &buffer)
{
    std::free(buffer.data);
    buffer = {};
}

// Below this many names, what a listing frees is too little to hand back.
constexpr std::size_t kLargeListing = 65536;

void ReturnFreedMemory()
{
#ifdef __GLIBC__
    // glibc keeps freed heap memory resident for later allocations; after a large listing that
    // is megabytes the program may never ask for again, so it goes back to the system.
    ::malloc_trim(0);
#endif
}

// Sorting compares fixed-size pieces of the fold keys held in the sort entries, which settle
// nearly every comparison without touching the names; only the entries whose pieces tie read
// their names again, for the next piece.
constexpr std::size_t kPiece = 12;

struct Entry
{
    std::uint64_t high;
    std::uint32_t low;
    std::uint32_t index;
};
static_assert(sizeof(Entry) == 16);

// A lambda, unlike a function pointer, lets std::sort inline the comparison.
constexpr auto kOrderedByPiece = [](const Entry &a, const Entry &b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
};

bool SamePiece(const Entry &a, const Entry &b)
{
    return a.high == b.high && a.low == b.low;
}

template <typename Word> Word BigEndian(const char *bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof word == 8)
            word = __builtin_bswap64(word);
        else
            word = __builtin_bswap32(word);
    }
    return word;
}

// Bytes kPiece of the fold key of a name from byte `from` on, zero past its end. The key folds
// a two-byte character as a whole and every other byte by itself, so a window that starts one
// byte early on such a character, and takes one byte more at its end, folds as the name does.
void PutPiece(std::string_view name, std::size_t from, Entry &entry)
{
    std::size_t begin = from;
    if (from > 0 && from < name.size() && DecodeUtf8(name, from - 1).length == 2)
        begin = from - 1;
    const std::size_t end = std::min(name.size(), from + kPiece + 1);
    // The piece itself starts at window[1].
    char window[16] = {};
    if (begin < end) {
        char *first = window + 1 - (from - begin);
        std::memcpy(first, name.data() + begin, end - begin);
        std::uint64_t words[2];
        std::memcpy(words, window, sizeof words);
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        if (((words[0] | words[1]) & highs) == 0) {
            // Most names are ASCII: "A" to "Z" get 0x20, sixteen bytes in two steps.
            for (std::uint64_t &word : words)
                word |=
                    (((word + (0x80 - 'A') * ones) & ~(word + (0x7F - 'Z') * ones)) & highs) >> 2;
            std::memcpy(window, words, sizeof words);
        } else {
            FoldCaseInPlace(first, end - begin);
        }
        const std::size_t length = std::min(kPiece, name.size() - std::min(from, name.size()));
        std::memset(window + 1 + length, 0, sizeof window - 1 - length);
    }
    entry.high = BigEndian<std::uint64_t>(window + 1);
    entry.low = BigEndian<std::uint32_t>(window + 9);
}

unsigned DigitOf(const Entry &entry, std::size_t byte)
{
    return byte < 8 ? static_cast<unsigned>(entry.high >> (56 - 8 * byte)) & 0xFFu
                    : static_cast<unsigned>(entry.low >> (24 - 8 * (byte - 8))) & 0xFFu;
}

// Orders entries by their pieces one byte at a time, in place (an American flag sort): in a large
// folder most names share their first bytes, which a comparison sort compares again and again.
void SortByPiece(Entry *first, Entry *last, std::size_t byte)
{
    constexpr std::ptrdiff_t kSmall = 64;
    while (last - first >= kSmall && byte < kPiece) {
        std::size_t count[256] = {};
        for (const Entry *e = first; e != last; ++e)
            ++count[DigitOf(*e, byte)];
        if (count[DigitOf(*first, byte)] == static_cast<std::size_t>(last - first)) {
            ++byte;
            continue;
        }
        Entry *end[256];
        Entry *next[256];
        Entry *at = first;
        for (unsigned digit = 0; digit < 256; ++digit) {
            next[digit] = at;
            at += count[digit];
            end[digit] = at;
        }
        for (unsigned digit = 0; digit < 256; ++digit) {
            while (next[digit] != end[digit]) {
                Entry moving = *next[digit];
                for (unsigned to = DigitOf(moving, byte); to != digit; to = DigitOf(moving, byte))
                    std::swap(moving, *next[to]++);
                *next[digit]++ = moving;
            }
        }
        Entry *bucket = first;
        for (unsigned digit = 0; digit < 256; ++digit) {
            if (end[digit] - bucket > 1)
                SortByPiece(bucket, end[digit], byte + 1);
            bucket = end[digit];
        }
        return;
    }
    std::sort(first, last, kOrderedByPiece);
}

class Sorter
{
public:
    Sorter(const char *text, const std::uint32_t *starts) : m_text(text), m_starts(starts) {}

    // Entries whose keys agree in their first `depth` pieces, the next piece in place.
    void sort(Entry *first, Entry *last, std::size_t depth) const
    {
        SortByPiece(first, last, 0);
        while (first != last) {
            Entry *tied = first + 1;
            while (tied != last && SamePiece(*first, *tied))
                ++tied;
            if (tied - first > 1)
                sortTies(first, tied, depth + 1);
            first = tied;
        }
    }

private:
    std::string_view name(const Entry &entry) const
    {
        return {m_text + m_starts[entry.index], m_starts[entry.index + 1] - m_starts[entry.index]};
    }

    void sortTies(Entry *first, Entry *last, std::size_t depth) const
    {
        // A name holds no zero byte, so one that ends within the compared pieces has the same
        // key as every other that does: those come first, in the order of their bytes.
        const std::size_t compared = depth * kPiece;
        Entry *longer =
            std::partition(first, last, [&](const Entry &e) { return name(e).size() <= compared; });
        std::sort(first, longer, [&](const Entry &a, const Entry &b) {
            const int byName = name(a).compare(name(b));
            return byName != 0 ? byName < 0 : a.index < b.index;
        });
        if (last - longer < 2)
            return;
        for (Entry *e = longer; e != last; ++e)
            PutPiece(name(*e), compared, *e);
        sort(longer, last, depth);
    }

    const char *m_text;
    const std::uint32_t *m_starts;
};

} // namespace

NameList::NameList(NameList &&other) noexcept
    : m_text(std::exchange(other.m_text, {})), m_starts(std::exchange(other.m_starts, {})),
      m_order(std::exchange(other.m_order, {})), m_count(std::exchange(other.m_count, 0))
{}

NameList &NameList::operator=(NameList &&other) noexcept
{
    if (this != &other) {
        NameList old(std::move(*this));
        m_text = std::exchange(other.m_text, {});
        m_starts = std::exchange(other.m_starts, {});
        m_order = std::exchange(other.m_order, {});
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

NameList::~NameList()
{
    const bool large = m_count >= kLargeListing;
    Release(m_text);
    Release(m_starts);
    Release(m_order);
    if (large)
        ReturnFreedMemory();
}

void NameList::append(std::string_view name)
{
    if (m_text.size + name.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_count >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::length_error("Too many names");
    if (m_starts.size == 0) {
        const std::uint32_t zero = 0;
        Append(m_starts, &zero, 1);
    }
    Append(m_text, name.data(), name.size());
    const auto end = static_cast<std::uint32_t>(m_text.size);
    Append(m_starts, &end, 1);
    ++m_count;
}

std::string_view NameList::at(std::size_t row) const
{
    const std::uint32_t index = m_order.data ? m_order.data[row] : static_cast<std::uint32_t>(row);
    return {m_text.data + m_starts.data[index], m_starts.data[index + 1] - m_starts.data[index]};
}

void NameList::sort()
{
    Release(m_order);
    ShrinkToFit(m_text);
    ShrinkToFit(m_starts);
    if (m_count < 2)
        return;
    // Sized from the number of names, and afterwards shrunk in place to the order itself: the
    // order never needs memory of its own beside the entries.
    auto *entries = static_cast<Entry *>(std::malloc(m_count * sizeof(Entry)));
    if (entries == nullptr)
        throw std::bad_alloc();
    for (std::uint32_t index = 0; index < m_count; ++index) {
        entries[index].index = index;
        PutPiece(at(index), 0, entries[index]);
    }
    Sorter(m_text.data, m_starts.data).sort(entries, entries + m_count, 0);
    auto *bytes = reinterpret_cast<unsigned char *>(entries);
    for (std::size_t row = 0; row < m_count; ++row) {
        // Row r is written over bytes that belonged to entries before r, all read already.
        const std::uint32_t index = entries[row].index;
        std::memcpy(bytes + row * sizeof index, &index, sizeof index);
    }
    m_order.data = static_cast<std::uint32_t *>(static_cast<void *>(entries));
    m_order.capacity = m_count * sizeof(Entry) / sizeof(std::uint32_t);
    m_order.size = m_count;
    ShrinkToFit(m_order);
    if (m_count >= kLargeListing)
        ReturnFreedMemory();
}

std::size_t NameList::bytes() const
{
    return m_text.capacity + (m_starts.capacity + m_order.capacity) * sizeof(std::uint32_t);
}

} // namespace dunvari
