// TNQXStringsPrintTask: prints text lines, plain (wrapped, aligned and
// tab-expanded) or as rich-text source, as one text block as wide as the
// content area. Owns its lines and format options.
#pragma once

#include "platform/object/LibraryExport.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <memory>

class QTextDocument;

namespace printvane {

class TNQXTextAreaSettings;
class TStringList;
class TStrings;

class PRINTVANE_EXPORT TNQXStringsPrintTask : public TNQXLayoutRenderPrintTask {
public:
    explicit TNQXStringsPrintTask(TComponent* AOwner);
    ~TNQXStringsPrintTask() override;

    TStringList& Lines() const { return *FLines; }
    // Copies; a missing list raises "Argument can not be nil".
    void SetLines(const TStrings* AValue);
    TNQXTextAreaSettings& FormatOptions() const { return *FFormatOptions; }
    // Assigns, so IsRTF is not taken over.
    void SetFormatOptions(const TNQXTextAreaSettings* AValue);

    // Lines become the rich-text source of the editor's whole content.
    void LoadFromRtf(const QTextDocument& AEdit);

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void CreateLayout() override;
    void CreateDocument() override;

private:
    std::unique_ptr<TNQXTextAreaSettings> FFormatOptions;
    std::unique_ptr<TStringList> FLines;
};

} // namespace printvane
