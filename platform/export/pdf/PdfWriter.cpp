#include "platform/export/pdf/PdfWriter.h"

#include "platform/object/Exception.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "platform/export/pdf/PdfContent_p.h"
#include "platform/export/pdf/PdfFile_p.h"
#include "platform/export/pdf/PdfFonts_p.h"

#include <QDateTime>
#include <QIODevice>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace printvane {

using namespace detail;

namespace {

// Pages handed over and not yet turned into content: the recording of each
// is held until then.
constexpr int kMaxPagesQueued = 2;
// Queued, the one being turned into content, and those waiting for the file.
static_assert(TPdfWriter::kMaxPagesHeld == kMaxPagesQueued + 1 + (TPdfFile::kMaxQueuedWrites + 2) / 2);

struct TPageJob {
    TMetafile Picture;
    QSizeF SheetPoints;
    QPointF OffsetPoints;
    bool Last = false; // no page: what the pages share, and the file's end
};

} // namespace

class TPdfWriterPrivate {
public:
    TPdfWriterPrivate(QIODevice& ADevice, bool AWorker)
        : File(ADevice, AWorker), Fonts(std::make_unique<TPdfFonts>(File)), Resources(File)
    {
        CatalogId = File.Reserve();
        PagesId = File.Reserve();
        ResourcesId = File.Reserve();
        // Pages are turned into content on a thread of their own, in the
        // order they came, so object numbers and bytes never depend on timing.
        if (AWorker)
            PageWorker = std::thread([this] { PageLoop(); });
    }

    ~TPdfWriterPrivate()
    {
        {
            std::lock_guard lock(Mutex);
            Queue.clear();
        }
        StopPageWorker();
    }

    void CheckWritten()
    {
        std::exception_ptr failure;
        {
            std::lock_guard lock(Mutex);
            if (FailureSeen)
                failure = Failure;
        }
        if (failure) {
            WaitForPages();
            std::rethrow_exception(failure);
        }
        if (File.Failed()) {
            File.Drain(); // the device is left alone from here on
            throw EInOutError(QStringLiteral("Cannot write the PDF file: %1").arg(File.ErrorString()));
        }
    }

    void Submit(TPageJob&& AJob)
    {
        if (!AJob.Last)
            ++PagesAdded;
        if (!PageWorker.joinable()) {
            Perform(AJob);
            return;
        }
        std::unique_lock lock(Mutex);
        if (Queue.size() >= size_t(kMaxPagesQueued)) {
            ++Waiting;
            Changed.notify_all();
            Changed.wait(lock, [this] { return Queue.size() < size_t(kMaxPagesQueued); });
            --Waiting;
        }
        const bool last = AJob.Last;
        Queue.push_back(std::move(AJob));
        MostPagesQueued = std::max(MostPagesQueued, int(Queue.size()) + (Busy ? 1 : 0));
        // An idle worker is woken for a full queue, not for every page.
        if (PageWorkerIdle && (last || Queue.size() >= size_t(kMaxPagesQueued)))
            Changed.notify_all();
    }

    void WaitForPages()
    {
        if (!PageWorker.joinable())
            return;
        std::unique_lock lock(Mutex);
        ++Waiting;
        Changed.notify_all();
        Changed.wait(lock, [this] { return Queue.empty() && !Busy; });
        --Waiting;
    }

    void StopPageWorker()
    {
        if (!PageWorker.joinable())
            return;
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
            Changed.notify_all();
        }
        PageWorker.join();
    }

    void PageLoop()
    {
        for (;;) {
            TPageJob job;
            {
                std::unique_lock lock(Mutex);
                if (Queue.empty()) {
                    PageWorkerIdle = true;
                    Changed.wait(lock, [this] {
                        return Stopping || Queue.size() >= size_t(kMaxPagesQueued) || (Waiting > 0 && !Queue.empty())
                            || (!Queue.empty() && Queue.back().Last);
                    });
                    PageWorkerIdle = false;
                }
                if (Queue.empty()) {
                    lock.unlock();
                    Fonts.reset();
                    return;
                }
                job = std::move(Queue.front());
                Queue.pop_front();
                Busy = true;
                if (Waiting > 0)
                    Changed.notify_all();
            }
            if (!Failure && !File.Failed()) {
                try {
                    Perform(job);
                } catch (...) {
                    Failure = std::current_exception();
                }
            }
            job = TPageJob(); // the recording goes before the next is taken
            std::lock_guard lock(Mutex);
            Busy = false;
            // Failure is the worker's; the caller reads it once this says so.
            FailureSeen = Failure != nullptr;
            if (Waiting > 0)
                Changed.notify_all();
        }
    }

    void Perform(const TPageJob& AJob) { AJob.Last ? WriteShared() : WritePage(AJob); }
    void WritePage(const TPageJob& AJob);
    void WriteShared();

    TPdfFile File;
    // Used by the thread that writes the pages only: the faces it opens
    // live with that thread's font engines.
    std::unique_ptr<TPdfFonts> Fonts;
    TPdfResources Resources;
    int CatalogId = 0;
    int PagesId = 0;
    int ResourcesId = 0;
    std::vector<int> PageIds;
    int PagesAdded = 0;
    int InfoId = 0;
    QByteArray InfoBody;
    QString Title;
    QString Creator;
    QDateTime CreationDate;
    bool Finished = false;

    std::thread PageWorker;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TPageJob> Queue;
    bool Busy = false;
    bool Stopping = false;
    bool PageWorkerIdle = false; // the page worker waits for pages
    int Waiting = 0;             // threads waiting for room or for the queue to empty
    bool FailureSeen = false;
    std::exception_ptr Failure;
    int MostPagesQueued = 0;
};

void TPdfWriterPrivate::WritePage(const TPageJob& AJob)
{
    const TMetafile& picture = AJob.Picture;
    const int pageId = File.Reserve();
    const int contentId = File.Reserve();

    // Reference pixels, y down, onto the sheet's points, y up.
    const QTransform page(72.0 / picture.PixelsPerInchX(), 0, 0, -72.0 / picture.PixelsPerInchY(),
                          AJob.OffsetPoints.x(), AJob.SheetPoints.height() - AJob.OffsetPoints.y());
    static const TMetafileRecording empty;
    const TMetafileRecording& recording = picture.Recording() ? *picture.Recording() : empty;
    File.WriteStream(contentId, QByteArray(), PageContent(recording, page, Resources, *Fonts));

    QByteArray dict("<</Type/Page/Parent ");
    AppendInt(dict, PagesId);
    dict.append(" 0 R/MediaBox[0 0 ");
    AppendNumber(dict, AJob.SheetPoints.width());
    dict.append(' ');
    AppendNumber(dict, AJob.SheetPoints.height());
    dict.append("]/Resources ");
    AppendInt(dict, ResourcesId);
    dict.append(" 0 R/Contents ");
    AppendInt(dict, contentId);
    dict.append(" 0 R>>");
    File.WriteObject(pageId, dict);
    PageIds.push_back(pageId);
}

TPdfWriter::TPdfWriter(QIODevice& ADevice)
    : TPdfWriter(ADevice, QThread::idealThreadCount() > 1)
{
}

TPdfWriter::TPdfWriter(QIODevice& ADevice, bool AWorkerThread)
    : d(std::make_unique<TPdfWriterPrivate>(ADevice, AWorkerThread))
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

void TPdfWriter::SetCreationDate(const QDateTime& ADate)
{
    d->CreationDate = ADate;
}

int TPdfWriter::MostPagesHeld() const
{
    // A page waiting for the file is two writes: its content and its dictionary.
    return d->MostPagesQueued + (d->File.MostQueuedWrites() + 1) / 2;
}

int TPdfWriter::PageCount() const
{
    return d->PagesAdded;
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
    d->CheckWritten();
    // The picture is implicitly shared: the copy holds the recording, not its records.
    d->Submit({APicture, ASheetPoints, AOffsetPoints});
    d->CheckWritten();
}

void TPdfWriter::Finish()
{
    if (d->Finished)
        return;
    d->CheckWritten();
    QByteArray info("<<");
    if (!d->Title.isEmpty())
        info.append("/Title ").append(TextString(d->Title));
    if (!d->Creator.isEmpty())
        info.append("/Creator ").append(TextString(d->Creator));
    info.append("/Producer ").append(TextString(QStringLiteral("Printvane")));
    QDateTime date = d->CreationDate;
    bool epochSet = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&epochSet);
    if (!date.isValid())
        date = epochSet ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC) : QDateTime::currentDateTimeUtc();
    date = date.toUTC();
    info.append("/CreationDate (D:").append(date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()).append("Z)");
    info.append(">>");
    d->InfoBody = info;

    TPageJob last;
    last.Last = true;
    d->Submit(std::move(last));
    d->WaitForPages();
    d->StopPageWorker();
    d->CheckWritten();
    d->File.Finish(d->CatalogId, d->InfoId);
    d->Finished = true;
    d->CheckWritten();
}

void TPdfWriterPrivate::WriteShared()
{
    Fonts->WriteFonts();
    Resources.WriteShared(ResourcesId, Fonts->ResourceEntries());
    // The faces were opened on this thread and go with it.
    Fonts.reset();

    QByteArray pages("<</Type/Pages/Count ");
    AppendInt(pages, static_cast<long long>(PageIds.size()));
    pages.append("/Kids[");
    for (int id : PageIds) {
        AppendInt(pages, id);
        pages.append(" 0 R ");
    }
    pages.append("]>>");
    File.WriteObject(PagesId, pages);

    QByteArray catalog("<</Type/Catalog/Pages ");
    AppendInt(catalog, PagesId);
    catalog.append(" 0 R>>");
    File.WriteObject(CatalogId, catalog);

    InfoId = File.Reserve();
    File.WriteObject(InfoId, InfoBody);
}

} // namespace printvane
