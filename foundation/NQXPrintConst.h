// The suite's catalogue of texts (errors, prompts, file filter, captions,
// hints, labels), its error type and its always-on assertions.
//
// Texts are looked up through Qt's translation mechanism in the context
// "NQXPrintConst", so a loaded translation replaces them without code changes.
#pragma once

#include "platform/object/Exception.h"
#include "platform/object/LibraryExport.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace printvane {

enum class TNQXText {
    // errors
    BadUnits,
    InvalidDefaultPrinter,
    ListenerExists,
    ListenerNotFound,
    MarginsCreation,
    BadMarginsRect,
    CallPreparePages,
    CallFinalizePages,
    CallBeginDoc,
    CallEndDoc,
    BadPagesRange,
    TaskPrinterNotAssigned,
    TaskMustPreparePages,
    TaskMustFinalizePages,
    DialogPrinterNotAssigned,
    NilArgument,
    BadArgument,
    RendererUnsupportedElement,
    BadScale,
    PageOutOfBounds,
    BadPanelMargin,
    PrintHelperNotAssigned,
    // prompts and file dialog
    OverwritePrompt,
    WmfFilter,
    // toolbar hints
    HintPrint,
    HintPrintSetup,
    HintPageSettings,
    HintSavePage,
    HintScale100,
    HintTextWidth,
    HintWholePage,
    HintTwoPages,
    HintMultiplePages,
    HintZoomIn,
    HintZoomOut,
    HintFirstPage,
    HintPrevPage,
    HintNextPage,
    HintLastPage,
    HintPageNumber,
    HintScale,
    HintClose,
    // status bar
    StatusPage,
    StatusScale,
    StatusPageSizeMm,
    StatusPageSizeUnits,
    StatusPortrait,
    StatusLandscape,
    // page setup dialog
    PageSetupCaption,
    PageSetupPaper,
    PageSetupSize,
    PageSetupFeed,
    PageSetupOrientation,
    PageSetupPortrait,
    PageSetupLandscape,
    PageSetupMargins,
    PageSetupLeft,
    PageSetupRight,
    PageSetupTop,
    PageSetupBottom,
    PageSetupHeaderButton,
    PageSetupFooterButton,
    PageSetupEditHeader,
    PageSetupEditFooter,
    PageSetupHeader,
    PageSetupFooter,
    PageSetupPrinter,
    PageSetupOk,
    PageSetupCancel,
    PageSetupHelp,
    // template editor
    EditorOpen,
    EditorSaveAs,
    EditorBold,
    EditorItalic,
    EditorUnderline,
    EditorAlignLeft,
    EditorCenter,
    EditorAlignRight,
    EditorSelectFont,
    EditorUndo,
    EditorOk,
    EditorCancel,
    // template fields
    FieldCurrentPage,
    FieldTotalPages,
    FieldDocumentTitle,
    // the dialogs' own texts beyond the tables above
    PageSetupAutoSource,
    PageSetupSideLeft,
    PageSetupSideTop,
    PageSetupSideRight,
    PageSetupSideBottom,
    PageSetupNotANumber,
    PageSetupBelowMinimum,
    PageSetupNoWidth,
    PageSetupNoHeight,
    EditorCaption,
    EditorHintUndo,
    EditorHintOpen,
    EditorHintSaveAs,
    EditorHintBold,
    EditorHintItalic,
    EditorHintUnderline,
    EditorHintAlignLeft,
    EditorHintCenter,
    EditorHintAlignRight,
    EditorHintFont,
    EditorHintFields,
    EditorCategoryEdit,
    EditorCategoryFile,
    EditorCategoryFormat,
    EditorCategoryDialog,
    EditorFilterRtf,
    EditorFilterText,
    PrinterSetupCaption,
    PrinterSetupName,
    PrinterSetupState,
    PrinterSetupLocation,
    PrinterSetupDefault,
    PrinterSetupIdle,
    PrinterSetupBusy,
    PrinterSetupStopped,
    PrinterSetupNoPrinters,
    PrinterSetupDuplex,
    PrinterSetupDuplexNone,
    PrinterSetupDuplexLong,
    PrinterSetupDuplexShort,
    PrinterSetupColor,
    PrinterSetupColorColor,
    PrinterSetupColorMono,
    // the preview window's own
    PreviewCaption,
    FindPlaceholder,
    FindHint,
    FindNoMatches,
    FindCount,
};

// The text of an entry, translated when a translation is loaded.
PRINTVANE_EXPORT QString NQXText(TNQXText AId);
// The untranslated source text of an entry.
PRINTVANE_EXPORT const char* NQXSourceText(TNQXText AId);

// The platform's printf-like formatter: %d integer, %s text, %f fixed point with
// two decimals and the locale's decimal separator, %% a percent sign.
PRINTVANE_EXPORT QString NQXFormat(const QString& AFormat, std::initializer_list<QVariant> AArgs);

class PRINTVANE_EXPORT ENQXPrintvaneError : public Exception {
public:
    using Exception::Exception;
    explicit ENQXPrintvaneError(TNQXText AId);
};

[[noreturn]] PRINTVANE_EXPORT void RaiseNQXError(TNQXText AId);
[[noreturn]] PRINTVANE_EXPORT void RaiseNQXErrorFmt(TNQXText AId, std::initializer_list<QVariant> AArgs);

// Raises EAssertionFailed("Assertion failure (AUnit, line ALine)").
[[noreturn]] PRINTVANE_EXPORT void NQXAssertionFailed(const char* AUnit, int ALine);

// An always-on consistency check; AUnit names the source unit ("NQXPrinter").
#define NQX_ASSERT(ACondition, AUnit)                                                                               \
    do {                                                                                                           \
        if (!(ACondition))                                                                                         \
            NQXAssertionFailed(AUnit, __LINE__);                                                                   \
    } while (false)

} // namespace printvane
