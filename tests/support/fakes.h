#pragma once
// Scripted stand-ins for the window's seams: message boxes that record their texts and answer
// from a script, a shell that records what it was asked to open, a help viewer that records
// contexts, a fixed clock, a PDF printer, and a terminate request that only records.

#include "core/seams.h"

#include <QDate>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace quor::test {

struct Box {
    enum Kind { Error, Information, Confirm } kind;
    QString text;
};

class ScriptedDialogs : public Dialogs {
public:
    void error(QWidget*, const QString& text) override { record({Box::Error, text}); }
    void information(QWidget*, const QString& text) override { record({Box::Information, text}); }
    Answer confirm(QWidget*, const QString& text) override {
        record({Box::Confirm, text});
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // File choosers answer from `fileAnswers` in order (an empty answer, or none left, is a
    // cancel) and record their captions.
    QString saveFileName(QWidget*, const QString& caption, const QString& suggested,
                         const QString&) override {
        fileSuggestions << suggested;
        return nextFile(caption);
    }
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        return nextFile(caption);
    }
    QStringList texts(Box::Kind kind) const {
        QStringList out;
        for (const Box& b : boxes)
            if (b.kind == kind)
                out << b.text;
        return out;
    }
    QStringList errors() const { return texts(Box::Error); }
    QStringList infos() const { return texts(Box::Information); }

    std::vector<Box> boxes;
    std::deque<Answer> answers;
    std::deque<QString> fileAnswers;
    QStringList fileCaptions;
    QStringList fileSuggestions; // what each save-file chooser offered
    // Runs while a box is "open", to look at the window as the user would see it then.
    std::function<void(const Box&)> onBox;

private:
    QString nextFile(const QString& caption) {
        fileCaptions << caption;
        if (fileAnswers.empty())
            return {};
        QString f = fileAnswers.front();
        fileAnswers.pop_front();
        return f;
    }
    void record(const Box& b) {
        boxes.push_back(b);
        if (onBox)
            onBox(b);
    }
};

class RecordingShell : public Shell {
public:
    bool open(const QString& target, const QString& folder) override {
        targets << target;
        folders << folder;
        return result;
    }
    QStringList targets;
    QStringList folders;
    bool result = true;
};

class RecordingHelp : public HelpViewer {
public:
    void showContext(QWidget*, const QString& file, int context) override {
        files << file;
        contexts.push_back(context);
    }
    QStringList files;
    std::vector<int> contexts;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDate d) : date(d) {}
    QDate today() const override { return date; }
    QDate date;
};

class PdfPrinter : public PrinterSeam {
public:
    explicit PdfPrinter(QString pdfPath) : path(std::move(pdfPath)) {}
    std::unique_ptr<QPrinter> makePrinter() override;
    bool setup(QWidget*, QPrinter& printer) override;
    // What the set-up dialog does: false cancels; an orientation, when set, is chosen in it.
    bool accept = true;
    int setupCalls = 0;
    std::optional<int> chooseOrientation; // QPageLayout::Orientation
    std::optional<int> paperSize;         // QPageSize::PageSizeId; else the printer's default
    // Where the printed pages go; a path in a missing folder makes the printer fail to start.
    QString path;
};

// The seams a GUI test hands to the window, with typed access to each fake.
struct TestSeams {
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<RecordingHelp> help = std::make_shared<RecordingHelp>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDate(2009, 3, 1));
    std::shared_ptr<PdfPrinter> printer;
    std::vector<int> terminateCodes;

    Seams make(const QString& programDir, const QString& pdfPath = {});
};

} // namespace quor::test
