// The printer-names block exchanged with printer dialogs: four little-endian
// 16-bit words (driver offset, device offset, output offset, default flag),
// offsets counted in 16-bit characters from the block's start, followed by
// the driver, device and port names as zero-terminated UTF-16LE strings.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace printvane {

struct PRINTVANE_EXPORT TDevNames {
    QString Driver;
    QString Device;
    QString Output;
    std::uint16_t Default = 0;
};

// A zero-filled block of (device + driver + port lengths + 3) * 2 + 8 bytes:
// driver at offset 4, then device, then port, each followed by its terminator;
// the default flag is 0.
PRINTVANE_EXPORT QByteArray BuildDevNames(const QString& ADriver, const QString& ADevice, const QString& APort);

// Reads the three names at their offsets. A block shorter than its header, an
// offset outside the block or a name without its terminator raises EPrinter.
PRINTVANE_EXPORT TDevNames ReadDevNames(const QByteArray& ABlock);

} // namespace printvane
