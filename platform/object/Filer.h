// The side of the stored-data writer and reader that a persistent object sees
// in DefineProperties: custom text and binary properties.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QString>

#include <functional>

class QIODevice;

namespace printvane {

class PRINTVANE_EXPORT TFiler {
public:
    virtual ~TFiler();

    // A text property. AReadData receives the stored text when loading;
    // AWriteData gives it when saving, and it is written only when AHasData.
    virtual void DefineProperty(const QString& AName, const std::function<void(const QString&)>& AReadData,
                                const std::function<QString()>& AWriteData, bool AHasData)
        = 0;

    // A binary property: stored as a 32-bit little-endian byte count and the
    // bytes. AReadData gets a device positioned on exactly those bytes.
    virtual void DefineBinaryProperty(const QString& AName, const std::function<void(QIODevice&)>& AReadData,
                                      const std::function<void(QIODevice&)>& AWriteData, bool AHasData)
        = 0;
};

} // namespace printvane
