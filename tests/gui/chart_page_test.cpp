// The chart page as a user meets it: printing the chart shown, exporting it to a file, and how
// its calendars and option buttons look.

#include "charts/chartwidget.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>

using namespace quor;
using namespace quor::test;

namespace {

// The tests look up single words of this notice in the printed page, so "Testbook" and the web
// address must not also occur in a chart's title or labels: wordHeight takes the first match.
const QString kNotice = QStringLiteral("Testbook by Test Maker - www.testmaker.example");

// Words of a PDF with their heights in points, read by poppler's pdftotext.
struct PdfWord {
    QString text;
    // The height of the word's box, not its font size. The tests therefore compare ratios between
    // words, or allow a range of heights.
    double height;
};

// Runs pdftotext with -bbox, which writes each word with its box, and "-" to send the result to
// standard output. If the tool is missing or gives nothing in 30 seconds, the list is empty and
// wordHeight then answers -1 for every word.
std::vector<PdfWord> pdfWords(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures 1 to 4 are the box's edges and 5 is the text. The text is taken as it stands in the
    // markup, so a word with an ampersand would come back in its escaped form.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // y grows downwards in this output, so yMax less yMin is positive: 700.0 and 706.5 give a
        // height of 6.5.
        words.push_back({m.captured(5), m.captured(4).toDouble() - m.captured(2).toDouble()});
    }
    return words;
}

// Gives the height of the first word that equals the text exactly, or -1 if there is none. Tests
// use the sign to tell whether a word was printed at all, and a ratio taken with one missing word
// is negative, so it fails its check.
double wordHeight(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text)
            return w.height;
    return -1;
}

// Reads one line of pdfinfo's "Key:   value" output. The colon is part of the match, so a key is
// not confused with a longer one that starts the same way, and trimmed() drops the padding before
// the value. An absent key or a failed run gives an empty string.
QString pdfInfo(const QString& file, const QString& key) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// Compares width with height: "792 x 612 pts" is landscape, "612 x 792 pts" is not. A file whose
// size cannot be read also answers false, so the tests first assert that the PDF exists.
bool landscapePage(const QString& file) {
    const auto m = QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+)"))
                       .match(pdfInfo(file, QStringLiteral("Page size")));
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

// Opens the window on two accounts, draws charts on it, and leaves the print and file dialogs to
// the seams, whose answers a test sets before it clicks. startPage must come first, since the
// other helpers look up their controls on the open form.
class ChartPageTest : public WindowTest {
protected:
    // Alpha (category Alpha) and Bravo (category Bravo), with entries through 2008.
    TFormQuor& startPage() {
        Settings s = Settings::shipped();
        s.footerNotice = kNotice;
        folders.createData();
        // Categories bear the same names as their accounts, so the word "Bravo" can stand for B's
        // series whether the chart goes by account or by category.
        folders.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}, {"ACategory", "Alpha"}},
                                     {{"ACode", "B"}, {"AName", "Bravo"}, {"ACategory", "Bravo"}}});
        auto entry = [](const char* code, QDate date, double price, double shares) {
            return QVariantMap{{"ADCode", code},
                               {"ADDate", date},
                               {"ADPrice", price},
                               {"ADShares", shares},
                               {"ADFee", 0.0}};
        };
        folders.insertRows("Detail", {entry("A", QDate(2008, 1, 31), 10, 10),
                                      entry("A", QDate(2008, 6, 30), 12, 10),
                                      entry("B", QDate(2008, 1, 31), 5, 20),
                                      entry("B", QDate(2008, 9, 30), 6, 20)});
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start(s);
        QApplication::setActiveWindow(&w);
        // Only possible after start(), because calendar() searches the form. The range covers all
        // four entries, and later tests rely on it for the dates in titles and file names.
        calendar("CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        calendar("CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        return w;
    }
    // Requests a chart as the chart list or the custom chart editor would: the built-in row for
    // the kind, titled "Pie chart" or "Current chart", with its legend, over both accounts.
    void showChart(const QString& kind) {
        const bool pie = kind.endsWith("Pie");
        // The pies share one row, and a kind without a row of its own here, such as "Work", takes
        // the line chart's row.
        const QString row = pie               ? "All Accounts Pie"
                            : kind == "GLAll" ? "Gain/Loss All Accounts"
                            : kind == "All"   ? "All Accounts"
                                              : "All Accounts Line";
        // An ASSERT that fails in the lambda leaves only the lambda, and showChart goes on. The
        // row has to be found before its values are set, and post() comes last to store them.
        form->RunGuarded([&] {
            ASSERT_TRUE(form->state().Charts->findKey({QStringLiteral("$"), row}))
                << row.toStdString();
            form->state().Charts->setValue("CuTitle", pie ? "Pie chart" : "Current chart");
            form->state().Charts->setValue("CuLegend", true);
            form->state().Charts->post();
        });
        // Emptied first, because the list still holds the codes of an earlier call when a test
        // draws several charts.
        QListWidget* used = control<QListWidget>(*form, "LBCode");
        used->clear();
        used->addItems({"A", "B"});
        chartsPage(*form).ChartKind = kind;
        form->chartsPage().ShowChart(chartList(*form));
        ASSERT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join('|').toStdString();
        // isHidden tells whether the chart itself was hidden; isVisible would also be false when
        // the chart merely sits on a page that is not in front.
        ASSERT_FALSE((pie ? pieChart(*form) : currentChart(*form))->isHidden());
    }
    // The page's controls, found by their names.
    QCalendarWidget* calendar(const char* name) const {
        return control<QCalendarWidget>(*form, name);
    }
    QPushButton* printButton() const { return control<QPushButton>(*form, "BtnChartPrint"); }
    QPushButton* exportButton() const { return control<QPushButton>(*form, "BtnChartExport"); }
    // Where the tests expect a print to arrive unless they set another path. Those that print
    // several times remove the file before each print, so that an old one cannot pass for the new.
    QString pdf() const { return folders.root() + "/out.pdf"; }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

} // namespace

// Each case sets the direction buttons, then lets the set-up dialog keep or change the direction.
// WorkPie starts with landscape down and picks portrait in the dialog: the page comes out portrait
// and the portrait button is down afterwards. Work goes the opposite way.
TEST_F(ChartPageTest, PrintingFollowsTheDirectionPairAndTheDialogAndPrintsTheChartShown) {
    const int landscape = QPageLayout::Landscape, portrait = QPageLayout::Portrait;
    struct {
        const char* kind;
        bool landscapeDown;
        // Empty means that the dialog is accepted with the direction it was given.
        std::optional<int> chosen; // orientation picked in the set-up dialog
        const char* printed;
        bool landscapePrinted;
    } cases[] = {
        {"All", true, {}, "ChartCurrent", true},
        {"AllPie", false, {}, "ChartPie", false},
        {"WorkPie", true, portrait, "ChartPie", false},
        {"Work", false, landscape, "ChartCurrent", true},
        {"GLAll", true, {}, "ChartCurrent", true},
    };
    startPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(pdf());
        showChart(c.kind);
        click(c.landscapeDown ? option(*form, "BGChartPrintDirLandscape")
                              : option(*form, "BGChartPrintDirPortrait"));
        seams.printer->chooseOrientation = c.chosen;
        click(printButton());

        ASSERT_TRUE(QFile::exists(pdf()));
        EXPECT_EQ(pdfInfo(pdf(), "Title"), c.printed) << "the job bears the chart's name";
        EXPECT_EQ(landscapePage(pdf()), c.landscapePrinted);
        EXPECT_EQ(option(*form, "BGChartPrintDirLandscape")->down(), c.landscapePrinted);
        EXPECT_EQ(option(*form, "BGChartPrintDirPortrait")->down(), !c.landscapePrinted);

        // "Pie" and "Current" are the first words of the titles that showChart stores, so they
        // tell which of the two charts is on the paper.
        const auto words = pdfWords(pdf());
        const bool pie = QString(c.printed) == "ChartPie";
        EXPECT_GT(wordHeight(words, pie ? "Pie" : "Current"), 0);
        EXPECT_LT(wordHeight(words, pie ? "Current" : "Pie"), 0) << "only one chart is printed";
        // The print sizes, grown with the page: footer 2, marks and axis labels 4, legend 6,
        // in proportion. The pie (values hidden) names its slices in its marks, the other
        // charts their series in the legend.
        const double footer = wordHeight(words, "Testbook");
        // "Bravo" is a mark on the pie, 4 to the footer's 2, and a legend entry elsewhere, 6 to 2.
        // That makes the expected ratios 2.0 and 3.0; with a footer 6.5 points high the legend is
        // about 19.5.
        const double named = wordHeight(words, "Bravo");
        EXPECT_GT(wordHeight(words, "www.testmaker.example"), 0);
        EXPECT_GT(footer, 6.0) << "the footer reads";
        EXPECT_NEAR(named / footer, pie ? 2.0 : 3.0, 0.25);
        // October lies within the calendars' range although neither account has an entry in it. A
        // pie has no period axis, so there the word must be missing and its height is -1.
        const double axis = wordHeight(words, "2008-10");
        if (pie) {
            EXPECT_LT(axis, 0);
        } else {
            EXPECT_NEAR(axis / footer, 2.0, 0.25);
        }
        EXPECT_TRUE(seams.dialogs->errors().isEmpty());

        // Afterwards the screen chart has no footer and its screen sizes again.
        for (ChartWidget* chart : {currentChart(*form), pieChart(*form)}) {
            // Both widgets are checked, the one that was printed and the one that was not, since
            // print settings left on either would show on the screen.
            EXPECT_TRUE(chart->footer().isEmpty());
            EXPECT_EQ(chart->fontSizes(), ChartFontSizes::screen());
        }
    }
}

// The chart is requested once and printed six times: after a print it is shown again, so the next
// click finds a chart to print. Only the paper and the direction change between cases.
TEST_F(ChartPageTest, PrintedTextGrowsWithThePaperAndReadsOnLetterAndA4) {
    // Heights of the footer notice's words on the page, against those of the legend and the
    // axis labels: 6 points or more on letter and A4 in either direction, larger on larger
    // paper, the others at their ratio to it.
    struct {
        const char* name;
        QPageSize::PageSizeId paper;
        bool landscape;
        // A3's sides are about 1.41 times A4's, which turns 6 to 9 points into about 8.5 to 12.7;
        // A5's are about 0.71 times, which gives about 4.2 to 6.4. The bounds for those papers lie
        // close to these figures.
        double least, most; // footer height in points
    } cases[] = {
        {"letter", QPageSize::Letter, false, 6, 9},
        {"letter landscape", QPageSize::Letter, true, 6, 9},
        {"A4", QPageSize::A4, false, 6, 9},
        {"A4 landscape", QPageSize::A4, true, 6, 9},
        {"A3", QPageSize::A3, true, 8.5, 13},
        {"A5", QPageSize::A5, false, 4, 6},
    };
    startPage();
    showChart("All");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf());
        // Has to be set before the click, as the whole print runs within it.
        seams.printer->paperSize = c.paper;
        click(c.landscape ? option(*form, "BGChartPrintDirLandscape")
                          : option(*form, "BGChartPrintDirPortrait"));
        click(printButton());
        ASSERT_TRUE(QFile::exists(pdf()));
        EXPECT_EQ(landscapePage(pdf()), c.landscape);
        const auto words = pdfWords(pdf());
        const double footer = wordHeight(words, "Testbook");
        EXPECT_GE(footer, c.least);
        EXPECT_LE(footer, c.most);
        EXPECT_NEAR(wordHeight(words, "Bravo") / footer, 3.0, 0.25) << "legend";
        // A period label of the horizontal axis (fewer of them show on a narrow page).
        double axis = -1;
        // Any month will do, as the labels share one size; the last match is kept. Without a match
        // axis stays -1 and the ratio below fails.
        for (const PdfWord& word : words)
            if (QRegularExpression(QStringLiteral("^2008-\\d\\d$")).match(word.text).hasMatch())
                axis = word.height;
        EXPECT_NEAR(axis / footer, 2.0, 0.25) << "axis labels";
        EXPECT_GT(wordHeight(words, "Current"), wordHeight(words, "Bravo")) << "title";
    }
}

// Two ways to end without a print: no chart has been requested, so the set-up dialog does not even
// open, or the dialog opens and is cancelled.
TEST_F(ChartPageTest, CancellingTheSetUpOrPrintingBeforeAnyChartPrintsNothing) {
    startPage();
    click(printButton());
    EXPECT_EQ(seams.printer->setupCalls, 0) << "no chart requested yet";
    EXPECT_FALSE(QFile::exists(pdf()));

    showChart("All");
    click(option(*form, "BGChartPrintDirPortrait"));
    seams.printer->accept = false;
    // Differs from the button that is down, so that a direction taken over from the cancelled
    // dialog would show in the check of the portrait button.
    seams.printer->chooseOrientation = QPageLayout::Landscape;
    click(printButton());
    // One call in all, which also confirms that the click before the chart was requested did not
    // open the dialog.
    EXPECT_EQ(seams.printer->setupCalls, 1);
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_TRUE(option(*form, "BGChartPrintDirPortrait")->down())
        << "a cancelled dialog changes nothing";
    EXPECT_TRUE(currentChart(*form)->footer().isEmpty());
    EXPECT_EQ(currentChart(*form)->fontSizes(), ChartFontSizes::screen());
    EXPECT_TRUE(seams.dialogs->boxes.empty());
}

TEST_F(ChartPageTest, AFailingPrinterShowsItsErrorAndLeavesThePrintLook) {
    startPage();
    showChart("AllPie");
    // The folder in this path does not exist, so the PDF cannot be opened and the print fails as
    // it starts, after the dialog has been accepted.
    seams.printer->path = folders.root() + "/no such folder/out.pdf";
    click(printButton());
    EXPECT_EQ(seams.dialogs->errors(), QStringList({"The printer could not be started."}));
    EXPECT_FALSE(QFile::exists(seams.printer->path));
    // The rest of the print does not run: the chart keeps the print look until it is rebuilt.
    EXPECT_EQ(pieChart(*form)->footer(), kNotice);
    // Unlike a cancelled set-up, which leaves the screen sizes, this failure comes when the footer
    // and the print sizes are already on the chart.
    EXPECT_EQ(pieChart(*form)->fontSizes(), ChartFontSizes::print());
}

TEST_F(ChartPageTest, ExportSavesTheChartShownInTheChosenFormat) {
    startPage();
    const QString png = folders.root() + "/chart.png";
    // An answer is waiting, so if the export did open its dialog, a file would be saved as well as
    // a caption recorded.
    seams.dialogs->fileAnswers = {png};
    click(exportButton());
    EXPECT_TRUE(seams.dialogs->fileCaptions.isEmpty()) << "nothing happens before a chart";

    showChart("AllPie");
    const QString svg = folders.root() + "/chart.svg", pdfFile = folders.root() + "/chart.pdf";
    const QString bare = folders.root() + "/bare";
    // One answer for each of the five clicks below, in order. The empty last one stands for a
    // cancelled dialog.
    seams.dialogs->fileAnswers = {png, svg, pdfFile, bare, QString()};
    for (int i = 0; i < 5; ++i)
        click(exportButton());
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join('\n').toStdString();

    // On a screen with a pixel ratio of 2 the picture has twice the widget's width and height in
    // pixels, so its size is divided by the ratio before the two are compared.
    const QImage image(png);
    EXPECT_EQ(image.size() / image.devicePixelRatio(), pieChart(*form)->size());
    // QImage's comparison also takes the pixel format into account, and a PNG read from disk may
    // have another one than the picture just drawn. Both are brought to RGB32 first.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              pieChart(*form)->toImage(1.0).convertToFormat(QImage::Format_RGB32))
        << "the picture is the chart as shown";
    QFile s(svg);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    // Finding the title as plain text shows that the SVG keeps its letters as text and not as
    // outlines.
    EXPECT_TRUE(s.readAll().contains("Pie chart: Values"));
    EXPECT_EQ(pdfInfo(pdfFile, "Pages"), "1");
    EXPECT_TRUE(QImage(bare + ".png").size().isValid()) << "a name without a suffix saves PNG";
    // The whole list is compared: four files for four names, nothing from the cancelled fifth
    // dialog, and no file called just "bare". entryList sorts by name, hence this order.
    EXPECT_EQ(QDir(folders.root()).entryList({"chart*", "bare*"}, QDir::Files),
              QStringList({"bare.png", "chart.pdf", "chart.png", "chart.svg"}));
}

TEST_F(ChartPageTest, ExportOffersTheChartsTitleInTheFolderLastUsed) {
    startPage();
    const QString first = folders.root() + "/charts", second = folders.root() + "/other";
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    showChart("All");
    // First in the home folder; then where the last chart went, also after a cancel or a
    // failed export, and under the title of the chart shown now.
    seams.dialogs->fileAnswers = {first + "/mine.png", QString(), folders.root() + "/missing/x.png",
                                  second + "/pie.svg", QString()};
    click(exportButton());
    click(exportButton());
    click(exportButton());
    ASSERT_EQ(seams.dialogs->errors().size(), 1) << "the export into a missing folder failed";
    // showChart asserts that no error is on record, so the expected one from the failed export has
    // to go first.
    seams.dialogs->boxes.clear();
    showChart("AllPie");
    click(exportButton());
    click(exportButton());
    // Made from the chart's title and date range in a form fit for a file name: the colon of
    // "Current chart: Values" is dropped and the slashes of 01/01/2008 become dashes.
    const QString line = "Current chart Values 01-01-2008 to 12-31-2008.png";
    const QString pie = "Pie chart Values 01-01-2008 to 12-31-2008.png";
    EXPECT_EQ(seams.dialogs->fileSuggestions,
              QStringList({QDir::home().filePath(line), first + "/" + line, first + "/" + line,
                           first + "/" + pie, second + "/" + pie}));
    EXPECT_TRUE(QFile::exists(first + "/mine.png"));
    EXPECT_TRUE(QFile::exists(second + "/pie.svg"));
}

TEST_F(ChartPageTest, AFailedExportSaysWhyAndLeavesNoFile) {
    startPage();
    showChart("All");
    const QString locked = folders.root() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Probes whether the missing write permission holds for this user, since root can write
    // regardless. The probe file is closed at the end of the statement and removed next, so that
    // it does not count as a leftover below.
    const bool canWrite = QFile(locked + "/probe").open(QIODevice::WriteOnly); // root can
    QFile::remove(locked + "/probe");

    struct {
        QString file;
        QString error;
    } cases[] = {
        {folders.root() + "/missing/chart.png",
         "Could not write \"" + folders.root() + "/missing/chart.png\": "},
        {folders.root() + "/chart.bmp", "Charts can be saved as PNG, SVG or PDF files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        seams.dialogs->boxes.clear();
        seams.dialogs->fileAnswers = {c.file};
        click(exportButton());
        // ASSERT, because the first error is read by index next.
        ASSERT_EQ(seams.dialogs->errors().size(), 1);
        EXPECT_TRUE(seams.dialogs->errors()[0].startsWith(c.error))
            << seams.dialogs->errors()[0].toStdString();
        EXPECT_FALSE(QFile::exists(c.file));
    }
    if (!canWrite) {
        seams.dialogs->boxes.clear();
        seams.dialogs->fileAnswers = {locked + "/chart.pdf"};
        click(exportButton());
        ASSERT_EQ(seams.dialogs->errors().size(), 1);
        EXPECT_TRUE(seams.dialogs->errors()[0].startsWith("Could not write"));
        EXPECT_TRUE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
            << "no partial or temporary file is left behind";
    }
    // Makes the folder writable again, so that the data folder can be cleared away after the test.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ChartPageTest, TheCalendarLabelsSitRightAboveTheirCalendars) {
    TFormQuor& w = startPage();
    w.ShowPage("Charts");
    for (QCalendarWidget* cal : {calendar("CalChartStart"), calendar("CalChartEnd")}) {
        QLabel* label = nullptr;
        // The label is found through its buddy, the control it names for the keyboard, so the test
        // does not depend on the label's text or object name.
        for (QLabel* l : notebookPage(w, "Charts")->findChildren<QLabel*>())
            if (l->buddy() == cal)
                label = l;
        ASSERT_NE(label, nullptr);
        const QRect l = label->geometry(), c = cal->geometry();
        // geometry() is relative to the parent, so label and calendar must share one. bottom() is
        // the label's last row of pixels, so a calendar that begins directly beneath it gives a
        // difference of 1.
        EXPECT_GE(c.top() - l.bottom(), 0);
        EXPECT_LE(c.top() - l.bottom(), 8) << label->text().toStdString();
        EXPECT_LT(std::abs(l.left() - c.left()), 4);
    }
}

TEST_F(ChartPageTest, TheDownOptionButtonStandsOutFromTheOthers) {
    TFormQuor& w = startPage();
    w.ShowPage("Charts");
    // The mean colour of a button's face, away from its text.
    auto fill = [](QWidget* b) {
        // Averages columns 3 to 7 and leaves out 3 rows at the top and bottom, which keeps clear
        // of the frame. A button 25 pixels high gives 19 rows of 5, or 95 pixels. The button has
        // to be more than 6 pixels high, or there is nothing to divide by.
        const QImage img = b->grab().toImage();
        long r = 0, g = 0, bl = 0, n = 0;
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < 8; ++x) {
                const QColor c = img.pixelColor(x, y);
                r += c.red(), g += c.green(), bl += c.blue(), ++n;
            }
        return QColor(int(r / n), int(g / n), int(bl / n));
    };
    const std::vector<std::vector<OptionButton*>> groups = {
        {option(*form, "BGChartSpanMonth"), option(*form, "BGChartSpanQuarter"),
         option(*form, "BGChartSpanYear")},
        {option(*form, "BGChartMarksShow"), option(*form, "BGChartMarksHide")},
        {option(*form, "BGChartValuePrice"), option(*form, "BGChartValueShares"),
         option(*form, "BGChartValueValue")},
        {option(*form, "BGChart3DYes"), option(*form, "BGChart3DNo")},
        {option(*form, "BGChartByAcct"), option(*form, "BGChartByCategory")},
        {option(*form, "BGChartPrintDirLandscape"), option(*form, "BGChartPrintDirPortrait")},
    };
    for (const auto& group : groups) {
        for (OptionButton* down : group) {
            // Each button takes its turn as the one that is down. The others are drawn only after
            // this press, so they show their raised look.
            down->press();
            const QColor on = fill(down);
            for (OptionButton* other : group) {
                if (other == down)
                    continue;
                const QColor off = fill(other);
                // lightness() runs from 0 to 255, so the two faces must differ by well over a
                // third of the scale, whatever their hue.
                const int contrast = std::abs(on.lightness() - off.lightness());
                EXPECT_GT(contrast, 100)
                    << down->text().toStdString() << " against " << other->text().toStdString();
            }
        }
    }
}

namespace {

// Adds what a user does around the chart page: picking entries from the chart list, saving an
// entry on another page, and reading the hint that takes the chart's place.
class ChartPageUseTest : public ChartPageTest {
protected:
    void clickEntry(const QString& entry) { clickChartEntry(*form, entry); }
    // Changes the price of the current entry on the entries page and saves it.
    void saveEntryPrice(const QString& price) {
        form->ShowPage("Entries");
        QLineEdit* edit = field(*form, "EFADPrice");
        QAbstractButton* save = button(*form, "BtnDetailPost");
        // The old price is selected and deleted before the new one is typed, so the digits replace
        // it and are not added to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, price);
        click(save);
        // The button goes grey once nothing is left to save, which shows that the click did save
        // the entry.
        ASSERT_FALSE(save->isEnabled());
    }
    QLabel* hint() { return control<QLabel>(*form, "LblChartHint"); }
    // With QUOR_SCREENSHOT_DIR set, keeps a picture of the chart page for a person to look at.
    void keepPicture(const QString& name) {
        const QString dir = qEnvironmentVariable("QUOR_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        form->ShowPage("Charts");
        form->grab().save(dir + "/" + name + ".png");
    }
};

} // namespace

TEST_F(ChartPageUseTest, PrintActsOnlyOnAChartThatIsShown) {
    TFormQuor& w = startPage();
    struct {
        const char* name;
        std::function<void()> hide; // leaves the chart drawn before it hidden
    } cases[] = {
        {"after an entry is saved", [&] { saveEntryPrice("99"); }},
        {"after a redraw failed",
         [&] {
             // Between 2 and 20 May 2008 there is neither an entry nor the end of a quarter.
             // Clicking the span button redraws the chart for the new dates, and that redraw
             // fails.
             calendar("CalChartStart")->setSelectedDate(QDate(2008, 5, 2));
             calendar("CalChartEnd")->setSelectedDate(QDate(2008, 5, 20));
             click(option(*form, "BGChartSpanQuarter"));
             ASSERT_EQ(seams.dialogs->errors(),
                       QStringList{"This date range produces no records."});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case leaves a range of a few days behind, so each case starts by setting the
        // full year again.
        calendar("CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        calendar("CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        clickEntry("All Accounts (Stacked)");
        ASSERT_FALSE(currentChart(*form)->isHidden());
        c.hide();
        ASSERT_TRUE(currentChart(*form)->isHidden());
        ASSERT_TRUE(pieChart(*form)->isHidden());
        seams.dialogs->boxes.clear();
        // The count runs on through the whole test, so it is compared with its value just before
        // the click and not with zero.
        const int setups = seams.printer->setupCalls;
        // Saving an entry leaves the entries page in front, and the print button is on this one.
        w.ShowPage("Charts");
        click(printButton());
        EXPECT_EQ(seams.printer->setupCalls, setups) << "no print begins";
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_TRUE(seams.dialogs->boxes.empty());
    }
}

TEST_F(ChartPageUseTest, PrintingRebuildsTheChartItPrinted) {
    TFormQuor& w = startPage();
    clickEntry("All Accounts (Stacked)");
    ASSERT_FALSE(currentChart(*form)->isHidden());
    // A rebuild makes the table afresh; this mark shows whether it happened.
    Statement::run(w.state().AdsConn, "UPDATE quortemp.quortemp SET ChSum = -1");
    // Every row of the chart's table now carries the mark. Changing only fonts and footer would
    // leave it there, so the count below drops to 0 only if printing made the table again.
    click(printButton());
    ASSERT_TRUE(QFile::exists(pdf()));
    ASSERT_FALSE(currentChart(*form)->isHidden());
    const std::vector<QVariantList> q =
        ReadRows(w.state().AdsConn, "SELECT count(*) FROM quortemp.quortemp WHERE ChSum = -1");
    // Guards the read of the first row that follows.
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].value(0).toInt(), 0) << "the chart was rebuilt after printing";
}

TEST_F(ChartPageUseTest, PagingACalendarTakesTheSelectedDayAlong) {
    TFormQuor& w = startPage();
    w.ShowPage("Charts");
    QCalendarWidget* cal = calendar("CalChartStart");
    // These are the object names Qt gives to the parts inside its own calendar widget. findChild
    // answers null if a part is not there under that name.
    auto child = [&](const char* name) { return cal->findChild<QWidget*>(name); };
    // Where the target month is shorter, the day moves back to its last one: 31 January 2008
    // becomes 29 February, and 29 February becomes 28 February in 2007.
    struct {
        const char* name;
        QDate from;
        std::function<void()> page;
        QDate to;
    } cases[] = {
        {"next month arrow", QDate(2008, 1, 31),
         [&] { QTest::mouseClick(child("qt_calendar_nextmonth"), Qt::LeftButton); },
         QDate(2008, 2, 29)},
        {"previous month arrow", QDate(2008, 3, 15),
         [&] { QTest::mouseClick(child("qt_calendar_prevmonth"), Qt::LeftButton); },
         QDate(2008, 2, 15)},
        {"year typed in the header", QDate(2008, 2, 29),
         [&] {
             // The year in the header is a button; the click puts a number field in its place.
             // Ctrl+A selects the old year so that typing replaces it, and Return commits it.
             QTest::mouseClick(child("qt_calendar_yearbutton"), Qt::LeftButton);
             QWidget* edit = child("qt_calendar_yearedit");
             ASSERT_NE(edit, nullptr);
             QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, "2007");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         QDate(2007, 2, 28)},
        {"page down key", QDate(2008, 5, 31),
         [&] {
             QWidget* view = child("qt_calendar_calendarview");
             view->setFocus();
             QTest::keyClick(view, Qt::Key_PageDown);
         },
         QDate(2008, 6, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cal->setSelectedDate(c.from);
        c.page();
        // QCalendarWidget can turn its page without moving the selection, so the selected date and
        // the month shown are checked separately.
        EXPECT_EQ(cal->selectedDate(), c.to);
        EXPECT_EQ(cal->yearShown(), c.to.year());
        EXPECT_EQ(cal->monthShown(), c.to.month());
    }
    // The chart is drawn for the range the calendars show.
    calendar("CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
    // The start calendar still holds 30 June 2008 from the last case, which is where the title's
    // first date comes from. A case added at the end would change it.
    clickEntry("All Accounts (Stacked)");
    EXPECT_EQ(currentChart(*form)->chartData().title2, "06/30/2008 to 12/31/2008");
}

TEST_F(ChartPageUseTest, TheCalendarsPageByMonthAndYearFromTheKeyboardAndReadATypedDateWhole) {
    TFormQuor& w = startPage();
    QApplication::setActiveWindow(&w);
    w.ShowPage("Charts");
    // Keys go where the keyboard focus is, as they would for the user.
    auto type = [](const QString& text) {
        // The focus is asked for again at each character, because typing into the calendar moves
        // it to a text field that must receive the rest.
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    };
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // The dates are chosen for their edges: 31 January has no match in February, 29 February none
    // in 2009, and "13/45/2008" has neither a valid month nor a valid day. Each case must end with
    // the selection and the page shown in agreement.
    struct {
        const char* name;
        QDate from;
        std::function<void()> keys;
        QDate to;
    } cases[] = {
        {"Page Down", {2008, 1, 31}, [&] { press(Qt::Key_PageDown); }, {2008, 2, 29}},
        {"Page Up", {2008, 3, 31}, [&] { press(Qt::Key_PageUp); }, {2008, 2, 29}},
        {"Ctrl+Page Down",
         {2008, 2, 29},
         [&] { press(Qt::Key_PageDown, Qt::ControlModifier); },
         {2009, 2, 28}},
        {"Ctrl+Page Up",
         {2008, 5, 15},
         [&] { press(Qt::Key_PageUp, Qt::ControlModifier); },
         {2007, 5, 15}},
        {"Ctrl+Page Up twice",
         {2008, 12, 31},
         [&] {
             press(Qt::Key_PageUp, Qt::ControlModifier);
             press(Qt::Key_PageUp, Qt::ControlModifier);
         },
         {2006, 12, 31}},
        {"a whole date typed",
         {2008, 12, 31},
         [&] {
             type("01/31/2007");
             press(Qt::Key_Return);
         },
         {2007, 1, 31}},
        {"a two-digit year typed",
         {2008, 12, 31},
         [&] {
             type("3/15/09");
             press(Qt::Key_Return);
         },
         {2009, 3, 15}},
        {"a text that is no date, then Escape",
         {2008, 5, 15},
         [&] {
             type("13/45/2008");
             press(Qt::Key_Return);
             // Return does not accept the text and the field keeps the focus. Escape then gives it
             // up, and the selection is still 15 May.
             ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
                 << "the typed text stays to be put right";
             press(Qt::Key_Escape);
         },
         {2008, 5, 15}},
    };
    for (QCalendarWidget* cal : {calendar("CalChartStart"), calendar("CalChartEnd")})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + cal->objectName().toStdString());
            cal->setSelectedDate(c.from);
            // The day grid needs the focus before the keys are pressed, or they would go to the
            // calendar used in the previous round.
            cal->findChild<QWidget*>("qt_calendar_calendarview")->setFocus();
            c.keys();
            EXPECT_EQ(cal->selectedDate(), c.to);
            EXPECT_EQ(cal->yearShown(), c.to.year());
            EXPECT_EQ(cal->monthShown(), c.to.month());
        }
    // The chart is drawn for the dates the keys chose, as for dates clicked.
    QCalendarWidget* start = calendar("CalChartStart");
    start->setSelectedDate(QDate(2008, 6, 30));
    start->findChild<QWidget*>("qt_calendar_calendarview")->setFocus();
    // A year back from 30 June 2008 is 30 June 2007, and a month on from there is 30 July: the day
    // number is kept, not the end of the month. The title below shows this date.
    press(Qt::Key_PageUp, Qt::ControlModifier);
    press(Qt::Key_PageDown);
    QCalendarWidget* end = calendar("CalChartEnd");
    end->findChild<QWidget*>("qt_calendar_calendarview")->setFocus();
    type("12/31/08");
    press(Qt::Key_Return);
    clickEntry("All Accounts (Stacked)");
    EXPECT_EQ(currentChart(*form)->chartData().title2, "07/30/2007 to 12/31/2008");
}

TEST_F(ChartPageUseTest, TheChartAreaSaysWhatToDoWhileNoChartIsShown) {
    TFormQuor& w = startPage();
    // A fixed size gives the height check on the hint further down a page of known proportions.
    w.resize(1100, 760);
    w.ShowPage("Charts");
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->text(), "Select a chart to view");
    // isVisible needs the whole page to be in front, which is why the test returns to "Charts"
    // after the entries page before it checks again.
    EXPECT_TRUE(hint()->isVisible());

    clickEntry("All Accounts (Stacked)");
    EXPECT_FALSE(hint()->isVisible());
    EXPECT_TRUE(currentChart(*form)->isVisible());

    saveEntryPrice("99");
    w.ShowPage("Charts");
    EXPECT_TRUE(hint()->isVisible()) << "a chart hidden by a save leaves the hint in its place";
    // The hint has to fill the space the chart had and not shrink to a single line at its edge.
    EXPECT_GT(hint()->height(), notebookPage(w, "Charts")->height() / 3);
    keepPicture("chart-page-after-entry-save");

    clickEntry("All Accounts (Pie)");
    EXPECT_FALSE(hint()->isVisible());
    EXPECT_TRUE(pieChart(*form)->isVisible());
    w.chartsPage().HideCharts();
    EXPECT_TRUE(hint()->isVisible());

    // A custom chart made and shown from its page.
    w.ShowPage("Custom Charts");
    QComboBox* accounts = control<QComboBox>(w, "LUAcct");
    click(button(w, "BtnCustomAdd"));
    for (const char* code : {"A", "B"}) {
        // The box is searched by the code stored with each item and not by the text it displays.
        accounts->setCurrentIndex(accounts->findData(QString(code)));
        click(button(w, "BtnCuCodeAdd"));
    }
    click(control<QPushButton>(w, "BtnCustomChart"));
    ASSERT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_TRUE(currentChart(*form)->isVisible());
    EXPECT_FALSE(hint()->isVisible());
    // A chart drawn from the custom page is none of the list's entries, so the pie picked earlier
    // must not stay selected beside it.
    EXPECT_TRUE(chartList(*form)->selectedItems().isEmpty());
    keepPicture("chart-page-custom-chart");
}
