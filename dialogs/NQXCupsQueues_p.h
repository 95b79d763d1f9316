// What the print system tells about its queues beyond what the toolkit
// offers: state, location, the default mark and the input slots.
#pragma once

#include "platform/printer/DeviceMode.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace printvane {

struct TCupsQueue {
    enum TState { Unknown, Idle, Busy, Stopped };
    QString Name;
    QString Location;
    TState State = Unknown;
    bool IsDefault = false;
};

// Every queue the print system lists; empty when it does not answer.
QList<TCupsQueue> CupsQueues();

struct TCupsInputSlot {
    QString Keyword;   // as the printer names it ("tray-1", "manual")
    QString Caption;   // for the user
    TPaperSource Source = TPaperSource::Auto;
};

// The queue's input slots as the print system reports them (IPP
// "media-source", or the driver's InputSlot choices); empty when none.
QList<TCupsInputSlot> CupsInputSlots(const QString& AQueue);

// The platform's paper source for a slot keyword.
TPaperSource PaperSourceForSlot(const QString& AKeyword);

} // namespace printvane
