#include "platform/export/pdf/PdfWriter.h"

#include "platform/object/Exception.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "platform/export/pdf/PdfContent_p.h"
#include "platform/export/pdf/PdfFile_p.h"
#include "platform/export/pdf/PdfFonts_p.h"

#include <QDateTime>
#include <QIODevice>

#include <vector>

using namespace pdf;

class TPdfWriterPrivate {
public:
    explicit TPdfWriterPrivate(QIODevice& ADevice)
        : File(ADevice), Fonts(File), Resources(File)
    {
        CatalogId = File.Reserve();
        PagesId = File.Reserve();
        ResourcesId = File.Reserve();
    }

    void CheckWritten() const
    {
        if (File.Failed())
            throw EInOutError(QStringLiteral("Cannot write the PDF file: %1").arg(File.ErrorString()));
    }

    TPdfFile File;
    TPdfFonts Fonts;
    TPdfResources Resources;
    int CatalogId = 0;
    int PagesId = 0;
    int ResourcesId = 0;
    std::vector<int> PageIds;
    QString Title;
    QString Creator;
    bool Finished = false;
};

TPdfWriter::TPdfWriter(QIODevice& ADevice)
    : d(std::make_unique<TPdfWriterPrivate>(ADevice))
{
}

TPdfWriter::~TPdfWriter() = default;

void TPdfWriter::SetTitle(const QString& ATitle)
{
    d->Title = ATitle;
}

void TPdfWriter::SetCreator(const QString& ACreator)
{
    d->Creator = ACreator;
}

int TPdfWriter::PageCount() const
{
    return static_cast<int>(d->PageIds.size());
}

void TPdfWriter::AddPage(const TMetafile& APicture)
{
    const QSizeF sheet(std::max(1, APicture.Width()) * 72.0 / APicture.PixelsPerInchX(),
                       std::max(1, APicture.Height()) * 72.0 / APicture.PixelsPerInchY());
    AddPage(APicture, sheet, QPointF());
}

void TPdfWriter::AddPage(const TMetafile& APicture, const QSizeF& ASheetPoints, const QPointF& AOffsetPoints)
{
    if (d->Finished)
        throw EAssertionFailed(QStringLiteral("Assertion failure (PdfWriter, page after Finish)"));
    const int pageId = d->File.Reserve();
    const int contentId = d->File.Reserve();

    // Reference pixels, y down, onto the sheet's points, y up.
    const QTransform page(72.0 / APicture.PixelsPerInchX(), 0, 0, -72.0 / APicture.PixelsPerInchY(),
                          AOffsetPoints.x(), ASheetPoints.height() - AOffsetPoints.y());
    static const TMetafileRecording empty;
    const TMetafileRecording& recording = APicture.Recording() ? *APicture.Recording() : empty;
    d->File.WriteStream(contentId, QByteArray(), PageContent(recording, page, d->Resources, d->Fonts));

    QByteArray dict("<</Type/Page/Parent ");
    AppendInt(dict, d->PagesId);
    dict.append(" 0 R/MediaBox[0 0 ");
    AppendNumber(dict, ASheetPoints.width());
    dict.append(' ');
    AppendNumber(dict, ASheetPoints.height());
    dict.append("]/Resources ");
    AppendInt(dict, d->ResourcesId);
    dict.append(" 0 R/Contents ");
    AppendInt(dict, contentId);
    dict.append(" 0 R>>");
    d->File.WriteObject(pageId, dict);
    d->PageIds.push_back(pageId);
    d->CheckWritten();
}

void TPdfWriter::Finish()
{
    if (d->Finished)
        return;
    d->Fonts.WriteFonts();
    d->Resources.WriteShared(d->ResourcesId, d->Fonts.ResourceEntries());

    QByteArray pages("<</Type/Pages/Count ");
    AppendInt(pages, static_cast<long long>(d->PageIds.size()));
    pages.append("/Kids[");
    for (int id : d->PageIds) {
        AppendInt(pages, id);
        pages.append(" 0 R ");
    }
    pages.append("]>>");
    d->File.WriteObject(d->PagesId, pages);

    QByteArray catalog("<</Type/Catalog/Pages ");
    AppendInt(catalog, d->PagesId);
    catalog.append(" 0 R>>");
    d->File.WriteObject(d->CatalogId, catalog);

    const int infoId = d->File.Reserve();
    QByteArray info("<<");
    if (!d->Title.isEmpty())
        info.append("/Title ").append(TextString(d->Title));
    if (!d->Creator.isEmpty())
        info.append("/Creator ").append(TextString(d->Creator));
    info.append("/Producer ").append(TextString(QStringLiteral("Printvane")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    info.append("/CreationDate (D:").append(now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()).append("Z)");
    info.append(">>");
    d->File.WriteObject(infoId, info);
    d->File.Finish(d->CatalogId, infoId);
    d->Finished = true;
    d->CheckWritten();
}
