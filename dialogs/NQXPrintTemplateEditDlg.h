// TNQXTemplateEditDialog: the modal editor of one header or footer template,
// a rich-text editor with a tool bar (open, save as, undo, font, bold,
// italic, underline, three alignments, and a drop-down of field tokens).
// EditPageTemplate runs it on a template's lines and stores the result only
// on OK.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QDialog>

#include <array>

class QAction;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace printvane {

class TStrings;

class PRINTVANE_EXPORT TNQXTemplateEditDialog : public QDialog {
public:
    // The ten actions, in the order of their pictures 0..9.
    enum TActionId { actUndo, actFileOpen, actFileSaveAs, actBold, actItalic, actUnderline, actAlignLeft,
                     actAlignCenter, actAlignRight, actFontEdit, kActionCount };

    explicit TNQXTemplateEditDialog(QWidget* AParent = nullptr);
    ~TNQXTemplateEditDialog() override;

    QTextEdit* RichEdit() const { return FRichEdit; }
    QToolBar* ToolBar() const { return FToolBar; }
    QAction* Action(TActionId AId) const { return FActions[AId]; }
    QMenu* TemplatesPopup() const { return FTemplatesPopup; }
    QToolButton* TemplatesButton() const { return FTemplatesButton; }
    // The action's category ("Edit", "File", "Format", "Dialog").
    static QString Category(TActionId AId);

    // Content as RTF, through the suite's reader and writer; loading takes
    // plain text for bytes that are not RTF.
    void LoadContent(const QByteArray& ABytes);
    QByteArray SaveContent() const;

    // Inserts the token of menu item ATag (0 page, 1 page count, 2 title)
    // over the selection, with the typing attributes.
    void TemplateItemClick(int ATag);
    void UpdateActionStates();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void BuildActions();
    // The icon-font glyphs in the palette's button text colour.
    void PaintIcons();
    void ToggleStyle(TActionId AId);
    void Align(Qt::Alignment AAlignment);
    void FontEdit();
    void FileOpen();
    void FileSaveAs();

    QToolBar* FToolBar = nullptr;
    QTextEdit* FRichEdit = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    std::array<QAction*, kActionCount> FActions{};
    QMenu* FTemplatesPopup = nullptr;
    QToolButton* FTemplatesButton = nullptr;
};

// Runs the editor on ATemplate with window caption ACaption; true when the
// user confirmed with OK and ATemplate was replaced.
PRINTVANE_EXPORT bool EditPageTemplate(const QString& ACaption, TStrings& ATemplate);

} // namespace printvane
