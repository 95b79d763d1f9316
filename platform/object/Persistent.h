// The root of the platform's object model: TObject, and TPersistent, an object
// that can be assigned from another and stored through its class's property
// table (see ClassInfo.h and StoredData.h).
#pragma once

#include "platform/object/LibraryExport.h"

#include <QString>

#include <functional>

namespace printvane {

class TFiler;
struct TClassInfo;

class PRINTVANE_EXPORT TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // The class's name as the stored form writes it ("TNQXPrinter").
    QString ClassName() const;
    virtual const TClassInfo& ClassInfo() const;
    static const TClassInfo& StaticClassInfo();
};

// Sender-only notification, as every change event of the suite.
using TNotifyEvent = std::function<void(TObject* ASender)>;

class PRINTVANE_EXPORT TPersistent : public TObject {
public:
    // Copies ASource's contents into this object. The base asks the source to
    // assign itself (AssignTo); an unknown pair raises EConvertError.
    virtual void Assign(const TPersistent* ASource);

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

    // Custom stored properties beyond the class's property table ("MarginsZero",
    // binary "StringsData", ...). Called by the stored-data writer and reader.
    virtual void DefineProperties(TFiler& AFiler);

protected:
    virtual void AssignTo(TPersistent* ADest) const;
    [[noreturn]] void AssignError(const TPersistent* ASource) const;
};

} // namespace printvane
