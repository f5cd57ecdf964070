#pragma once

#include <QString>
#include <QStringList>

namespace mv {

class MessageBoxes;

// "Print Items": prints the lines on the system's default printer or, where none is configured, into
// printout.pdf in the application folder and says so; a job that fails is reported. Past half a second
// the progress shows the page it prints, and Cancel stops the job at the next page: nothing then
// reaches the printer or the file, and nothing is said.
void printItems(const QStringList& lines, const QString& appFolder, MessageBoxes& boxes);

} // namespace mv
