// Writes a recorded page as an enhanced metafile; see EmfWriter_p.cpp.
#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace printvane {

class TMetafileRecording;

// Returns an empty string on success, otherwise the reason.
QString WriteEmf(const TMetafileRecording& ARecording, QSize ASizePixels, int ADpiX, int ADpiY, QIODevice& AOut);

} // namespace printvane
