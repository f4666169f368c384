// The about box: its picture, painted with the accounts' green, and the address that opens in the
// web browser.
#include "app/formabout.h"

#include "core/routines.h"
#include "store/datafolder.h"
#include "ui/colours.h"
#include "ui/widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

using namespace quor;

namespace {

// The one place the about box opens its address; it ignores whether the desktop took it.
void openAddress(Seams& seams, const QString& target, const QString& folder, QWidget* parent) {
    // A missing shell counts as a failed open, just like a shell that returns false. With no
    // dialogs seam either, the failure passes without a message.
    const bool ok = seams.shell && seams.shell->open(target, folder);
    if (!ok && seams.dialogs)
        seams.dialogs->error(parent, QStringLiteral("Program ") + target +
                                         QStringLiteral(" in directory ") + folder +
                                         QStringLiteral(" was not successfully launched. Please "
                                                        "contact support."));
}

// The parent owns the label, so no caller deletes it. Geometry is in the box's own pixels, as no
// layout moves anything here.
QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

// The box keeps a reference to the seams, so they must outlive it, while the folder and address
// are copied.
TFormAbout::TFormAbout(const Settings& settings, Seams& seams, const QString& programDir,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), seams_(seams), programDir_(programDir),
      url_(settings.makerWebAddress) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About Quorbook"));
    setFixedSize(397, 266);
    // About1Click makes the box as a local variable, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);

    fcLabel1 = makeLabel(this, QStringLiteral("Quorbook"), QRect(0, 22, 397, 44), Qt::AlignCenter);
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(27);
    title.setBold(true);
    fcLabel1->setFont(title);
    fcLabel1->setStyleSheet(QStringLiteral("color: #10321c;"));
    // With no blur and a 2 pixel offset the effect draws a hard second copy of the title, down and
    // to the right. The label takes ownership of the effect.
    auto* shadow = new QGraphicsDropShadowEffect(fcLabel1);
    shadow->setColor(QColor(133, 187, 101)); // money green
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    fcLabel1->setGraphicsEffect(shadow);

    SBClose = new QToolButton(this);
    SBClose->setText(QStringLiteral("X"));
    SBClose->setAutoRaise(true);
    // The left edge is 371 and the width 22, so the button ends at 393 and leaves 4 pixels on the
    // right, the same as above it.
    SBClose->setGeometry(397 - 26, 4, 22, 22);
    setHint(SBClose, QStringLiteral("Close about"));
    connect(SBClose, &QToolButton::clicked, this, &QDialog::accept);

    QFont body(QStringLiteral("Courier New"));
    body.setPixelSize(13);
    Label4 = makeLabel(this, QStringLiteral("Version"), QRect(60, 96, 110, 22),
                       Qt::AlignLeft | Qt::AlignVCenter);
    LblVersion = makeLabel(this, FormatFixed2(kProgramVersion), QRect(180, 96, 160, 22),
                           Qt::AlignLeft | Qt::AlignVCenter);
    Label3 = makeLabel(this, QStringLiteral("Web"), QRect(60, 136, 110, 22),
                       Qt::AlignLeft | Qt::AlignVCenter);
    LblURL = makeLabel(this, settings.makerWebAddress, QRect(180, 136, 200, 22),
                       Qt::AlignLeft | Qt::AlignVCenter);
    // The address gets the plain font here too, and its underlined copy replaces it just below.
    for (QLabel* l : {Label4, LblVersion, Label3, LblURL})
        l->setFont(body);
    QFont link = body;
    link.setUnderline(true);
    LblURL->setFont(link);
    LblURL->setStyleSheet(QStringLiteral("color: blue;"));
    LblURL->setCursor(Qt::PointingHandCursor);
    // The address comes from the settings; plain text shows it as written instead of letting the
    // label read it as markup.
    LblURL->setTextFormat(Qt::PlainText);
    setHint(LblURL, settings.makerWebAddress);

    LblCopyright = makeLabel(this, settings.aboutNotice, QRect(24, 184, 349, 64), Qt::AlignCenter);
    LblCopyright->setWordWrap(true);
    LblCopyright->setTextFormat(Qt::PlainText);
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(10);
    small.setBold(true);
    LblCopyright->setFont(small);

    // The labels cover parts of the picture, so their clicks are caught through the filter.
    // SBClose stays out: the filter would swallow its press and its clicked signal would never
    // come.
    for (QLabel* l : {fcLabel1, Label4, LblVersion, Label3, LblURL, LblCopyright})
        l->installEventFilter(this);

    // On a 1920 by 1080 screen at the origin the centre is (959, 539) and the box's own is (198,
    // 132), so it moves to (761, 407). Without a parent the position is left to the window system.
    if (parent && parent->screen())
        move(parent->screen()->geometry().center() - rect().center());
}

void TFormAbout::LblURLClick() {
    openAddress(seams_, url_, programDir_, this);
}

// Labels act on the release. The press is swallowed because a label would pass it on to the box,
// where mousePressEvent closes at once and the address could never be opened.
bool TFormAbout::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        return true;
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == LblURL)
            LblURLClick();
        else
            accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFormAbout::mousePressEvent(QMouseEvent* e) {
    // A click on the picture closes the box.
    e->accept();
    // This closes the dialog and ends exec(); the call above only marks the event as handled.
    accept();
}

// Each layer is painted over the one before, so the order matters: background, columns, curve,
// rules, border. The labels are child widgets and come on top.
void TFormAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(236, 246, 232));
    bg.setColorAt(1, QColor(190, 220, 180));
    p.fillRect(rect(), bg);

    // A rising line of a growing account over faint columns.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i < 9; ++i) {
        // Heights run from 30 to 142 and left edges from 18 to 354, so the last column ends at
        // 382, inside the width of 397. Starting at height() - h stands each one on the bottom
        // edge.
        const int h = 30 + i * 14;
        p.drawRect(18 + i * 42, height() - h, 28, h);
    }
    QPainterPath path;
    path.moveTo(0, height() - 40);
    path.cubicTo(120, height() - 60, 220, height() - 120, width(), height() - 200);
    QColor curve = kAccountGreen;
    curve.setAlpha(110);
    p.setPen(QPen(curve, 3));
    // The columns' white brush is still set; without this the path would be filled between the
    // curve and the straight line joining its ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    p.setPen(QPen(QColor(0, 100, 0, 160), 1));
    // The rules fall in the gaps between labels: the title ends at 66, the rows span 96 to 118 and
    // 136 to 158, and the notice starts at 184.
    for (int y : {78, 124, 170})
        p.drawLine(24, y, width() - 24, y);
    p.setPen(QPen(QColor(0, 90, 0), 1));
    // An outline reaches one pixel past its rectangle's width and height, so the trim keeps the
    // right and bottom edges inside the box.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
