#pragma once

#include <QString>
#include <QStringList>

namespace mv {

class MessageBoxes;

// Where the pages go when no printer is set up: <app folder>/printout.pdf.
QString printoutPath(const QString& appFolder);

// "Print Items": prints the lines on the system's default printer or, where none is configured, into
// printout.pdf in the application folder and says so; a job that fails is reported.
void printItems(const QStringList& lines, const QString& appFolder, MessageBoxes& boxes);

} // namespace mv
