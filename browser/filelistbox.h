#pragma once

#include <QListView>

class NameListModel;

// lbFiles: the sorted names of the folder's files that match the mask.
class FileListBox : public QListView
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);
    ~FileListBox() override;

    // The selected file's full path, or empty. The first read before the list was shown runs the
    // first listing, with its change event. Bytes that are not UTF-8 are kept as escapes that
    // PathToBytes turns back into the real name.
    QString fileName() const;
    QString directory() const { return m_directory; }
    QString mask() const { return m_mask; }
    // Both raise BrowseError when the folder cannot be entered or listed.
    void setDirectory(const QString &path);
    void setMask(const QString &mask);

signals:
    void changed();
    void failed(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void ensureListed() const;
    void list(const QString &directory, const QString &mask);
    void selectionMoved();
    int selectedRow() const;

    NameListModel *m_model;
    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
    int m_lastReported = -1;
    bool m_created = false;
    bool m_listing = false;
};
