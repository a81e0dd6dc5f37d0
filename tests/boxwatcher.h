#pragma once

// Message boxes answered and remembered, for the tests of what the program tells the user.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives, as a user would with OK, and
// remembers what each one showed.
class BoxWatcher : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        int buttons;
        bool okButton;
        // The face of the message's text.
        QFont font;
        // What a screen reader reads of it: its role, its name and its text.
        QAccessible::Role role;
        QString readName;
        QString readText;
    };

    BoxWatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::answer);
        m_timer.start(5);
    }

    QList<Box> boxes;

    QStringList texts() const
    {
        QStringList result;
        for (const Box &box : boxes)
            result << box.text;
        return result;
    }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
        boxes.append({box->windowTitle(), box->text(), box->icon(),
                      static_cast<int>(box->buttons().size()),
                      box->button(QMessageBox::Ok) != nullptr, label ? label->font() : QFont(),
                      read->role(), read->text(QAccessible::Name), read->text(QAccessible::Value)});
        box->button(QMessageBox::Ok)->click();
    }

    QTimer m_timer;
};
