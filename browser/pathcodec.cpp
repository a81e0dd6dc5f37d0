#include "pathcodec.h"

#include "foldersystem.h"
#include "utf8.h"

#include <QStringView>

namespace dunvari {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

} // namespace

QString PathFromBytes(std::string_view bytes)
{
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        std::size_t length = 0;
        while (run < bytes.size() && (length = dunvari::DecodeUtf8(bytes, run).length) > 0)
            run += length;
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

} // namespace dunvari
