#include "regfile.h"

#include <cstdint>

namespace dunvari {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kRootName = "hkey_current_user";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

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

void AppendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The standard library has no non-deprecated UTF-16 conversion. A trailing odd byte is dropped,
// an unpaired surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

// Invalid UTF-8 bytes become U+FFFD; only the program's own ASCII texts pass through here.
std::string Utf8ToUtf16Le(std::string_view text)
{
    std::string out;
    auto put = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < text.size()) {
            cp = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) |
                 (text[i + 3] & 0x3F);
            len = 4;
        }
        i += len;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp > 0xFFFF ? 0xFFFD : cp);
        }
    }
    return out;
}

enum class Encoding
{
    Utf8,
    Utf16Le
};

Encoding DetectEncoding(std::string_view bytes)
{
    return bytes.starts_with(kUtf16Bom) ? Encoding::Utf16Le : Encoding::Utf8;
}

// The file's text in UTF-8: a view of bytes, or of decoded when it had to be converted.
std::string_view DecodeText(std::string_view bytes, std::string &decoded)
{
    if (DetectEncoding(bytes) == Encoding::Utf16Le) {
        decoded = Utf16LeToUtf8(bytes.substr(kUtf16Bom.size()));
        return decoded;
    }
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    return bytes;
}

// Splits text into lines at "\n"; a line keeps no terminator.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool Next(std::string_view &line)
    {
        if (m_done)
            return false;
        const std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) {
            line = m_text.substr(m_pos);
            m_done = true;
        } else {
            line = m_text.substr(m_pos, end - m_pos);
            m_pos = end + 1;
        }
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_done = false;
};

// A quoted name or text with the escapes \\ and \"; s starts at the opening quote. Returns the
// rest after the closing quote, or none when the quote is not closed.
std::optional<std::string_view> ParseQuoted(std::string_view s, std::string &out)
{
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"')
            return s.substr(i + 1);
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[++i];
            continue;
        }
        out += c;
    }
    return std::nullopt;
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

// The data after "=": none when it cannot be parsed; deleted set for "-".
std::optional<RegistryValue> ParseData(std::string_view data, bool version5, bool &deleted)
{
    data = Trim(data);
    deleted = false;
    RegistryValue value;
    if (data == "-") {
        deleted = true;
        return value;
    }
    if (data.starts_with('"')) {
        const auto rest = ParseQuoted(data, value.data);
        if (!rest || !Trim(*rest).empty())
            return std::nullopt;
        value.type = kRegSz;
        value.data += '\0';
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
    value.data = version5 && utf16Text ? Utf16LeToUtf8(*bytes) : std::move(*bytes);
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

// The file's own line ending, as its first line break shows it.
std::string_view LineEnding(std::string_view decodedText)
{
    const std::size_t lf = decodedText.find('\n');
    if (lf != std::string_view::npos && lf > 0 && decodedText[lf - 1] == '\r')
        return "\r\n";
    if (lf == std::string_view::npos && decodedText.find('\r') != std::string_view::npos)
        return "\r\n";
    return "\n";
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

RegFile ParseRegFile(std::string_view bytes)
{
    RegFile file;
    std::string decoded;
    const std::string_view text = DecodeText(bytes, decoded);
    LineReader lines(text);
    std::string_view line;
    if (!lines.Next(line))
        return file;
    line = Trim(line);
    const bool version5 = line == kHeader5;
    if (!version5 && line != kHeader4)
        return file;
    file.isRegistry = true;

    RegFileKey *current = nullptr;
    std::string joined;
    while (lines.Next(line)) {
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']' || line.size() < 2)
                continue;
            if (auto path = ParseKeyPath(line.substr(1, line.size() - 2)))
                current = &file.keys[*path];
            continue;
        }
        if (line.front() != '"' && line.front() != '@')
            continue;

        std::string name;
        std::string_view rest;
        if (line.front() == '@') {
            rest = line.substr(1);
        } else {
            const auto afterName = ParseQuoted(line, name);
            if (!afterName)
                continue;
            rest = *afterName;
        }
        rest = Trim(rest);
        if (!rest.starts_with('='))
            continue;
        rest = Trim(rest.substr(1));
        // Long hex runs continue on the next line after a trailing backslash.
        if (!rest.empty() && rest.back() == '\\' && StartsWithFolded(rest, "hex")) {
            joined.assign(rest.substr(0, rest.size() - 1));
            std::string_view next;
            while (lines.Next(next)) {
                next = Trim(next);
                if (!next.empty() && next.back() == '\\') {
                    joined.append(next.substr(0, next.size() - 1));
                    continue;
                }
                joined.append(next);
                break;
            }
            rest = joined;
        }
        if (!current)
            continue;
        bool deleted = false;
        auto value = ParseData(rest, version5, deleted);
        if (!value)
            continue;
        if (deleted)
            current->values.erase(FoldRegistryName(name));
        else
            current->values.insert_or_assign(FoldRegistryName(name), std::move(*value));
    }
    return file;
}

bool HasKey(const RegFile &file, std::string_view subKey)
{
    if (!file.isRegistry)
        return false;
    const std::string folded = FoldRegistryName(subKey);
    if (folded.empty() || file.keys.contains(folded))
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
    const Encoding encoding = DetectEncoding(bytes);
    // An odd byte count would put every appended character out of step.
    if (encoding == Encoding::Utf16Le && bytes.size() % 2 != 0)
        return std::nullopt;
    std::string decoded;
    const std::string_view text = DecodeText(bytes, decoded);
    const std::string_view eol = LineEnding(text);

    std::string suffix;
    if (!text.empty() && text.back() != '\n')
        suffix += eol;
    std::string_view body = text;
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    const std::size_t lastBreak = body.rfind('\n');
    const std::string_view lastLine =
        lastBreak == std::string_view::npos ? body : body.substr(lastBreak + 1);
    if (!Trim(lastLine).empty())
        suffix += eol;
    suffix += "[HKEY_CURRENT_USER\\";
    suffix += subKey;
    suffix += ']';
    suffix += eol;

    const RegFile before = ParseRegFile(bytes);
    if (!before.isRegistry || HasKey(before, subKey))
        return std::nullopt;
    std::string result(bytes);
    result += encoding == Encoding::Utf16Le ? Utf8ToUtf16Le(suffix) : suffix;
    // The new section must be seen, and must not change anything the file said before.
    RegFile after = ParseRegFile(result);
    if (!HasKey(after, subKey))
        return std::nullopt;
    after.keys.erase(FoldRegistryName(subKey));
    if (after.keys != before.keys)
        return std::nullopt;
    return result;
}

} // namespace dunvari
