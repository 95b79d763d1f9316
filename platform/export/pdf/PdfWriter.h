// TPdfWriter: page pictures as the pages of one PDF file.
//
// Pages are written to the device as they are added, so a document of
// thousands of pages needs the memory of one page; the fonts (each embedded
// once, cut to the glyphs the document used, text searchable), the shared
// images and the page tree follow at Finish. Text is placed glyph by glyph
// where the picture put it, at the picture's resolution.
//
// The device is the caller's: open for writing, outliving the writer. A
// writer that is destroyed unfinished leaves an incomplete file behind; the
// caller discards it (a QSaveFile does).
#pragma once

#include "platform/object/LibraryExport.h"

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

namespace printvane {

class TMetafile;
class TPdfWriterPrivate;

class PRINTVANE_EXPORT TPdfWriter {
public:
    // With AWorkerThread, page streams are compressed and written on a thread
    // of their own while the caller records the next page; the file's bytes
    // are the same either way. On by default where there are two cores.
    explicit TPdfWriter(QIODevice& ADevice);
    TPdfWriter(QIODevice& ADevice, bool AWorkerThread);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter&) = delete;
    TPdfWriter& operator=(const TPdfWriter&) = delete;

    void SetTitle(const QString& ATitle);
    void SetCreator(const QString& ACreator);
    // The file's creation date; by default SOURCE_DATE_EPOCH's (seconds since
    // 1970, UTC) when the environment sets it, so builds of a document can be
    // compared byte for byte, else the time Finish runs.
    void SetCreationDate(const QDateTime& ADate);

    // A page of the picture's own size.
    void AddPage(const TMetafile& APicture);
    // A sheet of ASheetPoints with the picture at its natural size, its
    // top-left corner AOffsetPoints from the sheet's.
    void AddPage(const TMetafile& APicture, const QSizeF& ASheetPoints, const QPointF& AOffsetPoints);

    int PageCount() const;
    // The most pages (their recordings, streams and dictionaries) held at
    // once between AddPage and the file: at most kMaxPagesHeld, whatever the
    // number of pages.
    static constexpr int kMaxPagesHeld = 8;
    int MostPagesHeld() const;

    // Writes what the pages share and closes the file's structure. EInOutError
    // when the device refused a write (here or in an earlier AddPage).
    void Finish();

private:
    std::unique_ptr<TPdfWriterPrivate> d;
};

} // namespace printvane
