#pragma once

#include <QString>
#include <QStringView>

// What people call the entries of the formula set: the short key a formula line names an entry by, and
// the caption a person reads.
namespace mv::formula_names {

// "WAR.STR" for a class entry (the class token without its comma, a dot, the stat caption); "Effect1",
// "DamageDelay" .. "Overweight" for the shared entries.
QString key(int index);
// The formula index of a key, letter case ignored; -1 for none.
int indexOfKey(QStringView key);
// "Warrior STR" for a class entry; "Effect 1" .. "Penalty for each pound over limit" for the shared
// entries, the hidden weapon values marked as hidden.
QString caption(int index);

} // namespace mv::formula_names
