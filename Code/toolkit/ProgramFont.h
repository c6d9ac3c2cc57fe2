#pragma once

#include <QFont>

// The program's own font: Liberation Sans, the metric twin of the Arial and MS Sans Serif the
// windows were measured for, at 11 pixels whatever the desktop's font size. The main window and
// the program's own dialogs use it, so they read as one program.
QFont ProgramFont();
