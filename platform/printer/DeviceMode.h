// A printer's device settings as a self-describing byte block, so a selection
// can be handed to dialogs, stored and given back. All integers little-endian.
//
//   offset size field
//        0    4 signature "PVDM"
//        4    2 version, 1
//        6    2 size of the fixed part in bytes, 48 (where the names start)
//        8    4 size of the whole block in bytes
//       12    4 paper size: the toolkit's page size id (QPageSize::PageSizeId)
//       16    4 paper width, tenths of a millimetre, portrait
//       20    4 paper length, tenths of a millimetre, portrait
//       24    2 orientation: 1 portrait, 2 landscape
//       26    2 copies, at least 1
//       28    2 collate: 0 or 1
//       30    2 duplex: 1 simplex, 2 long edge, 3 short edge, 4 printer's choice
//       32    4 resolution, dots per inch
//       36    2 paper source, a TPaperSource value
//       38    2 colour: 1 monochrome, 2 colour
//       40    2 device name length n, in UTF-16 code units
//       42    2 form (paper) name length m, in UTF-16 code units
//       44    4 reserved, 0
//       48   2n device name, UTF-16LE, no terminator
//    48+2n   2m form name, UTF-16LE, no terminator
//
// A block whose signature, version, sizes or field values do not fit this
// layout is refused with EPrinter; an empty block means "no device mode".
#pragma once

#include "platform/object/LibraryExport.h"

#include <QByteArray>
#include <QString>

namespace printvane {

enum class TDuplexMode : int { Simplex = 1, LongEdge = 2, ShortEdge = 3, Auto = 4 };

enum class TPaperSource : int {
    OnlyOne = 0, Lower = 1, Middle = 2, Manual = 3, Envelope = 4, EnvelopeManual = 5,
    Auto = 6, Tractor = 7, SmallFormat = 8, LargeFormat = 9, LargeCapacity = 10,
    Cassette = 11, FormSource = 12, Custom = 14
};

struct PRINTVANE_EXPORT TDeviceMode {
    QString DeviceName;
    int PaperSize = 0;
    int PaperWidthTenthsMm = 0;
    int PaperLengthTenthsMm = 0;
    QString FormName;
    bool Landscape = false;
    int Copies = 1;
    bool Collate = false;
    TDuplexMode Duplex = TDuplexMode::Simplex;
    int ResolutionDpi = 0;
    TPaperSource Source = TPaperSource::Auto;
    bool Color = true;

    bool operator==(const TDeviceMode&) const = default;
};

PRINTVANE_EXPORT QByteArray EncodeDeviceMode(const TDeviceMode& AMode);

// Raises EPrinter for an empty or malformed block.
PRINTVANE_EXPORT TDeviceMode DecodeDeviceMode(const QByteArray& ABlock);

} // namespace printvane
