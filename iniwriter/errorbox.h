#pragma once

#include <QString>

class QWidget;

namespace quorconf {

// Shows text in an error box with an OK button, captioned with the application's title.
//
// In the test build only (QUORCONF_TEST_BUILD), when the environment variable QUORCONF_ERROR_LOG
// names a file, no box is shown: the caption and the text are appended to that file as one line,
// "<caption>: <text>". Tests run the program this way without anyone to press OK; the shipped
// program always shows the box.
void showError(QWidget* parent, const QString& text);

} // namespace quorconf
