#pragma once

#include "rating/character_plan.h"

#include <QAbstractTableModel>
#include <QString>

namespace mv {

// The places of a plan as a table, a row a place in slot-table order: the place, the worn item, its
// rating, the best upgrade, its rating and the gain. A worn item that does not count, and a slot file
// that cannot be read, are said in the rating's cell and marked by an icon; a row's tooltip and
// accessible description compare its upgrade with its worn item term by term.
class PlacesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PlaceColumn, WornColumn, RatingColumn, UpgradeColumn, UpgradeRatingColumn, GainColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setPlan(CharacterPlan plan);
    const CharacterPlan& plan() const { return m_plan; }
    const PlannedPlace& place(int row) const { return m_plan.places[row]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "Ear 1" in a pair, "Neck" in a slot of one place.
    static QString placeName(const PlannedPlace& place);
    // What a row's tooltip and accessible description say.
    QString description(int row) const;

private:
    QString cell(const PlannedPlace& place, int column) const;

    CharacterPlan m_plan;
};

} // namespace mv
