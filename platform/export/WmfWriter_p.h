// Writes a recorded page as a placeable Windows metafile; see WmfWriter_p.cpp.
#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace printvane {

class TMetafileRecording;

// Returns an empty string on success, otherwise the reason.
QString WriteWmf(const TMetafileRecording& ARecording, QSize ASizePixels, int ADpiX, int ADpiY, QIODevice& AOut);

} // namespace printvane
