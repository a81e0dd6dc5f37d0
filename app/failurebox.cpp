#include "failurebox.h"

#include "application.h"

#include <QApplication>
#include <QMessageBox>

QString FailureText(const QString &message)
{
    // A surrogate half is above "." as well, so the last UTF-16 unit decides as the code point
    // would.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowFailureBox(const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), FailureText(message),
                    QMessageBox::Ok, parent);
    // A window of its own, so it would not take the window's face from its parent.
    box.setFont(Application::Face());
    box.exec();
}
