#include "main_window/list_area.h"

#include "main_window/report_list_model.h"
#include "widgets/controls.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>

#include <utility>

namespace mv {

namespace {

constexpr int ListTop = 3660;
constexpr int ListLeft = 1740;
constexpr int ListHeight = 2205;

QListView* makeList(QWidget* window, const char* name, int width, QAbstractItemModel* model)
{
    auto* list = makeControl<QListView>(window, QString::fromLatin1(name), {ListLeft, ListTop, width, ListHeight});
    list->setModel(model);
    list->setUniformItemSizes(true);
    // A line's warning icon is as high as its text, so a marked line is no taller than the others.
    list->setIconSize(QSize(list->fontMetrics().height(), list->fontMetrics().height()));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

ListArea::ListArea(QWidget* window)
    : QObject(window),
      m_information(new QStringListModel(this)),
      m_slotList(new SlotListModel(this)),
      m_report(new ReportListModel(this))
{
    Slot = makeControl<QLabel>(window, QStringLiteral("Slot"), {1770, 3420, 6555, 225});
    // Created bottom to top: a later sibling lies over an earlier one.
    List1 = makeList(window, "List1", 8655, m_information);
    List2 = makeList(window, "List2", 8625, m_slotList);
    List4 = makeList(window, "List4", 8655, m_report);
    List4->setSelectionMode(QAbstractItemView::NoSelection);
    List2->hide();
    List4->hide();

    // Selection rather than the current line: tabbing into the list makes its first line current
    // without selecting it, and that must not overwrite the editor.
    connect(List2->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListArea::showSelectedLine);
}

void ListArea::showInformation(const QString& caption, const QStringList& lines)
{
    List2->hide();
    List4->hide();
    Slot->setText(caption);
    m_information->setStringList(lines);
}

void ListArea::showErrors(const QStringList& messages)
{
    QStringList lines;
    for (const QString& message : messages)
        lines << QString() << message;
    showInformation(QStringLiteral("Error Message"), lines);
}

void ListArea::setInformationLines(const QStringList& lines)
{
    m_information->setStringList(lines);
}

void ListArea::showSlot(const QString& caption, RankedSlot slot, RatingContext context)
{
    Slot->setText(caption);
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
    Slot->setText(caption);
    m_report->setReport(lines, std::move(context));
    List2->hide();
    List4->show();
}

QStringList ListArea::printableLines() const
{
    return List4->isHidden() ? m_slotList->lines() : m_report->stringList();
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
