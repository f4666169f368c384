#pragma once
// What a chart's series are known by: their colours.
//
// A series' colour depends on its label alone (an account code or a category), never on which
// other accounts exist, so that adding an account leaves every other series as it was. The label
// picks one of the palette's twelve clearly distinct colours by a hash of its text that is the
// same in every run. Within one chart the labels take their colours in code order, and a label
// whose colour an earlier one already took takes the next colour not yet taken; past twelve
// series the same is done again in the palette's next shades.

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace quor {

// The palette colour a label takes when no other label of its chart took it first: a number
// from 0 to 11, the same for the same text in every run.
int chartLabelColourSlot(const QString& label);

// The colours of one chart's series (or slices) labelled `labels`, index for index. Labels that
// occur twice share a colour.
std::vector<QColor> chartLabelColours(const QStringList& labels);

} // namespace quor
