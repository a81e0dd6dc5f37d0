#include "pathcodec.h"

#include "foldersystem.h"

#include <QStringView>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at the start of s, or 0 when it is not one.
int ValidSequenceLength(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        const unsigned char second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        const unsigned char second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString PathFromBytes(std::string_view bytes)
{
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        int length = 0;
        while (run < bytes.size() && (length = ValidSequenceLength(bytes.substr(run))) > 0)
            run += static_cast<std::size_t>(length);
        if (run > i)
            result += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(run - i));
        if (run < bytes.size()) {
            result +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[run])));
            ++run;
        }
        i = run;
    }
    return result;
}

std::string PathToBytes(const QString &path)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(path.size()));
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start)
            result += QStringView(path).mid(start, end - start).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        const bool escape = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
                            !(i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()));
        if (escape) {
            flush(i);
            result += static_cast<char>(c - kEscapeBase);
            start = i + 1;
        }
    }
    flush(path.size());
    return result;
}

QString WorkingFolderAtStart(dunvari::FolderSystem &system)
{
    try {
        return PathFromBytes(system.WorkingFolder());
    } catch (const dunvari::FolderError &) {
        return {};
    }
}
