// The demo's tour for machines without a display: the main window's tabs,
// each tab's preview, the page setup and the cell format editor, each saved
// as a PNG; the modal windows are closed by timers.
#pragma once

#include <QString>
#include <QStringList>

class TForm1;

// Runs the tour on AForm; returns the files written, in order. Raises
// EInOutError when the folder or a picture cannot be written.
QStringList RunTour(TForm1& AForm, const QString& AFolder);
