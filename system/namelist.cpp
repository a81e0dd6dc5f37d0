#include "namelist.h"

#include "casefold.h"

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
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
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

// Room for count more values.
template <typename Buffer> void Reserve(Buffer &buffer, std::size_t count)
{
    if (buffer.size + count > buffer.capacity)
        Reallocate(buffer, std::max({buffer.size + count, buffer.capacity * 2, std::size_t{64}}));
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

// Copies from one to two words' worth of bytes as two words that may overlap.
template <typename Word> void CopyAsTwoWords(char *to, const char *from, std::size_t size)
{
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// Most names are shorter than two words: copied inline they cost less than a library call each.
void CopyName(char *to, std::string_view name)
{
    if (name.size() >= 8 && name.size() <= 16)
        CopyAsTwoWords<std::uint64_t>(to, name.data(), name.size());
    else if (name.size() >= 4 && name.size() < 8)
        CopyAsTwoWords<std::uint32_t>(to, name.data(), name.size());
    else
        std::memcpy(to, name.data(), name.size());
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

// Asks for the pages of bytes that are about to be written in one call, where the system can:
// each page the program first writes to otherwise costs a fault of its own, which takes longer
// than filling the page, most of all in a virtual machine.
void PrepareForWriting(void *data, std::size_t bytes)
{
#ifdef __linux__
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older ones refuse it, which costs nothing
#endif
    const std::uintptr_t page = static_cast<std::uintptr_t>(::getpagesize());
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + bytes;
    if (begin < end)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

// The text's pages are asked for this many bytes ahead of the names, so that what is resident
// but not yet written stays small.
constexpr std::size_t kTextAhead = 256 * 1024;

// Sorting compares fixed-size pieces of the fold keys held in the sort entries, which settle
// nearly every comparison without touching the names; only the entries whose pieces tie read
// their names again, for the next piece. Twelve bytes an entry keep the sort's peak, the names
// and their entries together, near the size of the names themselves.
constexpr std::size_t kPiece = 8;

// The text ends with this many zero bytes, so that a piece's bytes are read in one fixed-size
// load whatever the length of the name.
constexpr std::size_t kTextPadding = 16;

struct Entry
{
    std::uint32_t high;
    std::uint32_t low;
    std::uint32_t start;
};
static_assert(sizeof(Entry) == 12);

std::uint64_t Key(const Entry &entry)
{
    return std::uint64_t{entry.high} << 32 | entry.low;
}

// A lambda, unlike a function pointer, lets std::sort inline the comparison.
constexpr auto kOrderedByPiece = [](const Entry &a, const Entry &b) { return Key(a) < Key(b); };

// The pieces are worked on as two words read straight from the text, byte i of the window at
// bits 8i and up, as the targets' byte order has it.
static_assert(std::endian::native == std::endian::little, "pieces assume little-endian words");

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The low `count` bytes of a word, count from 0 to 8.
constexpr std::uint64_t LowBytes(std::size_t count)
{
    return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// Keeps the first `count` bytes of the sixteen, count from 0 to 16.
void KeepBytes(std::uint64_t (&words)[2], std::size_t count)
{
    words[0] &= LowBytes(count);
    words[1] &= count <= 8 ? 0 : LowBytes(count - 8);
}

// How many of the bytes of a piece and the one after it come before a zero byte; sixteen bytes
// from `piece` on are read. A library call for nine bytes would cost more than the piece itself.
std::size_t BytesBeforeZero(const char *piece)
{
    constexpr std::size_t kLooked = kPiece + 1;
    std::uint64_t words[2];
    std::memcpy(words, piece, sizeof words);
    for (std::size_t i = 0; i < 2; ++i) {
        // A word's lowest zero byte sets the lowest bit of this mask; bytes above it may set
        // others.
        const std::uint64_t zeros = (words[i] - kOnes) & ~words[i] & kHighs;
        if (zeros != 0)
            return std::min(kLooked, 8 * i + std::countr_zero(zeros) / 8);
    }
    return kLooked;
}

// Whether the first `count` bytes of a name are ASCII, count a multiple of eight; a word is read
// past the name only where the name holds a byte that is not.
bool AsciiBefore(const char *name, std::size_t count)
{
    for (std::size_t i = 0; i < count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name + i, sizeof word);
        if ((word & kHighs) != 0)
            return false;
    }
    return true;
}

// Bytes kPiece of the fold key of a name from byte `from` of the key on, zero past its end. Where
// the name is ASCII before `from`, the key's bytes lie where the name's do, and the piece is
// folded from a window of the name: sixteen bytes from the byte before the piece, read whole as
// the name is followed by a zero byte and the padding and preceded by a zero byte or a name's last
// byte, the zero byte that ends the name telling its length within the window. After a letter
// that is not ASCII, whose fold may change its length, the key is folded from the name's start.
void PutPiece(const char *name, std::size_t from, Entry &entry)
{
    std::uint64_t words[2];
    if (AsciiBefore(name, from)) {
        const std::size_t left = BytesBeforeZero(name + from);
        if (left == 0) {
            entry.high = entry.low = 0;
            return;
        }
        // The window; the piece itself starts at its byte 1.
        std::memcpy(words, name + from - 1, sizeof words);
        KeepBytes(words, 1 + left);
        words[0] &= ~std::uint64_t{0xFF};
        if (((words[0] | words[1]) & kHighs) == 0) {
            // Most names are ASCII: "A" to "Z" get 0x20, sixteen bytes in two steps.
            for (std::uint64_t &word : words)
                word |=
                    (((word + (0x80 - 'A') * kOnes) & ~(word + (0x7F - 'Z') * kOnes)) & kHighs) >>
                    2;
            KeepBytes(words, 1 + std::min(kPiece, left));
            words[0] = words[0] >> 8 | words[1] << 56;
        } else {
            // The piece's bytes come from at most kPiece characters of at most four bytes.
            const char *piece = name + from;
            char folded[kPiece];
            FoldCasePiece(std::string_view(piece, strnlen(piece, 4 * kPiece)), 0, folded, kPiece);
            std::memcpy(words, folded, kPiece);
        }
    } else {
        char folded[kPiece];
        FoldCasePiece(name, from, folded, kPiece);
        std::memcpy(words, folded, kPiece);
    }
    const std::uint64_t key = __builtin_bswap64(words[0]);
    entry.high = static_cast<std::uint32_t>(key >> 32);
    entry.low = static_cast<std::uint32_t>(key);
}

unsigned DigitOf(const Entry &entry, std::size_t byte)
{
    return byte < 4 ? static_cast<unsigned>(entry.high >> (24 - 8 * byte)) & 0xFFu
                    : static_cast<unsigned>(entry.low >> (24 - 8 * (byte - 4))) & 0xFFu;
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
    Sorter(const char *text, const Entry *end) : m_text(text), m_end(end) {}

    // Entries whose keys agree in their first `depth` pieces, the next piece in place.
    void sort(Entry *first, Entry *last, std::size_t depth) const
    {
        SortByPiece(first, last, 0);
        while (first != last) {
            Entry *tied = first + 1;
            while (tied != last && Key(*first) == Key(*tied))
                ++tied;
            if (tied - first > 1)
                sortTies(first, tied, depth + 1);
            first = tied;
        }
    }

private:
    std::string_view name(const Entry &entry) const { return m_text + entry.start; }

    void sortTies(Entry *first, Entry *last, std::size_t depth) const
    {
        const std::size_t compared = depth * kPiece;
        // The tied entries share their last piece: when its last byte is zero, their names ended
        // within it, and each gets an empty piece now.
        const bool ended = (first->low & 0xFFu) == 0;
        // One pass reads each name once for its next piece, with the names some entries ahead,
        // in this group or the next ones, already on their way from memory: the names lie in the
        // order the folder gave them, not this one. A name that ends exactly at the compared
        // pieces gets an empty piece too.
        constexpr std::ptrdiff_t kAhead = 16;
        for (Entry *e = first; e != last; ++e) {
            if (ended) {
                e->high = e->low = 0;
                continue;
            }
            if (m_end - e > kAhead) {
                // The piece's window may reach into the next cache line.
                const char *ahead = m_text + e[kAhead].start + compared - 1;
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 15);
            }
            PutPiece(m_text + e->start, compared, *e);
        }
        // A name holds no zero byte, so those that ended have the same key as each other: they
        // come first, in the order of their bytes.
        Entry *longer = std::partition(first, last, [](const Entry &e) { return Key(e) == 0; });
        std::sort(first, longer, [&](const Entry &a, const Entry &b) {
            const int byName = name(a).compare(name(b));
            return byName != 0 ? byName < 0 : a.start < b.start;
        });
        if (last - longer < 2)
            return;
        sort(longer, last, depth);
    }

    const char *m_text;
    const Entry *m_end;
};

} // namespace

NameList::NameList(NameList &&other) noexcept
    : m_text(std::exchange(other.m_text, {})), m_order(std::exchange(other.m_order, {})),
      m_repeated(std::exchange(other.m_repeated, {})), m_count(std::exchange(other.m_count, 0)),
      m_names(std::exchange(other.m_names, 0)),
      m_textPrepared(std::exchange(other.m_textPrepared, 0))
{}

NameList &NameList::operator=(NameList &&other) noexcept
{
    if (this != &other) {
        NameList old(std::move(*this));
        m_text = std::exchange(other.m_text, {});
        m_order = std::exchange(other.m_order, {});
        m_repeated = std::exchange(other.m_repeated, {});
        m_count = std::exchange(other.m_count, 0);
        m_names = std::exchange(other.m_names, 0);
        m_textPrepared = std::exchange(other.m_textPrepared, 0);
    }
    return *this;
}

NameList::~NameList()
{
    const bool large = m_count >= kLargeListing;
    Release(m_text);
    Release(m_order);
    Release(m_repeated);
    if (large)
        ReturnFreedMemory();
}

void NameList::append(std::string_view name)
{
    append(name, 1);
}

void NameList::append(std::string_view name, std::size_t rows)
{
    if (rows == 0)
        return;
    if (m_text.size + name.size() + 1 + kTextPadding > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Too many names");
    // The list models count rows in an int.
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max()) - m_count)
        throw std::length_error("Too many names");
    // The zero byte before the first name.
    const std::size_t leading = m_text.size == 0 ? 1 : 0;
    Reserve(m_text, leading + name.size() + 1);
    if (leading != 0)
        m_text.data[m_text.size++] = 0;
    if (m_text.size + name.size() + 1 > m_textPrepared) {
        m_textPrepared = std::min(m_text.capacity, m_text.size + kTextAhead);
        if (m_text.capacity >= kTextAhead)
            PrepareForWriting(m_text.data + m_text.size, m_textPrepared - m_text.size);
    }
    char *at = m_text.data + m_text.size;
    CopyName(at, name);
    at[name.size()] = 0;
    if (rows > 1) {
        Reserve(m_repeated, 1);
        m_repeated.data[m_repeated.size++] = {static_cast<std::uint32_t>(at - m_text.data),
                                              static_cast<std::uint32_t>(rows - 1)};
    }
    m_text.size += name.size() + 1;
    m_count += rows;
    ++m_names;
}

std::string_view NameList::at(std::size_t row) const
{
    return m_text.data + m_order.data[row];
}

void NameList::sort()
{
    Release(m_order);
    if (m_count == 0)
        return;
    Reallocate(m_text, m_text.size + kTextPadding);
    std::memset(m_text.data + m_text.size, 0, kTextPadding);
    // Sized from the number of names, and afterwards shrunk in place to the order itself: unless
    // a name has several rows, the order never needs memory of its own beside the entries.
    auto *entries = static_cast<Entry *>(std::malloc(m_names * sizeof(Entry)));
    if (entries == nullptr)
        throw std::bad_alloc();
    if (m_names >= kLargeListing)
        PrepareForWriting(entries, m_names * sizeof(Entry));
    std::size_t start = 1;
    for (std::size_t index = 0; index < m_names; ++index) {
        entries[index].start = static_cast<std::uint32_t>(start);
        PutPiece(m_text.data + start, 0, entries[index]);
        start += std::strlen(m_text.data + start) + 1;
    }
    Sorter(m_text.data, entries + m_names).sort(entries, entries + m_names, 0);
    if (m_repeated.size == 0) {
        auto *bytes = reinterpret_cast<unsigned char *>(entries);
        for (std::size_t row = 0; row < m_count; ++row) {
            // Row r is written over bytes that belonged to entries before r, all read already.
            const std::uint32_t at = entries[row].start;
            std::memcpy(bytes + row * sizeof at, &at, sizeof at);
        }
        m_order.data = static_cast<std::uint32_t *>(static_cast<void *>(entries));
        m_order.capacity = m_count * sizeof(Entry) / sizeof(std::uint32_t);
        m_order.size = m_count;
        ShrinkToFit(m_order);
    } else {
        // More rows than entries may not fit in the entries' room: the order gets its own.
        Reallocate(m_order, m_count);
        for (std::size_t index = 0; index < m_names; ++index) {
            const std::uint32_t at = entries[index].start;
            const auto repeated = std::lower_bound(
                m_repeated.data, m_repeated.data + m_repeated.size, at,
                [](const Repeated &r, std::uint32_t start) { return r.start < start; });
            const std::size_t rows =
                repeated != m_repeated.data + m_repeated.size && repeated->start == at
                    ? 1 + std::size_t{repeated->more}
                    : 1;
            std::fill_n(m_order.data + m_order.size, rows, at);
            m_order.size += rows;
        }
        std::free(entries);
    }
    if (m_count >= kLargeListing)
        ReturnFreedMemory();
}

std::size_t NameList::bytes() const
{
    return m_text.capacity + m_order.capacity * sizeof(std::uint32_t) +
           m_repeated.capacity * sizeof(Repeated);
}

} // namespace dunvari
