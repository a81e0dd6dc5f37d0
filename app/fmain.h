#pragma once

// The program's window, built from its design.
#include "numberformat.h"
#include "ui_fmain.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QScrollBar;

namespace dunvari {
class FolderSystem;
class Registry;
class SettingsStore;
struct SelectedPath;
} // namespace dunvari

// The program's one window: the file browser on the left and at the top, the speed and unit lists,
// and the info bar that shows the download estimate for the selected file. Its 19 controls,
// paNavigator to laTimeText, are the fields that the window's design declares and builds.
class TfmMain : public QWidget, public Ui::TfmMain
{
    Q_OBJECT

public:
    // The browser browses the given folder system, which also measures the selected file, and
    // the settings are read from the given registry; both come from the program's entry, or a
    // test's fakes.
    TfmMain(dunvari::FolderSystem &system, std::unique_ptr<dunvari::Registry> registry,
            QWidget *parent = nullptr);
    ~TfmMain() override;

    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);
    void lbChange(QObject *sender);

    void FillSpeeds();
    void FillDivisions();
    // A file the file list names is measured exactly, any other path as a pattern.
    void UpdateInfo(const dunvari::SelectedPath &path);

    std::int32_t StoredSpeed();
    std::int32_t StoredDivision();
    std::int32_t StoredAccuracy();

    // The separators of the size text; a new one shows from the next estimate on.
    const dunvari::NumberFormat &numberFormat() const { return m_numberFormat; }
    void setNumberFormat(const dunvari::NumberFormat &format) { m_numberFormat = format; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void layoutControls();
    void offerWholeInfoLine();
    // Runs a handler; a failure that leaves it is shown in the failure box and the program goes on.
    void guarded(const std::function<void()> &handler);

    std::unique_ptr<dunvari::SettingsStore> FSettings;
    // Until FormCreate hands it to the settings store.
    std::unique_ptr<dunvari::Registry> m_registry;
    dunvari::FolderSystem &m_system;
    // A point and a space until the application announces the user's.
    dunvari::NumberFormat m_numberFormat;
    QScrollBar *m_scrollBar = nullptr;
    int m_navigatorWidth = 0;
};
