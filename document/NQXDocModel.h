// The document a print task builds and the page layout distributes: a root
// holding printable elements (text blocks, tables, images) with their
// geometry in device pixels of the page canvas, measured from the top-left
// corner of the content area. Renderers cut elements into parts that are
// elements of the same classes.
//
// Ownership is strictly downward: a container owns its child elements, a
// text block its lines and settings; an image does not own its picture.
#pragma once

#include "platform/graphics/NQXRect.h"
#include "document/NQXTextAreaSettings.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Strings.h"

#include <memory>
#include <optional>
#include <vector>

namespace printvane {

class INQXCustomRTFDraw;
class TBitmap;
class TCanvas;
class TNQXMargins;
class TNQXDocElement;

class PRINTVANE_EXPORT TNQXDocEntity : public TPersistent {
public:
    // Not owned; the table renderer ties a cell part to its cell with it.
    TObject* Tag() const { return FTag; }
    void SetTag(TObject* AValue) { FTag = AValue; }

private:
    TObject* FTag = nullptr;
};

class PRINTVANE_EXPORT TNQXDocContainer : public TNQXDocEntity {
public:
    TNQXDocContainer();
    // Destroys the child elements in list order.
    ~TNQXDocContainer() override;

    const std::vector<std::unique_ptr<TNQXDocElement>>& ChildElements() const { return FChildElements; }
    // Appends an element; the container owns it from now on.
    TNQXDocElement* AddChildElement(std::unique_ptr<TNQXDocElement> AElement);
    template <class T, class... Args>
    T* AddChild(Args&&... AArgs)
    {
        auto element = std::make_unique<T>(std::forward<Args>(AArgs)...);
        T* raw = element.get();
        AddChildElement(std::move(element));
        return raw;
    }

private:
    std::vector<std::unique_ptr<TNQXDocElement>> FChildElements;
};

// The root: its child elements are the top-level elements in printing order.
class PRINTVANE_EXPORT TNQXDocument : public TNQXDocContainer {
};

class PRINTVANE_EXPORT TNQXDocElement : public TNQXDocContainer {
public:
    int Height() const { return FHeight; }
    void SetHeight(int AValue) { FHeight = AValue; }
    int Left() const { return FLeft; }
    void SetLeft(int AValue) { FLeft = AValue; }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }
    int Top() const { return FTop; }
    void SetTop(int AValue) { FTop = AValue; }
    // Carried for hosts; nothing in the suite consults them.
    bool CanGrow() const { return FCanGrow; }
    void SetCanGrow(bool AValue) { FCanGrow = AValue; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue) { FAutoSize = AValue; }
    // For a part: the page it lies on, counted from its element's first page.
    int PageNum() const { return FPageNum; }
    void SetPageNum(int AValue) { FPageNum = AValue; }

    // Called by a renderer just before it lays the element out.
    virtual void PrepareForPrinting(TCanvas* APageCanvas, const TNQXMargins& AMargins);

private:
    int FHeight = 0;
    int FLeft = 0;
    int FWidth = 0;
    int FTop = 0;
    bool FCanGrow = true;
    bool FAutoSize = true;
    int FPageNum = 0;
};

// Plain text (Strings holds the lines) or rich text (Strings holds rich-text
// source; a part shows the characters StartPos .. EndPos - 1).
class PRINTVANE_EXPORT TNQXTextBlock : public TNQXDocElement {
public:
    TNQXTextBlock();
    ~TNQXTextBlock() override;

    TStringList& Strings() const { return *FStrings; }
    // Copies the lines; raises "Argument can not be nil" for none.
    void SetStrings(const TStrings* AValue);
    // Takes the lines as they are (implicitly shared, not copied).
    void SetLines(const QStringList& ALines);

    // Until the block is given settings, it reads as fresh default ones.
    const TNQXTextAreaSettings& TextFormat() const;
    // For an edit of this block alone: settings it shares are first copied.
    // The reference holds until the settings are set or shared again.
    TNQXTextAreaSettings& TextFormat();
    void SetTextFormat(const TNQXTextAreaSettings& AValue);
    // Points the block at settings any number of blocks may share (a text's
    // parts, a table's cells): an edit of AValue itself shows in all of them.
    void ShareTextFormat(std::shared_ptr<TNQXTextAreaSettings> AValue) { FTextFormat = std::move(AValue); }
    // What the block's parts share: its settings, given it ones of its own first.
    const std::shared_ptr<TNQXTextAreaSettings>& SharedTextFormat();

    bool IsRTF() const { return FIsRTF; }
    void SetIsRTF(bool AValue) { FIsRTF = AValue; }
    int EndPos() const { return FEndPos; }
    void SetEndPos(int AValue) { FEndPos = AValue; }
    int StartPos() const { return FStartPos; }
    void SetStartPos(int AValue) { FStartPos = AValue; }

    // A host's rich-text control factory; none means the standard control.
    const std::shared_ptr<INQXCustomRTFDraw>& RTFDraw() const { return FRTFDraw; }
    void SetRTFDraw(std::shared_ptr<INQXCustomRTFDraw> AValue) { FRTFDraw = std::move(AValue); }

private:
    mutable std::optional<TStringList> FStrings; // always engaged; in place, as a table has many parts
    std::shared_ptr<TNQXTextAreaSettings> FTextFormat; // none: the defaults
    bool FIsRTF = false;
    int FEndPos = 0;
    int FStartPos = -1;
    std::shared_ptr<INQXCustomRTFDraw> FRTFDraw;
};

// A picture (not owned) and the slice of it a part shows, in picture pixels.
class PRINTVANE_EXPORT TNQXDocImage : public TNQXDocElement {
public:
    TBitmap* Picture() const { return FPicture; }
    // Raises "Argument can not be nil" for none.
    void SetPicture(TBitmap* AValue);
    const TNQXRect& PictureRect() const { return FRect; }
    void SetPictureRect(const TNQXRect& AValue) { FRect = AValue; }

private:
    TBitmap* FPicture = nullptr;
    TNQXRect FRect;
};

} // namespace printvane
