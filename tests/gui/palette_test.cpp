// The window on a dark desktop palette (the Fusion style, light text on dark grey): the Entry
// Details panel keeps its light background with dark text on it, and the tab captions keep their
// colours, made light enough to read. Judged on the pixels drawn, as a user sees them.

#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "ui/colours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>

using namespace quor;
using namespace quor::test;

namespace {

QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    p.setColor(QPalette::PlaceholderText, disabled);
    // These come after the calls above on purpose: setColor without a group sets the role in every
    // group, so it would overwrite a disabled colour set earlier.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// The contrast of a picture's text against its background: the background is its most common
// colour, the text its pixel that differs most from it.
double inkContrast(const QImage& picture) {
    // In RGB32 the alpha is fixed at full, so two pixels that differ only in transparency count as
    // one colour in the map.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y)];
    // A picture with no pixels returns 0, below the 4.5 the tests ask for, so an empty crop fails
    // instead of passing unseen.
    if (counts.empty())
        return 0;
    // The map is ordered by colour value and the comparison is strict, so of two equally common
    // colours the one with the lower value is taken as background.
    QRgb background = counts.begin()->first;
    for (const auto& [c, n] : counts)
        if (n > counts[background])
            background = c;
    // Starting at 1 means a picture of a single colour, with no text drawn in it, ends far below
    // 4.5.
    double best = 1;
    for (const auto& [c, n] : counts)
        best = std::max(best, contrastRatio(QColor(c), QColor(background)));
    return best;
}

// Runs each test in the Fusion style and puts the desktop's style and palette back afterwards.
// Both belong to the whole application, so a change left behind would reach the tests that run
// later.
class DarkDesktopTest : public WindowTest {
protected:
    void SetUp() override {
        // The style is kept by name, not by pointer, because QApplication deletes the old style
        // when a new one is set.
        style_ = QApplication::style()->name();
        palette_ = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    void TearDown() override {
        WindowTest::TearDown();
        // The palette is restored after the style, since setting a style can itself change the
        // application palette.
        QApplication::setStyle(QStyleFactory::create(style_));
        QApplication::setPalette(palette_);
    }
    // The captions' own hues: green, green, blue, magenta, magenta.
    static constexpr int kHues[5] = {120, 120, 240, 300, 300};

    // Every open page's caption reads on the tab bar and keeps its hue.
    void expectReadableTabs(TFormQuor& w) {
        QTabBar* bar = notebook(w)->tabBar();
        // One picture of the whole bar is taken before the loop, and each tab's part is cut out of
        // it below.
        const QImage shot = bar->grab().toImage();
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QColor c = bar->tabTextColor(i);
            // Lightening may shift a hue a little, so 12 degrees either way are allowed: a green
            // from 108 to 132 passes. A grey has the hue -1 and fails. The index runs into kHues,
            // so the bar may hold five tabs at most.
            EXPECT_NEAR(c.hsvHue(), kHues[i], 12) << c.name().toStdString();
            // A caption lightened nearly to white could keep its hue and still look colourless, so
            // a quarter of full saturation is asked for as well.
            EXPECT_GT(c.hsvSaturationF(), 0.25) << "still coloured";
            for (auto role : {QPalette::Window, QPalette::Button})
                EXPECT_GE(contrastRatio(c, bar->palette().color(role)), 4.5);
            // The inset of 4 pixels leaves the tab's border out, which could otherwise be taken
            // for the text.
            const QRect r = bar->tabRect(i).adjusted(4, 4, -4, -4);
            EXPECT_GE(inkContrast(shot.copy(r)), 4.5) << "as drawn";
        }
    }

    QString style_;
    QPalette palette_;
};

TEST_F(DarkDesktopTest, TheEntryDetailsAndTheTabCaptionsReadOnADarkPalette) {
    QApplication::setPalette(darkPalette());
    TFormQuor& w = startWithData(3);
    w.resize(1280, 860);
    QTabBar* bar = notebook(w)->tabBar();
    // The third page has to be the current one before the panel can be visible and its drawing
    // judged.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(notebook(w)->currentIndex(), 2);
    QWidget* panel = control(w, "PnlDetail");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    const QColor background = panel->palette().color(QPalette::Window);
    EXPECT_GT(background.lightness(), 200) << "the panel keeps its light background";

    // The panel as drawn: each label's text on the panel, each field's text in its box.
    const QImage shot = panel->grab().toImage();
    // Cuts a child's area out of the panel's picture. mapTo turns its position into the panel's
    // coordinates even when it sits in a nested widget; the inset trims a frame that would count
    // as ink.
    auto inPanel = [&](QWidget* child, int inset) {
        const QRect r(child->mapTo(panel, QPoint(0, 0)), child->size());
        return shot.copy(r.adjusted(inset, inset, -inset, -inset));
    };
    int labels = 0;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // A hidden or empty label draws no text, so its contrast would be 1 and the check would
        // fail for no reason.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        ++labels;
        const QImage text = inPanel(label, 0);
        EXPECT_EQ(QColor(text.pixel(0, 0)), background) << "the label stands on the panel";
        EXPECT_GE(inkContrast(text), 4.5);
    }
    // The count guards the loop: were no label found, the checks inside would not run and the test
    // would pass without having looked at one.
    EXPECT_GE(labels, 6) << "the heading and the fields' captions";
    int fields = 0;
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->text().isEmpty())
            continue;
        SCOPED_TRACE(edit->accessibleName().toStdString());
        ++fields;
        // Cutting 4 pixels off each side removes the box's frame, so the contrast measured is that
        // of the text.
        EXPECT_GE(inkContrast(inPanel(edit, 4)), 4.5);
    }
    EXPECT_GE(fields, 4) << "an entry is shown";
    // The panel's calendar keeps the panel's light colours, its day names among them.
    auto* days = panel->findChild<QCalendarWidget*>()->findChild<QAbstractItemView*>();
    ASSERT_TRUE(days);
    const QImage month = inPanel(days, 1);
    // The calendar's grid has seven rows, the day names above six weeks, so the top seventh is the
    // row of names. It is judged alone because the day numbers could hide unreadable names.
    const QImage names = month.copy(0, 0, month.width(), month.height() / 7);
    for (const QImage* part : {&month, &names}) {
        std::map<QRgb, int> counts;
        for (int y = 0; y < part->height(); ++y)
            for (int x = 0; x < part->width(); ++x)
                ++counts[part->pixel(x, y) | 0xff000000u];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_GT(QColor(most->first).lightness(), 200) << "the days stand on a light colour";
        EXPECT_GE(inkContrast(*part), 4.5);
    }
    expectReadableTabs(w);
}

TEST_F(DarkDesktopTest, TheTabCaptionsFollowAPaletteChangedWhileRunning) {
    TFormQuor& w = startWithData(3);
    QTabBar* bar = notebook(w)->tabBar();
    EXPECT_EQ(bar->tabTextColor(2), QColor(0, 0, 255)) << "blue as it is on a light palette";
    QApplication::setPalette(darkPalette());
    // The palette change reaches the widgets as events, so they are processed before the colours
    // are read.
    QApplication::processEvents();
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(53, 53, 53))
        << "the tab bar takes up the new palette";
    expectReadableTabs(w);
    // palette_ is the palette from before the test, so going back to it must bring back the exact
    // blue and not a lightened one.
    QApplication::setPalette(palette_);
    QApplication::processEvents();
    EXPECT_EQ(bar->palette().color(QPalette::Window), palette_.color(QPalette::Window));
    EXPECT_EQ(bar->tabTextColor(2), QColor(0, 0, 255));
    expectReadableTabs(w);
}

} // namespace
