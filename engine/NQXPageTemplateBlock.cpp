#include "engine/NQXPageTemplateBlock.h"

#include "engine/NQXPrinterBase.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/Filer.h"
#include "platform/richtext/NQXRichTextControl.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

#include <algorithm>
#include <optional>
#include <vector>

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

// --- refilling fields in place ------------------------------------------------

namespace {

struct TFieldAt {
    int Position = 0;
    int Name = 0; // index into the field names
};

// Field names found left to right, the first name that matches at a place
// taken, letters compared without regard to case.
std::vector<TFieldAt> FindFields(QStringView AText, const QStringList& ANames)
{
    std::vector<TFieldAt> found;
    for (qsizetype i = 0; i < AText.size();) {
        int match = -1;
        for (int n = 0; n < ANames.size(); ++n)
            if (AText.mid(i, ANames[n].size()).compare(ANames[n], Qt::CaseInsensitive) == 0) {
                match = n;
                break;
            }
        if (match < 0) {
            ++i;
            continue;
        }
        found.push_back({int(i), match});
        i += ANames[match].size();
    }
    return found;
}

// One document position: its character and character format, or U+2029
// and the paragraph's character format where a paragraph ends; and the
// paragraph's format.
struct TDocChar {
    QChar Char;
    QTextFormat Format;
    QTextFormat BlockFormat;
    bool operator==(const TDocChar& AOther) const
    {
        return Char == AOther.Char && Format == AOther.Format && BlockFormat == AOther.BlockFormat;
    }
};

// Every position of a document of plain paragraphs; none for one with
// tables, frames or objects, which are never refilled.
std::optional<std::vector<TDocChar>> DocChars(const QTextDocument& ADocument)
{
    if (!ADocument.rootFrame()->childFrames().isEmpty())
        return std::nullopt;
    std::vector<TDocChar> chars;
    chars.reserve(ADocument.characterCount());
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next()) {
        const QTextFormat blockFormat = block.blockFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            const QTextFormat format = fragment.charFormat();
            for (QChar c : text) {
                if (c.unicode() == 0xFFFC || c == QChar::ParagraphSeparator)
                    return std::nullopt;
                chars.push_back({c, format, blockFormat});
            }
        }
        chars.push_back({QChar::ParagraphSeparator, block.charFormat(), blockFormat});
    }
    if (int(chars.size()) != ADocument.characterCount())
        return std::nullopt;
    return chars;
}

// The source's fixed pieces around the fields with AValues (escaped) in them.
QString Compose(const std::vector<QString>& APieces, const std::vector<QString>& AEscapedValues)
{
    QString out = APieces.front();
    for (size_t k = 0; k < AEscapedValues.size(); ++k) {
        out += AEscapedValues[k];
        out += APieces[k + 1];
    }
    return out;
}

// Values the reader takes character for character as text of the run's
// format: printable, no paragraph or frame marks, no C1 controls.
bool RefillableValue(const QString& AValue)
{
    for (QChar c : AValue) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029 || u == 0xFFFC
            || (u >= 0xFDD0 && u <= 0xFDEF))
            return false;
    }
    return true;
}

} // namespace

// A template whose fields can be refilled in the working document: the
// source cut at its fields, and where each field's text stands in the
// document read from it. Proven by reading the source with probe values in
// the fields: the documents must differ from the template's in the fields'
// characters alone, each field's in one format.
namespace detail {

struct TFieldFill {
    quint64 Generation = 0;
    QStringList Names;
    bool Refillable = false;
    // An emptied paragraph may keep another format than one read empty.
    bool EmptyRefillable = false;
    std::vector<QString> Pieces;             // fields + 1 pieces of source
    std::vector<int> FieldName;              // per field, index into Names
    std::vector<int> FieldDocPosition;       // per field, in the template's document
    std::vector<QTextCharFormat> FieldFormat;
    // The working document holds the template with these values (loaded or
    // refilled), valid while Loaded.
    bool Loaded = false;
    std::vector<QString> Values;

    void Plan(const QString& ASource);
};

void TFieldFill::Plan(const QString& ASource)
{
    Refillable = false;
    EmptyRefillable = false;
    Loaded = false;
    Pieces.clear();
    FieldName.clear();
    FieldDocPosition.clear();
    FieldFormat.clear();
    const std::vector<TFieldAt> inSource = FindFields(ASource, Names);
    if (inSource.empty())
        return;
    qsizetype from = 0;
    for (const TFieldAt& field : inSource) {
        Pieces.push_back(ASource.mid(from, field.Position - from));
        FieldName.push_back(field.Name);
        from = field.Position + Names[field.Name].size();
    }
    Pieces.push_back(ASource.mid(from));

    TNQXRichTextControl control;
    control.LoadFromBytes(ASource.toLatin1());
    const auto templateChars = DocChars(control.Document());
    if (!templateChars)
        return;
    QString templateText;
    for (const TDocChar& c : *templateChars)
        templateText += c.Char;
    const std::vector<TFieldAt> inDocument = FindFields(templateText, Names);
    if (inDocument.size() != inSource.size())
        return;
    for (size_t k = 0; k < inDocument.size(); ++k) {
        if (inDocument[k].Name != inSource[k].Name)
            return;
        FieldDocPosition.push_back(inDocument[k].Position);
    }
    const QFont defaultFont = control.Document().defaultFont();
    const QTextFrameFormat rootFormat = control.Document().rootFrame()->frameFormat();

    // Probes start with a letter and with a digit (either joins a control
    // word left open before the field), carry every kind of escape, a
    // question mark after a Unicode escape (the reader's skip count) and
    // characters beyond 16 bits; the empty one shows paragraphs kept empty.
    const QString probes[] = {QStringLiteral("Zq9 -{\\}\u0416?\u5831\uFF0F\U0001F600."), QStringLiteral("7x"),
                              QString()};
    std::vector<std::optional<QTextCharFormat>> formats(inSource.size());
    EmptyRefillable = true;
    for (const QString& probe : probes) {
        const auto sameShape = [&]() -> bool {
            const std::vector<QString> escaped(inSource.size(), EscapeRtfFieldValue(probe));
            control.LoadFromBytes(Compose(Pieces, escaped).toLatin1());
            const auto probeChars = DocChars(control.Document());
            if (!probeChars || control.Document().defaultFont() != defaultFont
                || control.Document().rootFrame()->frameFormat() != rootFormat)
                return false;
            const std::vector<TDocChar>& want = *templateChars;
            const std::vector<TDocChar>& got = *probeChars;
            size_t w = 0;
            size_t g = 0;
            for (size_t k = 0; k <= inDocument.size(); ++k) {
                const size_t fixedEnd = k < inDocument.size() ? size_t(inDocument[k].Position) : want.size();
                for (; w < fixedEnd; ++w, ++g)
                    if (g >= got.size() || !(got[g] == want[w]))
                        return false;
                if (k == inDocument.size())
                    break;
                if (g + probe.size() > got.size())
                    return false;
                for (qsizetype j = 0; j < probe.size(); ++j) {
                    const TDocChar& c = got[g + j];
                    if (c.Char != probe[j] || c.Format != got[g].Format || c.BlockFormat != want[w].BlockFormat)
                        return false;
                }
                if (!probe.isEmpty()) {
                    const QTextCharFormat format = got[g].Format.toCharFormat();
                    if (formats[k] && *formats[k] != format)
                        return false;
                    formats[k] = format;
                }
                w += Names[inDocument[k].Name].size();
                g += probe.size();
            }
            return g == got.size();
        };
        if (sameShape())
            continue;
        if (!probe.isEmpty())
            return;
        // Empty values are read afresh.
        EmptyRefillable = false;
        break;
    }
    for (const auto& format : formats)
        FieldFormat.push_back(*format);
    Refillable = true;
}

} // namespace detail

// --- TNQXPageTemplateBlock --------------------------------------------------

TNQXPageTemplateBlock::TNQXPageTemplateBlock(TNQXPrinterBase* APrinter)
    : FPrinter(APrinter)
{
    if (!APrinter)
        RaiseNQXError(TNQXText::MarginsCreation);
    FVars = std::make_unique<TStringList>();
    FSaveRichEdit = std::make_unique<TNQXRichTextControl>();
    FRichEdit = std::make_unique<TNQXRichTextControl>();
    FRichEdit->SetKeepShapes(true); // drawn on every page, refilled in place
    FTemplProxy = std::make_unique<TTemplStringsProxy>(*FSaveRichEdit);
    FFill = std::make_unique<detail::TFieldFill>();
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

namespace {

// A named entry of the vars: its name, and the value FilledSource puts in
// for that name (the first entry's of the name, names compared without case).
struct TFieldEntry {
    QString Name;
    QString Value;
};

// Read in one pass: every page of every block asks.
std::vector<TFieldEntry> FieldEntries(const TStringList& AVars)
{
    std::vector<TFieldEntry> entries;
    entries.reserve(size_t(AVars.Count()));
    for (int i = 0; i < AVars.Count(); ++i) {
        const QString line = AVars.Get(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue; // no name
        QString name = line.left(eq);
        const auto first = std::find_if(entries.cbegin(), entries.cend(), [&name](const TFieldEntry& AEntry) {
            // Folding case keeps the length: most names differ in it.
            return AEntry.Name.size() == name.size() && AEntry.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        QString value = first != entries.cend() ? first->Value : line.mid(eq + 1);
        entries.push_back({std::move(name), std::move(value)});
    }
    return entries;
}

// The field names in the order FilledSource replaces them.
QStringList FieldNames(const std::vector<TFieldEntry>& AEntries)
{
    QStringList names;
    for (const TFieldEntry& entry : AEntries)
        if (!names.contains(entry.Name))
            names.append(entry.Name);
    return names;
}

// This page's value of each field name, as FilledSource takes it.
std::optional<std::vector<QString>> FieldValues(const std::vector<TFieldEntry>& AEntries, const QStringList& ANames,
                                                const std::vector<int>& AFieldName, bool AEmptyRefillable)
{
    std::vector<QString> byName;
    byName.reserve(ANames.size());
    for (const QString& name : ANames) {
        const auto entry = std::find_if(AEntries.cbegin(), AEntries.cend(),
                                        [&name](const TFieldEntry& AEntry) { return AEntry.Name == name; });
        const QString value = entry != AEntries.cend() ? entry->Value : QString();
        if (!RefillableValue(value) || (value.isEmpty() && !AEmptyRefillable))
            return std::nullopt;
        byName.push_back(value);
    }
    std::vector<QString> values;
    values.reserve(AFieldName.size());
    for (int name : AFieldName)
        values.push_back(byName[name]);
    return values;
}

} // namespace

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
        ++FTemplateSourceGeneration;
    }
    QString source = FTemplateSource;
    for (const TFieldEntry& entry : FieldEntries(*FVars))
        source = ReplaceFieldCaseless(source, entry.Name, EscapeRtfFieldValue(entry.Value));
    return source.toLatin1();
}

void TNQXPageTemplateBlock::ApplyVars()
{
    // Pages whose fields fill the template alike (a footer without [Page])
    // reuse the document read for the last one; pages that differ in the
    // values alone get them put in its text where that reads the same.
    QByteArray filled = FilledSource();
    QTextDocument& work = FRichEdit->Document();
    const bool unedited = FApplied && *FWorkEdits == FAppliedEdits;
    if (unedited && filled == FAppliedSource)
        return;
    if (unedited && RefillFields(filled)) {
        FFilledInPlace = true;
        FAppliedSource = std::move(filled);
        FAppliedEdits = *FWorkEdits;
        return;
    }
    FApplied = false;
    FFilledInPlace = false;
    FFill->Loaded = false;
    FRichEdit->ReleaseFormatCache();
    work.clear();
    FRichEdit->LoadFromBytes(filled);
    NoteFullLoad(filled);
    FAppliedSource = std::move(filled);
    FAppliedEdits = *FWorkEdits;
    FApplied = true;
}

void TNQXPageTemplateBlock::NoteFullLoad(const QByteArray& AFilled)
{
    const std::vector<TFieldEntry> entries = FieldEntries(*FVars);
    const QStringList names = FieldNames(entries);
    if (FFill->Generation != FTemplateSourceGeneration || FFill->Names != names) {
        FFill->Generation = FTemplateSourceGeneration;
        FFill->Names = names;
        FFill->Plan(FTemplateSource);
    }
    FFill->Loaded = false;
    if (!FFill->Refillable)
        return;
    auto values = FieldValues(entries, FFill->Names, FFill->FieldName, FFill->EmptyRefillable);
    if (!values)
        return;
    std::vector<QString> escaped;
    for (const QString& value : *values)
        escaped.push_back(EscapeRtfFieldValue(value));
    if (Compose(FFill->Pieces, escaped).toLatin1() != AFilled)
        return;
    // The values stand where the plan says.
    const QTextDocument& work = FRichEdit->Document();
    int shift = 0;
    for (size_t k = 0; k < values->size(); ++k) {
        const QString& value = (*values)[k];
        const int at = FFill->FieldDocPosition[k] + shift;
        for (qsizetype j = 0; j < value.size(); ++j)
            if (work.characterAt(at + int(j)) != value[j])
                return;
        shift += int(value.size()) - int(FFill->Names[FFill->FieldName[k]].size());
    }
    FFill->Values = std::move(*values);
    FFill->Loaded = true;
}

bool TNQXPageTemplateBlock::RefillFields(const QByteArray& AFilled)
{
    detail::TFieldFill& fill = *FFill;
    if (!fill.Loaded || fill.Generation != FTemplateSourceGeneration)
        return false;
    const std::vector<TFieldEntry> entries = FieldEntries(*FVars);
    if (FieldNames(entries) != fill.Names)
        return false;
    auto values = FieldValues(entries, fill.Names, fill.FieldName, fill.EmptyRefillable);
    if (!values)
        return false;
    std::vector<QString> escaped;
    for (const QString& value : *values)
        escaped.push_back(EscapeRtfFieldValue(value));
    if (Compose(fill.Pieces, escaped).toLatin1() != AFilled)
        return false;
    QTextCursor cursor(&FRichEdit->Document());
    // One layout of the changed paragraphs at the end, and no cursor
    // placement measured on the way.
    cursor.beginEditBlock();
    int shift = 0;
    for (size_t k = 0; k < values->size(); ++k) {
        const QString& value = (*values)[k];
        QString& old = fill.Values[k];
        const int at = fill.FieldDocPosition[k] + shift;
        const int nameSize = int(fill.Names[fill.FieldName[k]].size());
        if (value != old) {
            cursor.setPosition(at);
            cursor.setPosition(at + int(old.size()), QTextCursor::KeepAnchor);
            if (value.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertText(value, fill.FieldFormat[k]);
            old = value;
        }
        shift += int(value.size()) - nameSize;
    }
    cursor.endEditBlock();
    return true;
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
