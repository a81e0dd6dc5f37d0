#pragma once

// What the browser's and the window's tests share: reading the controls as a user reads them,
// clicking as a user clicks, and a machine in memory under either system's rules.
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "fakefoldersystem.h"
#include "filelistbox.h"
#include "filtercombobox.h"
#include "foldererror.h"
#include "namelist.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(Rules)

// A path of bytes as a failing comparison prints it: bytes that are not printable ASCII in hex.
template <> inline char *QTest::toString(const std::string &bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += c;
        else
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    return qstrdup(text.constData());
}

inline QStringList Texts(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

inline QStringList ComboTexts(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// The six labels of the window's info bar, left to right.
template <typename Window> QStringList InfoBar(const Window &window)
{
    return {window.laSpeedTitle->text(), window.laSpeedText->text(), window.laSizeTitle->text(),
            window.laSizeText->text(),   window.laTimeTitle->text(), window.laTimeText->text()};
}

inline QStringList InfoBar(const QString &speed, const QString &size, const QString &time)
{
    return {QStringLiteral(" Скорость: "),       speed, QStringLiteral(" размер: "), size,
            QStringLiteral(" время загрузки: "), time};
}

// A click on a row of a list, as a user makes it.
inline void ClickRow(QAbstractItemView *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(index).center());
}

inline void DoubleClickRow(QAbstractItemView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Picks an entry of a drop-down list from its opened list, even the entry already selected.
inline void PickEntry(QComboBox &combo, int row)
{
    QSignalSpy picked(&combo, &QComboBox::activated);
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), row);
}

// Clicks the file list entry with the given name.
inline void ClickFile(dunvari::FileListBox *files, const QString &name)
{
    const QModelIndexList found = files->model()->match(files->model()->index(0, 0),
                                                        Qt::DisplayRole, name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(Texts(files->model()).join(QLatin1Char('|'))));
    ClickRow(files, found.first().row());
}

// A machine in memory with one folder to work in, "/home" under Linux's rules and "C:\Work"
// under Windows', which is the working folder at start. Linux mounts "/", a CD-ROM at
// "/media/cdrom" and a RAM disk at "/ram"; Windows has a fixed drive C, a removable A, a CD-ROM D
// without a disc and a network drive N.
struct Machine
{
    explicit Machine(Rules rules) : system(rules)
    {
        if (rules == Rules::Linux) {
            system.AddMount("/", dunvari::DriveType::Fixed, "/ [ROOTFS]");
            system.AddFolder("/home");
            system.AddMount("/media/cdrom", dunvari::DriveType::CdRom, "/media/cdrom []");
            system.AddMount("/ram", dunvari::DriveType::Ram, "/ram []");
        } else {
            system.AddDrive('A', dunvari::DriveType::Removable);
            system.AddDrive('C', dunvari::DriveType::Fixed, "SYSTEM");
            system.AddDrive('D', dunvari::DriveType::CdRom);
            system.AddDrive('N', dunvari::DriveType::Network, "SHARE", "\\\\SERVER\\SHARE");
            system.AddFolder("C:\\Work");
        }
        system.StartIn(Bytes(""));
    }

    Rules rules() const { return system.rules(); }
    bool windows() const { return rules() == Rules::Windows; }

    // A path inside the working folder, given with "/" between folders: "" is the folder itself.
    QString Path(const QString &inside) const
    {
        QString path = windows() ? QStringLiteral("C:\\Work") : QStringLiteral("/home");
        if (inside.isEmpty())
            return path;
        QString rest = inside;
        if (windows())
            rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return path + (windows() ? QLatin1Char('\\') : QLatin1Char('/')) + rest;
    }
    std::string Bytes(const QString &inside) const { return Path(inside).toStdString(); }

    void File(const QString &inside, std::int64_t size = 0, std::uint32_t attributes = 0)
    {
        system.AddFile(Bytes(inside), size, attributes);
    }
    void Folder(const QString &inside, std::uint32_t attributes = 0)
    {
        system.AddFolder(Bytes(inside), attributes);
    }
    // Hidden as the system hides: a leading "." on Linux, the hidden attribute on Windows.
    void HiddenFile(const QString &name)
    {
        if (windows())
            File(name, 0, dunvari::kAttributeHidden);
        else
            File(QLatin1Char('.') + name);
    }
    void StartIn(const QString &inside) { system.StartIn(Bytes(inside)); }
    // The folder refuses being entered and read with the system's "access denied".
    void Deny(const QString &inside, FakeFolderSystem::At at = FakeFolderSystem::At::Both)
    {
        system.Fail(Bytes(inside), DeniedCode(), at);
    }
    int DeniedCode() const { return windows() ? 5 : EACCES; }
    // The text a refusal with the code carries under the machine's rules, as the error unit words
    // it.
    QString RefusalText(int code) const
    {
        return QString::fromStdString(windows() ? dunvari::FolderErrorText(code)
                                                : dunvari::ErrnoFolderError(code).what());
    }

    // The folder list's path entries of a path.
    QStringList Entries(const std::string &path) const
    {
        QStringList entries;
        for (const std::string &entry : system.PathEntries(path))
            entries.append(QString::fromStdString(entry));
        return entries;
    }

    FakeFolderSystem system;
};

// The drive chooser, the folder list, the filter chooser and the file list, linked as the
// window links them, on the machine's folder system.
struct Browser
{
    explicit Browser(Machine &machine)
        : drives(machine.system), folders(machine.system), files(machine.system)
    {
        drives.setDirList(&folders);
        folders.setFileList(&files);
        filters.setFileList(&files);
    }

    dunvari::DriveComboBox drives;
    dunvari::DirectoryListBox folders;
    dunvari::FilterComboBox filters;
    dunvari::FileListBox files;
};

// A row of a table with a rules column, named "<rules>: <row>".
inline QTestData &RulesRow(Rules rules, const char *name)
{
    return QTest::addRow("%s: %s", RulesName(rules), name) << rules;
}

// A table whose one column is the rules, a row for each system, named "<rules>: <row>".
inline void RulesColumnOnly(const char *row)
{
    QTest::addColumn<Rules>("rules");
    for (const Rules rules : kBothRules)
        RulesRow(rules, row);
}
