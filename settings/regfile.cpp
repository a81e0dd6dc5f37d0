#include "regfile.h"

#include "bytebits.h"
#include "hexnumber.h"
#include "utf16.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dunvari {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kRootName = "hkey_current_user";
constexpr std::string_view kSectionRoot = "[hkey_current_user\\";
// The longest type that the data of a value can begin with, its colon included:
// "hex(ffffffff):".
constexpr std::size_t kLongestType = 14;
// A line at least this long is given room for the rest of the file.
constexpr std::size_t kLongLine = 1 << 20;
// The shortest line that may name a kept key: "[hkey_current_user]".
constexpr int kShortestSection = 19;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A quoted name or text with the escapes \\ and \"; s starts at the opening quote. The text goes
// to put in runs, each a view into s, found by searching: a text of a hundred megabytes is not
// looked at a byte at a time. Returns the rest after the closing quote, or none when the quote is
// not closed.
template <typename Put> std::optional<std::string_view> Unquote(std::string_view s, Put put)
{
    std::size_t i = 1;
    std::size_t quote = s.find('"', i);
    for (;;) {
        if (quote == std::string_view::npos)
            return std::nullopt;
        const void *backslash = std::memchr(s.data() + i, '\\', quote - i);
        const std::size_t end =
            backslash ? static_cast<std::size_t>(static_cast<const char *>(backslash) - s.data())
                      : quote;
        put(s.substr(i, end - i));
        if (end == quote)
            return s.substr(quote + 1);
        // An escaped backslash or quote, or a backslash that stands for itself.
        const bool escape = end + 1 < s.size() && (s[end + 1] == '\\' || s[end + 1] == '"');
        put(s.substr(end + escape, 1));
        i = end + 1 + escape;
        if (i > quote)
            quote = s.find('"', i);
    }
}

std::optional<std::string_view> ParseQuoted(std::string_view s, std::string &out)
{
    return Unquote(s, [&out](std::string_view run) { out += run; });
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether s begins with prefix, which is folded already; without a folded copy of s, as every
// line of a key is asked.
bool StartsWithFolded(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    std::size_t i = 0;
    // Eight bytes at a time: each of 'A' to 'Z' gets the bit that makes it lower case.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    for (; i + 8 <= prefix.size(); i += 8) {
        std::uint64_t word = 0;
        std::uint64_t folded = 0;
        std::memcpy(&word, s.data() + i, 8);
        std::memcpy(&folded, prefix.data() + i, 8);
        const std::uint64_t low = word & (kOnes * 0x7F);
        const std::uint64_t upper =
            ((low + kOnes * (0x80 - 'A')) ^ (low + kOnes * (0x80 - 'Z' - 1))) & ~word &
            (kOnes << 7);
        if ((word | upper >> 2) != folded)
            return false;
    }
    for (; i < prefix.size(); ++i) {
        if (FoldAscii(s[i]) != prefix[i])
            return false;
    }
    return true;
}

// ParseKeyPath into out, whose room a reader reuses from section to section.
bool ParseKeyPathInto(std::string_view path, std::string &out)
{
    const std::size_t slash = path.find('\\');
    const std::string_view root = path.substr(0, slash);
    if (root.size() != kRootName.size() || !StartsWithFolded(root, kRootName))
        return false;
    out.clear();
    if (slash == std::string_view::npos)
        return true;
    const std::string_view rest = path.substr(slash + 1);
    if (rest.empty() || rest.front() == '\\' || rest.back() == '\\' ||
        rest.find("\\\\") != std::string_view::npos)
        return false;
    out.resize(rest.size());
    std::transform(rest.begin(), rest.end(), out.begin(), FoldAscii);
    return true;
}

// A list of hex bytes given piece by piece, each byte written in at most two digits between
// blanks and followed by a comma, the last one's comma optional; so that a value continued over
// many lines is never held as text.
class HexList
{
public:
    void Add(std::string_view text)
    {
        // Bytes are gathered before they are appended, and the state is held in locals: to the
        // compiler a byte written could be any member, which it would then read again.
        std::array<char, 256> out;
        std::size_t count = 0;
        int byte = m_byte;
        int digits = m_digits;
        bool tokenEnded = m_tokenEnded;
        bool invalid = m_invalid;
        for (std::size_t i = 0; i < text.size() && !invalid;) {
            if (count == out.size()) {
                m_bytes.append(out.data(), count);
                count = 0;
            }
            // Most of a list, as the system writes it: two digits and a comma, or one.
            if (digits == 0 && i + 3 <= text.size()) {
                const int high = HexDigit(text[i]);
                const int low = HexDigit(text[i + 1]);
                if (high >= 0 && low >= 0 && text[i + 2] == ',') {
                    out[count++] = static_cast<char>(high << 4 | low);
                    i += 3;
                    continue;
                }
                if (high >= 0 && text[i + 1] == ',') {
                    out[count++] = static_cast<char>(high);
                    i += 2;
                    continue;
                }
            }
            const char c = text[i++];
            if (const int digit = HexDigit(c); digit >= 0) {
                invalid = tokenEnded || digits == 2;
                byte = byte << 4 | digit;
                ++digits;
            } else if (c == ',') {
                // Only the trailing comma a continued line leaves behind follows no byte.
                invalid = digits == 0;
                out[count++] = static_cast<char>(byte);
                byte = 0;
                digits = 0;
                tokenEnded = false;
            } else if (IsBlank(c)) {
                tokenEnded = digits != 0;
            } else {
                invalid = true;
            }
        }
        m_bytes.append(out.data(), count);
        m_byte = byte;
        m_digits = digits;
        m_tokenEnded = tokenEnded;
        m_invalid = invalid;
    }
    std::optional<std::string> Finish()
    {
        if (m_invalid)
            return std::nullopt;
        if (m_digits != 0)
            m_bytes += static_cast<char>(m_byte);
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    int m_byte = 0;
    int m_digits = 0;
    bool m_tokenEnded = false;
    bool m_invalid = false;
};

// Hex bytes as the data of a value of type: text types of a version 5 file are UTF-16LE.
RegistryData HexData(std::uint32_t type, std::string bytes, bool version5)
{
    const bool utf16Text = type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
    return version5 && utf16Text ? Utf8FromUtf16Le(bytes) : std::move(bytes);
}

std::optional<std::string> ParseHexBytes(std::string_view list)
{
    HexList bytes;
    bytes.Add(list);
    return bytes.Finish();
}

// Where c first is in s, or npos: the first bytes looked at one by one, as in a file of short
// lines a call to memchr for each costs more than its search.
[[gnu::always_inline]] inline std::size_t FindByte(std::string_view s, char c)
{
    const std::size_t nearby = std::min<std::size_t>(s.size(), 16);
    for (std::size_t i = 0; i < nearby; ++i) {
        if (s[i] == c)
            return i;
    }
    if (nearby == s.size())
        return std::string_view::npos;
    const void *at = std::memchr(s.data() + nearby, c, s.size() - nearby);
    return at ? static_cast<std::size_t>(static_cast<const char *>(at) - s.data())
              : std::string_view::npos;
}

// The 64 bytes at text[at] on, for the bits of a step; where fewer than room's are left, room
// holds them followed by bytes that are none of those judged.
template <std::size_t N>
const char *StepAt(std::string_view text, std::size_t at, std::array<char, N> &room)
{
    if (text.size() - at >= N)
        return text.data() + at;
    room.fill(0);
    std::memcpy(room.data(), text.data() + at, text.size() - at);
    return room.data();
}

// a + b: carry brings the carry of the 64 bytes before in and takes this one's on.
std::uint64_t Sum(std::uint64_t a, std::uint64_t b, bool &carry)
{
    std::uint64_t sum = 0;
    const bool once = __builtin_add_overflow(a, b, &sum);
    carry = __builtin_add_overflow(sum, std::uint64_t{carry}, &sum) || once;
    return sum;
}

// For each start, the first of stops at or after it: a start's carry runs through the bytes
// that are not stops.
std::uint64_t FirstOf(std::uint64_t starts, std::uint64_t stops, bool &carry)
{
    return Sum(~stops, starts, carry) & stops;
}

// For each mark, the first of stops after it.
std::uint64_t FirstAfter(std::uint64_t marks, std::uint64_t stops, bool &carry)
{
    const std::uint64_t found = FirstOf(marks << 1, stops, carry);
    carry = carry || marks >> 63;
    return found;
}

// Marks moved on by a byte.
std::uint64_t Moved(std::uint64_t marks, bool &carry)
{
    const std::uint64_t moved = marks << 1 | std::uint64_t{carry};
    carry = marks >> 63;
    return moved;
}

// The bytes after a run of backslashes of odd length, those a quoted name's escapes take; odd
// says whether a run of odd length so far goes on past the 64 bytes.
std::uint64_t Escaped(std::uint64_t backslash, bool &odd)
{
    constexpr std::uint64_t kEven = 0x5555555555555555;
    // A run that goes on from the bytes before starts as if at an odd byte where its length so
    // far is odd.
    const std::uint64_t evenStart = kEven ^ std::uint64_t{odd};
    const std::uint64_t starts = backslash & ~(backslash << 1);
    const std::uint64_t fromEven = backslash + (starts & evenStart);
    std::uint64_t fromOdd = 0;
    const bool endsOdd = __builtin_add_overflow(backslash, starts & ~evenStart, &fromOdd);
    fromOdd |= std::uint64_t{odd};
    odd = endsOdd;
    return (fromEven & ~backslash & ~kEven) | (fromOdd & ~backslash & kEven);
}

// The lines of a text, 64 bytes at a time: which line ends close lines that may matter, known
// from bits without a branch for each line, as a file of tiny lines otherwise holds the window.
class LineBits
{
public:
    // Bit i stands for the line end at byte i.
    struct Ends
    {
        std::uint64_t all = 0;
        std::uint64_t blank = 0;
        // Lines long enough to name a kept key that begin with '[' and end in ']', and are no
        // line of a value that goes on.
        std::uint64_t section = 0;
        // Lines after which a value of another key goes on.
        std::uint64_t goesOn = 0;
        // Lines that begin with '[', '"' or '@'.
        std::uint64_t sectionOrValue = 0;
    };

    // The first bytes start a line, within a value of another key that goes on or not.
    explicit LineBits(bool continuing) : m_goesOn(continuing) {}

    // The 64 bytes that follow those of the last call.
    Ends Next(const char *bytes)
    {
        const ByteBits b = BitsOf(bytes);
        const std::uint64_t first = FirstAfter(b.lineEnd, ~b.blank, m_lineStart);
        const std::uint64_t nameEnd =
            FirstAfter(first & b.quote, (b.quote & ~Escaped(b.backslash, m_odd)) | b.lineEnd,
                       m_name) &
            b.quote;
        const std::uint64_t equals =
            FirstAfter(nameEnd | (first & b.at), ~b.blank, m_afterName) & b.equals;
        const std::uint64_t h = FirstAfter(equals, ~b.blank, m_afterEquals) & b.h;
        const std::uint64_t x = Moved(Moved(h, m_h) & b.e, m_e) & b.x;

        // Ends that follow another within 1 to 19 bytes, so of lines shorter than a section that
        // may name a kept key: each end spread over the bytes after it, these 64 bytes the high
        // half of the 128 that the last 64 begin, by shifts that double what they cover.
        std::uint64_t high = b.lineEnd << 1 | m_lineEnds >> 63;
        std::uint64_t low = m_lineEnds << 1;
        const auto spread = [&high, &low](int shift) {
            high |= high << shift | low >> (64 - shift);
            low |= low << shift;
        };
        for (const int shift : {1, 2, 4, 8})
            spread(shift);
        static_assert(kShortestSection == 19);
        spread(3);
        const std::uint64_t shorterThanSection = high & b.lineEnd;
        m_lineEnds = b.lineEnd;

        // A value goes on over the lines that end in '\\' after its first: the carry of its first
        // line's end runs through them, and through the bytes between, to the end of the line
        // that ends it.
        const std::uint64_t continued =
            FirstAfter(b.backslash, ~b.blank, m_afterBackslash) & b.lineEnd;
        const std::uint64_t starts = FirstOf(x, b.lineEnd, m_hex) & continued;
        const std::uint64_t through = continued | ~b.lineEnd;
        const std::uint64_t sum = Sum(through, starts, m_goesOn);
        // The lines of a value after its first, up to the one that ends it: what the carry changed.
        const std::uint64_t inValue = through ^ sum;

        Ends ends;
        ends.all = b.lineEnd;
        ends.blank = first & b.lineEnd;
        ends.section = FirstOf(first & b.opening, b.lineEnd, m_opened) &
                       FirstAfter(b.closing, ~b.blank, m_afterClosing) & b.lineEnd &
                       ~shorterThanSection & ~inValue;
        ends.goesOn = continued & (starts | ~sum);
        ends.sectionOrValue = FirstOf(first & (b.opening | b.quote | b.at), b.lineEnd, m_line);
        return ends;
    }

private:
    bool m_lineStart = true;
    bool m_odd = false;
    bool m_name = false;
    bool m_afterName = false;
    bool m_afterEquals = false;
    bool m_h = false;
    bool m_e = false;
    bool m_afterBackslash = false;
    bool m_opened = false;
    bool m_afterClosing = false;
    bool m_hex = false;
    bool m_goesOn = false;
    bool m_line = false;
    // The last 64 bytes' line ends; the text starts after one.
    std::uint64_t m_lineEnds = std::uint64_t{1} << 63;
};

// One read of a registry file: the bytes until their encoding is known, the line being read,
// and what the lines said so far. It lives for the read only; what a later read needs to go on
// is left in the file's plain resume state.
class Reader
{
public:
    Reader(const std::set<std::string> &keys, std::uint64_t expectedSize,
           std::optional<RegFile> from);

    void Read(std::string_view bytes);
    // Nothing more read can change what the file says, nor why it is no registry file.
    bool Done() const
    {
        return m_at.stopped && (m_at.utf16 || m_at.firstRawLineDone || m_file.firstLineHasNul);
    }
    RegFile Finish();

private:
    enum class LineKind
    {
        Undecided,
        Header,
        Section,
        Value,
        Continuation,
        Ignored
    };
    enum class ValueState
    {
        Start,
        Name,
        NameEscape,
        AfterName,
        AfterEquals,
        Prefix,
        Data,
        NoContinuation
    };
    // How far a value line's beginning is read: its state, and the first bytes of its data, up
    // to three.
    struct ValueScan
    {
        ValueState state = ValueState::Start;
        std::array<char, 3> prefix{};
        std::size_t prefixLength = 0;
    };

    // What a line is, by its first byte that is not blank.
    static LineKind KindOf(char first)
    {
        if (first == '[')
            return LineKind::Section;
        return first == '"' || first == '@' ? LineKind::Value : LineKind::Ignored;
    }
    void DecideEncoding();
    void Decode(std::string_view bytes, std::uint64_t offset);
    void Segment(std::string_view text);
    void NewLine(std::uint64_t end);
    void TakeResume();
    bool CanPassBy() const;
    bool MayNameKeptKey(std::string_view line) const;
    std::size_t PassBy(std::string_view text);
    void PassedBy(bool blank, std::uint64_t end);
    bool CanTakeValueLines() const;
    std::size_t TakeValueLines(std::string_view text);
    template <typename EndOf> void Lines(std::string_view text, const EndOf &endOf);
    void DecodeUtf16(std::string_view bytes, std::uint64_t offset);
    template <typename Add> char *Decoded(char *out, const Add &add);
    void Piece(std::string_view piece);
    void AddToLine(std::string_view piece);
    void Summarize(std::string_view content);
    void EndLine();
    [[gnu::always_inline]] static void RunValue(ValueScan &scan, std::string_view content);
    void KeptValue(bool continues);
    void HeaderLine(std::string_view line);
    void EndSection();
    void CountKeyLine();
    void AddParent(const std::string &key);
    void StoreValue(std::string_view name, std::string &line, std::string_view data);
    void Store(std::string_view name, RegistryValue value, bool deleted);
    void ContinueValue(std::string_view text);
    void EndValue();

    RegFile m_file;
    std::size_t m_longestKey = 0;
    // The state between lines, as a read that goes on starts from it.
    RegFileResume m_at;
    // The kept key that m_at.current names, in m_file.read.
    const std::string *m_currentKey = nullptr;
    // Whether the last line that PassBy passed was blank.
    bool m_passedBlank = false;
    // The last line end a read can go on from; while m_resumeIsAt, m_at is still the state there.
    std::uint64_t m_resumeOffset = 0;
    bool m_resumeIsAt = false;
    RegFileUndo m_undo;
    // Effects of the lines after the last point a read can go on from are noted to be taken back.
    bool m_finishing = false;

    std::uint64_t m_expectedSize = 0;
    std::uint64_t m_chunkStart = 0;
    std::uint64_t m_offset = 0;
    std::string m_start;
    bool m_encodingKnown = false;
    Utf16Decoder m_decoder;
    int m_oddByte = -1;
    bool m_pendingHigh = false;
    // A piece of UTF-16 as UTF-8: never cleared, as the decoding writes it whole each time.
    std::unique_ptr<char[]> m_decodedRoom;
    std::size_t m_decodedSize = 0;
    std::string_view m_decoded;
    // Where each line end of m_decoded is in it, and the file offset after it.
    std::vector<std::pair<std::size_t, std::uint64_t>> m_lineEnds;
    std::string m_unit;
    bool m_textEmpty = true;
    char m_lastChar = 0;

    // The line being read.
    LineKind m_kind = LineKind::Header;
    bool m_lineHasContent = false;
    // Only a line of a kept key keeps its bytes, and a value of a kept key continued over lines.
    bool m_keepBytes = false;
    std::string m_whole;
    std::string m_head;
    // A section's key path, folded.
    std::string m_path;
    char m_lastContent = 0;
    char m_beforeLastContent = 0;
    char m_previous = 0;
    std::size_t m_length = 0;
    std::size_t m_contentLength = 0;
    bool m_doubleBackslash = false;
    ValueScan m_value;

    // A value of a kept key continued over lines: its text until its type is known, then its
    // bytes.
    std::string m_valueName;
    std::string m_joined;
    std::optional<HexList> m_hex;
    std::uint32_t m_hexType = kRegBinary;
    bool m_valueInvalid = false;
    // The bytes of a kept value's lines, as TakeValueLines gathers them.
    std::unique_ptr<char[]> m_joinedRoom;
    std::size_t m_joinedSize = 0;
};

Reader::Reader(const std::set<std::string> &keys, std::uint64_t expectedSize,
               std::optional<RegFile> from)
    : m_expectedSize(expectedSize)
{
    std::set<std::string, std::less<>> folded;
    for (const std::string &key : keys) {
        m_longestKey = std::max(m_longestKey, key.size());
        folded.insert(FoldRegistryName(key));
    }
    if (!from || from->read != folded || !CanReadOn(*from)) {
        m_file.read = std::move(folded);
        return;
    }
    m_file = std::move(*from);
    m_at = m_file.resume;
    RegFileUndo undo = std::exchange(m_file.undo, {});
    if (undo.value) {
        auto &values = m_file.keys[undo.value->key].values;
        if (undo.value->before)
            values.insert_or_assign(undo.value->name, std::move(*undo.value->before));
        else
            values.erase(undo.value->name);
    }
    if (undo.key)
        m_file.keys.erase(*undo.key);
    for (const std::string &parent : undo.parents)
        m_file.parents.erase(parent);
    if (m_at.current >= 0)
        m_currentKey = &*std::next(m_file.read.begin(), m_at.current);
    m_offset = m_at.offset;
    m_resumeOffset = m_at.offset;
    m_resumeIsAt = true;
    m_encodingKnown = true;
    m_textEmpty = false;
    m_lastChar = '\n';
    m_kind = m_at.continuing ? LineKind::Continuation : LineKind::Undecided;
}

void Reader::Read(std::string_view bytes)
{
    m_chunkStart = m_offset;
    if (!m_at.firstRawLineDone) {
        const std::size_t lf = bytes.find('\n');
        m_file.firstLineHasNul =
            m_file.firstLineHasNul || bytes.substr(0, lf).find('\0') != std::string_view::npos;
        m_at.firstRawLineDone = lf != std::string_view::npos;
    }
    if (!m_encodingKnown) {
        const std::size_t take = std::min(bytes.size(), kUtf8ByteOrderMark.size() - m_start.size());
        m_start.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        m_offset += take;
        if (m_start.size() < kUtf8ByteOrderMark.size())
            return;
        DecideEncoding();
    }
    Decode(bytes, m_offset);
    m_offset += bytes.size();
}

void Reader::DecideEncoding()
{
    m_encodingKnown = true;
    m_at.utf16 = m_start.starts_with(kUtf16LeByteOrderMark);
    std::string_view start = m_start;
    std::size_t skip = 0;
    if (m_at.utf16)
        skip = kUtf16LeByteOrderMark.size();
    else if (start.starts_with(kUtf8ByteOrderMark))
        skip = kUtf8ByteOrderMark.size();
    Decode(start.substr(skip), skip);
}

// Lines are found in the bytes themselves, so that a read can go on from the byte after one.
void Reader::Decode(std::string_view bytes, std::uint64_t offset)
{
    if (m_at.stopped)
        return;
    if (!m_at.utf16) {
        Lines(bytes, [offset](std::size_t lf) { return offset + lf + 1; });
        return;
    }
    DecodeUtf16(bytes, offset);
    std::size_t next = 0;
    Lines(m_decoded, [this, &next](std::size_t lf) {
        while (m_lineEnds[next].first < lf)
            ++next;
        return m_lineEnds[next].second;
    });
}

// The text's lines; endOf gives the file offset after the line end at a place in text.
template <typename EndOf> void Reader::Lines(std::string_view text, const EndOf &endOf)
{
    const char *const start = text.data();
    const auto at = [start](std::string_view rest, std::size_t i) {
        return static_cast<std::size_t>(rest.data() - start) + i;
    };
    for (;;) {
        if (CanPassBy()) {
            const std::size_t passed = PassBy(text);
            if (passed > 0) {
                PassedBy(m_passedBlank, endOf(at(text, passed - 1)));
                text.remove_prefix(passed);
            }
        } else if (CanTakeValueLines()) {
            const std::size_t taken = TakeValueLines(text);
            if (taken > 0) {
                // Lines that a read cannot go on from, none of them blank.
                m_at.lastEndedLineBlank = false;
                m_lastChar = '\n';
                text.remove_prefix(taken);
            }
        }
        // A line that needs its summary, or the start of one that the next piece ends.
        const std::size_t lf = FindByte(text, '\n');
        Segment(text.substr(0, lf));
        if (lf == std::string_view::npos || m_at.stopped)
            return;
        NewLine(endOf(at(text, lf)));
        text.remove_prefix(lf + 1);
    }
}

// UTF-16LE bytes into m_decoded as UTF-8, and where each line end is in both.
void Reader::DecodeUtf16(std::string_view bytes, std::uint64_t offset)
{
    if (const std::size_t room = bytes.size() / 2 * 3 + 8; room > m_decodedSize) {
        m_decodedRoom = std::make_unique_for_overwrite<char[]>(room);
        m_decodedSize = room;
    }
    m_lineEnds.clear();
    char *const start = m_decodedRoom.get();
    char *out = start;
    std::size_t i = 0;
    const auto unit = [&](std::uint32_t u) {
        if (u == '\n') {
            if (m_pendingHigh)
                out = Decoded(out, [this](std::string &to) { m_decoder.Finish(to); });
            m_pendingHigh = false;
            m_lineEnds.emplace_back(static_cast<std::size_t>(out - start), offset + i);
            *out++ = '\n';
        } else if (u < 0x80 && !m_pendingHigh) {
            *out++ = static_cast<char>(u);
        } else if (!m_pendingHigh && (u < 0xD800 || u > 0xDFFF)) {
            // No pair to wait for: written as the decoder would.
            out += EncodeUtf8(u, out);
        } else {
            out = Decoded(out, [this, u](std::string &to) { m_decoder.Unit(u, to); });
            m_pendingHigh = u >= 0xD800 && u <= 0xDBFF;
        }
    };
    const auto byte = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    if (m_oddByte >= 0 && !bytes.empty()) {
        i = 1;
        unit(static_cast<std::uint32_t>(m_oddByte) | byte(0) << 8);
        m_oddByte = -1;
    }
    while (i + 1 < bytes.size()) {
        // ASCII other than a line end, most of a registry's text, copied in a loop of its own,
        // four units at a time where it can.
        for (;
             std::endian::native == std::endian::little && !m_pendingHigh && i + 8 <= bytes.size();
             i += 8) {
            std::uint64_t units = 0;
            std::memcpy(&units, bytes.data() + i, 8);
            constexpr std::uint64_t kLanes = 0x0001000100010001;
            const std::uint64_t lineEnds = units ^ (kLanes * '\n');
            if ((units & (kLanes * 0xFF80)) != 0 ||
                ((lineEnds - kLanes) & ~lineEnds & (kLanes << 15)) != 0)
                break;
            const std::uint64_t pairs = (units | units >> 8) & 0x0000FFFF0000FFFF;
            const auto four = static_cast<std::uint32_t>(pairs | pairs >> 16);
            std::memcpy(out, &four, 4);
            out += 4;
        }
        for (; !m_pendingHigh && i + 1 < bytes.size(); i += 2) {
            const unsigned char low = static_cast<unsigned char>(bytes[i]);
            if (bytes[i + 1] != 0 || low >= 0x80 || low == '\n')
                break;
            *out++ = static_cast<char>(low);
        }
        if (i + 1 >= bytes.size())
            break;
        const std::uint32_t u = byte(i) | byte(i + 1) << 8;
        i += 2;
        unit(u);
    }
    if (i < bytes.size())
        m_oddByte = static_cast<int>(byte(i));
    m_decoded = std::string_view(start, static_cast<std::size_t>(out - start));
}

// What add adds to a string, written at out in m_decoded, whose room a unit's at most three
// bytes (four for a pair, whose high half wrote none) always fit.
template <typename Add> char *Reader::Decoded(char *out, const Add &add)
{
    m_unit.clear();
    add(m_unit);
    return std::copy(m_unit.begin(), m_unit.end(), out);
}

// Outside the kept keys, only a section that may name one, which ends in ']', and a value
// continued on the next line, whose line ends in '\\', change anything; in a kept key, a line that
// is neither a section nor a value changes nothing either.
bool Reader::CanPassBy() const
{
    return (m_kind == LineKind::Undecided || (m_kind == LineKind::Continuation && !m_currentKey)) &&
           !m_lineHasContent;
}

// Whether a section line, its blanks trimmed, may name a kept key or one below it; only those
// change anything.
bool Reader::MayNameKeptKey(std::string_view line) const
{
    constexpr std::string_view kRoot = "[hkey_current_user";
    if (!StartsWithFolded(line, kRoot))
        return false;
    line.remove_prefix(kRoot.size());
    return std::any_of(m_file.read.begin(), m_file.read.end(), [line](const std::string &key) {
        return key.empty() || (line.starts_with('\\') && StartsWithFolded(line.substr(1), key));
    });
}

// Whole lines that change nothing, judged 64 bytes at a time, and one by one only where their
// ends say they may matter. Stops before a line that needs its summary; returns the count of bytes
// passed, whose last line's blankness is m_passedBlank.
std::size_t Reader::PassBy(std::string_view text)
{
    const bool kept = m_currentKey != nullptr;
    bool continuing = m_kind == LineKind::Continuation;
    std::size_t passed = 0;
    bool blank = false;
    const auto stop = [&]() {
        if (passed > 0) {
            m_passedBlank = blank;
            // A value of another key keeps nothing to end but its state.
            m_at.continuing = continuing;
            m_kind = continuing ? LineKind::Continuation : LineKind::Undecided;
        }
        return passed;
    };
    // In a kept key most lines are its values, which the bits would only find again.
    if (kept) {
        const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
        if (first != text.end() && KindOf(*first) != LineKind::Ignored)
            return 0;
    }
    LineBits lines(continuing);
    std::array<char, 64> last;
    for (std::size_t base = 0; base < text.size(); base += 64) {
        const LineBits::Ends ends = lines.Next(StepAt(text, base, last));
        // The line ends not yet passed.
        std::uint64_t left = ~std::uint64_t{0};
        const auto passTo = [&](int end) {
            passed = base + static_cast<std::size_t>(end) + 1;
            blank = (ends.blank >> end) & 1;
            continuing = (ends.goesOn >> end) & 1;
            left = end == 63 ? 0 : ~std::uint64_t{0} << (end + 1);
        };
        for (;;) {
            const std::uint64_t may = (kept ? ends.sectionOrValue : ends.section) & left;
            if (may == 0)
                break;
            const int end = std::countr_zero(may);
            if (const std::uint64_t before = ends.all & left & ((std::uint64_t{1} << end) - 1))
                passTo(63 - std::countl_zero(before));
            if (kept || MayNameKeptKey(Trim(text.substr(passed, base + end - passed))))
                return stop();
            passTo(end);
        }
        if (ends.all & left)
            passTo(63 - std::countl_zero(ends.all & left));
    }
    return stop();
}

// At the start of a line of a kept value after its first.
bool Reader::CanTakeValueLines() const
{
    return m_kind == LineKind::Continuation && m_keepBytes && !m_lineHasContent;
}

// Whole lines of a kept value that go on to the next, added to its bytes as the line path would
// add them: each line from its first byte that is not blank to the backslash that ends it. Judged
// 64 bytes at a time from a line's start, as a value written a byte to a line would otherwise
// hold the window; a line longer than that on its own. Stops before the line that ends the value;
// returns the count of bytes taken.
std::size_t Reader::TakeValueLines(std::string_view text)
{
    const bool adds = !m_valueInvalid;
    // The lines' bytes are gathered, each line's copied as eight bytes whose excess the next
    // line's overwrites, and parsed once at the end: parsed at each line, they would be read back
    // before their copies had landed.
    if (const std::size_t room = text.size() + 8; adds && room > m_joinedSize) {
        m_joinedRoom = std::make_unique_for_overwrite<char[]>(room);
        m_joinedSize = room;
    }
    char *const joined = m_joinedRoom.get();
    std::size_t count = 0;
    std::size_t taken = 0;
    // Eight bytes more than a step, as a line's bytes are copied eight at a time.
    std::array<char, 64 + 8> last;
    while (text.size() - taken >= 64 || text.find('\n', taken) != std::string_view::npos) {
        const char *const bytes = StepAt(text, taken, last);
        const ByteBits b = BitsOf(bytes);
        if (b.lineEnd == 0) {
            const std::size_t lf = text.find('\n', taken + 64);
            if (lf == std::string_view::npos)
                break;
            const std::string_view line = Trim(text.substr(taken, lf - taken));
            if (line.empty() || line.back() != '\\')
                break;
            if (adds) {
                std::memcpy(joined + count, line.data(), line.size() - 1);
                count += line.size() - 1;
            }
            taken = lf + 1;
            continue;
        }
        // Each line's last byte that is not blank, walked back to from its end: a line's own
        // bytes, as bit 0 starts one, or the end of the line before for a blank one.
        std::uint64_t lastByte = b.lineEnd >> 1;
        for (std::uint64_t blank = lastByte & b.blank; blank != 0; blank = lastByte & b.blank)
            lastByte = (lastByte & ~b.blank) | blank >> 1;
        bool carry = false;
        const std::uint64_t continued = FirstAfter(lastByte & b.backslash, b.lineEnd, carry);
        const std::uint64_t stops = b.lineEnd & ~continued;
        const std::uint64_t ends =
            continued & (stops == 0 ? ~std::uint64_t{0} : (stops & (~stops + 1)) - 1);
        if (ends == 0)
            break;
        const int lastEnd = 63 - std::countl_zero(ends);
        const std::uint64_t within =
            lastEnd == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (lastEnd + 1)) - 1;
        // Each line's bytes run from its first that is not blank to its backslash.
        const std::uint64_t backslashes = lastByte & b.backslash & within;
        carry = false;
        const std::uint64_t firsts = FirstOf(1 | b.lineEnd << 1, ~b.blank, carry) & within;
        if (adds && firsts != backslashes) {
            for (std::uint64_t from = firsts, to = backslashes; from != 0;
                 from &= from - 1, to &= to - 1) {
                const int start = std::countr_zero(from);
                const auto length = static_cast<std::size_t>(std::countr_zero(to) - start);
                std::memcpy(joined + count, bytes + start, 8);
                if (length > 8)
                    std::memcpy(joined + count + 8, bytes + start + 8, length - 8);
                count += length;
            }
        }
        taken += static_cast<std::size_t>(lastEnd) + 1;
        if (stops != 0)
            break;
    }
    if (count > 0)
        ContinueValue(std::string_view(joined, count));
    return taken;
}

void Reader::PassedBy(bool blank, std::uint64_t end)
{
    m_at.lastEndedLineBlank = blank;
    m_lastChar = '\n';
    m_resumeOffset = end;
    m_resumeIsAt = true;
}

void Reader::Segment(std::string_view text)
{
    if (text.empty() || m_at.stopped)
        return;
    m_textEmpty = false;
    if (!m_at.sawLf)
        m_at.sawCr = m_at.sawCr || text.find('\r') != std::string_view::npos;
    m_lastChar = text.back();
    Piece(text);
}

void Reader::NewLine(std::uint64_t end)
{
    if (!m_at.sawLf) {
        m_at.sawLf = true;
        m_at.crBeforeFirstLf = !m_textEmpty && m_lastChar == '\r';
    }
    m_textEmpty = false;
    m_lastChar = '\n';
    // Only a kept value continued over lines leaves line ends that a read cannot go on from; the
    // state is copied before its first line ends, and not at every line's end.
    if (m_keepBytes && !m_at.continuing) {
        TakeResume();
        m_resumeIsAt = false;
    }
    EndLine();
    if (!(m_at.continuing && m_keepBytes)) {
        m_resumeOffset = end;
        m_resumeIsAt = true;
    }
}

void Reader::TakeResume()
{
    if (!m_resumeIsAt)
        return;
    m_file.resume = m_at;
    m_file.resume.offset = m_resumeOffset;
}

void Reader::Piece(std::string_view piece)
{
    if (piece.empty())
        return;
    if (!m_lineHasContent) {
        std::size_t first = 0;
        while (first < piece.size() && IsBlank(piece[first]))
            ++first;
        if (first == piece.size())
            return;
        m_lineHasContent = true;
        piece.remove_prefix(first);
        if (m_kind == LineKind::Undecided) {
            m_kind = KindOf(piece.front());
            m_keepBytes = m_kind == LineKind::Value && m_currentKey;
        }
    }
    if (m_kind == LineKind::Ignored || m_kind == LineKind::Undecided)
        return;
    Summarize(piece);
    if (m_keepBytes)
        AddToLine(piece);
}

// A string that grows copies what it holds each time it doubles, which for a long value line
// costs twice its size at the peak. Told the file's size, a long line gets room for the rest of
// the file at once, and is never copied: room that is never written costs no memory.
void Reader::AddToLine(std::string_view piece)
{
    const std::size_t needed = m_whole.size() + piece.size();
    if (needed > m_whole.capacity() && m_whole.size() >= kLongLine &&
        m_expectedSize > m_chunkStart) {
        std::uint64_t rest = m_expectedSize - m_chunkStart;
        // Two bytes of UTF-16 make at most three of UTF-8.
        if (m_at.utf16)
            rest = rest / 2 * 3 + 3;
        try {
            m_whole.reserve(static_cast<std::size_t>(
                std::min<std::uint64_t>(needed + rest, m_whole.max_size())));
        } catch (const std::bad_alloc &) {
            // Then the line grows as it comes.
        }
    }
    m_whole.append(piece);
}

// What decides a line's meaning, whatever key it is in: its first bytes, its last non-blank byte
// and the one before, for a key's line whether "\\" occurs in it, and for a value's line how it
// begins.
void Reader::Summarize(std::string_view content)
{
    std::size_t cap = 0;
    if (m_kind == LineKind::Header || m_kind == LineKind::Section) {
        cap = m_kind == LineKind::Header ? kHeader5.size() + 1
                                         : kSectionRoot.size() + m_longestKey + 2;
        if (m_head.size() < cap)
            m_head.append(content.substr(0, cap - m_head.size()));
    }
    if (m_kind == LineKind::Section && !m_doubleBackslash)
        m_doubleBackslash = (m_previous == '\\' && content.front() == '\\') ||
                            content.find("\\\\") != std::string_view::npos;
    if (m_kind == LineKind::Value)
        RunValue(m_value, content);
    std::size_t end = content.size();
    while (end > 0 && IsBlank(content[end - 1]))
        --end;
    if (end > 0) {
        m_lastContent = content[end - 1];
        m_beforeLastContent = end > 1 ? content[end - 2] : m_previous;
        m_contentLength = m_length + end;
    }
    m_length += content.size();
    m_previous = content.back();
    // A first line that has more than the longest header holds is none, however long it goes on.
    if (m_kind == LineKind::Header && m_contentLength > cap)
        HeaderLine(m_head);
}

// How a value line begins, as far as it decides whether the next lines continue it: its name, "=",
// and whether its data begins with "hex".
inline void Reader::RunValue(ValueScan &scan, std::string_view content)
{
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        switch (scan.state) {
        case ValueState::Start:
            scan.state = c == '@' ? ValueState::AfterName : ValueState::Name;
            break;
        case ValueState::Name:
            // The name's other bytes change nothing.
            while (i < content.size() && content[i] != '"' && content[i] != '\\')
                ++i;
            if (i == content.size())
                return;
            scan.state = content[i] == '"' ? ValueState::AfterName : ValueState::NameEscape;
            break;
        case ValueState::NameEscape:
            // An escaped quote or backslash, or a backslash that stands for itself.
            scan.state = ValueState::Name;
            break;
        case ValueState::AfterName:
            if (c == '=')
                scan.state = ValueState::AfterEquals;
            else if (!IsBlank(c))
                scan.state = ValueState::NoContinuation;
            break;
        case ValueState::AfterEquals:
        case ValueState::Prefix:
            if (scan.state == ValueState::AfterEquals && IsBlank(c))
                break;
            scan.state = ValueState::Prefix;
            scan.prefix[scan.prefixLength++] = c;
            if (scan.prefixLength == scan.prefix.size()) {
                scan.state = StartsWithFolded(
                                 std::string_view(scan.prefix.data(), scan.prefix.size()), "hex")
                                 ? ValueState::Data
                                 : ValueState::NoContinuation;
            }
            break;
        case ValueState::Data:
        case ValueState::NoContinuation:
            return;
        }
    }
}

void Reader::EndLine()
{
    if (!m_at.stopped) {
        switch (m_kind) {
        case LineKind::Header:
            HeaderLine(std::string_view(m_head).substr(0, m_contentLength));
            break;
        case LineKind::Section: {
            // Asked before the line changes the key that the lines are in.
            const bool ofKey = m_currentKey || MayNameKeptKey(m_head);
            EndSection();
            if (ofKey)
                CountKeyLine();
            break;
        }
        case LineKind::Value:
            KeptValue(m_value.state == ValueState::Data && m_lastContent == '\\');
            if (m_keepBytes)
                CountKeyLine();
            break;
        case LineKind::Continuation: {
            const bool more = m_lineHasContent && m_lastContent == '\\';
            if (m_keepBytes)
                ContinueValue(std::string_view(m_whole).substr(0, m_contentLength - more));
            if (!more)
                EndValue();
            break;
        }
        case LineKind::Undecided:
        case LineKind::Ignored:
            break;
        }
    }
    m_at.lastEndedLineBlank = !m_lineHasContent;
    // A line without content left its summary as it was.
    if (m_lineHasContent) {
        m_lineHasContent = false;
        // A long line's bytes are not kept for the next one.
        if (m_whole.capacity() > kLongLine)
            m_whole = std::string();
        m_whole.clear();
        m_head.clear();
        m_lastContent = 0;
        m_beforeLastContent = 0;
        m_previous = 0;
        m_length = 0;
        m_contentLength = 0;
        m_doubleBackslash = false;
        m_value = {};
    }
    m_kind = m_at.continuing ? LineKind::Continuation : LineKind::Undecided;
    m_keepBytes = m_at.continuing && m_keepBytes;
}

void Reader::HeaderLine(std::string_view line)
{
    m_at.version5 = line == kHeader5;
    m_file.isRegistry = m_at.version5 || line == kHeader4;
    m_at.stopped = !m_file.isRegistry;
}

// A value line, that continues as its summary says; in a kept key its value is parsed from its
// bytes.
void Reader::KeptValue(bool continues)
{
    m_at.continuing = continues;
    if (!m_keepBytes)
        return;
    // The line's bytes start at its first non-blank byte and its summary knows its last.
    const std::string_view line = std::string_view(m_whole).substr(0, m_contentLength);
    std::string name;
    std::string_view rest;
    if (line.front() == '@') {
        rest = line.substr(1);
    } else {
        const auto afterName = ParseQuoted(line, name);
        if (!afterName)
            return;
        rest = *afterName;
    }
    rest = Trim(rest);
    if (!rest.starts_with('='))
        return;
    rest = Trim(rest.substr(1));
    // Long hex runs continue on the next line after a trailing backslash.
    if (continues) {
        m_valueName = std::move(name);
        ContinueValue(rest.substr(0, rest.size() - 1));
        return;
    }
    StoreValue(name, m_whole, rest);
}

// A key's line too long to keep is judged by its first bytes and its end: only a section below
// a kept key matters, and it cannot be one of the kept keys themselves.
void Reader::EndSection()
{
    m_at.current = -1;
    m_currentKey = nullptr;
    if (m_lastContent != ']')
        return;
    if (m_contentLength <= m_head.size()) {
        const std::string_view line = std::string_view(m_head).substr(0, m_contentLength);
        if (!ParseKeyPathInto(line.substr(1, line.size() - 2), m_path))
            return;
        const std::string &path = m_path;
        for (const std::string &key : m_file.read) {
            if (path.size() > key.size() && path.starts_with(key) && path[key.size()] == '\\')
                AddParent(key);
        }
        if (const auto kept = m_file.read.find(path); kept != m_file.read.end()) {
            if (m_file.keys.try_emplace(path).second && m_finishing)
                m_undo.key = path;
            m_at.current = static_cast<int>(std::distance(m_file.read.begin(), kept));
            m_currentKey = &*kept;
        }
        return;
    }
    if (m_doubleBackslash || m_beforeLastContent == '\\')
        return;
    const std::string_view below =
        std::string_view(m_head).substr(std::min(m_head.size(), kSectionRoot.size()));
    if (!StartsWithFolded(m_head, kSectionRoot))
        return;
    for (const std::string &key : m_file.read) {
        if (below.size() > key.size() && StartsWithFolded(below, key) && below[key.size()] == '\\')
            AddParent(key);
    }
}

void Reader::CountKeyLine()
{
    if (++m_at.keyLines <= kMostKeyLines)
        return;
    m_file.tooManyKeyLines = true;
    m_at.stopped = true;
}

void Reader::AddParent(const std::string &key)
{
    if (m_file.parents.insert(key).second && m_finishing)
        m_undo.parents.push_back(key);
}

void Reader::StoreValue(std::string_view name, std::string &line, std::string_view data)
{
    if (!m_currentKey)
        return;
    bool deleted = false;
    auto value = ParseValueData(line, data, m_at.version5, deleted);
    if (value)
        Store(name, std::move(*value), deleted);
}

void Reader::Store(std::string_view name, RegistryValue value, bool deleted)
{
    if (!m_currentKey)
        return;
    auto &values = m_file.keys[*m_currentKey].values;
    std::string folded = FoldRegistryName(name);
    const auto old = values.find(folded);
    if (m_finishing) {
        // The value shares its bytes: keeping the old one copies none.
        m_undo.value = RegFileUndo::Value{
            *m_currentKey, folded,
            old == values.end() ? std::nullopt : std::optional<RegistryValue>(old->second)};
    }
    if (deleted) {
        if (old != values.end())
            values.erase(old);
    } else {
        values.insert_or_assign(std::move(folded), std::move(value));
    }
}

// The text of a continued value, as its lines join it: the first ':' ends its type, as no type
// holds one, and the rest is bytes.
void Reader::ContinueValue(std::string_view text)
{
    if (m_valueInvalid)
        return;
    if (m_hex) {
        m_hex->Add(text);
        return;
    }
    m_joined.append(text);
    const std::size_t colon = m_joined.find(':', m_joined.size() - text.size());
    if (colon == std::string::npos) {
        // No type is longer, so the value is none; its lines are then passed by.
        m_valueInvalid = m_joined.size() >= kLongestType;
        return;
    }
    std::string type = m_joined.substr(0, colon + 1);
    bool deleted = false;
    const auto typed = ParseValueData(type, type, m_at.version5, deleted);
    m_valueInvalid = !typed;
    if (typed) {
        m_hexType = typed->type;
        m_hex.emplace();
        m_hex->Add(std::string_view(m_joined).substr(colon + 1));
    }
    m_joined.clear();
}

void Reader::EndValue()
{
    if (m_keepBytes && m_hex) {
        if (auto bytes = m_hex->Finish())
            Store(m_valueName, {m_hexType, HexData(m_hexType, std::move(*bytes), m_at.version5)},
                  false);
    } else if (m_keepBytes && !m_valueInvalid) {
        StoreValue(m_valueName, m_joined, m_joined);
    }
    m_at.continuing = false;
    m_keepBytes = false;
    m_valueName.clear();
    m_joined.clear();
    m_hex.reset();
    m_valueInvalid = false;
}

RegFile Reader::Finish()
{
    if (!m_encodingKnown)
        DecideEncoding();
    // A trailing odd byte is dropped, as the whole conversion drops it.
    if (m_pendingHigh && !m_at.stopped) {
        m_unit.clear();
        m_decoder.Finish(m_unit);
        Segment(m_unit);
    }
    m_file.utf16 = m_at.utf16;
    m_file.firstLineHasNul = m_file.firstLineHasNul && !m_at.utf16;
    m_file.size = m_offset;
    m_file.lineEnd = (m_at.sawLf ? m_at.crBeforeFirstLf : m_at.sawCr) ? "\r\n" : "\n";
    const bool endsWithLf = !m_textEmpty && m_lastChar == '\n';
    m_file.beforeSection.clear();
    if (!m_textEmpty && !endsWithLf)
        m_file.beforeSection += m_file.lineEnd;
    if (endsWithLf ? !m_at.lastEndedLineBlank : m_lineHasContent)
        m_file.beforeSection += m_file.lineEnd;

    // The text's end ends its last line, and a value continued on it.
    TakeResume();
    m_finishing = true;
    EndLine();
    if (m_at.continuing && !m_at.stopped)
        EndValue();
    if (m_file.resume.offset == 0 || m_at.stopped) {
        m_file.resume = {};
    } else {
        // Whatever the last statement changed is taken back before a read that goes on.
        m_file.undo = std::move(m_undo);
    }
    return std::move(m_file);
}

} // namespace

std::optional<RegistryValue> ParseValueData(std::string &line, std::string_view data, bool version5,
                                            bool &deleted)
{
    data = Trim(data);
    deleted = false;
    RegistryValue value;
    if (data == "-") {
        deleted = true;
        return value;
    }
    if (data.starts_with('"')) {
        // Each byte of the text is written over the line before the one it comes from.
        char *const text = line.data();
        std::size_t written = 0;
        const auto rest = Unquote(data, [text, &written](std::string_view run) {
            std::memmove(text + written, run.data(), run.size());
            written += run.size();
        });
        if (!rest || !Trim(*rest).empty())
            return std::nullopt;
        value.type = kRegSz;
        line.resize(written);
        line += '\0';
        value.data = std::move(line);
        return value;
    }
    if (StartsWithFolded(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        const auto n = digits.size() <= 8 ? ParseHexNumber(digits) : std::nullopt;
        if (!n)
            return std::nullopt;
        value.type = kRegDword;
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((*n >> (8 * i)) & 0xFF);
        value.data = std::move(bytes);
        return value;
    }
    if (!StartsWithFolded(data, "hex"))
        return std::nullopt;
    data.remove_prefix(3);
    value.type = kRegBinary;
    if (data.starts_with('(')) {
        const std::size_t close = data.find(')');
        const auto type = close == std::string_view::npos || close > 9
                              ? std::nullopt
                              : ParseHexNumber(data.substr(1, close - 1));
        if (!type)
            return std::nullopt;
        value.type = *type;
        data.remove_prefix(close + 1);
    }
    if (!data.starts_with(':'))
        return std::nullopt;
    auto bytes = ParseHexBytes(data.substr(1));
    if (!bytes)
        return std::nullopt;
    value.data = HexData(value.type, std::move(*bytes), version5);
    return value;
}

std::optional<std::string> ParseKeyPath(std::string_view path)
{
    std::string folded;
    if (!ParseKeyPathInto(path, folded))
        return std::nullopt;
    return folded;
}

RegFile ReadRegFile(const std::set<std::string> &keys, std::uint64_t expectedSize,
                    const RegFileBytes &next, std::optional<RegFile> from)
{
    Reader reader(keys, expectedSize, std::move(from));
    // Nothing after a first line that is no header can change what the file says.
    while (!reader.Done()) {
        const std::string_view bytes = next();
        if (bytes.empty())
            break;
        reader.Read(bytes);
    }
    return reader.Finish();
}

bool CanReadOn(const RegFile &file)
{
    return file.isRegistry && file.resume.offset > 0;
}

std::string FoldRegistryName(std::string_view name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), FoldAscii);
    return out;
}

bool HasKey(const RegFile &file, std::string_view subKey)
{
    if (!file.isRegistry)
        return false;
    const std::string folded = FoldRegistryName(subKey);
    if (folded.empty() || file.keys.contains(folded) || file.parents.contains(folded))
        return true;
    const std::string prefix = folded + '\\';
    const auto it = file.keys.lower_bound(prefix);
    return it != file.keys.end() && it->first.starts_with(prefix);
}

const RegistryValue *FindValue(const RegFile &file, std::string_view subKey, std::string_view name)
{
    const auto key = file.keys.find(FoldRegistryName(subKey));
    if (key == file.keys.end())
        return nullptr;
    const auto value = key->second.values.find(FoldRegistryName(name));
    return value == key->second.values.end() ? nullptr : &value->second;
}

std::string NewRegFile(std::string_view subKey)
{
    std::string text(kHeader5);
    text += "\n\n[HKEY_CURRENT_USER\\";
    text += subKey;
    text += "]\n";
    return text;
}

// The section goes after a blank line, which ends the last line and any value continued on it
// as the end of the file does; so it changes nothing the file said, unless its name is no path
// that reads back as itself, or it makes a key read the parent of a section it was not before.
KeySection SectionFor(const RegFile &file, std::string_view subKey)
{
    const std::string folded = FoldRegistryName(subKey);
    if (!file.isRegistry)
        return {std::nullopt, "it is not a registry file"};
    if (!file.read.contains(folded))
        return {std::nullopt, "the key was not read"};
    if (HasKey(file, subKey))
        return {std::nullopt, "it has the key"};
    // An odd byte count would put every appended character out of step.
    if (file.utf16 && file.size % 2 != 0)
        return {std::nullopt, "it ends in half a UTF-16 unit"};
    const std::string path = "HKEY_CURRENT_USER\\" + std::string(subKey);
    if (subKey.find('\n') != std::string_view::npos || ParseKeyPath(path) != folded ||
        (file.utf16 && Utf8FromUtf16Le(Utf16LeFromUtf8(subKey)) != subKey))
        return {std::nullopt, "the key's name reads back as another"};
    for (const std::string &key : file.read) {
        if (folded.size() > key.size() && folded.starts_with(key) && folded[key.size()] == '\\' &&
            !file.parents.contains(key))
            return {std::nullopt, "the section would make a key read the parent of another"};
    }
    const std::string section = file.beforeSection + "[" + path + "]" + file.lineEnd;
    return {file.utf16 ? Utf16LeFromUtf8(section) : section, ""};
}

} // namespace dunvari
