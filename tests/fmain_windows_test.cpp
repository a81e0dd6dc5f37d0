// The window on Windows (Wine's in the project's runs): its settings in the user's real registry,
// its browser on the real drives and folders.
#include "application.h"
#include "boxwatcher.h"
#include "combobox.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "filtercombobox.h"
#include "fmain.h"
#include "infolabel.h"
#include "widetext_windows.h"

#include <QRegularExpression>
#include <QTest>

#include <string>
#include <windows.h>

namespace {

const std::wstring kVendorKey = L"SOFTWARE\\Orrimet";
const std::wstring kSettingsKey = L"SOFTWARE\\Orrimet\\Dunvari\\1.0";

QString FromWide(const std::wstring &text)
{
    return QString::fromStdString(dunvari::Utf8FromWide(text));
}

std::wstring ToWide(const QString &text)
{
    return dunvari::WideFromUtf8(text.toStdString());
}

bool KeyExists(const std::wstring &path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Copies a key with everything below it; false when the source is absent.
bool CopyKey(const std::wstring &from, const std::wstring &to)
{
    HKEY source = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS)
        return false;
    HKEY target = nullptr;
    bool copied =
        RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &target, nullptr) == ERROR_SUCCESS;
    if (copied) {
        copied = RegCopyTreeW(source, nullptr, target) == ERROR_SUCCESS;
        RegCloseKey(target);
    }
    RegCloseKey(source);
    return copied;
}

void SetValue(const QString &name, DWORD type, const QByteArray &data)
{
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey.c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
             LONG(ERROR_SUCCESS));
    const LONG status =
        RegSetValueExW(key, ToWide(name).c_str(), 0, type,
                       reinterpret_cast<const BYTE *>(data.constData()), DWORD(data.size()));
    RegCloseKey(key);
    QCOMPARE(status, LONG(ERROR_SUCCESS));
}

// A text value as the registry keeps it: UTF-16LE with its closing NUL.
QByteArray TextData(const QString &text)
{
    const std::wstring wide = ToWide(text);
    return QByteArray(reinterpret_cast<const char *>(wide.c_str()),
                      qsizetype((wide.size() + 1) * sizeof(wchar_t)));
}

QByteArray DwordData(DWORD value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

QString CurrentFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, path);
    return FromWide(path);
}

// The chooser's text of each drive in use, read here from the system on its own: "C: [LABEL]"
// for a fixed drive, the letter alone for a removable one.
QStringList SystemDriveTexts()
{
    QStringList texts;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i)))
            continue;
        const QString letter = QChar(u'A' + i) + QStringLiteral(":");
        const std::wstring root = ToWide(letter + QStringLiteral("\\"));
        const UINT type = GetDriveTypeW(root.c_str());
        if (type == DRIVE_REMOVABLE) {
            texts.append(letter);
            continue;
        }
        wchar_t label[MAX_PATH + 1] = {};
        const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
        GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                              0);
        SetErrorMode(mode);
        texts.append(letter + QStringLiteral(" [") + FromWide(label).toUpper() +
                     QStringLiteral("]"));
    }
    return texts;
}

QStringList Texts(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

QStringList ComboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

QStringList InfoBar(const TfmMain &window)
{
    return {window.laSpeedTitle->text(), window.laSpeedText->text(), window.laSizeTitle->text(),
            window.laSizeText->text(),   window.laTimeTitle->text(), window.laTimeText->text()};
}

QStringList InfoBar(const QString &speed, const QString &size, const QString &time)
{
    return {QStringLiteral(" Скорость: "),       speed, QStringLiteral(" размер: "), size,
            QStringLiteral(" время загрузки: "), time};
}

void ClickFile(FileListBox *files, const QString &name)
{
    const QModelIndexList found = files->model()->match(files->model()->index(0, 0),
                                                        Qt::DisplayRole, name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(Texts(files->model()).join(QLatin1Char('|'))));
    files->scrollTo(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualRect(found.first()).center());
}

} // namespace

class MainWindowWindowsTest : public QObject
{
    Q_OBJECT

private:
    // The user's own settings, kept aside while the tests use the real key.
    std::wstring m_backup;
    bool m_hadSettings = false;
    QString m_startFolder;
    // The working folder of every test, as the system names it: "C:\users\...\Temp\dunvari-...".
    QString m_folder;

    void makeFile(const QString &name, LONGLONG size)
    {
        const std::wstring path = ToWide(m_folder + QLatin1Char('\\') + name);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(file != INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = size;
        const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        QVERIFY(sized);
    }

private slots:
    void initTestCase()
    {
        m_backup =
            L"SOFTWARE\\DunvariTest\\" + std::to_wstring(GetCurrentProcessId()) + L"\\Orrimet";
        m_hadSettings = CopyKey(kVendorKey, m_backup);

        wchar_t temp[MAX_PATH + 1] = {};
        QVERIFY(GetTempPathW(MAX_PATH + 1, temp) > 0);
        m_startFolder = CurrentFolder();
        m_folder = FromWide(temp) + QStringLiteral("dunvari-window-%1").arg(GetCurrentProcessId());
        QVERIFY(CreateDirectoryW(ToWide(m_folder).c_str(), nullptr));
        QVERIFY(CreateDirectoryW(ToWide(m_folder + QStringLiteral("\\Подпапка")).c_str(), nullptr));
        // The system's own spelling of the folder, as the window will show it.
        QVERIFY(SetCurrentDirectoryW(ToWide(m_folder).c_str()));
        m_folder = CurrentFolder();
        makeFile(QStringLiteral("archive.zip"), 4096);
        makeFile(QStringLiteral("mebibyte.bin"), 1048576);
        makeFile(QStringLiteral("notes.txt"), 1536);
        makeFile(QStringLiteral("Отчёт.txt"), 2048);
    }

    void cleanupTestCase()
    {
        SetCurrentDirectoryW(ToWide(m_startFolder).c_str());
        for (const char *name : {"archive.zip", "mebibyte.bin", "notes.txt", "Отчёт.txt"})
            DeleteFileW(ToWide(m_folder + QLatin1Char('\\') + QString::fromUtf8(name)).c_str());
        RemoveDirectoryW(ToWide(m_folder + QStringLiteral("\\Подпапка")).c_str());
        RemoveDirectoryW(ToWide(m_folder).c_str());

        RegDeleteTreeW(HKEY_CURRENT_USER, kVendorKey.c_str());
        if (m_hadSettings)
            QVERIFY(CopyKey(m_backup, kVendorKey));
        RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\DunvariTest");
    }

    // Every test starts as on a machine where the program never ran, in the scratch folder.
    void init()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kVendorKey.c_str());
        QVERIFY(!KeyExists(kVendorKey));
        QVERIFY(SetCurrentDirectoryW(ToWide(m_folder).c_str()));
    }

    void firstStartCreatesTheKey()
    {
        BoxWatcher watcher;
        TfmMain window;
        QVERIFY(KeyExists(kSettingsKey));
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("28800 бод"));
        QCOMPARE(window.cbDivisions->currentText(), QStringLiteral("Килобайты"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", " --- ", " --- "));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void cyrillicFiltersChooseTheFiles()
    {
        SetValue(QStringLiteral("Filters"), REG_SZ,
                 TextData(QStringLiteral("Тексты (*.txt)|*.txt|Все файлы (*.*)|*.*")));
        BoxWatcher watcher;
        TfmMain window;
        QCOMPARE(ComboTexts(window.cbFilters), QStringList({"Тексты (*.txt)", "Все файлы (*.*)"}));
        QCOMPARE(window.cbFilters->currentText(), QStringLiteral("Тексты (*.txt)"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(Texts(window.lbFiles->model()), QStringList({"notes.txt", "Отчёт.txt"}));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void storedSpeed_data()
    {
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("decimal text")
            << DWORD(REG_SZ) << TextData("57600") << QStringLiteral("57600 бод") << QStringList();
        QTest::newRow("hexadecimal text")
            << DWORD(REG_SZ) << TextData("$E100") << QStringLiteral("57600 бод") << QStringList();
        // A number is not the text the program keeps: it is refused, and nothing is chosen.
        QTest::newRow("dword") << DWORD(REG_DWORD) << DwordData(57600) << QString()
                               << QStringList({"Invalid data type for 'Speed'"});
    }

    void storedSpeed()
    {
        QFETCH(DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, selected);
        QFETCH(QStringList, boxes);

        SetValue(QStringLiteral("Speed"), type, data);
        BoxWatcher watcher;
        TfmMain window;
        QCOMPARE(watcher.texts(), boxes);
        if (selected.isEmpty())
            QCOMPARE(window.cbSpeeds->Selected(), -1);
        else
            QCOMPARE(window.cbSpeeds->currentText(), selected);
    }

    void browserShowsTheDrivesAndTheWorkingFolder()
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QStringList drives = ComboTexts(window.cbDrivers);
        QCOMPARE(drives, SystemDriveTexts());
        const qsizetype c = drives.indexOf(QRegularExpression(QStringLiteral("^C: \\[.*\\]$")));
        const qsizetype z = drives.indexOf(QRegularExpression(QStringLiteral("^Z: \\[.*\\]$")));
        QVERIFY2(c >= 0 && z > c, qPrintable(drives.join(QLatin1Char('|'))));
        QCOMPARE(window.cbDrivers->drive(), m_folder.left(2));
        QCOMPARE(window.cbDrivers->currentText(), drives.at(window.cbDrivers->currentIndex()));
        QVERIFY(window.cbDrivers->currentText().startsWith(m_folder.left(2)));

        QStringList folders({m_folder.left(3)});
        folders += m_folder.mid(3).split(QLatin1Char('\\'));
        folders += QStringLiteral("Подпапка");
        QCOMPARE(Texts(window.lbFolders->model()), folders);
        QCOMPARE(window.lbFolders->directory(), m_folder);
        QCOMPARE(window.lbFiles->directory(), m_folder);
    }

    void selectingAFileShowsItsEstimate()
    {
        BoxWatcher watcher;
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        ClickFile(window.lbFiles, QStringLiteral("mebibyte.bin"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1 024.00 Кб,", "00:04:51"));
        QCOMPARE(window.lbFiles->fileName(), m_folder + QStringLiteral("\\mebibyte.bin"));

        // The next name by the keyboard, one in another script after it.
        window.lbFiles->setFocus();
        QTest::keyClick(window.lbFiles, Qt::Key_Down);
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "1.50 Кб,", "00:00:00"));
        QTest::keyClick(window.lbFiles, Qt::Key_End);
        QCOMPARE(window.lbFiles->fileName(), m_folder + QStringLiteral("\\Отчёт.txt"));
        QCOMPARE(InfoBar(window), InfoBar("28800 бод,", "2.00 Кб,", "00:00:01"));
        QVERIFY(watcher.boxes.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWindowWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "fmain_windows_test.moc"
