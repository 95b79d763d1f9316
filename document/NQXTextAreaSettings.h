// How a block of text is set: font, alignment, tab size, whether the
// existing line breaks end lines, and whether the text is rich-text source.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <memory>

namespace printvane {

class TFont;

enum TNQXTextAlignment { laLeft, laRight, laCenter, laWidth };

enum TNQXColumnsWidthMode { cwmEqual, cwmAutoSize, cwmManual };

class PRINTVANE_EXPORT TNQXTextAreaSettings : public TPersistent {
public:
    TNQXTextAreaSettings(); // "Arial", laLeft, tab size 8
    ~TNQXTextAreaSettings() override;

    // The owned font; SetFont copies the given font's attributes into it.
    TFont& Font() const { return *FFont; }
    void SetFont(const TFont* AFont);

    TNQXTextAlignment Align() const { return FAlign; }
    void SetAlign(TNQXTextAlignment AValue) { FAlign = AValue; }

    // False: the text's line breaks end lines; True: text runs on across them.
    bool ReflowText() const { return FReflowText; }
    void SetReflowText(bool AValue) { FReflowText = AValue; }

    // Read by print tasks only; renderers read the element's own flag.
    bool IsRTF() const { return FIsRTF; }
    void SetIsRTF(bool AValue) { FIsRTF = AValue; }

    int TabSize() const { return FTabSize; }
    // Raises "Bad argument given" for zero or a negative value.
    void SetTabSize(int AValue);

    // From another TNQXTextAreaSettings: font, alignment, reflow and tab size;
    // IsRTF stays as it was.
    void Assign(const TPersistent* ASource) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    std::unique_ptr<TFont> FFont;
    TNQXTextAlignment FAlign = laLeft;
    bool FReflowText = false;
    bool FIsRTF = false;
    int FTabSize = 8;
};

} // namespace printvane
