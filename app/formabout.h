#pragma once
// The about box: a borderless picture with the product's name, version, web address and notice.
// Any click closes it, except on the address, which opens it in the web browser.

#include "core/seams.h"
#include "core/settings.h"

#include <QDialog>

class QLabel;
class QToolButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    TFormAbout(const quor::Settings& settings, quor::Seams& seams, const QString& programDir,
               QWidget* parent = nullptr);

    QLabel* fcLabel1 = nullptr;
    QToolButton* SBClose = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblURL = nullptr;
    QLabel* LblCopyright = nullptr;

    void LblURLClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    quor::Seams& seams_;
    QString programDir_;
    QString url_;
};
