// The window on Windows (Wine's in the project's runs): its settings in the user's real registry,
// its files in a real folder.
#include "application.h"
#include "boxwatcher.h"
#include "browsertest.h"
#include "combobox.h"
#include "fmain.h"
#include "foldersystem.h"
#include "infolabel.h"
#include "literals.h"
#include "registry.h"
#include "widetext_windows.h"

#include <QTest>

#include <string>
#include <windows.h>

namespace {

const std::wstring kVendorKey = L"SOFTWARE\\Orrimet";
const std::wstring kSettingsKey(kSettingsKeyPathWide);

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

QString CurrentFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, path);
    return FromWide(path);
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

    // What a first start shows is the window's suite's; here the key is the user's real one.
    void firstStartCreatesTheKey()
    {
        BoxWatcher watcher;
        const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
        TfmMain window(*system, dunvari::UserRegistry());
        QVERIFY(KeyExists(kSettingsKey));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(watcher.boxes.isEmpty());
    }

    void cyrillicFiltersChooseTheFiles()
    {
        SetValue(QStringLiteral("Filters"), REG_SZ,
                 TextData(QStringLiteral("Тексты (*.txt)|*.txt|Все файлы (*.*)|*.*")));
        BoxWatcher watcher;
        const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
        TfmMain window(*system, dunvari::UserRegistry());
        QCOMPARE(ComboTexts(*window.cbFilters), QStringList({"Тексты (*.txt)", "Все файлы (*.*)"}));
        QCOMPARE(window.cbFilters->currentText(), QStringLiteral("Тексты (*.txt)"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(Texts(window.lbFiles->model()), QStringList({"notes.txt", "Отчёт.txt"}));
        QVERIFY(watcher.boxes.isEmpty());
    }

    // How a stored speed chooses its entry is the window's suite's; here the speed comes from
    // the user's real registry, as the system keeps a text there.
    void aSpeedInTheUsersRegistryChoosesItsEntry()
    {
        SetValue(QStringLiteral("Speed"), REG_SZ, TextData("57600"));
        BoxWatcher watcher;
        const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
        TfmMain window(*system, dunvari::UserRegistry());
        QVERIFY(watcher.boxes.isEmpty());
        QCOMPARE(window.cbSpeeds->currentText(), QStringLiteral("57600 бод"));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWindowWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "fmain_windows_test.moc"
