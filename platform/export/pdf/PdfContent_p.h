// Page content of a PDF file: turns a page picture's records into content
// stream operators, and keeps the resources pages share (images, alpha
// states, hatch patterns) so each is written once per file.
#pragma once

#include "platform/export/pdf/PdfFile_p.h"

#include <QByteArray>
#include <QHash>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <map>
#include <utility>

namespace printvane {

class TMetafileRecording;

namespace detail {

class TPdfFonts;

// Content-stream vocabulary the fonts share: a path's construction
// operators (m, l, c; no painting operator), a colour's "r g b " components.
void AppendPath(QByteArray& AOut, const QPainterPath& APath);
void AppendColour(QByteArray& AOut, const QColor& AColor);

class TPdfResources {
public:
    explicit TPdfResources(TPdfFile& AFile);

    // Resource names; the objects behind them are written on first use
    // (images) or by WriteShared (states, patterns).
    QByteArray Image(const QImage& AImage, const QRectF& ASource, bool ASmooth);
    // Fill and stroke alpha in thousandths.
    QByteArray AlphaState(std::pair<int, int> AThousandths);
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

} // namespace detail

} // namespace printvane
