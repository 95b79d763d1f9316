// Lays a picture out: brings it to the element's size and cuts it into one
// slice per page-sized cell of the plane the element sits on, so a picture
// taller or wider than the content area continues on further pages.
#pragma once

#include "document/NQXDocElementRenderer.h"
#include "platform/object/LibraryExport.h"

namespace printvane {

class TBitmap;

// DocElement must be a TNQXDocImage. Each part is a TNQXDocImage referring to
// the working bitmap with the slice it shows as its PictureRect. The working
// bitmap is the element's picture, or a scaled copy the renderer owns.
class PRINTVANE_EXPORT TNQXDocImageRenderer : public TNQXCustomDocElementRenderer {
public:
    TNQXDocImageRenderer();
    ~TNQXDocImageRenderer() override;

    void FreePageAreas() override;
    void LayOut() override;
    // Draws the part's slice at the part's position offset by APoint.
    void DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex) override;

    const TBitmap* WorkingBitmap() const { return FBitmap; }
    bool BitmapCopied() const { return FBitmapCopied; }

private:
    void ReleaseBitmap();

    TBitmap* FBitmap = nullptr;
    bool FBitmapCopied = false;
    std::unique_ptr<TBitmap> FBitmapCopy; // owner of FBitmap when copied
};

} // namespace printvane
