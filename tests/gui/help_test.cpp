/*
 * Checks the help pages both as files on disk and as Qt renders them. Raw HTML is read for links,
 * a title and phrases that must not appear, while a QTextBrowser is used where the style sheet or
 * the running text counts. helpTopicFile() turns a context number into a file name, which is then
 * looked up under kHelp.
 */
#include "app/helpwindow.h"
#include "entries/statement_day_dialog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <gtest/gtest.h>

using namespace quor;

namespace {
// QUOR_HELP_DIR has to expand to a string literal, since QStringLiteral takes nothing else.
const QString kHelp = QStringLiteral(QUOR_HELP_DIR);
}

TEST(HelpTopics, EveryContextHasATopicAndEveryLinkResolves) {
    for (int context : {20, 40, 45, 50, 60, 80, 90})
        EXPECT_TRUE(QFile::exists(kHelp + "/" + helpTopicFile(context))) << context;
    // Captures the file part of a link: href="accounts.html#top" gives accounts.html. A link
    // within the page ("#top") and one with a scheme do not match, because the captured part needs
    // at least one character and takes no colon.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (const QString& name : QDir(kHelp).entryList({"*.html"})) {
        QFile f(kHelp + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(kHelp + "/" + target))
                << name.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST(HelpTopics, TheSharedStyleSheetIsApplied) {
    QTextBrowser browser;
    browser.setSearchPaths({kHelp});
    browser.setSource(QUrl::fromLocalFile(kHelp + "/index.html"));
    // Without this flag a page with no first-level heading would pass, as the colour check would
    // not be reached.
    bool foundHeading = false;
    for (QTextBlock b = browser.document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 1) {
            QTextCursor h(b);
            // charFormat() gives the format of the character before the cursor, so one step on
            // makes that the heading's first character.
            h.movePosition(QTextCursor::NextCharacter);
            EXPECT_EQ(h.charFormat().foreground().color(), QColor("#006400"));
            foundHeading = true;
            break;
        }
    }
    EXPECT_TRUE(foundHeading);
}

TEST(HelpTopics, TheStatementDayDialogsContextOpensItsOwnTopic) {
    QFile f(kHelp + "/" + helpTopicFile(StatementDayDialog::kHelpContext));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("<h1>Statement Day</h1>"));
}

TEST(HelpTopics, TheChartsTopicGivesTheClosedAccountRuleOnceAndWhyOverallDiffers) {
    QTextBrowser browser;
    browser.setSearchPaths({kHelp});
    browser.setSource(QUrl::fromLocalFile(kHelp + "/charts.html"));
    // simplified() turns line breaks and runs of spaces into single spaces, so a sentence is found
    // wherever the page breaks it.
    const QString text = browser.toPlainText().simplified();
    // The rule, once: the last value carries on after the closing date.
    EXPECT_EQ(text.count("carries on"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("its last value carries on, unchanged, in every period after its "
                              "closing date"));
    // Nothing that says otherwise.
    for (const char* contrary : {"for the time they were open", "up to its closing",
                                 "until it closed", "while they were open"})
        EXPECT_FALSE(text.contains(contrary, Qt::CaseInsensitive)) << contrary;
    // Why the Overall chart and the Overall Value can differ.
    EXPECT_TRUE(text.contains("That is why the Overall chart can end higher than the Overall "
                              "Value on the Accounts page: there a closed account counts 0"));
    // The other topics point to it instead of saying it again.
    for (const char* topic : {"account-info.html", "accounts.html", "index.html"}) {
        QFile f(kHelp + "/" + topic);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << topic;
        const QString other = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(other.contains("up to its closing")) << topic;
        EXPECT_FALSE(other.contains("for the time they were open")) << topic;
    }
}
