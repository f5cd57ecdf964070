#pragma once

class QProgressDialog;

namespace testsupport {

// The progress dialog of a command when it is in sight, else null.
QProgressDialog* shownProgressDialog();

// Waits until a command's progress dialog is in sight, as it is half a second into the work; null
// when it never shows.
QProgressDialog* waitForProgressDialog();

} // namespace testsupport
