#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QWidget;

namespace mv {

// A plain text as the tooltip of a widget shows it: every character as it stands, though it looks like
// markup, its lines kept, a line too wide wrapped (at a blank where it has one), and the whole within
// the widget's screen: rows beyond its height give way to a last row "…". Empty for an empty text, so
// that no tooltip opens.
QString fittedToolTip(const QString& text, const QWidget* widget);

// The widget shows its tooltip, a plain text, fitted so; toolTip() keeps the text as it was set.
void fitToolTip(QWidget* widget);

// A view's items show their tooltips as the plain texts they are, fitted so, though a record may hold
// what looks like markup: Qt would take a tip that starts like "<b>" for rich text and swallow the tags
// and the line breaks.
class PlainToolTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace mv
