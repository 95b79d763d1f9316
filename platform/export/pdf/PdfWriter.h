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

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;
class TMetafile;
class TPdfWriterPrivate;

class TPdfWriter {
public:
    explicit TPdfWriter(QIODevice& ADevice);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter&) = delete;
    TPdfWriter& operator=(const TPdfWriter&) = delete;

    void SetTitle(const QString& ATitle);
    void SetCreator(const QString& ACreator);

    // A page of the picture's own size.
    void AddPage(const TMetafile& APicture);
    // A sheet of ASheetPoints with the picture at its natural size, its
    // top-left corner AOffsetPoints from the sheet's.
    void AddPage(const TMetafile& APicture, const QSizeF& ASheetPoints, const QPointF& AOffsetPoints);

    int PageCount() const;

    // Writes what the pages share and closes the file's structure. EInOutError
    // when the device refused a write (here or in an earlier AddPage).
    void Finish();

private:
    std::unique_ptr<TPdfWriterPrivate> d;
};
