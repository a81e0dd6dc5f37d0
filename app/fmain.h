#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFrame;
class InfoLabel;
class QScrollBar;
class ComboBox;
class Splitter;

namespace dunvari {
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class FileSystem;
class FilterComboBox;
class Registry;
class SettingsStore;
} // namespace dunvari

// The program's one window: the file browser on the left and at the top, the speed and unit lists,
// and the info bar that shows the download estimate for the selected file.
class TfmMain : public QWidget
{
    Q_OBJECT

public:
    // On the current user's registry and the running system's files.
    explicit TfmMain(QWidget *parent = nullptr);
    // On the given registry, and the given file system for measuring the selected file; the
    // browser's controls take the folder system in force (dunvari::FolderSystemOverride).
    TfmMain(std::unique_ptr<dunvari::Registry> registry, dunvari::FileSystem &files,
            QWidget *parent = nullptr);
    ~TfmMain() override;

    QFrame *paNavigator = nullptr;
    QFrame *paDrivers = nullptr;
    dunvari::DriveComboBox *cbDrivers = nullptr;
    QFrame *paFolders = nullptr;
    dunvari::DirectoryListBox *lbFolders = nullptr;
    QFrame *paSpeeds = nullptr;
    ComboBox *cbSpeeds = nullptr;
    Splitter *spVertical = nullptr;
    QFrame *paClient = nullptr;
    dunvari::FilterComboBox *cbFilters = nullptr;
    ComboBox *cbDivisions = nullptr;
    dunvari::FileListBox *lbFiles = nullptr;
    QFrame *paInfo = nullptr;
    InfoLabel *laSpeedTitle = nullptr;
    InfoLabel *laSpeedText = nullptr;
    InfoLabel *laSizeTitle = nullptr;
    InfoLabel *laSizeText = nullptr;
    InfoLabel *laTimeTitle = nullptr;
    InfoLabel *laTimeText = nullptr;

    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);
    void lbChange(QObject *sender);

    void FillSpeeds();
    void FillDivisions();
    void UpdateInfo(const std::string &path);

    std::int32_t StoredSpeed();
    std::int32_t StoredDivision();
    std::int32_t StoredAccuracy();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void layoutControls();
    // Runs a handler; a failure that leaves it is shown in the failure box and the program goes on.
    void guarded(const std::function<void()> &handler);

    std::unique_ptr<dunvari::SettingsStore> FSettings;
    // Until FormCreate hands it to the settings store.
    std::unique_ptr<dunvari::Registry> m_registry;
    dunvari::FileSystem &m_files;
    QScrollBar *m_scrollBar = nullptr;
    int m_navigatorWidth = 0;
    // Set while lbChange runs: the path measured is a name from the file list.
    bool m_pathIsName = false;
};
