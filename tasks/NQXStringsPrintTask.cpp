/*
 * Prints a string list as one text block the width of the page, with its text settings taken from
 * FormatOptions. The class is registered when the program starts, and the Lines and FormatOptions
 * properties can be stored and loaded.
 */
#include "tasks/NQXStringsPrintTask.h"

#include "document/NQXDocModel.h"
#include "document/NQXSimpleDocLayout.h"
#include "document/NQXTextAreaSettings.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/object/Strings.h"

#include <QBuffer>

namespace printvane {

namespace {

// Registration runs during static initialisation, so stored data can create this task by its class
// name.
const bool kRegistered = [] {
    RegisterClass(TNQXStringsPrintTask::StaticClassInfo());
    return true;
}();

} // namespace

TNQXStringsPrintTask::TNQXStringsPrintTask(TComponent* AOwner)
    : TNQXLayoutRenderPrintTask(AOwner)
    , FFormatOptions(std::make_unique<TNQXTextAreaSettings>())
    , FLines(std::make_unique<TStringList>())
{
    (void)kRegistered;
}

TNQXStringsPrintTask::~TNQXStringsPrintTask()
{
    BeforeDestruction();
}

void TNQXStringsPrintTask::SetLines(const TStrings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FLines->Assign(AValue);
}

void TNQXStringsPrintTask::SetFormatOptions(const TNQXTextAreaSettings* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FFormatOptions->Assign(AValue);
}

void TNQXStringsPrintTask::LoadFromRtf(const QTextDocument& AEdit)
{
    // The rich text is written as RTF bytes and read back as lines. Whether it is printed as rich
    // text is decided separately, by FormatOptions' IsRTF.
    QByteArray rtf = TRtfWriter::Write(AEdit);
    QBuffer stream(&rtf);
    stream.open(QIODevice::ReadOnly);
    FLines->LoadFromStream(stream);
}

void TNQXStringsPrintTask::CreateLayout()
{
    FLayout = std::make_unique<TNQXSimpleDocLayout>();
}

void TNQXStringsPrintTask::CreateDocument()
{
    FDocument = std::make_unique<TNQXDocument>();
    // The block width below comes from FPageWidth, which DoPreparePages sets before this call and
    // DoFinalizePages resets to -1.
    NQX_ASSERT(FPageWidth != -1, "NQXStringsPrintTask");
    auto block = std::make_unique<TNQXTextBlock>();
    block->SetTop(0);
    block->SetLeft(0);
    // The block spans the full page width, starting at the top-left corner.
    block->SetWidth(FPageWidth);
    block->SetStrings(FLines.get());
    block->SetTextFormat(*FFormatOptions);
    // The block's IsRTF flag is taken from the format options.
    block->SetIsRTF(FFormatOptions->IsRTF());
    FDocument->AddChildElement(std::move(block));
}

const TClassInfo& TNQXStringsPrintTask::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TNQXStringsPrintTask"),
        &TNQXLayoutRenderPrintTask::StaticClassInfo(),
        {detail::Object<TNQXStringsPrintTask, TNQXTextAreaSettings>(QStringLiteral("FormatOptions"),
                                                                   &TNQXStringsPrintTask::FormatOptions),
         detail::Strings<TNQXStringsPrintTask, TStringList>(QStringLiteral("Lines"), &TNQXStringsPrintTask::Lines)},
        [](TComponent* AOwner) -> TComponent* { return new TNQXStringsPrintTask(AOwner); }};
    return info;
}

const TClassInfo& TNQXStringsPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
