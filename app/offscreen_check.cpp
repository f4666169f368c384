/*
 * Lets start-up run unattended and reports the outcome on standard output. main asks for the
 * answer once the application object exists, since the platform name is read from it. If there is
 * one, CheckDialogs replaces the real boxes, and after FormActivate returns the window's state is
 * written.
 */
#include "app/offscreen_check.h"

#include "app/tformquor.h"

#include <QGuiApplication>
#include <QTabWidget>
#include <cstdio>

namespace quor {

namespace {

void writeLine(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Output to a pipe is buffered in blocks; flushing hands over each line as it is written.
    std::fflush(stdout);
}

class CheckDialogs : public Dialogs {
public:
    explicit CheckDialogs(Answer answer) : answer_(answer) {}
    void error(QWidget*, const QString& text) override { writeLine("error: " + oneLine(text)); }
    void information(QWidget*, const QString& text) override {
        writeLine("information: " + oneLine(text));
    }
    Answer confirm(QWidget*, const QString& text) override {
        // The answer is chosen before asked_ is set: with Yes given, the first call returns Yes
        // and the second Cancel.
        const Answer answer = asked_ ? Answer::Cancel : answer_;
        asked_ = true;
        writeLine("question: " + oneLine(text));
        return answer;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        // An empty name is also what a cancelled file dialog gives.
        return QString();
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }

private:
    // Keeps each message on one output line.
    static QString oneLine(QString text) {
        return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    Answer answer_;
    bool asked_ = false;
};

} // namespace

std::optional<Answer> offscreenCheckAnswer() {
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        return std::nullopt;
    // The match is exact: "Yes" with a capital gives no check.
    const QString word = qEnvironmentVariable("QUORBOOK_OFFSCREEN_CHECK");
    if (word == QStringLiteral("yes"))
        return Answer::Yes;
    if (word == QStringLiteral("no"))
        return Answer::No;
    return std::nullopt;
}

Seams withOffscreenCheck(Seams seams, Answer answer) {
    seams.dialogs = std::make_shared<CheckDialogs>(answer);
    return seams;
}

void reportOffscreenCheck(TFormQuor& form) {
    // The page stays empty when start-up ended the program.
    const auto* notebook = form.findChild<QTabWidget*>(QStringLiteral("NBQuor"));
    writeLine(QStringLiteral("page: ") + (notebook && !form.state().Terminated
                                              ? notebook->tabText(notebook->currentIndex())
                                              : QString()));
    writeLine(QStringLiteral("data folder: ") + form.state().DataDir);
    writeLine(QStringLiteral("ended: ") + (form.state().Terminated ? "1" : "0"));
}

} // namespace quor
