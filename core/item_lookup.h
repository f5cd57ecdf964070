#pragma once

#include "core/text_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace mv {

// How an item name finds its lines in a slot file: a line is the item's when its record name equals
// the name exactly, and the item's record is the first such line.
bool isLineOfItem(QStringView line, QStringView item);

// The index of the item's record, or nullopt when no line names it.
std::optional<qsizetype> findItemRecord(const TextLines& file, QStringView item);
// The records of several items, in one walk over the file, in the order of the names.
QList<std::optional<qsizetype>> findItemRecords(const TextLines& file, const QStringList& items);

// For each line, the index of its name's record: the line itself where no earlier line has its record
// name, and for empty lines and lines without a name.
std::vector<qsizetype> recordsOfNames(const TextLines& file);

} // namespace mv
