#pragma once

#include <QString>
#include <QStringList>

namespace mv {

class MessageBoxes;

// "Print Items": prints the lines on the system's default printer or, where none is configured, into
// printout.pdf in the application folder and says so; a job that fails is reported.
void printItems(const QStringList& lines, const QString& appFolder, MessageBoxes& boxes);

} // namespace mv
