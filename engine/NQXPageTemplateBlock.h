// TNQXPageTemplateBlock: a page header or footer. Holds a small rich-text
// template in which "[Page]", "[PagesCount]", "[Title]", "[Date]" and
// "[DateTime]" are replaced by their values for the page being drawn; measures
// the filled text in a frame and draws it there. Owned by a TNQXPrinter; owns
// its two rich-text controls (the template as made, and the filled copy used
// for measuring and drawing), the field values and the Template proxy.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Strings.h"

#include <QByteArray>
#include <QFont>
#include <QRect>

#include <memory>

namespace printvane {

class TCanvas;
class TNQXPrinterBase;
class TNQXRichTextControl;
struct TFormatRange;
namespace detail {
struct TFieldFill;
}

// The template's lines: every list operation goes to the saving control, so
// reading gives the template's plain text and loading a stream loads rich
// text. Stored as the binary "StringsData": the control's RTF bytes.
class PRINTVANE_EXPORT TTemplStringsProxy : public TStrings {
public:
    explicit TTemplStringsProxy(TNQXRichTextControl& AOrigin);

    int Count() const override;
    QString Get(int AIndex) const override;
    void Put(int AIndex, const QString& AValue) override;
    void Insert(int AIndex, const QString& AValue) override;
    void Delete(int AIndex) override;
    void Clear() override;
    QString Text() const override;
    void SetText(const QString& AText) override;
    void LoadFromStream(QIODevice& AStream) override;
    void SaveToStream(QIODevice& AStream) const override;

    void DefineProperties(TFiler& AFiler) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    TNQXRichTextControl& FOrigin; // the block's saving control, not owned
};

class PRINTVANE_EXPORT TNQXPageTemplateBlock : public TPersistent {
public:
    // Raises "Not allowed to create margins manually" without a printer.
    explicit TNQXPageTemplateBlock(TNQXPrinterBase* APrinter);
    ~TNQXPageTemplateBlock() override;

    TNQXPrinterBase* Printer() const { return FPrinter; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);

    // The template's plain text lines; setting copies any other list in
    // through a stream (RTF bytes load as rich text, others as plain text).
    TStrings& Template() const { return *FTemplProxy; }
    void SetTemplate(const TStrings* AValue);

    // Copies in through a stream unless AValue is the template itself.
    void AssignLines(const TStrings* AValue);
    // Copies the template out through a stream: a plain list receives the
    // RTF source lines. No notification.
    void AssignLinesTo(TStrings* AValue) const;

    // Field values for the page being drawn: "name=value" entries.
    TStringList& Vars() const { return *FVars; }

    // Height in device pixels of the filled template in ARect (pixels),
    // plus a gap of half a percent of the frame's height; 0 when invisible
    // or empty.
    int MeasureHeight(TCanvas& ACanvas, const QRect& ARect);
    // Draws the filled template into ARect, cut at the last line that fits.
    void DrawBlock(TCanvas& ACanvas, const QRect& ARect);

    // Whether the last page measured or drawn got its values put into the
    // working control's text in place of the page before's, rather than the
    // filled source read anew (the same document either way).
    bool FilledInPlace() const { return FFilledInPlace; }

    // The RTF source with the field values in it (the working control's input).
    QByteArray FilledSource() const;
    TNQXRichTextControl& SaveControl() const { return *FSaveRichEdit; }
    TNQXRichTextControl& WorkControl() const { return *FRichEdit; }

    void Assign(const TPersistent* ASource) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    void ApplyVars();
    // Puts this page's values into the working control in place of the last
    // ones, where that is known to give what reading AFilled would.
    bool RefillFields(const QByteArray& AFilled);
    void NoteFullLoad(const QByteArray& AFilled);
    // A format-range request for ARect (pixels) of ACanvas, from the first character.
    TFormatRange FrameRange(TCanvas& ACanvas, const QRect& ARect) const;
    int PixelsToTwipsX(int APixels) const;
    int PixelsToTwipsY(int APixels) const;

    TNQXPrinterBase* FPrinter; // the owner, not owned
    std::unique_ptr<TStringList> FVars;
    std::unique_ptr<TNQXRichTextControl> FSaveRichEdit;
    std::unique_ptr<TNQXRichTextControl> FRichEdit;
    bool FVisible = true;
    std::unique_ptr<TTemplStringsProxy> FTemplProxy;
    // What the working control was last loaded with, and its state then.
    QByteArray FAppliedSource;
    std::shared_ptr<quint64> FWorkEdits = std::make_shared<quint64>(0);
    quint64 FAppliedEdits = 0;
    bool FApplied = false;
    bool FFilledInPlace = false;
    // The template's source as FilledSource reads it, and its state then.
    std::shared_ptr<quint64> FSaveEdits = std::make_shared<quint64>(0);
    mutable QString FTemplateSource;
    mutable quint64 FTemplateSourceEdits = 0;
    mutable QFont FTemplateSourceFont;
    mutable bool FTemplateSourceKept = false;
    mutable quint64 FTemplateSourceGeneration = 0;
    std::unique_ptr<detail::TFieldFill> FFill;
};

// Text for a field value inside RTF source: backslashes and braces escaped,
// characters outside 7-bit ASCII as \uN? escapes.
PRINTVANE_EXPORT QString EscapeRtfFieldValue(const QString& AValue);

// Replaces every occurrence of AName in ASource by AValue, letters compared
// without regard to case, left to right; inserted text is not searched again.
PRINTVANE_EXPORT QString ReplaceFieldCaseless(const QString& ASource, const QString& AName, const QString& AValue);

} // namespace printvane
