#include "cli/OutputWriter.h"

#include "cli/CliError.h"
#include "cli/Progress.h"
#include "engine/NQXPrinter.h"
#include "platform/Canvas.h"
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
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
    const QPageLayout sheet = device.QtPrinter().pageLayout();
    QPdfWriter writer(&file);
    writer.setResolution(caps.LogPixelsX);
    writer.setPageLayout(QPageLayout(sheet.pageSize(), sheet.orientation(), QMarginsF()));
    writer.setTitle(APrinter.Title());
    writer.setCreator(QStringLiteral("printvane"));
    const QRect pageRect(caps.PhysicalOffsetXPixels, caps.PhysicalOffsetYPixels, APrinter.PageWidthFullPixels(),
                         APrinter.PageHeightFullPixels());
    {
        QPainter painter;
        if (!painter.begin(&writer))
            throw TCliError(QStringLiteral("cannot write %1: the PDF could not be started").arg(Quoted(AFileName)));
        TCanvas canvas(painter);
        TProgress progress(QStringLiteral("writing"), ALast - AFirst + 1);
        for (int p = AFirst; p <= ALast; ++p) {
            if (p > AFirst && !writer.newPage())
                throw TCliError(QStringLiteral("cannot write %1: no room for page %2").arg(Quoted(AFileName)).arg(p + 1));
            APrinter.DrawPage(orAll, p, canvas, pageRect);
            progress.Step(p - AFirst + 1);
        }
        painter.end();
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
