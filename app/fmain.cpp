/*
 * Builds the main window and keeps its info bar in step with the selected file, speed and unit.
 * The constructor creates the controls, connects them and runs FormCreate, which opens the
 * settings, fills the lists and asks for the first estimate. Later a change in one of the three
 * lists reaches UpdateInfo through lbChange; there dunvari::UpdateInfo reads its inputs and writes
 * its texts through a WindowView. The panels are placed by hand in layoutControls, from the width
 * kept in m_navigatorWidth.
 */
#include "fmain.h"

#include "application.h"
#include "combobox.h"
#include "directorylistbox.h"
#include "drivecombobox.h"
#include "estimateupdate.h"
#include "failurebox.h"
#include "filelistbox.h"
#include "filesize.h"
#include "filtercombobox.h"
#include "foldersystem.h"
#include "infolabel.h"
#include "preferences.h"
#include "registry.h"
#include "selectedpath.h"
#include "settingsstore.h"
#include "splitter.h"
#include "tables.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>
#include <exception>

namespace {

constexpr int kSplitterWidth = 4;
constexpr int kClientMinWidth = 400;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters up to the space go at both ends, as the stored filter text may be padded. A view,
// since the text may be as large as the settings file.
std::string_view trimmedControls(std::string_view text)
{
    // Compared as unsigned: where char is signed, the bytes of a non-ASCII UTF-8 character are
    // negative and would count as blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    text.remove_suffix(static_cast<std::size_t>(
        std::find_if_not(text.rbegin(), text.rend(), blank) - text.rbegin()));
    // A text of blanks alone is already empty here, so this search removes nothing.
    text.remove_prefix(
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), blank) - text.begin()));
    return text;
}

// Qt reads a window made of a plain widget as a pane; a screen reader follows the activation of
// windows only.
QAccessibleInterface *WindowAccessible(const QString &className, QObject *object)
{
    // Null leaves other classes to Qt; the cast below relies on this test.
    if (className != QLatin1String(TfmMain::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

// Lets the estimate read and write the window without knowing its widgets. It holds references and
// is built anew for each UpdateInfo call.
class WindowView : public dunvari::EstimateView
{
public:
    WindowView(TfmMain &window, dunvari::FolderSystem &system, dunvari::SelectedPath::Kind kind)
        : m_window(window), m_system(system), m_kind(kind)
    {}

    std::optional<std::int32_t> SelectedSpeed() const override
    {
        return selected(*m_window.cbSpeeds);
    }
    std::optional<std::int32_t> SelectedDivision() const override
    {
        return selected(*m_window.cbDivisions);
    }
    std::int32_t StoredSpeed() override { return m_window.StoredSpeed(); }
    std::int32_t StoredDivision() override { return m_window.StoredDivision(); }
    std::int32_t StoredAccuracy() override { return m_window.StoredAccuracy(); }
    std::int64_t FileSize(const std::string &path) override
    {
        return m_kind == dunvari::SelectedPath::Kind::Name ? dunvari::FileSizeOfName(path, m_system)
                                                           : dunvari::FileSizeOf(path, m_system);
    }
    const dunvari::NumberFormat &Format() const override { return m_window.numberFormat(); }
    void SetSpeedText(const std::string &text) override
    {
        m_window.laSpeedText->setText(fromUtf8(text));
    }
    void SetSizeText(const std::string &text) override
    {
        m_window.laSizeText->setText(fromUtf8(text));
    }
    void SetTimeText(const std::string &text) override
    {
        m_window.laTimeText->setText(fromUtf8(text));
    }

private:
    static std::optional<std::int32_t> selected(const ComboBox &list)
    {
        // No selection needs an answer of its own: Number(-1) would read an invalid QVariant and
        // give 0, which looks like an entry's number.
        const int index = list.Selected();
        if (index < 0)
            return std::nullopt;
        return list.Number(index);
    }

    TfmMain &m_window;
    dunvari::FolderSystem &m_system;
    dunvari::SelectedPath::Kind m_kind;
};

} // namespace

TfmMain::TfmMain(dunvari::FolderSystem &system, std::unique_ptr<dunvari::Registry> registry,
                 QWidget *parent)
    : QWidget(parent), m_registry(std::move(registry)), m_system(system)
{
    // The initializer of a local static runs once per process, so a further window does not
    // install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(&WindowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    buildControls();
    connectControls();
    guarded([this] { FormCreate(this); });
}

TfmMain::~TfmMain()
{
    // An exception leaving a destructor would end the program.
    guarded([this] { FormDestroy(this); });
}

void TfmMain::buildControls()
{
    setFont(Application::Face());

    setupUi(this);
    cbDrivers->setFolderSystem(m_system);
    lbFolders->setFolderSystem(m_system);
    lbFiles->setFolderSystem(m_system);

    m_navigatorWidth = paNavigator->width();
    spVertical->setControl(paNavigator);
    // Whether the info line fits changes with the bar's width too.
    paInfo->installEventFilter(this);
    // Must exist before the window is first shown: layoutControls, which the resize event runs,
    // uses it without a null check.
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();

    cbDrivers->setDirList(lbFolders);
    lbFolders->setFileList(lbFiles);
    cbFilters->setFileList(lbFiles);

    move(190, 152);
    cbDrivers->setFocus();
}

void TfmMain::connectControls()
{
    connect(cbSpeeds, &ComboBox::changed, this,
            [this] { guarded([this] { lbChange(cbSpeeds); }); });
    connect(cbDivisions, &ComboBox::changed, this,
            [this] { guarded([this] { lbChange(cbDivisions); }); });
    connect(lbFiles, &dunvari::FileListBox::changed, this,
            [this] { guarded([this] { lbChange(lbFiles); }); });

    const auto showFailure = [this](const QString &message) { ShowFailureBox(message, this); };
    connect(cbDrivers, &dunvari::DriveComboBox::failed, this, showFailure);
    connect(lbFolders, &dunvari::DirectoryListBox::failed, this, showFailure);
    connect(cbFilters, &dunvari::FilterComboBox::failed, this, showFailure);
    connect(lbFiles, &dunvari::FileListBox::failed, this, showFailure);

    connect(spVertical, &Splitter::resized, this, [this](int width) {
        m_navigatorWidth = width;
        layoutControls();
    });
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TfmMain::layoutControls);
}

void TfmMain::FormCreate(QObject *)
{
    // Comes first, as the Stored methods dereference FSettings. The registry is moved out, so this
    // can run only once for a window.
    FSettings =
        std::make_unique<dunvari::SettingsStore>(std::move(m_registry), dunvari::kSettingsKey);
    FillSpeeds();
    FillDivisions();
    // The chooser shares the bytes the registry keeps rather than a copy of them.
    auto filters = std::make_shared<const dunvari::SharedText>(
        FSettings->ReadSharedString(dunvari::kFiltersName, cbFilters->filterText()));
    // The trimmed view points into filters->text, so its owner goes along with it; a view kept
    // alone would dangle after this method.
    cbFilters->setFilter(trimmedControls(filters->text), filters);
    // A stored number that no entry carries gives -1, which selects nothing, and WindowView then
    // reports no speed.
    cbSpeeds->Select(cbSpeeds->FindNumber(StoredSpeed()));
    cbDivisions->Select(cbDivisions->FindNumber(StoredDivision()));
    // Select raises no signal, so the first estimate has to be asked for here.
    lbChange(nullptr);
}

void TfmMain::FormDestroy(QObject *)
{
    // The Stored methods must not be called after this.
    FSettings.reset();
}

void TfmMain::lbChange(QObject *)
{
    UpdateInfo(lbFiles->selectedPath());
}

void TfmMain::FillSpeeds()
{
    // Filling leaves the list without a selection: Clear drops it and Append keeps it at none, so
    // a Select has to follow.
    const ComboBox::UpdateBracket bracket(cbSpeeds);
    cbSpeeds->Clear();
    for (const dunvari::ListEntry &entry : dunvari::SpeedEntries())
        cbSpeeds->Append(fromUtf8(entry.caption), entry.number);
}

void TfmMain::FillDivisions()
{
    const ComboBox::UpdateBracket bracket(cbDivisions);
    cbDivisions->Clear();
    for (const dunvari::ListEntry &entry : dunvari::DivisionEntries())
        cbDivisions->Append(fromUtf8(entry.caption), entry.number);
}

void TfmMain::UpdateInfo(const dunvari::SelectedPath &path)
{
    WindowView view(*this, m_system, path.kind);
    // Qualified, because the plain name would find this member.
    dunvari::UpdateInfo(path.path, view);
    offerWholeInfoLine();
}

std::int32_t TfmMain::StoredSpeed()
{
    return dunvari::StoredSpeed(*FSettings);
}

std::int32_t TfmMain::StoredDivision()
{
    return dunvari::StoredDivision(*FSettings);
}

std::int32_t TfmMain::StoredAccuracy()
{
    return dunvari::StoredAccuracy(*FSettings);
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == paInfo && event->type() == QEvent::Resize)
        offerWholeInfoLine();
    return QWidget::eventFilter(watched, event);
}

void TfmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// The navigator keeps its width and the client panel takes the rest, but never less than its
// least width: then it reaches past the right edge. Only a navigator wider than the window
// scrolls the content sideways.
void TfmMain::layoutControls()
{
    // With a navigator of 200 in a window 600 wide, content is 204 and the client panel gets 400
    // rather than 396, so it ends at 604, cut by the edge without scrolling. With a navigator of
    // 700, content is 704 and the range is 0 to 104; at 104 the splitter ends exactly at the
    // window's right edge.
    const int content = m_navigatorWidth + kSplitterWidth;
    const bool scrolls = content > width();
    int height = this->height();
    int offset = 0;
    if (scrolls) {
        const int barHeight = m_scrollBar->sizeHint().height();
        height -= barHeight;
        // A smaller range can pull the value down, and valueChanged then re-enters this method.
        // The nested run finds the range already set and ends; the offset is read only afterwards,
        // so both runs place the panels alike.
        m_scrollBar->setRange(0, content - width());
        m_scrollBar->setPageStep(width());
        m_scrollBar->setGeometry(0, height, width(), barHeight);
        offset = m_scrollBar->value();
    } else {
        // Brings the content back to the left edge, so that a later scroll starts from there.
        m_scrollBar->setValue(0);
    }
    m_scrollBar->setVisible(scrolls);

    paNavigator->setGeometry(-offset, 0, m_navigatorWidth, height);
    spVertical->setGeometry(m_navigatorWidth - offset, 0, kSplitterWidth, height);
    paClient->setGeometry(content - offset, 0, std::max(kClientMinWidth, width() - content),
                          height);
}

// The bar ends the line at its edge, as designed; a line cut there is at hand whole in the bar's
// tooltip and for a screen reader.
void TfmMain::offerWholeInfoLine()
{
    QString line;
    int lineWidth = 0;
    for (const InfoLabel *label :
         {laSpeedTitle, laSpeedText, laSizeTitle, laSizeText, laTimeTitle, laTimeText}) {
        line += label->text();
        lineWidth += label->fontMetrics().horizontalAdvance(label->text());
    }
    // The advances add up to the line's width because an InfoLabel is exactly as wide as its text.
    // A line that just fits counts as whole, and the empty string then clears an earlier tooltip.
    const QString whole = lineWidth > paInfo->contentsRect().width() ? line.trimmed() : QString();
    paInfo->setToolTip(whole);
    paInfo->setAccessibleDescription(whole);
}

void TfmMain::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &failure) {
        // While FormCreate runs in the constructor the window is not yet visible, so the box gets
        // no parent.
        ShowFailureBox(QString::fromUtf8(failure.what()), isVisible() ? this : nullptr);
    }
}
