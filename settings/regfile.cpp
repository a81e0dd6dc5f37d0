#include "regfile.h"

#include "utf16.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dunvari {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kRootName = "hkey_current_user";
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kSectionRoot = "[hkey_current_user\\";
// A line at least this long is given room for the rest of the file.
constexpr std::size_t kLongLine = 1 << 20;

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

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted name or text with the escapes \\ and \"; s starts at the opening quote. Each byte of
// the text goes to put. Returns the rest after the closing quote, or none when the quote is not
// closed.
template <typename Put> std::optional<std::string_view> Unquote(std::string_view s, Put put)
{
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"')
            return s.substr(i + 1);
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            put(s[++i]);
            continue;
        }
        put(c);
    }
    return std::nullopt;
}

std::optional<std::string_view> ParseQuoted(std::string_view s, std::string &out)
{
    return Unquote(s, [&out](char c) { out += c; });
}

bool StartsWithFolded(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    return FoldRegistryName(s.substr(0, prefix.size())) == prefix;
}

std::optional<std::string> ParseHexBytes(std::string_view list)
{
    std::string out;
    list = Trim(list);
    if (list.empty())
        return out;
    out.reserve(list.size() / 3 + 1);
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t comma = list.find(',', pos);
        if (comma == std::string_view::npos)
            comma = list.size();
        const std::string_view token = Trim(list.substr(pos, comma - pos));
        if (token.empty()) {
            // Only the trailing comma a continued line leaves behind is allowed.
            if (comma != list.size() || pos == 0)
                return std::nullopt;
        } else {
            if (token.size() > 2)
                return std::nullopt;
            int byte = 0;
            for (char c : token) {
                const int d = HexDigit(c);
                if (d < 0)
                    return std::nullopt;
                byte = byte * 16 + d;
            }
            out += static_cast<char>(byte);
        }
        pos = comma + 1;
    }
    return out;
}

// The data after "=", a view into line: none when it cannot be parsed; deleted set for "-". A
// text takes the line's own bytes, which it leaves undefined: a value of any size is kept once.
std::optional<RegistryValue> ParseData(std::string &line, std::string_view data, bool version5,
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
        const auto rest = Unquote(data, [text, &written](char c) { text[written++] = c; });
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
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        std::uint32_t n = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0)
                return std::nullopt;
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        value.type = kRegDword;
        for (int i = 0; i < 4; ++i)
            value.data += static_cast<char>((n >> (8 * i)) & 0xFF);
        return value;
    }
    if (!StartsWithFolded(data, "hex"))
        return std::nullopt;
    data.remove_prefix(3);
    value.type = kRegBinary;
    if (data.starts_with('(')) {
        const std::size_t close = data.find(')');
        if (close == std::string_view::npos || close == 1 || close > 9)
            return std::nullopt;
        std::uint32_t n = 0;
        for (char c : data.substr(1, close - 1)) {
            const int d = HexDigit(c);
            if (d < 0)
                return std::nullopt;
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        value.type = n;
        data.remove_prefix(close + 1);
    }
    if (!data.starts_with(':'))
        return std::nullopt;
    auto bytes = ParseHexBytes(data.substr(1));
    if (!bytes)
        return std::nullopt;
    const bool utf16Text =
        value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz;
    value.data = version5 && utf16Text ? Utf8FromUtf16Le(*bytes) : std::move(*bytes);
    return value;
}

// "HKEY_CURRENT_USER\a\b" -> "a\b" folded; none for other roots and malformed paths.
std::optional<std::string> ParseKeyPath(std::string_view path)
{
    const std::size_t slash = path.find('\\');
    if (FoldRegistryName(path.substr(0, slash)) != kRootName)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return std::string();
    const std::string_view rest = path.substr(slash + 1);
    if (rest.empty() || rest.front() == '\\' || rest.back() == '\\' ||
        rest.find("\\\\") != std::string_view::npos)
        return std::nullopt;
    return FoldRegistryName(rest);
}

} // namespace

std::string FoldRegistryName(std::string_view name)
{
    std::string out(name);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The reader's state: the bytes until their encoding is known, the line being read, and what
// the lines said so far.
class RegFileReader::Parser
{
public:
    Parser() = default;
    Parser(const std::set<std::string> &keys, std::uint64_t expectedSize);

    void Read(std::string_view bytes);
    RegFile Finish();
    RegFile TakeFile();
    bool FirstLineHasNul() const;
    std::optional<std::string> SectionToAppend(std::string_view subKey) const;

private:
    enum class LineKind
    {
        Undecided,
        Whole,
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

    bool Keeps(std::string_view foldedPath) const;
    bool Utf16() const;
    void DecideEncoding();
    void Decode(std::string_view bytes);
    void EndDecoding();
    void Text(std::string_view text);
    void Piece(std::string_view piece);
    void AddToLine(std::string_view piece);
    void Summarize(std::string_view content);
    void EndLine();
    void RunValue(std::string_view content);
    void WholeLine(std::string &line);
    void HeaderLine(std::string_view line);
    void EndSection();
    void StoreValue(std::string_view name, std::string &line, std::string_view data);
    void EndValue();

    bool m_all = true;
    std::set<std::string, std::less<>> m_keys;
    std::size_t m_longestKey = 0;

    // The bytes: the first three until the encoding is known, then the decoding's own state.
    std::uint64_t m_size = 0;
    // The file's size as the reader was told it, and the count of bytes before the last read.
    std::uint64_t m_expectedSize = 0;
    std::uint64_t m_chunkStart = 0;
    std::string m_start;
    bool m_encodingKnown = false;
    bool m_utf16 = false;
    Utf16Decoder m_decoder;
    bool m_firstRawLineDone = false;
    bool m_firstRawLineHasNul = false;
    std::string m_decoded;

    // The text, for the section appended at its end.
    bool m_textEmpty = true;
    char m_lastChar = 0;
    bool m_sawLf = false;
    bool m_crBeforeFirstLf = false;
    bool m_sawCr = false;
    bool m_lastEndedLineBlank = true;

    // The line being read.
    std::size_t m_lineNumber = 0;
    LineKind m_kind = LineKind::Whole;
    bool m_lineHasContent = false;
    std::string m_whole;
    std::string m_head;
    char m_lastContent = 0;
    char m_beforeLastContent = 0;
    char m_previous = 0;
    std::size_t m_length = 0;
    std::size_t m_contentLength = 0;
    bool m_doubleBackslash = false;
    ValueState m_valueState = ValueState::Start;
    std::string m_prefix;

    // What the lines said so far.
    bool m_stopped = false;
    bool m_version5 = false;
    std::optional<std::string> m_current;
    bool m_continuing = false;
    bool m_continuationKept = false;
    std::string m_valueName;
    std::string m_joined;
    RegFile m_file;
};

RegFileReader::Parser::Parser(const std::set<std::string> &keys, std::uint64_t expectedSize)
    : m_all(false), m_expectedSize(expectedSize), m_kind(LineKind::Header)
{
    for (const std::string &key : keys) {
        m_longestKey = std::max(m_longestKey, key.size());
        m_keys.insert(FoldRegistryName(key));
    }
}

bool RegFileReader::Parser::Keeps(std::string_view foldedPath) const
{
    return m_all || m_keys.contains(foldedPath);
}

bool RegFileReader::Parser::Utf16() const
{
    return m_encodingKnown ? m_utf16 : m_start.starts_with(kUtf16LeByteOrderMark);
}

void RegFileReader::Parser::Read(std::string_view bytes)
{
    m_chunkStart = m_size;
    m_size += bytes.size();
    if (!m_firstRawLineDone) {
        const std::size_t lf = bytes.find('\n');
        m_firstRawLineHasNul =
            m_firstRawLineHasNul || bytes.substr(0, lf).find('\0') != std::string_view::npos;
        m_firstRawLineDone = lf != std::string_view::npos;
    }
    if (!m_encodingKnown) {
        const std::size_t take = std::min(bytes.size(), kUtf8ByteOrderMark.size() - m_start.size());
        m_start.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (m_start.size() < kUtf8ByteOrderMark.size())
            return;
        DecideEncoding();
    }
    Decode(bytes);
}

void RegFileReader::Parser::DecideEncoding()
{
    m_encodingKnown = true;
    m_utf16 = m_start.starts_with(kUtf16LeByteOrderMark);
    std::string_view start = m_start;
    if (m_utf16)
        start.remove_prefix(kUtf16LeByteOrderMark.size());
    else if (start.starts_with(kUtf8ByteOrderMark))
        start.remove_prefix(kUtf8ByteOrderMark.size());
    Decode(start);
}

void RegFileReader::Parser::Decode(std::string_view bytes)
{
    if (!m_utf16) {
        Text(bytes);
        return;
    }
    m_decoded.clear();
    m_decoded.reserve(bytes.size() / 2 * 3 + 8);
    m_decoder.Bytes(bytes, m_decoded);
    Text(m_decoded);
}

// A trailing odd byte is dropped, as the whole conversion drops it.
void RegFileReader::Parser::EndDecoding()
{
    if (!m_encodingKnown)
        DecideEncoding();
    m_decoded.clear();
    m_decoder.Finish(m_decoded);
    Text(m_decoded);
}

void RegFileReader::Parser::Text(std::string_view text)
{
    if (text.empty() || m_stopped)
        return;
    m_textEmpty = false;
    if (!m_sawLf) {
        const std::size_t lf = text.find('\n');
        m_sawCr = m_sawCr || text.substr(0, lf).find('\r') != std::string_view::npos;
        if (lf != std::string_view::npos) {
            m_sawLf = true;
            m_crBeforeFirstLf = (lf > 0 ? text[lf - 1] : m_lastChar) == '\r';
        }
    }
    m_lastChar = text.back();
    for (;;) {
        const std::size_t lf = text.find('\n');
        Piece(text.substr(0, lf));
        if (lf == std::string_view::npos)
            return;
        EndLine();
        text.remove_prefix(lf + 1);
    }
}

void RegFileReader::Parser::Piece(std::string_view piece)
{
    if (piece.empty())
        return;
    if (!m_lineHasContent) {
        const std::size_t first = piece.find_first_not_of(kBlanks);
        if (first == std::string_view::npos)
            return;
        m_lineHasContent = true;
        piece.remove_prefix(first);
        if (m_kind == LineKind::Undecided) {
            const char c = piece.front();
            if (c == '[')
                m_kind = LineKind::Section;
            else if (c == '"' || c == '@')
                m_kind = m_current ? LineKind::Whole : LineKind::Value;
            else
                m_kind = LineKind::Ignored;
        }
    }
    switch (m_kind) {
    case LineKind::Whole:
        AddToLine(piece);
        return;
    case LineKind::Ignored:
    case LineKind::Undecided:
        return;
    case LineKind::Header:
    case LineKind::Section:
    case LineKind::Value:
    case LineKind::Continuation:
        Summarize(piece);
        return;
    }
}

// A string that grows copies what it holds each time it doubles, which for a long value line
// costs twice its size at the peak. Told the file's size, a long line gets room for the rest of
// the file at once, and is never copied: room that is never written costs no memory.
void RegFileReader::Parser::AddToLine(std::string_view piece)
{
    const std::size_t needed = m_whole.size() + piece.size();
    if (needed > m_whole.capacity() && m_whole.size() >= kLongLine &&
        m_expectedSize > m_chunkStart) {
        std::uint64_t rest = m_expectedSize - m_chunkStart;
        // Two bytes of UTF-16 make at most three of UTF-8.
        if (Utf16())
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

// Of a line that is not kept, what decides its meaning: its first bytes, its last non-blank
// byte and the one before, and for a key's line whether "\\" occurs in it.
void RegFileReader::Parser::Summarize(std::string_view content)
{
    if (m_kind == LineKind::Header || m_kind == LineKind::Section) {
        const std::size_t cap = m_kind == LineKind::Header ? kHeader5.size() + 1
                                                           : kSectionRoot.size() + m_longestKey + 2;
        if (m_head.size() < cap)
            m_head.append(content.substr(0, cap - m_head.size()));
    }
    if (m_kind == LineKind::Section && !m_doubleBackslash)
        m_doubleBackslash = (m_previous == '\\' && content.front() == '\\') ||
                            content.find("\\\\") != std::string_view::npos;
    if (m_kind == LineKind::Value)
        RunValue(content);
    const std::size_t last = content.find_last_not_of(kBlanks);
    if (last != std::string_view::npos) {
        m_lastContent = content[last];
        m_beforeLastContent = last > 0 ? content[last - 1] : m_previous;
        m_contentLength = m_length + last + 1;
    }
    m_length += content.size();
    m_previous = content.back();
}

// How a value line of a key that is not kept begins, as far as it decides whether the next
// lines continue it: its name, "=", and whether its data begins with "hex".
void RegFileReader::Parser::RunValue(std::string_view content)
{
    for (const char c : content) {
        switch (m_valueState) {
        case ValueState::Start:
            m_valueState = c == '@' ? ValueState::AfterName : ValueState::Name;
            break;
        case ValueState::Name:
            if (c == '"')
                m_valueState = ValueState::AfterName;
            else if (c == '\\')
                m_valueState = ValueState::NameEscape;
            break;
        case ValueState::NameEscape:
            // An escaped quote or backslash, or a backslash that stands for itself.
            m_valueState = ValueState::Name;
            break;
        case ValueState::AfterName:
            if (c == '=')
                m_valueState = ValueState::AfterEquals;
            else if (!IsBlank(c))
                m_valueState = ValueState::NoContinuation;
            break;
        case ValueState::AfterEquals:
        case ValueState::Prefix:
            if (m_valueState == ValueState::AfterEquals && IsBlank(c))
                break;
            m_valueState = ValueState::Prefix;
            m_prefix += c;
            if (m_prefix.size() == 3) {
                m_valueState = FoldRegistryName(m_prefix) == "hex" ? ValueState::Data
                                                                   : ValueState::NoContinuation;
            }
            break;
        case ValueState::Data:
        case ValueState::NoContinuation:
            return;
        }
    }
}

void RegFileReader::Parser::EndLine()
{
    if (!m_stopped) {
        switch (m_kind) {
        case LineKind::Whole:
            WholeLine(m_whole);
            break;
        case LineKind::Header:
            HeaderLine(std::string_view(m_head).substr(0, m_contentLength));
            break;
        case LineKind::Section:
            EndSection();
            break;
        case LineKind::Value:
            if (m_valueState == ValueState::Data && m_lastContent == '\\') {
                m_continuing = true;
                m_continuationKept = false;
            }
            break;
        case LineKind::Continuation:
            if (!m_lineHasContent || m_lastContent != '\\')
                EndValue();
            break;
        case LineKind::Undecided:
        case LineKind::Ignored:
            break;
        }
    }
    m_lastEndedLineBlank = !m_lineHasContent;
    ++m_lineNumber;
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
    m_valueState = ValueState::Start;
    m_prefix.clear();
    if (m_continuing)
        m_kind = m_continuationKept ? LineKind::Whole : LineKind::Continuation;
    else
        m_kind = m_all ? LineKind::Whole : LineKind::Undecided;
}

void RegFileReader::Parser::HeaderLine(std::string_view line)
{
    m_version5 = line == kHeader5;
    m_file.isRegistry = m_version5 || line == kHeader4;
    m_stopped = !m_file.isRegistry;
}

void RegFileReader::Parser::WholeLine(std::string &bytes)
{
    std::string_view line = Trim(bytes);
    if (m_lineNumber == 0) {
        HeaderLine(line);
        return;
    }
    if (m_continuing) {
        if (!line.empty() && line.back() == '\\') {
            m_joined.append(line.substr(0, line.size() - 1));
            return;
        }
        m_joined.append(line);
        EndValue();
        return;
    }
    if (line.empty() || line.front() == ';')
        return;
    if (line.front() == '[') {
        m_current.reset();
        if (line.back() != ']' || line.size() < 2)
            return;
        auto path = ParseKeyPath(line.substr(1, line.size() - 2));
        if (path && Keeps(*path)) {
            m_file.keys[*path];
            m_current = std::move(*path);
        }
        return;
    }
    if (line.front() != '"' && line.front() != '@')
        return;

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
    if (!rest.empty() && rest.back() == '\\' && StartsWithFolded(rest, "hex")) {
        m_continuing = true;
        m_continuationKept = true;
        m_valueName = std::move(name);
        m_joined.assign(rest.substr(0, rest.size() - 1));
        return;
    }
    StoreValue(name, bytes, rest);
}

// A key's line too long to keep is judged by its first bytes and its end: only a section below
// a kept key matters, and it cannot be one of the kept keys themselves.
void RegFileReader::Parser::EndSection()
{
    m_current.reset();
    if (m_lastContent != ']')
        return;
    if (m_contentLength <= m_head.size()) {
        const std::string_view line = std::string_view(m_head).substr(0, m_contentLength);
        const auto path = ParseKeyPath(line.substr(1, line.size() - 2));
        if (!path)
            return;
        for (const std::string &key : m_keys) {
            if (path->size() > key.size() && path->starts_with(key) && (*path)[key.size()] == '\\')
                m_file.parents.insert(key);
        }
        if (Keeps(*path)) {
            m_file.keys[*path];
            m_current = *path;
        }
        return;
    }
    if (m_doubleBackslash || m_beforeLastContent == '\\')
        return;
    for (const std::string &key : m_keys) {
        const std::string prefix = std::string(kSectionRoot) + key + '\\';
        if (FoldRegistryName(std::string_view(m_head).substr(0, prefix.size())) == prefix)
            m_file.parents.insert(key);
    }
}

void RegFileReader::Parser::StoreValue(std::string_view name, std::string &line,
                                       std::string_view data)
{
    if (!m_current)
        return;
    bool deleted = false;
    auto value = ParseData(line, data, m_version5, deleted);
    if (!value)
        return;
    auto &values = m_file.keys[*m_current].values;
    if (deleted)
        values.erase(FoldRegistryName(name));
    else
        values.insert_or_assign(FoldRegistryName(name), std::move(*value));
}

void RegFileReader::Parser::EndValue()
{
    if (m_continuationKept)
        StoreValue(m_valueName, m_joined, m_joined);
    m_continuing = false;
    m_continuationKept = false;
    m_valueName.clear();
    m_joined.clear();
}

RegFile RegFileReader::Parser::Finish()
{
    EndDecoding();
    // The text's end ends its last line, and a value continued on it.
    EndLine();
    if (m_continuing && !m_stopped)
        EndValue();
    return std::move(m_file);
}

RegFile RegFileReader::Parser::TakeFile()
{
    // The values go out whole; a copy of the rest goes on reading.
    std::vector<std::unordered_map<std::string, RegistryValue>> values;
    values.reserve(m_file.keys.size());
    for (auto &[path, key] : m_file.keys)
        values.push_back(std::exchange(key.values, {}));
    Parser rest(*this);
    auto value = values.begin();
    for (auto &[path, key] : m_file.keys)
        key.values = std::move(*value++);
    RegFile file = Finish();
    *this = std::move(rest);
    return file;
}

bool RegFileReader::Parser::FirstLineHasNul() const
{
    return !Utf16() && m_firstRawLineHasNul;
}

std::optional<std::string> RegFileReader::Parser::SectionToAppend(std::string_view subKey) const
{
    if (!Keeps(FoldRegistryName(subKey)))
        return std::nullopt;
    // An odd byte count would put every appended character out of step.
    if (Utf16() && m_size % 2 != 0)
        return std::nullopt;
    Parser end(*this);
    end.EndDecoding();

    const std::string_view eol =
        (end.m_sawLf ? end.m_crBeforeFirstLf : end.m_sawCr) ? "\r\n" : "\n";
    const bool endsWithLf = !end.m_textEmpty && end.m_lastChar == '\n';
    std::string suffix;
    if (!end.m_textEmpty && !endsWithLf)
        suffix += eol;
    if (endsWithLf ? !end.m_lastEndedLineBlank : end.m_lineHasContent)
        suffix += eol;
    suffix += "[HKEY_CURRENT_USER\\";
    suffix += subKey;
    suffix += ']';
    suffix += eol;

    const RegFile before = end.Finish();
    if (!before.isRegistry || HasKey(before, subKey))
        return std::nullopt;
    const std::string bytes = Utf16() ? Utf16LeFromUtf8(suffix) : suffix;
    // The new section must be seen, and must not change anything the file said before.
    Parser next(*this);
    next.Read(bytes);
    RegFile after = next.Finish();
    if (!HasKey(after, subKey))
        return std::nullopt;
    after.keys.erase(FoldRegistryName(subKey));
    if (after.keys != before.keys || after.parents != before.parents)
        return std::nullopt;
    return bytes;
}

RegFileReader::RegFileReader() : d(std::make_unique<Parser>()) {}

RegFileReader::RegFileReader(const std::set<std::string> &keys, std::uint64_t expectedSize)
    : d(std::make_unique<Parser>(keys, expectedSize))
{}

RegFileReader::RegFileReader(const RegFileReader &other) : d(std::make_unique<Parser>(*other.d)) {}

RegFileReader &RegFileReader::operator=(const RegFileReader &other)
{
    *d = *other.d;
    return *this;
}

RegFileReader::RegFileReader(RegFileReader &&other) noexcept = default;
RegFileReader &RegFileReader::operator=(RegFileReader &&other) noexcept = default;
RegFileReader::~RegFileReader() = default;

void RegFileReader::Read(std::string_view bytes)
{
    d->Read(bytes);
}

RegFile RegFileReader::Finish()
{
    return d->Finish();
}

RegFile RegFileReader::TakeFile()
{
    return d->TakeFile();
}

bool RegFileReader::FirstLineHasNul() const
{
    return d->FirstLineHasNul();
}

std::optional<std::string> RegFileReader::SectionToAppend(std::string_view subKey) const
{
    return d->SectionToAppend(subKey);
}

RegFile ParseRegFile(std::string_view bytes)
{
    RegFileReader reader;
    reader.Read(bytes);
    return reader.Finish();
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

std::optional<std::string> AppendKeySection(std::string_view bytes, std::string_view subKey)
{
    RegFileReader reader;
    reader.Read(bytes);
    auto section = reader.SectionToAppend(subKey);
    if (!section)
        return std::nullopt;
    return std::string(bytes) + *section;
}

} // namespace dunvari
