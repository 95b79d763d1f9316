// The metafile's files, by extension: the save dispatch lives with the
// writers, so the graphics layer needs none of them.
#include "platform/graphics/Metafile.h"

#include "platform/export/EmfWriter_p.h"
#include "platform/export/WmfWriter_p.h"
#include "platform/export/pdf/PdfWriter.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "platform/object/Exception.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>
#include <functional>

namespace printvane {

namespace {

void SaveThrough(const QString& AFileName, const std::function<QString(QIODevice&)>& AWrite)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(AFileName, file.errorString()));
    QString error;
    try {
        error = AWrite(file);
    } catch (const EInOutError& e) {
        // A writer's own message may only say that the device failed; the
        // user needs the file's name and the system's reason.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : e.Message();
        file.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(AFileName, reason));
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // Writers that stream through the device (WMF, EMF, SVG) do not look at
    // each write's result; a write the system cut short must still fail.
    if (error.isEmpty() && (!file.flush() || file.error() != QFileDevice::NoError))
        error = file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(AFileName, error));
    }
    if (!file.commit())
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(AFileName, file.errorString()));
}

} // namespace

QString TMetafile::WriteTo(QIODevice& AOut, const QString& AFormat) const
{
    static const TMetafileRecording empty;
    const TMetafileRecording& rec = FRecording ? *FRecording : empty;
    const QString suffix = AFormat.toLower();
    const QSize size(FWidth, FHeight);

    if (suffix == QLatin1String("wmf"))
        return WriteWmf(rec, size, FDpiX, FDpiY, AOut);
    if (suffix == QLatin1String("pdf")) {
        TPdfWriter writer(AOut);
        writer.AddPage(*this);
        writer.Finish();
        return QString();
    }
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&AOut);
        svg.setResolution(FDpiY);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (!painter.begin(&svg))
            return QStringLiteral("the SVG generator did not start");
        Play(painter, QRect(QPoint(0, 0), size));
        painter.end();
        return QString();
    }
    if (suffix == QLatin1String("png")) {
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        if (image.isNull())
            return QStringLiteral("out of memory for a %1 x %2 image").arg(FWidth).arg(FHeight);
        image.fill(Qt::white);
        image.setDotsPerMeterX(static_cast<int>(std::lround(FDpiX / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(FDpiY / 0.0254)));
        {
            QPainter painter(&image);
            Play(painter, QRect(QPoint(0, 0), size));
        }
        return image.save(&AOut, "PNG") ? QString() : QStringLiteral("the PNG encoder failed");
    }
    return WriteEmf(rec, size, FDpiX, FDpiY, AOut);
}

void TMetafile::SaveToFile(const QString& AFileName) const
{
    const QString suffix = QFileInfo(AFileName).suffix();
    SaveThrough(AFileName, [&](QIODevice& AOut) { return WriteTo(AOut, suffix); });
}

} // namespace printvane
