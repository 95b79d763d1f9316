/*
 * Holds one table of English source texts indexed by TNQXText and hands them out translated
 * through Qt in the context "NQXPrintConst". It also fills printf-like placeholders and raises the
 * suite's errors built from those texts. Compile-time checks tie the table to the enumeration, so
 * the enumerator itself is the row index and lookups need no search. Both raise functions go from
 * enumerator to translated text, then to optional formatting, then to the exception, so a message
 * is in the language installed when it is thrown. The assertion helper builds its own fixed
 * English message instead of using the table.
 */
#include "foundation/NQXPrintConst.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <utility>

namespace printvane {

namespace {

using E = TNQXText;

// The one table of texts, character for character.
constexpr std::pair<E, const char*> kTexts[] = {
    {E::BadUnits, QT_TRANSLATE_NOOP("NQXPrintConst", "Bad units value: only unAuto, unMillimeters, unInches alowed")},
    {E::InvalidDefaultPrinter, QT_TRANSLATE_NOOP("NQXPrintConst", "Invalid (or not set) default system printer")},
    {E::ListenerExists, QT_TRANSLATE_NOOP("NQXPrintConst", "Given listener already exists in listeners collection")},
    {E::ListenerNotFound, QT_TRANSLATE_NOOP("NQXPrintConst", "Given listener not found")},
    {E::MarginsCreation, QT_TRANSLATE_NOOP("NQXPrintConst", "Not allowed to create margins manually")},
    {E::BadMarginsRect, QT_TRANSLATE_NOOP("NQXPrintConst", "Bad margins rectangle given")},
    {E::CallPreparePages, QT_TRANSLATE_NOOP("NQXPrintConst", "You should call PreparePages before this method")},
    {E::CallFinalizePages, QT_TRANSLATE_NOOP("NQXPrintConst", "You should call FinalizePages before this method")},
    {E::CallBeginDoc, QT_TRANSLATE_NOOP("NQXPrintConst", "You should call BeginDoc before this method")},
    {E::CallEndDoc, QT_TRANSLATE_NOOP("NQXPrintConst", "You should call EndDoc before this method")},
    {E::BadPagesRange, QT_TRANSLATE_NOOP("NQXPrintConst", "Bad pages range: [%d, %d]. Valid range: [0, %d]")},
    {E::TaskPrinterNotAssigned,
     QT_TRANSLATE_NOOP("NQXPrintConst", "Printer property must be assigned before a call to this method")},
    {E::TaskMustPreparePages, QT_TRANSLATE_NOOP("NQXPrintConst", "You must PreparePages before this method")},
    {E::TaskMustFinalizePages, QT_TRANSLATE_NOOP("NQXPrintConst", "You must call FinalizePages before this method")},
    {E::DialogPrinterNotAssigned,
     QT_TRANSLATE_NOOP("NQXPrintConst", "Printer property should be assigned for this operation")},
    {E::NilArgument, QT_TRANSLATE_NOOP("NQXPrintConst", "Argument can not be nil")},
    {E::BadArgument, QT_TRANSLATE_NOOP("NQXPrintConst", "Bad argument given")},
    {E::RendererUnsupportedElement,
     QT_TRANSLATE_NOOP("NQXPrintConst", "Doc element renderer does not support the element type")},
    {E::BadScale, QT_TRANSLATE_NOOP("NQXPrintConst", "Scale should be greater than zero")},
    {E::PageOutOfBounds, QT_TRANSLATE_NOOP("NQXPrintConst",
                                           "Current page should be in bounds: [0..%d]. Printer does'nt have such page: %d")},
    {E::BadPanelMargin, QT_TRANSLATE_NOOP("NQXPrintConst", "Margin should be more than zero")},
    {E::PrintHelperNotAssigned,
     QT_TRANSLATE_NOOP("NQXPrintConst",
                       "PrintHelper property of TNQXPrintPreviewPanel should be assigned for this method")},
    {E::OverwritePrompt, QT_TRANSLATE_NOOP("NQXPrintConst", "File %s already exists. Overwrite?")},
    {E::WmfFilter, QT_TRANSLATE_NOOP("NQXPrintConst", "Wmf files (*.wmf)|*.wmf")},
    {E::HintPrint, QT_TRANSLATE_NOOP("NQXPrintConst", "Print")},
    {E::HintPrintSetup, QT_TRANSLATE_NOOP("NQXPrintConst", "Print setup")},
    {E::HintPageSettings, QT_TRANSLATE_NOOP("NQXPrintConst", "Page settings")},
    {E::HintSavePage, QT_TRANSLATE_NOOP("NQXPrintConst", "Save page")},
    {E::HintScale100, QT_TRANSLATE_NOOP("NQXPrintConst", "Scale to 100%")},
    {E::HintTextWidth, QT_TRANSLATE_NOOP("NQXPrintConst", "Text width")},
    {E::HintWholePage, QT_TRANSLATE_NOOP("NQXPrintConst", "Whole Page")},
    {E::HintTwoPages, QT_TRANSLATE_NOOP("NQXPrintConst", "Two pages")},
    {E::HintMultiplePages, QT_TRANSLATE_NOOP("NQXPrintConst", "Multiple pages")},
    {E::HintZoomIn, QT_TRANSLATE_NOOP("NQXPrintConst", "Zoom in")},
    {E::HintZoomOut, QT_TRANSLATE_NOOP("NQXPrintConst", "Zoom out")},
    {E::HintFirstPage, QT_TRANSLATE_NOOP("NQXPrintConst", "To first page")},
    {E::HintPrevPage, QT_TRANSLATE_NOOP("NQXPrintConst", "To prev page")},
    {E::HintNextPage, QT_TRANSLATE_NOOP("NQXPrintConst", "To next page")},
    {E::HintLastPage, QT_TRANSLATE_NOOP("NQXPrintConst", "To last page")},
    {E::HintPageNumber, QT_TRANSLATE_NOOP("NQXPrintConst", "Page number")},
    {E::HintScale, QT_TRANSLATE_NOOP("NQXPrintConst", "Scale")},
    {E::HintClose, QT_TRANSLATE_NOOP("NQXPrintConst", "Close")},
    {E::StatusPage, QT_TRANSLATE_NOOP("NQXPrintConst", "Page %d of %d")},
    {E::StatusScale, QT_TRANSLATE_NOOP("NQXPrintConst", "Scale: %d")},
    {E::StatusPageSizeMm, QT_TRANSLATE_NOOP("NQXPrintConst", "%d mm x %d mm")},
    {E::StatusPageSizeUnits, QT_TRANSLATE_NOOP("NQXPrintConst", "%f x %f")},
    {E::StatusPortrait, QT_TRANSLATE_NOOP("NQXPrintConst", "Portrait")},
    {E::StatusLandscape, QT_TRANSLATE_NOOP("NQXPrintConst", "Landscape")},
    {E::PageSetupCaption, QT_TRANSLATE_NOOP("NQXPrintConst", "Page settings")},
    {E::PageSetupPaper, QT_TRANSLATE_NOOP("NQXPrintConst", "Paper")},
    {E::PageSetupSize, QT_TRANSLATE_NOOP("NQXPrintConst", "&Size")},
    {E::PageSetupFeed, QT_TRANSLATE_NOOP("NQXPrintConst", "&Feed")},
    {E::PageSetupOrientation, QT_TRANSLATE_NOOP("NQXPrintConst", "Orientation")},
    {E::PageSetupPortrait, QT_TRANSLATE_NOOP("NQXPrintConst", "P&ortrait")},
    {E::PageSetupLandscape, QT_TRANSLATE_NOOP("NQXPrintConst", "&Landscape")},
    {E::PageSetupMargins, QT_TRANSLATE_NOOP("NQXPrintConst", "Margins")},
    {E::PageSetupLeft, QT_TRANSLATE_NOOP("NQXPrintConst", "L&eft:")},
    {E::PageSetupRight, QT_TRANSLATE_NOOP("NQXPrintConst", "&Right:")},
    {E::PageSetupTop, QT_TRANSLATE_NOOP("NQXPrintConst", "&Top:")},
    {E::PageSetupBottom, QT_TRANSLATE_NOOP("NQXPrintConst", "&Bottom:")},
    {E::PageSetupHeaderButton, QT_TRANSLATE_NOOP("NQXPrintConst", "Header...")},
    {E::PageSetupFooterButton, QT_TRANSLATE_NOOP("NQXPrintConst", "Footer...")},
    {E::PageSetupEditHeader, QT_TRANSLATE_NOOP("NQXPrintConst", "Edit page header")},
    {E::PageSetupEditFooter, QT_TRANSLATE_NOOP("NQXPrintConst", "Edit page footer")},
    {E::PageSetupHeader, QT_TRANSLATE_NOOP("NQXPrintConst", "&Header")},
    {E::PageSetupFooter, QT_TRANSLATE_NOOP("NQXPrintConst", "Foo&ter")},
    {E::PageSetupPrinter, QT_TRANSLATE_NOOP("NQXPrintConst", "&Printer")},
    {E::PageSetupOk, QT_TRANSLATE_NOOP("NQXPrintConst", "OK")},
    {E::PageSetupCancel, QT_TRANSLATE_NOOP("NQXPrintConst", "Cancel")},
    {E::PageSetupHelp, QT_TRANSLATE_NOOP("NQXPrintConst", "Help")},
    {E::EditorOpen, QT_TRANSLATE_NOOP("NQXPrintConst", "&Open")},
    {E::EditorSaveAs, QT_TRANSLATE_NOOP("NQXPrintConst", "Save &As")},
    {E::EditorBold, QT_TRANSLATE_NOOP("NQXPrintConst", "&Bold")},
    {E::EditorItalic, QT_TRANSLATE_NOOP("NQXPrintConst", "&Italic")},
    {E::EditorUnderline, QT_TRANSLATE_NOOP("NQXPrintConst", "Un&derline")},
    {E::EditorAlignLeft, QT_TRANSLATE_NOOP("NQXPrintConst", "Align &Left")},
    {E::EditorCenter, QT_TRANSLATE_NOOP("NQXPrintConst", "&Center")},
    {E::EditorAlignRight, QT_TRANSLATE_NOOP("NQXPrintConst", "Align &Right")},
    {E::EditorSelectFont, QT_TRANSLATE_NOOP("NQXPrintConst", "Select &Font...")},
    {E::EditorUndo, QT_TRANSLATE_NOOP("NQXPrintConst", "&Undo")},
    {E::EditorOk, QT_TRANSLATE_NOOP("NQXPrintConst", "Ok")},
    {E::EditorCancel, QT_TRANSLATE_NOOP("NQXPrintConst", "Cancel")},
    {E::FieldCurrentPage, QT_TRANSLATE_NOOP("NQXPrintConst", "Current page")},
    {E::FieldTotalPages, QT_TRANSLATE_NOOP("NQXPrintConst", "Total pages")},
    {E::FieldDocumentTitle, QT_TRANSLATE_NOOP("NQXPrintConst", "Document title")},
    {E::PageSetupAutoSource, QT_TRANSLATE_NOOP("NQXPrintConst", "Automatically select")},
    {E::PageSetupSideLeft, QT_TRANSLATE_NOOP("NQXPrintConst", "left")},
    {E::PageSetupSideTop, QT_TRANSLATE_NOOP("NQXPrintConst", "top")},
    {E::PageSetupSideRight, QT_TRANSLATE_NOOP("NQXPrintConst", "right")},
    {E::PageSetupSideBottom, QT_TRANSLATE_NOOP("NQXPrintConst", "bottom")},
    {E::PageSetupNotANumber, QT_TRANSLATE_NOOP("NQXPrintConst", "The %s margin is not a number.")},
    {E::PageSetupBelowMinimum, QT_TRANSLATE_NOOP("NQXPrintConst", "The %s margin is smaller than the printer allows (%s).")},
    {E::PageSetupNoWidth, QT_TRANSLATE_NOOP("NQXPrintConst", "The left and right margins leave no printable width.")},
    {E::PageSetupNoHeight, QT_TRANSLATE_NOOP("NQXPrintConst", "The top and bottom margins leave no printable height.")},
    {E::EditorCaption, QT_TRANSLATE_NOOP("NQXPrintConst", "Edit template")},
    {E::EditorHintUndo, QT_TRANSLATE_NOOP("NQXPrintConst", "Undo|Reverts the last action")},
    {E::EditorHintOpen, QT_TRANSLATE_NOOP("NQXPrintConst", "Open|Opens an existing file")},
    {E::EditorHintSaveAs, QT_TRANSLATE_NOOP("NQXPrintConst", "Save As|Saves the active file with a new name")},
    {E::EditorHintBold, QT_TRANSLATE_NOOP("NQXPrintConst", "Bold")},
    {E::EditorHintItalic, QT_TRANSLATE_NOOP("NQXPrintConst", "Italic")},
    {E::EditorHintUnderline, QT_TRANSLATE_NOOP("NQXPrintConst", "Underline")},
    {E::EditorHintAlignLeft, QT_TRANSLATE_NOOP("NQXPrintConst", "Align Left|Aligns text at the left indent")},
    {E::EditorHintCenter, QT_TRANSLATE_NOOP("NQXPrintConst", "Center|Centers text between margins")},
    {E::EditorHintAlignRight, QT_TRANSLATE_NOOP("NQXPrintConst", "Align Right|Aligns text at the right indent")},
    {E::EditorHintFont, QT_TRANSLATE_NOOP("NQXPrintConst", "Font Select")},
    {E::EditorHintFields, QT_TRANSLATE_NOOP("NQXPrintConst", "Insert field")},
    {E::EditorCategoryEdit, QT_TRANSLATE_NOOP("NQXPrintConst", "Edit")},
    {E::EditorCategoryFile, QT_TRANSLATE_NOOP("NQXPrintConst", "File")},
    {E::EditorCategoryFormat, QT_TRANSLATE_NOOP("NQXPrintConst", "Format")},
    {E::EditorCategoryDialog, QT_TRANSLATE_NOOP("NQXPrintConst", "Dialog")},
    {E::EditorFilterRtf, QT_TRANSLATE_NOOP("NQXPrintConst", "Rich text files")},
    {E::EditorFilterText, QT_TRANSLATE_NOOP("NQXPrintConst", "Text files")},
    {E::PrinterSetupCaption, QT_TRANSLATE_NOOP("NQXPrintConst", "Printer setup")},
    {E::PrinterSetupName, QT_TRANSLATE_NOOP("NQXPrintConst", "Name")},
    {E::PrinterSetupState, QT_TRANSLATE_NOOP("NQXPrintConst", "State")},
    {E::PrinterSetupLocation, QT_TRANSLATE_NOOP("NQXPrintConst", "Location")},
    {E::PrinterSetupDefault, QT_TRANSLATE_NOOP("NQXPrintConst", "%s (default)")},
    {E::PrinterSetupIdle, QT_TRANSLATE_NOOP("NQXPrintConst", "Ready")},
    {E::PrinterSetupBusy, QT_TRANSLATE_NOOP("NQXPrintConst", "Printing")},
    {E::PrinterSetupStopped, QT_TRANSLATE_NOOP("NQXPrintConst", "Stopped")},
    {E::PrinterSetupNoPrinters, QT_TRANSLATE_NOOP("NQXPrintConst", "No printer is installed.")},
    {E::PrinterSetupDuplex, QT_TRANSLATE_NOOP("NQXPrintConst", "&Two-sided")},
    {E::PrinterSetupDuplexNone, QT_TRANSLATE_NOOP("NQXPrintConst", "None")},
    {E::PrinterSetupDuplexLong, QT_TRANSLATE_NOOP("NQXPrintConst", "Long edge")},
    {E::PrinterSetupDuplexShort, QT_TRANSLATE_NOOP("NQXPrintConst", "Short edge")},
    {E::PrinterSetupColor, QT_TRANSLATE_NOOP("NQXPrintConst", "&Colour")},
    {E::PrinterSetupColorColor, QT_TRANSLATE_NOOP("NQXPrintConst", "Colour")},
    {E::PrinterSetupColorMono, QT_TRANSLATE_NOOP("NQXPrintConst", "Grey scale")},
    {E::PreviewCaption, QT_TRANSLATE_NOOP("NQXPrintConst", "Print Preview")},
    {E::FindPlaceholder, QT_TRANSLATE_NOOP("NQXPrintConst", "Find")},
    {E::FindHint, QT_TRANSLATE_NOOP("NQXPrintConst", "Find text (Ctrl+F); Enter: next, Shift+Enter: previous")},
    {E::FindNoMatches, QT_TRANSLATE_NOOP("NQXPrintConst", "No matches")},
    {E::FindCount, QT_TRANSLATE_NOOP("NQXPrintConst", "%d of %d")},
};

// Derived from the array itself, so the count follows any row added or removed.
constexpr std::size_t kTextCount = sizeof(kTexts) / sizeof(kTexts[0]);
// This holds only while FindCount stays the last enumerator: adding an enumerator without a row,
// or a row without an enumerator, stops the build here.
static_assert(kTextCount == static_cast<std::size_t>(E::FindCount) + 1, "one row for every text");

// Row i must carry enumerator i, so a row inserted in the wrong place, swapped with another or
// duplicated fails the build instead of returning the wrong text at run time.
constexpr bool RowsInEnumOrder()
{
    // A constexpr loop over the whole table; the first mismatch returns false, which makes the
    // static_assert below fail.
    for (std::size_t i = 0; i < kTextCount; ++i)
        if (static_cast<std::size_t>(kTexts[i].first) != i)
            return false;
    return true;
}
// Together with the count check, this makes a plain index into kTexts the same as finding the row
// whose key is AId.
static_assert(RowsInEnumOrder(), "rows follow the enumeration");

} // namespace

// Returns a pointer to a string literal in static storage, valid for the whole program; callers
// neither free nor copy it.
const char* NQXSourceText(TNQXText AId)
{
    // The enumerator's underlying value is the row index, as the two static_asserts guarantee.
    const auto index = static_cast<std::size_t>(AId);
    // The bounds test only matters for a value cast into the enumeration from outside its
    // enumerators; such an id yields an empty literal instead of reading past the table.
    return index < kTextCount ? kTexts[index].second : "";
}

// Each call looks the text up again, so a translator installed or removed later changes the next
// result but not strings already fetched.
QString NQXText(TNQXText AId)
{
    // The context must match the one given to QT_TRANSLATE_NOOP in the table, or translation files
    // extracted from it would never match; with no matching translation Qt returns the source text
    // itself.
    return QCoreApplication::translate("NQXPrintConst", NQXSourceText(AId));
}

// Walks AFormat once, copying characters and replacing each recognised conversion with the next
// argument in order; for example "Page %d of %d" with {3, 10} gives "Page 3 of 10". Arguments
// beyond the conversions are ignored. Conversions beyond the arguments take an empty QVariant,
// which prints 0 for %d, nothing for %s and 0 with two decimals for %f. No width, precision or
// flags are parsed.
QString NQXFormat(const QString& AFormat, std::initializer_list<QVariant> AArgs)
{
    QString out;
    // A single cursor into AArgs that moves only when %d, %s or %f consumes a value, so %% and
    // unknown conversions do not shift later arguments.
    auto arg = AArgs.begin();
    // Only %f uses this locale, and it is independent of the one chosen by NQXInstallTranslations.
    const QLocale locale; // the default locale: the system one unless the host chose another
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat[i];
        // A lone % as the last character has no conversion letter and is copied as is, so "100%"
        // stays "100%".
        if (c != u'%' || i + 1 >= AFormat.size()) {
            out += c;
            continue;
        }
        // The pre-increment also steps past the conversion letter, so the loop's own increment
        // moves on to the character after it.
        const QChar conversion = AFormat[++i];
        // %% emits one percent sign and takes no argument.
        if (conversion == u'%') {
            out += u'%';
            continue;
        }
        // Any other letter, such as %x, is copied back together with its percent sign and takes no
        // argument.
        if (conversion != u'd' && conversion != u's' && conversion != u'f') {
            out += u'%';
            out += conversion;
            continue;
        }
        // The post-increment takes the current argument and then advances the cursor.
        const QVariant value = arg != AArgs.end() ? *arg++ : QVariant();
        switch (conversion.unicode()) {
        case 'd':
            // toLongLong gives 0 for a value that cannot convert, such as a non-numeric string,
            // and no grouping separators are inserted.
            out += QString::number(value.toLongLong());
            break;
        case 's':
            // A number given to %s is turned into text by QVariant, not by the locale.
            out += value.toString();
            break;
        case 'f': {
            // Always two decimals in C notation, so 2.5 becomes "2.50" and 1.005 is whatever the
            // double rounds to.
            QString number = QString::number(value.toDouble(), 'f', 2);
            // QString::number with 'f' writes at most one '.' and no group separators, so this
            // swap is the only localisation applied; under a German default locale "2.50" becomes
            // "2,50".
            number.replace(u'.', locale.decimalPoint());
            out += number;
            break;
        }
        default:
            out += value.toString();
            break;
        }
    }
    return out;
}

// The message is translated here, at construction, so it reflects the translators installed when
// the error is thrown.
ENQXPrintvaneError::ENQXPrintvaneError(TNQXText AId)
    : Exception(NQXText(AId))
{
}

// Meant for texts without placeholders: no formatting is done, so a text containing %d raised this
// way shows the placeholder literally.
void RaiseNQXError(TNQXText AId)
{
    throw ENQXPrintvaneError(AId);
}

// The translated text serves as the format, so a translation must keep the same conversions in the
// same order. For example, BadPagesRange with {5, 2, 9} gives "Bad pages range: [5, 2]. Valid
// range: [0, 9]".
void RaiseNQXErrorFmt(TNQXText AId, std::initializer_list<QVariant> AArgs)
{
    throw ENQXPrintvaneError(NQXFormat(NQXText(AId), AArgs));
}

// The message comes from a fixed English pattern through NQXFormat, not from the table, so it is
// never translated.
void NQXAssertionFailed(const char* AUnit, int ALine)
{
    // AUnit is read as Latin-1, so any non-ASCII bytes in it are taken as Latin-1 characters;
    // ALine arrives as the caller's __LINE__ through NQX_ASSERT.
    throw EAssertionFailed(NQXFormat(QStringLiteral("%s (%s, line %d)"),
                                     {QStringLiteral("Assertion failure"), QString::fromLatin1(AUnit), ALine}));
}

} // namespace printvane
