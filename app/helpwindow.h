#pragma once
// The help: HTML topics shipped beside the program in help/, opened at a context number.

#include "core/seams.h"

#include <QString>

namespace quor {

// The topic file of a context number (20 the start page; 40, 50, 60, 80, 90 the pages).
QString helpTopicFile(int context);

// Shows the topics in one help window, created on first use and raised afterwards.
class HelpWindowViewer : public HelpViewer {
public:
    explicit HelpWindowViewer(QString helpFolder);
    void showContext(QWidget* parent, const QString& helpFile, int context) override;

private:
    QString folder_;
};

} // namespace quor
