#include "main_window/list_area.h"

#include "main_window/line_explanation.h"
#include "main_window/report_list_model.h"
#include "widgets/controls.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>

#include <utility>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

constexpr int ListTop = 3660;
constexpr int ListLeft = 1740;
constexpr int ListHeight = 2205;

// Lines are shown whole: the list scrolls sideways as far as its longest line reaches.
QListView* makeList(QWidget* window, const char* name, int width, LineListModel* model, const QString& accessibleName)
{
    auto* list = makeControl<QListView>(window, QString::fromLatin1(name), {ListLeft, ListTop, width, ListHeight});
    list->setModel(model);
    list->setItemDelegate(new WholeLineDelegate(list));
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A line's warning icon is as high as its text, so a marked line is no taller than the others.
    list->setIconSize(QSize(list->fontMetrics().height(), list->fontMetrics().height()));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAccessibleName(accessibleName);
    return list;
}

} // namespace

ListArea::ListArea(QWidget* window)
    : QObject(window),
      m_information(new TextLineModel(this)),
      m_slotList(new SlotListModel(this)),
      m_report(new ReportListModel(this))
{
    Slot = makeControl<QLabel>(window, u"Slot"_s, {1770, 3420, 6555, 225});
    m_captionNotes = new CaptionNotes(Slot);
    // Created bottom to top: a later sibling lies over an earlier one. Each list is named by the
    // caption it is shown under.
    List1 = makeList(window, "List1", 8655, m_information, u"Information"_s);
    List2 = makeList(window, "List2", 8625, m_slotList, u"Slot list"_s);
    List4 = makeList(window, "List4", 8655, m_report, u"Report"_s);
    List4->setSelectionMode(QAbstractItemView::NoSelection);
    List2->hide();
    List4->hide();

    // Selection rather than the current line: tabbing into the list makes its first line current
    // without selecting it, and that must not overwrite the editor.
    connect(List2->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListArea::showSelectedLine);
    // A click on the line that is already selected selects nothing new, yet loads the line again.
    List2->viewport()->installEventFilter(this);
    connect(List2, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_pressedSelectedRow)
            emit rankedLineSelected(index.row());
    });
}

bool ListArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List2->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex pressed = List2->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        m_pressedSelectedRow = List2->selectionModel()->isSelected(pressed) ? pressed.row() : -1;
    }
    return QObject::eventFilter(watched, event);
}

void ListArea::setCaption(QListView* list, const QString& caption)
{
    Slot->setText(caption);
    list->setAccessibleName(caption);
    m_captionNotes->clear();
}

void ListArea::showInformation(const QString& caption, const QStringList& lines)
{
    List2->hide();
    List4->hide();
    setCaption(List1, caption);
    m_information->setLines(lines);
}

void ListArea::showErrors(const QStringList& messages)
{
    QStringList lines;
    for (const QString& message : messages)
        lines << QString() << message;
    showInformation(u"Error Message"_s, lines);
}

void ListArea::setInformationLines(const QStringList& lines)
{
    m_information->setLines(lines);
}

void ListArea::showSlot(const QString& caption, RankedSlot slot, RatingContext context)
{
    setCaption(List2, caption);
    m_captionNotes->setNotes(CaptionNotes::Topic::UnlistedLines, line_explanation::unlistedLineNotes(slot));
    m_slotList->setRankedSlot(std::move(slot), std::move(context));
    List2->show();
    List4->hide();
}

void ListArea::clearReport()
{
    m_report->setReport({}, {});
}

void ListArea::showReport(const QString& caption, const QStringList& lines, RatingContext context)
{
    setCaption(List4, caption);
    m_report->setReport(lines, std::move(context));
    List2->hide();
    List4->show();
}

QStringList ListArea::printableLines() const
{
    return List4->isHidden() ? m_slotList->lines() : m_report->lines();
}

QString ListArea::slotRecord(int row) const
{
    return m_slotList->record(row);
}

void ListArea::showSelectedLine()
{
    const QModelIndexList selected = List2->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        emit rankedLineSelected(selected.first().row());
}

} // namespace mv
