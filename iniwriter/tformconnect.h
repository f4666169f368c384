#pragma once
// Quorconf's only window. It has no controls: creating it does the whole job (FormCreate) and asks
// the application to end.

#include <QString>
#include <QWidget>

class TFormConnect : public QWidget {
    Q_OBJECT
public:
    // programDir is Quorconf's own folder, the folder of its program file.
    explicit TFormConnect(const QString& programDir, QWidget* parent = nullptr);

    // The code the application ends with: 0, or 1 when the ini file could not be written.
    int exitCode() const { return exitCode_; }

private:
    void FormCreate();

    QString programDir_;
    int exitCode_ = 0;
};
