// How a host supplies the rich-text control that measures and draws rich
// text: the text renderer asks an INQXCustomRTFDraw for a control, loads the
// block's source into it and sends its format-range requests to the control
// GetHandle() returns. Without one, the renderer uses TNQXRichTextControl.
// Reference counting is the shared_ptr's.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QObject>

#include <memory>

namespace printvane {

class TNQXRichTextControl;
class TStrings;

class PRINTVANE_EXPORT INQXRTFControl {
public:
    virtual ~INQXRTFControl() = default;
    // The control that answers format ranges; lives as long as this object.
    virtual TNQXRichTextControl* GetHandle() const = 0;
    // Loads rich-text source (or plain text) lines as the control's content.
    virtual void LoadStrings(const TStrings& AStrings) = 0;
    // The length in the positions the control's format ranges count.
    virtual int GetTextLength() const = 0;
};

class PRINTVANE_EXPORT INQXCustomRTFDraw {
public:
    virtual ~INQXCustomRTFDraw() = default;
    // AOwner and AParent are the hidden host object the renderer creates for
    // one measuring or drawing call.
    virtual std::shared_ptr<INQXRTFControl> CreateRTFControl(QObject* AOwner, QObject* AParent) = 0;
};

// The standard control behind the interface: owns one TNQXRichTextControl.
class PRINTVANE_EXPORT TNQXRTFControl : public INQXRTFControl {
public:
    TNQXRTFControl();
    ~TNQXRTFControl() override;

    TNQXRichTextControl* GetHandle() const override;
    void LoadStrings(const TStrings& AStrings) override;
    int GetTextLength() const override;

private:
    std::unique_ptr<TNQXRichTextControl> FControl;
};

// Creates TNQXRTFControls; for hosts that want the standard control explicitly.
class PRINTVANE_EXPORT TNQXStandardRTFDraw : public INQXCustomRTFDraw {
public:
    std::shared_ptr<INQXRTFControl> CreateRTFControl(QObject* AOwner, QObject* AParent) override;
};

} // namespace printvane
