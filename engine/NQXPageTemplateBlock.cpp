#include "engine/NQXPageTemplateBlock.h"

#include "engine/NQXPrinterBase.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/Filer.h"
#include "platform/richtext/NQXRichTextControl.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>

namespace printvane {

namespace {

// Copies AFrom into ATo through a memory stream, as the lists' own formats
// dictate (RTF bytes load as rich text where the target understands them).
void CopyThroughStream(const TStrings& AFrom, TStrings& ATo)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    AFrom.SaveToStream(buffer);
    buffer.seek(0);
    ATo.LoadFromStream(buffer);
}

QTextBlock BlockAt(const QTextDocument& ADocument, int AIndex)
{
    return ADocument.findBlockByNumber(AIndex);
}

bool HasVisibleText(const QString& AText)
{
    for (QChar c : AText)
        if (c.unicode() > 0x20)
            return true;
    return false;
}

} // namespace

// --- TTemplStringsProxy -----------------------------------------------------

TTemplStringsProxy::TTemplStringsProxy(TNQXRichTextControl& AOrigin)
    : FOrigin(AOrigin)
{
}

int TTemplStringsProxy::Count() const
{
    const QTextDocument& doc = FOrigin.Document();
    // An empty document holds one empty paragraph but no lines.
    if (doc.blockCount() == 1 && doc.firstBlock().length() <= 1)
        return 0;
    return doc.blockCount();
}

QString TTemplStringsProxy::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return BlockAt(FOrigin.Document(), AIndex).text();
}

void TTemplStringsProxy::Put(int AIndex, const QString& AValue)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    const QTextBlock block = BlockAt(FOrigin.Document(), AIndex);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(AValue);
}

void TTemplStringsProxy::Insert(int AIndex, const QString& AValue)
{
    const int count = Count();
    if (AIndex < 0 || AIndex > count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    QTextDocument& doc = FOrigin.Document();
    if (count == 0) {
        QTextCursor(&doc).insertText(AValue);
        return;
    }
    if (AIndex == count) {
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(AValue);
        return;
    }
    QTextCursor cursor(BlockAt(doc, AIndex));
    cursor.insertText(AValue);
    cursor.insertBlock();
}

void TTemplStringsProxy::Delete(int AIndex)
{
    const int count = Count();
    if (AIndex < 0 || AIndex >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    QTextDocument& doc = FOrigin.Document();
    const QTextBlock block = BlockAt(doc, AIndex);
    QTextCursor cursor(block);
    if (AIndex + 1 < count) {
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (AIndex > 0) {
        cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TTemplStringsProxy::Clear()
{
    FOrigin.Document().clear();
}

QString TTemplStringsProxy::Text() const
{
    return TStrings::Text();
}

void TTemplStringsProxy::SetText(const QString& AText)
{
    FOrigin.Document().setPlainText(AText);
}

void TTemplStringsProxy::LoadFromStream(QIODevice& AStream)
{
    FOrigin.LoadFromStream(AStream);
}

void TTemplStringsProxy::SaveToStream(QIODevice& AStream) const
{
    FOrigin.SaveToStream(AStream);
}

void TTemplStringsProxy::DefineProperties(TFiler& AFiler)
{
    TStrings::DefineProperties(AFiler);
    AFiler.DefineBinaryProperty(
        QStringLiteral("StringsData"), [this](QIODevice& d) { FOrigin.LoadFromStream(d); },
        [this](QIODevice& d) { FOrigin.SaveToStream(d); }, HasVisibleText(FOrigin.PlainText()));
}

const TClassInfo& TTemplStringsProxy::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TTemplStringsProxy"), &TStrings::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TTemplStringsProxy::ClassInfo() const
{
    return StaticClassInfo();
}

// --- field values in RTF source ---------------------------------------------

QString EscapeRtfFieldValue(const QString& AValue)
{
    QString out;
    out.reserve(AValue.size() + 8);
    for (QChar c : AValue) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u >= 0x80) {
            // RTF's \u takes a signed 16-bit number; '?' is what readers
            // without Unicode show instead.
            out += QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<std::int16_t>(u)));
        } else {
            out += c;
        }
    }
    return out;
}

QString ReplaceFieldCaseless(const QString& ASource, const QString& AName, const QString& AValue)
{
    if (AName.isEmpty())
        return ASource;
    const QStringView source(ASource);
    // A name starting with a character that is no letter ("[Page]") starts
    // a match only where that very character stands: found without folding.
    const QChar first = AName.front();
    const bool plainFirst = first.unicode() < 0x80 && !first.isLetter();
    const auto next = [&](qsizetype AFrom) -> qsizetype {
        if (!plainFirst)
            return source.indexOf(AName, AFrom, Qt::CaseInsensitive);
        for (qsizetype i = source.indexOf(first, AFrom); i >= 0; i = source.indexOf(first, i + 1))
            if (source.mid(i, AName.size()).compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    qsizetype found = next(0);
    if (found < 0)
        return ASource;
    QString out;
    out.reserve(ASource.size() + AValue.size());
    qsizetype from = 0;
    while (found >= 0) {
        out += source.mid(from, found - from);
        out += AValue;
        from = found + AName.size();
        found = next(from);
    }
    out += source.mid(from);
    return out;
}

// --- TNQXPageTemplateBlock --------------------------------------------------

TNQXPageTemplateBlock::TNQXPageTemplateBlock(TNQXPrinterBase* APrinter)
    : FPrinter(APrinter)
{
    if (!APrinter)
        RaiseNQXError(TNQXText::MarginsCreation);
    FVars = std::make_unique<TStringList>();
    FSaveRichEdit = std::make_unique<TNQXRichTextControl>();
    FRichEdit = std::make_unique<TNQXRichTextControl>();
    FTemplProxy = std::make_unique<TTemplStringsProxy>(*FSaveRichEdit);
    // The working control is public: an edit made there is no longer what
    // the fields filled in.
    QObject::connect(&FRichEdit->Document(), &QTextDocument::contentsChanged, FRichEdit.get(),
                     [edits = FWorkEdits] { ++*edits; });
    QObject::connect(&FSaveRichEdit->Document(), &QTextDocument::contentsChanged, FSaveRichEdit.get(),
                     [edits = FSaveEdits] { ++*edits; });
}

TNQXPageTemplateBlock::~TNQXPageTemplateBlock() = default;

void TNQXPageTemplateBlock::SetVisible(bool AValue)
{
    FVisible = AValue;
    FPrinter->SettingsChanged();
}

void TNQXPageTemplateBlock::SetTemplate(const TStrings* AValue)
{
    AssignLines(AValue);
}

void TNQXPageTemplateBlock::AssignLines(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    if (AValue == FTemplProxy.get())
        return;
    CopyThroughStream(*AValue, *FTemplProxy);
    FPrinter->SettingsChanged();
}

void TNQXPageTemplateBlock::AssignLinesTo(TStrings* AValue) const
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    if (AValue == FTemplProxy.get())
        return;
    CopyThroughStream(*FTemplProxy, *AValue);
}

void TNQXPageTemplateBlock::Assign(const TPersistent* ASource)
{
    if (ASource == this)
        return;
    if (auto* source = dynamic_cast<const TNQXPageTemplateBlock*>(ASource)) {
        CopyThroughStream(*source->FTemplProxy, *FTemplProxy);
        FVisible = source->FVisible;
        FPrinter->SettingsChanged();
        return;
    }
    TPersistent::Assign(ASource);
}

QByteArray TNQXPageTemplateBlock::FilledSource() const
{
    // The saved RTF read back as lines of 8-bit text and joined again; kept
    // while the template stays as it is (every page asks).
    const QFont& font = FSaveRichEdit->Document().defaultFont();
    if (!FTemplateSourceKept || *FSaveEdits != FTemplateSourceEdits || font != FTemplateSourceFont) {
        const QByteArray saved = FSaveRichEdit->SaveToBytes();
        TStringList lines;
        lines.SetText(QString::fromLatin1(saved));
        FTemplateSource = lines.ToStringList().join(TStrings::LineBreak);
        FTemplateSourceEdits = *FSaveEdits;
        FTemplateSourceFont = font;
        FTemplateSourceKept = true;
    }
    QString source = FTemplateSource;
    for (int i = 0; i < FVars->Count(); ++i) {
        const QString name = FVars->Names(i);
        if (name.isEmpty())
            continue;
        source = ReplaceFieldCaseless(source, name, EscapeRtfFieldValue(FVars->Values(name)));
    }
    return source.toLatin1();
}

void TNQXPageTemplateBlock::ApplyVars()
{
    // Pages whose fields fill the template alike (a footer without [Page])
    // reuse the document read for the last one.
    QByteArray filled = FilledSource();
    QTextDocument& work = FRichEdit->Document();
    if (FApplied && filled == FAppliedSource && *FWorkEdits == FAppliedEdits)
        return;
    FApplied = false;
    FRichEdit->ReleaseFormatCache();
    work.clear();
    FRichEdit->LoadFromBytes(filled);
    FAppliedSource = std::move(filled);
    FAppliedEdits = *FWorkEdits;
    FApplied = true;
}

int TNQXPageTemplateBlock::PixelsToTwipsX(int APixels) const
{
    const double inches = FPrinter->UnitsToUnits(FPrinter->RealUnits(), unInches, FPrinter->PixelsToUnitsX(APixels));
    return RoundTiesEven(inches * kTwipsPerInch);
}

int TNQXPageTemplateBlock::PixelsToTwipsY(int APixels) const
{
    const double inches = FPrinter->UnitsToUnits(FPrinter->RealUnits(), unInches, FPrinter->PixelsToUnitsY(APixels));
    return RoundTiesEven(inches * kTwipsPerInch);
}

TFormatRange TNQXPageTemplateBlock::FrameRange(TCanvas& ACanvas, const QRect& ARect) const
{
    // The canvas is both the drawing and the target device; the page is the frame.
    TFormatRange range;
    range.Canvas = &ACanvas;
    range.TargetDevice = &ACanvas;
    range.RectTwips = {PixelsToTwipsX(ARect.left()), PixelsToTwipsY(ARect.top()),
                       PixelsToTwipsX(ARect.left() + ARect.width()), PixelsToTwipsY(ARect.top() + ARect.height())};
    range.PageRectTwips = range.RectTwips;
    range.FirstChar = 0;
    return range;
}

int TNQXPageTemplateBlock::MeasureHeight(TCanvas& ACanvas, const QRect& ARect)
{
    if (!FVisible || FSaveRichEdit->PlainText().isEmpty())
        return 0;
    ApplyVars();
    TFormatRange range = FrameRange(ACanvas, ARect);
    range.LastChar = -1;
    FRichEdit->FormatRange(range, false);
    const int heightTwips = range.RectTwips.Bottom - range.RectTwips.Top;
    const int heightPixels
        = FPrinter->UnitsToPixelsY(FPrinter->UnitsToUnits(unInches, FPrinter->RealUnits(), heightTwips / 1440.0));
    const int gap = RoundTiesEven(ARect.height() / 200.0);
    return heightPixels + gap;
}

void TNQXPageTemplateBlock::DrawBlock(TCanvas& ACanvas, const QRect& ARect)
{
    if (!FVisible)
        return;
    ApplyVars();
    TFormatRange range = FrameRange(ACanvas, ARect);
    range.LastChar = FRichEdit->TextLength();
    // The layout stays for the next page filled alike; a refill lets it go.
    FRichEdit->FormatRange(range, true);
}

const TClassInfo& TNQXPageTemplateBlock::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TNQXPageTemplateBlock"),
        &TPersistent::StaticClassInfo(),
        {detail::Boolean<TNQXPageTemplateBlock>(QStringLiteral("Visible"), &TNQXPageTemplateBlock::Visible,
                                               &TNQXPageTemplateBlock::SetVisible, true),
         detail::Object<TNQXPageTemplateBlock, TStrings>(QStringLiteral("Template"), &TNQXPageTemplateBlock::Template)},
        {}};
    return info;
}

const TClassInfo& TNQXPageTemplateBlock::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
