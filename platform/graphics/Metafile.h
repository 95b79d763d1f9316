// TMetafile: a page picture, recorded once as vector records and replayed
// onto any canvas at 1:1 or stretched into any rectangle.
//
// Width and Height are in pixels of the reference device the picture was
// recorded for (the printer); PixelsPerInchX/Y are that device's resolution and
// map the picture's pixels to physical size when saving.
//
// Record with a TMetafileCanvas; the recording replaces the picture when the
// canvas is destroyed. A picture is implicitly shared: copying a TMetafile is
// cheap and copies never affect each other.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;

namespace printvane {

class TMetafileRecording;

class PRINTVANE_EXPORT TMetafile {
public:
    TMetafile(); // empty, 0 x 0, 96 pixels per inch
    TMetafile(const TMetafile&);
    TMetafile& operator=(const TMetafile&);
    ~TMetafile();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int AValue);
    void SetHeight(int AValue);
    QSize SizePixels() const { return QSize(FWidth, FHeight); }

    int PixelsPerInchX() const { return FDpiX; }
    int PixelsPerInchY() const { return FDpiY; }
    void SetPixelsPerInch(int ADpiX, int ADpiY); // > 0

    // True when nothing is recorded.
    bool Empty() const;
    // Drops the recording; size and resolution stay.
    void Clear();

    // Replays the picture with its (0, 0, Width, Height) frame mapped onto
    // ATargetPixels of APainter's current coordinate system. Painter state
    // is restored afterwards. An empty picture or target draws nothing.
    void Play(QPainter& APainter, const QRect& ATargetPixels) const;

    // Writes the picture. By extension (case-insensitive): ".wmf" placeable
    // Windows metafile, ".pdf", ".svg", ".png"; any other name an enhanced
    // metafile. The file is written under a temporary name and renamed; on
    // failure EInOutError names the path and the reason and no file is left.
    // Defined with the writers (platform/export/MetafileFiles.cpp).
    void SaveToFile(const QString& AFileName) const;
    // The same into ADevice, AFormat being the extension without its dot.
    // Returns what the encoder reported, empty when it finished; the
    // device's own write errors are the caller's to check.
    QString WriteTo(QIODevice& AOut, const QString& AFormat) const;

    // The records; for the writers and the recording canvas. Setting them
    // stays inside the library, as their type does.
    const TMetafileRecording* Recording() const { return FRecording.get(); }
    __attribute__((visibility("hidden"))) void SetRecording(std::shared_ptr<const TMetafileRecording> ARecording);

private:
    std::shared_ptr<const TMetafileRecording> FRecording;
    int FWidth = 0;
    int FHeight = 0;
    int FDpiX = 96;
    int FDpiY = 96;
};

} // namespace printvane
