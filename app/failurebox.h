#pragma once

// How the program shows a failure to the user.
class QString;
class QWidget;

// The text the failure box shows: the message with a full stop added when it ends in a character
// above ".", as a letter, a digit, ":" or "?".
QString FailureText(const QString &message);

// Shows a failure to the user in a modal box with the stop icon and one OK button.
void ShowFailureBox(const QString &message, QWidget *parent = nullptr);
