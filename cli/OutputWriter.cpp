#include "cli/OutputWriter.h"

#include "cli/CliError.h"
#include "cli/Progress.h"
#include "engine/NQXPrinter.h"
#include "platform/Exception.h"
#include "platform/PdfWriter.h"
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QString Quoted(const QString& AText)
{
    return u'\'' + AText + u'\'';
}

// Removes the temporary files of an output that did not finish.
class TTemporaryFiles {
public:
    ~TTemporaryFiles()
    {
        for (const QString& name : FNames)
            QFile::remove(name);
    }
    void Add(const QString& AName) { FNames.push_back(AName); }
    void Release() { FNames.clear(); }

private:
    std::vector<QString> FNames;
};

} // namespace

TOutputKind OutputKindOf(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return TOutputKind::Pdf;
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf") || suffix == QLatin1String("svg") ||
        suffix == QLatin1String("png"))
        return TOutputKind::PagePerFile;
    throw TCliError(QStringLiteral("unknown output type %1: give a name ending in .pdf, .wmf, .emf, .svg or .png")
                        .arg(Quoted(AFileName)));
}

QString PageFileName(const QString& AFileName, int APage)
{
    const QFileInfo info(AFileName);
    const QString base = info.completeBaseName() + u'-' + QString::number(APage + 1) + u'.' + info.suffix();
    return info.path() == u'.' && !AFileName.startsWith(QLatin1String("./")) ? base : QDir(info.path()).filePath(base);
}

void WritePdf(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TCliError(QStringLiteral("cannot write %1: %2").arg(Quoted(AFileName), file.errorString()));

    // The PDF page is the device's whole sheet; the printable area sits at
    // the device's offset on it.
    TPrinter& device = APrinter.GetSysPrinter();
    const TDeviceCaps caps = device.DeviceCaps();
    const QSizeF sheetPoints = device.QtPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    const QPointF offsetPoints(caps.PhysicalOffsetXPixels * 72.0 / caps.LogPixelsX,
                               caps.PhysicalOffsetYPixels * 72.0 / caps.LogPixelsY);
    TPdfWriter writer(file);
    writer.SetTitle(APrinter.Title());
    writer.SetCreator(QStringLiteral("printvane"));
    try {
        TProgress progress(QStringLiteral("writing"), ALast - AFirst + 1);
        for (int p = AFirst; p <= ALast; ++p) {
            writer.AddPage(APrinter.RecordPage(orAll, p), sheetPoints, offsetPoints);
            progress.Step(p - AFirst + 1);
        }
        writer.Finish();
    } catch (const EInOutError&) {
        throw TCliError(QStringLiteral("cannot write %1: %2").arg(Quoted(AFileName), file.errorString()));
    }
    if (!file.commit())
        throw TCliError(QStringLiteral("cannot write %1: %2").arg(Quoted(AFileName), file.errorString()));
}

void WritePageFiles(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast)
{
    const QFileInfo info(AFileName);
    const QDir dir(info.path());
    if (!dir.exists())
        throw TCliError(QStringLiteral("cannot write %1: the folder does not exist").arg(Quoted(AFileName)));
    const QString stamp = QStringLiteral(".printvane-%1").arg(QCoreApplication::applicationPid());

    TTemporaryFiles temporaries;
    std::vector<std::pair<QString, QString>> renames;
    TProgress progress(QStringLiteral("writing"), ALast - AFirst + 1);
    for (int p = AFirst; p <= ALast; ++p) {
        const QString target = PageFileName(AFileName, p);
        // Hidden, and ending in the target's extension: the page picture
        // chooses its format by the extension.
        const QString temporary =
            dir.filePath(u'.' + QFileInfo(target).completeBaseName() + stamp + u'.' + info.suffix());
        temporaries.Add(temporary);
        APrinter.SavePage(orAll, p, temporary);
        renames.emplace_back(temporary, target);
        progress.Step(p - AFirst + 1);
    }
    for (const auto& [from, to] : renames)
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw TCliError(QStringLiteral("cannot write %1: %2").arg(Quoted(to), QString::fromLocal8Bit(std::strerror(errno))));
    temporaries.Release();
}
