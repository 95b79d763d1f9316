// Page content of a PDF file: turns a page picture's records into content
// stream operators, and keeps the resources pages share (images, alpha
// states, hatch patterns) so each is written once per file.
#pragma once

#include "platform/PdfFile_p.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <map>
#include <utility>

class TMetafileRecording;

namespace pdf {

class TPdfFonts;

class TPdfResources {
public:
    explicit TPdfResources(TPdfFile& AFile);

    // Resource names; the objects behind them are written on first use
    // (images) or by WriteShared (states, patterns).
    QByteArray Image(const QImage& AImage, const QRectF& ASource, bool ASmooth);
    QByteArray AlphaState(double AFillAlpha, double AStrokeAlpha);
    QByteArray HatchPattern(Qt::BrushStyle AStyle);

    // The resource dictionary every page refers to.
    void WriteShared(int AResourcesId, const QByteArray& AFontEntries);

private:
    TPdfFile& FFile;
    struct TImageKey {
        qint64 CacheKey;
        QRectF Source;
        bool Smooth;
        bool operator<(const TImageKey& AOther) const;
    };
    std::map<TImageKey, QByteArray> FImages;
    QByteArray FImageEntries;
    std::map<std::pair<int, int>, QByteArray> FStates; // thousandths of alpha
    std::map<int, QByteArray> FPatterns;
};

// The content stream of one page: APageMatrix maps the picture's reference
// pixels (y down) to the page's points (y up).
QByteArray PageContent(const TMetafileRecording& ARecording, const QTransform& APageMatrix, TPdfResources& AResources,
                       TPdfFonts& AFonts);

} // namespace pdf
